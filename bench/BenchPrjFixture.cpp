/*
 * Builds a reproducible project database for benchmarks and a plain tree model to compare the
 * project tree with. DefineParams must run first, because both the tables and the inserted columns
 * follow the global parameter list; then come CreateTablesAndAddresses and InsertProjects, which
 * can run again with another prefix. All values are computed from running numbers, so each run
 * yields the same data. ProjectRows copies a filled project tree into rows with parent links, from
 * which PlainModel::setRows derives the child lists that its index, parent and rowCount read.
 */
#include "BenchPrjFixture.h"

#include "AllParams.h"
#include "BenchEngines.h"
#include "BulkStatement.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace benchprj {

// Pads to five digits, so 42 gives P00042 and the text order of one prefix equals the numeric
// order for all 20,000 projects.
QString PrjNr(int i, const QString& prefix) { return prefix + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); }
QString FileAs(int i) { return QStringLiteral("Adresse %1").arg(i, 4, 10, QLatin1Char('0')); }
QString City(int i) { return QStringLiteral("Stadt %1").arg(i); }

// Replaces the global parameter list. IDs and sort numbers run from 1 to 20 in the order of the
// add calls: texts 1 to 13, numbers 14 to 19, the address 20. InsertProjects binds its values by
// position in this same order, so a change here needs one there.
void DefineParams()
{
    SetAllParams(std::make_unique<TAllParams>(true));
    TProjektParamList* list = AllParams()->ProjParams();
    int id = 1;
    const auto add = [&](const QString& name, int typ) {
        TProjektParam* p = list->Add();
        p->SetDisplayName(name);
        p->Typ = typ;
        p->ID = id;
        p->SortNr = id;
        ++id;
    };
    for (int i = 0; i < kStringParams; ++i)
        add(QStringLiteral("Text%1").arg(i), iftString);
    for (int i = 0; i < kFloatParams; ++i)
        add(QStringLiteral("Zahl%1").arg(i), iftFloat);
    add(QStringLiteral("Bauherr"), iftAdress);
}

void CreateTablesAndAddresses(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    for (const char* table : {"Projekte", "Teilleistungen", "Adress"})
        for (const QString& sql : d.createTableStatements(*FindTableDef(QString::fromLatin1(table)), true))
            ExecSql(db, sql);
    for (const QString& sql : AllParams()->ProjParams()->CreateSQL(&d))
        ExecSql(db, sql);
    Transaction t(db);
    {
        const auto adr = PrepareBulkStatement(
            db, QStringLiteral("INSERT INTO Adress (Suchbegr, Nachname, Stadt, Plz) VALUES (?, ?, ?, ?)"));
        for (int i = 0; i < kAddresses; ++i) {
            adr->bind(0, FileAs(i));
            adr->bind(1, QStringLiteral("Name %1").arg(i));
            adr->bind(2, City(i));
            adr->bind(3, QStringLiteral("%1").arg(10000 + i));
            adr->exec();
        }
        adr->finish();
    }
    t.commit();
}

void InsertProjects(const QSqlDatabase& db, const QString& prefix)
{
    const SqlDialect& d = SqlDialect::of(db);
    const TProjektParamList* params = AllParams()->ProjParams();
    QStringList indexes;
    // Dropped before the transaction and made again after its commit, so that the rows go in
    // without index upkeep.
    for (const QString& table : {QStringLiteral("Projekte"), QStringLiteral("Teilleistungen"), params->DatName()})
        indexes += BenchDropIndexes(db, table);
    Transaction t(db);
    // the projects written before (none, or those of another prefix)
    qint64 last = 0;
    {
        // On an empty table MAX gives one row holding NULL, which converts to 0, so every project
        // then counts as new. The services insert below relies on new IDs being greater than this
        // one.
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT MAX(ID) FROM Projekte"));
        if (q.next())
            last = q.value(0).toLongLong();
    }
    {
        const auto prj = PrepareBulkStatement(
            db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH, GK, GesStd, AUFTR_SUM, Geleistet, "
                               "Abgeschlossen, Color) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"));
        QStringList columns{QStringLiteral("PROJ_NR")};
        for (int i = 0; i < params->Count(); ++i)
            columns << params->Items(i)->FieldName();
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const auto values = PrepareBulkStatement(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                         .arg(d.quoteIdentifier(params->DatName()),
                                                              d.quoteIdentifiers(columns), marks.join(u", ")));
        int nr = 0;
        int levelStart = 0;
        int previousSize = 0;
        // Each level hangs below the one before, its parents dealt out in turn. Top projects 0 to
        // 124 get a null VORG. In the second level levelStart and previousSize are both 125, so
        // project 125 (k = 0) goes below 0, project 126 below 1, and project 250 (k = 125) below 0
        // again: seven children each.
        for (const int size : kLevelSizes) {
            for (int k = 0; k < size; ++k, ++nr) {
                prj->bind(0, PrjNr(nr, prefix));
                prj->bind(1, previousSize ? QVariant(PrjNr(levelStart - previousSize + k % previousSize, prefix))
                                          : QVariant(QMetaType(QMetaType::QString)));
                prj->bind(2, QStringLiteral("Projekt %1 mit einer längeren Beschreibung").arg(nr));
                prj->bind(3, 100.0 + nr % 97);
                prj->bind(4, 1.0 + nr % 13);
                prj->bind(5, 1000.0 + nr % 31);
                prj->bind(6, double(nr % 100));
                prj->bind(7, nr % 17 == 0);
                prj->exec();
                values->bind(0, PrjNr(nr, prefix));
                // Column 0 is PROJ_NR; the texts take 1 to 13 and the numbers 14 to 19, which
                // leaves c at 20 for the address. As nr wraps at 5,000, each address serves four
                // projects.
                int c = 1;
                for (int i = 0; i < kStringParams; ++i)
                    values->bind(c++, QStringLiteral("Wert %1-%2").arg(i).arg(nr % 50));
                for (int i = 0; i < kFloatParams; ++i)
                    values->bind(c++, double(nr % 1000) / (i + 1));
                values->bind(c, FileAs(nr % kAddresses));
                values->exec();
            }
            levelStart += size;
            previousSize = size;
        }
        // Both must be done before the services insert, which selects the new projects from
        // Projekte.
        prj->finish();
        values->finish();
    }
    // The partial services 01 to 10 of each new project, made by the engine project by
    // project, as they were written one by one.
    ExecQuery(db,
              QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, AUFTR_SUM, SollStd, GK, GesStd, Geleistet, "
                             "InPopup) WITH RECURSIVE n(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM n WHERE j < %1) "
                             "SELECT p.PROJ_NR, %2, 'Leistungsphase ' || (j + 1), 100.0 * j, 10.0 * j, 5.0 + j, 0.5 * j, "
                             "10.0 * j, CASE WHEN j - j / 2 * 2 = 0 THEN %3 ELSE %4 END FROM Projekte p, n "
                             "WHERE p.ID > :last ORDER BY p.ID, j")
                  .arg(QString::number(kTlPerProject - 1), d.rightText(QStringLiteral("'0' || (j + 1)"), QStringLiteral("2")),
                       d.literal(true), d.literal(false)),
              {{QStringLiteral(":last"), last}});
    // The services insert counts j from 0 to 9 per project. The code is the last two characters of
    // '0' and j + 1: j = 0 gives 01, j = 9 gives 010 and so 10. Services with an even j get
    // InPopup set.
    t.commit();
    for (const QString& sql : indexes)
        ExecSql(db, sql);
    // Comes last so that the statistics cover the filled tables.
    UsersStatistics(db);
}

// Derives row and children from the parent links alone; whatever the rows brought along is
// overwritten. A parent must be a position in the vector, or negative for a top row. Parents -1,
// 0, 0, -1 give the top list {0, 3} and the children {1, 2} of row 0. Clearing all lists first
// lets a parent stand after its child.
void PlainModel::setRows(std::vector<PlainRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_top.clear();
    for (auto& r : m_rows)
        r.children.clear();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        auto& list = m_rows[size_t(i)].parent < 0 ? m_top : m_rows[size_t(m_rows[size_t(i)].parent)].children;
        m_rows[size_t(i)].row = int(list.size());
        list.push_back(i);
    }
    endResetModel();
}

QModelIndex PlainModel::index(int row, int column, const QModelIndex& parent) const
{
    const auto& list = parent.isValid() ? m_rows[size_t(parent.internalId())].children : m_top;
    if (row < 0 || row >= int(list.size()) || column < 0 || column >= m_columns)
        return {};
    // The internal id is the row's position in m_rows, which is how the other methods find it
    // again.
    return createIndex(row, column, quintptr(list[size_t(row)]));
}

QModelIndex PlainModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // The stored row spares a search among the siblings; the parent index is in column 0, the only
    // one with children.
    const int p = m_rows[size_t(child.internalId())].parent;
    return p < 0 ? QModelIndex() : createIndex(m_rows[size_t(p)].row, 0, quintptr(p));
}

int PlainModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int((parent.isValid() ? m_rows[size_t(parent.internalId())].children : m_top).size());
}

QVariant PlainModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const QStringList& t = m_rows[size_t(index.internalId())].texts;
    // A row with fewer texts than columns shows empty cells.
    return index.column() < int(t.size()) ? t[index.column()] : QString();
}

std::vector<PlainRow> ProjectRows(const TPrjTreeModel& model)
{
    std::vector<PlainRow> rows;
    QHash<const TPrjTreeItem*, int> rowOf;
    for (TPrjTreeItem* pti : model.ItemsInViewOrder()) {
        const QModelIndex index = model.IndexOfItem(pti);
        PlainRow r;
        for (int c = 0; c < model.columnCount(); ++c)
            r.texts << model.data(index.siblingAtColumn(c)).toString();
        const TPrjTreeItem* parent = model.PtiFromIndex(index.parent());
        // Works because a parent comes before its children in view order and so is already in
        // rowOf; one not found there would make its child a top row.
        r.parent = parent ? rowOf.value(parent, -1) : -1;
        rowOf.insert(pti, int(rows.size()));
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace benchprj
