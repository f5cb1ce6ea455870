#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The name under which the last layout is kept ("_lastview_.dat").
QString LastViewName();

// The view files of one folder: named views "<name>.view" and the last layout.
class TViewStore final {
public:
    explicit TViewStore(const QString& folder);
    // The configuration folder plus the edition's sub-folder.
    static QString DefaultFolder();

    QString Folder() const { return m_folder; }
    // A view name must name a file inside the folder: not empty, no "/", "\", "..", control
    // characters and no leading ".".
    static bool IsValidName(const QString& name);
    // Empty for an invalid name.
    QString PathOf(const QString& name) const;
    bool Exists(const QString& name) const;
    // The named views, sorted without regard to case.
    QStringList Names() const;
    bool Remove(const QString& name);
    // Starts saving a view: the folder is made and the file emptied, so windows no longer open
    // leave no section behind. Empty for an invalid name; throws when the file cannot be
    // written.
    QString BeginSave(const QString& name) const;
    // Notes the window that was active in a saved view.
    static void WriteActiveWindow(const QString& path, const QString& formName);
    // False when either name is invalid, the new one exists or the file system refuses.
    bool Rename(const QString& oldName, const QString& newName);

private:
    QString m_folder;
};

// Removes the stored window layouts from the registry file (product: the product's name in its
// keys): every window's key when formName is empty, else that form's key with its sub-keys.
// False when there is no registry file.
bool EraseWindowKeys(const QString& file, const QString& product, const QString& formName);

// What loading a view does with the open windows, free of widgets.
struct TViewLoadPlan {
    bool mainGeometry = false;   // the file holds the main window's section
    QString activeForm;          // form name of the window to activate
    QStringList closeForms;      // open windows to close, last listed first
    struct Step {
        QString window;       // window name to open; empty for the predefined view
        bool withFile = true;  // geometry from the file (not after a "PreDefView" section)
        int preDefView = 0;    // the predefined view to run (1 or 2)
    };
    std::vector<Step> steps;     // in file order
    bool fileForgotten = false;  // a "PreDefView" section: no geometry is read from the file
};
// sections: of the file, in order; active: its [ActiveWindow] value; openForms: form names of
// the open windows in list order; windowOf: the window name of a registered form name, empty
// for forms this program does not know; preDefView: [PreDefView] "View".
TViewLoadPlan PlanViewLoad(const QStringList& sections, const QString& active, const QString& mainFormName,
                           const QStringList& openForms, const std::function<QString(const QString&)>& windowOf,
                           int preDefView);

// An open window as a view sees it: its form's object name and its window name.
struct TOpenView {
    QString formName;
    QString windowName;
};

// What loading a named view comes to, its file read.
struct TViewLoad {
    enum class Kind {
        Refused,      // an invalid name: message 1305
        LastMissing,  // the last layout was never kept: a plan of the project window only
        Plan,         // the plan of its file
    };
    Kind kind = Kind::Refused;
    QString path;
    TViewLoadPlan plan;
    QStringList closeWindows;  // the window names of the plan's closeForms, in its order
};
// open: the open windows in list order; windowOf as for PlanViewLoad. A missing named view is
// an empty one.
TViewLoad ReadViewLoad(const QString& folder, const QString& name, const QString& mainFormName,
                       const std::vector<TOpenView>& open, const std::function<QString(const QString&)>& windowOf);

// The views box: the predefined view first (its caption without "&"), then the named views.
struct TViewBox {
    QStringList entries;
    int current = -1;  // -1: none shows
};
// shown: the named view the box showed before (empty: none or the predefined one); it stays
// selected while it is still there.
TViewBox ViewBoxOf(const QString& preDefCaption, const QStringList& names, const QString& shown);
// The entry of a named view: the last one of that text past the predefined one; -1 none.
int ViewBoxIndex(const QStringList& entries, const QString& name);
