#pragma once

#include <QUrl>

#include <functional>

// Opens an address through the desktop (QDesktopServices); tests put a recorder in its place.
bool OpenUrl(const QUrl& url);
void SetUrlOpener(std::function<bool(const QUrl&)> opener);
