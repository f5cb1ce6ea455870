/*
 * Copies projects, and adds standard partial services and task templates to projects, through SQL
 * on the connection from DatabaseConnection. Duplicating reads the source's Projekte row first,
 * then writes the project row, the parameter row and the partial services in that order inside one
 * Transaction. The two functions that add standards collect their template rows in memory before
 * they write. The file-local helpers neither commit nor catch: an error leaves them as an
 * exception, and the exported function that opened the Transaction ends the work. Name lists are
 * split by prjDupNames and reach the SQL as bound placeholders.
 */
#include "PrjDuplizieren.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBOptions.h"
#include "EngineErrorNotice.h"
#include "ExceptionText.h"
#include "Global.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"
#include "WaitDialog.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

// Gives the conditional expressions below a QVariant for their NULL branch, so that both branches
// have the same type.
QVariant prjDupNull() { return QVariant(); }

// Names of a list "a,'b', c" without their quotes.
QStringList prjDupNames(const QString& list)
{
    // The split comes before the quotes are looked at, so a comma separates names even when it
    // stands between quotes.
    QStringList names;
    for (QString name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        name = name.trimmed();
        // The length check keeps a lone quote character as it is; without it the same character
        // would count as both the opening and the closing quote.
        if (name.size() >= 2 && name.startsWith(QLatin1Char('\'')) && name.endsWith(QLatin1Char('\'')))
            name = name.mid(1, name.size() - 2);
        names << name;
    }
    return names;
}

// "(:n0, :n1, ...)" with its binds.
QString prjDupInList(const QStringList& names, SqlBinds& binds, const QString& prefix)
{
    // With the prefix "g" and two names the result is "(:g0, :g1)", and binds gains one entry for
    // each. An empty list would give "()", which is no valid IN list, so callers test for names
    // first.
    QStringList placeholders;
    for (const QString& name : names) {
        // The number is the count of placeholders before this one is added, so numbering starts at
        // 0 and stays unique within the prefix.
        const QString ph = QStringLiteral(":%1%2").arg(prefix).arg(placeholders.size());
        placeholders << ph;
        binds.append({ph, name});
    }
    return QLatin1Char('(') + placeholders.join(QLatin1String(", ")) + QLatin1Char(')');
}

// 1899-12-30 00:00 is the zero of the Delphi and OLE date type, so a stored zero stands for "no
// date". The comparison is strict: the zero itself fails, a later time on the same day passes.
bool prjDupDateAfterZero(const QVariant& v)
{
    const QDateTime d = SqlDialect::toDateTime(v);
    return d.isValid() && d > QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// Turns NULL, zero, negative values and text that is no number into NULL: 2.5 stays 2.5, while 0
// and -3 become NULL.
QVariant prjDupPositive(const QVariant& v) { return !v.isNull() && v.toDouble() > 0 ? QVariant(v.toDouble()) : prjDupNull(); }

// Writes the new Projekte row from the source record. The literal zeros keep GK, GesStd,
// RECH_NETTO, EING_NETTO and Geleistet of the source out of the copy, and SortNr starts as the new
// number. A column added to Projekte is not copied until it is named here in the column list, the
// placeholders and the binds.
void copyProjectRow(const QSqlDatabase& db, const QSqlRecord& src, const QString& newNr, const QString& newVorg)
{
    // The dialect brings each value into the form its column type needs on the connected database,
    // so values do not go from SELECT to INSERT unconverted.
    const SqlDialect& d = SqlDialect::of(db);
    const auto col = [&](const char* name, ColumnType type) {
        return d.toColumnValue(src.value(QLatin1String(name)), type);
    };
    // Dates that are missing, invalid or zero are written as NULL instead of as a day in 1899.
    const auto date = [&](const char* name) {
        const QVariant v = src.value(QLatin1String(name));
        return prjDupDateAfterZero(v) ? d.toColumnValue(v, ColumnType::Timestamp) : prjDupNull();
    };
    ExecQuery(db,
              QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, PROJ_BESCH, AUFTR_SUM, Restzeit, Abgeschlossen, "
                             "Loeschen, Sonder, SkipUeA, HOAIPara, Fremdleistg, AuftrArt, Beginn_Datum, Abschl_Datum, "
                             "FirstDate, LastDate, GK, GesStd, RECH_NETTO, EING_NETTO, Geleistet, SortNr) VALUES "
                             "(:nr, :vorg, :ebene, :besch, :auftr, :rest, :abg, :loe, :sonder, :skip, :hoai, :fremd, "
                             ":art, :beginn, :abschl, :first, :last, 0, 0, 0, 0, 0, :sortnr)"),
              {{QStringLiteral(":nr"), newNr},
               {QStringLiteral(":vorg"), newVorg.isEmpty() ? src.value(QStringLiteral("VORG")) : QVariant(newVorg)},
               {QStringLiteral(":ebene"), col("Ebene", ColumnType::SmallInt)},
               {QStringLiteral(":besch"), col("PROJ_BESCH", ColumnType::Varchar)},
               {QStringLiteral(":auftr"), col("AUFTR_SUM", ColumnType::Float)},
               {QStringLiteral(":rest"), col("Restzeit", ColumnType::Float)},
               {QStringLiteral(":abg"), col("Abgeschlossen", ColumnType::Boolean)},
               {QStringLiteral(":loe"), col("Loeschen", ColumnType::Boolean)},
               {QStringLiteral(":sonder"), col("Sonder", ColumnType::SmallInt)},
               {QStringLiteral(":skip"), col("SkipUeA", ColumnType::Boolean)},
               {QStringLiteral(":hoai"), col("HOAIPara", ColumnType::Varchar)},
               {QStringLiteral(":fremd"), col("Fremdleistg", ColumnType::Float)},
               {QStringLiteral(":art"), col("AuftrArt", ColumnType::SmallInt)},
               {QStringLiteral(":beginn"), date("Beginn_Datum")},
               {QStringLiteral(":abschl"), date("Abschl_Datum")},
               {QStringLiteral(":first"), date("FirstDate")},
               {QStringLiteral(":last"), date("LastDate")},
               {QStringLiteral(":sortnr"), newNr}});
    // Called after the INSERT, so the row with the new number already exists at this point.
    // Without a Global() object the SortNr written above stays.
    if (Global())
        SavePrjSortNrToDB(Global()->PrjSortParams(), newNr);
}

// Copies the project's row of the parameter table. Table and column names come from the parameter
// list at run time, so they are quoted as identifiers; only the values can be bound. Without a
// parameter list nothing is written.
void copyParamRow(const QSqlDatabase& db, const QString& sourceNr, const QString& newNr)
{
    const TProjektParamList* ppList = AllParams() ? AllParams()->ProjParams() : nullptr;
    if (!ppList)
        return;
    const SqlDialect& d = SqlDialect::of(db);
    const QString table = d.quoteIdentifier(ppList->DatName());
    const QString link = d.quoteIdentifier(ppList->LinkDetail());
    QSqlQuery srcQuery = ExecQuery(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :nr").arg(table, link),
                                   {{QStringLiteral(":nr"), sourceNr}});
    // A source without a parameter row is no error: the loop below is skipped and the INSERT
    // writes a row that holds only the link column with the new number.
    const bool hasRow = srcQuery.next();
    const QSqlRecord src = srcQuery.record();
    QStringList columns{link};
    QStringList placeholders{QStringLiteral(":p0")};
    SqlBinds binds{{QStringLiteral(":p0"), newNr}};
    // Keeps the three lists in step, one column, one placeholder and one bind per call. The link
    // column already holds ":p0", so the next field gets ":p1"; an address with its data column
    // takes two numbers.
    const auto add = [&](const QString& field, const QVariant& value) {
        const QString ph = QStringLiteral(":p%1").arg(binds.size());
        columns << d.quoteIdentifier(field);
        placeholders << ph;
        binds.append({ph, value});
    };
    for (int i = 0; hasRow && i < ppList->Count(); ++i) {
        const TProjektParam* p = ppList->Items(i);
        // A parameter can be defined without having a column in the table. Naming it in the INSERT
        // would make the whole copy fail, so it is passed over.
        if (!IsValidParamFieldName(p->FieldName()) || src.indexOf(p->FieldName()) < 0)
            continue;
        const QVariant v = src.value(p->FieldName());
        switch (p->Typ) {
        // NULL numbers and dates are left out of the INSERT, so their columns take the default of
        // the table. Text and address fields are written as NULL explicitly.
        case iftFloat:
            if (!v.isNull())
                add(p->FieldName(), d.toColumnValue(v, ColumnType::Float));
            break;
        case iftDate:
            if (!v.isNull())
                add(p->FieldName(), d.toColumnValue(v, ColumnType::Timestamp));
            break;
        case iftAdress: {
            add(p->FieldName(), v.isNull() ? prjDupNull() : QVariant(v.toString()));
            // An address is spread over two columns, the field itself and the same name with
            // "_Data". The second is copied only where the table has it, and NULL is kept apart
            // from an empty text.
            const QString data = p->FieldName() + QStringLiteral("_Data");
            if (src.indexOf(data) >= 0)
                add(data, src.isNull(data) ? prjDupNull() : QVariant(src.value(data).toString()));
            break;
        }
        case iftBool: add(p->FieldName(), d.toColumnValue(v, ColumnType::Boolean)); break;
        default: add(p->FieldName(), v.isNull() ? prjDupNull() : QVariant(v.toString()));
        }
    }
    // Ends the SELECT before the same connection writes to the table it was reading.
    srcQuery.finish();
    ExecQuery(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QLatin1String(", ")), placeholders.join(QLatin1String(", "))),
              binds);
}

void copyPartialServices(const QSqlDatabase& db, const QString& sourceNr, const QString& newNr)
{
    QSqlQuery src = ExecQuery(db, QStringLiteral("SELECT KUERZEL, BEZEICH, AUFTR_SUM, Geleistet, SollStd, HOAIPrz, InPopup "
                                                 "FROM Teilleistungen WHERE PROJ_NR = :nr"),
                              {{QStringLiteral(":nr"), sourceNr}});
    // Holds one source row in the order of the SELECT list; the indexes 0 to 6 below depend on
    // that order.
    struct Row {
        QVariant kuerzel, bezeich, auftr, geleistet, sollStd, hoaiPrz, inPopup;
    };
    // The rows are collected before the first INSERT because reading and writing use the same
    // table; a SELECT still open could otherwise meet the rows just added.
    std::vector<Row> rows;
    const SqlDialect& d = SqlDialect::of(db);
    while (src.next())
        rows.push_back({src.value(0), src.value(1), prjDupPositive(src.value(2)), prjDupPositive(src.value(3)),
                        prjDupPositive(src.value(4)), prjDupPositive(src.value(5)),
                        d.toColumnValue(src.value(6), ColumnType::Boolean)});
    src.finish();
    // Prepared once and executed per row. Each round has to bind all eight placeholders again, or
    // a value of the previous row would be written.
    QSqlQuery insert = PrepareQuery(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, InPopup, "
                                                       "AUFTR_SUM, Geleistet, SollStd, HOAIPrz) VALUES "
                                                       "(:nr, :k, :b, :p, :a, :g, :s, :h)"));
    for (const Row& r : rows) {
        d.bindValue(insert, QStringLiteral(":nr"), newNr);
        d.bindValue(insert, QStringLiteral(":k"), r.kuerzel);
        d.bindValue(insert, QStringLiteral(":b"), r.bezeich);
        d.bindValue(insert, QStringLiteral(":p"), r.inPopup);
        d.bindValue(insert, QStringLiteral(":a"), r.auftr);
        d.bindValue(insert, QStringLiteral(":g"), r.geleistet);
        d.bindValue(insert, QStringLiteral(":s"), r.sollStd);
        d.bindValue(insert, QStringLiteral(":h"), r.hoaiPrz);
        ExecQuery(insert);
    }
}

}  // namespace

bool ProjektDuplizieren(const QString& sourceNr, const QString& newNr, const QString& newVorg,
                        TActionFailure* failure)
{
    // The Transaction lives inside the try block, so it is already destroyed without a commit when
    // the handler runs. The handler therefore only reports and undoes nothing itself.
    try {
        const QSqlDatabase db = DatabaseConnection();
        if (!db.isOpen())
            return false;
        QSqlQuery src = ExecQuery(db, QStringLiteral("SELECT * FROM Projekte WHERE PROJ_NR = :nr"),
                                  {{QStringLiteral(":nr"), sourceNr}});
        // A missing source is thrown like a database error and so reaches the caller through the
        // same failure report.
        if (!src.next())
            throw VarodanError(QStringLiteral("Projekt \"%1\" nicht gefunden.").arg(sourceNr));
        // The record is a copy of the row's values, which is why the query can be finished before
        // the writing starts.
        const QSqlRecord record = src.record();
        src.finish();
        Transaction transaction(db);
        copyProjectRow(db, record, newNr, newVorg);
        copyParamRow(db, sourceNr, newNr);
        copyPartialServices(db, sourceNr, newNr);
        transaction.commit();
        return true;
    } catch (const std::exception& e) {
        // Keeps the exception itself next to the two texts, so the caller can still inspect or
        // rethrow it after this function has returned.
        if (failure)
            *failure = {std::current_exception(), ActionFailedText(14210, "Das Projekt konnte nicht dupliziert werden."),
                        QStringLiteral("Projekt kann nicht dupliziert werden: ") + ExceptionText(e)};
    }
    return false;
}

namespace {

struct StdTlRow {
    QString kuerzel;
    QString bezeich;
};

// Brings the standard list into one project without overwriting what it has. A missing key is
// inserted, a key with an empty description gets the standard one, and a key with a description
// stays as it is. Example: with "A" (empty) and "B" ("Entwurf") present and A, B, C as standard, A
// is filled, B is untouched and C is inserted. It opens no transaction; the caller holds one.
void insertStdTl(const QSqlDatabase& db, const QString& prjNr, const std::vector<StdTlRow>& standard)
{
    // One query per project instead of one per standard row. A NULL description reads as an empty
    // string here and is filled like an empty one.
    QHash<QString, QString> existing;  // key to description
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT KUERZEL, BEZEICH FROM Teilleistungen WHERE PROJ_NR = :nr"),
                            {{QStringLiteral(":nr"), prjNr}});
    while (q.next())
        existing.insert(q.value(0).toString(), q.value(1).toString());
    q.finish();
    for (const StdTlRow& row : standard) {
        const auto it = existing.constFind(row.kuerzel);
        if (it == existing.constEnd()) {
            ExecQuery(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, InPopup) "
                                         "VALUES (:nr, :k, :b, :p)"),
                      {{QStringLiteral(":nr"), prjNr}, {QStringLiteral(":k"), row.kuerzel},
                       {QStringLiteral(":b"), row.bezeich}, {QStringLiteral(":p"), true}});
            // A key that occurs twice in the standard list is then found the second time and not
            // inserted again.
            existing.insert(row.kuerzel, row.bezeich);
        } else if (it->isEmpty()) {
            ExecQuery(db, QStringLiteral("UPDATE Teilleistungen SET BEZEICH = :b, InPopup = :p "
                                         "WHERE PROJ_NR = :nr AND KUERZEL = :k"),
                      {{QStringLiteral(":b"), row.bezeich}, {QStringLiteral(":p"), true},
                       {QStringLiteral(":nr"), prjNr}, {QStringLiteral(":k"), row.kuerzel}});
        }
    }
}

}  // namespace

void StdTeilleistungenEinfuegen(const QString& groups, const QString& prjNr)
{
    const QSqlDatabase db = DatabaseConnection();
    std::vector<StdTlRow> standard;
    {
        // The braces end the query before the transaction begins; only the collected rows are
        // needed afterwards.
        SqlBinds binds;
        const QStringList names = prjDupNames(groups);
        // Without group names the source is the Teilleistungen rows that belong to no project.
        // With names it is StdTl, and building the IN list fills binds as well, so the statement
        // must be built before it is executed.
        const QString sql =
            names.isEmpty()
                ? QStringLiteral("SELECT KUERZEL, BEZEICH FROM Teilleistungen WHERE (PROJ_NR = '' OR PROJ_NR IS NULL) "
                                 "AND KUERZEL <> '' AND KUERZEL IS NOT NULL")
                : QStringLiteral("SELECT KUERZEL, BEZEICH FROM StdTl WHERE Gruppe IN %1 AND KUERZEL IS NOT NULL")
                      .arg(prjDupInList(names, binds, QStringLiteral("g")));
        QSqlQuery q = ExecQuery(db, sql, binds);
        while (q.next())
            standard.push_back({q.value(0).toString(), q.value(1).toString()});
    }
    // Covers all projects of the call: an error in one of them leaves the others unchanged too.
    Transaction transaction(db);
    // A project named by the caller gets the rows whatever its TlSpec, AuftrArt or HOAIPara say;
    // those are looked at only in the run over all projects.
    if (!prjNr.isEmpty()) {
        insertStdTl(db, prjNr, standard);
        transaction.commit();
        return;
    }
    TWaitDialog wait;
    wait.SetProgressBar(true);
    wait.BeginWait(QStringLiteral("Standard-Teilleistungen werden neu strukturiert."));
    wait.SetText2(QStringLiteral("Dieser Vorgang kann einige Zeit dauern."));
    struct Prj {
        QString nr;
        QVariant auftrArt;
        QString hoaiPara;
    };
    std::vector<Prj> projects;
    {
        // Projects with TlSpec set are not read at all. The list is complete before the loop
        // starts, because the loop updates the same table.
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR, AuftrArt, HOAIPara FROM Projekte "
                                                   "WHERE TlSpec = :f OR TlSpec IS NULL ORDER BY PROJ_NR"),
                                {{QStringLiteral(":f"), false}});
        while (q.next())
            projects.push_back({q.value(0).toString(), q.value(1), q.value(2).toString()});
    }
    try {
        for (size_t i = 0; i < projects.size(); ++i) {
            const Prj& p = projects[i];
            // Own partial services are assumed for AuftrArt 1, or for a NULL AuftrArt with a
            // HOAIPara that is more than blanks. Such a project gets no standard rows but has
            // TlSpec set, so later runs leave it out at the SELECT. With AuftrArt 0 the HOAIPara
            // does not matter.
            const bool ownSpec = (!p.auftrArt.isNull() && p.auftrArt.toInt() == 1) ||
                                 (p.auftrArt.isNull() && !p.hoaiPara.trimmed().isEmpty());
            if (ownSpec)
                ExecQuery(db, QStringLiteral("UPDATE Projekte SET TlSpec = :t WHERE PROJ_NR = :nr"),
                          {{QStringLiteral(":t"), true}, {QStringLiteral(":nr"), p.nr}});
            else
                insertStdTl(db, p.nr, standard);
            // Share of the projects before this one: with four projects the bar shows 0, 25, 50
            // and 75. The division is done in double, as integers would give 0 each time.
            wait.SetProgressBarPosition(quint16(std::lround(double(i) / double(projects.size()) * 100)));
        }
        // Inside the try block, so that a failing commit also closes the wait dialog.
        transaction.commit();
    } catch (...) {
        // Closes the dialog before the exception goes on; the plain throw keeps its original type
        // for the caller.
        wait.EndWait();
        throw;
    }
    wait.EndWait();
}

void StdVorgaengeEinfuegen(const QString& templates, const QString& prjNr)
{
    const QSqlDatabase db = DatabaseConnection();
    const QStringList names = prjDupNames(templates);
    // Tested before the IN list is built: no names would give invalid SQL, and a missing table
    // would make the query fail.
    if (names.isEmpty() || !SqlDialect::of(db).tableExists(db, QStringLiteral("StdVorg")))
        return;
    SqlBinds binds;
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT ID, PROJ_NR, VORG_NR, Parent, VORG_TYP, BEZEICH, PRIORITAET, STATUS, "
                                           "SB, Bemerk, TEILLEIST FROM StdVorg WHERE PROJ_NR IN %1 ORDER BY VORG_NR")
                                .arg(prjDupInList(names, binds, QStringLiteral("t"))),
                            binds);
    std::vector<SqlBinds> rows;
    const QString prj = QStringLiteral("{Prj}");
    // Taken once, so all tasks of one call carry the same time.
    const QVariant now = QDateTime::currentDateTime();
    while (q.next()) {
        // Number and parent get the same replacement, so a copied task still points to its copied
        // parent: for project "P7" the number "{Prj}.1" becomes "P7.1", and so does a parent
        // "{prj}.1", as case is ignored. Column indexes start at 2 because ID and PROJ_NR of the
        // template are not taken over.
        QString vorgNr = q.value(2).toString();
        QString parent = q.value(3).toString();
        vorgNr.replace(prj, prjNr, Qt::CaseInsensitive);
        parent.replace(prj, prjNr, Qt::CaseInsensitive);
        rows.push_back({{QStringLiteral(":nr"), prjNr},
                        {QStringLiteral(":vnr"), q.value(2).isNull() ? QVariant() : QVariant(vorgNr)},
                        {QStringLiteral(":parent"), q.value(3).isNull() ? QVariant() : QVariant(parent)},
                        {QStringLiteral(":typ"), q.value(4)},
                        {QStringLiteral(":bez"), q.value(5)},
                        {QStringLiteral(":prio"), q.value(6).isNull() ? QVariant() : QVariant(q.value(6).toInt())},
                        {QStringLiteral(":status"), q.value(7)},
                        {QStringLiteral(":sb"), q.value(8)},
                        {QStringLiteral(":bemerk"), q.value(9)},
                        {QStringLiteral(":tl"), q.value(10)},
                        {QStringLiteral(":datum"), now},
                        {QStringLiteral(":eig"), CurrentUserName()}});
    }
    q.finish();
    // Begins only after the templates are read, and commits when the last task is in; an exception
    // on the way leaves without a commit.
    Transaction transaction(db);
    for (const SqlBinds& row : rows)
        ExecQuery(db,
                  QStringLiteral("INSERT INTO Vorgaenge (PROJ_NR, VORG_NR, Parent, VORG_TYP, BEZEICH, PRIORITAET, STATUS, "
                                 "SB, Bemerk, TEILLEIST, DATUM, Eigentmr) VALUES (:nr, :vnr, :parent, :typ, :bez, :prio, "
                                 ":status, :sb, :bemerk, :tl, :datum, :eig)"),
                  row);
    transaction.commit();
}
