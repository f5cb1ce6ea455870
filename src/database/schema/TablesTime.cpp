/*
 * Describes the tables for recorded time, planning, appointments and messages, and defines the
 * partial index over time entries not yet sent to the mobile service. The condition, name and
 * description of that index stand apart from the table list, so other code can refer to the same
 * definition; the list takes a copy of it for Zeiten. Two filters act independently: the set bits
 * choose whole tables, while mobileOnly chooses single columns and indexes within a table.
 */
#include "SchemaTableParts.h"
#include "SchemaTables.h"

// NULL counts as unsent as well as 0, since "Gesendet = 0" alone is not true for NULL: of rows
// with NULL, 0 and 1 the first two match. The text has no outer parentheses, so a query that joins
// it to another condition with AND must add them, or the OR would let in rows the other condition
// excludes. An engine uses a partial index only when the query's condition implies this one, so
// queries for unsent entries should use the same text.
const char* const kZeitenUnsentCondition = "(Gesendet IS NULL) OR (Gesendet = 0)";
// The name as the schema knows it; the dialect makes it unique per database, so the index can have
// a different name in the engine's catalogue.
const char* const kZeitenUnsentIndex = "IUnsent";

// Gives access to the one shared description of the index, for use apart from the full table list.
// The reference stays valid until the program ends.
const IndexDef& ZeitenUnsentIndexDef()
{
    // Built on the first call and kept, which C++ guarantees to happen once even when threads call
    // at the same time. mobileOnly is needed although ID exists in every edition, because the
    // condition reads Gesendet, which does not; without the flag, creating the index would fail in
    // a database that lacks the column. Entries hold just the ID of the unsent rows, so the index
    // stays small when most entries have been sent.
    static const IndexDef def{
        .name = kZeitenUnsentIndex, .columns = {"ID"}, .where = kZeitenUnsentCondition, .mobileOnly = true};
    return def;
}

// Recorded time and planning: time entries, breaks, series, expense postings, monthly
// target/actual rows, budget hours, resource planning, appointments, messages, attendance.

std::vector<TableDef> TimeTableDefs()
{
    // These three columns are made as local variables so that their flag can be set before the
    // list below copies them; a change after that point would not reach the table.
    ColumnDef abgeholt = Small("Abgeholt");
    // kZeitenUnsentCondition refers to this column by name, so renaming it means changing that
    // text too.
    ColumnDef gesendet = Small("Gesendet");
    ColumnDef geloescht = Small("Geloescht");
    // States of the exchange with the mobile service: only the mobile edition has them.
    abgeholt.mobileOnly = gesendet.mobileOnly = geloescht.mobileOnly = true;

    // IdMobile and its index are not marked mobileOnly, so Zeiten has them in every edition.
    // Soll_Ist has the only unique key here: one row per NR and Monat, so recalculating a month
    // must update or replace its row instead of adding one. A compound index helps only from its
    // first column on: INrDatum finds the entries of one NR in date order, but a search by date
    // alone needs IDatum. MaSoll and MaSollSum have the same columns and indexes, but only MaSoll
    // goes into the archive set.
    return {
        {.name = "Zeiten", .version = "0.00", .sets = SetMobile | SetBase | SetArchive,
         .columns = {Ident(), Vc("NR", 10), Vc("PROJ_NR", 30), Ts("DATUM"), Vc("BEZEICH", 50), Flt("ANZAHL"),
                     Flt("KOSTEN"), Vc("GRUPPE", 5), Vc("TEILLEIST", 20), Vc("VORG_NR", 30), Clob("Bemerk"),
                     Vc("RgNr", 20), Ts("ENDDAT"), Bool("BesLeist"), abgeholt, gesendet, geloescht,
                     Big("IdMobile")},
         .indexes = {Index("IDatum", {"DATUM"}), Index("INrPrjTeillstDatum", {"NR", "PROJ_NR", "TEILLEIST", "DATUM"}),
                     Index("INrDatum", {"NR", "DATUM"}), Index("IIdMobile", {"IdMobile"}), ZeitenUnsentIndexDef()}},

        // Bemerk is binary here, unlike the other tables.
        {.name = "Pausen", .version = "2.10", .sets = SetMobile | SetBase,
         .columns = {Ident(), Vc("NR", 10), Vc("PROJ_NR", 30), Ts("DATUM"), Vc("BEZEICH", 50), Flt("ANZAHL"),
                     Flt("KOSTEN"), Vc("GRUPPE", 5), Vc("TEILLEIST", 20), Blob("Bemerk"), Vc("RgNr", 20),
                     Ts("ENDDAT"), Big("ID_Zeiten")},
         .indexes = {Index("IDatum", {"DATUM"}), Index("INrDatum", {"NR", "DATUM"}),
                     Index("IZeiten", {"ID_Zeiten"})}},

        {.name = "ZeitSerien", .version = "1.00", .sets = SetMobile | SetBase,
         .columns = {Ident(), Int("IDSerie"), Int("IDZeit")},
         .indexes = {Index("IDSerie", {"IDSerie"}), Index("IDZeit", {"IDZeit"})}},

        {.name = "ZeitAufw", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Int("ZeitID"), Int("GesamtID")},
         .indexes = {Index("IZeit", {"ZeitID"})}},

        {.name = "Gesamt", .version = "0.00", .sets = SetFull | SetArchive,
         .columns = {Ident(), Vc("Nr", 10), Vc("PROJ_NR", 30), Ts("MONAT"), Vc("BEZEICH", 50), Flt("ANZAHL"),
                     Flt("KOSTEN"), Vc("GRUPPE", 5), Vc("TEILLEIST", 20), Small("Ctrl"), Clob("Bemerk"),
                     Ts("Datum"), Vc("RgNr", 20)},
         .indexes = {Index("INrMonatPrjTeillst", {"Nr", "MONAT", "PROJ_NR", "TEILLEIST"}), Index("INr", {"Nr"}),
                     Index("IPrjNr", {"PROJ_NR"}), Index("IMonat", {"MONAT"})}},

        {.name = "Soll_Ist", .version = "0.00", .sets = SetMobile | SetBase,
         .columns = {Ident(), Vc("NR", 10), Vc("Monat", 6), Flt("Solltage"), Flt("SollStunden"),
                     Flt("IStStunden"), Flt("StdUrlaub"), Flt("StdAbbau"), Flt("StdKrank"), Flt("StdUnbez"),
                     Flt("StdBez"), Flt("UrlaubKum"), Flt("UeberstKum"), Flt("KstUrlaub"), Flt("KstKrank"),
                     Flt("KstUnbez"), Flt("KstBez"), Flt("Gehalt"), Flt("EK"), Flt("UeberstMan"),
                     Flt("UrlaubMan"), Clob("BemerkUeberst"), Clob("BemerkUrlaub")},
         .indexes = {Index("IMonat", {"Monat"}), Unique("INrMonat", {"NR", "Monat"})}},

        {.name = "MaSoll", .version = "1.00", .sets = SetFull | SetArchive,
         .columns = {Ident(), Vc("NR", 10), Vc("PROJ_NR", 30), Vc("TEILLEIST", 20), Flt("SollStd"),
                     Vc("PERSGRP", 20)},
         .indexes = {Index("IPrjNrTeillst", {"PROJ_NR", "NR", "TEILLEIST"}), Index("IProjekt", {"PROJ_NR"})}},

        {.name = "MaSollSum", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("NR", 10), Vc("PROJ_NR", 30), Vc("TEILLEIST", 20), Flt("SollStd"),
                     Vc("PERSGRP", 20)},
         .indexes = {Index("IPrjNrTeillst", {"PROJ_NR", "NR", "TEILLEIST"}), Index("IProjekt", {"PROJ_NR"})}},

        // The column is spelt IDMulitPrj in every existing database; keep it.
        {.name = "ResPlan", .version = "0.00", .sets = SetFull | SetArchive,
         .columns = {Ident(), Vc("NR", 10), Vc("PROJ_NR", 30), Ts("DATUM"), Vc("BEZEICH", 50), Flt("ANZAHL"),
                     Ts("ENDDAT"), Flt("KOSTEN"), Vc("GRUPPE", 5), Vc("TEILLEIST", 20), Clob("Bemerk"),
                     Flt("Stunden"), Flt("Ueberst"), Flt("PrjAnteil"), Vc("Region", 10), Flt("WochStd"),
                     Vc("IDMulitPrj", 38), Flt("PrzMultiPrj"), Small("NrMultiPrj")},
         .indexes = {Index("IDatum", {"DATUM"}), Index("INrPrjTeillstDatum", {"NR", "PROJ_NR", "TEILLEIST", "DATUM"}),
                     Index("INrDatum", {"NR", "DATUM"}), Index("IMultiPrj", {"IDMulitPrj", "NrMultiPrj"})}},

        {.name = "ResPlanSect", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Int("ResPlanID"), Int("SectID"), Ts("DATUM"), Ts("ENDDAT"), Flt("Prz"),
                     Flt("Stunden")},
         .indexes = {Index("ISect", {"ResPlanID", "SectID"})}},

        {.name = "Termine", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Clob("BETEILIGTE"), Vc("PROJ_NR", 30), Ts("DATUM"), Ts("ENDDAT"), Vc("BEZEICH", 50),
                     Flt("ANZAHL"), Flt("KOSTEN"), Vc("TEILLEIST", 20), Clob("Bemerk"), Bool("ALARM"),
                     Flt("ALARMDIFF"), Ts("ALARMTIME"), Bool("PLAYSOUND"), Vc("SOUNDFILE", 30), Clob("ALARMOK"),
                     Bool("ALARMALLEOK"), Bool("ALARMGESENDET"), Blob("TERMINWDH")},
         .indexes = {Index("IDatum", {"DATUM"})}},

        {.name = "AlarmWdh", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Big("TerminID"), Big("AlarmID"), Ts("ALARMTIME"), Clob("ALARMOK"),
                     Bool("ALARMALLEOK"), Bool("ALARMGESENDET")},
         .indexes = {Index("IAlarmID", {"TerminID", "AlarmID"})}},

        {.name = "Beteiligte", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Big("TerminID"), Vc("Kuerzel", 10), Big("ZeitID")},
         .indexes = {Index("IKuerzel", {"Kuerzel"}), Index("ITerminKuerzel", {"TerminID", "Kuerzel"})}},

        {.name = "Messages", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Clob("BETEILIGTE"), Clob("Bemerk"), Flt("ALARMDIFF"), Ts("ALARMTIME"),
                     Bool("PLAYSOUND"), Vc("SOUNDFILE", 30), Clob("ALARMOK"), Bool("ALARMALLEOK"),
                     Bool("ALARMGESENDET"), Vc("ParamTable", 20), Int("ParamID"), Vc("ParamField", 20),
                     Small("Typ")}},

        // Outside every set: made when a database lacks it.
        {.name = "Anwesenheit", .version = "0.00", .sets = SetNone,
         .columns = {Ident(), Vc("KUERZEL", 20), Ts("Datum"), Int("Status")},
         .indexes = {Index("IKuerzel", {"KUERZEL"})}},
    };
}
