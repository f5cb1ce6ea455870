/*
 * Checks and saves an employee's row in Kostenstellen with the data that hangs on it: rights,
 * address, weekly hours, rates and the target hours in Soll_Ist. SavePersonal is the main path:
 * inside one transaction it runs CheckPersonalPost, carries a changed number or short name over,
 * lets the caller write the row, then stores the dependent data and commits. Refusals are
 * exceptions, so they leave before the commit. Soll_Ist is read and written by month key, where
 * month 00 carries the year's holiday hours; LoadSollJahr, ShowSollJahr and StoreSollJahr depend
 * on that layout. DuplicatePersonal runs the same checks on a copied row.
 */
#include "PersonalWork.h"

#include "DBPostWork.h"
#include "DateFunctions.h"
#include "EngineErrorNotice.h"
#include "HistoryDb.h"
#include "RechteWork.h"
#include "SollIst.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>
#include <utility>

namespace {

constexpr int kPersMaxNr = 10;
constexpr int kPersMaxKuerzel = 6;
constexpr int kPersMaxName = 50;
constexpr int kPersLastYear = 2099;

// step: the failed rename the refusal follows; the window says it first.
[[noreturn]] void persRefuse(int nr, const QString& a1 = {}, const QString& a2 = {},
                             std::optional<TActionFailure> step = std::nullopt)
{
    QString text;
    if (TSprachStringsTxt* s = SprachStrings())
        text = s->GetMsgString2(nr, a1, a2);
    // Covers both a missing text table and an unknown or empty text: the user then sees at least
    // the bare number, for example "472".
    if (text.isEmpty())
        text = QString::number(nr);
    // With a failed step the exception carries that cause along; catching code can tell the two
    // types apart.
    if (step)
        throw TFailedStepError(text, nr, std::move(step));
    throw VarodanError(text, nr);
}

// Carries no text number, unlike persRefuse, because the sentence is built here and not looked up.
void persTooLong(const QString& field, int max)
{
    throw VarodanError(QStringLiteral("%1 darf höchstens %2 Zeichen lang sein.").arg(field).arg(max));
}

// The holder of a number or short name: its name and whether it is an employee.
bool persHolder(const QSqlDatabase& db, const QString& column, const QString& value, QString& name, bool& personal)
{
    // A column name cannot be bound as a parameter, so it is put into the SQL text; pass only
    // fixed names, as CheckPersonalPost does. The value itself is bound. ORDER BY ID makes the row
    // with the lowest ID the reported holder if there are several.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT BEZEICH, Personal FROM Kostenstellen WHERE %1 = :v ORDER BY ID").arg(column),
                            {{QStringLiteral(":v"), value}});
    // Without a holder, name and personal keep what the caller put in them.
    if (!q.next())
        return false;
    name = q.value(0).toString();
    personal = q.value(1).toBool();
    return true;
}

bool persHasTable(const QSqlDatabase& db, const QString& table)
{
    return SqlDialect::of(db).permanentTableExists(db, table);
}

// Swaps the arguments, as EncodeMonthKey takes the month first. Month 0 is allowed and gives the
// key of the holiday row, which sorts before January.
QString persMonthKey(int year, int month) { return EncodeMonthKey(month, year); }

}  // namespace

// Each persRefuse throws, so a later check can rely on the earlier ones having passed.
void CheckPersonalPost(const QSqlDatabase& db, const TPersonalRecord& rec, const QString& nrAlt, const QString& krzAlt)
{
    if (rec.Kuerzel.trimmed().isEmpty())
        persRefuse(472);
    if (rec.Nr.trimmed().isEmpty())
        persRefuse(481);
    QString name;
    bool personal = false;
    // An unchanged number is not looked up, as the query would find the employee's own row and
    // refuse it. For a new record nrAlt is the insert marker, so the lookup runs.
    if (rec.Nr != nrAlt && persHolder(db, QStringLiteral("NR"), rec.Nr, name, personal))
        persRefuse(personal ? 410 : 411, rec.Nr, name);
    if (rec.Kuerzel != krzAlt && persHolder(db, QStringLiteral("Kuerzel"), rec.Kuerzel, name, personal))
        persRefuse(413, rec.Kuerzel, name);
    if (rec.RechteVonPersGrp) {
        if (rec.PersGrp.trimmed().isEmpty())
            persRefuse(459);
        // The only employee with the full right must not hand it to a group that lacks it.
        if (persHasTable(db, QStringLiteral("Rechte"))) {
            TRechteWork rechte;
            QStringList full;
            rechte.GetMaMitRecht(QStringLiteral("FrmPers"), full);
            // For an existing employee the rights are still stored under the old short name at
            // this point, since SavePersonal renames only after the check. Comparing with the new
            // one would miss the match when the short name changes in the same save.
            const QString self = krzAlt == kPersInsert ? rec.Kuerzel : krzAlt;
            // Refuses only if the list holds exactly this employee and the group lacks the right.
            // With two holders, one may give it up.
            if (full.size() == 1 && full.first() == self && !rechte.GrpHatRechte(rec.PersGrp, QStringLiteral("FrmPers")))
                persRefuse(543, rec.Kuerzel, rec.PersGrp);
        }
    }
    if (rec.Nr.size() > kPersMaxNr)
        persTooLong(QStringLiteral("Die Nummer"), kPersMaxNr);
    if (rec.Kuerzel.size() > kPersMaxKuerzel)
        persTooLong(QStringLiteral("Das Kürzel"), kPersMaxKuerzel);
    if (rec.Name.size() > kPersMaxName)
        persTooLong(QStringLiteral("Der Name"), kPersMaxName);
}

double TSollJahr::Summe() const
{
    // Adds the months only; UrlaubStd is not part of the sum.
    double sum = 0.0;
    for (double m : Monate)
        sum += m;
    return sum;
}

bool SollJahrGueltig(int year, const QDate& eintrDat)
{
    // Year 0, the default of an unfilled TSollJahr, fails here, which lets StoreSollJahr skip it.
    if (year <= 0 || year > kPersLastYear)
        return false;
    // Compares years, not days: with an entry on 15.06.2020 the whole of 2020 is valid and 2019 is
    // not.
    return !eintrDat.isValid() || year >= eintrDat.year();
}

bool SollJahrGenerieren(int year, const QDate& austrDat)
{
    // An exit on 01.01.2024 still generates 2024; one on 31.12.2023 does not.
    return !austrDat.isValid() || austrDat >= QDate(year, 1, 1);
}

QString SollJahrStatement()
{
    return QStringLiteral("SELECT Monat, SollStunden, StdUrlaub FROM Soll_Ist WHERE NR = :nr AND Monat >= :m0 AND Monat <= :m12");
}

TSollJahr LoadSollJahr(QSqlQuery& q, const QString& nr, int year, bool* hasJanuary)
{
    // Set before the query runs, so the caller never reads a stale value.
    if (hasJanuary)
        *hasJanuary = false;
    TSollJahr jahr;
    jahr.Jahr = year;
    q.bindValue(QStringLiteral(":nr"), nr);
    q.bindValue(QStringLiteral(":m0"), persMonthKey(year, 0));
    q.bindValue(QStringLiteral(":m12"), persMonthKey(year, 12));
    ExecQuery(q);
    while (q.next()) {
        // The key is text with the year in the first four places: "202403" gives 3 and fills
        // Monate[2], "202400" gives 0 and fills the holiday hours.
        const int month = q.value(0).toString().mid(4, 2).toInt();
        if (month == 0)
            jahr.UrlaubStd = q.value(2).toDouble();
        else if (month >= 1 && month <= 12)
            jahr.Monate[size_t(month - 1)] = q.value(1).toDouble();
        if (month == 1 && hasJanuary)
            *hasJanuary = true;
    }
    // Frees the result set so that the caller can bind and run the same prepared query for the
    // next record.
    q.finish();
    return jahr;
}

TSollJahr LoadSollJahr(const QSqlDatabase& db, const QString& nr, int year, bool* hasJanuary)
{
    QSqlQuery q = PrepareQuery(db, SollJahrStatement());
    return LoadSollJahr(q, nr, year, hasJanuary);
}

// Showing a year can write to the database: months that are missing get generated and are then
// read back.
TSollJahr ShowSollJahr(const QSqlDatabase& db, const TPersonalRecord& rec, int year, QSqlQuery* prepared)
{
    if (!SollJahrGueltig(year, rec.EintrDat)) {
        TSollJahr none;
        none.Jahr = year;
        return none;
    }
    bool januar = false;
    TSollJahr jahr = prepared ? LoadSollJahr(*prepared, rec.Nr, year, &januar) : LoadSollJahr(db, rec.Nr, year, &januar);
    // The January row alone decides whether the year counts as present. A stored January of 0
    // hours is enough to prevent generation.
    if (januar || !SollJahrGenerieren(year, rec.AustrDat))
        return jahr;
    TSollStdBerechnung calc(db);
    calc.Generieren(rec.Nr, rec.Region, rec.EintrDat, rec.AustrDat, true, QDate(year, 1, 1), QDate(year, 12, 1));
    // Reads the table again, so the caller sees what was really stored, and zeros if nothing was.
    return LoadSollJahr(db, rec.Nr, year);
}

void StoreSollJahr(const QSqlDatabase& db, const QString& nr, const QDate& eintrDat, const TSollJahr& jahr)
{
    if (!SollJahrGueltig(jahr.Jahr, eintrDat))
        return;
    QHash<QString, int> existing;
    {
        // The braces end this query before the writes begin. The map tells each month key's row
        // ID, which decides between update and insert below.
        QSqlQuery q = ExecQuery(db,
                                QStringLiteral("SELECT ID, Monat FROM Soll_Ist WHERE NR = :nr AND Monat >= :m0 AND Monat <= :m12"),
                                {{QStringLiteral(":nr"), nr},
                                 {QStringLiteral(":m0"), persMonthKey(jahr.Jahr, 0)},
                                 {QStringLiteral(":m12"), persMonthKey(jahr.Jahr, 12)}});
        while (q.next())
            existing.insert(q.value(1).toString(), q.value(0).toInt());
    }
    Transaction transaction(db);
    // Touches a single value column per row, so an update of a month leaves its other columns as
    // they are.
    const auto write = [&](const QString& key, const QString& column, double value) {
        const auto it = existing.constFind(key);
        if (it != existing.constEnd())
            HistoryDb::Update(db, QStringLiteral("Soll_Ist"), it.value(), {{column, value}});
        else
            HistoryDb::Insert(db, QStringLiteral("Soll_Ist"),
                              {{QStringLiteral("NR"), nr}, {QStringLiteral("Monat"), key}, {column, value}});
    };
    // Months of 0 hours are written too. Afterwards the January row exists, and ShowSollJahr no
    // longer generates this year.
    for (int m = 1; m <= 12; ++m)
        write(persMonthKey(jahr.Jahr, m), QStringLiteral("SollStunden"), jahr.Monate[size_t(m - 1)]);
    write(persMonthKey(jahr.Jahr, 0), QStringLiteral("StdUrlaub"), jahr.UrlaubStd);
    transaction.commit();
}

TPersonalSaveResult SavePersonal(const QSqlDatabase& db, const TPersonalSave& s)
{
    TPersonalSaveResult result;
    // Starts as the window's edits and is replaced below if the shown year is generated anew; the
    // final StoreSollJahr writes whichever is in here.
    result.jahr = s.jahr;
    const bool isNew = s.NrAlt == kPersInsert;
    const QString nr = s.rec.Nr;
    Transaction transaction(db);
    // again inside the write: another workstation may have taken the number meanwhile
    CheckPersonalPost(db, s.rec, s.NrAlt, s.KrzAlt);
    // Renames run before writeRow, while the stored row still has the old number, and the saves
    // below already use the new one. A new record has nothing to rename.
    if (!isNew && s.NrAlt != nr)
        if (TRenameOutcome r = KstNrUmbenennen(s.NrAlt, nr); !r.renamed)
            persRefuse(9934, s.NrAlt, nr, std::move(r.failure));
    if (!isNew && s.KrzAlt != s.rec.Kuerzel)
        if (TRenameOutcome r = MaKuerzelUmbenennen(s.KrzAlt, s.rec.Kuerzel); !r.renamed)
            persRefuse(9935, s.KrzAlt, s.rec.Kuerzel, std::move(r.failure));
    if (s.writeRow)
        s.writeRow();
    // the pages' values with the row
    if (s.rechte && s.rechteWork) {
        // Works on a copy because the save data is const and writing can alter the rights; the
        // caller gets back the version as written.
        result.rechte = *s.rechte;
        RechteDatenSchreiben(s.rechteKuerzel, *result.rechte, *s.rechteWork);
    }
    if (s.adresse)
        AdrVerknuepfungSchreiben(db, *s.adresse);
    // A new employee has no stored hours yet, so the list is saved even if the user changed
    // nothing.
    if (s.wochenStd && (s.wochenStdChanged || isNew)) {
        s.wochenStd->SaveToDB(nr, db);
        // Nothing is generated without an entry date or with an exit before the entry.
        if (s.rec.EintrDat.isValid() && (!s.rec.AustrDat.isValid() || s.rec.AustrDat >= s.rec.EintrDat)) {
            const QDate last = FirstOfMonth(s.heute);
            const QDate first = FirstOfMonth(s.rec.EintrDat);
            // An entry in 05/2023 saved in 03/2024 generates 01.05.2023 to 01.03.2024. An entry
            // month still to come makes first later than last and is skipped.
            if (first <= last) {
                TSollStdBerechnung calc(db);
                calc.Generieren(nr, s.rec.Region, s.rec.EintrDat, s.rec.AustrDat, true, first, last);
                // Without this reload, StoreSollJahr would put the window's older values back over
                // the months just generated. Another shown year keeps the window's values.
                if (s.jahr.Jahr == s.heute.year()) {
                    result.jahr = LoadSollJahr(db, nr, s.jahr.Jahr);
                    result.jahrNeu = true;
                }
            }
        }
    }
    if (s.stdSatz && (s.stdSatzChanged || isNew) && persHasTable(db, QStringLiteral("StdSatzHistory"))) {
        s.stdSatz->SaveToDB(nr, db);
        if (s.stdSatzValueChanged) {
            // Must follow SaveToDB, so that the new rates are in the table when the costs are
            // recomputed.
            KostenNeuBerechnen(db, nr, QDate());
            result.kostenNeu = true;
        }
    }
    StoreSollJahr(db, nr, s.rec.EintrDat, result.jahr);
    transaction.commit();
    return result;
}

QStringList PersonalRefreshLines(const QString& windowName, const QString& computer, qint64 id, bool nrChanged)
{
    // For window FrmPers, computer PC1 and ID 42 this gives "RELEASE FrmPers,PC1,42" and "REFRESH
    // FrmPers,PC1".
    QStringList lines{QStringLiteral("RELEASE %1,%2,%3").arg(windowName, computer).arg(id),
                      QStringLiteral("REFRESH %1,%2").arg(windowName, computer)};
    if (nrChanged)
        lines << QStringLiteral("REFRESH FrmAufw,") + computer;
    return lines;
}

bool PersonalLayoutVeraltet(const QString& storedVersion)
{
    // Comparing text works because versions are written as year and two-digit month: "2017.05"
    // sorts before "2017.06", "2023.02" after it.
    return storedVersion.isEmpty() || storedVersion < QStringLiteral("2017.06");
}

bool LetzterMitVollemRecht(const QString& kuerzel, const QString& windowName)
{
    TRechteWork rechte;
    QStringList full;
    rechte.GetMaMitRecht(windowName, full);
    // True only if this employee is the sole entry; false if the employee lacks the full right or
    // someone else has it too.
    return full.contains(kuerzel) && full.size() < 2;
}

qint64 DuplicatePersonal(const QSqlDatabase& db, qint64 id, const QString& nr, const QString& kuerzel,
                         const QString& name)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    Transaction transaction(db);
    QSqlQuery src = ExecQuery(db, QStringLiteral("SELECT * FROM Kostenstellen WHERE ID = :id"), {{QStringLiteral(":id"), id}});
    if (!src.next())
        throw VarodanError(QStringLiteral("Der Mitarbeiter ist nicht mehr vorhanden."));
    const QSqlRecord old = src.record();
    TPersonalRecord rec;
    rec.Nr = nr;
    rec.Kuerzel = kuerzel;
    rec.Name = name;
    // Both markers force the lookups for number and short name. RechteVonPersGrp stays false in
    // rec, so the group checks are skipped.
    CheckPersonalPost(db, rec, kPersInsert, kPersInsert);

    QStringList columns;
    QStringList marks;
    SqlBinds binds;
    for (int i = 0; i < old.count(); ++i) {
        const QString column = old.fieldName(i);
        // Left out so that the database assigns a new ID. Names are compared without case, as
        // drivers may report them in different case.
        if (column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        // a login belongs to its own employee
        if (column.compare(QLatin1String("LoginToken"), Qt::CaseInsensitive) == 0)
            continue;
        QVariant value = old.value(i);
        if (column.compare(QLatin1String("NR"), Qt::CaseInsensitive) == 0)
            value = nr;
        else if (column.compare(QLatin1String("Kuerzel"), Qt::CaseInsensitive) == 0)
            value = kuerzel;
        else if (column.compare(QLatin1String("BEZEICH"), Qt::CaseInsensitive) == 0)
            value = name;
        columns << dialect.quoteIdentifier(column);
        // Numbered by source column, so skipped columns leave gaps; the marks only have to be
        // unique and match binds.
        marks << QStringLiteral(":c%1").arg(i);
        binds.append({marks.last(), value});
    }
    QSqlQuery ins = PrepareQuery(db, QStringLiteral("INSERT INTO Kostenstellen (%1) VALUES (%2)")
                                          .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                      + dialect.returning(QStringLiteral("ID")));
    for (const auto& [mark, value] : binds)
        dialect.bindValue(ins, mark, value);
    const qint64 newId = ExecInsertReturningId(ins);

    // Copies the rights from the old short name to the new one inside the database. It shares the
    // transaction, so a failure here also removes the new row.
    if (persHasTable(db, QStringLiteral("Rechte"))) {
        ExecQuery(db,
                  QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht, Filter, FilterDisplay, FilterWrite, "
                                 "FilterWriteDisplay) SELECT :neu, Bereich, Recht, Filter, FilterDisplay, FilterWrite, "
                                 "FilterWriteDisplay FROM Rechte WHERE Kuerzel = :alt"),
                  {{QStringLiteral(":neu"), kuerzel}, {QStringLiteral(":alt"), old.value(QStringLiteral("Kuerzel")).toString()}});
    }
    transaction.commit();
    return newId;
}

