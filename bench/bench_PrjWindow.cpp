// The project window over 20,000 projects with 200,000 partial services:
//  - creating and showing it to the first painted screen;
//  - one search keystroke to the painted hits;
// each against the same project query read into vectors and shown by a plain model in a
// QTreeView. Both sides of the first screen start with nothing read: the window reads the
// process-wide project tree itself, as the plain side reads its query. Each ratio must stay
// within its band on SQLite; PostgreSQL is printed.
// Exits non-zero outside a band or when a result is wrong.

#include "AllParams.h"
#include "BenchPrjFixture.h"
#include "BenchRatio.h"
#include "CalcFields.h"
#include "FrmProjekt.h"
#include "Global.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProgramInfo.h"
#include "ProjektWork.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "WindowTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeView>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

// Measured on SQLite about 1.5 (first screen) and 1.2 (search): either side grown twice as slow
// falls out of its band.
constexpr double kLimit = 2.0;
constexpr double kOpenFloor = 0.75;
constexpr double kSearchLimit = 1.8;
constexpr double kSearchFloor = 0.6;

using benchprj::PlainModel;
using benchprj::PlainRow;

// The baseline: the rows of the project query as texts with their parent links.
std::vector<PlainRow> queryRows(const QSqlDatabase& db, const TPrjCondition& where)
{
    const ReadOnlyResult r =
        ExecReadOnlyQuery(db, ProjekteQuerySQL(where.Text, QStringLiteral("SortNr"), false, false), where.Binds);
    const int nr = r.columnIndex(QStringLiteral("PROJ_NR"));
    const int bez = r.columnIndex(QStringLiteral("PROJ_BESCH"));
    const int vorg = r.columnIndex(QStringLiteral("VORG"));
    std::vector<PlainRow> rows;
    rows.reserve(size_t(r.rows.size()));
    QHash<QString, int> at;
    for (const QVariantList& row : r.rows) {
        const QString n = row.value(nr).toString();
        at.insert(n, int(rows.size()));
        rows.push_back({{n, row.value(bez).toString()}, at.value(row.value(vorg).toString(), -1), 0, {}});
    }
    return rows;
}

bool benchEngine(const QString& engine, double limit)
{
    TestDatabase tdb;
    if (tdb.create(engine) != TestDatabase::Outcome::Ready) {
        std::printf("%s: %s\n", qPrintable(engine), qPrintable(tdb.message()));
        return engine != QLatin1String("sqlite");
    }
    const QSqlDatabase db = tdb.db();
    benchprj::DefineParams();
    benchprj::CreateTablesAndAddresses(db);
    benchprj::InsertProjects(db);
    GetPrjTree()->LoadFromDB(true);

    TWindowRequest request;
    request.name = QStringLiteral("FrmProj");
    request.right = 2;
    QTreeView plain;
    plain.setUniformRowHeights(true);
    PlainModel plainModel(2);
    plain.setModel(&plainModel);
    plain.resize(450, 700);
    plain.show();
    std::unique_ptr<TProjektFenster> window;
    const auto openWindow = [&] {
        window = std::make_unique<TProjektFenster>(request);
        window->SetDoGroesseSpeichern(false);
        window->resize(450, 700);
        window->show();
        QApplication::processEvents();
        window->findChild<QTreeView*>(QStringLiteral("Projektstruktur"))->viewport()->repaint();
    };
    const BenchVerdict open = MeasureRatio(WithFloor(
        {engine + QStringLiteral(": project window to the first screen"), limit,
         {QStringLiteral("window"), openWindow,
          // an empty project tree (read under a condition nothing meets): the window reads it
          [] { GetPrjTree()->LoadFromDB(true, QStringLiteral("1=0")); }, [&] { window.reset(); }},
         {QStringLiteral("plain"), [&] {
              plainModel.setRows(queryRows(db, {}));
              plain.viewport()->repaint();
          }}}, std::isinf(limit) ? 0.0 : kOpenFloor));

    GetPrjTree()->LoadFromDB(true);
    openWindow();
    window->StartSearchTimer = [](int) {};
    window->findChild<QComboBox*>(QStringLiteral("Suchen in:"))->setCurrentText(QStringLiteral("Beschreibung"));
    // the search field and the tree, found before the timing
    auto* suchText = window->findChild<QLineEdit*>(QStringLiteral("nach"));
    auto* baum = window->findChild<QTreeView*>(QStringLiteral("Projektstruktur"));
    const bool whole = window->Model().NodeCount() == benchprj::kProjects;
    if (!whole)
        std::printf("%s: the window shows %d projects\n", qPrintable(engine), window->Model().NodeCount());
    // Each side alternates its own term: the sides run interleaved, and a shared counter could
    // hand the window the text it already shows (no keystroke, nothing searched).
    int windowKeys = 0;
    int plainKeys = 0;
    const auto term = [](int& keys) { return keys++ % 2 ? QStringLiteral("Projekt 19") : QStringLiteral("Projekt 1"); };
    const BenchVerdict search = MeasureRatio(WithFloor(
        {engine + QStringLiteral(": search keystroke to the painted hits"), std::isinf(limit) ? limit : kSearchLimit,
         {QStringLiteral("window"), [&] {
              suchText->setText(term(windowKeys));
              baum->viewport()->repaint();
          }},
         {QStringLiteral("plain"), [&] {
              TPrjTreeFilterInput in;
              in.SearchField = QStringLiteral("PROJ_BESCH");
              in.SearchText = term(plainKeys);
              plainModel.setRows(queryRows(db, BuildPrjTreeFilter(in, {in.SearchField}).Condition));
              plain.viewport()->repaint();
          }}}, std::isinf(limit) ? 0.0 : kSearchFloor));
    // "Projekt 1" is in 11,111 descriptions (1, 10-19, 100-199, ...), "Projekt 19" in 1,111.
    suchText->setText(QStringLiteral("Projekt 1"));
    const int many = window->Model().NodeCount();
    suchText->setText(QStringLiteral("Projekt 19"));
    const int few = window->Model().NodeCount();
    const bool hits = many >= 11111 && few >= 1111 && few < many;
    if (!hits)
        std::printf("%s: the searches show %d and %d projects\n", qPrintable(engine), many, few);
    window.reset();
    GetPrjTree()->Root()->Clear();
    SetAllParams(nullptr);
    return whole && hits && open.pass && search.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    SetGlobal(std::make_unique<TGlobal>());
    try {
        const bool sqlite = benchEngine(QStringLiteral("sqlite"), kLimit);
        const bool pg = benchEngine(QStringLiteral("pg"), std::numeric_limits<double>::infinity());
        return sqlite && pg ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
