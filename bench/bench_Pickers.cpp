// The popup pickers:
//  - the cost-centre picker over 5,000 Kostenstellen: one search keystroke (query, record set,
//    grid repainted) against the same SELECT with its bound values read into a vector by a
//    plain forward-only QSqlQuery; the ratio must stay at or below 2;
//  - the single project picker over 20,000 projects, from the click on its button to the first
//    painted screen, against a plain QAbstractItemModel over the same rows in a QTreeView of
//    the same size; the ratio must stay at or below 2. One search keystroke at 40,000 projects
//    may take at most 2.5 times that at 20,000.

#include "AllParams.h"
#include "BenchPrjFixture.h"
#include "BenchWidgets.h"
#include "BenchRatio.h"
#include "BulkStatement.h"
#include "DBPopUpForm.h"
#include "Global.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "PrjPopUpForms.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "FrameWahlProjekt.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "Transaction.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QSqlQuery>
#include <QTreeView>

#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr int kKostenstellen = 5000;
constexpr double kKstLimit = 2.0;
// The picker's model builds the levels the view shows, not the whole tree.
constexpr double kPrjOpenLimit = 2.0;
constexpr double kPrjLinearLimit = 2.5;

void fillKostenstellen(const QSqlDatabase& db)
{
    for (const QString& sql : SqlDialect::of(db).createTableStatements(*FindTableDef(u"Kostenstellen"), false))
        ExecSql(db, sql);
    Transaction t(db);
    {
        const auto insert = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Kostenstellen (NR, BEZEICH, Personal) VALUES (?, ?, ?)"));
        for (int i = 0; i < kKostenstellen; ++i) {
            // a tenth of them start with "k", in the other case
            insert->bind(0, QStringLiteral("%1%2").arg(i % 10 == 0 ? QStringLiteral("k") : QStringLiteral("K")).arg(i, 5, 10, QLatin1Char('0')));
            insert->bind(1, QStringLiteral("Kostenstelle Abteilung %1").arg(i % 97));
            insert->bind(2, SqlDialect::of(db).toColumnValue(false, ColumnType::Boolean));
            insert->exec();
        }
        insert->finish();
    }
    t.commit();
}

using KstRows = std::vector<std::pair<QString, QString>>;

qint64 plainSelect(const QSqlDatabase& db, const TDBPopupQuery& query, KstRows& rows)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(query.Sql());
    for (const auto& [name, value] : query.Binds)
        SqlDialect::of(db).bindValue(q, name, value);
    q.exec();
    while (q.next())
        rows.emplace_back(q.value(0).toString(), q.value(1).toString());
    return qint64(rows.size());
}

// False on a fault or, with a limit, a ratio picker / plain above it.
bool runKst(const char* engine, const QSqlDatabase& db, double limit)
{
    fillKostenstellen(db);
    QWidget owner;
    owner.resize(300, 40);
    owner.show();
    auto* picker = new TPopUpFormWahlKst(&owner, QString(), false);
    picker->resize(400, 500);
    picker->show();
    QApplication::processEvents();
    qint64 plainCount = 0, pickerCount = 0;
    KstRows rows;
    QLineEdit* const search = BenchChild<QLineEdit>(picker, "EditSuch");
    TMyJvDBGrid* const grid = BenchChild<TMyJvDBGrid>(picker, "DBGrid1");
    const BenchVerdict v = MeasureRatio(
        {QStringLiteral("%1: cost-centre picker, one search keystroke over %2 Kostenstellen").arg(QLatin1String(engine)).arg(kKostenstellen),
         limit,
         {QStringLiteral("picker"),
          [&] {
              QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
              QApplication::sendEvent(search, &press);
              grid->viewport()->repaint();
              pickerCount = picker->Table().RecordCount();
          },
          [&] {
              search->clear();
              QApplication::processEvents();
          }},
         {QStringLiteral("plain SELECT into a vector"), [&] { plainCount = plainSelect(db, picker->LastQuery(), rows); }, {},
          [&] { rows.clear(); }}});
    picker->close();
    std::printf("%s: the picker shows %lld rows, the plain SELECT reads %lld\n", engine, pickerCount, plainCount);
    if (pickerCount != plainCount || pickerCount != kKostenstellen) {
        std::printf("%s: row counts differ\n", engine);
        return false;
    }
    return v.pass;
}

// ---- project picker ----------------------------------------------------------------------

void closePicker(TPopUpForm* picker)
{
    picker->ClosePopup(mrCancel);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// From the click to the picker painted with its tree; false when no picker opened.
bool openPrjPicker(TPopFormButton& button, TPopUpFormWahlPrjTree*& picker)
{
    button.click();
    picker = qobject_cast<TPopUpFormWahlPrjTree*>(button.PaletteForm());
    if (!picker)
        return false;
    picker->repaint();
    return true;
}

// The same rows in a plain tree view window of the same size, from creation to painted.
QTreeView* openPlain(std::vector<benchprj::PlainRow> rows, int columns, const QSize& size)
{
    auto* view = new QTreeView;
    view->setUniformRowHeights(true);
    auto* model = new benchprj::PlainModel(columns);
    model->setParent(view);
    model->setRows(std::move(rows));
    view->setModel(model);
    view->resize(size);
    view->show();
    view->repaint();
    return view;
}

// One search keystroke in the description: "Projekt 1" becomes "Projekt 19".
void prjSearchKeystroke(QLineEdit* search, TMyVirtualStringTree* tree)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
    QApplication::sendEvent(search, &key);
    tree->viewport()->repaint();
}

bool runPrj(const QSqlDatabase& db)
{
    benchprj::DefineParams();
    GlobalVars().LoadPrjParamAtStart = true;
    benchprj::CreateTablesAndAddresses(db);
    benchprj::InsertProjects(db);
    GetPrjTree()->LoadFromDB(true);

    QWidget owner;
    owner.setGeometry(50, 50, 300, 40);
    TPopFormButton button(&owner);
    button.setObjectName(QStringLiteral("btnPrj"));
    // Closed projects shown too, so that all 20,000 are in the tree.
    button.OnCreatePopUpForm = [](QWidget* AOwner) -> TPopUpForm* {
        auto* picker = new TPopUpFormWahlPrjTree(AOwner, QString());
        picker->SetShowAbgeschl(true);
        return picker;
    };
    owner.show();
    QApplication::processEvents();

    // The plain rows are the picker's own, taken from a first opening.
    TPopUpFormWahlPrjTree* picker = nullptr;
    if (!openPrjPicker(button, picker))
        return false;
    const std::vector<benchprj::PlainRow> rows = benchprj::ProjectRows(BenchChild<TFrameWahlProjekt>(picker, "FrameWahlProjekt")->Model());
    const int columns = BenchChild<TFrameWahlProjekt>(picker, "FrameWahlProjekt")->Model().columnCount();
    const QSize viewSize = BenchChild<TMyVirtualStringTree>(BenchChild<TFrameWahlProjekt>(picker, "FrameWahlProjekt"), "vstProjekt")->size();
    const int projects = BenchChild<TFrameWahlProjekt>(picker, "FrameWahlProjekt")->Model().NodeCount();
    closePicker(picker);

    std::vector<benchprj::PlainRow> copy;
    QTreeView* view = nullptr;
    bool opened = true;
    const BenchVerdict open = MeasureRatio(
        {QStringLiteral("SQLite: project picker, %1 projects, %2 columns").arg(projects).arg(columns), kPrjOpenLimit,
         {QStringLiteral("click to screen"), [&] { opened = openPrjPicker(button, picker) && opened; }, {},
          [&] {
              if (picker)
                  closePicker(picker);
              picker = nullptr;
          }},
         {QStringLiteral("plain tree view"), [&] { view = openPlain(std::move(copy), columns, viewSize); },
          [&] { copy = rows; },
          [&] {
              delete view;
              QApplication::processEvents();
          }}});
    if (!opened)
        return false;

    // One search keystroke at 20,000 and at 40,000 projects: the tree holds a second set of
    // 20,000 ("Q...") or leaves it out, loaded anew when a round needs the other; each round
    // opens the picker on its tree.
    benchprj::InsertProjects(db, QStringLiteral("Q"));
    int loaded = 0;
    int shown20 = 0, shown40 = 0;
    // the picker of the round (made anew by each round's opening), looked up before each run
    QLineEdit* searchEdit = nullptr;
    TMyVirtualStringTree* searchTree = nullptr;
    const auto enter = [&](int size) {
        if (picker)
            closePicker(picker);
        picker = nullptr;
        if (loaded != size) {
            GetPrjTree()->LoadFromDB(true, size == 20000 ? QStringLiteral("Projekte.PROJ_NR LIKE 'P%'") : QString());
            loaded = size;
        }
        if (!openPrjPicker(button, picker))
            throw VarodanError(QStringLiteral("the project picker did not open"));
        BenchChild<QComboBox>(picker, "cbSuchFeld")->setCurrentIndex(1);
    };
    const auto searchSide = [&](int size, int& shown) {
        return BenchSide{QStringLiteral("%1").arg(size), [&] { prjSearchKeystroke(searchEdit, searchTree); },
                         [&] {
                             searchEdit = BenchChild<QLineEdit>(picker, "EditSuch");
                             searchTree = BenchChild<TMyVirtualStringTree>(BenchChild<TFrameWahlProjekt>(picker, "FrameWahlProjekt"), "vstProjekt");
                             searchEdit->setText(QStringLiteral("Projekt 1"));
                             QApplication::processEvents();
                         },
                         [&] { shown = BenchChild<TFrameWahlProjekt>(picker, "FrameWahlProjekt")->Model().NodeCount(); }, [&enter, size] { enter(size); }};
    };
    const BenchVerdict search = MeasureRatio({QStringLiteral("SQLite: project picker search keystroke"), kPrjLinearLimit,
                                              searchSide(40000, shown40), searchSide(20000, shown20)});
    if (picker)
        closePicker(picker);
    std::printf("SQLite: project picker search shows %d rows of 20,000, %d of 40,000\n", shown20, shown40);
    GetPrjTree()->Root()->Clear();
    SetAllParams(nullptr);
    const bool right = projects == benchprj::kProjects && shown40 > shown20;
    if (!right)
        std::printf("SQLite: the project picker shows the wrong rows\n");
    return right && open.pass && search.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetSettingsDir(UseTemporaryConfigDir());
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    int status = 0;
    try {
        {
            TestDatabase sqlite;
            if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
                std::printf("SQLite: %s\n", qPrintable(sqlite.message()));
                return 2;
            }
            if (!runKst("SQLite", sqlite.db(), kKstLimit))
                status = 1;
            if (!runPrj(sqlite.db()))
                status = 1;
        }
        if (!qEnvironmentVariable("VARODAN_TEST_PG").isEmpty()) {
            TestDatabase pg;
            if (pg.create(QStringLiteral("pg")) == TestDatabase::Outcome::Ready) {
                if (!runKst("PostgreSQL", pg.db(), std::numeric_limits<double>::infinity()))
                    status = 1;
            } else {
                std::printf("PostgreSQL: %s\n", qPrintable(pg.message()));
            }
        }
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
    return status;
}
