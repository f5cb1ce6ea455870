/*
 * Carries a changed or deleted key through the tables that hold it, and recomputes the stored
 * costs of time entries from dated rates. The renames that return a TRenameOutcome pass their
 * statements as a closure to runCascadeRename, which turns an exception into a failure value. The
 * deletes and PrjNrUmbenennenOhneMeldung use runCascadeDelete, which lets the exception reach the
 * caller. Both open the transaction first, then read the table names, run the statements and
 * commit last. CascadeTables holds the rules the statements share: a table the database lacks is
 * skipped, and an empty key also stands for NULL.
 */
#include "DBPostWork.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DBOptions.h"
#include "DatabaseError.h"
#include "EngineErrorNotice.h"
#include "ExceptionText.h"
#include "Global.h"
#include "GlobalFunctions.h"
#include "ProjektParam.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "WaitDialog.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>

namespace {

// The tables of one database, looked up once per cascade.
class CascadeTables final {
public:
    explicit CascadeTables(const QSqlDatabase& db) : m_db(db), m_dialect(SqlDialect::of(db))
    {
        for (const QString& name : m_dialect.tableNames(db))
            m_names.insert(name.toLower());
    }

    // The lookup ignores case, but the SQL is built with the spelling the caller passes, not with
    // the one found in the database.
    bool has(const QString& table) const { return m_names.contains(table.toLower()); }

    // "col = :key", or with an empty key also the NULLs the table component stores for it.
    QString keyCondition(const QString& column, const QString& key, const QString& placeholder) const
    {
        const QString c = m_dialect.quoteIdentifier(column);
        // The parentheses matter because callers join this condition to others with AND, which
        // binds tighter than OR. For column NR and placeholder :alt, the key "12" gives NR = :alt,
        // while an empty key gives (NR = :alt OR NR IS NULL).
        return key.isEmpty() ? QStringLiteral("(%1 = %2 OR %1 IS NULL)").arg(c, placeholder)
                             : QStringLiteral("%1 = %2").arg(c, placeholder);
    }

    // Rewrites the key in one column; a table the database lacks is skipped.
    void rename(const QString& table, const QString& column, const QString& alt, const QString& neu) const
    {
        if (!has(table))
            return;
        ExecQuery(m_db, QStringLiteral("UPDATE %1 SET %2 = :neu WHERE %3")
                            .arg(m_dialect.quoteIdentifier(table), m_dialect.quoteIdentifier(column),
                                 keyCondition(column, alt, QStringLiteral(":alt"))),
                  {{QStringLiteral(":neu"), storedKey(neu)}, {QStringLiteral(":alt"), alt}});
    }

    void deleteWhere(const QString& table, const QString& column, const QString& key) const
    {
        if (!has(table))
            return;
        ExecQuery(m_db, QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(m_dialect.quoteIdentifier(table), keyCondition(column, key, QStringLiteral(":key"))),
                  {{QStringLiteral(":key"), key}});
    }

    // Counterpart of keyCondition for writing: an empty key is stored as a typed NULL, so renaming
    // to an empty key leaves NULL in the column, and a later rename from the empty key finds those
    // rows again.
    static QVariant storedKey(const QString& key)
    {
        return key.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(key);
    }

    const QSqlDatabase& db() const { return m_db; }
    const SqlDialect& dialect() const { return m_dialect; }

private:
    // A QSqlDatabase copy is a handle to the same connection, so statements run through it belong
    // to the transaction opened on that connection.
    QSqlDatabase m_db;
    // Held by reference only, so the dialect object has to outlive this one.
    const SqlDialect& m_dialect;
    QSet<QString> m_names;
};

QString cascadeLangText(int number, const char* fallback)
{
    // The fallback is used both when no language table is loaded and when the table has no text
    // for the number. It is decoded as UTF-8 because some fallbacks contain umlauts.
    const QString text = SprachStrings() ? SprachStrings()->LoadStr(number) : QString();
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// "Fehler beim <what>: <message>".
QString cascadeErrorText(int errorText, const char* fallback, const QString& message)
{
    QString frame = cascadeLangText(9900, "Fehler beim %s");
    frame.replace(QLatin1String("%s"), cascadeLangText(errorText, fallback));
    // The line-break marker is replaced before the message is appended, so a message containing a
    // path such as "/neu" keeps its characters.
    frame.replace(QLatin1String("/n"), QLatin1String("\n\r"));
    return frame + QStringLiteral(": ") + message;
}

// "Das <what> ist fehlgeschlagen; es wurde nichts geändert.": the sentence in front of an engine error.
QString cascadeFailedText(int errorText, const char* fallback)
{
    QString frame = ActionFailedText(14209, "Das %s ist fehlgeschlagen; es wurde nichts geändert.");
    return frame.replace(QLatin1String("%s"), cascadeLangText(errorText, fallback));
}

// The frame of every rename: all statements in one transaction, all or nothing.
TRenameOutcome runCascadeRename(int errorText, const char* fallback,
                                const std::function<void(const CascadeTables&)>& statements)
{
    TRenameOutcome outcome;
    // Opening the connection lies inside the try block, so a failed connection is reported through
    // the outcome like a failed statement. Exceptions not derived from std::exception still pass
    // through to the caller.
    try {
        QSqlDatabase db = DatabaseConnection();
        Transaction transaction(db);
        const CascadeTables tables(db);
        statements(tables);
        transaction.commit();
        // Set only after commit has returned; a commit that throws ends in the failure branch
        // instead.
        outcome.renamed = true;
    } catch (const std::exception& e) {
        // Keeps the exception itself next to the two texts, so the caller can still inspect or
        // rethrow it after this function has returned.
        outcome.failure = TActionFailure{std::current_exception(), cascadeFailedText(errorText, fallback),
                                         cascadeErrorText(errorText, fallback, ExceptionText(e))};
    }
    return outcome;
}

// Has no catch: an exception from a statement skips the commit and reaches the caller.
void runCascadeDelete(const std::function<void(const CascadeTables&)>& statements)
{
    QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    const CascadeTables tables(db);
    statements(tables);
    transaction.commit();
}

// The statements of a project number's rename.
std::function<void(const CascadeTables&)> prjNrStatements(const QString& altNr, const QString& neuNr, bool subPrj, bool sortNr)
{
    // Captures by copy because the closure is returned and runs after this function's own
    // parameters are gone. The other closures may capture by reference, since they run before the
    // function that creates them returns.
    return [=](const CascadeTables& t) {
        if (subPrj)
            t.rename(QStringLiteral("Projekte"), QStringLiteral("VORG"), altNr, neuNr);
        // With an empty old number the condition would match the Teilleistungen rows that belong
        // to no project and assign them all to neuNr. They are left alone, while the tables below
        // are still updated for an empty old number.
        if (!altNr.isEmpty())
            t.rename(QStringLiteral("Teilleistungen"), QStringLiteral("PROJ_NR"), altNr, neuNr);
        for (const char* table : {"Zeiten", "ProjektParam", "ProjFav"})
            t.rename(QString::fromLatin1(table), QStringLiteral("PROJ_NR"), altNr, neuNr);
        // Runs before the commit, so an exception here also keeps the renames above from being
        // committed.
        if (sortNr && Global())
            SavePrjSortNrToDB(Global()->PrjSortParams(), neuNr);
    };
}

}  // namespace

TRenameOutcome PrjNrUmbenennen(const QString& altNr, const QString& neuNr, bool subPrj, bool sortNr)
{
    if (altNr == neuNr)
        return {};
    return runCascadeRename(9901, "Umbenennen der Projektnummer", prjNrStatements(altNr, neuNr, subPrj, sortNr));
}

void PrjNrUmbenennenOhneMeldung(const QString& altNr, const QString& neuNr, bool subPrj, bool sortNr)
{
    if (altNr != neuNr)
        runCascadeDelete(prjNrStatements(altNr, neuNr, subPrj, sortNr));
}

TRenameOutcome KstNrUmbenennen(const QString& altNr, const QString& neuNr)
{
    if (altNr == neuNr)
        return {};
    return runCascadeRename(9904, "Umbenennen der Personalnummer", [&](const CascadeTables& t) {
        for (const char* table : {"Kostenstellen", "Zeiten", "Soll_Ist", "Pausen", "WochenStd", "StdSatzHistory"})
            t.rename(QString::fromLatin1(table), QStringLiteral("NR"), altNr, neuNr);
    });
}

TRenameOutcome MaKuerzelUmbenennen(const QString& altKrz, const QString& neuKrz)
{
    if (altKrz == neuKrz)
        return {};
    return runCascadeRename(9905, "Umbenennen des Kürzels", [&](const CascadeTables& t) {
        t.rename(QStringLiteral("Kostenstellen"), QStringLiteral("Kuerzel"), altKrz, neuKrz);
        t.rename(QStringLiteral("Rechte"), QStringLiteral("Kuerzel"), altKrz, neuKrz);
        t.rename(QStringLiteral("Favoriten"), QStringLiteral("KUERZEL"), altKrz, neuKrz);
        t.rename(QStringLiteral("ProjFav"), QStringLiteral("KUERZEL"), altKrz, neuKrz);
        // The parameter lists write on the same connection and join this transaction.
        if (TAllParams* params = AllParams()) {
            // These lists build their own statements and so bypass the table check in rename; it
            // is made here for each list, along with the null check.
            for (const TProjektParamList* list : {params->ProjParams(), params->ZeitParams()})
                if (list && t.has(list->DatName()))
                    list->KuerzelUmbenennen(altKrz, neuKrz);
        }
    });
}

TRenameOutcome GruppeUmbenennen(const QString& altGrp, const QString& neuGrp)
{
    if (altGrp == neuGrp)
        return {};
    return runCascadeRename(9906, "Umbenennen der Gruppe", [&](const CascadeTables& t) {
        for (const char* table : {"Gruppen", "Gesamt", "Zeiten", "Pausen", "Kostenstellen", "ResPlan", "RgDetails"})
            t.rename(QString::fromLatin1(table), QStringLiteral("GRUPPE"), altGrp, neuGrp);
    });
}

TRenameOutcome TeilleistungUmbenennen(const QString& prjNr, const QString& altKrz, const QString& neuKrz)
{
    if (altKrz == neuKrz)
        return {};
    return runCascadeRename(9907, "Umbenennen der Teilleistung", [&](const CascadeTables& t) {
        const SqlBinds binds = {{QStringLiteral(":neu"), CascadeTables::storedKey(neuKrz)},
                                {QStringLiteral(":alt"), altKrz},
                                {QStringLiteral(":prj"), prjNr}};
        const QString prjCondition = t.keyCondition(QStringLiteral("PROJ_NR"), prjNr, QStringLiteral(":prj"));
        // Teilleistungen is changed only for the entries without a project; Zeiten is changed in
        // either case. Renaming "A" to "B" with prjNr "P1" touches just the Zeiten rows of P1 with
        // TEILLEIST "A". With an empty prjNr it touches the rows of both tables whose PROJ_NR is
        // empty or NULL.
        if (prjNr.isEmpty() && t.has(QStringLiteral("Teilleistungen")))
            ExecQuery(t.db(), QStringLiteral("UPDATE Teilleistungen SET KUERZEL = :neu WHERE %1 AND %2")
                                  .arg(t.keyCondition(QStringLiteral("KUERZEL"), altKrz, QStringLiteral(":alt")),
                                       prjCondition),
                      binds);
        if (t.has(QStringLiteral("Zeiten")))
            ExecQuery(t.db(), QStringLiteral("UPDATE Zeiten SET TEILLEIST = :neu WHERE %1 AND %2")
                                  .arg(t.keyCondition(QStringLiteral("TEILLEIST"), altKrz, QStringLiteral(":alt")),
                                       prjCondition),
                      binds);
    });
}

TRenameOutcome StdTlGruppeUmbenennen(const QString& altGrp, const QString& neuGrp)
{
    if (altGrp == neuGrp)
        return {true, std::nullopt};
    return runCascadeRename(9910, "Umbenennen der Teilleistungsgruppe", [&](const CascadeTables& t) {
        t.rename(QStringLiteral("StdTl"), QStringLiteral("Gruppe"), altGrp, neuGrp);
    });
}

void KostenNeuBerechnen(const QString& nr, const QDate& abDatum)
{
    KostenNeuBerechnen(DatabaseConnection(), nr, abDatum);
}

void KostenNeuBerechnen(const QSqlDatabase& db, const QString& nr, const QDate& abDatum)
{
    TWaitDialog wait;
    wait.BeginWait(QStringLiteral("Kosten neu berechnen"));
    wait.SetText2(QStringLiteral("Arbeitszeiten"));
    // Closes the wait display on every way out, including the early return and exceptions. It is
    // declared after wait, so it is destroyed first and its reference stays valid.
    struct EndWaitGuard {
        TWaitDialog& w;
        ~EndWaitGuard() { w.EndWait(); }
    } endWait{wait};

    Transaction transaction(db);
    const CascadeTables tables(db);
    if (!tables.has(QStringLiteral("StdSatzHistory")) || !tables.has(QStringLiteral("Zeiten")))
        return;
    // Undated rates sort after the dated ones on both engines (PostgreSQL puts NULLs first
    // when sorting descending unless told); the index on NR, AbDatum, KOST_EIN answers each
    // entry in one step.
    QString sql = QStringLiteral(
                      "UPDATE Zeiten SET KOSTEN = ANZAHL * (SELECT h.KOST_EIN FROM StdSatzHistory h "
                      "WHERE h.NR = Zeiten.NR AND (h.AbDatum <= Zeiten.DATUM OR h.AbDatum IS NULL) "
                      "ORDER BY h.AbDatum DESC NULLS LAST%1)")
                      .arg(tables.dialect().limit(1));
    // Take an undated rate of 35, a rate of 40 from 1 January and one of 45 from 1 March. An entry
    // of 15 February with ANZAHL 8 gets 8 * 40 = 320, and one from before January gets 8 * 35 =
    // 280. Without any matching rate the subquery yields NULL, and KOSTEN becomes NULL too.
    SqlBinds binds;
    QStringList conditions;
    // An empty nr means no restriction here, unlike in the renames, where an empty key selects
    // rows without one. With an invalid abDatum as well, all of Zeiten is recomputed.
    if (!nr.isEmpty()) {
        conditions << QStringLiteral("NR = :nr");
        binds.append({QStringLiteral(":nr"), nr});
    }
    if (abDatum.isValid()) {
        conditions << QStringLiteral("DATUM >= :ab");
        // Midnight as the lower bound includes entries of abDatum itself at any time of day.
        binds.append({QStringLiteral(":ab"), QDateTime(abDatum, QTime(0, 0))});
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    ExecQuery(db, sql, binds);
    transaction.commit();
    MarkRecalcDate(true, QDate());
}

void DeleteZeitenPausen(const QString& column, const QString& value)
{
    // The column decides which rows are deleted, so only these two exact spellings are accepted.
    // The check comes before the one for an empty value, so a wrong column throws even when there
    // would be nothing to delete.
    if (column != QLatin1String("NR") && column != QLatin1String("PROJ_NR"))
        throw DatabaseError(QStringLiteral("DeleteZeitenPausen: ungültige Spalte \"%1\"").arg(column.left(64)));
    // An empty value must not reach deleteWhere: its condition would also match NULL and delete
    // the entries that carry no number at all. The other deletes below return early for the same
    // reason.
    if (value.isEmpty())
        return;
    runCascadeDelete([&](const CascadeTables& t) {
        t.deleteWhere(QStringLiteral("Zeiten"), column, value);
        t.deleteWhere(QStringLiteral("Pausen"), column, value);
    });
    MarkRecalcDate(true, QDate());
}

void DeleteStdTlGruppe(const QString& gruppe)
{
    if (gruppe.isEmpty())
        return;
    runCascadeDelete([&](const CascadeTables& t) { t.deleteWhere(QStringLiteral("StdTl"), QStringLiteral("Gruppe"), gruppe); });
}

void DeletePrjParam(const QString& prjNr)
{
    if (prjNr.isEmpty())
        return;
    runCascadeDelete([&](const CascadeTables& t) {
        t.deleteWhere(QStringLiteral("ProjektParam"), QStringLiteral("PROJ_NR"), prjNr);
    });
}

void DeletePrjTeilleistungen(const QString& prjNr)
{
    if (prjNr.isEmpty())
        return;
    runCascadeDelete([&](const CascadeTables& t) {
        t.deleteWhere(QStringLiteral("Teilleistungen"), QStringLiteral("PROJ_NR"), prjNr);
    });
}

void DeleteMaDaten(const QString& nr, const QString& /*kuerzel*/, bool withZeiten)
{
    if (nr.isEmpty())
        return;
    runCascadeDelete([&](const CascadeTables& t) {
        // Without withZeiten, the rows in Zeiten and Pausen stay and only the two tables below are
        // emptied for this number. The call enters runCascadeDelete a second time while the outer
        // transaction is still open.
        if (withZeiten)
            DeleteZeitenPausen(QStringLiteral("NR"), nr);
        t.deleteWhere(QStringLiteral("WochenStd"), QStringLiteral("NR"), nr);
        t.deleteWhere(QStringLiteral("Soll_Ist"), QStringLiteral("NR"), nr);
    });
}
