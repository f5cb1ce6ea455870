/*
 * Reads and writes the profile rows of table DlgSettings. A row has two numbers: ID identifies it
 * in the database, while IdDlg counts within a dialog name and is what a child's Vorg refers to
 * when a tree is saved. SaveTree and Import open a transaction and take the lock before they look
 * up the largest IdDlg, so the numbers they give out rest on a current value. Dialog names are
 * compared in upper case throughout.
 */
#include "EinstStore.h"

#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Every writer that hands out profile numbers (tree saves, imports) takes this first, so two
// processes never take the same largest number as their base; the unique index on
// (DlgName, IdDlg) is the last guard.
void lockProfiles(const QSqlDatabase& d)
{
    SqlDialect::of(d).lockUnit(d, QStringLiteral("DlgSettings"), UnitLock::Exclusive);
}

// Gives a typed NULL for an empty text. For the User column this matters, as ReadLevel finds
// public rows by IS NULL.
QVariant einstTextOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// A name ending in % selects by pattern, any other by equality. Callers have to bind :dn in upper
// case, since the column side is converted with UPPER.
QString dialogScope(const QString& dlgName)
{
    return dlgName.endsWith(u'%') ? QStringLiteral("UPPER(DlgName) LIKE :dn") : QStringLiteral("UPPER(DlgName) = :dn");
}

// MAX over no rows still delivers one row holding NULL; that becomes -1, so the first number
// handed out is 0.
int maxIdDlg(const QSqlDatabase& d, const QString& dlgName)
{
    QSqlQuery q = ExecQuery(d, QStringLiteral("SELECT MAX(IdDlg) FROM DlgSettings WHERE ") + dialogScope(dlgName),
                            {{QStringLiteral(":dn"), dlgName.toUpper()}});
    if (q.next() && !q.value(0).isNull())
        return q.value(0).toInt();
    return -1;
}

}  // namespace

TEinstStore::TEinstStore(const QSqlDatabase& db) : m_db(db) {}

TEinstStore::~TEinstStore() = default;

// Reads one level of the tree. The prepared query is kept between calls, so reading level after
// level with the same kind of request prepares it once.
QList<TEinstRow> TEinstStore::ReadLevel(const QString& dlgName, TShowPublicPrivateType visibility, const QString& user,
                                        bool withData, int level)
{
    const SqlDialect& dialect = SqlDialect::of(m_db);
    // The key holds exactly what changes the SQL text: pattern or equality, visibility, and
    // whether Data is read. Name, level and user are bound and need no new statement. Anything
    // else that alters the text must be added here, or a stale query would be reused.
    const QString key = QStringLiteral("%1 %2 %3").arg(int(dlgName.endsWith(u'%'))).arg(int(visibility)).arg(int(withData));
    if (!m_levelQuery || key != m_levelKey) {
        const QString qUser = dialect.quoteIdentifier(QStringLiteral("User"));
        const QString qLevel = dialect.quoteIdentifier(QStringLiteral("Level"));
        QString sql = QStringLiteral("SELECT ID, IdDlg, DlgName, Name, Besch, Vorg, IsFolder, %1, %2").arg(qLevel, qUser);
        if (withData)
            sql += QStringLiteral(", Data");
        sql += QStringLiteral(" FROM DlgSettings WHERE ") + dialogScope(dlgName);
        sql += QStringLiteral(" AND %1 = :lvl").arg(qLevel);
        if (visibility == sppAll)
            sql += QStringLiteral(" AND (%1 IS NULL OR %1 = :usr)").arg(qUser);
        else if (visibility == sppPublic)
            sql += QStringLiteral(" AND %1 IS NULL").arg(qUser);
        else
            sql += QStringLiteral(" AND %1 = :usr").arg(qUser);
        // Folders come before profiles, each group sorted by name.
        sql += QStringLiteral(" ORDER BY IsFolder DESC, Name");
        m_levelQuery = std::make_unique<QSqlQuery>(PrepareQuery(m_db, sql));
        m_levelKey = key;
    }
    QSqlQuery& q = *m_levelQuery;
    dialect.bindValue(q, QStringLiteral(":dn"), dlgName.toUpper());
    dialect.bindValue(q, QStringLiteral(":lvl"), level);
    // The public variant has no :usr in its text, so nothing is bound for it.
    if (visibility != sppPublic)
        dialect.bindValue(q, QStringLiteral(":usr"), user);
    q.setForwardOnly(true);
    ExecQuery(q);
    QList<TEinstRow> rows;
    while (q.next()) {
        TEinstRow r;
        r.id = q.value(0).toInt();
        r.idDlg = q.value(1).toInt();
        r.dlgName = q.value(2).toString();
        r.name = q.value(3).toString();
        r.besch = q.value(4).toString();
        r.vorg = q.value(5).toInt();
        r.isFolder = q.value(6).toInt() == 1;
        // Column 7 is the level, which the caller already knows, so it is skipped. Column 9 exists
        // only when Data was requested.
        r.user = q.value(8).toString();
        if (withData)
            r.data = q.value(9).toString();
        rows.append(std::move(r));
    }
    return rows;
}

int TEinstStore::MaxIdDlg(const QString& dlgName) const { return maxIdDlg(m_db, dlgName); }

// Brings the table in line with the given nodes: numbers are settled first, then rows are updated
// or inserted, and finally loaded rows that are no longer in the tree are deleted. The order is
// needed because children refer to the final numbers of their parents.
TEinstSaved TEinstStore::SaveTree(const QString& dlgName, const QList<TEinstSaveNode>& nodes,
                                  const QSet<int>& loadedIds) const
{
    const SqlDialect& dialect = SqlDialect::of(m_db);
    const QString qUser = dialect.quoteIdentifier(QStringLiteral("User"));
    const QString qLevel = dialect.quoteIdentifier(QStringLiteral("Level"));

    Transaction t(m_db);
    // Must come before the query for the largest numbers; otherwise another process could hand out
    // the same ones in between.
    lockProfiles(m_db);

    TEinstSaved saved;
    // Both lists run parallel to nodes, so entry i of the result belongs to node i.
    for (const TEinstSaveNode& n : nodes) {
        saved.idDlg.append(n.idDlg);
        saved.dbid.append(n.dbid);
    }
    // Numbers: rows keep theirs unless a number repeats within its dialog; nodes without a
    // row and repeated ones get one above the largest of the dialog's rows and nodes.
    QHash<QString, int> maxima;
    QHash<QString, QSet<int>> seen;
    QList<int> renumber;
    {
        // Grouped by dialog, as a pattern in dlgName can cover several and each counts on its own.
        QSqlQuery q = ExecQuery(m_db, QStringLiteral("SELECT UPPER(DlgName), MAX(IdDlg) FROM DlgSettings WHERE ") +
                                          dialogScope(dlgName) + QStringLiteral(" GROUP BY UPPER(DlgName)"),
                                {{QStringLiteral(":dn"), dlgName.toUpper()}});
        while (q.next())
            maxima.insert(q.value(0).toString(), q.value(1).isNull() ? -1 : q.value(1).toInt());
    }
    for (int i = 0; i < nodes.size(); ++i) {
        const TEinstSaveNode& n = nodes[i];
        const QString dn = n.dlgName.toUpper();
        if (!maxima.contains(dn))
            maxima.insert(dn, -1);
        QSet<int>& used = seen[dn];
        // The first node with a row keeps its number. It also raises the maximum, since a number
        // in the tree can be higher than those in the table.
        if (n.dbid >= 0 && !used.contains(n.idDlg)) {
            used.insert(n.idDlg);
            maxima[dn] = std::max(maxima[dn], n.idDlg);
        } else {
            renumber.append(i);
        }
    }
    // Runs after the maxima are complete. With a largest number of 7 and nodes 3, 3 (both with
    // rows) and a new one, the first keeps 3, the second gets 8 and the new one 9.
    for (const int i : std::as_const(renumber))
        saved.idDlg[i] = ++maxima[nodes[i].dlgName.toUpper()];

    // Data, DlgName and the user are not in the list, so saving the tree leaves a profile's stored
    // values and its owner untouched.
    QSqlQuery upd = PrepareQuery(
        m_db, QStringLiteral("UPDATE DlgSettings SET IdDlg = :idDlg, Name = :name, Besch = :besch, IsFolder = :folder, "
                             "Vorg = :vorg, %1 = :lvl, MarkDelete = 0 WHERE ID = :id")
                  .arg(qLevel));
    QSqlQuery ins = PrepareQuery(
        m_db, QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Besch, Vorg, IsFolder, %1, MarkDelete, %2) "
                             "VALUES (:idDlg, :dlg, :name, :besch, :vorg, :folder, :lvl, 0, :usr)")
                      .arg(qLevel, qUser) +
                  dialect.returning(QStringLiteral("ID")));
    for (int i = 0; i < nodes.size(); ++i) {
        const TEinstSaveNode& n = nodes[i];
        // parent is an index into nodes. Reading the number from saved matters when the parent was
        // renumbered: if it went from 3 to 8, its children get Vorg 8. A node without a parent
        // gets 0.
        const int parentId = n.parent >= 0 ? saved.idDlg[n.parent] : -1;
        const int vorg = parentId >= 0 ? parentId : 0;
        bool written = false;
        if (n.dbid >= 0) {
            dialect.bindValue(upd, QStringLiteral(":idDlg"), saved.idDlg[i]);
            dialect.bindValue(upd, QStringLiteral(":name"), n.name);
            dialect.bindValue(upd, QStringLiteral(":besch"), einstTextOrNull(n.besch));
            dialect.bindValue(upd, QStringLiteral(":folder"), n.isFolder ? 1 : 0);
            dialect.bindValue(upd, QStringLiteral(":vorg"), vorg);
            dialect.bindValue(upd, QStringLiteral(":lvl"), n.level);
            dialect.bindValue(upd, QStringLiteral(":id"), n.dbid);
            ExecQuery(upd);
            // No affected row means the row is gone, for example deleted by another process; the
            // node is then inserted again below.
            written = upd.numRowsAffected() > 0;
            if (written)
                saved.present.insert(n.dbid);
        }
        if (!written) {
            dialect.bindValue(ins, QStringLiteral(":idDlg"), saved.idDlg[i]);
            dialect.bindValue(ins, QStringLiteral(":dlg"), n.dlgName);
            dialect.bindValue(ins, QStringLiteral(":name"), n.name);
            dialect.bindValue(ins, QStringLiteral(":besch"), einstTextOrNull(n.besch));
            dialect.bindValue(ins, QStringLiteral(":vorg"), vorg);
            dialect.bindValue(ins, QStringLiteral(":folder"), n.isFolder ? 1 : 0);
            dialect.bindValue(ins, QStringLiteral(":lvl"), n.level);
            dialect.bindValue(ins, QStringLiteral(":usr"), einstTextOrNull(n.owner));
            // The new ID replaces the old one in the result, and entering it in present marks the
            // row as belonging to the tree.
            const int id = int(ExecInsertReturningId(ins));
            saved.dbid[i] = id;
            saved.present.insert(id);
        }
    }
    QSqlQuery del = PrepareQuery(m_db, QStringLiteral("DELETE FROM DlgSettings WHERE ID = :id"));
    // Only rows the caller had loaded can be deleted, so rows added by others meanwhile survive.
    // With 1, 2, 3 loaded and 1, 3, 9 present, just 2 is removed.
    for (const int id : loadedIds) {
        if (saved.present.contains(id))
            continue;
        dialect.bindValue(del, QStringLiteral(":id"), id);
        ExecQuery(del);
    }
    t.commit();
    return saved;
}

// Ignores case in both names. Among several matches the lowest ID wins; -1 when there is none.
int TEinstStore::FindIdByName(const QString& dlgName, const QString& name) const
{
    QSqlQuery q = ExecQuery(m_db,
                            QStringLiteral("SELECT ID FROM DlgSettings WHERE UPPER(DlgName) = :dn AND UPPER(Name) = :n "
                                           "ORDER BY ID"),
                            {{QStringLiteral(":dn"), dlgName.toUpper()}, {QStringLiteral(":n"), name.toUpper()}});
    return q.next() ? q.value(0).toInt() : -1;
}

// Tells a missing row (nullopt) from a row whose Data is NULL, which gives an empty string.
std::optional<QString> TEinstStore::ReadData(int id) const
{
    QSqlQuery q = ExecQuery(m_db, QStringLiteral("SELECT Data FROM DlgSettings WHERE ID = :id"), {{QStringLiteral(":id"), id}});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

// False when no row was changed, for instance because the ID does not exist; no row is created.
bool TEinstStore::WriteData(int id, const QString& data) const
{
    QSqlQuery q = ExecQuery(m_db, QStringLiteral("UPDATE DlgSettings SET Data = :d WHERE ID = :id"),
                            {{QStringLiteral(":d"), data}, {QStringLiteral(":id"), id}});
    return q.numRowsAffected() > 0;
}

// Stores one imported profile, either over an existing row of the same dialog and name or as a new
// one. Gives nullopt without writing when such a row exists and overwrite is false, so the caller
// can ask and call again.
std::optional<TEinstImported> TEinstStore::Import(const TEinstImportRow& row, const QString& user, bool overwrite,
                                                  int treeMaxIdDlg) const
{
    const SqlDialect& dialect = SqlDialect::of(m_db);
    const QString qUser = dialect.quoteIdentifier(QStringLiteral("User"));
    const QString qLevel = dialect.quoteIdentifier(QStringLiteral("Level"));
    Transaction t(m_db);
    lockProfiles(m_db);
    // Only a public row or the user's own is overwritten; other users' profiles stay theirs.
    QSqlQuery found = ExecQuery(
        m_db,
        QStringLiteral("SELECT ID, IdDlg FROM DlgSettings WHERE UPPER(DlgName) = :dn AND UPPER(Name) = :n "
                       "AND (%1 IS NULL OR %1 = :usr) ORDER BY ID")
            .arg(qUser),
        {{QStringLiteral(":dn"), row.dlgName.toUpper()}, {QStringLiteral(":n"), row.name.toUpper()}, {QStringLiteral(":usr"), user}});
    TEinstImported done;
    if (found.next()) {
        done.id = found.value(0).toInt();
        done.idDlg = found.value(1).toInt();
    }
    // Releases the result set before further statements run on the same connection.
    found.finish();
    if (done.id >= 0 && !overwrite)
        return std::nullopt;
    if (done.id >= 0) {
        // The existing row keeps its IdDlg, name and user; description, values and place in the
        // tree are replaced.
        ExecQuery(m_db,
                  QStringLiteral("UPDATE DlgSettings SET Besch = :b, Data = :data, IsFolder = 0, Vorg = :vorg, %1 = :lvl "
                                 "WHERE ID = :id")
                      .arg(qLevel),
                  {{QStringLiteral(":b"), einstTextOrNull(row.besch)},
                   {QStringLiteral(":data"), row.data},
                   {QStringLiteral(":vorg"), row.vorg},
                   {QStringLiteral(":lvl"), row.level},
                   {QStringLiteral(":id"), done.id}});
    } else {
        // The tree in memory can hold higher numbers than the table, for nodes not stored yet.
        // With 7 in the table and 9 in the tree the new row gets 10.
        done.idDlg = std::max(maxIdDlg(m_db, row.dlgName), treeMaxIdDlg) + 1;
        QSqlQuery ins = PrepareQuery(
            m_db, QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Besch, Data, Vorg, IsFolder, %1, "
                                 "MarkDelete, %2) VALUES (:idDlg, :dlg, :name, :b, :data, :vorg, 0, :lvl, 0, :usr)")
                          .arg(qLevel, qUser) +
                      dialect.returning(QStringLiteral("ID")));
        dialect.bindValue(ins, QStringLiteral(":idDlg"), done.idDlg);
        dialect.bindValue(ins, QStringLiteral(":dlg"), row.dlgName);
        dialect.bindValue(ins, QStringLiteral(":name"), row.name);
        dialect.bindValue(ins, QStringLiteral(":b"), einstTextOrNull(row.besch));
        dialect.bindValue(ins, QStringLiteral(":data"), row.data);
        dialect.bindValue(ins, QStringLiteral(":vorg"), row.vorg);
        dialect.bindValue(ins, QStringLiteral(":lvl"), row.level);
        // A newly imported profile has no user and is therefore public.
        dialect.bindValue(ins, QStringLiteral(":usr"), QVariant(QMetaType::fromType<QString>()));
        done.id = int(ExecInsertReturningId(ins));
    }
    t.commit();
    return done;
}
