/*
 * Keeps the stored profiles of one dialog, or of all reports, as a tree and carries changes
 * between that tree, the database and profile files. Loading first builds nodes that are no rows
 * (headings, reports, public and private folders) and then hangs the rows below them level by
 * level; only nodes with a DlgId of 0 or more count as rows. m_einstList owns the nodes, while the
 * expand list, the report map and the finder maps merely point into it. Code that changes the tree
 * must therefore call TreeChanged, and replacing the tree goes through ClearEinstList. Saving
 * compares the tree with m_loadedIds to find the rows to delete.
 */
#include "EinstWork.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "Diverse.h"
#include "EinstStore.h"
#include "EinstText.h"
#include "FormList.h"
#include "Global.h"
#include "HierarchieViews.h"
#include "RechteWork.h"
#include "VarodanError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace {

// Longest dialog or profile name that an import accepts.
constexpr int kEinstNameMax = 40;
// Compared with the upper-cased m_dlgName; this one pattern switches to the tree of all reports.
const QString kEinstReportAll = QStringLiteral("DLGREPORT%");

// Pre-order list of the subtree below top (top itself excluded).
void einstPreOrder(TEinstData& top, std::vector<TEinstData*>& out)
{
    // A node comes before its children, which saving relies on when it looks up the index of a
    // parent. The pointers are borrowed from the tree.
    for (THierarchieItem* c = top.GetFirstChild(); c; c = c->GetNextSibling()) {
        out.push_back(static_cast<TEinstData*>(c));
        einstPreOrder(*static_cast<TEinstData*>(c), out);
    }
}

// By byte-order mark, else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString einstDecodeFile(const QByteArray& bytes)
{
    if (const auto bomEncoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder dec(*bomEncoding);
        QString text = dec.decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    // Plain ASCII passes this test as well, so the fallback only meets files with bytes that are
    // not valid UTF-8.
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    // Latin-1 stands in where the platform offers no Windows-1252 converter.
    return cp1252.isValid() ? cp1252.decode(bytes) : QString::fromLatin1(bytes);
}

}  // namespace

TEinstWork::TEinstWork(const QString& aDlgName, const QString& aCaption)
    : m_einstList(std::make_unique<TEinstData>()), m_dlgName(aDlgName), m_caption(aCaption)
{
}

TEinstWork::~TEinstWork() = default;

// The loaded nodes belong to the old dialog, so they are dropped and read again when next needed.
// Changes not yet saved are lost with them.
void TEinstWork::SetDlgName(const QString& name)
{
    m_dlgName = name;
    ClearEinstList();
}

// The caption is the name of the root node, so the tree has to be rebuilt.
void TEinstWork::SetCaption(const QString& caption)
{
    m_caption = caption;
    ClearEinstList();
}

QString TEinstWork::UserName() const { return m_user.isEmpty() ? CurrentUserName() : m_user; }

QSqlDatabase TEinstWork::db() const { return DatabaseConnection(m_databaseName); }

// The lists and maps go together with the tree because they point to its nodes. With m_loaded
// false, a save does nothing until the tree has been read again.
void TEinstWork::ClearEinstList()
{
    m_einstList = std::make_unique<TEinstData>();
    m_expandList.clear();
    m_reportNodes.clear();
    m_loadedIds.clear();
    m_loaded = false;
    TreeChanged();
}

// Empties the finder maps, which could otherwise return deleted or renamed nodes. buildFinderMaps
// fills them again at the next search.
void TEinstWork::TreeChanged()
{
    m_mapsValid = false;
    m_byDbid.clear();
    m_byDlgId.clear();
    m_byName.clear();
}

void TEinstWork::ensureLoaded()
{
    if (!m_loaded)
        LoadEinstListFromDB();
}

void TEinstWork::buildSyntheticNodes()
{
    const QString user = UserName();
    // Both folders must be added while owner has no other children, because level0Parent
    // recognises them by a child count of 2. The private one carries the user, which the rows
    // loaded below it take over.
    const auto addFolders = [this, &user](TEinstData* owner, bool expand) {
        auto pub = std::make_unique<TEinstData>();
        pub->Name = QStringLiteral("Öffentlich");
        pub->FolderType = efPublic;
        pub->RepId = owner->RepId;
        pub->DlgName = owner->DlgName;
        auto priv = std::make_unique<TEinstData>();
        priv->Name = QStringLiteral("Privat für ") + user;
        priv->FolderType = efPrivate;
        priv->User = user;
        priv->RepId = owner->RepId;
        priv->DlgName = owner->DlgName;
        TEinstData* p1 = owner->AddChild(std::move(pub));
        TEinstData* p2 = owner->AddChild(std::move(priv));
        if (expand)
            m_expandList << p1 << p2;
    };

    if (m_dlgName.toUpper() == kEinstReportAll) {
        const TReportList* reports = ReportList();
        TEinstData* heading = nullptr;
        for (int i = 0; reports && i < reports->Count(); ++i) {
            const TReportItem* item = reports->GetItem(i);
            if (item->isHeader) {
                auto node = std::make_unique<TEinstData>();
                node->Name = item->DisplayName;
                node->IsHeader = true;
                node->RepId = item->ID;
                node->FolderType = efRoot;
                // Reports that follow in the list hang below this heading until the next one;
                // those before the first heading go to the top.
                heading = m_einstList->AddChild(std::move(node));
                m_expandList << heading;
                continue;
            }
            if (item->Name == QLatin1String("RepRgDetai"))
                continue;
            if (GlobalVars().RechteAusblenden && m_rechte) {
                QString readFilter;
                QString writeFilter;
                const int recht = m_rechte->GetRechte(user, item->Name, readFilter, writeFilter, -1);
                // A report gets a node only for a recht of 0, or of 1 with a write filter. Rows of
                // a dialog without a node find no parent later and are not loaded.
                if (!(recht == 0 || (recht == 1 && !writeFilter.isEmpty())))
                    continue;
            }
            auto node = std::make_unique<TEinstData>();
            node->Name = item->DisplayName;
            node->DlgName = item->ReportDlg ? item->ReportDlg->objectName() : QString();
            node->RepId = item->ID;
            node->FolderType = efRoot;
            TEinstData* owner = heading ? heading : m_einstList.get();
            TEinstData* rep = owner->AddChild(std::move(node));
            // If several reports share a dialog name, the first one receives its rows.
            if (!rep->DlgName.isEmpty() && !m_reportNodes.contains(rep->DlgName.toUpper()))
                m_reportNodes.insert(rep->DlgName.toUpper(), rep);
            if (ShowPublicPrivate == sppAll)
                addFolders(rep, false);
        }
        return;
    }

    auto root = std::make_unique<TEinstData>();
    root->Name = m_caption;
    root->FolderType = efRoot;
    root->DlgName = m_dlgName;
    if (const TReportList* reports = ReportList())
        if (const TReportItem* item = reports->ReportItemByDlgName(m_dlgName))
            root->RepId = item->ID;
    TEinstData* r = m_einstList->AddChild(std::move(root));
    m_expandList << r;
    if (ShowPublicPrivate == sppAll && !m_dlgName.endsWith(u'%'))
        addFolders(r, true);
}

// Finds the node for a row of level 0: the report or root node, or the public or private folder
// below it when both are shown. A row with an empty user is public. In the tree of all reports,
// null means that the row's dialog has no node.
TEinstData* TEinstWork::level0Parent(const QString& rowDlgName, const QString& rowUser)
{
    TEinstData* owner = nullptr;
    if (m_dlgName.toUpper() == kEinstReportAll) {
        owner = m_reportNodes.value(rowDlgName.toUpper());
        if (!owner)
            return nullptr;
    } else {
        owner = static_cast<TEinstData*>(m_einstList->GetFirstChild());
    }
    if (owner && ShowPublicPrivate == sppAll && owner->ChildCount() == 2) {
        const TEinstFolderType wanted = rowUser.isEmpty() ? efPublic : efPrivate;
        for (THierarchieItem* c = owner->GetFirstChild(); c; c = c->GetNextSibling())
            if (static_cast<TEinstData*>(c)->FolderType == wanted)
                return static_cast<TEinstData*>(c);
    }
    return owner;
}

// Filter lists row IDs separated by ";", so "12; 15;x" admits the profiles 12 and 15. Folders are
// read regardless of it.
void TEinstWork::LoadEinstListFromDB(const QString& Filter)
{
    ClearEinstList();
    buildSyntheticNodes();
    m_loaded = true;
    m_levelQueries = 0;

    QSet<int> filterIds;
    // Decided by the text and not by the parsed IDs: a filter without a single valid number admits
    // no profile.
    const bool useFilter = !Filter.trimmed().isEmpty();
    for (const QString& part : Filter.split(u';', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            filterIds.insert(id);
    }

    // One store serves all levels, since it keeps its prepared statement from one level to the
    // next.
    TEinstStore store(db());
    // Upper-cased dialog name -> IdDlg -> the first node read with it.
    QHash<QString, QHash<int, TEinstData*>> parents;
    QHash<QString, QString> upperOf;  // few distinct dialog names: upper-case each once
    const auto upper = [&upperOf](const QString& name) -> const QString& {
        auto it = upperOf.find(name);
        if (it == upperOf.end())
            it = upperOf.insert(name, name.toUpper());
        return it.value();
    };
    std::vector<TEinstData*> added;  // nodes of the level just read
    std::vector<TEinstData*> order;
    for (int level = 0;; ++level) {
        const QList<TEinstRow> rows = store.ReadLevel(m_dlgName, ShowPublicPrivate, UserName(), !OnlyTable.isEmpty(), level);
        ++m_levelQueries;
        // The rows of the previous level become parents now, never rows of the same level.
        for (TEinstData* n : added) {
            QHash<int, TEinstData*>& byId = parents[upper(n->DlgName)];
            // If an IdDlg occurs twice in a dialog, the node read first stays the parent.
            if (!byId.contains(n->DlgId))
                byId.insert(n->DlgId, n);
        }
        added.clear();
        for (const TEinstRow& r : rows) {
            const int id = r.id;
            const bool isFolder = r.isFolder;
            const QString& rowDlg = r.dlgName;
            // Folders skip both filters, so that profiles further down still find their parent.
            if (!isFolder) {
                if (useFilter && !filterIds.contains(id))
                    continue;
                if (!OnlyTable.isEmpty() && EinstValueOf(r.data, QStringLiteral("ReportTable0.TableName")) != OnlyTable)
                    continue;
            }
            TEinstData* parent = nullptr;
            if (level == 0) {
                parent = level0Parent(rowDlg, r.user);
            } else {
                const auto byId = parents.constFind(upper(rowDlg));
                // r.vorg is the IdDlg of the parent row within the same dialog. If that row was
                // left out, the result is null and this row is left out too, along with everything
                // below it.
                if (byId != parents.cend())
                    parent = byId->value(r.vorg);
            }
            if (!parent)
                continue;
            auto node = std::make_unique<TEinstData>();
            node->Name = r.name;
            node->Besch = r.besch;
            node->DBID = id;
            node->DlgId = r.idDlg;
            node->IsFolder = isFolder;
            node->DlgName = rowDlg;
            node->RepId = parent->RepId;
            // Taken from the parent and not from the row, so that everything below the private
            // folder carries its user.
            node->User = parent->User;
            added.push_back(parent->AddChild(std::move(node)));
            // Only rows that got a node are noted, because a save deletes noted rows that no node
            // holds any more.
            m_loadedIds.insert(id);
        }
        // Tests the rows read, not the nodes added: a level whose rows were all filtered out does
        // not end the loop.
        if (rows.isEmpty())
            break;
    }

    if (!ShowEmptyFolders) {
        order.clear();
        einstPreOrder(*m_einstList, order);
        for (TEinstData* n : order) {
            if (n->IsFolder && n->DlgId >= 0 && n->ChildCount() == 0) {
                // Hidden, not removed: a save must not delete it.
                m_loadedIds.remove(n->DBID);
                // Only nodes without children are deleted, so the other pointers in order remain
                // valid.
                n->DeleteFromParent();
            }
        }
    }
    TreeChanged();
}

// Filter takes effect only if this call loads the tree; a tree already loaded is shown as it is.
void TEinstWork::EinstellungenTreeEinlesen(QStandardItemModel* vst, bool CheckType, const QString& Filter)
{
    if (!m_loaded)
        LoadEinstListFromDB(Filter);
    vst->clear();
    // Nodes left out of this view must not keep the items of an earlier one.
    std::vector<TEinstData*> all;
    einstPreOrder(*m_einstList, all);
    for (TEinstData* n : all)
        n->SetNode(nullptr);
    VirtualTreeEinlesen(*m_einstList, vst, nullptr, ShowEmptyParents, false);
    if (CheckType) {
        std::vector<TEinstData*> order;
        einstPreOrder(*m_einstList, order);
        // Nodes without an item in this view have a null Node() and are passed over.
        for (TEinstData* n : order)
            if (!n->IsFolder && n->Node())
                n->Node()->setCheckable(true);
    }
}

// Takes the nearest name at or above the node that is a real dialog and no "%" pattern. A node
// made below a report thus gets that report's dialog; m_dlgName is the last resort.
QString TEinstWork::effectiveDlgName(const TEinstData* node) const
{
    for (const TEinstData* n = node; n; n = n->ParentEinst())
        if (!n->DlgName.isEmpty() && !n->DlgName.endsWith(u'%'))
            return n->DlgName;
    return m_dlgName;
}

// Counts only the rows above the node. Root, public folder, stored folder, profile gives 1 for the
// profile, the same level at which loading looks for it.
int TEinstWork::rowLevel(const TEinstData* node) const
{
    int level = 0;
    for (const TEinstData* p = node->ParentEinst(); p; p = p->ParentEinst())
        if (p->DlgId >= 0)
            ++level;
    return level;
}

// Looks at the tree as well as the table, since nodes not saved yet may already carry higher
// numbers.
int TEinstWork::GetMaxId()
{
    ensureLoaded();
    int maxId = TEinstStore(db()).MaxIdDlg(m_dlgName);
    std::vector<TEinstData*> order;
    einstPreOrder(*m_einstList, order);
    for (const TEinstData* n : order)
        maxId = std::max(maxId, n->DlgId);
    return maxId;
}

// Passes the rows of the tree to the store in pre-order and then takes over the keys it returns. A
// tree that is not loaded is not saved.
void TEinstWork::EinstellungenTreeSpeichern()
{
    if (!m_loaded)
        return;
    std::vector<TEinstData*> order;
    einstPreOrder(*m_einstList, order);
    // the nodes that are rows, each with the index of the nearest row above it
    std::vector<TEinstData*> rowNodes;
    QHash<TEinstData*, int> indexOf;
    QList<TEinstSaveNode> nodes;
    for (TEinstData* n : order) {
        if (n->DlgId < 0)
            continue;
        TEinstSaveNode s;
        s.dbid = n->DBID;
        s.idDlg = n->DlgId;
        s.dlgName = effectiveDlgName(n);
        s.name = n->Name;
        s.besch = n->Besch;
        s.isFolder = n->IsFolder;
        // The parent comes earlier in pre-order, so its index is already known. A parent that is
        // no row gives -1, which puts the row at the top of its dialog.
        s.parent = indexOf.value(n->ParentEinst(), -1);
        s.level = rowLevel(n);
        // A row made anywhere in the private part belongs to its user.
        for (const TEinstData* a = n->ParentEinst(); a && s.owner.isEmpty(); a = a->ParentEinst())
            s.owner = a->User;
        indexOf.insert(n, int(nodes.size()));
        nodes.append(s);
        rowNodes.push_back(n);
    }
    const TEinstSaved saved = TEinstStore(db()).SaveTree(m_dlgName, nodes, m_loadedIds);

    // The tree takes the new keys only once they are stored.
    for (size_t i = 0; i < rowNodes.size(); ++i) {
        // The store returns its lists in the order of nodes, which is also the order of rowNodes.
        rowNodes[i]->DlgId = saved.idDlg[qsizetype(i)];
        rowNodes[i]->DBID = saved.dbid[qsizetype(i)];
    }
    m_loadedIds = saved.present;
    TreeChanged();
}

void TEinstWork::buildFinderMaps()
{
    if (m_mapsValid)
        return;
    std::vector<TEinstData*> order;
    einstPreOrder(*m_einstList, order);
    m_byDbid.clear();
    m_byDlgId.clear();
    m_byName.clear();
    // Goes backwards because insert replaces an earlier entry: for equal keys the first node in
    // tree order remains.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // The separator keeps name and user apart; without it "ab" with "c" and "a" with "bc"
        // would share a key.
        m_byName.insert((*it)->Name + QChar(u'\x1f') + (*it)->User, *it);
        if ((*it)->DBID >= 0)
            m_byDbid.insert((*it)->DBID, *it);
        if ((*it)->DlgId >= 0)
            m_byDlgId.insert((*it)->DlgId, *it);
    }
    m_mapsValid = true;
}

// Asks the table directly, so neither a loaded tree nor its unsaved changes matter.
int TEinstWork::FindEinstIDByName(const QString& aDlgName, const QString& EinstName)
{
    return TEinstStore(db()).FindIdByName(aDlgName, EinstName);
}

// Searches the tree as it stands and does not load it. Name and user must match exactly, including
// case; an empty user means a public node.
TEinstData* TEinstWork::FindEinstByName(const QString& EinstName, const QString& UserName)
{
    buildFinderMaps();
    return m_byName.value(EinstName + QChar(u'\x1f') + UserName);
}

TEinstData* TEinstWork::FindEinstByDBID(int EinstID)
{
    if (EinstID < 0)
        return nullptr;
    ensureLoaded();
    buildFinderMaps();
    return m_byDbid.value(EinstID);
}

TEinstData* TEinstWork::FindEinstByDlgID(int DlgID)
{
    if (DlgID < 0)
        return nullptr;
    ensureLoaded();
    buildFinderMaps();
    return m_byDlgId.value(DlgID);
}

// found tells a missing row from a stored empty text, as both return an empty string.
QString TEinstWork::ReadData(int dbid, bool& found)
{
    const std::optional<QString> data = TEinstStore(db()).ReadData(dbid);
    found = data.has_value();
    return data.value_or(QString());
}

bool TEinstWork::WriteData(int dbid, const QString& data) { return TEinstStore(db()).WriteData(dbid, data); }

// Reads a profile file, stores it at once and adds it to the tree below EinstParent. error is -1
// for an unreadable or empty file, -2 for a wrong format or name, -3 for another dialog, -4 for an
// existing row that may not be overwritten, and otherwise the ID of the row. Callers must go by
// error: without EinstParent the result is null even after success.
TEinstData* TEinstWork::EinstellungImportieren(const QString& dname, TEinstData* EinstParent, bool OverWriteAllowed,
                                               bool IgnoreDlgName, QString& NeuDlgName, QString& NeuName, int& error)
{
    error = -1;
    NeuDlgName.clear();
    NeuName.clear();
    QByteArray bytes;
    try {
        bytes = ReadWholeFile(dname, 64 * 1024 * 1024);  // a regular file of sane size only
    } catch (const VarodanError&) {
        return nullptr;
    }
    const QStringList lines = SplitEinstLines(einstDecodeFile(bytes));
    if (lines.isEmpty())
        return nullptr;

    QString desc;
    QStringList data;
    const auto afterEq = [](const QString& line) {
        const qsizetype eq = line.indexOf(u'=');
        return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    };
    const QString fileName = QFileInfo(dname).fileName();
    // The current format has five fixed lines, so at least one line of data has to follow.
    if (lines.size() > 5 && lines[0] == QLatin1String("[Properties]") && lines[1].startsWith(QLatin1String("DlgName")) &&
        lines[2].startsWith(QLatin1String("Name")) && lines[3].startsWith(QLatin1String("Desc")) &&
        lines[4] == QLatin1String("[Data]")) {
        NeuDlgName = afterEq(lines[1]);
        NeuName = afterEq(lines[2]);
        desc = afterEq(lines[3]);
        data = lines.mid(5);
    } else if (lines.size() >= 2 && fileName.contains(u'_')) {
        // In the older format the names come from the file name, split at the first "_" and the
        // last ".": "DlgA_Mein_Profil.txt" gives "DlgA" and "Mein_Profil". The first line must
        // then be "[Mein_Profil]" in any case.
        const qsizetype us = fileName.indexOf(u'_');
        NeuDlgName = fileName.left(us);
        QString rest = fileName.mid(us + 1);
        const qsizetype dot = rest.lastIndexOf(u'.');
        if (dot >= 0)
            rest.truncate(dot);
        NeuName = rest;
        if (lines[0].toUpper() != QLatin1Char('[') + NeuName.toUpper() + QLatin1Char(']')) {
            error = -2;
            return nullptr;
        }
        // The bracketed name stays in the data here; EinstellungExportieren takes it off again.
        data = lines;
    } else {
        error = -2;
        return nullptr;
    }
    if (NeuDlgName.isEmpty() || NeuName.isEmpty() || NeuDlgName.size() > kEinstNameMax || NeuName.size() > kEinstNameMax) {
        error = -2;
        return nullptr;
    }
    if (!IgnoreDlgName) {
        const QString own = m_dlgName.toUpper();
        const QString other = NeuDlgName.toUpper();
        // With an own name of "DLGREPORT%" each dialog whose name begins with "DLGREPORT" is
        // accepted.
        const bool same = own.endsWith(u'%') ? other.startsWith(own.chopped(1)) : own == other;
        if (!same) {
            error = -3;
            return nullptr;
        }
    }

    TEinstImportRow row;
    row.dlgName = NeuDlgName;
    row.name = NeuName;
    row.besch = desc;
    row.data = JoinEinstLines(data);
    if (EinstParent) {
        row.vorg = EinstParent->DlgId >= 0 ? EinstParent->DlgId : 0;
        // Below a stored folder of level 0 the row gets that folder's DlgId as vorg and level 1;
        // below the public folder, which is no row, both are 0.
        row.level = rowLevel(EinstParent) + (EinstParent->DlgId >= 0 ? 1 : 0);
    }
    // a new row is numbered above the tree's nodes of its dialog as well
    int treeMax = -1;
    if (m_loaded) {
        std::vector<TEinstData*> order;
        einstPreOrder(*m_einstList, order);
        for (const TEinstData* n : order)
            if (n->DlgId >= 0 && effectiveDlgName(n).toUpper() == NeuDlgName.toUpper())
                treeMax = std::max(treeMax, n->DlgId);
    }
    const std::optional<TEinstImported> imported = TEinstStore(db()).Import(row, UserName(), OverWriteAllowed, treeMax);
    if (!imported) {
        error = -4;
        return nullptr;
    }
    const int id = imported->id;
    const int idDlg = imported->idDlg;
    error = id;
    if (!EinstParent)
        return nullptr;

    // When an existing row was overwritten, its node may already be in the tree and is reused, so
    // that no second node stands for the same row.
    TEinstData* node = m_loaded ? FindEinstByDBID(id) : nullptr;
    if (node) {
        node->Besch = desc;
        // A node is not moved into its own subtree.
        if (node->Parent() != EinstParent && !node->IsParentOf(EinstParent))
            node->MoveTo(EinstParent, mpLast);
    } else {
        auto fresh = std::make_unique<TEinstData>();
        fresh->Name = NeuName;
        fresh->Besch = desc;
        fresh->IsFolder = false;
        fresh->DlgId = idDlg;
        fresh->DBID = id;
        fresh->DlgName = NeuDlgName;
        fresh->RepId = EinstParent->RepId;
        fresh->User = EinstParent->User;
        node = EinstParent->AddChild(std::move(fresh));
        // Noted like a loaded row, so that a later save deletes it if its node has been removed.
        m_loadedIds.insert(id);
    }
    TreeChanged();
    return node;
}

// Writes the stored text of the row, so changes to the data must be stored before. Name,
// description and dialog come from the tree.
bool TEinstWork::EinstellungExportieren(const QString& dname, TEinstData* Einst)
{
    if (!Einst || Einst->DBID < 0)
        return false;
    bool found = false;
    const QString data = ReadData(Einst->DBID, found);
    if (!found)
        return false;
    QStringList lines = SplitEinstLines(data);
    // Drops a first line that holds the profile's name between two characters, as "[Name]" in the
    // older format; the name has its own line in the header.
    if (!lines.isEmpty() && lines[0].size() >= 2 &&
        lines[0].mid(1, lines[0].size() - 2).toUpper() == Einst->Name.toUpper())
        lines.removeFirst();
    QString desc = Einst->Besch;
    // The import reads the description from a single line. The pair is replaced first so that it
    // leaves one space and not two.
    desc.replace(QLatin1String("\r\n"), QLatin1String(" "));
    desc.replace(u'\n', u' ');
    desc.replace(u'\r', u' ');
    // Order and spelling of these five lines are what EinstellungImportieren checks for.
    QStringList out{QStringLiteral("[Properties]"), QStringLiteral("DlgName=") + effectiveDlgName(Einst),
                    QStringLiteral("Name=") + Einst->Name, QStringLiteral("Desc=") + desc, QStringLiteral("[Data]")};
    out += lines;
    QSaveFile file(dname);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The byte-order mark makes the import decode the file as UTF-8 without trying.
    file.write("\xEF\xBB\xBF");
    file.write(JoinEinstLines(out).toUtf8());
    // QSaveFile replaces the target only here; after a failed write commit returns false and an
    // existing file keeps its content.
    return file.commit();
}

// Uses the report's display name if the dialog belongs to a report, else the plain dialog name.
QString TEinstWork::GetDisplayName(const QString& aDlgName)
{
    if (const TReportList* reports = ReportList())
        if (const TReportItem* item = reports->ReportItemByDlgName(aDlgName))
            return QStringLiteral("Bericht ") + item->DisplayName;
    return QStringLiteral("Dialog ") + aDlgName;
}
