// Tree grids from fill to the first painted screen, against a plain QAbstractItemModel over
// the same vector in a QTreeView with uniform row heights:
//  - the activities grid with 20,000 items in 200 groups (renumbered and expanded on fill);
//  - the project selection frame over 20,000 projects in five levels with five columns.
// The ratio must stay within its band. A search keystroke and type-ahead must be linear: 40,000
// items at most the linear limit's times the time of 20,000 (below).
// Exits non-zero above a limit or when a result is wrong.

#include "AllParams.h"
#include "BenchRatio.h"
#include "BenchWidgets.h"
#include "BenchPrjFixture.h"
#include "BulkStatement.h"
#include "FrameGridTaetigkeiten.h"
#include "FrameWahlProjekt.h"
#include "Global.h"
#include "MyVirtualStringTree.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"
#include "VstGridModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Fills measured about 0.85 to 0.9 against the plain view: either side grown twice as slow falls
// out of the band. Twice the items may take at most the linear limit's times as long: the
// activities' search measured about 1.7, the project frame's search and type-ahead about 1.3,
// so that a keystroke grown twice as slow fails.
constexpr double kFillLimit = 1.35;
constexpr double kFillFloor = 0.55;
constexpr double kActivitiesLinearLimit = 2.4;
constexpr double kLinearLimit = 2.1;
constexpr int kLevelSizes[] = {125, 875, 3000, 6000, 10000};  // 20,000 projects

using benchprj::PlainModel;
using benchprj::PlainRow;

// ---- activities grid --------------------------------------------------------------------

QStringList activityLines(int groups, int perGroup)
{
    QStringList lines{QString()};
    for (int g = 0; g < groups; ++g) {
        lines << QStringLiteral("%1|Gruppe %2").arg(g + 1, 3, 10, QLatin1Char('0')).arg(g);
        for (int i = 0; i < perGroup; ++i)
            lines << QStringLiteral("%1.%2|Tätigkeit %3 der Gruppe %4")
                         .arg(g + 1, 3, 10, QLatin1Char('0'))
                         .arg(i + 1, 2, 10, QLatin1Char('0'))
                         .arg(i)
                         .arg(g);
    }
    return lines;
}

std::vector<PlainRow> activityRows(int groups, int perGroup)
{
    std::vector<PlainRow> rows;
    for (int g = 0; g < groups; ++g) {
        const int parent = int(rows.size());
        rows.push_back({{QString(), QStringLiteral("%1").arg(g + 1, 3, 10, QLatin1Char('0')),
                         QStringLiteral("Gruppe %1").arg(g), QString()},
                        -1, 0, {}});
        for (int i = 0; i < perGroup; ++i)
            rows.push_back({{QString(), QStringLiteral("%1.%2").arg(g + 1).arg(i + 1),
                             QStringLiteral("Tätigkeit %1 der Gruppe %2").arg(i).arg(g), QString()},
                            parent, 0, {}});
    }
    return rows;
}

bool benchActivities()
{
    const int groups = 200, perGroup = 99;  // 20,000 items
    TFrameGridTaetigkeiten frame;
    frame.resize(800, 600);
    frame.show();
    QTreeView plain;
    plain.setUniformRowHeights(true);
    PlainModel plainModel(4);
    plain.setModel(&plainModel);
    plain.resize(800, 600);
    plain.show();
    QApplication::processEvents();

    const QStringList lines = activityLines(groups, perGroup);
    std::vector<PlainRow> rows;
    const BenchVerdict fill = MeasureRatio(WithFloor(
        {QStringLiteral("Activities grid, %1 items").arg(groups * (perGroup + 1)), kFillLimit,
         {QStringLiteral("fill to screen"),
          [&] {
              frame.FillGrid();
              frame.vst->viewport()->repaint();
          },
          [&] { frame.LoadFromStringList(lines); }},
         {QStringLiteral("plain"),
          [&] {
              plainModel.setRows(std::move(rows));
              plain.expandAll();
              plain.viewport()->repaint();
          },
          [&] { rows = activityRows(groups, perGroup); }}}, kFillFloor));
    const bool right = frame.Model()->NodeCount() == groups * (perGroup + 1);
    if (!right)
        std::printf("Activities grid: wrong number of rows (%d)\n", frame.Model()->NodeCount());

    // A search keystroke: the filter and a refill, at 20,000 and 40,000 items; each round loads
    // its size first.
    const QStringList lines40 = activityLines(groups, 2 * perGroup + 1);
    int searches = 0;
    const auto searchSide = [&](const QString& name, const QStringList& items) {
        return BenchSide{name,
                         [&] {
                             frame.FillGrid();
                             frame.vst->viewport()->repaint();
                         },
                         [&] { frame.Root()->SetFilter(searches++ % 2 ? QStringLiteral("Gruppe 19") : QStringLiteral("Gruppe 1")); },
                         {},
                         [&frame, &items] {
                             frame.LoadFromStringList(items);
                             frame.Root()->SetFilter(QString());
                             frame.FillGrid();
                         }};
    };
    const BenchVerdict search =
        MeasureRatio({QStringLiteral("Activities search keystroke"), kActivitiesLinearLimit,
                      searchSide(QStringLiteral("40,000 items"), lines40), searchSide(QStringLiteral("20,000 items"), lines)});
    frame.Root()->SetFilter(QString());
    return right && fill.pass && search.pass;
}

// ---- project frame ----------------------------------------------------------------------

QString projectNr(const QString& prefix, int i) { return prefix + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); }

void defineParams()
{
    SetAllParams(std::make_unique<TAllParams>(true));
    TProjektParamList* list = AllParams()->ProjParams();
    for (int id = 1; id <= 3; ++id) {
        TProjektParam* p = list->Add();
        p->SetDisplayName(QStringLiteral("Text%1").arg(id));
        p->Typ = iftString;
        p->ID = id;
        p->SortNr = id;
    }
}

// 20,000 projects in five levels whose numbers start with prefix.
void insertProjects(const QSqlDatabase& db, const QString& prefix)
{
    const TProjektParamList* params = AllParams()->ProjParams();
    const SqlDialect& d = SqlDialect::of(db);
    Transaction t(db);
    const auto prj = PrepareBulkStatement(
        db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH, Abgeschlossen, Color) VALUES (?, ?, ?, ?, 0)"));
    QStringList columns{QStringLiteral("PROJ_NR")};
    for (int i = 0; i < params->Count(); ++i)
        columns << params->Items(i)->FieldName();
    const auto values = PrepareBulkStatement(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?)")
                                                     .arg(d.quoteIdentifier(params->DatName()), d.quoteIdentifiers(columns)));
    int nr = 0, levelStart = 0, previousSize = 0;
    for (const int size : kLevelSizes) {
        for (int k = 0; k < size; ++k, ++nr) {
            prj->bind(0, projectNr(prefix, nr));
            prj->bind(1, previousSize ? QVariant(projectNr(prefix, levelStart - previousSize + k % previousSize))
                                      : QVariant(QMetaType(QMetaType::QString)));
            prj->bind(2, QStringLiteral("Projekt %1 mit einer längeren Beschreibung").arg(nr));
            prj->bind(3, false);
            prj->exec();
            values->bind(0, projectNr(prefix, nr));
            for (int c = 1; c <= 3; ++c)
                values->bind(c, QStringLiteral("Wert %1-%2").arg(c).arg(nr % 50));
            values->exec();
        }
        levelStart += size;
        previousSize = size;
    }
    prj->finish();
    values->finish();
    t.commit();
}

bool benchProjects()
{
    TestDatabase sqlite;
    if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
        std::printf("SQLite: %s\n", qPrintable(sqlite.message()));
        return false;
    }
    const QSqlDatabase db = sqlite.db();
    defineParams();
    GlobalVars().LoadPrjParamAtStart = true;
    for (const char* table : {"Projekte", "Teilleistungen"})
        for (const QString& sql : SqlDialect::of(db).createTableStatements(*FindTableDef(QString::fromLatin1(table)), true))
            ExecSql(db, sql);
    for (const QString& sql : AllParams()->ProjParams()->CreateSQL(&SqlDialect::of(db)))
        ExecSql(db, sql);
    insertProjects(db, QStringLiteral("P"));

    // Five columns: number, description and the three parameters.
    TPrjColumnDefList& defs = GetPrjTree()->ColumnDefs();
    defs.ReadFromFile(true);
    for (int i = 0; i < defs.Count(); ++i) {
        TPrjColumnDef* def = defs.GetItem(i);
        if (def->Id <= 4) {
            def->visible = true;
            def->Position = def->Id;
            def->Width = 120;
        }
    }
    GetPrjTree()->LoadFromDB(true);

    bool ok = true;
    {
        TFrameWahlProjekt frame;
        frame.resize(900, 600);
        frame.show();
        QTreeView plain;
        plain.setUniformRowHeights(true);
        PlainModel plainModel(5);
        plain.setModel(&plainModel);
        plain.resize(900, 600);
        plain.show();
        QApplication::processEvents();
        frame.TreeEinlesen();
        const std::vector<PlainRow> rows = benchprj::ProjectRows(frame.Model());
        TMyVirtualStringTree* const tree = BenchChild<TMyVirtualStringTree>(&frame, "vstProjekt");
        std::vector<PlainRow> copy;
        const BenchVerdict fill = MeasureRatio(WithFloor(
            {QStringLiteral("Project frame, %1 projects, %2 columns").arg(frame.Model().NodeCount()).arg(frame.Model().columnCount()),
             kFillLimit,
             {QStringLiteral("fill to screen"),
              [&] {
                  frame.TreeEinlesen();
                  tree->viewport()->repaint();
              }},
             {QStringLiteral("plain"),
              [&] {
                  plainModel.setRows(std::move(copy));
                  plain.viewport()->repaint();
              },
              [&] { copy = rows; }}}, kFillFloor));
        ok = frame.Model().NodeCount() == 20000 && frame.Model().columnCount() == 5 && fill.pass;
    }

    // A search keystroke and type-ahead at 20,000 and at 40,000 projects: the tree holds a
    // second set of 20,000 ("Q...") or leaves it out, loaded anew when a round needs the other.
    bool linear = false;
    {
        insertProjects(db, QStringLiteral("Q"));
        TFrameWahlProjekt frame;
        frame.resize(900, 600);
        frame.show();
        QApplication::processEvents();
        TMyVirtualStringTree* const tree = BenchChild<TMyVirtualStringTree>(&frame, "vstProjekt");
        int loaded = 0;
        const auto enter = [&](int projects) {
            if (loaded != projects) {
                GetPrjTree()->LoadFromDB(true, projects == 20000 ? QStringLiteral("Projekte.PROJ_NR LIKE 'P%'") : QString());
                loaded = projects;
            }
            frame.Suchen(-1, QString(), nullptr, false, false);
            frame.TreeEinlesen();
        };
        int searches = 0;
        const auto searchRun = [&] {
            frame.Suchen(1, searches++ % 2 ? QStringLiteral("Projekt 19") : QStringLiteral("Projekt 1"), nullptr, false, false);
            tree->viewport()->repaint();
        };
        const BenchVerdict search =
            MeasureRatio({QStringLiteral("Project search keystroke"), kLinearLimit,
                          {QStringLiteral("40,000"), searchRun, {}, {}, [&] { enter(40000); }},
                          {QStringLiteral("20,000"), searchRun, {}, {}, [&] { enter(20000); }}});
        // A number no project has: the whole tree is passed.
        const auto typeRun = [&] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
            QApplication::sendEvent(tree, &key);
            tree->viewport()->repaint();
        };
        const BenchVerdict typeAhead =
            MeasureRatio({QStringLiteral("Project type-ahead"), kLinearLimit,
                          {QStringLiteral("40,000"), typeRun, {}, {}, [&] { enter(40000); }},
                          {QStringLiteral("20,000"), typeRun, {}, {}, [&] { enter(20000); }}});
        // Type-ahead below a millisecond is dominated by noise; it passes when it stays that fast.
        linear = search.pass && (typeAhead.pass || typeAhead.measuredMs < 1.0);
    }
    GetPrjTree()->Root()->Clear();
    SetAllParams(nullptr);
    return ok && linear;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    try {
        const bool activities = benchActivities();
        const bool projects = benchProjects();
        return activities && projects ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
