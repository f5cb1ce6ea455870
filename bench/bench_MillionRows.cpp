// Two windows on ten years of time entries (1,000,000 entries of 200 employees on 2,000
// projects, each project booked in one year), on both engines:
// - the hours overview, "Alles" and "Start Berechnung" up to the filled grids, against the plain
//   grouped query over all years read into a vector (a fair baseline: the same grouping, its
//   rows read; the window adds the tree and the grid's texts);
// - the report designer's preview of one field of Zeiten up to its first page in the grid,
//   against the plain query of that page read into a vector and put into a plain item grid on
//   a page shown as the designer shows its page (cells that every preview shows).
// Each ratio has a band per engine (below) that a side grown twice as slow leaves; the preview
// is judged by the median of the rounds' ratios. On PostgreSQL the preview's statement runs in the read-only
// frame user text needs (read-only transaction, reader role, time limit, cursor), sent with the
// cursor and its first batch in one wait on the server and rolled back in a second: fewer waits
// than the plain query's prepare, run and release. Exits non-zero outside a band or when the
// overview's total or the preview's page is wrong.

#include "AllParams.h"
#include "BenchEngines.h"
#include "BenchWidgets.h"
#include "BenchRatio.h"
#include "DBUtil.h"
#include "DialogNeuFeld.h"
#include "DialogRunnerGuard.h"
#include "DialogStundenuebersicht.h"
#include "DlgRepBenutzer.h"
#include "FrameRepTables.h"
#include "FrameZeitraum.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "ReportSQLWork.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdUebers.h"
#include "TableList.h"
#include "TestDatabase.h"
#include "Transaction.h"
#include "WindowTable.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Measured: the overview about 1.1 on SQLite and 1.4 on PostgreSQL, the preview about 0.8 on
// SQLite and 1.2 on PostgreSQL.
struct Band {
    double limit;
    double floor;
};
Band overviewBand(const QString& engine)
{
    return engine == QLatin1String("SQLite") ? Band{1.65, 0.75} : Band{2.0, 0.9};
}
Band previewBand(const QString& engine)
{
    return engine == QLatin1String("SQLite") ? Band{1.3, 0.5} : Band{1.6, 0.6};
}
constexpr int kEntries = 1000000;
constexpr int kEmployees = 200;
constexpr int kYears = 10;
constexpr int kProjectsPerYear = 200;
constexpr int kFirstYear = 2016;

// Entry i: employee i % 200, day i * 7919 % 3653 from 1.1.2016 (every day of the ten years), the
// year's project i % 200, 1 to 8 hours.
double fill(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    const auto sql = [](QString text) { return text.replace(QStringLiteral("%%"), QStringLiteral("%")); };
    const QString days = QString::number(QDate(kFirstYear + kYears, 1, 1).toJulianDay() - QDate(kFirstYear, 1, 1).toJulianDay());
    const QString start = d.literal(QDateTime(QDate(kFirstYear, 1, 1), QTime(8, 0)));
    const bool pg = d.engine() == DbEngine::Postgres;
    const QStringList indexes = BenchDropIndexes(db, QStringLiteral("Zeiten"));
    // PostgreSQL: no log of a table the benchmark throws away, and a plain series of numbers
    if (pg)
        ExecSql(db, QStringLiteral("ALTER TABLE Zeiten SET UNLOGGED"));
    const QString numbers = pg ? QStringLiteral("WITH e(i, tag) AS (SELECT i, ((i %% %2) * 7919) %% %2 FROM "
                                                "generate_series(0, %1) AS n(i)) ")
                               : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
                                                "e(i, tag) AS (SELECT i, ((i %% %2) * 7919) %% %2 FROM n) ");
    Transaction transaction(db);
    ExecSql(db, sql(QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) WITH RECURSIVE n(i) AS "
                                   "(SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 'M' || i, 'K' || i, "
                                   "'Mitarbeiter ' || i, %2 FROM n")
                        .arg(kEmployees - 1)
                        .arg(d.literal(true))));
    ExecSql(db, sql(QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) WITH RECURSIVE n(i) AS (SELECT 0 UNION "
                                   "ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 'P' || i, 'Projekt ' || i FROM n")
                        .arg(kYears * kProjectsPerYear - 1)));
    // the project of the entry's year: its day over 365.25 gives the year
    ExecSql(db, sql(QString(QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, BEZEICH, ANZAHL, KOSTEN) ") + numbers
                     + QStringLiteral("SELECT 'M' || (i %% %3), 'P' || ((tag * 4 / 1461) * %4 + i %% %4), %5, 'Eintrag', "
                                      "1 + i %% 8, 50 * (1 + i %% 8) FROM e"))
                        .arg(kEntries - 1)
                        .arg(days)
                        .arg(kEmployees)
                        .arg(kProjectsPerYear)
                        .arg(d.addDays(start, QStringLiteral("tag")))));
    transaction.commit();
    if (pg)
        ExecSql(db, QStringLiteral("SET maintenance_work_mem = '256MB'"));
    for (const QString& index : indexes)
        ExecSql(db, index);
    if (pg)
        ExecSql(db, QStringLiteral("RESET maintenance_work_mem"));
    UsersStatistics(db);
    // 1 + i % 8 over whole rounds of 8
    return double(kEntries) / 8 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8);
}

// The overview's statement for all years written plainly: rows per project for all employees.
size_t plainGroupBy(const QSqlDatabase& db)
{
    struct Row {
        QString prj, bez, monat;
        double sum;
    };
    std::vector<Row> rows;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT Zeiten.PROJ_NR, Projekte.PROJ_BESCH, GetMonth(Zeiten.DATUM), SUM(Zeiten.ANZAHL) FROM Zeiten "
                             "LEFT JOIN Kostenstellen ON Zeiten.NR = Kostenstellen.NR LEFT JOIN Projekte ON Zeiten.PROJ_NR = "
                             "Projekte.PROJ_NR WHERE %1 AND Zeiten.DATUM >= :von AND Zeiten.DATUM < :bis AND "
                             "(Kostenstellen.AustrDat IS NULL OR Kostenstellen.AustrDat >= :heute) GROUP BY Zeiten.PROJ_NR, "
                             "Projekte.PROJ_BESCH, GetMonth(Zeiten.DATUM) ORDER BY Zeiten.PROJ_NR, GetMonth(Zeiten.DATUM)")
                  .arg(SqlDialect::of(db).booleanTest(QStringLiteral("Kostenstellen.Personal"), true)));
    q.bindValue(QStringLiteral(":von"), QDateTime(QDate(kFirstYear, 1, 1), QTime(0, 0)));
    q.bindValue(QStringLiteral(":bis"), QDateTime(QDate(kFirstYear + kYears, 1, 1), QTime(0, 0)));
    q.bindValue(QStringLiteral(":heute"), QDateTime(QDate::currentDate(), QTime(0, 0)));
    ExecQuery(q);
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()});
    return rows.size();
}

bool overview(const QSqlDatabase& db, const QString& engine, double expected)
{
    TWindowRequest request;
    request.name = QStringLiteral("FrmStd1");
    request.right = 2;
    auto w = std::make_unique<TDialogStundenuebersicht>(request);
    w->resize(1200, 700);
    w->show();
    QApplication::processEvents();
    size_t groups = 0;
    const BenchVerdict verdict =
        MeasureRatio(WithFloor({engine + QStringLiteral(": hours overview over all years"), overviewBand(engine).limit,
                      {QStringLiteral("\"Alles\" and \"Start Berechnung\""),
                       [&] {
                           QTest::mouseClick(BenchChild<QPushButton>(BenchChild<TFrameWahlZeitraum>(w, "FrameZeitraum"), "BtnAlles"), Qt::LeftButton);
                           QTest::mouseClick(BenchChild<QPushButton>(w, "btnStart"), Qt::LeftButton);
                       }},
                      {QStringLiteral("plain grouped query"), [&] { groups = plainGroupBy(db); }},
                      // a run lasts seconds and the ratio stays near 1: one counted round, more
                      // only near the limit
                      1, 3}, overviewBand(engine).floor));
    const double total = w->StdUebers().StdSum();
    const int rows = BenchChild<TStdUebersGrid>(w, "Stringgrid")->rowCount();
    const int columns = BenchChild<TStdUebersGrid>(w, "Stringgrid")->columnCount();
    const bool right = std::fabs(total - expected) < 0.01 && rows == kYears * kProjectsPerYear && columns >= kYears * 12;
    std::printf("%s: overview total %.2f (expected %.2f), %d rows, %d columns, %zu groups\n", qPrintable(engine), total,
                expected, rows, columns, groups);
    w->close();
    return verdict.pass && right;
}

// A designer control as a screen reader finds it: by its kind and accessible name.
template <class T>
T* designerControl(QWidget& dlg, const QString& accessibleName)
{
    for (T* w : dlg.findChildren<T*>())
        if (w->accessibleName() == accessibleName)
            return w;
    return nullptr;
}

bool preview(const QSqlDatabase& db, const QString& engine)
{
    TDlgReportBenutzer dlg;
    const DialogRunnerGuard columnDialog(RunnerOf<TDialogNeuFeld>([](TDialogNeuFeld& d) {
        d.show();
        QTest::mouseClick(designerControl<QPushButton>(d, QStringLiteral("OK")), Qt::LeftButton);
        d.hide();
        return d.result();
    }));
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg))
        return false;
    TReportSQL& sql = dlg.ReportSQL();
    sql.SetTableByName(*sql.AddEmptyTable(), QStringLiteral("Zeiten"));
    auto* tables = dlg.findChild<TFrameReportTables*>();
    tables->ReportSQLToControls();
    tables->OnAfterSelectTable(tables);
    QTreeWidget* tree = designerControl<QTreeWidget>(dlg, QStringLiteral("verfügbar"));
    const QList<QTreeWidgetItem*> field = tree->findItems(QStringLiteral("Anzahl"), Qt::MatchExactly | Qt::MatchRecursive);
    if (field.isEmpty()) {
        std::printf("%s: no field \"Anzahl\" in the designer's tree\n", qPrintable(engine));
        return false;
    }
    tree->setCurrentItem(field.first());
    designerControl<QPushButton>(dlg, QStringLiteral("Feld einfügen"))->click();
    int page = -1;
    for (int i = 0; i < designerControl<QTabBar>(dlg, QStringLiteral("Seiten"))->count(); ++i)
        if (designerControl<QTabBar>(dlg, QStringLiteral("Seiten"))->tabText(i) == QLatin1String("Vorschau"))
            page = i;
    const int pageRows = TDlgReportBenutzer::PreviewPageRows();
    std::vector<double> plain;
    // the plain side shows its grid on a page of its own as the designer does: a shown page
    // lays out what it holds
    QStackedWidget pages;
    pages.addWidget(new QWidget);
    auto* grid = new QTableWidget(0, 1);
    pages.addWidget(grid);
    pages.resize(dlg.size());
    pages.show();
    if (!QTest::qWaitForWindowExposed(&pages))
        return false;
    BenchRatio spec{
        engine + QStringLiteral(": designer preview of one field"), previewBand(engine).limit,
        {QStringLiteral("page \"Vorschau\""), [&] { designerControl<QTabBar>(dlg, QStringLiteral("Seiten"))->setCurrentIndex(page); }, {},
         [&] { designerControl<QTabBar>(dlg, QStringLiteral("Seiten"))->setCurrentIndex(0); }},
        {QStringLiteral("plain first-page query into a plain grid"), [&] {
            pages.setCurrentIndex(1);
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT Zeiten.ANZAHL FROM Zeiten ") + SqlDialect::of(db).limit(pageRows + 1));
            ExecQuery(q);
            plain.clear();
            while (q.next())
                plain.push_back(q.value(0).toDouble());
            // every preview shows its page: the cells are the least it can cost
            const int n = std::min(int(plain.size()), pageRows);
            grid->clear();
            grid->setRowCount(n);
            for (int r = 0; r < n; ++r)
                grid->setItem(r, 0, new QTableWidgetItem(QString::number(plain[size_t(r)])));
        }, {}, [&] { pages.setCurrentIndex(0); }}};
    // the median of rounds in which both sides met the same load
    spec.median = true;
    spec.floor = previewBand(engine).floor;
    const BenchVerdict verdict = MeasureRatio(spec);
    designerControl<QTabBar>(dlg, QStringLiteral("Seiten"))->setCurrentIndex(page);
    const auto* shownGrid = designerControl<QTableView>(dlg, QStringLiteral("Vorschau"));
    const int shown = shownGrid && shownGrid->model() ? shownGrid->model()->rowCount() : -1;
    std::printf("%s: preview shows %d rows (%zu read plainly), \"%s\"\n", qPrintable(engine), shown, plain.size(),
                qPrintable(dlg.Kern().RowCountText()));
    return verdict.pass && page >= 0 && shown == pageRows;
}

bool run(TestDatabase& fixture, const QString& engine)
{
    TGenerateDB generator(fixture.name());
    AllParams()->ConnectSchemaCreator(generator);
    generator.CreateTables(false);
    generator.CreateFunctions();
    BuildTableList();
    QElapsedTimer filled;
    filled.start();
    double expected = 0;
    {
        const SqliteFillCache cache(fixture.db());
        expected = fill(fixture.db());
    }
    std::printf("%s fixture: %lld ms\n", qPrintable(engine), filled.elapsed());
    const bool a = overview(fixture.db(), engine, expected);
    const bool b = preview(fixture.db(), engine);
    FreeTableList();
    return a && b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        SetProgramVariantFlags(EditionFull);
        InitProductNames();
        auto texts = std::make_unique<TSprachStringsTxt>();
        texts->LoadFromFile(QFile::decodeName(qgetenv("VARODAN_RESOURCE_DIR")) + QStringLiteral("/strings_ger.txt"));
        SetSprachStrings(std::move(texts));
        SetAllParams(std::make_unique<TAllParams>(true));
        SetGlobal(std::make_unique<TGlobal>());
        int status = 0;
        for (const char* engine : {"sqlite", "pg"}) {
            TestDatabase fixture;
            const auto outcome = fixture.create(QString::fromLatin1(engine));
            if (outcome == TestDatabase::Outcome::Skip) {
                std::printf("PostgreSQL not configured: %s\n", qPrintable(fixture.message()));
                continue;
            }
            if (outcome == TestDatabase::Outcome::Fail) {
                std::printf("error: %s\n", qPrintable(fixture.message()));
                return 2;
            }
            if (!run(fixture, fixture.engine() == DbEngine::Sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL")))
                status = 1;
        }
        SetAllParams(nullptr);
        SetGlobal(nullptr);
        SetSprachStrings(nullptr);
        return status;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
