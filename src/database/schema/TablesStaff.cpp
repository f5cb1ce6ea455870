/*
 * Describes the tables for employees, their groups, rates, hours and rights as data for the
 * dialect. Two texts identify an employee in the dependent tables: the 10-character NR in rates,
 * weekly hours and history, and the short Kuerzel in group membership. Only NR is unique in
 * Kostenstellen; Kuerzel has a plain index, so the schema does not stop two employees from sharing
 * one. Changing either value has to be carried into the dependent tables by code, as no foreign
 * key does it.
 */
#include "SchemaTableParts.h"

// Employees (also the login users), cost groups, rates, personnel groups, weekly hours, the
// history of rates and salary, and the rights rows.

std::vector<TableDef> StaffTableDefs()
{
    // In StdSatzHistory the index INrAbDatum sorts by NR, then AbDatum, and carries KOST_EIN
    // along. With rates starting on day 10 and day 50, a search for day 30 lands on the entry of
    // day 10 and finds the rate in the index itself; another column order would lose this.
    // WochenStd can likewise hold several rows per NR, told apart by AbDatum. Kuerzel in Rechte is
    // 20 characters wide, enough for the key of a PersGrp row as well as the 6 characters of an
    // employee.
    return {
        // Password holds the hash only; LoginToken the hash of the remembered login's token;
        // WindowsUser the system account that logs in as the employee.
        {.name = "Kostenstellen", .version = "0.00", .sets = SetMobile | SetBase,
         .columns = {Ident(), Vc("NR", 10), Vc("BEZEICH", 50), Vc("Kuerzel", 6), Vc("GRUPPE", 5), Flt("KOST_EIN"),
                     Flt("Urlaub"), Vc("Region", 10), Bool("UeberstBez"), Bool("Personal"), Vc("Password", 100),
                     Ts("EintrDat"), Ts("AustrDat"), Flt("Gehalt"), Flt("SozLast"), Small("MaTyp"),
                     Flt("PrjAnteil"), Bool("HasPrjAnteil"), Flt("StdSatz1"), Bool("RechteVonPersGrp"),
                     Vc("PersGrp", 20), Flt("PrjAnteilResPlan"), Vc("Adresse", 50), Vc("Adresse_DATA", 100),
                     Vc("PersGrpZeit", 20), Bool("RechtePrjAndere"), Bool("RechPrjAndereRep"), Vc("Default", 50),
                     Flt("UeberStdIncl"), Bool("MitUst"), Vc("WindowsUser", 50), Vc("LoginToken", 64)},
         .indexes = {Index("IKuerzel", {"Kuerzel"}), Unique("INr", {"NR"})}},

        {.name = "Gruppen", .version = "0.00", .sets = SetBase,
         .columns = {Ident(), Vc("GRUPPE", 5), Vc("BEZEICH", 35), Small("TYP")},
         .indexes = {Unique("IGruppe", {"GRUPPE"})}},

        {.name = "Kostensaetze", .version = "0.00", .sets = SetFull,
         .columns = {Ident(), Vc("Gruppe", 20), Vc("NR", 10), Flt("KOST_EIN")},
         .indexes = {Index("IGruppe", {"Gruppe"}), Unique("IGruppeNr", {"Gruppe", "NR"})}},

        {.name = "KstSatzGruppen", .version = "0.00", .sets = SetFull,
         .columns = {Ident(), Vc("Gruppe", 20), Vc("BEZEICH", 35)},
         .indexes = {Index("IGruppe", {"Gruppe"})}},

        {.name = "PersGrp", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("Kuerzel", 20), Vc("BEZEICH", 50), Small("Typ"), Bool("RechtePrjAndere"),
                     Bool("RechPrjAndereRep")},
         .indexes = {Unique("IKuerzel", {"Kuerzel"})}},

        {.name = "PersGrpMa", .version = "2.00", .sets = SetFull,
         .columns = {Ident(), Vc("GrpKuerzel", 20), Vc("MaKuerzel", 6)},
         .indexes = {Index("IMaKuerzel", {"MaKuerzel"}), Index("IGrpKuerzel", {"GrpKuerzel"})}},

        {.name = "WochenStd", .version = "1.00", .sets = SetMobile | SetBase,
         .columns = {Ident(), Vc("NR", 10), Flt("Std1"), Flt("Std2"), Flt("Std3"), Flt("Std4"), Flt("Std5"),
                     Flt("Std6"), Flt("Std7"), Ts("AbDatum"), Bool("isSingle")},
         .indexes = {Index("INr", {"NR"})}},

        {.name = "StdSatzHistory", .version = "1.00", .sets = SetBase,
         .columns = {Ident(), Vc("NR", 10), Ts("AbDatum"), Flt("KOST_EIN"), Flt("Gehalt"), Flt("SozLast"),
                     Flt("Urlaub"), Bool("UeberstBez"), Flt("UeberStdIncl")},
         .indexes = {Index("INr", {"NR"}),
                     // the rate of a day is one step back in it, without reading the table
                     Index("INrAbDatum", {"NR", "AbDatum", "KOST_EIN"})}},

        {.name = "Rechte", .version = "0.00", .sets = SetBase,
         .columns = {Ident(), Vc("Kuerzel", 20), Vc("Bereich", 10), Small("Recht"), Clob("Filter"),
                     Clob("FilterDisplay"), Clob("FilterWrite"), Clob("FilterWriteDisplay")},
         .indexes = {Unique("IKuerzelBereich", {"Kuerzel", "Bereich"})}},
    };
}
