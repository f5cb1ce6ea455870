// Loading the project tree: 20,000 projects in five levels with 20 parameter columns, five
// visible overview columns (one of them a field of the address a parameter names, out of
// 5,000 addresses) and 200,000 partial services, plus one roll-up; against the same SELECT
// statements read into plain vectors. On SQLite the ratio must stay at or below 2. Exits
// non-zero above the limit or when the tree is wrong.

#include "AllParams.h"
#include "BenchEngines.h"
#include "BenchRatio.h"
#include "BenchPrjFixture.h"
#include "Contacts.h"
#include "Global.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace benchprj;

constexpr double kLimit = 2.0;

void fill(const QSqlDatabase& db)
{
    const SqliteFillCache cache(db);
    CreateTablesAndAddresses(db);
    InsertProjects(db);
}

// Five visible columns: number, description, two parameters and the city of the address.
void showColumns(TPrjTree& tree)
{
    TPrjColumnDefList& defs = tree.ColumnDefs();
    defs.ReadFromFile(true);
    for (int i = 0; i < defs.Count(); ++i) {
        TPrjColumnDef* def = defs.GetItem(i);
        const QString& f = def->FieldName;
        if (f == QLatin1String("Text0") || f == QLatin1String("Zahl0") ||
            f.compare(QLatin1String("Bauherr.MailingAddressCity"), Qt::CaseInsensitive) == 0)
            def->visible = true;
    }
}

// The statements the load runs.
QStringList loadStatements(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    const TProjektParamList* params = AllParams()->ProjParams();
    return {
        QStringLiteral("SELECT Projekte.PROJ_NR, Projekte.PROJ_BESCH, Projekte.VORG, Projekte.Abgeschlossen, "
                       "Projekte.Color, Projekte.Sonder, Projekte.GK, Projekte.GesStd, Projekte.Beginn_Datum, "
                       "Projekte.AUFTR_SUM, Projekte.Geleistet, Projekte.RECH_NETTO, Projekte.EING_NETTO, "
                       "Projekte.FirstDate, Projekte.LastDate, Projekte.SortNr, Projekte.Locked")
            + params->GetProjStr(true, &d)
            + QStringLiteral(" FROM Projekte LEFT JOIN %1 ON Projekte.PROJ_NR = %1.%2 ORDER BY Projekte.PROJ_NR")
                  .arg(d.quoteIdentifier(params->DatName()), d.quoteIdentifier(params->LinkDetail())),
        QStringLiteral("SELECT PROJ_NR, KUERZEL, BEZEICH, AUFTR_SUM, SollStd, GK, GesStd, Geleistet, InPopup "
                       "FROM Teilleistungen ORDER BY PROJ_NR, KUERZEL"),
        QStringLiteral("SELECT * FROM Adress ORDER BY ID"),
    };
}

using PlainTable = std::vector<std::vector<QVariant>>;

// Reads each statement into all; false when one fails. all keeps the last statement's rows.
bool plainRead(const QSqlDatabase& db, const QStringList& statements, PlainTable& all, qint64& rows)
{
    rows = 0;
    for (const QString& sql : statements) {
        all.clear();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql))
            return false;
        const int n = q.record().count();
        while (q.next()) {
            std::vector<QVariant> row;
            row.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
                row.push_back(q.value(i));
            all.push_back(std::move(row));
            ++rows;
        }
    }
    return true;
}

struct LoadResult {
    int nodes = 0;
    int tls = 0;
    QString city;     // address column of one project
    double rootGK = 0;  // rolled-up GK of the first top-level project
};

void loadTree(TPrjTree& tree)
{
    tree.LoadFromDB(true);
    tree.LoadTeillstFromDB();
    tree.HierarchieRechnen();
}

LoadResult inspect(TPrjTree& tree)
{
    LoadResult r;
    for (const TPrjTreeItem* p = tree.Root()->FirstChild(); p; p = p->NextSubOf(tree.Root())) {
        ++r.nodes;
        r.tls += int(p->TlList().size());
    }
    const int sample = kProjects - 1;
    if (const TPrjTreeItem* p = tree.FindPrjByNr(PrjNr(sample)))
        if (const TPrjColumn* c = p->Columns().FindColumnByName(QStringLiteral("Bauherr.MailingAddressCity")))
            r.city = c->sValue;
    if (const TPrjTreeItem* p = tree.FindPrjByNr(PrjNr(0)))
        r.rootGK = p->GK();
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    try {
        TestDatabase sqlite;
        if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
            std::printf("SQLite: %s\n", qPrintable(sqlite.message()));
            return 2;
        }
        const QSqlDatabase db = sqlite.db();
        DefineParams();
        GlobalVars().LoadPrjParamAtStart = true;
        fill(db);
        const QStringList statements = loadStatements(db);
        qint64 plainRows = 0;
        bool plainOk = true;
        PlainTable plainTable;
        LoadResult last;
        // A new tree for each run, set up and let go outside the timed part.
        std::optional<TPrjTree> tree;
        const BenchVerdict v = MeasureRatio(
            {QStringLiteral("SQLite: %1 projects").arg(kProjects), kLimit,
             {QStringLiteral("tree load and roll-up"), [&] { loadTree(*tree); },
              [&] {
                  tree.emplace();
                  showColumns(*tree);
                  FreeContacts();
              },
              [&] {
                  last = inspect(*tree);
                  tree.reset();
              }},
             {QStringLiteral("plain reads"), [&] { plainOk = plainRead(db, statements, plainTable, plainRows) && plainOk; },
              {}, [&] { plainTable.clear(); }}});
        FreeContacts();
        if (!plainOk) {
            std::printf("SQLite: a load statement failed\n");
            return 2;
        }
        std::printf("SQLite: %d projects, %d partial services in the tree; %lld rows read plainly\n", last.nodes,
                    last.tls, plainRows);
        const bool right = last.nodes == kProjects && last.tls == kProjects * kTlPerProject &&
                           last.city == City((kProjects - 1) % kAddresses) && last.rootGK > 100.0;
        if (!right) {
            std::printf("SQLite: the tree is wrong (city \"%s\", top-level GK %.1f)\n", qPrintable(last.city),
                        last.rootGK);
            return 1;
        }
        return v.pass ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
