// A week of the working-time calendar for all 200 employees: about 1,000 entries with pauses,
// series and absences among a year of data, from the entry queries to the painted planner
// widget (its entries made, laid out, and its planner area painted into an image from 7
// o'clock),
// against the calendar's two raw queries (entries with their joins, absences) read into plain
// vectors, the dates kept as the engine gives them and read plainly, the same layout and the
// same cells, entries and headers painted the plainest way with a painter. A fair baseline pays
// for what the calendar does (no time-zone lookup per value, which the calendar avoids; the
// layout and the drawing it also does), so the ratio sits near 1 (measured 1.18 to 1.45 with
// the paint, about 1.5 for the queries alone). The 200 entries of a day share its column, each
// narrower than a pixel, so neither side draws them, as the calendar shows all employees'
// week. SQLite may take at most 2 times as long and no less than 0.8 times (a fair baseline
// grown twice as slow falls below that), PostgreSQL is printed (1.3 to 1.7). Exits non-zero
// outside that band or when the entries differ in number.

#include "BenchRatio.h"
#include "BenchTestEngines.h"
#include "BulkStatement.h"
#include "KalenderQueries.h"
#include "MyPlanner.h"
#include "PlannerLayout.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <vector>

namespace {

constexpr double kLimit = 2.0;
constexpr int kEmployees = 200;
const QDate kWeek(2024, 6, 3);  // a Monday in the middle of the year
constexpr int kTopRow = 7 * 4;  // the view starts at 7 o'clock, in rows of 15 minutes
const QSize kPlannerSize(1200, 800);

QString dayCaption(int pos) { return kWeek.addDays(pos).toString(QStringLiteral("ddd dd.MM.")); }

void fillCalendar(const QSqlDatabase& db)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const char* name : {"Zeiten", "Pausen", "Kostenstellen", "ZeitSerien", "Projekte", "ZeitParam"})
        if (const TableDef* def = FindTableDef(QString::fromLatin1(name)))
            for (const QString& s : dialect.createTableStatements(*def, false))
                ExecSql(db, s);
    // In bulk in one transaction (COPY on PostgreSQL); the entries get their keys here, so
    // that the breaks and series can name them without a statement's round trip per entry.
    Transaction transaction(db);
    auto kst = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES (?, ?, 'G')"));
    for (int m = 0; m < kEmployees; ++m) {
        kst->bind(0, QStringLiteral("M%1").arg(m));
        kst->bind(1, QStringLiteral("K%1").arg(m));
        kst->exec();
    }
    kst->finish();
    auto prj = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Color) VALUES (?, ?, ?)"));
    for (int p = 0; p < 50; ++p) {
        prj->bind(0, QStringLiteral("P%1").arg(p));
        prj->bind(1, QStringLiteral("Projekt %1").arg(p));
        prj->bind(2, p * 1000);
        prj->exec();
    }
    prj->finish();
    auto zeit = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Zeiten (ID, NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, BEZEICH) "
                                                        "VALUES (?, ?, ?, ?, ?, ?, 'Planung')"));
    auto pause = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Pausen (ID_Zeiten, NR, ANZAHL, TEILLEIST, DATUM) VALUES (?, ?, 0.5, 'P', ?)"));
    auto absence = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Pausen (NR, DATUM, ENDDAT, ANZAHL, TEILLEIST) VALUES (?, ?, ?, 8, 'U')"));
    auto serie = PrepareBulkStatement(db, QStringLiteral("INSERT INTO ZeitSerien (IDSerie, IDZeit) VALUES (?, ?)"));
    qint64 id = 0;
    // one entry per employee and working day of the year, every tenth a series member, every
    // fiftieth day of an employee an absence instead
    for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        for (int m = 0; m < kEmployees; ++m) {
            const QString nr = QStringLiteral("M%1").arg(m);
            const QDateTime start(day, QTime(7 + m % 3, 0));
            if ((day.dayOfYear() + m) % 50 == 0) {
                absence->bind(0, nr);
                absence->bind(1, SqlDialect::dateTimeText(start));
                absence->bind(2, SqlDialect::dateTimeText(start.addSecs(8 * 3600)));
                absence->exec();
                continue;
            }
            zeit->bind(0, ++id);
            zeit->bind(1, nr);
            zeit->bind(2, QStringLiteral("P%1").arg((m + day.day()) % 50));
            zeit->bind(3, SqlDialect::dateTimeText(start));
            zeit->bind(4, SqlDialect::dateTimeText(start.addSecs(7 * 3600)));
            zeit->bind(5, 7.5);
            zeit->exec();
            pause->bind(0, id);
            pause->bind(1, nr);
            pause->bind(2, SqlDialect::dateTimeText(start.addSecs(4 * 3600)));
            pause->exec();
            if (m % 10 == 0) {
                serie->bind(0, id);
                serie->bind(1, id);
                serie->exec();
            }
        }
    }
    for (BulkStatement* statement : {zeit.get(), pause.get(), absence.get(), serie.get()})
        statement->finish();
    transaction.commit();
}

// The window's road: both entry queries, the planner's entries (project and short name), its
// layout and its paint.
int calendarRoad(const QSqlDatabase& db, TMyPlanner& planner, QImage& image)
{
    TKalenderSelection selection{kWeek, kWeek.addDays(6), KuerzelCondition(false, {}, QStringLiteral("*")), {}, {}, {}};
    QList<TKalenderRow> rows = LoadKalenderEntries(db, selection);
    planner.BeginUpdate();
    planner.ClearItems();
    for (const TKalenderRow& row : rows) {
        TPlannerItem* item = planner.AddItem(int(kWeek.daysTo(row.day)), DayFractionToMinutes(row.data.StartTime),
                                             DayFractionToMinutes(row.data.EndTime));
        item->Tag = row.id;
        item->Text = row.data.PrjNr + QLatin1Char('\n') + row.data.Kuerzel;
    }
    planner.EndUpdate();
    planner.viewport()->render(&image);
    return int(rows.size());
}

struct RawRow {
    qint64 id = 0;
    QString text;  // the entry's text in the planner
    QVariant datum;  // as the engine gives it, as the calendar reads it: a local date-time costs a time-zone lookup
    double anzahl = 0;
    QString prjNr, bezeich, kuerzel, projBesch;
    double pauseStd = 0;
    qint64 serie = 0;
};

// Minutes since midnight of a date-time as the engine gives it: SQLite's text read plainly,
// PostgreSQL's date-time as it comes.
int plainMinutes(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        return text.mid(11, 2).toInt() * 60 + text.mid(14, 2).toInt();
    }
    const QTime t = value.toDateTime().time();
    return t.hour() * 60 + t.minute();
}

// The planner's drawing of the laid-out week the plainest way: side bar and hour numbers,
// cells with their lines, entries with their text and frame, day headers.
void plainPaint(const TPlannerLayout& layout, const std::vector<RawRow>& rows, QImage& image)
{
    const TPlannerGeometry& g = layout.Geometry();
    QPainter p(&image);
    p.fillRect(QRect(0, 0, g.width, g.height), QColor(240, 240, 240));
    const QRect gridBand(0, g.headerHeight, g.width, g.height - g.headerHeight - g.footerHeight);
    p.save();
    p.setClipRect(gridBand);
    QFont small = p.font();
    QFont big = small;
    big.setPixelSize(std::max(1, QFontMetrics(small).height() * 3 / 2));
    for (int row = g.topRow; row <= layout.LastVisibleRow(); ++row) {
        const QRect side = layout.SideBarRect(row);
        if (row % 4 == 3) {
            p.setPen(QColor(128, 128, 128));
            p.drawLine(side.left() + 4, side.bottom(), side.right() - 1, side.bottom());
        }
        for (int pos = 0; pos < layout.Positions(); ++pos) {
            const QRect r = layout.CellRect(pos, row);
            p.fillRect(r, Qt::white);
            p.setPen(QColor(211, 211, 211));
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        }
    }
    for (int i = 0; i < layout.ItemCount(); ++i) {
        const QRect box = layout.ItemRect(i).adjusted(1, 1, -2, -2);
        if (!box.intersects(gridBand) || box.width() <= 0 || box.height() <= 0)
            continue;
        p.fillRect(box, Qt::white);
        p.setPen(Qt::black);
        p.drawText(box.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, rows[size_t(i)].text);
        p.setPen(Qt::darkGray);
        p.drawRect(box);
    }
    p.restore();
    for (int pos = 0; pos < layout.Positions(); ++pos) {
        const QRect r = layout.HeaderRect(pos);
        p.fillRect(r, QColor(239, 239, 239));
        p.setPen(Qt::darkGray);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, dayCaption(pos));
    }
    // the hour numbers over the finished grid, large, with their minutes small
    p.setClipRect(gridBand);
    for (int row = g.topRow; row <= layout.LastVisibleRow(); ++row) {
        if (row % 4 != 0)
            continue;
        const QRect side = layout.SideBarRect(row);
        p.setFont(big);
        p.drawText(side.adjusted(0, 0, -20, 40), Qt::AlignRight | Qt::AlignTop, QString::number(row / 4));
        p.setFont(small);
        p.drawText(QRect(side.right() - 19, side.top() + 2, 20, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("00"));
    }
}

// The same two queries written plainly, read into vectors, the week's entries given to the
// same planner layout (bench_PlannerLayout times it on its own) and painted plainly.
int rawQueries(const QSqlDatabase& db, TPlannerLayout& layout, QImage& image)
{
    const SqlBinds binds{{QStringLiteral(":von"), QDateTime(kWeek, QTime(0, 0))},
                         {QStringLiteral(":bis"), QDateTime(kWeek.addDays(7), QTime(0, 0))}};
    std::vector<RawRow> rows;
    QSqlQuery z = ExecQuery(db,
                            QStringLiteral("SELECT Zeiten.ID, Zeiten.DATUM, Zeiten.ANZAHL, Zeiten.PROJ_NR, Zeiten.BEZEICH, "
                                           "Kostenstellen.Kuerzel, Projekte.PROJ_BESCH, Pausen.ANZAHL, ZeitSerien.IDSerie "
                                           "FROM Zeiten LEFT JOIN Kostenstellen ON Zeiten.NR = Kostenstellen.NR "
                                           "LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR "
                                           "LEFT JOIN ZeitSerien ON Zeiten.ID = ZeitSerien.IDZeit "
                                           "LEFT JOIN Pausen ON Zeiten.ID = Pausen.ID_Zeiten "
                                           "WHERE Zeiten.DATUM >= :von AND Zeiten.DATUM < :bis ORDER BY Zeiten.DATUM"),
                            binds);
    while (z.next()) {
        rows.push_back({z.value(0).toLongLong(), {}, z.value(1), z.value(2).toDouble(), z.value(3).toString(),
                        z.value(4).toString(), z.value(5).toString(), z.value(6).toString(), z.value(7).toDouble(),
                        z.value(8).toLongLong()});
        rows.back().text = rows.back().prjNr + QLatin1Char('\n') + rows.back().kuerzel;
    }
    QSqlQuery p = ExecQuery(db,
                            QStringLiteral("SELECT Pausen.ID, Pausen.DATUM, Pausen.ANZAHL, Pausen.TEILLEIST, Kostenstellen.Kuerzel "
                                           "FROM Pausen LEFT JOIN Kostenstellen ON Pausen.NR = Kostenstellen.NR "
                                           "WHERE Pausen.ID_Zeiten IS NULL AND Pausen.DATUM >= :von AND Pausen.DATUM < :bis "
                                           "ORDER BY Pausen.DATUM"),
                            binds);
    while (p.next()) {
        rows.push_back({p.value(0).toLongLong(), {}, p.value(1), p.value(2).toDouble(), p.value(3).toString(),
                        {}, p.value(4).toString(), {}, 0, 0});
        rows.back().text = rows.back().prjNr + QLatin1Char('\n') + rows.back().kuerzel;
    }
    std::vector<TPlannerSpan> spans;
    spans.reserve(rows.size());
    for (const RawRow& row : rows) {
        const QDate day = row.datum.typeId() == QMetaType::QString ? QDate::fromString(row.datum.toString().left(10), Qt::ISODate)
                                                                    : row.datum.toDateTime().date();
        const int start = plainMinutes(row.datum);
        spans.push_back({int(kWeek.daysTo(day)), start, start + int(row.anzahl * 60)});
    }
    layout.SetItems(spans);
    plainPaint(layout, rows, image);
    return int(rows.size());
}

// False on a fault or, with a limit, a ratio calendar / raw above it.
bool measure(const QSqlDatabase& db, const char* engine, double limit)
{
    TMyPlanner planner;
    planner.SetPositions(7);
    planner.SetDisplayUnit(15);
    for (int pos = 0; pos < 7; ++pos)
        planner.SetHeaderCaption(pos, dayCaption(pos));
    planner.resize(kPlannerSize);
    QImage probe(kPlannerSize, QImage::Format_RGB32);
    planner.render(&probe);  // lays the widget out at its size
    planner.SetTopRow(kTopRow);
    // the planner's area without the scroll bar beside it, on both sides
    const QSize area = planner.viewport()->size();
    QImage image(area, QImage::Format_RGB32), plainImage(area, QImage::Format_RGB32);
    TPlannerLayout plainLayout;
    plainLayout.SetPositions(7);
    plainLayout.SetDisplayUnit(15);
    plainLayout.SetGeometry(planner.Layout().Geometry());
    int entries = 0, plain = 0;
    BenchRatio spec{QStringLiteral("%1: week of %2 employees").arg(QLatin1String(engine)).arg(kEmployees), limit,
                    {QStringLiteral("calendar"), [&] { entries = calendarRoad(db, planner, image); }},
                    {QStringLiteral("raw queries, layout and paint"), [&] { plain = rawQueries(db, plainLayout, plainImage); }}};
    if (!std::isinf(limit))
        spec.floor = kFairFloor;
    // the median of rounds in which both sides met the same load
    spec.median = true;
    spec.minRounds = 7;
    spec.maxRounds = 9;
    const BenchVerdict v = MeasureRatio(spec);
    std::printf("%s: calendar %d entries, raw queries %d rows; view from row %d, %d rows\n", engine, entries, plain,
                plainLayout.Geometry().topRow, plainLayout.LastVisibleRow() - plainLayout.Geometry().topRow + 1);
    if (const QString shot = qEnvironmentVariable("VARODAN_BENCH_SHOT"); !shot.isEmpty()) {
        image.save(shot + QStringLiteral("-planner.png"));
        plainImage.save(shot + QStringLiteral("-plain.png"));
    }
    if (plain != entries || entries == 0) {
        std::printf("error: %d entries against %d raw rows\n", entries, plain);
        return false;
    }
    return v.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // the planner is a widget
    return RunOnTestEnginesIn(kLimit, fillCalendar, measure);
}
