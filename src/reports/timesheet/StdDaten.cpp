/*
 * Builds one employee's time sheet for one month from the database. DBLesen reads the employee,
 * sets up the conditional and empty columns, adds the time entries into project columns, then
 * appends breaks and target hours, sorts, and places the sum column. Hours lie in arrays counted
 * from 1, with the total in slot 32, so totals can only be formed once the rows are in. Prepared
 * statements and weekly hours stay in the object from call to call, while the grid and the
 * employee are replaced by each successful read. SetColumnsToPages has to follow DBLesen, because
 * PageCount reads the page numbers it assigns.
 */
#include "StdDaten.h"

#include "DateFunctions.h"
#include "Global.h"
#include "SollIst.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QLocale>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>

namespace {

const QStringList kStzConditions = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                    QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">=")};

// A stored yes/no word.
bool StzYesWord(const QString& text)
{
    // Entries must be lower case, since the text is trimmed and lowered before the lookup. Any
    // other word, and an empty text, counts as no.
    static const QStringList yes = {QStringLiteral("true"), QStringLiteral("ja"), QStringLiteral("yes"),
                                    QStringLiteral("wahr"), QStringLiteral("j"),  QStringLiteral("y"),
                                    QStringLiteral("1"),    QStringLiteral("x")};
    return yes.contains(text.trimmed().toLower());
}

// A stored number in German or C notation.
std::optional<double> StzNumber(const QString& text)
{
    bool ok = false;
    // German comes first, so "1,5" is 1.5 and "1.500" is 1500; only text that German notation
    // rejects is tried with a decimal point.
    double v = QLocale(QLocale::German).toDouble(text.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QDate StzFirstDay(int monat, int jahr) { return QDate(jahr, monat, 1); }

// The day of month of a stored date. SQLite's text is read directly: a local date and time
// costs a time-zone lookup per row.
int StzDayOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        bool ok = false;
        // In "2024-03-15 00:00:00" the day stands at positions 8 and 9. The length and the dash at
        // position 4 confirm that layout; other text goes through the full conversion below.
        const int day = text.mid(8, 2).toInt(&ok);
        if (ok && text.size() >= 10 && text.at(4) == u'-')
            return day;
    }
    return SqlDialect::toDateTime(value).date().day();
}

}  // namespace

const QStringList& StzZusSpBedingungen() { return kStzConditions; }

void TStzColumn::schreiben(QTextStream& out) const
{
    // The program's default locale decides the decimal separator, unlike StzNumber, which fixes
    // its notations.
    const QLocale locale;
    out << Nummer << ';' << TLeistKuerzel << ';';
    for (int i = 1; i <= 32; ++i)
        out << locale.toString(Stunden[i], 'f', 2) << ' ';
    out << '\n';
}

QString TZusSpalte::AsSQLField(const SqlDialect& dialect, const QString& placeholder, QVariant* value) const
{
    *value = QVariant();
    // The fallback still yields a select field under the column's name. DBLesen reads fields by
    // position, so leaving one out would shift all that follow. The value stays null, which tells
    // DBLesen to bind nothing.
    const QString none = QStringLiteral("0 AS ") + FieldName();
    if (!pp || !IsValidParamFieldName(pp->FieldName()) || !kStzConditions.contains(Bed.trimmed()))
        return none;
    switch (pp->Typ) {
    case iftBool:
        *value = StzYesWord(Value);
        break;
    case iftFloat: {
        const std::optional<double> v = StzNumber(Value);
        if (!v)
            return none;
        *value = *v;
        break;
    }
    // The fraction is cut off, not rounded: "2,7" is bound as 2.
    case iftInteger: {
        const std::optional<double> v = StzNumber(Value);
        if (!v)
            return none;
        *value = qint64(*v);
        break;
    }
    case iftDate: {
        // The form "31.12.2024" is tried first, then whatever the dialect's conversion accepts.
        QDateTime dt = QDateTime::fromString(Value.trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!dt.isValid())
            dt = SqlDialect::toDateTime(Value.trimmed());
        if (!dt.isValid())
            return none;
        *value = dialect.toDbValue(dt);
        break;
    }
    default:
        *value = Value;
        break;
    }
    // With Bed ">=" and ID 0 this reads: CASE WHEN ZeitParam.field >= :zus0 THEN Zeiten.ANZAHL
    // ELSE 0 END AS ZusSp_0. An entry without a ZeitParam row compares against NULL, which is not
    // true, and so adds 0.
    return QStringLiteral("CASE WHEN ZeitParam.") + dialect.quoteIdentifier(pp->FieldName()) + QLatin1Char(' ')
           + Bed.trimmed() + QLatin1Char(' ') + placeholder + QStringLiteral(" THEN Zeiten.ANZAHL ELSE 0 END AS ")
           + FieldName();
}

TStdZettel::TStdZettel(const QSqlDatabase& db)
    : m_db(db), m_sollStdBer(std::make_unique<TSollStdBerechnung>(db))
{
    m_sollStd.Clear();
    m_summen.Clear();
}

TStdZettel::~TStdZettel() = default;

void TStdZettel::SetZusSpList(const std::vector<TZusSpalte>& list)
{
    m_zusSpList = list;
    // ID must equal the position: the placeholder is named after the ID, but DBLesen binds the
    // values by index.
    for (size_t i = 0; i < m_zusSpList.size(); ++i)
        m_zusSpList[i].ID = int(i);
    // The kept statement has the old conditions in its text; dropping it makes DBLesen build both
    // the statement and m_zusValues again.
    m_qZeiten.reset();
}

QSqlQuery& TStdZettel::Prepared(std::optional<QSqlQuery>& query, const QString& sql)
{
    // The text counts only on the first call, so each query member must be used with one fixed
    // statement.
    if (!query)
        query.emplace(PrepareKeptQuery(m_db, sql));
    return *query;
}

void TStdZettel::BindMonth(QSqlQuery& query, int Monat, int Jahr) const
{
    const SqlDialect& dialect = SqlDialect::of(m_db);
    // The range is half open: for December 2024 it runs from 1 December up to, but not including,
    // 1 January 2025, so entries with a time on the last day are found. The number comes from
    // m_ma, so ReadEmployeeMonth has to run first.
    const QDate von = StzFirstDay(Monat, Jahr);
    dialect.bindValue(query, QStringLiteral(":nr"), m_ma.Nr);
    dialect.bindValue(query, QStringLiteral(":von"), QDateTime(von, QTime(0, 0)));
    dialect.bindValue(query, QStringLiteral(":nach"), QDateTime(von.addMonths(1), QTime(0, 0)));
}

const TWochenStdList& TStdZettel::WochenStd(const QString& Nr)
{
    // Read once per employee number and then served from the map, so later changes in the database
    // go unnoticed by this object. The reference stays valid when more employees are added, as map
    // entries do not move.
    auto it = m_wochenStd.find(Nr);
    if (it == m_wochenStd.end())
        it = m_wochenStd.emplace(Nr, m_sollStdBer->LoadWochenStd(Nr)).first;
    return *it->second;
}

void TStdZettel::ReadEmployeeMonth(const QString& Kuerzel, int Monat, int Jahr)
{
    // Cleared before the search, so that an unknown short name leaves Nr empty; the callers test
    // exactly that.
    m_ma.Clear();
    QSqlQuery& kst = Prepared(m_qKst, QStringLiteral("SELECT NR, BEZEICH, Kuerzel, GRUPPE, Region, UeberstBez, "
                                                    "UeberStdIncl, EintrDat, AustrDat FROM Kostenstellen "
                                                    "WHERE Kuerzel = :kuerzel"));
    SqlDialect::of(m_db).bindValue(kst, QStringLiteral(":kuerzel"), Kuerzel);
    ExecQuery(kst);
    if (!kst.next())
        return;
    m_ma.Nr = kst.value(0).toString();
    m_ma.Name = kst.value(1).toString();
    m_ma.Kuerzel = kst.value(2).toString();
    m_ma.Gruppe = kst.value(3).toString();
    m_ma.Region = kst.value(4).toString();
    m_ma.UeberStdBez = kst.value(5).toBool();
    m_ma.UeberStdIncl = kst.value(6).toDouble();
    m_ma.EintrDat = SqlDialect::toDateTime(kst.value(7)).date();
    m_ma.AustrDat = SqlDialect::toDateTime(kst.value(8)).date();
    kst.finish();

    QSqlQuery& soll = Prepared(m_qSollIst, QStringLiteral("SELECT SollStunden, UeberstKum, UrlaubKum, StdUrlaub "
                                                         "FROM Soll_Ist WHERE NR = :nr AND Monat = :monat"));
    const SqlDialect& dialect = SqlDialect::of(m_db);
    dialect.bindValue(soll, QStringLiteral(":nr"), m_ma.Nr);
    dialect.bindValue(soll, QStringLiteral(":monat"), EncodeMonthKey(Monat, Jahr));
    ExecQuery(soll);
    // A stored month record takes precedence over calculation. The holidays are set even then, to
    // leave the calculator on this employee's region.
    if (soll.next()) {
        m_ma.SollStunden = soll.value(0).toDouble();
        m_ma.UeberstKum = soll.value(1).toDouble();
        m_ma.UrlaubKum = soll.value(2).toDouble();
        m_ma.UrlaubAkt = soll.value(3).toDouble();
        soll.finish();
        m_sollStdBer->SetHolidays(m_ma.Region);
        return;
    }
    soll.finish();
    // Without a record only the target hours are calculated, limited by the dates of joining and
    // leaving; the overtime and holiday figures keep the 0 from Clear. The month is tested here
    // because DBSollIstLesen checks its range only after this call.
    if (Monat > 0 && m_sollStdBer->SetHolidays(m_ma.Region))
        m_ma.SollStunden = m_sollStdBer->GetSollStunden(StzFirstDay(Monat, Jahr), m_ma.EintrDat, m_ma.AustrDat,
                                                        WochenStd(m_ma.Nr));
}

TStzColumn& TStdZettel::AddColumn(TStzColumnTyp typ, const QString& nummer, const QString& sortNr)
{
    auto col = std::make_unique<TStzColumn>();
    col->Typ = typ;
    col->Nummer = nummer;
    col->SortNr = sortNr;
    col->Stunden.Clear();
    // The vector holds pointers, so the returned reference survives further columns and the later
    // sort.
    m_columns.push_back(std::move(col));
    return *m_columns.back();
}

void TStdZettel::ClearColumns()
{
    m_columns.clear();
    // This pointer does not own its column and would dangle once the columns are gone.
    m_sumColumn = nullptr;
    m_summen.Clear();
}

bool TStdZettel::DBLesen(const QString& Kuerzel, int Monat, int Jahr, bool MitTeilleist, bool MitPausen,
                         bool MitSollStd, TPosSumCol PosSumCol)
{
    // An invalid call empties the grid, but MA, Monat and Jahr keep the values of the previous
    // read.
    if (Kuerzel.isEmpty() || Monat < 1 || Monat > 12) {
        ClearColumns();
        return false;
    }
    ReadEmployeeMonth(Kuerzel, Monat, Jahr);
    ClearColumns();
    if (m_ma.Nr.isEmpty())
        return false;
    m_monat = Monat;
    m_jahr = Jahr;
    const SqlDialect& dialect = SqlDialect::of(m_db);

    // These columns come first so that column z belongs to condition z while the entries are read.
    // The sort keys later move them: "xxxxx01" for empty columns is less than "yyyyy00" here, and
    // "zzzzza" and "zzzzzb" put breaks and target hours behind both.
    for (size_t i = 0; i < m_zusSpList.size(); ++i)
        AddColumn(stzZusSp, QStringLiteral("davon"), QStringLiteral("yyyyy%1").arg(int(i), 2, 10, QLatin1Char('0')))
            .TLeistKuerzel = m_zusSpList[i].Name;
    for (int i = 1; i <= m_leerspalten; ++i)
        AddColumn(stzLeer, QString(), QStringLiteral("xxxxx%1").arg(i, 2, 10, QLatin1Char('0')));
    // The project search starts here. Otherwise an entry without a project number would match an
    // empty column, whose number and partial service are empty too.
    const size_t firstProject = m_columns.size();

    if (!m_qZeiten) {
        QString sql = QStringLiteral("SELECT Zeiten.PROJ_NR, Zeiten.DATUM, Zeiten.TEILLEIST, Zeiten.ANZAHL,\r\n");
        // Rebuilt together with the statement, so that values and placeholders always belong to
        // the same list.
        m_zusValues.clear();
        for (const TZusSpalte& zus : m_zusSpList) {
            QVariant value;
            sql += zus.AsSQLField(dialect, QStringLiteral(":zus%1").arg(zus.ID), &value) + QStringLiteral(",\r\n");
            m_zusValues << value;
        }
        sql += QStringLiteral("Projekte.PROJ_BESCH, Projekte.Sonder, Projekte.SortNr\r\n"
                              "FROM Zeiten LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR\r\n");
        if (!m_zusSpList.empty())
            sql += QStringLiteral("LEFT JOIN ZeitParam ON Zeiten.ID = ZeitParam.ID_Zeiten\r\n");
        // Ordered, so that columns of equal sort keys come out in the same order on every engine.
        sql += QStringLiteral("WHERE (Zeiten.NR = :nr) AND (Zeiten.DATUM >= :von) AND (Zeiten.DATUM < :nach)\r\n"
                              "ORDER BY Zeiten.DATUM, Zeiten.ID");
        m_qZeiten.emplace(PrepareQuery(m_db, sql));
    }
    QSqlQuery& q = *m_qZeiten;
    BindMonth(q, Monat, Jahr);
    // A null value belongs to a condition that became a plain 0, so its placeholder does not occur
    // in the statement.
    for (int i = 0; i < m_zusValues.size(); ++i)
        if (!m_zusValues.at(i).isNull())
            dialect.bindValue(q, QStringLiteral(":zus%1").arg(i), m_zusValues.at(i));
    ExecQuery(q);
    const bool sortNumbers = Global() && Global()->PrjSortParams().PrjSortTyp != pstAlpha;
    const int zusBase = 4;
    // Fields 0 to 3 are fixed and the conditional ones follow. With two of them, the project title
    // is field 6, the special code 7 and the sort number 8.
    const int bezCol = zusBase + int(m_zusSpList.size());
    bool result = false;
    while (q.next()) {
        result = true;
        const QString prjNr = q.value(0).toString();
        // Without partial services the key part is empty for each entry, which merges a project's
        // hours into one column.
        const QString tl = MitTeilleist ? q.value(2).toString() : QString();
        const int day = StzDayOf(q.value(1));
        TStzColumn* col = nullptr;
        for (size_t c = firstProject; c < m_columns.size() && !col; ++c)
            if (m_columns[c]->Nummer == prjNr && m_columns[c]->TLeistKuerzel == tl)
                col = m_columns[c].get();
        if (!col) {
            // Created at a project's first entry. If the project is missing from Projekte, the
            // joined fields are NULL and give an empty title and code 0.
            col = &AddColumn(stzProjekt, prjNr, sortNumbers ? q.value(bezCol + 2).toString() : prjNr);
            col->Bezeich = q.value(bezCol).toString();
            col->sonder = q.value(bezCol + 1).toInt();
            col->TLeistKuerzel = tl;
        }
        col->Stunden[day] += q.value(3).toDouble();
        // Direct indexing works only because the columns are not sorted until all entries are
        // read.
        for (size_t z = 0; z < m_zusSpList.size(); ++z)
            m_columns[z]->Stunden[day] += q.value(zusBase + int(z)).toDouble();
    }
    q.finish();

    m_sollStdBer->SetHolidays(m_ma.Region);
    // Filled even without a target column, since SumSonderTage divides by these hours. In a month
    // of 28 days, slots 29 to 31 stay 0.
    m_sollStd.Clear();
    const QDate first = StzFirstDay(Monat, Jahr);
    const TWochenStdList& wochenStd = WochenStd(m_ma.Nr);
    // Each day as the calculator's range from that day to that day counts it, without its
    // per-call work (the range's vectors, today's date).
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const QDate day(Jahr, Monat, d);
        m_sollStd[d] = TSollStdBerechnung::Beschaeftigt(day, m_ma.EintrDat, m_ma.AustrDat)
                           ? m_sollStdBer->SollStdTag(day, wochenStd)
                           : 0.0;
    }

    if (MitPausen) {
        TStzColumn& pause = AddColumn(stzPause, QStringLiteral("Pause"), QStringLiteral("zzzzza"));
        QSqlQuery& p = Prepared(m_qPausen, QStringLiteral("SELECT Pausen.DATUM, Pausen.ANZAHL FROM Pausen\r\n"
                                                          "WHERE (Pausen.NR = :nr) AND (Pausen.DATUM >= :von) "
                                                          "AND (Pausen.DATUM < :nach)"));
        BindMonth(p, Monat, Jahr);
        ExecQuery(p);
        while (p.next())
            pause.Stunden[StzDayOf(p.value(0))] += p.value(1).toDouble();
        p.finish();
    }
    // Copied before slot 32 is filled; the loop below totals it like the other columns.
    if (MitSollStd)
        AddColumn(stzSoll, QStringLiteral("Soll"), QStringLiteral("zzzzzb")).Stunden = m_sollStd;

    for (auto& col : m_columns) {
        double sum = 0.0;
        for (int d = 1; d <= 31; ++d)
            sum += col->Stunden[d];
        col->Stunden[32] = sum;
    }
    // Keys compare as text, so "10" comes before "9". Partial services of one project share the
    // key and are ordered by their short name.
    std::stable_sort(m_columns.begin(), m_columns.end(), [](const auto& a, const auto& b) {
        if (a->SortNr != b->SortNr)
            return a->SortNr < b->SortNr;
        return a->TLeistKuerzel < b->TLeistKuerzel;
    });
    // Needs the finished totals, because it adds slot 32 as well, and must come before the sum
    // column is filled from m_summen.
    SetSummen();

    // Added after the sort, so no sort key can move it from the first or last place.
    if (PosSumCol != sspNone) {
        auto sum = std::make_unique<TStzColumn>();
        sum->Typ = stzSumme;
        sum->TLeistKuerzel = SprachStrings() ? SprachStrings()->LoadStr(3521) : QString();
        sum->Stunden = m_summen;
        m_sumColumn = sum.get();
        if (PosSumCol == sspFirst)
            m_columns.insert(m_columns.begin(), std::move(sum));
        else
            m_columns.push_back(std::move(sum));
    }
    return result;
}

void TStdZettel::SetSummen()
{
    m_summen.Clear();
    for (const auto& col : m_columns) {
        // Breaks, target hours and conditional columns are not extra work, and code 5 is left out
        // on purpose: 8 hours on a normal project and 4 on one with code 5 give 8. DBSollIstLesen
        // would report 12 for the same month.
        if (col->Typ != stzProjekt || col->sonder == 5)
            continue;
        for (int i = 1; i <= 32; ++i)
            m_summen[i] += col->Stunden[i];
    }
}

void TStdZettel::DBSollIstLesen(const QString& Kuerzel, int Monat, int Jahr)
{
    if (Kuerzel.isEmpty())
        return;
    ReadEmployeeMonth(Kuerzel, Monat, Jahr);
    if (m_ma.Nr.isEmpty() || Monat < 1 || Monat > 12)
        return;
    QSqlQuery& q = Prepared(m_qSumme, QStringLiteral("SELECT SUM(ANZAHL) AS SumAnzahl FROM Zeiten\r\n"
                                                     "WHERE (Zeiten.NR = :nr) AND (Zeiten.DATUM >= :von) "
                                                     "AND (Zeiten.DATUM < :nach)"));
    BindMonth(q, Monat, Jahr);
    ExecQuery(q);
    // SUM over no entries returns one row holding NULL, which reads as 0. Only the total is
    // replaced; the day slots keep their former contents.
    m_summen[32] = q.next() ? q.value(0).toDouble() : 0.0;
    q.finish();
}

void TStdZettel::SetColumnsToPages(int StzMaxColumns)
{
    // At least one column per page avoids a division by zero. Seven columns at three per page get
    // pages 1, 1, 1, 2, 2, 2, 3; if the seventh is the sum column, the sixth moves to page 3 with
    // it.
    const int perPage = std::max(1, StzMaxColumns);
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i]->Page = int(i) / perPage + 1;
    const size_t n = m_columns.size();
    // The sum column never stands alone on a page of its own.
    if (n >= 2 && m_columns[n - 1].get() == m_sumColumn && m_columns[n - 1]->Page > 1
        && m_columns[n - 2]->Page != m_columns[n - 1]->Page)
        m_columns[n - 2]->Page = m_columns[n - 1]->Page;
}

double TStdZettel::SumSonderStd(int sonder) const
{
    double sum = 0.0;
    for (const auto& col : m_columns)
        if (col->Typ == stzProjekt && col->sonder == sonder)
            sum += col->Stunden[32];
    return sum;
}

double TStdZettel::SumSonderTage(int sonder) const
{
    double days = 0.0;
    for (const auto& col : m_columns) {
        if (col->Typ != stzProjekt || col->sonder != sonder)
            continue;
        // Hours become days by each day's own target: 4 hours against a target of 8 count as 0.5.
        // Days without a target are skipped, as they cannot be divided by.
        for (int d = 1; d <= 31; ++d)
            if (m_sollStd[d] > 0)
                days += col->Stunden[d] / m_sollStd[d];
    }
    return days;
}

double TStdZettel::DurchSchnSollStdTag()
{
    // Refers to the employee read last, and gives 0 when no current weekly hours exist.
    const TWochenStd* akt = WochenStd(m_ma.Nr).AktWochenStunden();
    return akt ? akt->DurchSchnStd() : 0.0;
}

int CountRunPages(TStdZettel& stdz, const QStringList& kuerzel, const QDate& monatVon, const QDate& monatBis,
                  bool mitTeilleist, TPosSumCol posSumCol, int maxColumns)
{
    // Reads each grid in full, so stdz afterwards holds the last employee and month rather than
    // what it held before. January to March with two names makes six reads; an unknown name still
    // counts as one page.
    int pages = 0;
    for (QDate m(monatVon.year(), monatVon.month(), 1); m.isValid() && m <= monatBis; m = m.addMonths(1))
        for (const QString& k : kuerzel) {
            stdz.DBLesen(k, m.month(), m.year(), mitTeilleist, false, false, posSumCol);
            stdz.SetColumnsToPages(maxColumns);
            pages += std::max(1, stdz.PageCount());
        }
    return pages;
}
