/*
 * Lists the project tables and those that refer to projects, as descriptions from which the
 * dialect makes the DDL. Projekte is the centre: PROJ_NR is its unique key beside ID, and the
 * dependent tables repeat that 30-character number instead of the numeric ID. The hierarchy is
 * stored in the same way, with VORG holding the number of the parent project. Since the links are
 * plain values without foreign keys, renumbering a project means changing PROJ_NR in each
 * dependent table and VORG in its sub-projects. Every call returns a new vector, so a caller may
 * change its copy.
 */
#include "SchemaTableParts.h"

// Projects and what hangs on them: hierarchy, partial services, tasks, activities, templates,
// the project folder template and favourites.

std::vector<TableDef> ProjectTableDefs()
{
    // PrjFolder keeps the default primaryKey "ID", but its ID is an ordinary integer: the engine
    // does not fill it, and an insert with an ID already used is refused. StdTl indexes "Gruppe"
    // although its column is spelt GRUPPE, which works because names are compared without regard
    // to case. The key of Teilleistungen lets two projects each use the same KUERZEL but not one
    // project twice. Favoriten allows one row per KUERZEL and BEREICH, whereas ProjFav has only a
    // plain index on that pair and can hold many. StdVorg has the columns of Vorgaenge except
    // ADRESSE, ADRESSE_DATA, DocsRefreshed and AlarmID.
    return {
        {.name = "Projekte", .version = "2.00", .sets = SetMobile | SetBase | SetArchive,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("VORG", 30), Small("Ebene"), Vc("PROJ_BESCH", 80),
                     Flt("AUFTR_SUM"), Flt("GK"), Flt("GesStd"), Flt("RECH_NETTO"), Flt("EING_NETTO"),
                     Flt("Geleistet"), Flt("Restzeit"), Bool("Abgeschlossen"), Ts("Beginn_Datum"),
                     Ts("Abschl_Datum"), Bool("Loeschen"), Small("Sonder"), Ts("FirstDate"), Ts("LastDate"),
                     Bool("TlSpec"), Vc("SortNr", 100) /* computed keys outgrow PROJ_NR */, Bool("SkipUeA"), Vc("HOAIPara", 15),
                     Small("HOAIZone1"), Small("HOAISatz1"), Flt("HOAIProz1"), Flt("HOAIKosten1"),
                     Flt("HOAIHonorar1"), Small("HOAIZone2"), Small("HOAISatz2"), Flt("HOAIProz2"),
                     Flt("HOAIKosten2"), Flt("HOAIHonorar2"), Small("HOAIZone3"), Small("HOAISatz3"),
                     Flt("HOAIProz3"), Flt("HOAIKosten3"), Flt("HOAIHonorar3"), Vc("HOAIAusgabe", 10),
                     Flt("Fremdleistg"), Bool("VerlaufRgAkt"), Bool("VerlaufGKAkt"), Bool("VerlaufAuftrAkt"),
                     Bool("NoSollStdResPlan"), Small("HOAIKErmArt1"), Vc("HOAIPhasen1", 20),
                     Small("HOAIKErmArt2"), Vc("HOAIPhasen2", 20), Small("HOAIKErmArt3"),
                     Vc("HOAIPhasen3", 20), Small("AuftrArt"), Int("Color"), Small("Locked"),
                     Bool("UseVeltra"), Clob("PrjData"), Bool("GeleistetAuto")},
         .indexes = {Index("ISortNr", {"SortNr"}), Unique("IPrjNr", {"PROJ_NR"}),
                     Index("IVorg", {"VORG"})}},  // IVorg: sub-project lookups walk VORG

        {.name = "ProjHierarch", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("PROJ_NR", 30), Bool("CalcAuftr"), Bool("CalcPrz"), Bool("CalcRg"),
                     Bool("CalcStd"), Bool("CalcVerlauf"), Bool("CalcMitAbgeschl"), Bool("IsStandard"),
                     Bool("UseInCalc")},
         .indexes = {Unique("IPrjNr", {"PROJ_NR"})}},

        {.name = "Teilleistungen", .version = "2.00", .sets = SetMobile | SetBase,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("KUERZEL", 20), Vc("BEZEICH", 50), Flt("AUFTR_SUM"),
                     Flt("HonorarHOAI"), Flt("Geleistet"), Flt("SollStd"), Flt("HOAIPrz"),
                     Flt("AuftrSumIntern"), Bool("InPopup"), Flt("GK"), Flt("GesStd"), Flt("StdSatz")},
         .indexes = {Unique("IKuerzel", {"PROJ_NR", "KUERZEL"})}},

        {.name = "Vorgaenge", .version = "1.00", .sets = SetMobile | SetFull,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("VORG_NR", 30), Vc("VORG_TYP", 20), Vc("BEZEICH", 50),
                     Ts("DATUM"), Vc("ADRESSE", 50), Vc("ADRESSE_DATA", 100), Int("PRIORITAET"),
                     Ts("WIEDERV"), Ts("TERMIN"), Vc("STATUS", 30), Vc("SB", 20), Clob("Bemerk"),
                     Vc("Eigentmr", 20), Bool("DocsRefreshed"), Vc("TEILLEIST", 20), Vc("Parent", 30),
                     Int("AlarmID")},
         .indexes = {Index("IPrjNr", {"PROJ_NR"}), Index("IVorgNr", {"VORG_NR"}),
                     Index("IPrjVorg", {"PROJ_NR", "VORG_NR"})}},

        {.name = "VorgTyp", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("KUERZEL", 20), Vc("BEZEICH", 50), Clob("Bemerk"), Vc("Kennung", 20),
                     Small("ISort"), Small("Typ"), Vc("Pfad", 100)},
         .indexes = {Index("IKuerzel", {"KUERZEL"}), Index("ISort", {"ISort"})}},

        {.name = "Taetigkeiten", .version = "1.00", .sets = SetMobile | SetBase,
         .columns = {Ident(), Vc("BEZEICH", 50), Small("Sort"), Vc("Kuerzel", 20), Clob("Bemerk")},
         .indexes = {Index("IBezeich", {"BEZEICH"}), Index("ISort", {"Sort"}),
                     Index("IKuerzel", {"Kuerzel"})}},

        {.name = "StdTlGruppen", .version = "0.00", .sets = SetBase,
         .columns = {Ident(), Vc("Gruppe", 20), Vc("BEZEICH", 35)},
         .indexes = {Index("IGruppe", {"Gruppe"})}},

        {.name = "StdTl", .version = "0.00", .sets = SetBase,
         .columns = {Ident(), Vc("GRUPPE", 20), Vc("KUERZEL", 20), Vc("BEZEICH", 50)},
         .indexes = {Index("IGruppe", {"Gruppe"})}},

        {.name = "StdVorgGruppen", .version = "0.00", .sets = SetFull,
         .columns = {Ident(), Vc("GRUPPE", 30), Vc("BEZEICH", 35)},
         .indexes = {Index("IGruppe", {"Gruppe"})}},

        // PROJ_NR holds the standard task group here.
        {.name = "StdVorg", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("VORG_NR", 30), Vc("VORG_TYP", 20), Vc("BEZEICH", 50),
                     Ts("DATUM"), Int("PRIORITAET"), Ts("WIEDERV"), Ts("TERMIN"), Vc("STATUS", 30),
                     Vc("SB", 20), Clob("Bemerk"), Vc("Eigentmr", 20), Vc("TEILLEIST", 20),
                     Vc("Parent", 30)},
         .indexes = {Index("IPrjNr", {"PROJ_NR"}), Index("IVorgNr", {"VORG_NR"}),
                     Index("IPrjVorg", {"PROJ_NR", "VORG_NR"})}},

        {.name = "ProjVorlagen", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("RgTemplate", 100), Vc("AngTemplate", 100)},
         .indexes = {Index("IPrjNr", {"PROJ_NR"})}},

        // The writer supplies ID (entries link to their parent through Vorg), so no identity.
        {.name = "PrjFolder", .version = "1.00", .sets = SetFull, .statusName = "Projekt-Ordner",
         .columns = {Int("ID"), Vc("NAME", 50), Int("Vorg")}},

        {.name = "ProjFav", .version = "1.00", .sets = SetBase,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("KUERZEL", 20), Vc("BEREICH", 40)},
         .indexes = {Index("IKuerzelBereich", {"KUERZEL", "BEREICH"})}},

        {.name = "Favoriten", .version = "1.00", .sets = SetMobile | SetBase,
         .columns = {Ident(), Vc("KUERZEL", 6), Vc("BEREICH", 40), Clob("Filter"), Clob("FilterDisplay"),
                     Small("Typ"), Int("EinstID"), Clob("LastProjects"), Int("MaxLastProjects")},
         .indexes = {Unique("IKuerzelBereich", {"KUERZEL", "BEREICH"})}},
    };
}
