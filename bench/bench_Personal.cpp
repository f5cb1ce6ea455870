// The employee window "Personal", SQLite, four verdicts:
//  - Opening: from creating the window to its first record painted (the grid's rows and the
//    name edit), with 2,000 employees against the same with 200 (the same two years of weekly
//    hours and target hours per employee): at most 1.3. The fair baseline for a wait that must
//    not grow with the staff is the same window on a tenth of it. (The window reads the
//    first rows of the grid to show the first record and the rest after its first paint; the
//    time until every row is in is printed.)
//  - The same opening with 2,000 employees against the plainest way to the same first screen:
//    a plain QWidget form of the same controls (below) made over the first screen's rows,
//    filled with the first employee and painted, within 0.5 to 1.3: a window that got slower at
//    every size, which the growth check cannot see, fails here.
//  - A record step (the next employee, the window repainted, page "Arbeitszeit" shown) against
//    the plain way of the same step: the statements the step runs (weekly hours, the shown
//    year's target hours) prepared once and read into vectors, and a plain QWidget form of the
//    same controls (a table of the employees, seven line edits, the history's tab bar and
//    table, seven day and thirteen month spin boxes, the sum label) filled and repainted:
//    within 0.48 to 1.25 (see the floors below).
//    Both ratios compare medians of rounds taken in turns (see medianRatio), so that a busy
//    machine's spells weigh on both sides alike. Measured on a loaded machine: opening 0.91 to
//    1.16 (1.27 to 1.47 while the window read every row before showing the first), the step
//    0.69 to 0.79 (the plain form repaints a little more than the window).
//  - "alles" for "alle Mitarbeiter" of the target hours dialog (24,000 months) against the same
//    work written plainly: per employee its weekly hours and its months' keys read, each month's
//    hours summed day by day and written by key, its running balances walked over its months
//    and written where they differ, in one transaction (an upsert loop of the
//    precomputed hours measured 0.63: a conflicting insert costs SQLite more than the
//    generator's update by key; updates without the hours' sums 1.65), within 0.7 to 1.25
//    times (medians of five rounds or more measured 0.87 to 1.04; either side grown twice as
//    slow falls out: the dialog 1.5 to 2.2, the plain side 0.41 to 0.6).
// Exits outside a limit or band, or when the two sides show or write different figures.

#include "BenchRatio.h"
#include "BenchWidgets.h"
#include "BulkStatement.h"
#include "DBUtil.h"
#include "DateFunctions.h"
#include "FrameValueHist.h"
#include "FrmPersonal.h"
#include "Global.h"
#include "HolidayWork.h"
#include "KontoWalk.h"
#include "MemTable.h"
#include "MyJvDBGrid.h"
#include "ProgramInfo.h"
#include "SollIst.h"
#include "SollStundenWork.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "ConnectionFactory.h"
#include "TestDatabase.h"
#include "Transaction.h"
#include "WindowTable.h"

#include <QApplication>
#include <QDate>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Floors: a planted slowdown of the smaller database's opening or of the plain step (0.5 and
// 0.35 to 0.4) falls out, while the measured ranges stay well inside. The step's limit is below
// the 2 a plainer window might reach, since the window measured about 0.75 of the plain form: a
// step grown twice as slow (about 1.5) must fail.
constexpr double kOpenLimit = 1.3;
constexpr double kOpenFloor = 0.65;
// The opening against the plain form of the same controls with the first screen's rows: the
// window's own cost on top of the form.
// Measured about 0.8: either side grown twice as slow falls out of the band.
constexpr double kOpenPlainLimit = 1.3;
constexpr double kOpenPlainFloor = 0.5;
constexpr int kFirstScreenRows = 50;
constexpr double kStepLimit = 1.25;
constexpr double kStepFloor = 0.48;
constexpr double kGenerateLimit = 1.25;
constexpr double kGenerateFloor = 0.7;
constexpr int kEmployees = 200;
constexpr int kManyEmployees = 2000;
const int kLastYear = QDate::currentDate().year();
const int kFirstYear = kLastYear - 9;  // ten years, the shown one included

QString benchNr(int m) { return QStringLiteral("%1").arg(m, 4, 10, QLatin1Char('0')); }

// Employees, a weekly-hours entry per year, every month's target hours and the year rows of
// the last years (up to ten), two time entries per employee at the ends of the ten years; one
// transaction of bulk writes.
void fillStaff(const TestDatabase& fixture, int employees, int years = 10)
{
    const QSqlDatabase db = fixture.db();
    TGenerateDB(fixture.name()).CreateTables(false);
    THolidays holidays;
    holidays.LoadFromText(QStringLiteral("[D;Deutschland]\nH010=F0101;Neujahr\nH020=F2512;1. Weihnachtstag\nR01=D-BY;Bayern;10,20\n"));
    holidays.SaveToDB();
    Transaction transaction(db);
    auto staff = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, Region, "
                                                         "EintrDat) VALUES (?, ?, ?, ?, 'D-BY', ?)"));
    auto week = PrepareBulkStatement(db, QStringLiteral("INSERT INTO WochenStd (NR, Std1, Std2, Std3, Std4, Std5, Std6, Std7, "
                                                        "AbDatum, isSingle) VALUES (?, ?, 8, 8, 8, ?, 0, 0, ?, ?)"));
    auto soll = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, StdUrlaub) VALUES (?, ?, ?, ?)"));
    auto zeit = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Zeiten (NR, DATUM, ANZAHL) VALUES (?, ?, 8)"));
    const QDateTime eintr(QDate(kFirstYear, 1, 1), QTime(0, 0));
    for (int m = 0; m < employees; ++m) {
        const QString nr = benchNr(m);
        staff->bind(0, nr);
        staff->bind(1, QStringLiteral("K%1").arg(m));
        staff->bind(2, QStringLiteral("Mitarbeiter %1").arg(m));
        staff->bind(3, true);
        staff->bind(4, SqlDialect::dateTimeText(eintr));
        staff->exec();
        for (int y = kLastYear - years + 1; y <= kLastYear; ++y) {
            week->bind(0, nr);
            week->bind(1, 8.0 - (y % 2));
            week->bind(2, y % 3 == 0 ? 6.0 : 8.0);
            week->bind(3, y == kLastYear - years + 1 ? QVariant(QMetaType::fromType<QString>())
                                          : QVariant(SqlDialect::dateTimeText(QDateTime(QDate(y, 1, 1), QTime(0, 0)))));
            week->bind(4, false);
            week->exec();
            for (int month = 0; month <= 12; ++month) {
                soll->bind(0, nr);
                soll->bind(1, EncodeMonthKey(month, y));
                soll->bind(2, month == 0 ? QVariant() : QVariant(160.0 + month));
                soll->bind(3, month == 0 ? QVariant(200.0) : QVariant());
                soll->exec();
            }
        }
        for (const QDate& d : {QDate(kFirstYear, 1, 5), QDate(kLastYear, 12, 20)}) {
            zeit->bind(0, nr);
            zeit->bind(1, SqlDialect::dateTimeText(QDateTime(d, QTime(8, 0))));
            zeit->exec();
        }
    }
    for (auto* b : {staff.get(), week.get(), soll.get(), zeit.get()})
        b->finish();
    transaction.commit();
}

struct BenchWeek {
    QDate ab;
    double std[7];
};

// Notes a paint of the widgets it watches.
class PaintSpy final : public QObject {
public:
    void watch(QWidget* w)
    {
        w->installEventFilter(this);
        m_waiting.push_back(w);
    }
    bool allPainted() const { return m_waiting.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), watched), m_waiting.end());
        return false;
    }

private:
    std::vector<QObject*> m_waiting;
};

// Click to shown: the window created and shown until its grid and the first record's name
// have been painted. Gives the ms; the window stays for the caller to check and delete.
// The window's controls the benchmark reads.
QLineEdit* nameEdit(const TPersonalFenster* window)
{
    return window->findChild<QLineEdit*>(QStringLiteral("EditName"));
}

QLabel* sumLabel(const TPersonalFenster* window)
{
    return window->findChild<QLabel*>(QStringLiteral("LabelSumme"));
}

double openWindow(TPersonalFenster*& window)
{
    QElapsedTimer timer;
    timer.start();
    TWindowRequest request;
    request.name = QStringLiteral("FrmPers");
    window = new TPersonalFenster(request);
    PaintSpy spy;
    spy.watch(BenchChild<TMyJvDBGrid>(window, "DBGrid1")->viewport());
    spy.watch(nameEdit(window));
    window->show();
    while (!spy.allPainted() && timer.elapsed() < 10000)
        QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return spy.allPainted() ? ms : std::numeric_limits<double>::infinity();
}

void closeWindow(TPersonalFenster*& window)
{
    delete window;
    window = nullptr;
    QApplication::processEvents();
}

// Both sides of a ratio run in turns within each round, the first side changing from round
// to round, so that both meet the same spells of a busy machine; a round repeats each side
// until it lasted about roundMs and counts the mean run. The verdict takes the median round of
// each side, so that a few disturbed rounds decide nothing; a ratio above the limit is
// measured again, three attempts in all. VARODAN_BENCH_PLANT doubles one side's runs.
struct MedianSpec {
    QString title;
    double limit = 2;
    QString nameA;
    std::function<double()> a;  // one run, its ms
    QString nameB;
    std::function<double()> b;
    int rounds = 15;
    double roundMs = 60;
    double floor = 0;  // below it the measured side got faster than it can, or the baseline slower
};

bool medianRatio(const MedianSpec& spec)
{
    const int timesA = benchratio::plantedTimes(true);
    const int timesB = benchratio::plantedTimes(false);
    if (timesA > 1 || timesB > 1)
        std::printf("%s: planted slowdown, the %s side runs twice\n", qPrintable(spec.title), timesA > 1 ? "measured" : "baseline");
    const auto once = [](const std::function<double()>& run, int times) {
        double ms = 0;
        for (int i = 0; i < times; ++i)
            ms += run();
        return ms;
    };
    const auto repeats = [&](const std::function<double()>& run, int times) {
        double total = 0;
        double fastest = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 1000 && total < spec.roundMs; ++i) {
            const double ms = once(run, times);
            total += ms;
            fastest = std::min(fastest, ms);
        }
        return int(std::clamp(std::ceil(spec.roundMs / std::max(fastest, 1e-3)), 1.0, 1000.0));
    };
    const int repsA = repeats(spec.a, timesA);
    const int repsB = repeats(spec.b, timesB);
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::vector<double> roundsA, roundsB;
        for (int r = 0; r < spec.rounds; ++r) {
            double msA = 0, msB = 0;
            for (int i = 0; i < std::max(repsA, repsB); ++i) {
                const bool aFirst = (r + i) % 2 == 0;
                if (aFirst && i < repsA)
                    msA += once(spec.a, timesA);
                if (i < repsB)
                    msB += once(spec.b, timesB);
                if (!aFirst && i < repsA)
                    msA += once(spec.a, timesA);
            }
            roundsA.push_back(msA / repsA);
            roundsB.push_back(msB / repsB);
        }
        const double medA = median(roundsA);
        const double medB = median(roundsB);
        const double ratio = medA / medB;
        std::printf("%s: attempt %d, median of %d rounds of %d and %d runs: %s %.3f ms, %s %.3f ms a run; ratio %.2f "
                    "(band %g to %g)\n",
                    qPrintable(spec.title), attempt, spec.rounds, repsA, repsB, qPrintable(spec.nameA), medA,
                    qPrintable(spec.nameB), medB, ratio, spec.floor, spec.limit);
        std::fflush(stdout);
        if (ratio >= spec.floor && ratio <= spec.limit)
            return true;
    }
    std::printf("%s: ratio outside %g to %g in all 3 attempts\n", qPrintable(spec.title), spec.floor, spec.limit);
    return false;
}

// The plain way of a record step: a QWidget form of the window's controls on the page
// "Arbeitszeit" (and "Allgemein" behind it), the employees read once as the window's grid holds
// them, and per step the two statements the window runs, prepared once, read into vectors.
class PlainForm {
public:
    // firstRows > 0: only the rows of the first screen, as the window reads them before its
    // first paint.
    explicit PlainForm(const QSqlDatabase& db, int firstRows = 0)
        : m_db(db)
    {
        const SqlDialect& dialect = SqlDialect::of(db);
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT * FROM Kostenstellen WHERE %1 ORDER BY NR")
                                        .arg(dialect.booleanTest(QStringLiteral("Kostenstellen.Personal"), true))
                                    + (firstRows > 0 ? dialect.limit(firstRows) : QString()));
        const QSqlRecord rec = q.record();
        const std::array<QString, 7> fields{QStringLiteral("NR"),       QStringLiteral("BEZEICH"),  QStringLiteral("Kuerzel"),
                                            QStringLiteral("Region"),   QStringLiteral("EintrDat"), QStringLiteral("AustrDat"),
                                            QStringLiteral("WindowsUser")};
        std::array<int, 7> pos{};
        for (size_t f = 0; f < fields.size(); ++f)
            pos[f] = rec.indexOf(fields[f]);
        while (q.next()) {
            std::array<QString, 7> row;
            for (size_t f = 0; f < fields.size(); ++f)
                row[f] = f == 4 || f == 5 ? (q.value(pos[f]).isNull() ? QString() : q.value(pos[f]).toString().left(10))
                                          : q.value(pos[f]).toString();
            m_staff.push_back(row);
        }
        m_week = PrepareQuery(db, QStringLiteral("SELECT ID, NR, AbDatum, isSingle, Std1, Std2, Std3, Std4, Std5, Std6, Std7 "
                                                 "FROM WochenStd WHERE NR = :nr ORDER BY AbDatum"));
        m_year = PrepareQuery(db, QStringLiteral("SELECT Monat, SollStunden, StdUrlaub FROM Soll_Ist WHERE NR = :nr "
                                                 "AND Monat >= :m0 AND Monat <= :m12"));
        build();
    }

    int count() const { return int(m_staff.size()); }
    QString sum() const { return m_sum->text(); }
    QString name() const { return m_edits[1]->text(); }

    // The employee of row shown and painted.
    void step(int row)
    {
        const std::array<QString, 7>& s = m_staff[size_t(row)];
        m_grid->setCurrentIndex(m_model.index(row, 0));
        for (size_t f = 0; f < s.size(); ++f)
            if (m_edits[f]->text() != s[f])
                m_edits[f]->setText(s[f]);
        m_week.bindValue(QStringLiteral(":nr"), s[0]);
        ExecQuery(m_week);
        std::vector<BenchWeek> weeks;
        while (m_week.next()) {
            BenchWeek w{m_week.value(2).isNull() ? QDate() : QDate::fromString(m_week.value(2).toString().left(10), QStringLiteral("yyyy-MM-dd")), {}};
            for (int d = 0; d < 7; ++d)
                w.std[d] = m_week.value(4 + d).toDouble();
            weeks.push_back(w);
        }
        m_week.finish();
        m_hist->setRowCount(std::max(1, int(weeks.size())));
        for (int r = 0; r < int(weeks.size()); ++r) {
            const QString text = weeks[size_t(r)].ab.isValid() ? weeks[size_t(r)].ab.toString(QStringLiteral("dd.MM.yyyy"))
                                                                 : QStringLiteral("ab Eintritt");
            if (QTableWidgetItem* item = m_hist->item(r, 0))
                item->setText(text);
            else
                m_hist->setItem(r, 0, new QTableWidgetItem(text));
        }
        const BenchWeek* current = weeks.empty() ? nullptr : &weeks.back();
        for (int d = 0; d < 7; ++d)
            if (m_days[size_t(d)]->value() != (current ? current->std[d] : 0.0))
                m_days[size_t(d)]->setValue(current ? current->std[d] : 0.0);
        m_year.bindValue(QStringLiteral(":nr"), s[0]);
        m_year.bindValue(QStringLiteral(":m0"), EncodeMonthKey(0, kLastYear));
        m_year.bindValue(QStringLiteral(":m12"), EncodeMonthKey(12, kLastYear));
        ExecQuery(m_year);
        std::array<double, 12> months{};
        double urlaub = 0;
        while (m_year.next()) {
            const int m = m_year.value(0).toString().mid(4, 2).toInt();
            if (m == 0)
                urlaub = m_year.value(2).toDouble();
            else if (m >= 1 && m <= 12)
                months[size_t(m - 1)] = m_year.value(1).toDouble();
        }
        m_year.finish();
        double sum = 0;
        for (int m = 0; m < 12; ++m) {
            if (m_months[size_t(m)]->value() != months[size_t(m)])
                m_months[size_t(m)]->setValue(months[size_t(m)]);
            sum += m_months[size_t(m)]->value();
        }
        if (m_urlaub->value() != urlaub)
            m_urlaub->setValue(urlaub);
        m_sum->setText(QLocale().toString(sum, 'f', 2));
        m_form.repaint();
    }

private:
    static QDoubleSpinBox* hours(QWidget* parent)
    {
        auto* s = new QDoubleSpinBox(parent);
        s->setDecimals(2);
        s->setRange(0, 9999.99);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return s;
    }

    void build()
    {
        auto* layout = new QVBoxLayout(&m_form);
        auto* split = new QSplitter(Qt::Horizontal, &m_form);
        layout->addWidget(split);
        const QStringList titles{QStringLiteral("Nr."), QStringLiteral("Name"), QStringLiteral("Kürzel"), QStringLiteral("Region"),
                                 QStringLiteral("Eintrittsdatum"), QStringLiteral("Austrittsdatum"), QStringLiteral("Windows-Benutzer")};
        m_model.setColumnCount(int(titles.size()));
        m_model.setHorizontalHeaderLabels(titles);
        for (const auto& row : m_staff) {
            QList<QStandardItem*> items;
            for (const QString& v : row)
                items << new QStandardItem(v);
            m_model.appendRow(items);
        }
        m_grid = new QTableView(split);
        m_grid->setModel(&m_model);
        m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        auto* tabs = new QTabWidget(split);
        auto* allgemein = new QWidget;
        auto* form = new QFormLayout(allgemein);
        for (size_t f = 0; f < m_edits.size(); ++f) {
            m_edits[f] = new QLineEdit(allgemein);
            form->addRow(titles[qsizetype(f)], m_edits[f]);
        }
        auto* arbeitszeit = new QWidget;
        auto* page = new QVBoxLayout(arbeitszeit);
        auto* hist = new QGroupBox(QStringLiteral("Arbeitszeit - Historie"), arbeitszeit);
        auto* hl = new QHBoxLayout(hist);
        auto* days = new QFormLayout;
        const char* names[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
        for (int d = 0; d < 7; ++d) {
            m_days[size_t(d)] = hours(hist);
            days->addRow(QString::fromLatin1(names[d]), m_days[size_t(d)]);
        }
        hl->addLayout(days);
        auto* right = new QVBoxLayout;
        auto* histTabs = new QTabBar(hist);
        histTabs->addTab(QStringLiteral("Wochentage"));
        histTabs->addTab(QStringLiteral("Einzeltage"));
        m_hist = new QTableWidget(1, 1, hist);
        m_hist->setHorizontalHeaderLabels({QStringLiteral("gültig ab")});
        right->addWidget(histTabs);
        right->addWidget(m_hist, 1);
        for (const char* b : {"Neu", "Löschen", "Standardwerte einsetzen", "als Standard übernehmen"})
            right->addWidget(new QPushButton(QString::fromUtf8(b), hist));
        hl->addLayout(right, 1);
        page->addWidget(hist);
        auto* soll = new QGroupBox(QStringLiteral("Sollstunden"), arbeitszeit);
        auto* sl = new QGridLayout(soll);
        auto* jahr = new QSpinBox(soll);
        jahr->setRange(1900, 2099);
        jahr->setValue(kLastYear);
        sl->addWidget(new QLabel(QStringLiteral("Jahr"), soll), 0, 0);
        sl->addWidget(jahr, 0, 1);
        for (int m = 0; m < 12; ++m) {
            m_months[size_t(m)] = hours(soll);
            sl->addWidget(new QLabel(QStringLiteral("M%1").arg(m + 1), soll), 1 + m % 6, (m / 6) * 2);
            sl->addWidget(m_months[size_t(m)], 1 + m % 6, (m / 6) * 2 + 1);
        }
        m_urlaub = hours(soll);
        sl->addWidget(new QLabel(QStringLiteral("Urlaubsstunden:"), soll), 7, 0);
        sl->addWidget(m_urlaub, 7, 1);
        sl->addWidget(new QLabel(QStringLiteral("Summe"), soll), 7, 2);
        m_sum = new QLabel(soll);
        sl->addWidget(m_sum, 7, 3);
        sl->addWidget(new QPushButton(QStringLiteral("Sollstunden generieren"), soll), 8, 0, 1, 2);
        page->addWidget(soll);
        auto* konto = new QGroupBox(QStringLiteral("Überstunden- / Urlaubskonto"), arbeitszeit);
        (new QHBoxLayout(konto))->addWidget(new QPushButton(QStringLiteral("Überstunden / Urlaub bearbeiten"), konto));
        page->addWidget(konto);
        page->addStretch();
        tabs->addTab(allgemein, QStringLiteral("Allgemein"));
        tabs->addTab(arbeitszeit, QStringLiteral("Arbeitszeit"));
        tabs->setCurrentIndex(1);
        split->setSizes({260, 600});
        m_form.resize(900, 640);
        m_form.show();
        QApplication::processEvents();
    }

    QSqlDatabase m_db;
    std::vector<std::array<QString, 7>> m_staff;
    QSqlQuery m_week;
    QSqlQuery m_year;
    QWidget m_form;
    QStandardItemModel m_model;
    QTableView* m_grid = nullptr;
    std::array<QLineEdit*, 7> m_edits{};
    QTableWidget* m_hist = nullptr;
    std::array<QDoubleSpinBox*, 7> m_days{};
    std::array<QDoubleSpinBox*, 12> m_months{};
    QDoubleSpinBox* m_urlaub = nullptr;
    QLabel* m_sum = nullptr;
};

// The generator's work written plainly, in one transaction: the employees; per employee its
// weekly hours and the keys of its months in the range; each month's target hours summed day
// by day from the weekly hours in force, holidays left out; each month written by its key; then
// the employee's running balances walked over its months and written where they differ; the
// statements prepared once. Not an upsert: the generator finds the rows first and updates each
// by its key, which costs SQLite less than an insert that conflicts. Gives the hours written.
double updateLoop(const QSqlDatabase& db, int* written)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    std::vector<QString> staff;
    {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT NR, Region, Urlaub, EintrDat, AustrDat FROM Kostenstellen WHERE %1 ORDER BY NR")
                                        .arg(dialect.booleanTest(QStringLiteral("Kostenstellen.Personal"), true)));
        while (q.next())
            staff.push_back(q.value(0).toString());
    }
    Transaction transaction(db);
    QSqlQuery week = PrepareQuery(db, QStringLiteral("SELECT AbDatum, Std1, Std2, Std3, Std4, Std5, Std6, Std7 FROM WochenStd "
                                                     "WHERE NR = :nr ORDER BY AbDatum"));
    QSqlQuery months = PrepareQuery(db, QStringLiteral("SELECT ID, Monat FROM Soll_Ist WHERE NR = :nr AND Monat >= :m1 AND Monat <= :m2"));
    QSqlQuery update = PrepareQuery(db, QStringLiteral("UPDATE Soll_Ist SET SollStunden = :v WHERE ID = :id"));
    QSqlQuery balances = PrepareQuery(db, QStringLiteral("SELECT ID, Monat, SollStunden, IStStunden, StdUrlaub, StdAbbau, UrlaubMan, "
                                                         "UeberstMan, UrlaubKum, UeberstKum FROM Soll_Ist WHERE NR = :nr ORDER BY Monat"));
    QSqlQuery kum = PrepareQuery(db, QStringLiteral("UPDATE Soll_Ist SET UrlaubKum = :u, UeberstKum = :o WHERE ID = :id"));
    const QString first = EncodeMonthKey(0, kFirstYear);
    const QString last = EncodeMonthKey(12, kLastYear);
    double total = 0;
    *written = 0;
    for (const QString& nr : staff) {
        week.bindValue(QStringLiteral(":nr"), nr);
        ExecQuery(week);
        std::vector<BenchWeek> weeks;
        while (week.next()) {
            BenchWeek w{week.value(0).isNull() ? QDate() : QDate::fromString(week.value(0).toString().left(10), QStringLiteral("yyyy-MM-dd")), {}};
            for (int d = 0; d < 7; ++d)
                w.std[d] = week.value(1 + d).toDouble();
            weeks.push_back(w);
        }
        months.bindValue(QStringLiteral(":nr"), nr);
        months.bindValue(QStringLiteral(":m1"), first);
        months.bindValue(QStringLiteral(":m2"), last);
        ExecQuery(months);
        QHash<QString, int> ids;
        while (months.next())
            ids.insert(months.value(1).toString(), months.value(0).toInt());
        for (int y = kFirstYear; y <= kLastYear; ++y)
            for (int m = 1; m <= 12; ++m) {
                double hours = 0;
                size_t w = 0;
                for (QDate d(y, m, 1); d.month() == m; d = d.addDays(1)) {
                    while (w + 1 < weeks.size() && weeks[w + 1].ab.isValid() && weeks[w + 1].ab <= d)
                        ++w;
                    const bool holiday = (d.month() == 1 && d.day() == 1) || (d.month() == 12 && d.day() == 25);
                    if (!holiday && !weeks.empty())
                        hours += weeks[w].std[d.dayOfWeek() - 1];
                }
                update.bindValue(QStringLiteral(":v"), hours);
                update.bindValue(QStringLiteral(":id"), ids.value(EncodeMonthKey(m, y)));
                ExecQuery(update);
                total += hours;
                ++*written;
            }
        // new target hours move the running balances: every month of the employee read in order,
        // walked, and a balance written where it differs
        balances.bindValue(QStringLiteral(":nr"), nr);
        ExecQuery(balances);
        TKontoWalk walk(DateToMonthKey(QDate::currentDate()));
        while (balances.next()) {
            const auto [urlaub, ueberst] = walk.Next(KontoMonatOf(balances, 1));
            if (!balances.value(8).isNull() && balances.value(8).toDouble() == urlaub && !balances.value(9).isNull()
                && balances.value(9).toDouble() == ueberst)
                continue;
            kum.bindValue(QStringLiteral(":u"), urlaub);
            kum.bindValue(QStringLiteral(":o"), ueberst);
            kum.bindValue(QStringLiteral(":id"), balances.value(0));
            ExecQuery(kum);
        }
    }
    transaction.commit();
    return total;
}

// Opening with many employees against few, then the record step against the plain form.
bool windowVerdicts(const TestDatabase& few, const TestDatabase& many, const TestDatabase& stepped)
{
    bool ok = true;
    TPersonalFenster* window = nullptr;
    const auto openOn = [&](const TestDatabase& fixture) {
        SetCurrentDatabaseName(fixture.name());
        const double ms = openWindow(window);
        closeWindow(window);
        return ms;
    };
    // The first record shows before the rest of the rows is read; then every row comes.
    for (const auto& [fixture, employees] : {std::pair{&few, kEmployees}, std::pair{&many, kManyEmployees}}) {
        SetCurrentDatabaseName(fixture->name());
        QElapsedTimer timer;
        timer.start();
        const double shown = openWindow(window);
        const int first = window->MemTable().RecordCount();
        while (window->MemTable().RecordCount() < employees && timer.elapsed() < 10000)
            QApplication::processEvents();
        const double all = double(timer.nsecsElapsed()) / 1e6;
        const int rows = window->MemTable().RecordCount();
        const QString name = nameEdit(window)->text();
        closeWindow(window);
        std::printf("SQLite: opened on %d employees, first record \"%s\" shown after %.1f ms with %d rows read, all %d "
                    "rows after %.1f ms\n",
                    employees, qPrintable(name), shown, first, rows, all);
        if (name != QLatin1String("Mitarbeiter 0") || rows != employees)
            ok = false;
    }
    ok = medianRatio({QStringLiteral("SQLite: Personal opened to its first record painted"), kOpenLimit,
                      QStringLiteral("%1 employees").arg(kManyEmployees), [&] { return openOn(many); },
                      QStringLiteral("%1 employees").arg(kEmployees), [&] { return openOn(few); }, 15, 60,
                      kOpenFloor})
         && ok;
    // The same opening against the plain form of the same controls made, filled with the first
    // employee and painted: a window slower at every size fails here.
    const auto plainOpen = [&] {
        QElapsedTimer timer;
        timer.start();
        PlainForm form(many.db(), kFirstScreenRows);
        form.step(0);
        return double(timer.nsecsElapsed()) / 1e6;
    };
    ok = medianRatio({QStringLiteral("SQLite: Personal opened against the plain form"), kOpenPlainLimit,
                      QStringLiteral("window, %1 employees").arg(kManyEmployees), [&] { return openOn(many); },
                      QStringLiteral("plain form"), plainOpen, 15, 60, kOpenPlainFloor})
         && ok;

    SetCurrentDatabaseName(stepped.name());
    openWindow(window);
    BenchChild<QTabWidget>(window, "PageControl1")->setCurrentIndex(1);
    QApplication::processEvents();
    PlainForm plain(stepped.db());
    TMemTable& t = window->MemTable();
    int plainRow = 0;
    const auto windowStep = [&] {
        QElapsedTimer timer;
        timer.start();
        if (t.RecNo() >= t.RecordCount() - 1)
            t.First();
        else
            t.Next();
        window->repaint();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    const auto plainStep = [&] {
        plainRow = (plainRow + 1) % plain.count();
        QElapsedTimer timer;
        timer.start();
        plain.step(plainRow);
        return double(timer.nsecsElapsed()) / 1e6;
    };
    ok = medianRatio({QStringLiteral("SQLite: Personal, a record step"), kStepLimit, QStringLiteral("window"), windowStep,
                      QStringLiteral("plain form"), plainStep, 15, 60, kStepFloor})
         && ok;
    // both show the same record alike
    t.SetRecNo(7);
    window->repaint();
    plain.step(7);
    std::printf("SQLite: record 8 in the window \"%s\", sum %s; plain \"%s\", sum %s\n", qPrintable(nameEdit(window)->text()),
                qPrintable(sumLabel(window)->text()), qPrintable(plain.name()), qPrintable(plain.sum()));
    if (nameEdit(window)->text() != plain.name() || sumLabel(window)->text() != plain.sum() || plain.count() != kEmployees)
        ok = false;
    closeWindow(window);
    return ok;
}

bool run(const QSqlDatabase& db)
{
    bool ok = true;
    // "alles" for all employees against the same work written plainly
    TSollStdRun runAlles;
    runAlles.alleMa = true;
    runAlles.range = *SollRangeAlles(db);
    std::vector<std::pair<QString, QString>> keys;
    std::vector<double> hours;
    {
        GenerateSollStunden(db, runAlles, {});
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT NR, Monat, SollStunden FROM Soll_Ist WHERE Monat NOT LIKE '%00' ORDER BY NR, Monat"));
        while (q.next()) {
            keys.emplace_back(q.value(0).toString(), q.value(1).toString());
            hours.push_back(q.value(2).toDouble());
        }
    }
    int employees = 0;
    int written = 0;
    double plainHours = 0;
    const BenchVerdict gen = MeasureRatio({QStringLiteral("SQLite: \"alles\" for all employees (%1 months)").arg(keys.size()),
                                           kGenerateLimit,
                                           {QStringLiteral("target hours dialog"), [&] { GenerateSollStunden(db, runAlles, {}, &employees); }},
                                           {QStringLiteral("plain generation"), [&] { plainHours = updateLoop(db, &written); }},
                                           5, 7, 100, 3, kGenerateFloor, true});
    double generatedHours = 0;
    for (double h : hours)
        generatedHours += h;
    std::printf("SQLite: %d employees generated (%.2f hours), %d months written plainly (%.2f hours)\n", employees,
                generatedHours, written, plainHours);
    if (employees != kEmployees || written != kEmployees * 120 || std::abs(plainHours - generatedHours) > 0.01)
        ok = false;
    return ok && gen.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    SetGlobal(std::make_unique<TGlobal>());
    SetFirma(std::make_unique<TFirma>());
    Global()->PersAssi = false;
    try {
        TestDatabase sqlite;
        if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
            std::printf("SQLite: %s\n", qPrintable(sqlite.message()));
            return 2;
        }
        // the opening's two: the shown year and the one before for every employee
        TestDatabase few, many;
        for (TestDatabase* fixture : {&few, &many})
            if (fixture->create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
                std::printf("SQLite: %s\n", qPrintable(fixture->message()));
                return 2;
            }
        QElapsedTimer fill;
        fill.start();
        fillStaff(few, kEmployees, 2);
        fillStaff(many, kManyEmployees, 2);
        fillStaff(sqlite, kEmployees);
        std::printf("SQLite fixtures (%d and %d employees over two years, %d over ten): %lld ms\n", kEmployees,
                    kManyEmployees, kEmployees, fill.elapsed());
        bool ok = windowVerdicts(few, many, sqlite);
        SetCurrentDatabaseName(sqlite.name());
        ok = run(sqlite.db()) && ok;
        SetFirma(nullptr);
        SetGlobal(nullptr);
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
