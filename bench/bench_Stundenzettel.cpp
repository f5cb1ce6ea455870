// The time sheet of one month for the 200 employees of the recalculation benchmark's fixture
// (its last year, with breaks, weekly hours and two time parameters added for that month), run
// to the printed PDF: the report form reads the employees and their grids (partial services,
// breaks, target hours, two conditional columns, sum column; the year's month figures before
// the month), lays the pages out and writes them with SaveReportPages. The fair baseline is
// the plain way to the same file: the same statements prepared once and read into vectors,
// each employee's grid put together from them, and its pages drawn with QPainter on a
// QPdfWriter at the same resolution (the same fonts, texts, fills, frames and lines, page by
// page as the form splits the columns). Both sides write the same 400 pages; the program also
// measures every text for the layout (SQLite; a single run measured anywhere from 0.95 to 1.70,
// so the verdict takes the median of five rounds, within a band that either side grown twice as
// slow leaves). PostgreSQL (when VARODAN_TEST_PG is set) on a tenth of the employees, printed
// only. Exits non-zero outside the band, when the page counts differ or when the grids' hours
// differ.

#include "AllParams.h"
#include "BenchEngines.h"
#include "BenchRatio.h"
#include "BenchRechnenFixture.h"
#include "BulkStatement.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "DateFunctions.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "RepStdZ.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "SqlExec.h"
#include "StdDaten.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// The month before and the month after kMonat are both addressed as kMonat minus or plus one, and
// monthStart builds the latter within the same year. The value therefore has to stay between 1 and
// 11: QDate(2023, 13, 1) is no valid date.
constexpr int kJahr = 2023;
constexpr int kMonat = 6;
// If the two sides took equal time, doubling the program's would give 2.0, above 1.8, and doubling
// the plain side's 0.5, below 0.6.
constexpr double kLimit = 1.8;
constexpr double kFloor = 0.6;

// What a run read: all hours in the sums, breaks, conditional columns and the year's months.
struct Figures {
    // ist, pausen, zus0 and zus1 belong to the month kMonat alone; jahr holds only the worked
    // hours of the months before it, January to May.
    double ist = 0, pausen = 0, zus0 = 0, zus1 = 0, jahr = 0;
    bool operator==(const Figures& o) const
    {
        // The two sides add the same doubles in a different order, so equality allows for
        // rounding: totals closer than 0.01 hours count as the same.
        const auto eq = [](double a, double b) { return std::fabs(a - b) < 0.01; };
        return eq(ist, o.ist) && eq(pausen, o.pausen) && eq(zus0, o.zus0) && eq(zus1, o.zus1) && eq(jahr, o.jahr);
    }
};

// Also serves as the exclusive end of the month before. June is DATUM >= 1 June 00:00 and DATUM <
// 1 July 00:00, so an entry late on 30 June still counts whatever its time of day.
QVariant monthStart(int monat) { return QDateTime(QDate(kJahr, monat, 1), QTime(0, 0)); }

// The conditional columns for TStdZettel and the form. ParamByFieldName is dereferenced unchecked,
// so addMonthData must have put both parameters into the list first. plainPdf spells the same two
// conditions out in its SQL; a change here has to be made there too, or the figures no longer
// match.
std::vector<TZusSpalte> zusatzspalten()
{
    std::vector<TZusSpalte> list(2);
    list[0].Name = QStringLiteral("bezahlt");
    list[0].pp = *AllParams()->ZeitParams()->ParamByFieldName(QStringLiteral("Bezahlt"));
    list[0].Bed = QStringLiteral("=");
    list[0].Value = QStringLiteral("ja");
    list[1].Name = QStringLiteral("Faktor > 0,5");
    list[1].pp = *AllParams()->ZeitParams()->ParamByFieldName(QStringLiteral("Faktor"));
    list[1].Bed = QStringLiteral(">");
    list[1].Value = QStringLiteral("0,5");
    return list;
}

// Weekly hours and entry dates, a break and time parameters for every entry of the month.
void addMonthData(const QSqlDatabase& db, int employees)
{
    // The list belongs to the global parameters and outlives one database. main calls this
    // function once per engine, so the parameters are added only while the list is empty; a second
    // call finds them and just creates the table.
    TProjektParamList& zp = *AllParams()->ZeitParams();
    if (zp.Count() == 0) {
        for (const auto& [name, typ] : {std::pair{"Bezahlt", iftBool}, std::pair{"Faktor", iftFloat}}) {
            TProjektParam* p = zp.Add();
            p->SetDisplayName(QString::fromLatin1(name));
            p->Typ = typ;
            p->ID = p->SortNr = zp.Count();
        }
    }
    // The columns of this table come from the parameter list, so any table left from another list
    // is dropped before CreateSQL builds it anew.
    DropTable(db, zp.DatName());
    for (const QString& sql : zp.CreateSQL(&SqlDialect::of(db)))
        ExecSql(db, sql);
    Transaction transaction(db);
    // Without a WHERE clause every cost centre gets the date. Together with the same AbDatum
    // below, entry and weekly hours cover the whole reported year.
    ExecQuery(db, QStringLiteral("UPDATE Kostenstellen SET EintrDat = :d"),
              {{QStringLiteral(":d"), QDateTime(QDate(2010, 1, 1), QTime(0, 0))}});
    auto wochen = PrepareBulkStatement(
        db, QStringLiteral("INSERT INTO WochenStd (NR, Std1, Std2, Std3, Std4, Std5, Std6, Std7, AbDatum) "
                           "VALUES (?, 8, 8, 8, 8, 6, 0, 0, ?)"));
    for (int m = 0; m < employees; ++m) {
        wochen->bind(0, benchrechnen::employee(m));
        wochen->bind(1, QDateTime(QDate(2010, 1, 1), QTime(0, 0)));
        wochen->exec();
    }
    wochen->finish();
    // The entries are collected in memory and the query finished before the inserts begin, so no
    // SELECT is still open on the connection while Pausen and ZeitParam are written.
    std::vector<std::pair<qint64, QVariantList>> entries;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID, NR, PROJ_NR, DATUM FROM Zeiten WHERE DATUM >= :von AND DATUM < :nach"),
                            {{QStringLiteral(":von"), monthStart(kMonat)}, {QStringLiteral(":nach"), monthStart(kMonat + 1)}});
    while (q.next())
        entries.push_back({q.value(0).toLongLong(), {q.value(1), q.value(2), q.value(3)}});
    q.finish();
    auto pause = PrepareBulkStatement(
        db, QStringLiteral("INSERT INTO Pausen (NR, PROJ_NR, DATUM, ANZAHL, ID_Zeiten) VALUES (?, ?, ?, 0.5, ?)"));
    auto param = PrepareBulkStatement(db, QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, Bezahlt, Faktor) VALUES (?, ?, ?)"));
    for (const auto& [id, row] : entries) {
        // The first three values of a break are the entry's own NR, PROJ_NR and DATUM. Only the
        // date, index 2, is converted, so that it is bound as a date and time whatever type the
        // driver returned. The amount is fixed at 0.5 in the statement.
        for (int i = 0; i < 3; ++i)
            pause->bind(i, i == 2 ? QVariant(SqlDialect::toDateTime(row[2])) : row[i]);
        pause->bind(3, id);
        pause->exec();
        param->bind(0, id);
        // Bezahlt is true for even IDs, and Faktor runs through 0, 0.25, 0.5 and 0.75. ID 6 is
        // paid with factor 0.5, which fails the strict "> 0,5"; ID 7 is unpaid with 0.75, which
        // passes. So half the IDs meet the first condition, a quarter the second, and none meets
        // both.
        param->bind(1, id % 2 == 0);
        param->bind(2, 0.25 * double(id % 4));
        param->exec();
    }
    pause->finish();
    param->finish();
    transaction.commit();
    UsersStatistics(db);
}

// Collects the program's figures straight from TStdZettel, without form or PDF. measure calls it
// once outside the timed rounds and holds the result against what plainPdf adds up. The names K0,
// K1 and so on must match the Kuerzel in the fixture.
Figures runStdZettel(const QSqlDatabase& db, int employees)
{
    Figures f;
    TStdZettel z(db);
    z.SetZusSpList(zusatzspalten());
    for (int m = 0; m < employees; ++m) {
        const QString kuerzel = QStringLiteral("K%1").arg(m);
        // One TStdZettel is reused for all reads, so IstStd has to be taken right after each read,
        // before the next one replaces the month.
        for (int monat = 1; monat < kMonat; ++monat) {
            z.DBSollIstLesen(kuerzel, monat, kJahr);
            f.jahr += z.IstStd();
        }
        z.DBLesen(kuerzel, kMonat, kJahr, true, true, true, sspLast);
        z.SetColumnsToPages(10);
        f.ist += z.IstStd();
        for (int c = 0; c < z.ColumnCount(); ++c) {
            const TStzColumn& col = z.Column(c);
            // Entries 1 to 31 are the days and entry 32 is the month's total, so one value per
            // column is enough.
            if (col.Typ == stzPause)
                f.pausen += col.Stunden[32];
            else if (col.Typ == stzZusSp)
                (col.TLeistKuerzel == QLatin1String("bezahlt") ? f.zus0 : f.zus1) += col.Stunden[32];
        }
    }
    return f;
}

// Sunday comes first, so Qt's dayOfWeek(), 1 for Monday to 7 for Sunday, is taken modulo 7 as the
// index: Sunday gives 7 % 7 = 0, "So".
const char* const kWeekdays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char* const kMonths[] = {"Januar", "Februar", "März", "April", "Mai", "Juni",
                               "Juli", "August", "September", "Oktober", "November", "Dezember"};

QMap<int, QString> sheetTexts()
{
    QMap<int, QString> t;
    t[0] = QStringLiteral("Stundenzettel");
    t[1] = QStringLiteral("Tag");
    t[2] = QStringLiteral("Summe");
    t[3] = QStringLiteral("Übertrag Vorjahr");
    t[4] = QStringLiteral("Sollstunden");
    t[5] = QStringLiteral("Iststunden");
    t[6] = QStringLiteral("Differenz");
    t[7] = QStringLiteral("bis");
    // Weekdays take the keys 101 ("So") to 107 ("Sa") and months 201 ("Januar") to 212
    // ("Dezember"). The month names go through fromUtf8 because of the umlaut in "März".
    for (int d = 0; d < 7; ++d)
        t[101 + d] = QString::fromLatin1(kWeekdays[d]);
    for (int m = 0; m < 12; ++m)
        t[201 + m] = QString::fromUtf8(kMonths[m]);
    t[1001] = QStringLiteral("Varodan");
    t[1002] = QStringLiteral("Stundenzettel");
    t[1003] = QStringLiteral("Seite");
    return t;
}

// The switches decide which columns and sums the form produces. plainPdf draws a fixed set of
// columns, so turning one off here without removing its counterpart there would compare different
// work and could change the page count.
TStzOptionen sheetOptions()
{
    TStzOptionen o;
    o.MitGesStd = true;  // the year's months before the month, as in the statements above
    o.MitTeillst = true;
    o.MitPausen = true;
    o.MitSollStd = true;
    o.PosSumSp = sspLast;
    return o;
}

// The program's road: the form over all active staff, laid out and written to the PDF file.
// Gives the pages written.
int programPdf(const QSqlDatabase& db, const QString& file)
{
    // The form is built anew in each run, which puts reading the data inside the timed part.
    // Prepare hands out a reference, so the form has to live until the pages are saved and
    // counted.
    TReportStundenzettel form(db);
    form.SprList = sheetTexts();
    form.SetZusSpList(zusatzspalten());
    const QDate month(kJahr, kMonat, 1);
    form.Init(QStringLiteral("*"), month, month, sheetOptions());
    const TReportPages& pages = form.Prepare();
    QString error;
    // A failed write is thrown rather than returned, so it ends the benchmark in main with exit
    // code 2 instead of being timed as a fast run.
    if (!SaveReportPages(pages, file, &error))
        throw std::runtime_error(error.toStdString());
    return pages.PageCount();
}

// Sizes are given in pixels at 96 dpi and turned into points, which keeps them the same at any
// writer resolution: 19 pixels become 14.25 points, 11 become 8.25.
QFont sheetFont(double pixels96, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(pixels96 * 72.0 / 96.0);
    f.setBold(bold);
    return f;
}

// Two decimals with a decimal comma and no thousands separator: 1234.5 becomes "1234,50".
QString sheetNumber(double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

// One column of a plain sheet: its header texts and hours per day (index 32: the month).
struct PlainColumn {
    QString nummer{};
    QString tl{};
    // Index 0 stays unused, so a day of the month is its own index and 33 entries reach up to the
    // total at 32.
    std::array<double, 33> hours{};
    // Marks the sum column, whose values are drawn in bold and also when they are zero.
    bool sum = false;
};

// The plain way to the same file: the statements the form runs, prepared once and read into
// vectors, each employee's grid put together and drawn page by page with QPainter.
int plainPdf(const QSqlDatabase& db, int employees, const QString& file, Figures* figures)
{
    Figures f;
    const SqlDialect& dialect = SqlDialect::of(db);
    QStringList staff;
    {
        // Someone whose leaving date is today still counts as staff. The order fixes whose sheet
        // comes first, and the main loop takes at most the requested number from the front of this
        // list.
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Kuerzel FROM Kostenstellen WHERE Personal = :ja "
                                                   "AND (AustrDat IS NULL OR AustrDat >= :heute) ORDER BY BEZEICH, Kuerzel"),
                                {{QStringLiteral(":ja"), true}, {QStringLiteral(":heute"), QDateTime(QDate::currentDate(), QTime(0, 0))}});
        while (q.next())
            staff << q.value(0).toString();
    }
    QSqlQuery kst = PrepareQuery(db, QStringLiteral("SELECT NR, BEZEICH, Kuerzel, GRUPPE, Region, UeberstBez, UeberStdIncl, "
                                                    "EintrDat, AustrDat FROM Kostenstellen WHERE Kuerzel = :kuerzel"));
    QSqlQuery soll = PrepareQuery(db, QStringLiteral("SELECT SollStunden, UeberstKum, UrlaubKum, StdUrlaub FROM Soll_Ist "
                                                     "WHERE NR = :nr AND Monat = :monat"));
    QSqlQuery summe = PrepareQuery(db, QStringLiteral("SELECT SUM(ANZAHL) AS SumAnzahl FROM Zeiten WHERE (Zeiten.NR = :nr) "
                                                      "AND (Zeiten.DATUM >= :von) AND (Zeiten.DATUM < :nach)"));
    QSqlQuery wochen = PrepareQuery(db, QStringLiteral("SELECT * FROM WochenStd WHERE NR = :nr ORDER BY AbDatum"));
    // The outer joins keep entries without a project or a parameter row; a missing parameter makes
    // the condition null, which falls to ELSE 0. addMonthData writes one ZeitParam row per entry,
    // so the join does not count hours twice.
    QSqlQuery zeiten = PrepareQuery(db, QStringLiteral(
        "SELECT Zeiten.PROJ_NR, Zeiten.DATUM, Zeiten.TEILLEIST, Zeiten.ANZAHL,\r\n"
        "CASE WHEN ZeitParam.Bezahlt = :zus0 THEN Zeiten.ANZAHL ELSE 0 END AS ZusSp_0,\r\n"
        "CASE WHEN ZeitParam.Faktor > :zus1 THEN Zeiten.ANZAHL ELSE 0 END AS ZusSp_1,\r\n"
        "Projekte.PROJ_BESCH, Projekte.Sonder, Projekte.SortNr\r\n"
        "FROM Zeiten LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR\r\n"
        "LEFT JOIN ZeitParam ON Zeiten.ID = ZeitParam.ID_Zeiten\r\n"
        "WHERE (Zeiten.NR = :nr) AND (Zeiten.DATUM >= :von) AND (Zeiten.DATUM < :nach)\r\n"
        "ORDER BY Zeiten.DATUM, Zeiten.ID"));
    QSqlQuery pausen = PrepareQuery(db, QStringLiteral("SELECT Pausen.DATUM, Pausen.ANZAHL FROM Pausen WHERE (Pausen.NR = :nr) "
                                                       "AND (Pausen.DATUM >= :von) AND (Pausen.DATUM < :nach)"));
    // Serves the three statements that share the placeholders :nr, :von and :nach. It also
    // executes them, so any further placeholder, such as :zus0 and :zus1 of zeiten, must be bound
    // before the call.
    const auto month = [&](QSqlQuery& q, const QString& nr, int monat) {
        dialect.bindValue(q, QStringLiteral(":nr"), nr);
        dialect.bindValue(q, QStringLiteral(":von"), monthStart(monat));
        dialect.bindValue(q, QStringLiteral(":nach"), monthStart(monat + 1));
        ExecQuery(q);
    };
    struct Employee {
        QString nr, name;
        double soll = 0;
    };
    // Reads the staff row and the target hours stored for one month. An unknown Kuerzel leaves nr
    // empty, and a month without a Soll_Ist row leaves soll at 0. Both queries are finished before
    // they are bound again for the next month.
    const auto employee = [&](const QString& kuerzel, int monat) {
        dialect.bindValue(kst, QStringLiteral(":kuerzel"), kuerzel);
        ExecQuery(kst);
        std::vector<QVariantList> rows;
        while (kst.next())
            rows.push_back({kst.value(0), kst.value(1), kst.value(2), kst.value(3), kst.value(4), kst.value(5),
                            kst.value(6), kst.value(7), kst.value(8)});
        kst.finish();
        Employee e;
        if (!rows.empty())
            e = {rows.front()[0].toString(), rows.front()[1].toString(), 0};
        dialect.bindValue(soll, QStringLiteral(":nr"), e.nr);
        dialect.bindValue(soll, QStringLiteral(":monat"), EncodeMonthKey(monat, kJahr));
        ExecQuery(soll);
        if (soll.next())
            e.soll = soll.value(0).toDouble();
        soll.finish();
        return e;
    };

    // Resolution and page layout are set before the painter opens the writer, as the first page
    // starts there. With zero margins all coordinates count from the edge of the paper.
    QPdfWriter writer(file);
    writer.setResolution(ReportLayoutDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    // Dots per millimetre. All positions and sizes below are in millimetres and pass through box
    // or line, which scale them.
    const double dot = ReportLayoutDpi / 25.4;
    const auto box = [dot](double x, double y, double w, double h) { return QRectF(x * dot, y * dot, w * dot, h * dot); };
    const auto line = [&](double x1, double y1, double x2, double y2) {
        painter.drawLine(QLineF(x1 * dot, y1 * dot, x2 * dot, y2 * dot));
    };
    const QFont title = sheetFont(19, true), title2 = sheetFont(15, true), text = sheetFont(11), bold = sheetFont(11, true);
    const QPen hairline(Qt::black, 0);
    constexpr double left = 10, top = 10, dayCol = 21, colW = 18, rowH = 4.5, header = 5, block = 30, band = 190;
    // (190 - 21) / 18 is 9.39, so nine columns fit beside the day column. The lower bound of 1
    // keeps the page split from dividing by zero if the columns are made wider than the band.
    const int perPage = std::max(1, int((band - dayCol) / colW));
    const QColor weekend(128, 128, 128);
    const QString monthName = QString::fromUtf8(kMonths[kMonat - 1]);
    // the font is set only when it changes, as any painting loop would
    const QFont* current = nullptr;
    // Fonts are compared by address, not by content, so only the named fonts above, which live as
    // long as the painting, may be passed in; a temporary could reuse an old address and be
    // skipped.
    const auto useFont = [&](const QFont& font) {
        if (current != &font) {
            painter.setFont(font);
            current = &font;
        }
    };
    int pages = 0;
    for (int m = 0; m < employees && m < staff.size(); ++m) {
        const QString& kuerzel = staff[m];
        // the year: the holiday row, then the months before this one
        double yearSoll = 0, yearIst = 0;
        // Only the statements matter here; the returned values are not used.
        employee(kuerzel, 0);
        for (int monat = 1; monat < kMonat; ++monat) {
            const Employee e = employee(kuerzel, monat);
            month(summe, e.nr, monat);
            // A SUM over no entries still gives one row, holding null, which reads as 0.
            if (summe.next()) {
                yearIst += summe.value(0).toDouble();
                f.jahr += summe.value(0).toDouble();
            }
            summe.finish();
            yearSoll += e.soll;
        }
        const Employee e = employee(kuerzel, kMonat);
        dialect.bindValue(wochen, QStringLiteral(":nr"), e.nr);
        ExecQuery(wochen);
        std::array<double, 7> week{};  // Monday first
        // Rows come in order of AbDatum and each overwrites the one before, so the row with the
        // latest date stands. Std1 goes to index 0, Monday.
        while (wochen.next())
            for (int d = 0; d < 7; ++d)
                week[size_t(d)] = wochen.value(QStringLiteral("Std%1").arg(d + 1)).toDouble();
        wochen.finish();
        // the grid: a column per project and partial service, breaks, target hours, the two
        // conditional columns, the sum
        std::map<QString, PlainColumn> projects;
        PlainColumn pause{QStringLiteral("Pause")}, target{QStringLiteral("Soll")}, zus0{QStringLiteral("bezahlt")},
            zus1{QStringLiteral("Faktor > 0,5")}, sum{QStringLiteral("Summe")};
        sum.sum = true;
        // The boolean passes through the dialect because engines store it differently. Both
        // conditions are bound before month() runs the statement.
        dialect.bindValue(zeiten, QStringLiteral(":zus0"), dialect.toColumnValue(true, ColumnType::Boolean));
        dialect.bindValue(zeiten, QStringLiteral(":zus1"), 0.5);
        month(zeiten, e.nr, kMonat);
        while (zeiten.next()) {
            const QString prj = zeiten.value(0).toString();
            const QString tl = zeiten.value(2).toString();
            const int day = SqlDialect::toDateTime(zeiten.value(1)).date().day();
            const double hours = zeiten.value(3).toDouble();
            // One column per pair of project and partial service; several entries of a day add up
            // in it. The map sorts by this text key, so "P10" comes before "P2".
            PlainColumn& col = projects[prj + u'|' + tl];
            col.nummer = prj;
            col.tl = tl;
            col.hours[size_t(day)] += hours;
            col.hours[32] += hours;
            zus0.hours[size_t(day)] += zeiten.value(4).toDouble();
            zus0.hours[32] += zeiten.value(4).toDouble();
            zus1.hours[size_t(day)] += zeiten.value(5).toDouble();
            zus1.hours[32] += zeiten.value(5).toDouble();
            // Hours on a project whose Sonder is 5 keep their own column and count in the
            // conditional ones, but stay out of the sum. Without a project row the value is null,
            // reads as 0, and the hours count.
            if (zeiten.value(7).toInt() != 5) {
                sum.hours[size_t(day)] += hours;
                sum.hours[32] += hours;
            }
        }
        zeiten.finish();
        month(pausen, e.nr, kMonat);
        while (pausen.next()) {
            const double hours = pausen.value(1).toDouble();
            const int day = SqlDialect::toDateTime(pausen.value(0)).date().day();
            pause.hours[size_t(day)] += hours;
            pause.hours[32] += hours;
        }
        pausen.finish();
        const int days = QDate(kJahr, kMonat, 1).daysInMonth();
        // Target hours come from the weekday, not from Soll_Ist. June 2023 starts on a Thursday:
        // with 8 hours Monday to Thursday and 6 on Friday, four weeks of 38 plus 8 and 6 for the
        // 29th and 30th make 166.
        for (int d = 1; d <= days; ++d) {
            target.hours[size_t(d)] = week[size_t(QDate(kJahr, kMonat, d).dayOfWeek() - 1)];
            target.hours[32] += target.hours[size_t(d)];
        }
        f.ist += sum.hours[32];
        f.pausen += pause.hours[32];
        f.zus0 += zus0.hours[32];
        f.zus1 += zus1.hours[32];
        // The pointers refer to the map's entries and to the local columns above. They stay valid
        // because nothing is inserted into the map after this point and the vector ends with the
        // same employee.
        std::vector<const PlainColumn*> columns;
        for (const auto& [key, col] : projects)
            columns.push_back(&col);
        // The sum has to come last, since the page split below looks at the final column. These
        // five also guarantee that the list is never empty, which page.back() relies on.
        for (const PlainColumn* c : {&pause, &target, &zus0, &zus1, &sum})
            columns.push_back(c);
        // pages as the form splits them: the sum column never alone on a page
        std::vector<int> page(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            page[i] = int(i) / perPage;
        const size_t n = columns.size();
        // With ten columns the first nine fall on page 0 and the sum alone on page 1, so the ninth
        // moves over too, giving eight and two. With eleven, two already share the last page and
        // nothing moves.
        if (n >= 2 && page[n - 1] > 0 && page[n - 2] != page[n - 1])
            page[n - 2] = page[n - 1];
        for (int p = 0; p <= page.back(); ++p) {
            // The writer opens with its first page, so a new one is started only from the second
            // on. The counter runs on across employees and is also the number in the footer.
            if (pages++ > 0)
                writer.newPage();
            std::vector<const PlainColumn*> shown;
            for (size_t i = 0; i < n; ++i)
                if (page[i] == p)
                    shown.push_back(columns[i]);
            painter.setPen(Qt::black);
            useFont(title);
            painter.drawText(box(left, top, 120, 8), Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip,
                             QStringLiteral("Stundenzettel ") + monthName + QStringLiteral(" %1").arg(kJahr));
            useFont(title2);
            painter.drawText(box(left, top + 8, 120, 6), Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip, e.name);
            useFont(text);
            const auto pair = [&](const QString& label, const QString& value, double x, double y) {
                painter.drawText(box(left + x, top + y, 42, 4), Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip, label);
                painter.drawText(box(left + x + 42, top + y, 20, 4), Qt::AlignRight | Qt::TextSingleLine | Qt::TextDontClip, value);
            };
            const double ist = sum.hours[32];
            pair(monthName, QString(), 59, 10);
            // This figure is the stored one from Soll_Ist, while the "Soll" column is computed
            // from WochenStd; the two have separate sources.
            pair(QStringLiteral("Sollstunden:"), sheetNumber(e.soll), 59, 15);
            pair(QStringLiteral("Iststunden:"), sheetNumber(ist), 59, 19);
            pair(QStringLiteral("Differenz:"), sheetNumber(ist - e.soll), 59, 23);
            pair(QStringLiteral("%1 bis ").arg(kJahr) + monthName, QString(), 125, 10);
            // yearSoll and yearIst stop at the month before, so the current month is added here.
            pair(QStringLiteral("Sollstunden:"), sheetNumber(yearSoll + e.soll), 125, 15);
            pair(QStringLiteral("Iststunden:"), sheetNumber(yearIst + ist), 125, 19);
            pair(QStringLiteral("Übertrag Vorjahr:"), sheetNumber(0), 125, 23);
            pair(QStringLiteral("Differenz:"), sheetNumber(0), 125, 27);
            // column headers: number and partial service in framed boxes
            const double right = dayCol + double(shown.size()) * colW;
            painter.setPen(hairline);
            const double y0 = top + block;
            painter.drawText(box(left, y0 + header, dayCol, header), Qt::AlignHCenter | Qt::TextSingleLine | Qt::TextDontClip,
                             QStringLiteral("Tag"));
            for (size_t c = 0; c < shown.size(); ++c) {
                const double x = left + dayCol + double(c) * colW;
                painter.drawRect(box(x, y0, colW, header));
                painter.drawText(box(x, y0, colW, header), Qt::AlignHCenter | Qt::TextSingleLine | Qt::TextDontClip, shown[c]->nummer);
                painter.drawRect(box(x, y0 + header, colW, header));
                useFont(shown[c]->sum ? bold : text);
                painter.drawText(box(x, y0 + header, colW, header), Qt::AlignHCenter | Qt::TextSingleLine | Qt::TextDontClip,
                                 shown[c]->tl);
                useFont(text);
            }
            line(left, y0, left + right, y0);
            // a row per day and the sum row
            for (int d = 1; d <= days + 1; ++d) {
                // Two header rows come first, so day 1 starts 10 mm below y0. The pass after the
                // last day draws the sum row, for which there is no date.
                const double y = y0 + 2 * header + (d - 1) * rowH;
                const bool sumRow = d > days;
                const QDate day = sumRow ? QDate() : QDate(kJahr, kMonat, d);
                const bool weekendRow = !sumRow && day.dayOfWeek() >= 6;
                // The grey fill goes down before the text and the lines, or it would cover them.
                if (weekendRow)
                    painter.fillRect(box(left, y, right, rowH), weekend);
                painter.setPen(weekendRow ? Qt::white : Qt::black);
                painter.drawText(box(left, y, 8, rowH), Qt::AlignHCenter | Qt::TextSingleLine | Qt::TextDontClip,
                                 sumRow ? QString() : QString::number(d));
                painter.drawText(box(left + 8, y, dayCol - 8, rowH), Qt::AlignHCenter | Qt::TextSingleLine | Qt::TextDontClip,
                                 sumRow ? QStringLiteral("Summe") : QString::fromLatin1(kWeekdays[day.dayOfWeek() % 7]));
                const int index = sumRow ? 32 : d;
                for (size_t c = 0; c < shown.size(); ++c) {
                    const double v = shown[c]->hours[size_t(index)];
                    // Days without hours stay blank. The exact comparison works because an
                    // untouched cell still holds the 0.0 it was initialised with.
                    if (v == 0.0 && !shown[c]->sum)
                        continue;
                    useFont(shown[c]->sum ? bold : text);
                    painter.drawText(box(left + dayCol + double(c) * colW, y, colW, rowH),
                                     Qt::AlignHCenter | Qt::TextSingleLine | Qt::TextDontClip, sheetNumber(v));
                }
                // Back to the normal font, because the next row's day and weekday are drawn
                // without setting one.
                useFont(text);
                painter.setPen(hairline);
                // One line more than there are columns, to close the right edge.
                for (size_t c = 0; c <= shown.size(); ++c)
                    line(left + dayCol + double(c) * colW, y, left + dayCol + double(c) * colW, y + rowH);
                line(left, y, left, y + rowH);
                line(left, y + rowH, left + right, y + rowH);
            }
            // the footer
            const double yf = 297 - 10 - 10;
            // The footer line lies at 277 mm. Even a month of 31 days plus the sum row ends at 40
            // + 10 + 32 * 4.5 = 194 mm, so the table does not reach it.
            line(left, yf, left + band, yf);
            painter.drawText(box(left, yf + 1.3, band, 8), Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip, QStringLiteral("Varodan"));
            painter.drawText(box(left, yf + 1.3, band, 8), Qt::AlignHCenter | Qt::TextSingleLine | Qt::TextDontClip,
                             QStringLiteral("Stundenzettel"));
            painter.drawText(box(left, yf + 1.3, band, 8), Qt::AlignRight | Qt::TextSingleLine | Qt::TextDontClip,
                             QStringLiteral("Seite %1").arg(pages));
        }
    }
    // Ending the painter completes the PDF, so that work still belongs to the timed call.
    painter.end();
    // The figures start at zero in each call and are handed over whole, so repeated rounds replace
    // the result instead of adding to it.
    if (figures)
        *figures = f;
    return pages;
}

// The ratio (a limit only on SQLite) of the two roads to the PDF, their page counts and
// figures; false when either fails.
bool measure(const QSqlDatabase& db, int employees, const char* engine, double limit)
{
    QTemporaryDir dir;
    const QString programFile = dir.filePath(QStringLiteral("program.pdf"));
    const QString plainFile = dir.filePath(QStringLiteral("plain.pdf"));
    const Figures a = runStdZettel(db, employees);
    Figures b;
    int programPages = 0;
    int plainPages = 0;
    // the files and figures of the last timed runs are checked
    BenchRatio ratio{QStringLiteral("%1: time sheets of %2 employees to the PDF").arg(QLatin1String(engine)).arg(employees), limit,
                     {QStringLiteral("report form"), [&] { programPages = programPdf(db, programFile); }},
                     {QStringLiteral("plain queries and QPdfWriter"), [&] { plainPages = plainPdf(db, employees, plainFile, &b); }}};
    // Equal minimum and maximum fix the number of rounds at five.
    ratio.minRounds = 5;
    ratio.maxRounds = 5;
    ratio.median = true;
    // An infinite limit also drops the floor, so the ratio cannot fail on that engine; differing
    // figures or pages still can.
    ratio.floor = std::isinf(limit) ? 0.0 : kFloor;
    const bool pass = MeasureRatio(ratio).pass;
    std::printf("%s: %.2f hours, %.2f breaks, conditional %.2f and %.2f, year %.2f; plain %.2f, %.2f, %.2f, %.2f, %.2f\n",
                engine, a.ist, a.pausen, a.zus0, a.zus1, a.jahr, b.ist, b.pausen, b.zus0, b.zus1, b.jahr);
    std::printf("%s: %d pages (%lld bytes) by the report form, %d pages (%lld bytes) plainly\n", engine, programPages,
                QFileInfo(programFile).size(), plainPages, QFileInfo(plainFile).size());
    // The checks above zero keep two empty results from passing as equal, and the page count must
    // give each employee at least one page.
    const bool same = a == b && a.ist > 0 && a.pausen > 0 && a.zus0 > 0 && a.zus1 > 0 && programPages == plainPages
                      && programPages >= employees;
    if (!same)
        std::printf("%s: the figures or the pages differ\n", engine);
    return pass && same;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is created, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        SetProgramVariantFlags(EditionFull);
        InitProductNames();
        // addMonthData and zusatzspalten work on these global parameters, so they are set before
        // any database is filled.
        SetAllParams(std::make_unique<TAllParams>(true));
        SetGlobal(std::make_unique<TGlobal>());
        int status = 0;
        {
            TestDatabase sqlite;
            if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
                std::printf("error: %s\n", qPrintable(sqlite.message()));
                return 2;
            }
            benchrechnen::Reference ref;
            {
                QElapsedTimer fill;
                fill.start();
                // The cache object ends with this block, so it is gone before the measurement
                // starts.
                const SqliteFillCache cache(sqlite.db());
                benchrechnen::fill(sqlite.db(), 200, 30, ref, 1);
                addMonthData(sqlite.db(), 200);
                std::printf("SQLite fixture: %lld ms\n", fill.elapsed());
            }
            if (!measure(sqlite.db(), 200, "SQLite", kLimit))
                status = 1;
        }
        {
            TestDatabase pg;
            const auto outcome = pg.create(QStringLiteral("pg"));
            if (outcome == TestDatabase::Outcome::Ready) {
                benchrechnen::Reference ref;
                benchrechnen::fill(pg.db(), 20, 30, ref, 1);
                addMonthData(pg.db(), 20);
                if (!measure(pg.db(), 20, "PostgreSQL", std::numeric_limits<double>::infinity()))
                    status = 1;
            } else if (outcome == TestDatabase::Outcome::Fail) {
                std::printf("error: %s\n", qPrintable(pg.message()));
                status = 1;
            } else {
                // A missing PostgreSQL setup is only reported and leaves the SQLite verdict as the
                // exit code.
                std::printf("PostgreSQL not configured: %s\n", qPrintable(pg.message()));
            }
        }
        // Both databases are closed by now; the globals are released in the reverse order of their
        // creation.
        SetGlobal(nullptr);
        SetAllParams(nullptr);
        return status;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
