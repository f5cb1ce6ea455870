// The popup pickers, alternating rounds, best of each:
//  - the cost-centre picker over 5,000 Kostenstellen: one search keystroke (query, record set,
//    grid repainted) against the same SELECT with its bound values read into a vector by a
//    plain forward-only QSqlQuery; the ratio must stay at or below 2;
//  - the single project picker over 20,000 projects, from the click on its button to the first
//    painted screen, against a plain QAbstractItemModel over the same rows in a QTreeView of
//    the same size; the ratio must stay at or below 2. One search keystroke at 40,000 projects
//    may take at most 2.5 times that at 20,000.

#include "AllParams.h"
#include "BenchPrjFixture.h"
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
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QSqlQuery>
#include <QThread>
#include <QTreeView>

#include <cstdio>
#include <vector>

namespace {

constexpr int kKostenstellen = 5000;
constexpr double kKstLimit = 2.0;
// The picker's model builds the levels the view shows, not the whole tree.
constexpr double kPrjOpenLimit = 2.0;
constexpr double kPrjLinearLimit = 2.5;
constexpr int kPrjRounds = 9;
// A keystroke takes a few milliseconds, so one that the system interrupts weighs heavily: the
// search takes the best of more rounds, spread over a few tenths of a second so that one busy
// spell of the machine cannot cover all rounds of one size.
constexpr int kPrjSearchRounds = 41;
constexpr int kPrjSearchPauseMs = 5;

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

double plainSelect(const QSqlDatabase& db, const TDBPopupQuery& query, qint64& count)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(query.Sql());
    for (const auto& [name, value] : query.Binds)
        SqlDialect::of(db).bindValue(q, name, value);
    q.exec();
    std::vector<std::pair<QString, QString>> rows;
    while (q.next())
        rows.emplace_back(q.value(0).toString(), q.value(1).toString());
    count = qint64(rows.size());
    return double(timer.nsecsElapsed()) / 1e6;
}

double keystroke(TPopUpFormWahlKst& picker, qint64& count)
{
    picker.EditSuch->clear();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    QApplication::sendEvent(picker.EditSuch, &press);
    picker.DBGrid1->viewport()->repaint();
    count = picker.Table().RecordCount();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Returns picker / plain, or -1 on a fault.
double runKst(const char* engine, const QSqlDatabase& db, int rounds)
{
    fillKostenstellen(db);
    QWidget owner;
    owner.resize(300, 40);
    owner.show();
    auto* picker = new TPopUpFormWahlKst(&owner, QString(), false);
    picker->resize(400, 500);
    picker->show();
    QApplication::processEvents();
    double bestPlain = 1e18, bestPicker = 1e18;
    qint64 plainCount = 0, pickerCount = 0;
    for (int r = 0; r < rounds; ++r) {
        bestPicker = std::min(bestPicker, keystroke(*picker, pickerCount));
        bestPlain = std::min(bestPlain, plainSelect(db, picker->LastQuery(), plainCount));
    }
    picker->close();
    const double ratio = bestPicker / bestPlain;
    std::printf("%s: cost-centre picker, one search keystroke over %d Kostenstellen: %lld rows; picker %.2f ms, "
                "plain SELECT into a vector %.2f ms (%lld rows); ratio %.2f\n",
                engine, kKostenstellen, pickerCount, bestPicker, bestPlain, plainCount, ratio);
    if (pickerCount != plainCount || pickerCount != kKostenstellen)
        return -1;
    return ratio;
}

// ---- project picker ----------------------------------------------------------------------

double pickerMsSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void closePicker(TPopUpForm* picker)
{
    picker->ClosePopup(mrCancel);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// From the click to the picker painted with its tree.
double openPrjPicker(TPopFormButton& button, TPopUpFormWahlPrjTree*& picker)
{
    QElapsedTimer t;
    t.start();
    button.click();
    picker = qobject_cast<TPopUpFormWahlPrjTree*>(button.PaletteForm());
    if (!picker)
        return -1;
    picker->repaint();
    return pickerMsSince(t);
}

// The same rows in a plain tree view window of the same size, from creation to painted.
double openPlain(const std::vector<benchprj::PlainRow>& rows, int columns, const QSize& size)
{
    std::vector<benchprj::PlainRow> copy = rows;
    QElapsedTimer t;
    t.start();
    auto* view = new QTreeView;
    view->setUniformRowHeights(true);
    auto* model = new benchprj::PlainModel(columns);
    model->setParent(view);
    model->setRows(std::move(copy));
    view->setModel(model);
    view->resize(size);
    view->show();
    view->repaint();
    const double ms = pickerMsSince(t);
    delete view;
    QApplication::processEvents();
    return ms;
}

// One search keystroke in the description: "Projekt 1" becomes "Projekt 19".
double prjSearchKeystroke(TPopUpFormWahlPrjTree& picker, int& shown)
{
    picker.EditSuch->setText(QStringLiteral("Projekt 1"));
    QApplication::processEvents();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
    QElapsedTimer t;
    t.start();
    QApplication::sendEvent(picker.EditSuch, &key);
    picker.FrameWahlProjekt->vstProjekt->viewport()->repaint();
    const double ms = pickerMsSince(t);
    shown = picker.FrameWahlProjekt->Model().NodeCount();
    return ms;
}

double bestPrjSearch(TPopFormButton& button, int& shown)
{
    TPopUpFormWahlPrjTree* picker = nullptr;
    if (openPrjPicker(button, picker) < 0)
        return -1;
    picker->cbSuchFeld->setCurrentIndex(1);
    double best = 1e18;
    for (int r = 0; r < kPrjSearchRounds; ++r) {
        best = std::min(best, prjSearchKeystroke(*picker, shown));
        QThread::msleep(kPrjSearchPauseMs);
    }
    closePicker(picker);
    return best;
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
    if (openPrjPicker(button, picker) < 0)
        return false;
    const std::vector<benchprj::PlainRow> rows = benchprj::ProjectRows(picker->FrameWahlProjekt->Model());
    const int columns = picker->FrameWahlProjekt->Model().columnCount();
    const QSize viewSize = picker->FrameWahlProjekt->vstProjekt->size();
    const int projects = picker->FrameWahlProjekt->Model().NodeCount();
    closePicker(picker);

    double bestPicker = 1e18, bestPlain = 1e18;
    for (int r = 0; r < kPrjRounds; ++r) {
        const double ms = openPrjPicker(button, picker);
        if (ms < 0)
            return false;
        bestPicker = std::min(bestPicker, ms);
        closePicker(picker);
        bestPlain = std::min(bestPlain, openPlain(rows, columns, viewSize));
    }
    const double ratio = bestPicker / bestPlain;
    std::printf("SQLite: project picker, %d projects, %d columns: click to screen %.1f ms; plain tree view %.1f ms; "
                "ratio %.2f (limit %.0f)\n",
                projects, columns, bestPicker, bestPlain, ratio, kPrjOpenLimit);
    const bool openFast = ratio <= kPrjOpenLimit;
    if (!openFast)
        std::printf("SQLite: project picker opening above its limit\n");

    int shown20 = 0, shown40 = 0;
    const double s20 = bestPrjSearch(button, shown20);
    benchprj::InsertProjects(db, QStringLiteral("Q"));
    GetPrjTree()->LoadFromDB(true);
    const double s40 = bestPrjSearch(button, shown40);
    std::printf("SQLite: project picker search keystroke: 20,000 %.2f ms (%d rows), 40,000 %.2f ms (%d rows); "
                "ratio %.2f (limit %.1f)\n",
                s20, shown20, s40, shown40, s40 / s20, kPrjLinearLimit);
    GetPrjTree()->Root()->Clear();
    SetAllParams(nullptr);
    const bool right = projects == benchprj::kProjects && s20 > 0 && s40 > 0 && shown40 > shown20;
    if (!right)
        std::printf("SQLite: the project picker shows the wrong rows\n");
    return right && openFast && s40 / s20 <= kPrjLinearLimit;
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
            const double ratio = runKst("SQLite", sqlite.db(), 7);
            if (ratio < 0 || ratio > kKstLimit) {
                std::printf("SQLite: %s\n", ratio < 0 ? "row counts differ" : "cost-centre ratio above the limit of 2");
                status = 1;
            }
            if (!runPrj(sqlite.db()))
                status = 1;
        }
        if (!qEnvironmentVariable("VARODAN_TEST_PG").isEmpty()) {
            TestDatabase pg;
            if (pg.create(QStringLiteral("pg")) == TestDatabase::Outcome::Ready) {
                if (runKst("PostgreSQL", pg.db(), 3) < 0)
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
