/*
 * Keeps a user's choice of favourites for one area and works out which project or activity numbers
 * it selects. TFavWorkCustom loads and stores the settings row of Favoriten; TFavWorkList turns
 * the type and filters into m_favList and its lookup set m_favSet, with queries supplied by the
 * project and activity classes. SetUser loads the settings but does not fill the list: FillFavList
 * does that and has to run again after a change of user, type or filter. Edits of an individual
 * selection stay in memory until SaveToDB writes the settings row and the ProjFav rows in one
 * transaction.
 */
#include "FavWork.h"

#include "CalcFields.h"
#include "ConnectionFactory.h"
#include "EDBUtils.h"
#include "LastPrjWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProjektParam.h"
#include "RechteWork.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlText.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString kProjFav = QStringLiteral("ProjFav");
// Projects that are not closed: with only this fixed filter an ftNone list is the whole tree.
const QString kFavOpenProjects = QStringLiteral("((Abgeschlossen = false) or (Abgeschlossen is null))");
constexpr int kFavNoProjFavText = 3690;

// The null variant carries the string type, so the driver binds a typed NULL instead of an empty
// text.
QVariant favTextOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The row (user, area) of Favoriten. The table component stored empty texts as NULL, so a
// user-less row may carry either.
QString favRowCondition(const QString& user, SqlBinds& binds, const QString& bereich)
{
    // A null QString would bind as NULL, which no row equals.
    binds.append({QStringLiteral(":kuerzel"), user.isEmpty() ? QStringLiteral("") : user});
    binds.append({QStringLiteral(":bereich"), bereich});
    // Both forms contain :kuerzel and :bereich, so the binds appended above fit either one.
    return user.isEmpty() ? QStringLiteral("(KUERZEL IS NULL OR KUERZEL = :kuerzel) AND BEREICH = :bereich")
                          : QStringLiteral("KUERZEL = :kuerzel AND BEREICH = :bereich");
}

// The first row of a query as lower-case column names and values; empty when none.
QVariantHash favFirstRow(QSqlQuery& q)
{
    QVariantHash row;
    if (!q.next())
        return row;
    // Databases report column names in different case. Keys are therefore lower-cased, and lookups
    // have to use lower-case names such as "einstid".
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i).toLower(), q.value(i));
    return row;
}

// The user's individual selection of one area with each project's parent; none without ProjFav.
ReadOnlyResult favIndivQuery(const QString& user, const QString& bereich, const QString& order)
{
    const QSqlDatabase db = DatabaseConnection();
    if (!TableExists(db, kProjFav))
        return {};
    // The left join keeps a favourite whose number has no match in Projekte; its Vorg is then
    // NULL.
    return ExecReadOnlyQuery(db,
                             QStringLiteral("SELECT ProjFav.ID, ProjFav.PROJ_NR, ProjFav.KUERZEL, Projekte.Vorg "
                                            "FROM ProjFav LEFT JOIN Projekte ON ProjFav.PROJ_NR = Projekte.PROJ_NR "
                                            "WHERE (ProjFav.KUERZEL = :kuerzel) AND (ProjFav.BEREICH = :bereich) "
                                            "ORDER BY ")
                                 + order,
                             {{QStringLiteral(":kuerzel"), user}, {QStringLiteral(":bereich"), bereich}});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
TFavWorkCustom::TFavWorkCustom() : m_rw(std::make_unique<TRechteWork>()) {}
TFavWorkCustom::~TFavWorkCustom() = default;

// Reloads at once, so unsaved changes to type and filters are dropped, even when the user stays
// the same.
void TFavWorkCustom::SetUser(const QString& user)
{
    m_user = user;
    LoadFromDB();
}

void TFavWorkCustom::LoadFromDB()
{
    // Cleared before the query, so a user without a row does not inherit the previous user's extra
    // values.
    ClearExtraFields();
    const QSqlDatabase db = DatabaseConnection();
    SqlBinds binds;
    const QString where = favRowCondition(m_user, binds, m_bereich);
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT * FROM Favoriten WHERE %1 ORDER BY ID").arg(where), binds);
    const QVariantHash row = favFirstRow(q);
    if (row.isEmpty()) {
        m_typ = m_defaultTyp;
        m_userFilter.clear();
        m_userFilterDisplay.clear();
        return;
    }
    const int typ = row.value(QStringLiteral("typ")).toInt();
    // A stored number outside ftNone to ftLast falls back to the default type instead of becoming
    // an invalid enum value.
    m_typ = typ >= ftNone && typ <= ftLast ? TFavtyp(typ) : m_defaultTyp;
    m_userFilter = row.value(QStringLiteral("filter")).toString();
    m_userFilterDisplay = row.value(QStringLiteral("filterdisplay")).toString();
    ReadExtraFields(row);
}

void TFavWorkCustom::ReadExtraFields(const QVariantHash&) {}
void TFavWorkCustom::WriteExtraFields(QStringList&, QVariantList&) const {}

// Updates the row of user and area and inserts it when the update hit none. columns and values run
// in parallel: entry 0 becomes "Typ = :v0" with values[0]. Only the given columns change, so
// callers can save part of a row. It opens no transaction itself; the callers here do.
void TFavWorkCustom::postRow(const QStringList& columns, const QVariantList& values) const
{
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    SqlBinds binds;
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i) {
        const QString ph = QStringLiteral(":v%1").arg(i);
        sets << d.quoteIdentifier(columns.at(i)) + QStringLiteral(" = ") + ph;
        binds.append({ph, values.at(i)});
    }
    // Kept apart from the value binds because the INSERT below reuses those with its own :kuerzel
    // and :bereich.
    SqlBinds whereBinds;
    const QString where = favRowCondition(m_user, whereBinds, m_bereich);
    const QSqlQuery upd = ExecQuery(
        db, QStringLiteral("UPDATE Favoriten SET %1 WHERE %2").arg(sets.join(QStringLiteral(", ")), where),
        binds + whereBinds);
    if (upd.numRowsAffected() > 0)
        return;
    QStringList names = {QStringLiteral("KUERZEL"), QStringLiteral("BEREICH")};
    QStringList placeholders = {QStringLiteral(":kuerzel"), QStringLiteral(":bereich")};
    // An empty user is inserted as NULL, which favRowCondition finds again through its IS NULL
    // branch.
    SqlBinds insertBinds = {{QStringLiteral(":kuerzel"), favTextOrNull(m_user)},
                            {QStringLiteral(":bereich"), favTextOrNull(m_bereich)}};
    for (int i = 0; i < columns.size(); ++i) {
        names << columns.at(i);
        placeholders << QStringLiteral(":v%1").arg(i);
    }
    ExecQuery(db,
              QStringLiteral("INSERT INTO Favoriten (%1) VALUES (%2)")
                  .arg(d.quoteIdentifiers(names), placeholders.join(QStringLiteral(", "))),
              insertBinds + binds);
}

void TFavWorkCustom::SaveToDB()
{
    QStringList columns = {QStringLiteral("Typ"), QStringLiteral("Filter"), QStringLiteral("FilterDisplay")};
    QVariantList values = {int(m_typ), favTextOrNull(m_userFilter), favTextOrNull(m_userFilterDisplay)};
    // Derived classes append their columns here, before the transaction opens; each column needs
    // exactly one value at the same position.
    WriteExtraFields(columns, values);
    Transaction t(DatabaseConnection());
    postRow(columns, values);
    t.commit();
}

// Removes every row of this user and area, including the last projects stored there. The values in
// memory stay as they are.
void TFavWorkCustom::DeleteFromDB()
{
    SqlBinds binds;
    const QString where = favRowCondition(m_user, binds, m_bereich);
    ExecQuery(DatabaseConnection(), QStringLiteral("DELETE FROM Favoriten WHERE %1").arg(where), binds);
}

void TFavWorkCustom::DeleteFromDBByID(int FavID)
{
    ExecQuery(DatabaseConnection(), QStringLiteral("DELETE FROM Favoriten WHERE ID = :id"),
              {{QStringLiteral(":id"), FavID}});
}

// Looks up the standard filter of a window in the area "Filter" plus its name, for example
// "FilterAbc" for "Abc". The row without a user is tried first and wins over the user's own, even
// if its EinstID is NULL. Returns the EinstID or -1; m_standardFilterFavID gets the row's ID only
// together with a result of 0 or more.
int TFavWorkCustom::FindStandardFilterID(const QString& aUser, const QString& aFensterName)
{
    // A stale ID would let a caller delete another row.
    m_standardFilterFavID = -1;
    const QSqlDatabase db = DatabaseConnection();
    const QString bereich = QStringLiteral("Filter") + aFensterName;
    QVariantHash row;
    for (const QString& user : {QString(), aUser}) {
        SqlBinds binds;
        const QString where = favRowCondition(user, binds, bereich);
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID, EinstID FROM Favoriten WHERE %1 ORDER BY ID").arg(where),
                                binds);
        row = favFirstRow(q);
        // With an empty aUser the second pass would only repeat the first query.
        if (!row.isEmpty() || aUser.isEmpty())
            break;
    }
    if (row.isEmpty())
        return -1;
    const QVariant einst = row.value(QStringLiteral("einstid"));
    const int id = einst.isNull() ? -1 : einst.toInt();
    if (id >= 0)
        m_standardFilterFavID = row.value(QStringLiteral("id")).toInt();
    return id;
}

// ---------------------------------------------------------------------------------------------
TFavWorkList::TFavWorkList() : m_lastProjects(std::make_unique<TLastProjects>()) {}
TFavWorkList::~TFavWorkList() = default;

// An index out of range answers null, so callers can probe without checking Count first.
const TFavorit* TFavWorkList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? m_favList[size_t(index)].get() : nullptr;
}

QStringList TFavWorkList::FavNrs() const
{
    QStringList list;
    list.reserve(Count());
    for (const auto& f : m_favList)
        list << f->FavNr;
    return list;
}

int TFavWorkList::MaxLastProjects() const { return m_lastProjects->MaxLastProjects(); }
void TFavWorkList::SetMaxLastProjects(int max) { m_lastProjects->SetMaxLastProjects(max); }

// Without any restriction everything counts as a favourite, whether or not the list has been
// filled. With a fixed filter, or any other type, membership in m_favSet decides.
bool TFavWorkList::isFavorit(const QString& FavNr) const
{
    return (m_typ == ftNone && m_immerFilter.isEmpty()) || m_favSet.contains(FavNr);
}

// The set answers misses without a scan. That relies on m_favSet and m_favList being changed
// together, as addFavorit, DeleteFavIndiv and FillFavList do.
TFavorit* TFavWorkList::FindFavorit(const QString& FavNr) const
{
    if (!m_favSet.contains(FavNr))
        return nullptr;
    for (const auto& f : m_favList)
        if (f->FavNr == FavNr)
            return f.get();
    return nullptr;
}

// Keeps numbers unique. If the number is already there, a negative ID is replaced and a real one
// kept: a parent entered with -1 becomes 17 when its own row arrives with ID 17. The returned
// pointer survives later additions because the list holds unique_ptr, but not a refill or the
// entry's removal.
TFavorit* TFavWorkList::addFavorit(const QString& FavNr, int id)
{
    if (TFavorit* f = FindFavorit(FavNr)) {
        if (f->ID < 0)
            f->ID = id;
        return f;
    }
    auto f = std::make_unique<TFavorit>();
    f->ID = id;
    f->FavNr = FavNr;
    m_favList.push_back(std::move(f));
    m_favSet.insert(FavNr);
    return m_favList.back().get();
}

// Adds the number and then climbs through Vorg to the top, so a tree view can show the path to
// each favourite. With C under B under A, a call for C adds C, B and A. A number missing from the
// tree is still added, but the climb ends there.
void TFavWorkList::AddWithParents(QString Nr)
{
    const TPrjTree* tree = GetPrjTree();
    while (!Nr.isEmpty()) {
        addFavorit(Nr);
        const TPrjTreeItem* pti = tree->FindPrjByNr(Nr);
        const QString vorg = pti ? pti->Vorg() : QString();
        // A project entered as its own parent would otherwise loop forever.
        Nr = vorg == Nr ? QString() : vorg;
    }
}

void TFavWorkList::FillFavList()
{
    m_favList.clear();
    m_favSet.clear();
    if (m_typ == ftLast) {
        FillFromLastProjects();
        return;
    }
    // With no filter, or only the open-projects one, the tree supplies the list and no query is
    // needed. The comparison is textual, so a filter worded differently goes through
    // OpenFilterQuery.
    if (m_typ == ftNone && (m_immerFilter.isEmpty() || m_immerFilter == kFavOpenProjects)) {
        FillAll();
        return;
    }
    const ReadOnlyResult rows = m_typ == ftIndiv ? SetIndivSQL() : OpenFilterQuery();
    const int nrCol = rows.columnIndex(QStringLiteral("PROJ_NR"));
    const int idCol = rows.columnIndex(QStringLiteral("ID"));
    const int vorgCol = rows.columnIndex(QStringLiteral("Vorg"));
    for (const QVariantList& row : rows.rows) {
        const QString nr = row.value(nrCol).toString();
        // Only the individual selection yields IDs of ProjFav. In the other queries ID belongs to
        // Projekte or Taetigkeiten, so -1 is passed instead.
        if (!nr.isEmpty())
            addFavorit(nr, m_typ == ftIndiv && idCol >= 0 ? row.value(idCol).toInt() : -1);
        // The activity query has no Vorg column, so this step is skipped for it.
        if (vorgCol >= 0)
            AddWithParents(row.value(vorgCol).toString());
    }
}

void TFavWorkList::AddFavIndiv(const QString& FavNr)
{
    if (!FavNr.isEmpty())
        addFavorit(FavNr);
}

// Changes memory only; the ProjFav row goes when SaveIndivFavoriten finds it no longer in the set.
void TFavWorkList::DeleteFavIndiv(const QString& FavNr)
{
    if (!m_favSet.remove(FavNr))
        return;
    std::erase_if(m_favList, [&](const auto& f) { return f->FavNr == FavNr; });
}

// Saved immediately, unlike the individual selection. The visible list is refilled only when it
// shows the last projects.
void TFavWorkList::AddLastProject(const QString& PrjNr)
{
    if (!m_lastProjects->Add(PrjNr))
        return;
    if (m_typ == ftLast)
        FillFavList();
    SaveLastProjects();
}

// Posts just these two columns, so a type or filter the user has changed but not saved does not
// reach an existing row.
void TFavWorkList::SaveLastProjects()
{
    Transaction t(DatabaseConnection());
    postRow({QStringLiteral("LastProjects"), QStringLiteral("MaxLastProjects")},
            {favTextOrNull(m_lastProjects->AsString()), m_lastProjects->MaxLastProjects()});
    t.commit();
}

void TFavWorkList::SaveToDB()
{
    const QSqlDatabase db = DatabaseConnection();
    // Checked before the transaction starts, so the settings row is not switched to an individual
    // selection that has nowhere to be stored.
    if (m_typ == ftIndiv && !TableExists(db, kProjFav))
        throw VarodanError(ParamMessage(kFavNoProjFavText, kProjFav,
                                        "Die Favoriten-Auswahl kann in dieser Datenbank nicht gespeichert werden "
                                        "(die Tabelle \"%s\" fehlt)."),
                           kFavNoProjFavText);
    // Spans the settings row and the ProjFav rows, so the stored type and its selection change
    // together.
    Transaction t(db);
    TFavWorkCustom::SaveToDB();
    SaveIndivFavoriten();
    t.commit();
}

// Stores the difference between table and list. With A and B stored and B and C in the list, A is
// deleted, B keeps its row and ID, and C is inserted. It relies on the transaction of SaveToDB.
void TFavWorkList::SaveIndivFavoriten()
{
    if (m_typ != ftIndiv)
        return;
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    const ReadOnlyResult stored = SetIndivSQL();
    const int nrCol = stored.columnIndex(QStringLiteral("PROJ_NR"));
    const int idCol = stored.columnIndex(QStringLiteral("ID"));
    QSet<QString> storedNrs;
    for (const QVariantList& row : stored.rows) {
        const QString nr = row.value(nrCol).toString();
        if (m_favSet.contains(nr))
            storedNrs.insert(nr);
        else
            ExecQuery(db, QStringLiteral("DELETE FROM ProjFav WHERE ID = :id"),
                      {{QStringLiteral(":id"), row.value(idCol)}});
    }
    QSqlQuery insert = PrepareQuery(
        db, QStringLiteral("INSERT INTO ProjFav (PROJ_NR, KUERZEL, BEREICH) VALUES (:nr, :kuerzel, :bereich)") +
                d.returning(QStringLiteral("ID")));
    for (const auto& f : m_favList) {
        if (storedNrs.contains(f->FavNr))
            continue;
        d.bindValue(insert, QStringLiteral(":nr"), f->FavNr);
        d.bindValue(insert, QStringLiteral(":kuerzel"), favTextOrNull(m_user));
        d.bindValue(insert, QStringLiteral(":bereich"), favTextOrNull(m_bereich));
        // The new row's ID goes back into the entry, replacing any ID it carried from another type
        // of list.
        f->ID = int(ExecInsertReturningId(insert));
        storedNrs.insert(f->FavNr);
    }
}

void TFavWorkList::ClearExtraFields() { m_lastProjects->Clear(); }

void TFavWorkList::ReadExtraFields(const QVariantHash& row)
{
    // A NULL or absent column leaves the current maximum unchanged.
    const QVariant max = row.value(QStringLiteral("maxlastprojects"));
    if (!max.isNull())
        m_lastProjects->SetMaxLastProjects(max.toInt());
    m_lastProjects->SetAsString(row.value(QStringLiteral("lastprojects")).toString());
}

void TFavWorkList::WriteExtraFields(QStringList& columns, QVariantList& values) const
{
    columns << QStringLiteral("LastProjects") << QStringLiteral("MaxLastProjects");
    values << favTextOrNull(m_lastProjects->AsString()) << m_lastProjects->MaxLastProjects();
}

ReadOnlyResult TFavWorkList::SetIndivSQL() const
{
    return favIndivQuery(m_user, m_bereich, QStringLiteral("ProjFav.PROJ_NR, ProjFav.ID"));
}

// ---------------------------------------------------------------------------------------------
TFavWorkPrj::TFavWorkPrj() { m_bereich = QStringLiteral("FrmProj"); }

// Builds the fixed filter from the user's project rights. A fixed filter that differs from the one
// last built here was set by someone else and is kept, and the rights are then not read again.
void TFavWorkPrj::SetUser(const QString& user)
{
    TFavWorkList::SetUser(user);
    // A fixed filter made for the previous user is made again: it holds that user's rights.
    if (!m_immerFilter.isEmpty() && m_immerFilter != m_immerFromRechte)
        return;
    QString write;
    m_prjRechteFilter.clear();
    Rechte().GetRechte(user, QStringLiteral("PrjAndere"), m_prjRechteFilter, write, -1);
    const QString rechte = m_prjRechteFilter.trimmed();
    // A rights filter that mentions Abgeschlossen decides about closed projects itself. Otherwise
    // the open-projects condition is joined on with "and"; without any rights filter it stands
    // alone, which FillFavList recognises as the whole tree.
    if (!rechte.contains(QLatin1String("Abgeschlossen"), Qt::CaseInsensitive))
        m_immerFilter = (rechte.isEmpty() ? QString() : WrapSqlFragment(rechte) + QStringLiteral(" and ")) +
                        kFavOpenProjects;
    else
        m_immerFilter = WrapSqlFragment(rechte);
    m_immerFromRechte = m_immerFilter;
}

// Sorted by the projects' SortNr, unlike the base query, so the favourites come in project order.
ReadOnlyResult TFavWorkPrj::SetIndivSQL() const
{
    return favIndivQuery(m_user, m_bereich, QStringLiteral("Projekte.SortNr, ProjFav.PROJ_NR, ProjFav.ID"));
}

// The fixed filter applies to ftNone and ftFilter alike, while the user's filter counts only for
// ftFilter. Each is wrapped on its own before joining, so an "or" inside one cannot loosen the
// other.
ReadOnlyResult TFavWorkPrj::OpenFilterQuery() const
{
    if (m_typ == ftIndiv || m_typ == ftLast)
        return SetIndivSQL();
    QString cond = m_immerFilter.trimmed().isEmpty() ? QString() : WrapSqlFragment(m_immerFilter);
    if (m_typ == ftFilter && !m_userFilter.trimmed().isEmpty())
        cond += (cond.isEmpty() ? QString() : QStringLiteral(" and ")) + WrapSqlFragment(m_userFilter);
    const QSqlDatabase db = DatabaseConnection();
    if (cond.isEmpty())
        return ExecReadOnlyQuery(db, QStringLiteral("SELECT ID, PROJ_NR, Vorg FROM Projekte ORDER BY SortNr"));
    return ExecReadOnlyQuery(db, ProjekteQuerySQL(cond, QStringLiteral("SortNr"), false, false));
}

void TFavWorkPrj::FillFromLastProjects()
{
    const TPrjTree* tree = GetPrjTree();
    for (const QString& nr : LastProjects().Items()) {
        const TPrjTreeItem* pti = nr.isEmpty() ? nullptr : tree->FindPrjByNr(nr);
        // A last project no longer in the tree is left out of the list but stays among the stored
        // last projects.
        if (!pti)
            continue;
        addFavorit(pti->PrjNr(), pti->Id);
        AddWithParents(pti->Vorg());
    }
}

void TFavWorkPrj::FillAll()
{
    // The root only anchors the walk and is not added as a favourite.
    const TPrjTreeItem* root = GetPrjTree()->Root();
    if (!root)
        return;
    for (const THierarchieItem* it = root->GetFirstChild(); it; it = it->GetNextSubOf(root))
        addFavorit(it->Name);
}

// ---------------------------------------------------------------------------------------------
TFavWorkTaetig::TFavWorkTaetig() { m_bereich = QStringLiteral("FrmTaetig"); }

// KUERZEL is renamed to PROJ_NR because the filling code looks up that column for projects and
// activities alike.
ReadOnlyResult TFavWorkTaetig::OpenFilterQuery() const
{
    if (m_typ == ftIndiv)
        return SetIndivSQL();
    QString sql = QStringLiteral("SELECT ID, KUERZEL AS PROJ_NR, BEZEICH FROM Taetigkeiten");
    bool where = false;
    if (m_typ == ftFilter && !m_userFilter.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE ") + WrapSqlFragment(m_userFilter);
        where = true;
    }
    if (!m_immerFilter.trimmed().isEmpty())
        sql += (where ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + WrapSqlFragment(m_immerFilter);
    sql += QStringLiteral(" ORDER BY KUERZEL");
    return ExecReadOnlyQuery(DatabaseConnection(), sql);
}

// An entry with a dot brings in the part before the first dot ahead of itself: "10.20" adds "10"
// and then "10.20". A dot at the very start has nothing before it, so only the whole entry is
// added.
void TFavWorkTaetig::FillFromLastProjects()
{
    for (const QString& entry : LastProjects().Items()) {
        const qsizetype dot = entry.indexOf(QLatin1Char('.'));
        if (dot > 0 && !FindFavorit(entry.left(dot)))
            addFavorit(entry.left(dot));
        addFavorit(entry);
    }
}

void TFavWorkTaetig::FillAll()
{
    // Reached with type ftNone, so at most the fixed filter restricts the rows; there is no tree
    // to walk as there is for projects.
    const ReadOnlyResult rows = OpenFilterQuery();
    const int nrCol = rows.columnIndex(QStringLiteral("PROJ_NR"));
    for (const QVariantList& row : rows.rows)
        if (const QString nr = row.value(nrCol).toString(); !nr.isEmpty())
            addFavorit(nr);
}

// ---------------------------------------------------------------------------------------------
void TFavWorkDlgEinst::ReadExtraFields(const QVariantHash& row)
{
    const QVariant id = row.value(QStringLiteral("einstid"));
    // A missing column and a NULL both give -1, the value for no setting.
    m_einstID = id.isNull() ? -1 : id.toInt();
}

void TFavWorkDlgEinst::WriteExtraFields(QStringList& columns, QVariantList& values) const
{
    // Without a setting the column is left out of the save, so an existing row keeps its stored
    // EinstID.
    if (m_einstID < 0)
        return;
    columns << QStringLiteral("EinstID");
    values << m_einstID;
}
