#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class TReportSQL;
class TReportTable;
class TTableList;

// The report tables of a stored design: four lines per table, "ReportTable" + index +
// ".TableName", ".JoinName", ".LinkFieldSelfName" and ".LinkFieldJoinName", each "=" value.
// Tables of a stored design that the registry does not know keep the name they were stored
// under, so writing the design back loses nothing.
using TUnknownTableNames = QHash<const TReportTable*, QString>;
QStringList ReportTablesToLines(const TReportSQL& sql, const TUnknownTableNames* unknown = nullptr);
// Applies one such line to the builder (a table index not yet in the list adds empty tables);
// false for any other key or an index beyond what a design can hold. Unknown tables and link
// fields are taken as named: the statement builder refuses them.
bool ApplyReportTableLine(TReportSQL& sql, const QString& key, const QString& value,
                          TUnknownTableNames* unknown = nullptr);
constexpr int kMaxReportTables = 64;

// Designs of the older three-table form: table ids, their link fields and whether the third
// table joins the first.
struct TOldTableForm {
    int table1ID = -1;
    int table2ID = -1;
    int table3ID = -1;
    QString link1;
    QString link2;
    QString link3_1;
    QString link3_2;
    QString link3_3;
    bool linkTab1 = false;
    bool table1Read = false;

    // Takes the line when it belongs to that form; the registry turns display names into ids.
    bool ApplyLine(const QString& key, const QString& value, const TTableList& registry);
    // The table list in the present form; an id the registry lacks adds no table.
    void Rebuild(TReportSQL& sql, const TTableList& registry) const;
};

// Field cells of older designs whose field was renamed since.
QString UpdateStoredFieldCell(const QString& cell);

// The statement may be run: built, and no table, link field or column missing.
bool DesignMayRun(const TReportSQL& sql);
