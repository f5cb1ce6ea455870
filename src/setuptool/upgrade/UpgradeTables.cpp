/*
 * Keeps the definitions of a few tables as constant data and looks them up by name. The list is
 * built at the first lookup and then stays unchanged until the program ends, so callers may keep
 * the pointer they get. Nothing here touches a database.
 */
#include "UpgradeTables.h"

#include <QString>

#include <vector>

namespace {

// The size is given for the Varchar columns; the other types leave it at 0.
ColumnDef upgradeColumn(const char* name, ColumnType type, int size = 0) { return {name, type, size}; }

const std::vector<TableDef>& upgradeTables()
{
    using T = ColumnType;
    // The named members must keep the order in which TableDef declares them, and a member left out
    // takes its default: GanttConn names no indexes, and only TeilAng sets a statusName.
    static const std::vector<TableDef> tables{
        {.name = "TeilAng", .version = "0.00", .sets = SetNone, .statusName = "Teilangebote",
         .columns = {upgradeColumn("ID", T::Identity), upgradeColumn("PROJ_NR", T::Varchar, 30),
                     upgradeColumn("ANG_NR", T::Varchar, 20), upgradeColumn("BRUTTO", T::Float),
                     upgradeColumn("NETTO", T::Float), upgradeColumn("MwSt", T::Float),
                     upgradeColumn("DATUM", T::Timestamp), upgradeColumn("Ziel", T::Timestamp),
                     upgradeColumn("Art", T::Varchar, 30), upgradeColumn("Bemerk", T::Clob),
                     upgradeColumn("Adresse", T::Clob), upgradeColumn("RtfData", T::Clob),
                     upgradeColumn("VORG_NR", T::Varchar, 30), upgradeColumn("TeilAngNr", T::Varchar, 25),
                     upgradeColumn("Vorlage", T::Varchar, 80), upgradeColumn("Typ", T::SmallInt),
                     upgradeColumn("Sortnr", T::SmallInt)},
         .indexes = {{"IPrjNrTeilAngNr", {"PROJ_NR", "TeilAngNr"}}, {"IPrjNr", {"PROJ_NR"}}, {"IAngNr", {"ANG_NR"}}}},
        {.name = "GanttConn", .version = "1.00", .sets = SetNone,
         .columns = {upgradeColumn("ID", T::Identity), upgradeColumn("PrjVon", T::Varchar, 30),
                     upgradeColumn("PrjNach", T::Varchar, 30), upgradeColumn("TlVon", T::Varchar, 20),
                     upgradeColumn("TlNach", T::Varchar, 20), upgradeColumn("Typ", T::SmallInt),
                     upgradeColumn("DistanceFixed", T::Boolean), upgradeColumn("MinDistance", T::Float)}},
        {.name = "GanttInfo", .version = "1.00", .sets = SetNone,
         .columns = {upgradeColumn("ID", T::Identity), upgradeColumn("PROJ_NR", T::Varchar, 30),
                     upgradeColumn("TEILLEIST", T::Varchar, 20), upgradeColumn("DateAuto", T::Boolean),
                     upgradeColumn("CreateConnections", T::Boolean)},
         .indexes = {{"IPrjTl", {"PROJ_NR", "TEILLEIST"}, true}}},
        {.name = "GanttPrefs", .version = "1.00", .sets = SetNone,
         .columns = {upgradeColumn("ID", T::Identity), upgradeColumn("PROJ_NR", T::Varchar, 30),
                     upgradeColumn("KUERZEL", T::Varchar, 6), upgradeColumn("Collapsed", T::Boolean)},
         .indexes = {{"IPrjKuerzel", {"PROJ_NR", "KUERZEL"}, true}}},
    };
    return tables;
}

}  // namespace

// Letter case does not matter: "ganttinfo" finds GanttInfo. The first match wins, so two entries
// must not differ in case alone. Callers must test for nullptr before using the result.
const TableDef* UpgradeTableDef(QStringView name)
{
    // The loop variable has to stay a reference, because its address is returned; the address of a
    // copy would dangle.
    for (const TableDef& t : upgradeTables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}
