#include "SchemaTables.h"

#include "SchemaTableParts.h"

#include <QString>

#include <algorithm>
#include <iterator>

namespace {

// Shared layout of the parameter definition tables.
TableDef ParamDefTable(const char* name, unsigned sets)
{
    return {.name = name, .version = "0.00", .sets = sets,
            .columns = {Ident(), Vc("Name", 20), Clob("Besch"), Int("Typ"), Vc("Format", 20), Int("List"),
                        Clob("ListData"), Small("SortNr"), Small("Size"), Bool("Pflicht"), Vc("Default", 50),
                        Bool("DefaultIsUser"), Vc("DefaultParam", 50), Small("DefaultTyp"),
                        Vc("AlarmZiel", 20), Small("AlarmZielTyp")}};
}

std::vector<TableDef> MakeAll()
{
    std::vector<TableDef> all;
    for (auto part : {ProjectTableDefs, TimeTableDefs, StaffTableDefs, InvoiceTableDefs, FeeScaleTableDefs,
                      AddressTableDefs, ParamDefTableDefs}) {
        std::vector<TableDef> defs = part();
        std::move(defs.begin(), defs.end(), std::back_inserter(all));
    }
    return all;
}

// Creation order of each set's creator.
const char* const MobileOrder[] = {
    "Projekte", "ProjektParamDef", "Teilleistungen", "TlParamDef", "Vorgaenge", "Taetigkeiten", "Zeiten",
    "Pausen", "ZeitParamDef", "IniData", "DlgSettings", "Kostenstellen", "Favoriten", "Soll_Ist", "ZeitSerien",
    "WochenStd"};

const char* const BaseOrder[] = {
    "Adress", "DlgSettings", "Favoriten", "Gruppen", "IniData", "Kostenstellen", "Pausen", "Pictures",
    "Projekte", "ProjektParamDef", "ProjFav", "Rechte", "ReportColumns", "Soll_Ist", "Steuerung", "Taetigkeiten",
    "Teilleistungen", "Zeiten", "ZeitParamDef", "ZeitSerien", "WochenStd", "TlParamDef", "StdSatzHistory",
    "StdTlGruppen", "StdTl"};

const char* const FullOrder[] = {
    "AlarmWdh", "Angebote", "AngParamDef", "AufwParamDef", "BesLeistung", "Beteiligte", "DocHistory",
    "Dokumente", "Gesamt", "HOAIAnl", "HOAIAnlTlst", "HOAIInfo", "HOAIZuschlag", "Kostensaetze",
    "KstSatzGruppen", "MaSoll", "MaSollSum", "Messages", "PersGrp", "PersGrpMa", "Projektkosten",
    "ProjHierarch", "Rechnungen", "ResPlan", "ResPlanSect", "RgDetails", "RgParamDef", "Teilzahlungen",
    "Termine", "UmsPlan", "Vorgaenge", "VorgTyp", "ZeitAufw", "TeilRg", "PrjFolder", "StdZuschlag",
    "ProjVorlagen", "EMail", "XRgInfo", "XRgDocuments", "StdVorgGruppen", "StdVorg"};

const char* const ArchiveOrder[] = {
    "ArchivInfo", "Projekte", "Zeiten", "Gesamt", "Rechnungen", "Angebote", "Teilzahlungen", "HOAIZuschlag",
    "MaSoll", "Projektkosten", "RgDetails", "UmsPlan", "ResPlan"};

template <std::size_t N>
std::vector<const TableDef*> Resolve(const char* const (&names)[N])
{
    std::vector<const TableDef*> result;
    result.reserve(N);
    for (const char* name : names)
        result.push_back(FindTableDef(QString::fromLatin1(name)));
    return result;
}

}  // namespace

std::vector<TableDef> ParamDefTableDefs()
{
    return {ParamDefTable("ProjektParamDef", SetMobile | SetBase), ParamDefTable("ZeitParamDef", SetMobile | SetBase),
            ParamDefTable("TlParamDef", SetMobile | SetBase), ParamDefTable("RgParamDef", SetFull),
            ParamDefTable("AngParamDef", SetFull), ParamDefTable("AufwParamDef", SetFull)};
}

const std::vector<TableDef>& SchemaTableDefs()
{
    static const std::vector<TableDef> all = MakeAll();
    return all;
}

const TableDef* FindTableDef(QStringView name)
{
    for (const TableDef& def : SchemaTableDefs()) {
        if (name.compare(QLatin1StringView(def.name), Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

std::vector<const TableDef*> TablesOfSet(TableSet set)
{
    switch (set) {
    case SetMobile: return Resolve(MobileOrder);
    case SetBase: return Resolve(BaseOrder);
    case SetFull: return Resolve(FullOrder);
    case SetArchive: return Resolve(ArchiveOrder);
    case SetNone: break;
    }
    return {};
}

std::vector<const TableDef*> EditionTables(unsigned char editionFlags)
{
    if (editionFlags & 8)
        return TablesOfSet(SetMobile);
    std::vector<const TableDef*> tables = TablesOfSet(SetBase);
    if (!(editionFlags & 4)) {
        const std::vector<const TableDef*> full = TablesOfSet(SetFull);
        tables.insert(tables.end(), full.begin(), full.end());
    }
    return tables;
}

const TableDef& SchemaVersionTableDef()
{
    static const TableDef def{.name = "SchemaTables", .version = "1.00", .sets = SetNone,
                              .columns = {Ident(), Vc("TableName", 64), Vc("Version", 20)},
                              .indexes = {Unique("ITableName", {"TableName"})}};
    return def;
}
