#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>

// A window's control, found by its object name as a user's tool would find it: windows keep
// their controls to themselves. A missing one ends the benchmark, which could not measure.
template <class T>
T* BenchChild(const QObject* parent, const char* name)
{
    T* child = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!child) {
        std::fprintf(stderr, "control \"%s\" not found\n", name);
        std::exit(2);
    }
    return child;
}

template <class T, class W>
T* BenchChild(const std::unique_ptr<W>& parent, const char* name)
{
    return BenchChild<T>(parent.get(), name);
}
