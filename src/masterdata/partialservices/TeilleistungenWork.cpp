/*
 * Reads and writes the partial services of one project and holds the calculations the page needs
 * for them. Post, Delete, AlleInPopup and RollUpInsProjekt each run in a transaction of their own
 * and commit as the last database step. Post and Delete return a description of the change, which
 * the caller can send on once it is stored. The coupling, the roll-up and the conversion of group
 * lists are plain functions without database access. The lists of standard services come from
 * tables that may be absent and are then empty.
 */
#include "TeilleistungenWork.h"

#include "ConnectionFactory.h"
#include "DBPostWork.h"
#include "EngineErrorNotice.h"
#include "PrjDuplizieren.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSqlQuery>

#include <atomic>
#include <cmath>
#include <utility>

namespace {

// Process-wide and off until set; atomic, so it can be read and set from different threads.
std::atomic<bool> gStdSatzOption{false};

constexpr int kTlRenameFailedText = 9937;
constexpr int kTlKeyTakenText = 9938;

// Keeps NULL apart from 0: an empty value is bound as a NULL of type double, any other as a
// number.
QVariant tlNumber(const QVariant& v)
{
    return v.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(v.toDouble());
}

bool tlHasTable(const QSqlDatabase& db, const QString& table)
{
    return SqlDialect::of(db).tableExists(db, table);
}

}  // namespace

// The fallback is used both when no language table is loaded and when the table has no text for
// the number. It is read as UTF-8, which the umlauts need.
QString MasterdataText(int nr, const char* fallback)
{
    const TSprachStringsTxt* strings = SprachStrings();
    const QString text = strings ? strings->LoadStr(nr) : QString();
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

bool StdSatzOptionOn()
{
    return gStdSatzOption.load();
}

void SetStdSatzOption(bool on)
{
    gStdSatzOption.store(on);
}

// Keeps order sum = rate * hours by recalculating one of the other two values. With a sum of
// 10000, a rate of 80 gives 125 hours; changing the hours to 100 then gives a rate of 100. Without
// a sum, a rate of 80 and 50 hours give a sum of 4000. The tests for 0 keep each division from
// dividing by 0.
TTlWerte TlKopplung(TTlWerte v, TTlFeld changed, bool optionOn)
{
    if (!optionOn)
        return v;
    if (changed == TTlFeld::StdSatz) {
        if (v.AuftrSum != 0.0 && v.StdSatz != 0.0)
            v.SollStd = v.AuftrSum / v.StdSatz;
        else if (v.SollStd != 0.0 && v.StdSatz != 0.0)
            v.AuftrSum = v.StdSatz * v.SollStd;
    } else if (changed == TTlFeld::SollStd) {
        if (v.StdSatz != 0.0 && v.SollStd != 0.0)
            v.StdSatz = v.AuftrSum / v.SollStd;
    }
    return v;
}

// Weights the percentage by order sum: 1000 at 50 % and 3000 at 100 % give 4000 at 87.5 %, not the
// plain mean of 75 %. A total of 0.001 or less gives 0 % to avoid the division.
TTlSumme TlRollUp(const QList<TTlSumme>& rows)
{
    double total = 0.0;
    double weighted = 0.0;
    for (const TTlSumme& r : rows) {
        total += r.AuftrSum;
        weighted += r.AuftrSum * r.Geleistet;
    }
    return {total, total > 0.001 ? weighted / total : 0.0};
}

QString TlGruppenWert(const QStringList& keys)
{
    QStringList quoted;
    for (const QString& k : keys)
        quoted << QLatin1Char('\'') + k + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

// Reverses TlGruppenWert: 'A','B' becomes A and B. Keys without quotes are accepted too; blanks
// around a key, empty entries and repeats are dropped.
QStringList TlGruppenAusWert(const QString& value)
{
    QStringList keys;
    for (QString k : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        k = k.trimmed();
        if (k.size() >= 2 && k.startsWith(QLatin1Char('\'')) && k.endsWith(QLatin1Char('\'')))
            k = k.mid(1, k.size() - 2);
        if (!k.isEmpty() && !keys.contains(k))
            keys << k;
    }
    return keys;
}

TTlRecht TlRechtFlags(int level)
{
    return {level < 3, level == 1 || level == 4};
}

bool IstHoaiAuftrag(const QVariant& auftrArt, const QVariant& hoaiPara)
{
    // A stored order type decides alone; the parameters count only when the type is NULL. Type 2
    // with parameters filled in is therefore false.
    if (!auftrArt.isNull())
        return auftrArt.toInt() == 1;
    return !hoaiPara.toString().trimmed().isEmpty();
}

TTeilleistungenWork::TTeilleistungenWork(const QString& prjNr) : m_prjNr(prjNr) {}

QList<TTeilleistung> TTeilleistungenWork::Load() const
{
    QList<TTeilleistung> rows;
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT ID, KUERZEL, BEZEICH, AUFTR_SUM, StdSatz, SollStd, Geleistet, InPopup "
                                           "FROM Teilleistungen WHERE PROJ_NR = :prj ORDER BY KUERZEL"),
                            {{QStringLiteral(":prj"), m_prjNr}});
    while (q.next()) {
        TTeilleistung r;
        r.ID = q.value(0).toLongLong();
        r.PrjNr = m_prjNr;
        r.Kuerzel = q.value(1).toString();
        r.Bezeich = q.value(2).toString();
        r.AuftrSum = q.value(3);
        r.StdSatz = q.value(4);
        r.SollStd = q.value(5);
        r.Geleistet = q.value(6);
        r.InPopup = q.value(7).toBool();
        rows << r;
    }
    return rows;
}

// Inserts or updates the row and fills in its project number and, for an insert, its ID. Key
// check, rename and write share one transaction, so the time entries and the row change their key
// together. tlAlt is the key before the edit and is not used for an insert.
TTeillstPush TTeilleistungenWork::Post(TTeilleistung& row, const QString& tlAlt)
{
    const QSqlDatabase db = DatabaseConnection();
    row.PrjNr = m_prjNr;
    // A negative ID means a new row. As no stored row has it, the condition ID <> :id in the check
    // below then leaves out none.
    const bool insert = row.ID < 0;
    {
        Transaction transaction(db);
        // Checked before the rename: the rename would carry the time entries onto the other
        // key before the unique index refused the row.
        QSqlQuery q = ExecQuery(db,
                                QStringLiteral("SELECT COUNT(*) FROM Teilleistungen WHERE PROJ_NR = :prj "
                                               "AND KUERZEL = :krz AND ID <> :id"),
                                {{QStringLiteral(":prj"), m_prjNr}, {QStringLiteral(":krz"), row.Kuerzel},
                                 {QStringLiteral(":id"), row.ID}});
        if (q.next() && q.value(0).toLongLong() > 0)
            throw VarodanError(MasterdataText(kTlKeyTakenText, "Das Kürzel \"%s\" gibt es in diesem Projekt schon.")
                                   .replace(QLatin1String("%s"), row.Kuerzel),
                               kTlKeyTakenText);
        if (!insert && tlAlt != row.Kuerzel)
            if (TRenameOutcome r = TeilleistungUmbenennen(m_prjNr, tlAlt, row.Kuerzel); !r.renamed)
                throw TFailedStepError(
                    MasterdataText(kTlRenameFailedText, "Die Teilleistung konnte nicht umbenannt werden."),
                    kTlRenameFailedText, std::move(r.failure));
        const SqlBinds binds = {{QStringLiteral(":prj"), m_prjNr},
                                {QStringLiteral(":krz"), row.Kuerzel},
                                {QStringLiteral(":bez"), row.Bezeich},
                                {QStringLiteral(":sum"), tlNumber(row.AuftrSum)},
                                {QStringLiteral(":satz"), tlNumber(row.StdSatz)},
                                {QStringLiteral(":std"), tlNumber(row.SollStd)},
                                {QStringLiteral(":gel"), tlNumber(row.Geleistet)},
                                {QStringLiteral(":pop"), row.InPopup}};
        if (insert) {
            QSqlQuery ins = PrepareQuery(
                db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, AUFTR_SUM, StdSatz, SollStd, "
                                   "Geleistet, InPopup) VALUES (:prj, :krz, :bez, :sum, :satz, :std, :gel, :pop)")
                        + SqlDialect::of(db).returning(QStringLiteral("ID")));
            for (const auto& [name, value] : binds)
                ins.bindValue(name, value);
            const qint64 id = ExecInsertReturningId(ins);
            transaction.commit();
            // Set after the commit, so a failed insert leaves the row with its negative ID and it
            // still counts as new when posted again.
            row.ID = id;
        } else {
            SqlBinds upd = binds;
            upd.append({QStringLiteral(":id"), row.ID});
            ExecQuery(db,
                      QStringLiteral("UPDATE Teilleistungen SET PROJ_NR = :prj, KUERZEL = :krz, BEZEICH = :bez, "
                                     "AUFTR_SUM = :sum, StdSatz = :satz, SollStd = :std, Geleistet = :gel, "
                                     "InPopup = :pop WHERE ID = :id"),
                      upd);
            transaction.commit();
        }
    }
    return {false, m_prjNr, row.Kuerzel, row.Bezeich};
}

// Deletes by ID; the key is needed only for the returned description, since the row can no longer
// be read afterwards.
TTeillstPush TTeilleistungenWork::Delete(qint64 id, const QString& kuerzel)
{
    const QSqlDatabase db = DatabaseConnection();
    {
        Transaction transaction(db);
        ExecQuery(db, QStringLiteral("DELETE FROM Teilleistungen WHERE ID = :id"), {{QStringLiteral(":id"), id}});
        transaction.commit();
    }
    return {true, m_prjNr, kuerzel, {}};
}

void TTeilleistungenWork::AlleInPopup(bool on)
{
    const QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    ExecQuery(db, QStringLiteral("UPDATE Teilleistungen SET InPopup = :on WHERE PROJ_NR = :prj"),
              {{QStringLiteral(":on"), on}, {QStringLiteral(":prj"), m_prjNr}});
    transaction.commit();
}

void TTeilleistungenWork::StdTeilleistungenAnlegen(const QString& gruppen)
{
    // No group ticked adds nothing (the landed copy would take the groupless ones).
    if (TlGruppenAusWert(gruppen).isEmpty() || !tlHasTable(DatabaseConnection(), QStringLiteral("StdTl")))
        return;
    // The list is passed on as it came, quotes included; the split keys served only for the check
    // above.
    StdTeilleistungenEinfuegen(gruppen, m_prjNr);
}

// Reads the sums and writes the project in one transaction. Without rows it returns false and
// leaves the project's own sum untouched instead of setting it to 0.
bool TTeilleistungenWork::RollUpInsProjekt()
{
    const QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    QList<TTlSumme> rows;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT AUFTR_SUM, Geleistet FROM Teilleistungen WHERE PROJ_NR = :prj"),
                            {{QStringLiteral(":prj"), m_prjNr}});
    // NULL in either column counts as 0, so a row without an order sum has no weight in the
    // percentage.
    while (q.next())
        rows << TTlSumme{q.value(0).toDouble(), q.value(1).toDouble()};
    if (rows.isEmpty())
        return false;
    const TTlSumme sum = TlRollUp(rows);
    ExecQuery(db, QStringLiteral("UPDATE Projekte SET AUFTR_SUM = :sum, Geleistet = :gel WHERE PROJ_NR = :prj"),
              {{QStringLiteral(":sum"), sum.AuftrSum}, {QStringLiteral(":gel"), sum.Geleistet},
               {QStringLiteral(":prj"), m_prjNr}});
    transaction.commit();
    return true;
}

QString TTeilleistungenWork::PrjBesch() const
{
    QSqlQuery q = ExecQuery(DatabaseConnection(), QStringLiteral("SELECT PROJ_BESCH FROM Projekte WHERE PROJ_NR = :prj"),
                            {{QStringLiteral(":prj"), m_prjNr}});
    return q.next() ? q.value(0).toString() : QString();
}

QList<QPair<QString, QString>> LoadStdTlGruppen()
{
    QList<QPair<QString, QString>> rows;
    const QSqlDatabase db = DatabaseConnection();
    if (!tlHasTable(db, QStringLiteral("StdTlGruppen")))
        return rows;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Gruppe, BEZEICH FROM StdTlGruppen ORDER BY Gruppe"));
    while (q.next())
        rows << qMakePair(q.value(0).toString(), q.value(1).toString());
    return rows;
}

// Returns the services of all the given groups in one list ordered by key. No groups means no
// query, because an empty IN () is not valid in standard SQL.
QList<QPair<QString, QString>> LoadStdTl(const QStringList& gruppen)
{
    QList<QPair<QString, QString>> rows;
    const QSqlDatabase db = DatabaseConnection();
    if (gruppen.isEmpty() || !tlHasTable(db, QStringLiteral("StdTl")))
        return rows;
    QStringList marks;
    SqlBinds binds;
    for (int i = 0; i < gruppen.size(); ++i) {
        // One placeholder per group, :g0, :g1 and so on, so the keys are bound as values and
        // quotes in them need no escaping.
        marks << QStringLiteral(":g%1").arg(i);
        binds.append({marks.last(), gruppen.at(i)});
    }
    QSqlQuery q = ExecQuery(
        db, QStringLiteral("SELECT KUERZEL, BEZEICH FROM StdTl WHERE Gruppe IN (%1) ORDER BY KUERZEL").arg(marks.join(QLatin1Char(','))),
        binds);
    while (q.next())
        rows << qMakePair(q.value(0).toString(), q.value(1).toString());
    return rows;
}
