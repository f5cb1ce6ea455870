/*
 * Passes an address to the replacement opener while one is set and otherwise to QDesktopServices;
 * setting an empty function brings the desktop back.
 */
#include "UrlOpener.h"

#include <QDesktopServices>

namespace {
std::function<bool(const QUrl&)>& urlOpener()
{
    // A function-local static is built on first use, so the order of static initialisation does
    // not matter.
    static std::function<bool(const QUrl&)> opener;
    return opener;
}
}  // namespace

bool OpenUrl(const QUrl& url)
{
    if (urlOpener())
        return urlOpener()(url);
    return QDesktopServices::openUrl(url);
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener() = std::move(opener); }
