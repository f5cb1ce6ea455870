/*
 * Maps two separate sets of folder numbers to the locations that QStandardPaths reports.
 * GetSpecialFolder and GetShellFolderByType share one set, the second being a filter on the first
 * that adds the trailing "/"; GetShellFolder has its own. An empty text means no folder and passes
 * through the helpers unchanged, so callers must test for it before appending a name.
 */
#include "OzqShell.h"

#include <QStandardPaths>

namespace {

QString location(QStandardPaths::StandardLocation kind)
{
    QString path = QStandardPaths::writableLocation(kind);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// An empty path must stay empty, or a folder that is not available would turn into "/", the root.
QString withSlash(const QString& path) { return path.isEmpty() ? path : path + QLatin1Char('/'); }

}  // namespace

QString GetSpecialFolder(int type)
{
    switch (type) {
    case 0:
    case 1:
        return location(QStandardPaths::ApplicationsLocation);
    case 2:
    case 12:
        return QStringLiteral("/usr");
    case 4:
    case 10:
        return location(QStandardPaths::DesktopLocation);
    case 5:
        return location(QStandardPaths::DocumentsLocation);
    case 6:
        return location(QStandardPaths::GenericDataLocation);
    case 7:
        return location(QStandardPaths::GenericConfigLocation);
    case 9:
        return location(QStandardPaths::TemplatesLocation);
    default:  // 3, 8, 11 and unknown types
        return QString();
    }
}

// Types 2, 4 and 12 have a folder in GetSpecialFolder but give an empty text here. Type 8 is let
// through and still ends up empty.
QString GetShellFolderByType(int type)
{
    switch (type) {
    case 0:
    case 1:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return withSlash(GetSpecialFolder(type));
    default:
        return QString();
    }
}

// The numbers differ from those of GetSpecialFolder: 5 is the desktop here but the documents
// folder there.
QString GetShellFolder(int type)
{
    switch (type) {
    case 2:   // AppData
    case 9:   // Local AppData
        return withSlash(location(QStandardPaths::GenericDataLocation));
    case 3:   // Cache
        return withSlash(location(QStandardPaths::GenericCacheLocation));
    case 5:   // Desktop
        return withSlash(location(QStandardPaths::DesktopLocation));
    case 7:   // Fonts
        return withSlash(location(QStandardPaths::FontsLocation));
    case 10:  // Local Settings
        return withSlash(location(QStandardPaths::GenericConfigLocation));
    case 11:  // My Pictures
        return withSlash(location(QStandardPaths::PicturesLocation));
    case 13:  // Personal
        return withSlash(location(QStandardPaths::DocumentsLocation));
    case 15:  // Programs
    case 18:  // Start Menu
        return withSlash(location(QStandardPaths::ApplicationsLocation));
    case 19: {  // Startup
        const QString config = location(QStandardPaths::GenericConfigLocation);
        // Without this check a missing configuration folder would give "/autostart/" directly
        // below the root.
        return config.isEmpty() ? QString() : config + QStringLiteral("/autostart/");
    }
    case 20:  // Templates
        return withSlash(location(QStandardPaths::TemplatesLocation));
    default:  // administrative tools, cookies, favourites, history, net/print hood, recent, send-to
        return QString();
    }
}
