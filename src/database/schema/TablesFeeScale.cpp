/*
 * Describes the tables for fee calculations, their surcharges and special services as data for the
 * dialect, in a vector built on each call. Project rows are tied together by value through PROJ_NR
 * and, where a project can have several calculations, AnlID; no foreign key backs these links.
 * Unique keys keep one row per combination, while plain indexes only speed up lookups and let
 * duplicates in.
 */
#include "SchemaTableParts.h"

// Fee calculation after the fee scale for architects and engineers, and special services; all
// of the full edition only.

std::vector<TableDef> FeeScaleTableDefs()
{
    // HOAIAnl repeats the three numbered HOAI groups of Projekte with the same names and sizes, so
    // a change to one group usually concerns both tables. Its key IPrjAnl allows one project to
    // hold AnlID 1 and 2 but refuses a second row with AnlID 1; HOAIAnlTlst adds KUERZEL to that
    // pair. HOAIZuschlag is the one table here that also goes into the archive set (4 | 8 = 12),
    // and its index is plain, so equal BEZEICH values may occur within one calculation.
    // StdZuschlag has no PROJ_NR: its rows belong to no project.
    return {
        {.name = "HOAIAnl", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("PROJ_NR", 30), Small("AnlID"), Flt("AUFTR_SUM"), Vc("HOAIPara", 15),
                     Small("HOAIZone1"), Small("HOAISatz1"), Flt("HOAIProz1"), Flt("HOAIKosten1"),
                     Flt("HOAIHonorar1"), Small("HOAIZone2"), Small("HOAISatz2"), Flt("HOAIProz2"),
                     Flt("HOAIKosten2"), Flt("HOAIHonorar2"), Small("HOAIZone3"), Small("HOAISatz3"),
                     Flt("HOAIProz3"), Flt("HOAIKosten3"), Flt("HOAIHonorar3"), Vc("HOAIAusgabe", 10),
                     Small("HOAIKErmArt1"), Vc("HOAIPhasen1", 20), Small("HOAIKErmArt2"), Vc("HOAIPhasen2", 20),
                     Small("HOAIKErmArt3"), Vc("HOAIPhasen3", 20), Clob("PrjData"), Bool("UseVeltra")},
         .indexes = {Unique("IPrjAnl", {"PROJ_NR", "AnlID"})}},

        // PROJ_NR is 20 characters here and in HOAIZuschlag, 30 elsewhere.
        {.name = "HOAIAnlTlst", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("PROJ_NR", 20), Small("AnlID"), Vc("KUERZEL", 20), Vc("BEZEICH", 50),
                     Flt("AUFTR_SUM"), Flt("HonorarHOAI"), Flt("Geleistet"), Flt("SollStd"), Flt("HOAIPrz")},
         .indexes = {Unique("IKuerzel", {"PROJ_NR", "AnlID", "KUERZEL"})}},

        {.name = "HOAIInfo", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("BesLeistGrp", 20)},
         .indexes = {Index("IPrjNr", {"PROJ_NR"})}},

        {.name = "HOAIZuschlag", .version = "1.00", .sets = SetFull | SetArchive,
         .columns = {Ident(), Vc("PROJ_NR", 20), Vc("BEZEICH", 50), Small("Typ"), Small("PrzPsch"), Flt("PrzSoll"),
                     Flt("PrzIst"), Small("PrzTyp"), Flt("Pauschal"), Flt("geleistet"), Vc("Phasen", 25),
                     Int("Sort"), Small("AnlID"), Flt("StdAnzahl"), Flt("StdSatz"), Small("Variabel"),
                     Vc("Einh", 10), Clob("AndereZS"), Vc("KErmArten", 30)},
         .indexes = {Index("IPrjNr", {"PROJ_NR", "AnlID", "BEZEICH"})}},

        {.name = "StdZuschlag", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("Bereich", 20), Vc("Name", 50), Small("Typ"), Small("PrzPsch"), Flt("PrzWert"),
                     Small("PrzTyp"), Flt("Pauschal"), Flt("geleistet"), Vc("Phasen", 25), Int("Sort"),
                     Flt("StdAnzahl"), Flt("StdSatz"), Small("Variabel"), Vc("Einh", 10)}},

        {.name = "BesLeistung", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Int("ID_Zeiten"), Int("ID_Aufw"), Vc("NR", 10), Vc("KUERZEL", 6), Vc("PROJ_NR", 30),
                     Small("AnlID"), Ts("DATUM"), Vc("BEZEICH", 50), Flt("ANZAHL"), Flt("KOST_EIN"),
                     Flt("KOSTEN"), Vc("GRUPPE", 5), Vc("TEILLEIST", 20), Clob("Bemerk"), Vc("RgNr", 20),
                     Vc("PERSGRP", 20)},
         .indexes = {Index("IPrjNr", {"PROJ_NR"})}},
    };
}
