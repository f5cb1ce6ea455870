#pragma once

// Tests reach a window's controls as a user's tool does: by the object name the window gives a
// control, or by its accessible name. Windows keep their controls private; a test that needs one
// finds it here. A control that is not there ends the test program with its name, since every
// later step of the test would be meaningless.

#include <QAccessible>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <memory>

namespace driver {

// The first child of root (at any depth) of type T whose object name is name.
template <class T>
T* Child(const QObject* root, const QString& name)
{
    T* child = root ? root->findChild<T*>(name) : nullptr;
    if (!child)
        qFatal("control \"%s\" (%s) not found", qPrintable(name), T::staticMetaObject.className());
    return child;
}

template <class T>
T* Child(const QObject* root, const char* name)
{
    return Child<T>(root, QString::fromLatin1(name));
}

template <class T, class W>
T* Child(const std::unique_ptr<W>& root, const char* name)
{
    return Child<T>(root.get(), QString::fromLatin1(name));
}

// The same, or nullptr where the window may leave the control out.
template <class T>
T* FindChild(const QObject* root, const char* name)
{
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// A widget by the name a screen reader announces (its accessible name, else its text).
template <class T = QWidget>
T* Named(const QObject* root, const QString& accessibleName)
{
    if (root) {
        const QList<T*> all = root->findChildren<T*>();
        for (T* w : all)
            if (!w->accessibleName().isEmpty() && w->accessibleName() == accessibleName)
                return w;
        for (T* w : all)
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w))
                if (a->text(QAccessible::Name) == accessibleName)
                    return w;
    }
    qFatal("control named \"%s\" (%s) not found", qPrintable(accessibleName), T::staticMetaObject.className());
    return nullptr;
}

}  // namespace driver
