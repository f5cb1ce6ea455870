/*
 * Keeps a template of project folders as a tree, stores it in the table PrjFolder and creates the
 * matching directories on disk. The nodes hang below a root that has no row and no directory of
 * its own; methods taking a parent read null as that root. Add, Delete and RenameFolder mark the
 * tree as changed, and Delete also sets the flag that lets SaveToDB remove rows. LoadFromDB takes
 * stored names as they are, so SaveToDB and CreateFolders check them again. CreatePrjOrdner joins
 * the steps: it generates a project's path, loads the template and creates its folders there.
 */
#include "PrjFolderWork.h"

#include "ConnectionFactory.h"
#include "EDBUtils.h"
#include "Global.h"
#include "NeuNr.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPrjFolderTable = QStringLiteral("PrjFolder");
constexpr int kFolderBadNameText = 3413;
constexpr int kFolderNoTableText = 3691;
constexpr int kFolderNotMadeText = 3692;

QChar folderAsciiUpper(QChar c)
{
    // Only a to z are changed, so the result does not depend on a locale, and "ä" and "Ä" remain
    // different.
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
}

[[noreturn]] void throwBadFolderName(const QString& name)
{
    throw VarodanError(ParamMessage(kFolderBadNameText, name, "\"%s\" ist kein gültiger Ordner- oder Dateiname."),
                       kFolderBadNameText);
}

void checkFolderName(const QString& name)
{
    if (!IsValidFolderName(name))
        throwBadFolderName(name);
}

}  // namespace

// Sort order of folder names: ASCII case is ignored and an underscore counts as a blank, so "A_1"
// and "a 1" compare as 0. A result of 0 therefore does not mean the same name. If one name is the
// beginning of the other, the shorter comes first.
int CompareFolderName(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        QChar ca = a.at(i) == QLatin1Char('_') ? QLatin1Char(' ') : folderAsciiUpper(a.at(i));
        QChar cb = b.at(i) == QLatin1Char('_') ? QLatin1Char(' ') : folderAsciiUpper(b.at(i));
        if (ca != cb)
            return ca.unicode() < cb.unicode() ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsValidFolderName(const QString& name)
{
    // A name must be exactly one step of a path, so both kinds of slash and the two dot names are
    // refused. A zero character would cut the name short in the system calls.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

void TPrjFolder::Sort()
{
    // The children are collected first because MoveTo changes the sibling chain that the loop
    // follows.
    std::vector<THierarchieItem*> children;
    children.reserve(size_t(ChildCount()));
    for (THierarchieItem* c = GetFirstChild(); c; c = c->GetNextSibling())
        children.push_back(c);
    std::stable_sort(children.begin(), children.end(), [](const THierarchieItem* a, const THierarchieItem* b) {
        return CompareFolderName(a->Name, b->Name) < 0;
    });
    // Moving each child to the end in sorted order leaves the whole row sorted: C, A, B becomes C,
    // B, A, then C, A, B, then A, B, C.
    for (THierarchieItem* c : children)
        c->MoveTo(this, mpLast);
}

QString TPrjFolder::Path() const
{
    QString path = Name;
    // Stops below the root, whose name is no part of the path: "2D" inside "Plan" gives "Plan/2D".
    for (const THierarchieItem* p = Parent(); p && p->Parent(); p = p->Parent())
        path = p->Name + QLatin1Char('/') + path;
    return path;
}

// ---------------------------------------------------------------------------------------------
TPrjFolderTree::TPrjFolderTree() : m_tree(std::make_unique<TPrjFolder>()) {}
TPrjFolderTree::~TPrjFolderTree() = default;

TPrjFolder* TPrjFolderTree::Add(TPrjFolder* parent, std::unique_ptr<TPrjFolder> folder)
{
    if (!folder)
        return nullptr;
    // Throws before the tree or its changed flag is touched. Siblings of the same name are not
    // looked for here.
    checkFolderName(folder->Name);
    THierarchieItem* target = parent ? static_cast<THierarchieItem*>(parent) : m_tree.get();
    m_changed = true;
    return target->AddChild(std::move(folder));
}

void TPrjFolderTree::Delete(TPrjFolder* folder)
{
    // The root itself and folders of another tree are left alone.
    if (!folder || folder == m_tree.get() || !m_tree->IsParentOf(folder))
        return;
    folder->Delete();
    m_changed = true;
    m_deleted = true;
}

bool TPrjFolderTree::FolderExists(const TPrjFolder* parent, const QString& name) const
{
    const THierarchieItem* p = parent ? static_cast<const THierarchieItem*>(parent) : m_tree.get();
    for (const THierarchieItem* c = p->GetFirstChild(); c; c = c->GetNextSibling()) {
        const QString& other = c->Name;
        // Unlike CompareFolderName, this keeps underscore and blank apart: "A_1" does not block "A
        // 1". Only ASCII case is ignored.
        if (other.size() != name.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < name.size() && same; ++i)
            same = folderAsciiUpper(other.at(i)) == folderAsciiUpper(name.at(i));
        if (same)
            return true;
    }
    return false;
}

bool TPrjFolderTree::RenameFolder(TPrjFolder* folder, const QString& newName)
{
    if (!folder || !folder->Parent())
        return false;
    // An invalid name throws, whereas a name already taken among the siblings gives false and
    // leaves the folder unchanged.
    checkFolderName(newName);
    auto* parent = static_cast<TPrjFolder*>(folder->Parent());
    if (FolderExists(parent == m_tree.get() ? nullptr : parent, newName))
        return false;
    folder->Name = newName;
    parent->Sort();
    m_changed = true;
    return true;
}

QString TPrjFolderTree::GetNewName(const TPrjFolder* parent) const
{
    const THierarchieItem* p = parent ? static_cast<const THierarchieItem*>(parent) : m_tree.get();
    const QString base = QStringLiteral("Neuer Ordner");
    QString candidate = base;
    for (int counter = 1; p->FindChildByName(candidate);) {
        // Counting up before use makes the first numbered name "Neuer Ordner (2)".
        ++counter;
        candidate = base + QStringLiteral(" (") + QString::number(counter) + QLatin1Char(')');
    }
    return candidate;
}

void TPrjFolderTree::Sortieren()
{
    m_tree->Sort();
    // Sorting a folder rearranges only what lies below it, so the walk keeps its place.
    for (THierarchieItem* f = m_tree->GetFirstChild(); f; f = f->GetNextSubOf(m_tree.get()))
        f->Sort();
}

void TPrjFolderTree::LoadFromDB()
{
    // Replaces the whole tree, so pointers to folders of the previous one are no longer valid.
    // Without the table the tree stays empty, which is no error here, while SaveToDB throws.
    m_tree = std::make_unique<TPrjFolder>();
    m_changed = false;
    const QSqlDatabase db = DatabaseConnection();
    if (!TableExists(db, kPrjFolderTable))
        return;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID, NAME, Vorg FROM PrjFolder ORDER BY ID"));
    struct Link {
        TPrjFolder* folder;
        int vorg;
    };
    // Rows come by ID and a parent may have a higher ID than its child, so all folders start at
    // the top and are moved once the last row is read. A Vorg that matches no ID leaves its folder
    // there.
    std::vector<Link> links;
    QHash<int, TPrjFolder*> byId;
    while (q.next()) {
        auto f = std::make_unique<TPrjFolder>();
        f->Id = q.value(0).toInt();
        f->Name = q.value(1).toString();
        TPrjFolder* raw = m_tree->AddChild(std::move(f));
        if (!byId.contains(raw->Id))
            byId.insert(raw->Id, raw);
        if (!q.value(2).isNull())
            links.push_back({raw, q.value(2).toInt()});
    }
    // MoveTo refuses a parent inside the folder's own subtree, so a cycle leaves folders at the top.
    for (const Link& l : links)
        if (TPrjFolder* parent = byId.value(l.vorg))
            l.folder->MoveTo(parent, mpLast);
    Sortieren();
}

void TPrjFolderTree::SaveToDB()
{
    const QSqlDatabase db = DatabaseConnection();
    if (!TableExists(db, kPrjFolderTable))
        throw VarodanError(ParamMessage(kFolderNoTableText, kPrjFolderTable,
                                        "Die Ordnervorlage kann in dieser Datenbank nicht gespeichert werden "
                                        "(die Tabelle \"%s\" fehlt)."),
                           kFolderNoTableText);
    // All names are checked before the transaction begins, so an invalid one stops the save before
    // any row is written.
    for (const THierarchieItem* f = m_tree->GetFirstChild(); f; f = f->GetNextSubOf(m_tree.get()))
        checkFolderName(f->Name);
    const SqlDialect& d = SqlDialect::of(db);
    Transaction t(db);
    QSet<int> stored;
    {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID FROM PrjFolder"));
        while (q.next())
            stored.insert(q.value(0).toInt());
    }
    QSqlQuery update = PrepareQuery(db, QStringLiteral("UPDATE PrjFolder SET NAME = :name, Vorg = :vorg WHERE ID = :id"));
    QSqlQuery insert = PrepareQuery(db, QStringLiteral("INSERT INTO PrjFolder (ID, NAME, Vorg) VALUES (:id, :name, :vorg)"));
    QSet<int> inTree;
    for (const THierarchieItem* f = m_tree->GetFirstChild(); f; f = f->GetNextSubOf(m_tree.get())) {
        const THierarchieItem* parent = f->Parent();
        // Folders at the top get NULL as parent, since the root has no row; LoadFromDB reads NULL
        // the same way.
        const QVariant vorg = parent == m_tree.get() ? QVariant(QMetaType::fromType<int>()) : QVariant(parent->Id);
        QSqlQuery& q = stored.contains(f->Id) ? update : insert;
        d.bindValue(q, QStringLiteral(":id"), f->Id);
        d.bindValue(q, QStringLiteral(":name"), f->Name);
        d.bindValue(q, QStringLiteral(":vorg"), vorg);
        ExecQuery(q);
        // From here on the ID counts as stored, so the same ID met again in the tree would be
        // updated rather than inserted twice.
        stored.insert(f->Id);
        inTree.insert(f->Id);
    }
    // Rows missing from the tree are removed only after a Delete on this object; otherwise they
    // stay in the table.
    if (m_deleted) {
        QSqlQuery del = PrepareQuery(db, QStringLiteral("DELETE FROM PrjFolder WHERE ID = :id"));
        for (int id : std::as_const(stored))
            if (!inTree.contains(id)) {
                d.bindValue(del, QStringLiteral(":id"), id);
                ExecQuery(del);
            }
    }
    t.commit();
    // Reset only after the commit, so a save that throws leaves the tree marked as changed.
    m_changed = false;
}

void TPrjFolderTree::CreateFolders(const QString& mainFolder) const
{
    const QString base = QDir::cleanPath(mainFolder);
    if (base.isEmpty() || base == QLatin1String("."))
        throwBadFolderName(mainFolder);
    // The closing slash makes the prefix test below compare whole steps: "/p/12/" does not match
    // "/p/123/Plan".
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    // Paths are gathered and checked in full before the first directory is made. With an empty
    // template nothing is created, not even the main folder.
    QStringList paths;
    for (const THierarchieItem* f = m_tree->GetFirstChild(); f; f = f->GetNextSubOf(m_tree.get())) {
        checkFolderName(f->Name);
        const QString path = QDir::cleanPath(prefix + static_cast<const TPrjFolder*>(f)->Path());
        if (!path.startsWith(prefix))
            throwBadFolderName(f->Name);
        paths << path;
    }
    const auto notMade = [](const QString& path) {
        return VarodanError(ParamMessage(kFolderNotMadeText, QDir::toNativeSeparators(path),
                                         "Der Ordner \"%s\" konnte nicht angelegt werden."),
                            kFolderNotMadeText);
    };
    if (paths.isEmpty())
        return;
    if (!QDir().mkpath(base))
        throw notMade(base);
    // Below the project's folder every step is made and entered without following a link, so a
    // link put inside it cannot lead the folders elsewhere.
    for (const QString& path : std::as_const(paths)) {
        // Each path starts again at the main folder and goes down one open directory at a time, so
        // later steps do not depend on resolving the full path again.
        int dir = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            throw notMade(path);
        for (const QString& step : path.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            const QByteArray name = QFile::encodeName(step);
            // An existing entry is accepted, which lets a partly created project be completed. The
            // entry could also be a file or a link; the openat call below fails for both and leads
            // to the exception.
            const bool made = ::mkdirat(dir, name.constData(), 0777) == 0 || errno == EEXIST;
            const int next = made ? ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
            ::close(dir);
            // The previous handle is already closed at this point, so the exception leaves none
            // open.
            if (next < 0)
                throw notMade(path);
            dir = next;
        }
        ::close(dir);
    }
}

QString CreatePrjOrdner(const QString& prjNr, const QDateTime& beginn)
{
    const TGlobal* global = Global();
    TNeuFileName name(11);
    name.SetPrjNr(prjNr);
    name.SetDatum(beginn);
    // Refused when the generated name would leave the root (or there is no root).
    const QString folder = name.GenerateNeuPfad(global ? global->PrjOrdnerDir() : QString());
    TPrjFolderTree tree;
    tree.LoadFromDB();
    tree.CreateFolders(folder);
    // The path is returned even when the template was empty and no directory has been created for
    // it.
    return folder;
}
