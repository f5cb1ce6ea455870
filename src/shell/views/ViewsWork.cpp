/*
 * Maps view names to files of one folder and works out what loading such a file means for the open
 * windows, without touching a window itself. In TViewStore the paths come from PathOf, which gives
 * an empty path for a refused name, and the file operations stop on that. Saving starts with
 * BeginSave, whose path then serves the later writes such as WriteActiveWindow. For loading,
 * ReadViewLoad reads the file, lets PlanViewLoad decide on the steps and translates the forms to
 * close into window names.
 */
#include "ViewsWork.h"

#include "ExtIniFile.h"
#include "IniFile.h"
#include "ProgramInfo.h"
#include "SettingsFileLock.h"
#include "VarodanError.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <QFileInfo>

QString LastViewName() { return QStringLiteral("_lastview_"); }

TViewStore::TViewStore(const QString& folder) : m_folder(folder) {}

QString TViewStore::DefaultFolder() { return QDir(SettingsDir()).filePath(EditionSubFolder()); }

bool TViewStore::IsValidName(const QString& name)
{
    // Trimming serves the test alone; a name with outer blanks is valid and is used with them.
    // "Plan 1" passes, while ".x", "a/b" and "a..b" do not.
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString TViewStore::PathOf(const QString& name) const
{
    if (!IsValidName(name))
        return {};
    // The other extension keeps the last layout out of Names(), which looks for "*.view":
    // "_lastview_" gives "_lastview_.dat", "Plan" gives "Plan.view".
    const QString ext = name == LastViewName() ? QStringLiteral(".dat") : QStringLiteral(".view");
    return QDir(m_folder).filePath(name + ext);
}

bool TViewStore::Exists(const QString& name) const
{
    const QString path = PathOf(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QStringList TViewStore::Names() const
{
    QStringList names;
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*.view")}, QDir::Files);
    // Cuts off the last suffix alone, so "a.b.view" gives "a.b", which PathOf turns back into the
    // same file. baseName() would give "a".
    for (const QFileInfo& f : files)
        names << f.completeBaseName();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool EraseWindowKeys(const QString& file, const QString& product, const QString& formName)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    // Declared before the ini object and so destroyed after it; it spans the reading, the erasing
    // and the writing back.
    SettingsFileLock lock(file);
    TIniFile ini(file);
    ini.SetPrivateFile(true);
    const QString prefix = QStringLiteral("Software\\") + product + QStringLiteral("\\Windows\\");
    for (const QString& s : ini.ReadSections()) {
        // The backslash in the second test limits the match to real sub-keys: for "FrmProj",
        // "...\Windows\FrmProj" and "...\Windows\FrmProj\Cols" match, but "...\Windows\FrmProj2"
        // does not. Case is ignored.
        const bool match = formName.isEmpty() ? s.startsWith(prefix, Qt::CaseInsensitive)
                                              : s.compare(prefix + formName, Qt::CaseInsensitive) == 0
                                                    || s.startsWith(prefix + formName + QLatin1Char('\\'),
                                                                    Qt::CaseInsensitive);
        if (match)
            ini.EraseSection(s);
    }
    ini.UpdateFile();
    // True means that the file was there, even if no section matched.
    return true;
}

QString TViewStore::BeginSave(const QString& name) const
{
    const QString path = PathOf(name);
    if (path.isEmpty())
        return path;
    // The result is not tested here: if the folder cannot be made, opening the file fails below
    // and throws.
    QDir().mkpath(m_folder);
    // Opening with Truncate is what empties the file. The handle closes on return, before others
    // write to the path.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw VarodanError(QStringLiteral("Die Ansicht kann nicht gespeichert werden: ") + f.errorString());
    return path;
}

void TViewStore::WriteActiveWindow(const QString& path, const QString& formName)
{
    TExtIniFile ini(QString(), path, TExtIniTyp::teInifile);
    // ReadViewLoad reads this same section and key back; PlanViewLoad leaves the section out of
    // its steps.
    ini.WriteString(QStringLiteral("ActiveWindow"), QStringLiteral("ActiveWindow"), formName);
    ini.UpdateFile();
}

// False for an invalid name, but also when there is no such file or it cannot be deleted.
bool TViewStore::Remove(const QString& name)
{
    const QString path = PathOf(name);
    return !path.isEmpty() && QFile::remove(path);
}

bool TViewStore::Rename(const QString& oldName, const QString& newName)
{
    const QString from = PathOf(oldName);
    const QString to = PathOf(newName);
    // The last layout can be neither source nor target. The test for an existing target also
    // refuses renaming a view to its own name.
    if (from.isEmpty() || to.isEmpty() || oldName == LastViewName() || newName == LastViewName()
        || QFileInfo::exists(to))
        return false;
    return QFile::rename(from, to);
}

// Walks the sections once, in file order, because a "PreDefView" section changes what follows it.
// With the sections FrmA, PreDefView, FrmB and preDefView 2, the steps are FrmA with its geometry,
// predefined view 2, then FrmB without geometry.
TViewLoadPlan PlanViewLoad(const QStringList& sections, const QString& active, const QString& mainFormName,
                           const QStringList& openForms, const std::function<QString(const QString&)>& windowOf,
                           int preDefView)
{
    TViewLoadPlan plan;
    plan.mainGeometry = !mainFormName.isEmpty() && sections.contains(mainFormName);
    plan.activeForm = active;
    // Going backwards lists the last window first: with A, B, C open and just B in the file, C and
    // then A are closed.
    for (auto it = openForms.crbegin(); it != openForms.crend(); ++it)
        if (!sections.contains(*it))
            plan.closeForms << *it;
    for (const QString& s : sections) {
        if (s.toUpper() == QLatin1String("PREDEFVIEW")) {
            plan.fileForgotten = true;
            plan.steps.push_back({QString(), false, preDefView});
            continue;
        }
        if (s == mainFormName || s == QLatin1String("ActiveWindow"))
            continue;
        // A missing windowOf counts as knowing no form, which leaves at most the predefined view
        // as a step.
        const QString window = windowOf ? windowOf(s) : QString();
        if (!window.isEmpty())
            plan.steps.push_back({window, !plan.fileForgotten, 0});
    }
    return plan;
}

TViewLoad ReadViewLoad(const QString& folder, const QString& name, const QString& mainFormName,
                       const std::vector<TOpenView>& open, const std::function<QString(const QString&)>& windowOf)
{
    TViewLoad load;
    load.path = TViewStore(folder).PathOf(name);
    // The kind is still Refused from its initial value.
    if (load.path.isEmpty())
        return load;
    // This special case is for the last layout alone. A named view without a file goes on below
    // with no sections, so its plan closes the open windows and opens none.
    if (name == LastViewName() && !QFileInfo::exists(load.path)) {
        load.kind = TViewLoad::Kind::LastMissing;
        // the project window alone (Pellix opens none)
        load.plan.steps.push_back({QStringLiteral("FrmProj"), false, 0});
        load.plan.fileForgotten = true;
        return load;
    }
    load.kind = TViewLoad::Kind::Plan;
    const TIniFile ini(load.path);
    QStringList openForms;
    for (const TOpenView& o : open)
        openForms << o.formName;
    load.plan = PlanViewLoad(ini.ReadSections(),
                             ini.ReadString(QStringLiteral("ActiveWindow"), QStringLiteral("ActiveWindow"), QString()),
                             mainFormName, openForms, windowOf,
                             ini.ReadInteger(QStringLiteral("PreDefView"), QStringLiteral("View"), 0));
    // A form open twice closes through its first window.
    for (const QString& formName : std::as_const(load.plan.closeForms)) {
        const auto it = std::find_if(open.cbegin(), open.cend(), [&](const TOpenView& o) { return o.formName == formName; });
        if (it != open.cend())
            load.closeWindows << it->windowName;
    }
    return load;
}

TViewBox ViewBoxOf(const QString& preDefCaption, const QStringList& names, const QString& shown)
{
    TViewBox box;
    box.entries << QString(preDefCaption).remove(QLatin1Char('&'));
    box.entries << names;
    // If the view shown before is gone, the lookup gives -1 and the box shows no selection.
    if (!shown.isEmpty())
        box.current = ViewBoxIndex(box.entries, shown);
    return box;
}

int ViewBoxIndex(const QStringList& entries, const QString& name)
{
    // Stops before index 0, so a view named like the predefined entry is not mistaken for it: in
    // {"Standard", "A", "Standard"} the name "Standard" gives 2, in {"Standard", "A"} it gives -1.
    for (int i = entries.size() - 1; i > 0; --i)
        if (entries.at(i) == name)
            return i;
    return -1;
}
