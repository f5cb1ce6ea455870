/*
 * Mirrors the mobile service's lists of projects, partial services, tasks, activities and time
 * entries into the local database. Master-data answers go from the client's query through
 * SplitPellixAnswer into Items, and SaveToDB then compares Items with the stored rows and writes
 * the planned deletes, updates and inserts in one transaction. Time entries arrive as XML, are
 * checked field by field and are matched to local rows by PlanZeitMirror before they are written
 * together with their pauses and parameters. An error answer ends in the message list and a false
 * result, while malformed content throws VarodanError, and in both cases SaveToDB is not reached.
 */
#include "PellixRecords.h"

#include "Pellix.h"
#include "EDBUtils.h"
#include "MasterMirror.h"
#include "PauseWork.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "WallClock.h"
#include "ZeitenBuchung.h"
#include "VarodanError.h"
#include "ZeitMirror.h"

#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QXmlStreamReader>

namespace {

QString refusedLine(int line, const QString& why)
{
    return QStringLiteral("Antwort des mobilen Dienstes abgelehnt, Zeile %1: %2").arg(line).arg(why);
}

// An answer that opens with an angle bracket counts as an error because records are plain text
// separated by bars. An empty answer counts too, so that it is not taken for an empty list.
bool isErrorAnswer(const QString& a)
{
    return a.isEmpty() || a.startsWith(QStringLiteral("ERROR:")) || a.startsWith(QLatin1Char('<'));
}

// Table and column names are pasted unquoted into the SQL text, so they have to be fixed
// identifiers such as the literals in the SaveToDB methods. Only the values are bound.
struct MirrorSpec {
    QString table;
    QString key1, key2;  // key2 empty: one key
    QString valueCol;
    QString extraCol;  // set to true on insert, or empty
};

// Writes what PlanKeyedMirror decides over the table's rows (read once).
void mirrorKeyed(const QSqlDatabase& db, const MirrorSpec& s, const QList<TMirrorServiceRow>& rows, int& anzNeu,
                 int& anzDel)
{
    // Both counters start at zero here, so they describe this run alone. Updates are not counted
    // in either of them.
    anzNeu = anzDel = 0;
    const SqlDialect& d = SqlDialect::of(db);
    Transaction tx(db);
    const QString keys = s.key2.isEmpty() ? s.key1 : s.key1 + QStringLiteral(", ") + s.key2;
    QSqlQuery sel = ExecQuery(db, QStringLiteral("SELECT ID, %1, %2 FROM %3 ORDER BY ID").arg(keys, s.valueCol, s.table));
    std::vector<TMirrorLocalRow> local;
    // The value column moves with the number of keys: the row is ID, key, value (index 2) with one
    // key and ID, key, key, value (index 3) with two.
    const int valueAt = s.key2.isEmpty() ? 2 : 3;
    while (sel.next())
        local.push_back({sel.value(0).toLongLong(),
                         {sel.value(1).toString(), s.key2.isEmpty() ? QString() : sel.value(2).toString()},
                         sel.value(valueAt).toString()});
    // The read ends before the first write. The plan works on the copied rows, so the deletes and
    // updates below cannot disturb the rows it was made from.
    sel.finish();
    const TMirrorPlan plan = PlanKeyedMirror(local, rows);
    QSqlQuery del = PrepareQuery(db, QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(s.table));
    for (const qint64 id : plan.Delete) {
        d.bindValue(del, QStringLiteral(":id"), id);
        ExecQuery(del);
        ++anzDel;
    }
    QSqlQuery upd = PrepareQuery(db, QStringLiteral("UPDATE %1 SET %2 = :v WHERE ID = :id").arg(s.table, s.valueCol));
    // The column list and the placeholder list grow in step: the keys, the value, then the
    // optional extra column. Adding a column means extending both here and binding it in the
    // insert branch below.
    QString cols = keys + QStringLiteral(", ") + s.valueCol;
    QString vals = s.key2.isEmpty() ? QStringLiteral(":k1, :v") : QStringLiteral(":k1, :k2, :v");
    if (!s.extraCol.isEmpty()) {
        cols += QStringLiteral(", ") + s.extraCol;
        vals += QStringLiteral(", :x");
    }
    QSqlQuery ins = PrepareQuery(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID").arg(s.table, cols, vals));
    // Holds the new row ID of each insert step at that step's own index, because a later update
    // step may refer to a row this same run creates. Entries of update steps stay at -1.
    std::vector<qint64> insertedIds(plan.Steps.size(), -1);
    for (size_t i = 0; i < plan.Steps.size(); ++i) {
        const TMirrorStep& step = plan.Steps.at(i);
        if (step.Action == TMirrorAction::Update) {
            d.bindValue(upd, QStringLiteral(":v"), step.Value);
            // An update aims either at a stored row or at one inserted earlier in this run. If
            // step 0 inserts and gets ID 57, a later step with InsertStep 0 updates row 57, and
            // its RowId is not used. The steps therefore have to run in plan order.
            d.bindValue(upd, QStringLiteral(":id"), step.InsertStep >= 0 ? insertedIds.at(size_t(step.InsertStep)) : step.RowId);
            ExecQuery(upd);
            continue;
        }
        d.bindValue(ins, QStringLiteral(":k1"), step.Key.first);
        if (!s.key2.isEmpty())
            d.bindValue(ins, QStringLiteral(":k2"), step.Key.second);
        d.bindValue(ins, QStringLiteral(":v"), step.Value);
        if (!s.extraCol.isEmpty())
            d.bindValue(ins, QStringLiteral(":x"), true);
        insertedIds[i] = ExecInsertReturningId(ins);
        ++anzNeu;
    }
    tx.commit();
}

// Queries, parses and mirrors a master-data list; false when the answer is refused.
template <class List, class Query>
bool mirrorFromServer(List& list, TPellix& client, const QSqlDatabase& db, Query query)
{
    // Emptying Items before the query means a refused answer leaves the list empty instead of
    // showing the previous download. The database keeps its rows in that case, since SaveToDB is
    // not reached.
    list.Items.clear();
    // The client's query may add its own error to MessageList. Comparing the size before and after
    // detects this, so the same failure is not parsed and reported a second time.
    const qsizetype collected = client.MessageList.size();
    const QString answer = query();
    // an error answer the client collected already
    if (client.MessageList.size() > collected || !list.LoadFromAnswer(answer, client.MessageList))
        return false;
    list.SaveToDB(db);
    return true;
}

}  // namespace

// Splits an answer into records, skipping the first line as a heading. A width of 0 leaves a
// field's length unchecked, and keyFields says how many leading fields must be filled; it must not
// exceed the number of widths. With widths 30, 80, 0 the line "P1|Bau" becomes "P1", "Bau" and an
// empty third field. Fields beyond the widths are kept unchecked.
bool SplitPellixAnswer(const QString& answer, const QList<int>& widths, int keyFields, QList<QStringList>& records,
                       QStringList& messages)
{
    records.clear();
    // The two-character line end stands first in the pattern. Otherwise each "\r\n" would count as
    // two breaks and put an empty line between the records.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = answer.split(lineEnd);
    // Only empty lines at the end are dropped. An empty line between records stays, becomes a
    // record of empty fields and is refused as an empty key.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // A heading without records is refused as well. Passing it on as an empty list would have the
    // mirror compare the whole local table with nothing.
    if (isErrorAnswer(answer) || lines.size() < 2) {
        QString a = answer;
        if (a.startsWith(QStringLiteral("ERROR:")))
            a.remove(0, 6);
        messages << THttp::RedactUrl(a.isEmpty() ? QStringLiteral("(leere Antwort)") : a);
        return false;
    }
    // Records are gathered in a local list and handed over only when all lines have passed, so an
    // exception leaves the caller's list empty, not half filled.
    QList<QStringList> out;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList f = lines.at(i).split(QLatin1Char('|'));
        // Padding comes before the checks because both loops below, and the callers, read fields
        // by index. A short line would otherwise be read past its end.
        while (f.size() < widths.size())
            f << QString();
        for (int k = 0; k < keyFields; ++k)
            if (f.at(k).isEmpty())
                throw VarodanError(refusedLine(int(i + 1), QStringLiteral("leerer Schlüssel")));
        for (qsizetype k = 0; k < widths.size(); ++k)
            if (widths.at(k) > 0 && f.at(k).size() > widths.at(k))
                throw VarodanError(refusedLine(int(i + 1), QStringLiteral("Feld %1 zu lang").arg(k + 1)));
        out << f;
    }
    records = out;
    return true;
}

// -- projects

bool TPellixProjektList::LoadFromAnswer(const QString& answer, QStringList& messages)
{
    QList<QStringList> recs;
    // The third field is a number used as a flag, so it has no width limit. Empty or non-numeric
    // text converts to 0 and reads as false without an exception.
    if (!SplitPellixAnswer(answer, {30, 80, 0}, 1, recs, messages))
        return false;
    // Items is replaced only after the whole answer has been accepted. A caller that uses this
    // method directly keeps its earlier list when the answer is refused.
    Items.clear();
    for (const QStringList& f : recs)
        Items.push_back({f.at(0), f.at(1), f.at(2).toInt() != 0});
    return true;
}

bool TPellixProjektList::LoadFromServer(TPellix& client, const QSqlDatabase& db)
{
    return mirrorFromServer(*this, client, db, [&client] { return client.QueryPrj(); });
}

void TPellixProjektList::SaveToDB(const QSqlDatabase& db)
{
    QList<TMirrorServiceRow> rows;
    // Projects have a single key, so the second half of the key pair stays empty, just as
    // mirrorKeyed leaves it empty for the local rows it reads. Both sides have to agree for the
    // keys to match.
    for (const auto& p : Items)
        rows << TMirrorServiceRow{{p.PrjNr, QString()}, p.PrjBez};
    mirrorKeyed(db, {QStringLiteral("Projekte"), QStringLiteral("PROJ_NR"), {}, QStringLiteral("PROJ_BESCH"), {}}, rows,
                AnzNeu, AnzDel);
}

// The comparison is exact, including case. The pointer leads into Items and holds only until the
// list is next loaded; null means not found.
const TPellixProjekt* TPellixProjektList::FindPrj(const QString& prjNr) const
{
    for (const auto& p : Items)
        if (p.PrjNr == prjNr)
            return &p;
    return nullptr;
}

// -- partial services

bool TPellixTeillstList::LoadFromAnswer(const QString& answer, QStringList& messages)
{
    QList<QStringList> recs;
    // Project number and short name form the key together, so both must be filled. The description
    // may be empty but not longer than 50 characters.
    if (!SplitPellixAnswer(answer, {30, 20, 50}, 2, recs, messages))
        return false;
    Items.clear();
    for (const QStringList& f : recs)
        Items.push_back({f.at(0), f.at(1), f.at(2)});
    return true;
}

bool TPellixTeillstList::LoadFromServer(TPellix& client, const QSqlDatabase& db)
{
    // The empty project number asks for the partial services of all projects. The mirror compares
    // against the whole table, so an answer for one project alone would make the rows of the
    // others look dropped.
    return mirrorFromServer(*this, client, db, [&client] { return client.QueryTeillst(QString()); });
}

void TPellixTeillstList::SaveToDB(const QSqlDatabase& db)
{
    QList<TMirrorServiceRow> rows;
    for (const auto& t : Items)
        rows << TMirrorServiceRow{{t.PrjNr, t.Kuerzel}, t.Bezeich};
    // InPopup is set to true only when a row is inserted. Later downloads update BEZEICH alone, so
    // a value changed locally in that column survives.
    mirrorKeyed(db, {QStringLiteral("Teilleistungen"), QStringLiteral("PROJ_NR"), QStringLiteral("KUERZEL"),
                     QStringLiteral("BEZEICH"), QStringLiteral("InPopup")},
                rows, AnzNeu, AnzDel);
}

const TPellixTeillst* TPellixTeillstList::FindTeilleist(const QString& prjNr, const QString& kuerzel) const
{
    for (const auto& t : Items)
        if (t.PrjNr == prjNr && t.Kuerzel == kuerzel)
            return &t;
    return nullptr;
}

// -- tasks

bool TPellixVorgangList::LoadFromAnswer(const QString& answer, QStringList& messages)
{
    QList<QStringList> recs;
    // The key is project number plus task number, each up to 30 characters and neither empty. The
    // same task number may therefore appear under several projects.
    if (!SplitPellixAnswer(answer, {30, 30, 50}, 2, recs, messages))
        return false;
    Items.clear();
    for (const QStringList& f : recs)
        Items.push_back({f.at(0), f.at(1), f.at(2)});
    return true;
}

bool TPellixVorgangList::LoadFromServer(TPellix& client, const QSqlDatabase& db)
{
    // As with the partial services, the query names no project, because SaveToDB compares the
    // result with the complete table.
    return mirrorFromServer(*this, client, db, [&client] { return client.QueryVorg(QString()); });
}

void TPellixVorgangList::SaveToDB(const QSqlDatabase& db)
{
    QList<TMirrorServiceRow> rows;
    for (const auto& v : Items)
        rows << TMirrorServiceRow{{v.PrjNr, v.VorgNr}, v.Bezeich};
    mirrorKeyed(db, {QStringLiteral("Vorgaenge"), QStringLiteral("PROJ_NR"), QStringLiteral("VORG_NR"), QStringLiteral("BEZEICH"), {}},
                rows, AnzNeu, AnzDel);
}

const TPellixVorgang* TPellixVorgangList::FindVorgang(const QString& prjNr, const QString& vorgNr) const
{
    for (const auto& v : Items)
        if (v.PrjNr == prjNr && v.VorgNr == vorgNr)
            return &v;
    return nullptr;
}

// -- activities

bool TPellixTaetigList::LoadFromAnswer(const QString& answer, QStringList& messages)
{
    QList<QStringList> recs;
    // short name first, then the description, which is the key
    if (!SplitPellixAnswer(answer, {20, 50}, 0, recs, messages))
        return false;
    for (qsizetype i = 0; i < recs.size(); ++i)
        if (recs.at(i).at(1).isEmpty())
            throw VarodanError(refusedLine(int(i + 2), QStringLiteral("leerer Schlüssel")));
    Items.clear();
    // The sort number is the position in the service's answer, counted from 1. It lives in Items
    // only; SaveToDB does not store it.
    int sort = 0;
    for (const QStringList& f : recs)
        Items.push_back({++sort, f.at(1), f.at(0)});
    return true;
}

bool TPellixTaetigList::LoadFromServer(TPellix& client, const QSqlDatabase& db)
{
    return mirrorFromServer(*this, client, db, [&client] { return client.QueryTaetig(); });
}

// Works like mirrorKeyed but with its own plan, and an update writes the description as well as
// the short name, where mirrorKeyed changes only the value column. The description is the key of
// the comparison and the short name its value.
void TPellixTaetigList::SaveToDB(const QSqlDatabase& db)
{
    AnzNeu = AnzDel = 0;
    const SqlDialect& d = SqlDialect::of(db);
    Transaction tx(db);
    std::vector<TMirrorLocalRow> local;
    QSqlQuery sel = ExecQuery(db, QStringLiteral("SELECT ID, BEZEICH, Kuerzel FROM Taetigkeiten ORDER BY ID"));
    while (sel.next())
        local.push_back({sel.value(0).toLongLong(), {sel.value(1).toString(), QString()}, sel.value(2).toString()});
    sel.finish();
    QList<TMirrorServiceRow> listed;
    for (const auto& t : Items)
        listed << TMirrorServiceRow{{t.Bezeich, QString()}, t.Kuerzel};
    const TMirrorPlan plan = PlanTaetigMirror(local, listed);
    QSqlQuery del = PrepareQuery(db, QStringLiteral("DELETE FROM Taetigkeiten WHERE ID = :id"));
    for (const qint64 id : plan.Delete) {
        d.bindValue(del, QStringLiteral(":id"), id);
        ExecQuery(del);
        ++AnzDel;
    }
    QSqlQuery upd = PrepareQuery(db, QStringLiteral("UPDATE Taetigkeiten SET BEZEICH = :b, Kuerzel = :k WHERE ID = :id"));
    QSqlQuery ins = PrepareQuery(db, QStringLiteral("INSERT INTO Taetigkeiten (BEZEICH, Kuerzel) VALUES (:b, :k)"));
    for (const TMirrorStep& step : plan.Steps) {
        // Both statements share the markers for description and short name, so one pair of binds
        // serves either. Only the update has a row ID to bind, and only inserts count as new.
        QSqlQuery& q = step.Action == TMirrorAction::Update ? upd : ins;
        d.bindValue(q, QStringLiteral(":b"), step.Key.first);
        d.bindValue(q, QStringLiteral(":k"), step.Value);
        if (step.Action == TMirrorAction::Update)
            d.bindValue(q, QStringLiteral(":id"), step.RowId);
        else
            ++AnzNeu;
        ExecQuery(q);
    }
    tx.commit();
}

const TPellixTaetig* TPellixTaetigList::FindTaetig(const QString& bezeich) const
{
    for (const auto& t : Items)
        if (t.Bezeich == bezeich)
            return &t;
    return nullptr;
}

// -- time entries

QDateTime TPellixZeit::StartDateTime() const { return WallClockTime(Datum, ZeitVon).at; }

QDateTime TPellixZeit::EndDateTime() const { return WallClockTime(Datum, ZeitBis).at; }

// The stored end leaves out the pause. An entry from 08:00 to 16:30 with a pause of 30 minutes
// gives 990 - 30 = 960 minutes, so 16:00 is stored. LoadFromDB adds the pause back to get the real
// end.
QDateTime TPellixZeit::WorkEndDateTime() const
{
    return WallClockTime(Datum, ZeitBis.hour() * 60 + ZeitBis.minute() - PauseMinuten).at;
}

// Working hours without the pause: 08:00 to 16:30 with 30 minutes gives (510 - 30) / 60 = 8.0.
// Both times lie on the same day, so an end before the start would give a negative result.
double TPellixZeit::Stunden() const
{
    return (ZeitVon.secsTo(ZeitBis) / 60.0 - PauseMinuten) / 60.0;
}

TPellixUpload TPellixZeit::ToUpload() const
{
    const QString hhnn = QStringLiteral("hh:mm");
    TPellixUpload u;
    u.ID = MobileID;
    u.Datum = Datum;
    u.ZeitVon = ZeitVon.toString(hhnn);
    u.ZeitBis = ZeitBis.toString(hhnn);
    // The pause is sent as a time of day, so 45 minutes become "00:45". A QTime wraps at midnight,
    // which limits this form to pauses below 24 hours.
    u.Pause = QTime(0, 0).addSecs(60 * PauseMinuten).toString(hhnn);
    u.Projekt = Projekt;
    u.Teillst = Teillst;
    u.Vorgang = Vorgang;
    u.Taetig = Taetig;
    u.BesLeist = BesLeist;
    u.Bemerk = Bemerk;
    u.Params = Params;
    return u;
}

// Reads one employee's entries. When several employees share the short name, the lowest NR is
// taken; an unknown name makes the subquery null and gives no rows. A negative onlyId means no
// restriction to a single entry. The left joins keep entries that have no project row or no pause.
void TPellixZeitList::LoadFromDB(const QSqlDatabase& db, const QString& username, bool onlyUnsent, qint64 onlyId)
{
    Items.clear();
    QString sql = QStringLiteral(
        "SELECT Zeiten.ID, Zeiten.IdMobile, Zeiten.DATUM, Zeiten.ENDDAT, Zeiten.PROJ_NR, Zeiten.TEILLEIST, "
        "Zeiten.VORG_NR, Zeiten.BEZEICH, Zeiten.Bemerk, Zeiten.BesLeist, Zeiten.Abgeholt, Zeiten.Gesendet, "
        "Zeiten.Geloescht, Projekte.PROJ_BESCH, Pausen.ANZAHL "
        "FROM Zeiten LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR "
        "LEFT JOIN Pausen ON Zeiten.ID = Pausen.ID_Zeiten "
        "WHERE Zeiten.NR = (SELECT MIN(NR) FROM Kostenstellen WHERE KUERZEL = :k)");
    if (onlyUnsent)
        sql += QStringLiteral(" AND ((Zeiten.Gesendet IS NULL) OR (Zeiten.Gesendet = 0))");
    SqlBinds binds{{QStringLiteral(":k"), username}};
    if (onlyId >= 0) {
        sql += QStringLiteral(" AND Zeiten.ID = :id");
        binds.append({QStringLiteral(":id"), onlyId});
    }
    sql += QStringLiteral(" ORDER BY Zeiten.ID");
    QSqlQuery q = ExecQuery(db, sql, binds);
    while (q.next()) {
        TPellixZeit z;
        z.ID = q.value(0).toLongLong();
        // A null IdMobile becomes -1, the value that stands for an entry the service does not know
        // yet.
        z.MobileID = q.value(1).isNull() ? -1 : q.value(1).toLongLong();
        const QDateTime start = SqlDialect::toDateTime(q.value(2));
        const QDateTime end = SqlDialect::toDateTime(q.value(3));
        z.Datum = start.date();
        z.ZeitVon = start.time();
        // Pauses are stored in hours and held here in minutes. Rounding absorbs inexact fractions:
        // 0.333 hours is 19.98 minutes and becomes 20.
        z.PauseMinuten = q.value(14).isNull() ? 0 : int(qRound(q.value(14).toDouble() * 60));
        // The stored end lacks the pause, so it is added back: 16:00 with 30 minutes of pause
        // becomes 16:30. This has to mirror WorkEndDateTime, or each load and save would shift the
        // end.
        z.ZeitBis = end.time().addSecs(60 * z.PauseMinuten);
        z.Kuerzel = username;
        z.Projekt = q.value(4).toString();
        z.Teillst = q.value(5).toString();
        z.Vorgang = q.value(6).toString();
        z.Taetig = q.value(7).toString();
        z.Bemerk = q.value(8).toString();
        z.BesLeist = q.value(9).toBool();
        z.Abgeholt = q.value(10).toInt() != 0;
        z.gesendet = q.value(11).toInt() != 0;
        z.geloescht = q.value(12).toInt() != 0;
        z.PrjBez = q.value(13).toString();
        Items.push_back(z);
    }
    q.finish();
    if (!m_zeitParams)
        return;
    // Parameters are read after the main query has finished. Each entry gets a fresh object, so an
    // entry without stored parameters cannot pick up those of the one before it.
    for (TPellixZeit& z : Items) {
        TProjParamValues values(m_zeitParams);
        if (values.LoadFromDB(QString::number(z.ID)))
            z.Params = values.AsString();
    }
}

namespace {

QString refusedEntry(int entry, const QString& why)
{
    return QStringLiteral("Zeitliste des mobilen Dienstes abgelehnt, Eintrag %1: %2").arg(entry).arg(why);
}

// "hh:nn" (one or two hour digits); -1 when it is not a time of day.
int minutesOf(const QString& s)
{
    // "7:05" gives 425, while "24:00" and "7:5" give -1. Callers trim the text first, since
    // surrounding blanks would not match.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return -1;
    const int h = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    return h < 24 && n < 60 ? h * 60 + n : -1;
}

void checkWidth(int entry, const QString& name, const QString& value, int width)
{
    if (value.size() > width)
        throw VarodanError(refusedEntry(entry, QStringLiteral("%1 zu lang").arg(name)));
}

}  // namespace

// Parses the whole document into a local list and replaces Items only at the end, so an exception
// or a document cut short leaves Items as it was. An error text instead of XML returns false with
// a message; bad content throws VarodanError naming the entry, counted from 1.
bool TPellixZeitList::LoadFromXML(const QByteArray& xml, QStringList& messages)
{
    // Only the start is decoded for this test, enough to recognise an error text without
    // converting a long list. The reader below gets the raw bytes and applies the encoding the
    // document declares.
    const QString head = QString::fromUtf8(xml.left(64)).trimmed();
    if (head.isEmpty() || head.startsWith(QStringLiteral("ERROR:")) || head.startsWith(QStringLiteral("<br"))) {
        QString a = QString::fromUtf8(xml).trimmed();
        if (a.startsWith(QStringLiteral("ERROR:")))
            a.remove(0, 6);
        messages << THttp::RedactUrl(a.isEmpty() ? QStringLiteral("(leere Antwort)") : a);
        return false;
    }
    std::vector<TPellixZeit> items;
    QXmlStreamReader r(xml);
    int depth = 0;
    int entryNo = 0;
    TPellixZeit z;
    QString datum, von, bis, pause, id;
    // Checks and stores the entry collected so far. It runs at the entry's closing tag because the
    // fields may come in any order, and the time checks need start, end and pause together.
    auto finishEntry = [&] {
        if (id.isEmpty())
            throw VarodanError(refusedEntry(entryNo, QStringLiteral("leerer Schlüssel")));
        bool ok = false;
        z.MobileID = id.toLongLong(&ok);
        // Only positive ids are accepted, as SaveToDB looks for local partners among rows with
        // IdMobile above 0 and uses -1 for an entry unknown to the service.
        if (!ok || z.MobileID <= 0)
            throw VarodanError(refusedEntry(entryNo, QStringLiteral("ID")));
        z.Datum = QDate::fromString(datum, QStringLiteral("yyyy-MM-dd"));
        if (!z.Datum.isValid())
            throw VarodanError(refusedEntry(entryNo, QStringLiteral("Datum")));
        const int v = minutesOf(von);
        const int b = minutesOf(bis);
        // A missing or empty pause means none, but a filled one that is not a time is an error and
        // not silently 0. Start and end have no such default.
        const int p = pause.isEmpty() ? 0 : minutesOf(pause);
        if (v < 0 || b < 0 || p < 0)
            throw VarodanError(refusedEntry(entryNo, QStringLiteral("Uhrzeit")));
        z.ZeitVon = QTime(v / 60, v % 60);
        z.ZeitBis = QTime(b / 60, b % 60);
        z.PauseMinuten = p;
        // From 08:00 to 08:30 with a pause of 45 minutes leaves -15 and is refused, as is an end
        // before the start. Exactly zero is accepted.
        if (b - v - p < 0)
            throw VarodanError(refusedEntry(entryNo, QStringLiteral("negative Stunden")));
        checkWidth(entryNo, QStringLiteral("Kuerzel"), z.Kuerzel, 20);
        checkWidth(entryNo, QStringLiteral("Projekt"), z.Projekt, 30);
        checkWidth(entryNo, QStringLiteral("Teillst"), z.Teillst, 20);
        checkWidth(entryNo, QStringLiteral("Vorgang"), z.Vorgang, 30);
        checkWidth(entryNo, QStringLiteral("Taetig"), z.Taetig, 50);
        items.push_back(z);
    };
    while (!r.atEnd()) {
        const auto token = r.readNext();
        // The declaration comes before the root element, so the load stops before any entry is
        // read. Entities declared there would otherwise be expanded into the field texts.
        if (token == QXmlStreamReader::DTD)
            throw VarodanError(QStringLiteral("Zeitliste des mobilen Dienstes abgelehnt: Dokumenttyp nicht erlaubt"));
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Depth 1 is the root, 2 an entry and 3 one of its fields; element names matter only
            // at depth 3. The entry and all text buffers are reset here, since a field missing in
            // this entry would otherwise keep the previous entry's value.
            if (depth == 2) {
                ++entryNo;
                z = TPellixZeit();
                // An entry that comes from the service is by definition known there, so it is
                // marked as sent.
                z.gesendet = true;
                datum.clear();
                von.clear();
                bis.clear();
                pause.clear();
                id.clear();
            } else if (depth == 3) {
                const QString name = r.name().toString();
                // Text inside nested elements is joined into the field's text instead of raising a
                // parse error, so depth never goes beyond 3.
                const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;  // readElementText consumed the end element
                if (name == QLatin1String("ID"))
                    id = text.trimmed();
                else if (name == QLatin1String("Kuerzel"))
                    z.Kuerzel = text;
                else if (name == QLatin1String("Projekt"))
                    z.Projekt = text;
                else if (name == QLatin1String("Teillst"))
                    z.Teillst = text;
                else if (name == QLatin1String("Vorgang"))
                    z.Vorgang = text;
                else if (name == QLatin1String("Taetig"))
                    z.Taetig = text;
                else if (name == QLatin1String("Datum"))
                    datum = text.trimmed();
                else if (name == QLatin1String("ZeitVon"))
                    von = text.trimmed();
                else if (name == QLatin1String("ZeitBis"))
                    bis = text.trimmed();
                else if (name == QLatin1String("Pause"))
                    pause = text.trimmed();
                else if (name == QLatin1String("BesLeist"))
                    z.BesLeist = text.trimmed().toInt() != 0;
                else if (name == QLatin1String("Abgeholt"))
                    z.Abgeholt = text.trimmed().toInt() != 0;
                else if (name == QLatin1String("Bemerk"))
                    z.Bemerk = text;
                else if (name == QLatin1String("Params"))
                    z.Params = text;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // The end tags of fields were already consumed with their text, so depth 2 here means
            // the end of an entry. Depth 1 is the end of the root and stores nothing.
            if (depth == 2)
                finishEntry();
            --depth;
        }
    }
    // The loop also ends on a parse error, because atEnd is then true. Without this check a broken
    // document would pass for a shorter list, and SaveToDB would plan with entries missing.
    if (r.hasError())
        throw VarodanError(QStringLiteral("Zeitliste des mobilen Dienstes abgelehnt: %1 (Zeile %2)")
                               .arg(r.errorString())
                               .arg(r.lineNumber()));
    Items = std::move(items);
    return true;
}

// Loads and stores the entries from firstDay to today. Complete turns true only after SaveToDB has
// returned, so a collected error or an exception leaves it false. The raw answer is returned in
// either case, also when it was refused.
QByteArray TPellixZeitList::LoadFromServer(TPellix& client, const QSqlDatabase& db, const QString& username,
                                           const QDate& firstDay)
{
    Items.clear();
    Complete = false;
    const qsizetype collected = client.MessageList.size();
    const QByteArray xml = client.QueryZeitenByDate(firstDay, QDate::currentDate());
    if (client.MessageList.size() == collected && LoadFromXML(xml, client.MessageList)) {
        SaveToDB(db, true, username, firstDay);
        // Entries that SaveToDB did not take do not make the load fail; their reasons are passed
        // on to the client's message list.
        client.MessageList << Refused;
        Complete = true;
    }
    return xml;
}

namespace {

// The distinct non-null values of a link column.
QSet<qint64> linkedIds(const QSqlDatabase& db, const QString& table, const QString& column)
{
    // Table and column names come from the parameter definition and not from literals in this
    // code, so both are quoted as identifiers.
    const SqlDialect& d = SqlDialect::of(db);
    QSet<qint64> ids;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL")
                                    .arg(d.quoteIdentifier(column), d.quoteIdentifier(table)));
    while (q.next())
        ids.insert(q.value(0).toLongLong());
    return ids;
}

// Deletes entries with their pauses and parameters. It opens no transaction of its own, so the
// caller must hold one, as both callers do.
void deleteZeitenRows(const QSqlDatabase& db, const QList<qint64>& ids)
{
    const SqlDialect& d = SqlDialect::of(db);
    QSqlQuery delZ = PrepareQuery(db, QStringLiteral("DELETE FROM Zeiten WHERE ID = :id"));
    QSqlQuery delP = PrepareQuery(db, QStringLiteral("DELETE FROM Pausen WHERE ID_Zeiten = :id"));
    // The parameter table may be absent in a database. Its statement is then never prepared, and
    // the loop skips the null pointer in its place.
    const bool withParams = TableExists(db, QStringLiteral("ZeitParam"));
    QSqlQuery delZp;
    if (withParams)
        delZp = PrepareQuery(db, QStringLiteral("DELETE FROM ZeitParam WHERE ID_Zeiten = :id"));
    TZeitenBuchung buchung(db);
    QList<int> before;
    before.reserve(ids.size());
    for (const qint64 id : ids)
        before.append(int(id));
    // The ids are handed over while their rows still exist, and Buchen follows once they are gone.
    // Moving this call below the loop would leave nothing to read the earlier state from.
    buchung.Vorher(before);
    for (const qint64 id : ids) {
        for (QSqlQuery* q : {&delZ, &delP, withParams ? &delZp : nullptr}) {
            if (!q)
                continue;
            d.bindValue(*q, QStringLiteral(":id"), id);
            ExecQuery(*q);
        }
    }
    buchung.Buchen();
}

}  // namespace

void TPellixZeitList::DeleteFomDB(const QSqlDatabase& db, const QList<qint64>& ids)
{
    // Nothing to delete means no transaction and no prepared statements.
    if (ids.isEmpty())
        return;
    Transaction tx(db);
    deleteZeitenRows(db, ids);
    tx.commit();
}

// Stores Items in one transaction. With CheckMobileID the list is one employee's download:
// PlanZeitMirror decides per entry, local rows may be deleted and username sets the employee.
// Without it, entries are written by their own ID and short name and nothing is deleted. Entries
// that end up with a row receive its ID in Items.
void TPellixZeitList::SaveToDB(const QSqlDatabase& db, bool CheckMobileID, const QString& username, const QDate& firstDay)
{
    AnzNeu = AnzDel = 0;
    Refused.clear();
    const SqlDialect& d = SqlDialect::of(db);
    Transaction tx(db);

    // Remembers the employee number per short name, so a long list asks the database once per
    // name. A name without an employee is remembered too, as an empty string.
    QHash<QString, QString> nrByKuerzel;
    QSqlQuery nrQ = PrepareQuery(db, QStringLiteral("SELECT NR FROM Kostenstellen WHERE KUERZEL = :k"));
    auto nrOf = [&](const QString& kuerzel) {
        auto it = nrByKuerzel.constFind(kuerzel);
        if (it != nrByKuerzel.cend())
            return *it;
        d.bindValue(nrQ, QStringLiteral(":k"), kuerzel);
        ExecQuery(nrQ);
        const QString nr = nrQ.next() ? nrQ.value(0).toString() : QString();
        nrQ.finish();
        nrByKuerzel.insert(kuerzel, nr);
        return nr;
    };

    // The written columns, in the order of the statements' values below.
    static const QStringList columns{QStringLiteral("NR"),     QStringLiteral("TEILLEIST"), QStringLiteral("BEZEICH"),
                                     QStringLiteral("BesLeist"), QStringLiteral("ANZAHL"),  QStringLiteral("ENDDAT"),
                                     QStringLiteral("DATUM"),  QStringLiteral("PROJ_NR"),   QStringLiteral("VORG_NR"),
                                     QStringLiteral("Bemerk"), QStringLiteral("Abgeholt"),  QStringLiteral("Gesendet"),
                                     QStringLiteral("Geloescht")};
    // Filled only for rows marked as sent in a CheckMobileID run. A row missing here counts as
    // changed and is written without a comparison.
    QHash<qint64, QVariantList> storedById;  // ID -> the stored values of columns
    // What the service's list decides (CheckMobileID): one step per entry.
    TZeitMirrorPlan plan;
    QString userNr;
    if (CheckMobileID) {
        userNr = nrOf(username);
        if (userNr.isEmpty()) {
            // No employee to take the entries for: nothing is taken, nothing deleted.
            Refused << QStringLiteral("Zeiten des mobilen Dienstes nicht übernommen: kein Mitarbeiter mit dem Kürzel %1")
                           .arg(username);
            return;
        }
        TZeitMirrorInput in;
        in.Kuerzel = username;
        in.FirstDay = firstDay;
        in.LastDay = QDate::currentDate();
        in.Keep = KeepMobileIDs;
        // The employee's rows only: another employee's id is never this account's entry.
        QSqlQuery sel = PrepareQuery(db, QStringLiteral("SELECT ID, IdMobile, Gesendet, %1 FROM Zeiten "
                                                        "WHERE NR = :nr AND IdMobile > 0 ORDER BY ID")
                                             .arg(columns.join(u", ")));
        d.bindValue(sel, QStringLiteral(":nr"), userNr);
        ExecQuery(sel);
        while (sel.next()) {
            TZeitLocalRow r;
            r.ID = sel.value(0).toLongLong();
            r.IdMobile = sel.value(1).toLongLong();
            r.Gesendet = sel.value(2).toInt() == 1;
            // The selected columns start at index 3, after ID, IdMobile and Gesendet. DATUM is at
            // position 6 of the list, so its value is number 9; looking the position up keeps this
            // right when the list changes.
            r.Datum = SqlDialect::toDateTime(sel.value(3 + int(columns.indexOf(QStringLiteral("DATUM"))))).date();
            if (r.Gesendet) {
                QVariantList stored;
                stored.reserve(columns.size());
                for (int i = 0; i < columns.size(); ++i)
                    stored << sel.value(3 + i);
                storedById.insert(r.ID, stored);
            }
            in.Local.push_back(r);
        }
        sel.finish();
        // Collects service ids that sit on rows of other employees or of none. The null test is
        // needed because a comparison with a null NR is not true in SQL and would drop those rows.
        QSqlQuery foreign = PrepareQuery(db, QStringLiteral("SELECT DISTINCT IdMobile FROM Zeiten "
                                                            "WHERE IdMobile > 0 AND (NR IS NULL OR NR <> :nr)"));
        d.bindValue(foreign, QStringLiteral(":nr"), userNr);
        ExecQuery(foreign);
        while (foreign.next())
            in.Foreign.insert(foreign.value(0).toLongLong());
        foreign.finish();
        // The plan has one step per entry, matched by position. Items must therefore not be
        // reordered or shortened between this call and the loop below.
        plan = PlanZeitMirror(Items, in);
        Refused << plan.Refused;
        // The deletes run before the pauses are read further down, so the pause map holds nothing
        // of the removed entries. AnzDel counts entries, not pause or parameter rows.
        deleteZeitenRows(db, plan.Delete);
        AnzDel = int(plan.Delete.size());
    }

    const QString cols = QStringLiteral("IdMobile = :idm, NR = :nr, TEILLEIST = :tl, BEZEICH = :bez, BesLeist = :bl, "
                                        "ANZAHL = :anz, ENDDAT = :end, DATUM = :dat, PROJ_NR = :prj, VORG_NR = :vorg, "
                                        "Bemerk = :bem, Abgeholt = :abg, Gesendet = :ges, Geloescht = :gel");
    QSqlQuery upd = PrepareQuery(db, QStringLiteral("UPDATE Zeiten SET %1 WHERE ID = :id").arg(cols));
    QSqlQuery ins = PrepareQuery(db, QStringLiteral("INSERT INTO Zeiten (IdMobile, NR, TEILLEIST, BEZEICH, BesLeist, ANZAHL, "
                                                    "ENDDAT, DATUM, PROJ_NR, VORG_NR, Bemerk, Abgeholt, Gesendet, Geloescht) "
                                                    "VALUES (:idm, :nr, :tl, :bez, :bl, :anz, :end, :dat, :prj, :vorg, :bem, "
                                                    ":abg, :ges, :gel) RETURNING ID"));
    QSqlQuery byId = PrepareQuery(db, QStringLiteral("SELECT ID FROM Zeiten WHERE ID = :id"));
    // Covers the updates and inserts of the loop below. The deletes above used an object of their
    // own, which is already finished.
    TZeitenBuchung buchung(db);
    // One pause and one parameter object for all entries keep their statements prepared; a new
    // entry's pause and parameter rows are inserted without a lookup unless a row left behind
    // already names its ID.
    TPauseWork pw(db);
    TProjParamValues values(m_zeitParams);
    // Every entry's first pause row, as the pause writer finds it; an entry without one has
    // none to remove or update.
    struct StoredPause {
        QVariant anzahl, nr, teilleist;
    };
    QHash<qint64, StoredPause> pauseByZeit;
    {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID_Zeiten, ANZAHL, NR, TEILLEIST FROM Pausen "
                                                   "WHERE ID_Zeiten IS NOT NULL ORDER BY ID"));
        while (q.next()) {
            const qint64 zeit = q.value(0).toLongLong();
            // Rows come in order of their ID and only the first per entry is kept, so the lowest
            // ID wins when an entry has several pause rows.
            if (!pauseByZeit.contains(zeit))
                pauseByZeit.insert(zeit, {q.value(1), q.value(2), q.value(3)});
        }
    }
    const QSet<qint64> withParams =
        m_zeitParams && TableExists(db, m_zeitParams->DatName())
            ? linkedIds(db, m_zeitParams->DatName(), m_zeitParams->LinkDetail())
            : QSet<qint64>();
    for (size_t k = 0; k < Items.size(); ++k) {
        TPellixZeit& z = Items[k];
        qint64 rowId = -1;
        // Finds the local row to write to; -1 stays for a new entry. A refused entry is skipped
        // without any write, and KeepLocal only passes the row's ID to the entry, leaving the
        // stored values alone.
        if (CheckMobileID) {
            const TZeitMirrorStep& step = plan.Steps.at(k);
            if (step.Action == TZeitMirrorAction::Refuse)
                continue;
            rowId = step.RowId;
            if (step.Action == TZeitMirrorAction::KeepLocal) {
                z.ID = rowId;
                continue;
            }
        } else if (z.ID > 0) {
            // The ID is looked up first because the row may have been deleted since the entry was
            // loaded. In that case the entry is inserted again and gets a new ID.
            d.bindValue(byId, QStringLiteral(":id"), z.ID);
            ExecQuery(byId);
            if (byId.next())
                rowId = byId.value(0).toLongLong();
            byId.finish();
        }
        // A download always belongs to the employee it was requested for, whatever short name the
        // entry itself carries.
        const QString nr = CheckMobileID ? userNr : nrOf(z.Kuerzel);
        // The values follow the order of columns, and marks names their placeholders in the same
        // order. The comparison and the binding both go by index, so a new column has to be added
        // at the same position in all three lists and in the SQL texts.
        const QVariantList written{nr,
                                   z.Teillst,
                                   z.Taetig,
                                   z.BesLeist,
                                   z.Stunden(),
                                   z.WorkEndDateTime(),
                                   z.StartDateTime(),
                                   z.Projekt,
                                   z.Vorgang,
                                   z.Bemerk,
                                   z.Abgeholt ? 1 : 0,
                                   z.gesendet ? 1 : 0,
                                   z.geloescht ? 1 : 0};
        static const QStringList marks{QStringLiteral(":nr"),  QStringLiteral(":tl"),   QStringLiteral(":bez"),
                                       QStringLiteral(":bl"),  QStringLiteral(":anz"),  QStringLiteral(":end"),
                                       QStringLiteral(":dat"), QStringLiteral(":prj"),  QStringLiteral(":vorg"),
                                       QStringLiteral(":bem"), QStringLiteral(":abg"),  QStringLiteral(":ges"),
                                       QStringLiteral(":gel")};
        const bool inserted = rowId <= 0;
        // A row that already holds what the service sent (a second download of the same
        // period) is left as it is.
        bool unchanged = false;
        // One differing column is enough to rewrite the row. Without CheckMobileID nothing was
        // stored for comparison, so existing rows are always updated.
        if (!inserted) {
            const auto stored = storedById.constFind(rowId);
            unchanged = stored != storedById.cend();
            for (qsizetype i = 0; unchanged && i < written.size(); ++i)
                unchanged = SqlDialect::sameStoredValue(stored->at(i), written.at(i));
        }
        QSqlQuery& q = rowId > 0 ? upd : ins;
        if (!unchanged) {
            // The service id is bound on its own because it is not among the compared columns.
            d.bindValue(q, QStringLiteral(":idm"), z.MobileID);
            for (qsizetype i = 0; i < written.size(); ++i)
                d.bindValue(q, marks.at(i), written.at(i));
        }
        if (!inserted) {
            if (!unchanged) {
                // The state before the change must be reported ahead of the update and the state
                // after it behind. An insert has no earlier state and reports only the new one.
                buchung.Vorher(int(rowId));
                d.bindValue(q, QStringLiteral(":id"), rowId);
                ExecQuery(q);
                buchung.Nachher(int(rowId));
            }
        } else {
            rowId = ExecInsertReturningId(q);
            buchung.Nachher(int(rowId));
            ++AnzNeu;
        }
        // Set for unchanged rows as well, so the caller finds the local row of each stored entry.
        z.ID = rowId;
        // A pause of 0 removes the entry's pause row (the service has none any more); a pause
        // row that already holds the service's pause is left as it is.
        const auto pause = pauseByZeit.constFind(rowId);
        const bool hasPause = pause != pauseByZeit.cend();
        // The pause is compared in hours, as it is stored: 30 minutes match a stored 0.5. Employee
        // and the mark "P" must agree too, so a change of employee rewrites the pause row even
        // when its length is the same.
        const bool pauseKept = z.PauseMinuten > 0
                                   ? hasPause && SqlDialect::sameStoredValue(pause->anzahl, z.PauseMinuten / 60.0) &&
                                         SqlDialect::sameStoredValue(pause->nr, nr) &&
                                         SqlDialect::sameStoredValue(pause->teilleist, QStringLiteral("P"))
                                   : !hasPause;
        if (!pauseKept) {
            // One object serves the whole loop, so every field is set again for each entry. A
            // field left out would carry over from the entry before.
            pw.ZeitID = int(rowId);
            pw.AnzStd = z.PauseMinuten / 60.0;
            pw.Nr = nr;
            pw.Start = QDateTime();
            if (inserted && !hasPause)
                pw.Insert();
            else
                pw.Post();
        }
        // Empty parameters leave the stored ones untouched. Line ends are first reduced to "\n"
        // and then widened to "\r\n"; widening directly would turn an existing "\r\n" into
        // "\r\r\n".
        if (m_zeitParams && !z.Params.isEmpty()) {
            // Only names of defined time parameters are taken; the rest is dropped.
            values.SetAsString(QString(z.Params).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
            values.SaveToDB(QString::number(rowId), inserted && !withParams.contains(rowId));
        }
    }
    // Runs after all rows, pauses and parameters are written and before the commit, so its effects
    // belong to the same transaction.
    buchung.Buchen();
    tx.commit();
}

// Returns the first match, or null. Entries the service does not know share the id -1, so only a
// positive id identifies a single entry. The pointer holds until Items is next changed.
const TPellixZeit* TPellixZeitList::FindZeitByMobileID(qint64 id) const
{
    for (const auto& z : Items)
        if (z.MobileID == id)
            return &z;
    return nullptr;
}
