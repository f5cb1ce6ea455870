/*
 * Holds the checks, SQL and time arithmetic behind an editable grid of work entries. Loading joins
 * filter fragments into one SELECT, fills the record set and derives the clock texts for start and
 * end from the stored date and hours. Separate checks cover required fields, overlaps and clock
 * times that do not exist. Writing goes through an UPDATE guarded by the values read earlier, or
 * an INSERT that returns the new ID; both run the parameter callback and the booking before they
 * commit. Clock times travel as text, decimal hours or whole minutes, and the helpers near the end
 * convert between them.
 */
#include "KalenderTabelleRules.h"

#include "AllParams.h"
#include "DateFunctions.h"
#include "DmTables.h"
#include "PlannerItemRules.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "Sprache.h"
#include "Transaction.h"
#include "ZeitenBuchung.h"
#include "MemTable.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StoredDate.h"
#include "WallClock.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <utility>

// Returns the message number of the first test that fails, or 0 when the row may be posted. The
// order decides what is reported: a row with neither project nor date gives 451, not 473. Texts
// are trimmed first, so a field of blanks counts as empty.
int TabelleCheckBeforePost(const TTabellePostRow& row, const TTabellePostRules& rules)
{
    if (row.prjLocked)
        return 490;
    if (row.prjNr.trimmed().isEmpty())
        return 451;
    // This test and the next three apply only where their rule is set; project, Kuerzel, date and
    // hours are required in any case.
    if (rules.pflichtTeilleist && row.teilleist.trimmed().isEmpty())
        return 454;
    if (rules.pflichtVorgang && row.vorgNr.trimmed().isEmpty())
        return 449;
    if (rules.pflichtTaetig && row.bezeich.trimmed().isEmpty())
        return 455;
    if (rules.pflichtBemerk && row.bemerk.trimmed().isEmpty())
        return 456;
    if (row.kuerzel.trimmed().isEmpty())
        return 472;
    if (!row.datum.isValid())
        return 473;
    // Hours are floating point, so anything up to 0.0001 counts as none; negative hours are
    // refused here too.
    if (row.anzahl <= 0.0001)
        return 474;
    if (rules.prjRechteFilter && !row.prjInRechte)
        return 5308;
    return 0;
}

// Looks for another entry of the same NR on that day whose span crosses the given one. Spans are
// decimal hours from midnight: 8:30 for two hours runs from 8.5 to 10.5.
bool CheckOverlapDB(const QSqlDatabase& db, int id, const QString& nr, double hours, double zeitHours, const QDate& datum,
                    bool checkOverlap)
{
    // A start of 0 counts as no time of day entered, so there is no span to compare.
    if (!checkOverlap || zeitHours == 0)
        return false;
    // DATUM carries the time of day as well, so the day is matched as a half-open range from
    // midnight to the next midnight.
    SqlBinds binds{{QStringLiteral(":von"), QDateTime(datum, QTime(0, 0))},
                   {QStringLiteral(":bis"), QDateTime(datum.addDays(1), QTime(0, 0))},
                   {QStringLiteral(":nr"), nr}};
    QString sql = QStringLiteral("SELECT DATUM, ANZAHL FROM Zeiten WHERE DATUM >= :von AND DATUM < :bis AND NR = :nr");
    // An entry being edited would otherwise collide with its own stored row. An ID of 0 or less
    // excludes nothing.
    if (id > 0) {
        sql += QStringLiteral(" AND ID <> :id");
        binds.append({QStringLiteral(":id"), id});
    }
    // The span is drawn in by one minute at both ends so that adjoining entries do not count. With
    // 8:00 to 10:00 stored, a new hour from 10:00 has s = 10.017, which is past b = 10.
    const double s = zeitHours + 1.0 / 60;
    const double e = s + hours - 2.0 / 60;
    QSqlQuery q = ExecQuery(db, sql, binds);
    while (q.next()) {
        const QTime t = SqlDialect::toDateTime(q.value(0)).time();
        const double a = t.msecsSinceStartOfDay() / 3600000.0;
        const double b = a + q.value(1).toDouble();
        // Either the stored entry begins inside the new span, or the new span begins inside the
        // stored entry.
        if ((s < a && a < e) || (s > a && s < b))
            return true;
    }
    return false;
}

// Builds the page's SELECT together with its bind values. parts.order must not be empty, because
// the ID is appended to it after a comma.
TKalenderFilter TabelleSql(const TTabelleSqlParts& parts, const SqlDialect& dialect)
{
    QStringList columns{QStringLiteral("Zeiten.ID"), QStringLiteral("Kostenstellen.Kuerzel"), QStringLiteral("Zeiten.NR"),
                        QStringLiteral("Zeiten.DATUM"), QStringLiteral("Zeiten.ANZAHL"), QStringLiteral("Zeiten.PROJ_NR"),
                        QStringLiteral("Zeiten.BEZEICH"), QStringLiteral("Zeiten.KOSTEN"), QStringLiteral("Zeiten.GRUPPE"),
                        QStringLiteral("Zeiten.TEILLEIST"), QStringLiteral("Zeiten.VORG_NR"), QStringLiteral("Zeiten.Bemerk"),
                        QStringLiteral("Zeiten.BesLeist"), QStringLiteral("Zeiten.RgNr"), QStringLiteral("Zeiten.ENDDAT"),
                        // the calendar's series, pause and project columns stay empty here
                        QStringLiteral("-1 AS IdSerie"), QStringLiteral("0.0 AS PauseStd"), QStringLiteral("'' AS PROJ_BESCH"),
                        QStringLiteral("0 AS Color")};
    // Parameter columns are known only at run time, so their names are quoted in the dialect's
    // way.
    for (const QString& c : parts.paramColumns)
        columns << QStringLiteral("ZeitParam.") + dialect.quoteIdentifier(c);
    QString from = QStringLiteral(" FROM Zeiten LEFT JOIN Kostenstellen ON Zeiten.NR = Kostenstellen.NR");
    if (parts.prjSortNr) {
        columns << QStringLiteral("Projekte.SortNr");
    }
    // Projekte is joined once, whether the sort number, the rights filter or both need it. LEFT
    // JOIN keeps entries whose project is not found.
    if (parts.prjSortNr || !parts.prjRechteFilter.trimmed().isEmpty())
        from += QStringLiteral(" LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR");
    if (!parts.paramColumns.isEmpty())
        from += QStringLiteral(" LEFT JOIN ZeitParam ON Zeiten.ID = ZeitParam.ID_Zeiten");
    QStringList where;
    SqlBinds binds;
    // A blank fragment is dropped along with its binds. The parentheses keep an OR inside one
    // fragment from reaching into the next: "a OR b" and "c" become (a OR b) AND (c).
    const auto add = [&where, &binds](const QString& sql, const SqlBinds& b) {
        if (sql.trimmed().isEmpty())
            return;
        where << QLatin1Char('(') + sql + QLatin1Char(')');
        binds << b;
    };
    QString extended = parts.extended.sql;
    // The extended filter writes **ZEIT** where it means the time of day. That part has no column
    // of its own in Zeiten, so it is cut out of DATUM.
    extended.replace(QLatin1String("**ZEIT**"), QLatin1String("cast (Zeiten.DATUM as Time)"));
    add(extended, parts.extended.binds);
    add(parts.kuerzel.sql, parts.kuerzel.binds);
    add(parts.rechteFilterR, {});
    add(parts.quick.sql, parts.quick.binds);
    add(parts.prjRechteFilter, {});
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + from;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // the ID keeps rows of the same moment in a stable order
    sql += QStringLiteral(" ORDER BY ") + parts.order + QStringLiteral(", Zeiten.ID");
    return {sql, binds};
}

// Gives the ORDER BY term without the keywords. PROJ_NR, descending and with prjSortNr set,
// becomes "Projekte.SortNr DESC".
QString TabelleSortString(const QString& field, bool desc, bool prjSortNr)
{
    const QString dir = desc ? QStringLiteral(" DESC") : QString();
    if (field.compare(QLatin1String("DATUM"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Zeiten.DATUM") + dir;  // the date and the time of day in one column
    // This term needs the Projekte join, so TabelleSql must be given the same prjSortNr.
    if (prjSortNr && field.compare(QLatin1String("PROJ_NR"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Projekte.SortNr") + dir;
    return field + dir;
}

// Lists columns of Zeiten itself. ID is not among them, nor is Kuerzel, which the query takes from
// Kostenstellen. Keep the exact spelling, since TabelleRowUnchanged compares names
// case-sensitively.
QStringList TabelleWrittenColumns()
{
    return {QStringLiteral("DATUM"), QStringLiteral("ENDDAT"), QStringLiteral("ANZAHL"), QStringLiteral("NR"),
            QStringLiteral("KOSTEN"), QStringLiteral("GRUPPE"), QStringLiteral("PROJ_NR"), QStringLiteral("TEILLEIST"),
            QStringLiteral("VORG_NR"), QStringLiteral("BEZEICH"), QStringLiteral("Bemerk"), QStringLiteral("BesLeist"),
            QStringLiteral("RgNr")};
}

// Compares the row as stored now with the values the page read earlier. The stored columns lead
// the comparison; extra values in asRead are ignored.
bool TabelleRowUnchanged(const TStoredEntry& stored, const TTabelleValues& asRead)
{
    if (stored.columns.isEmpty())
        return false;  // deleted
    const auto readOf = [&asRead](const QString& column) {
        for (const auto& [name, value] : asRead)
            if (name == column)
                return value;
        // A column that was not read counts as null, so a stored value there normally shows up as
        // a change.
        return QVariant();
    };
    for (const auto& [column, value] : stored.columns) {
        const QVariant read = readOf(column);
        // Dates are compared as points in time, to the second, because their text or type may
        // differ between the database and the grid. Two invalid dates are equal.
        if (column == QLatin1String("DATUM") || column == QLatin1String("ENDDAT")) {
            const QDateTime a = SqlDialect::toDateTime(value), b = SqlDialect::toDateTime(read);
            if (a.isValid() != b.isValid() || (a.isValid() && a.secsTo(b) != 0))
                return false;
        } else if (column == QLatin1String("ANZAHL")) {
            // Null hours differ from zero hours, while rounding noise up to 1e-9 is no change.
            if (value.isNull() != read.isNull() || std::abs(value.toDouble() - read.toDouble()) > 1e-9)
                return false;
        } else if (column == QLatin1String("BesLeist")) {
            // Null and false are the same here, unlike with ANZAHL.
            if (value.toBool() != read.toBool())
                return false;
        } else if (value.toString() != read.toString()) {
            return false;
        }
    }
    return true;
}

// Puts the texts into the matching parameters and saves them for the entry. Without a parameter
// list or without texts nothing is written.
void TabelleWriteParamTexts(int id, const TTabelleParamTexts& texts)
{
    TProjektParamList* list = AllParams() ? AllParams()->ZeitParams() : nullptr;
    if (!list || texts.isEmpty())
        return;
    TProjParamValues values(list);
    values.LoadFields();
    for (int i = 0; i < values.Count(); ++i) {
        TProjParamValue* v = values.Items(i);
        // Field names match regardless of case; a text whose column is no parameter is passed
        // over.
        for (const auto& t : texts)
            if (t.first.compare(v->Fieldname(), Qt::CaseInsensitive) == 0)
                v->SetAsString(t.second);
    }
    values.SaveToDB(QString::number(id));
}

namespace {

// Names and placeholders grow in step, so index i means the same column in both: the second value
// is bound as :v1. Both lists must come in empty.
SqlBinds tabelleBinds(const TTabelleValues& values, QStringList& names, QStringList& placeholders)
{
    SqlBinds binds;
    for (int i = 0; i < values.size(); ++i) {
        names << values.at(i).first;
        placeholders << QStringLiteral(":v%1").arg(i);
        binds.append({placeholders.last(), values.at(i).second});
    }
    return binds;
}

}  // namespace

// Writes the row only if it still holds what was read, and throws TEntryChangedError otherwise.
// values must not be empty, or the SET clause would have no content.
void TabelleUpdateZeiten(const QSqlDatabase& db, int id, const TStoredEntry& stored, const TTabelleValues& values,
                         const std::function<void(int id)>& writeParams)
{
    if (stored.columns.isEmpty())
        throw TEntryChangedError();
    Transaction transaction(db);
    QStringList names, placeholders, sets;
    SqlBinds binds = tabelleBinds(values, names, placeholders);
    for (int i = 0; i < names.size(); ++i)
        sets << names.at(i) + QStringLiteral(" = ") + placeholders.at(i);
    QStringList where;
    // The guard adds the stored values to the WHERE clause and its binds to the same list, so
    // comparing and writing happen in one statement.
    AppendStoredGuard(sZeiten, stored, id, where, binds);
    TZeitenBuchung buchung(db);
    // Must run before the UPDATE, while the old row can still be read; Nachher follows once the
    // row and its parameters are written.
    buchung.Vorher(id);
    QSqlQuery q = ExecQuery(db, QStringLiteral("UPDATE Zeiten SET %1 WHERE %2").arg(sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                            binds);
    // No affected row means the guard did not match: the entry was changed or deleted in the
    // meantime. The throw leaves before the commit.
    if (q.numRowsAffected() <= 0)
        throw TEntryChangedError();
    if (writeParams)
        writeParams(id);
    buchung.Nachher(id);
    buchung.Buchen();
    transaction.commit();
}

// Inserts the entry and returns its new ID. At least one value must be non-null, because null ones
// are left out of the column list.
int TabelleInsertZeiten(const QSqlDatabase& db, const TTabelleValues& values, const std::function<void(int id)>& writeParams)
{
    Transaction transaction(db);
    TTabelleValues set;
    for (const auto& v : values)
        if (!v.second.isNull())  // the table's defaults for the rest
            set << v;
    QStringList names, placeholders;
    const SqlBinds binds = tabelleBinds(set, names, placeholders);
    const SqlDialect& dialect = SqlDialect::of(db);
    QSqlQuery q = PrepareQuery(db, QStringLiteral("INSERT INTO Zeiten (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")))
                                       + dialect.returning(QStringLiteral("ID")));
    for (const auto& b : binds)
        dialect.bindValue(q, b.first, b.second);
    const int id = int(ExecInsertReturningId(q));
    // Parameters refer to the entry by its ID, so they can be written only after the INSERT has
    // returned it.
    if (writeParams)
        writeParams(id);
    TZeitenBuchung buchung(db);
    // A new entry has no earlier state, so there is no call to Vorher as in the update.
    buchung.Nachher(id);
    buchung.Buchen();
    transaction.commit();
    return id;
}

// Rounds to whole minutes and wraps at 24 hours: 8.5 gives "08:30" and 25.5 gives "01:30". Zero or
// less gives an empty text, so a start at midnight shows as no time.
QString TabelleTimeText(double hours)
{
    const int minutes = int(std::lround(hours * 60.0));
    if (minutes <= 0)
        return {};
    return QStringLiteral("%1:%2").arg(minutes / 60 % 24, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Reads a typed time as decimal hours: "730" becomes "7:30" and then 7.5, and a plain "8" is 8.0.
// Empty text gives 0 and unreadable text -1, so callers must test for a negative result.
double TabelleTextHours(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // "0800" and "800" as typed without the colon
    const QString withColon = !t.contains(QLatin1Char(':')) && t.size() >= 3 ? t.left(t.size() - 2) + QLatin1Char(':') + t.right(2) : t;
    const QStringList parts = withColon.split(QLatin1Char(':'));
    bool okH = false, okM = true;
    const int h = parts.value(0).toInt(&okH);
    const int m = parts.size() > 1 ? parts.at(1).toInt(&okM) : 0;
    if (!okH || !okM || h < 0 || h > 24 || m < 0 || m > 59 || parts.size() > 2)
        return -1;
    return h + m / 60.0;
}

namespace {

TMemField tabField(const char* name, const QString& label, ColumnType type, bool visible = true, bool readOnly = false)
{
    TMemField f;
    f.FieldName = QString::fromLatin1(name);
    f.DisplayLabel = label;
    f.DataType = type;
    f.Visible = visible;
    f.ReadOnly = readOnly;
    f.Tag = 1;  // offered to the filters
    return f;
}

// The caption the other windows show for a column of Zeiten (the catalogue's, with the
// edition's labels); else the given caption, else the field name. Hidden columns need one
// too: screen readers list every header.
QString zeitenCaption(const char* name, const QString& fallback = {})
{
    const QString field = QString::fromLatin1(name);
    const TdmTable* zeiten = dmTab().FindTableByName(QStringLiteral("Zeiten"));
    const TdmField* f = zeiten ? zeiten->FindField(field) : nullptr;
    if (f && !f->DisplayLabel.isEmpty())
        return f->DisplayLabel;
    return !fallback.isEmpty() ? fallback : f ? f->DisplayName() : field;
}

}  // namespace

// Defines the grid's fields. ohneVorgang hides VORG_NR, BesLeist and RgNr but keeps them in the
// record set; einUser makes Kuerzel read-only.
void AddTabelleFields(TMemTable& mem, bool ohneVorgang, bool einUser)
{
    TMemField datum = tabField("DATUM", QStringLiteral("Datum"), ColumnType::Timestamp);
    datum.DisplayFormat = QStringLiteral("dd.MM.yyyy");
    TMemField zeit = tabField("Zeit", QStringLiteral("Uhrzeit"), ColumnType::Varchar);
    zeit.Size = 5;
    zeit.Tag = 0;  // no column of the table
    zeit.EditMask = QStringLiteral("!90:00;1;_");
    TMemField anzahl = tabField("ANZAHL", QStringLiteral("Stunden"), ColumnType::Float);
    anzahl.DisplayFormat = QStringLiteral("0.00");
    // Copying zeit carries over its size, edit mask and the Tag that keeps it from the filters.
    TMemField ende = zeit;
    ende.FieldName = QStringLiteral("Endzeit");
    ende.DisplayLabel = QStringLiteral("Ende");
    ende.Visible = false;
    TMemField kosten = tabField("KOSTEN", zeitenCaption("KOSTEN"), ColumnType::Float, true, true);
    kosten.DisplayFormat = QStringLiteral("0.00");
    TMemField enddat = tabField("ENDDAT", QStringLiteral("Ende"), ColumnType::Timestamp, true, true);
    enddat.DisplayFormat = QStringLiteral("dd.MM.yyyy hh:mm");
    for (const TMemField& f : {tabField("ID", zeitenCaption("ID", QStringLiteral("Eintragsnummer")), ColumnType::Integer, false, true),
                               tabField("Kuerzel", QStringLiteral("Kürzel"), ColumnType::Varchar, true, einUser),
                               tabField("NR", QStringLiteral("Kst.-St."), ColumnType::Varchar, true, true), datum, zeit, anzahl, ende,
                               tabField("PROJ_NR", QStringLiteral("Projekt"), ColumnType::Varchar),
                               tabField("BEZEICH", QStringLiteral("Tätigkeit"), ColumnType::Varchar), kosten,
                               tabField("GRUPPE", zeitenCaption("GRUPPE"), ColumnType::Varchar, true, true),
                               tabField("TEILLEIST", QStringLiteral("Teilleistung"), ColumnType::Varchar),
                               tabField("VORG_NR", QStringLiteral("Vorgang"), ColumnType::Varchar, !ohneVorgang),
                               tabField("Bemerk", QStringLiteral("Bemerkung"), ColumnType::Clob),
                               tabField("BesLeist", QStringLiteral("besondere Lstg."), ColumnType::Boolean, !ohneVorgang),
                               tabField("RgNr", QStringLiteral("Rechnung"), ColumnType::Varchar, !ohneVorgang),
                               tabField("IdSerie", zeitenCaption("IdSerie", QStringLiteral("Serie")), ColumnType::Integer, false, true),
                               tabField("PauseStd", zeitenCaption("PauseStd", QStringLiteral("Pause")), ColumnType::Float, false, true),
                               tabField("PROJ_BESCH", zeitenCaption("PROJ_BESCH", QStringLiteral("Projektbeschreibung")),
                                        ColumnType::Varchar, false, true),
                               tabField("Color", zeitenCaption("Color", QStringLiteral("Farbe")), ColumnType::Integer, false, true),
                               enddat})
        mem.AddField(f);
    mem.FieldRef(mem.FieldIndex(QStringLiteral("Zeit"))).Tag = 0;
    mem.FieldRef(mem.FieldIndex(QStringLiteral("Endzeit"))).Tag = 0;
}

// Runs the query and returns the number of rows. Zeit and Endzeit are not in the SELECT, so they
// are filled here row by row.
int LoadTabelle(const QSqlDatabase& db, const TTabelleSqlParts& parts, TMemTable& mem)
{
    const TKalenderFilter sql = TabelleSql(parts, SqlDialect::of(db));
    // the filters are stored user text: read-only, one statement, values bound
    mem.LoadFromReadOnlyQuery(db, sql.sql, sql.binds);
    // the time of day and the end as the grid shows them, from the stored date's digits: the
    // date itself is made when a row is shown, not here for every row
    const int fDatum = mem.FieldIndex(QStringLiteral("DATUM")), fZeit = mem.FieldIndex(QStringLiteral("Zeit"));
    const int fAnzahl = mem.FieldIndex(QStringLiteral("ANZAHL")), fEnde = mem.FieldIndex(QStringLiteral("Endzeit"));
    mem.DisableControls();
    for (int r = 0; r < mem.RecordCount(); ++r) {
        const TStoredStamp stamp = StoredStamp(mem.StoredValue(r, fDatum));
        if (!stamp.isValid())
            continue;  // no start, no end
        const int minute = stamp.minuteOfDay();
        // The first division is in whole numbers, the second is not: minute 510 gives 8 + 0.5 =
        // 8.5.
        const double start = minute / 60 + minute % 60 / 60.0;
        mem.SetValueDirect(r, fZeit, TabelleTimeText(start));
        // With 2.25 hours from 8.5 the end is 10.75, shown as "10:45". An end past midnight shows
        // only its time of day.
        mem.SetValueDirect(r, fEnde, TabelleTimeText(start + mem.Value(r, fAnzahl).toDouble()));
    }
    mem.EnableControls();
    return mem.RecordCount();
}

namespace {

int tabelleMinutes(double hours) { return int(std::lround(hours * 60.0)); }

}  // namespace

QDateTime TabelleStart(const QDate& day, double zeitHours) { return WallClockTime(day, tabelleMinutes(zeitHours)).at; }

// Start and hours are rounded to minutes separately and then added, as TabelleClockRefusal does,
// so both look at the same end: 8.5 and 2.25 give 510 + 135 = 645.
QDateTime TabelleEnd(const QDate& day, double zeitHours, double anzahl)
{
    return WallClockTime(day, tabelleMinutes(zeitHours) + tabelleMinutes(anzahl)).at;
}

// Returns a message when the start or end falls into an hour the clock skips, as at the change to
// summer time, and an empty text when both exist. The start is tested first, so it is the one
// named if both are missing.
QString TabelleClockRefusal(const QDate& day, double zeitHours, double anzahl)
{
    // Without a day there is no clock to ask; TabelleCheckBeforePost reports the missing date as
    // 473.
    if (!day.isValid())
        return {};
    const int start = tabelleMinutes(zeitHours);
    const int end = start + tabelleMinutes(std::max(0.0, anzahl));
    // an end the clock skips would be stored an hour later, its hours no longer the clock's
    const auto [field, minutes] = !WallClockTime(day, start).exists ? std::pair{QStringLiteral("Uhrzeit"), start}
                                  : !WallClockTime(day, end).exists ? std::pair{QStringLiteral("Ende"), end}
                                                                    : std::pair{QString(), 0};
    if (field.isEmpty())
        return {};
    // an end past midnight is skipped on the next day's clock
    const TSprachStringsTxt* s = SprachStrings();
    // Minutes may run past one day: 22:00 plus 4 hours is 1560, reported as minute 120 of the
    // following day. Without a message catalogue the bare number still makes the result non-empty,
    // so the refusal holds.
    return s ? s->GetMsgString3(14020, field, FormatHhMm(minutes % 1440), DateToStrLocal(day.addDays(minutes / 1440)))
             : QString::number(14020);
}
