/*
 * Builds the descriptions of the address, document, mail and settings tables as plain data and
 * hands them back in a vector made anew on each call. Nothing touches a database here: the dialect
 * turns each entry into DDL, and the set bits tell the schema creator which tables go together. An
 * entry states only what differs from the defaults in TableDef, so a table without an explicit key
 * is keyed on ID and one without indexes has just that key. Names and conditions are pointers to
 * string literals, which live as long as the program, so entries can be copied freely.
 */
#include "SchemaTableParts.h"

// Address book, documents and e-mails with their history, report pictures, the database-wide
// records (options, dialog settings, control record), the file store and the archive record.

std::vector<TableDef> AddressTableDefs()
{
    // Designated initializers must follow the order of the fields in TableDef, so primaryKey
    // stands last in Steuerung; without it the default would put the key on ID, a plain number
    // there, instead of the identity RecordID. Sets combine as bits: SetMobile | SetBase is 1 | 2
    // = 3, so IniData and DlgSettings belong to both. TableDef has no field for foreign keys, so
    // DocID and HistID are only indexed numbers, and code that deletes a document has to deal with
    // its history itself. IName is a plain index in Files but a unique key in Pictures, where a
    // second row with the same NAME is refused.
    return {
        {.name = "Adress", .version = "1.00", .sets = SetBase,
         .columns = {Ident(), Vc("KundenNr", 64), Vc("Suchbegr", 128), Vc("Fkt", 128), Vc("AdressTyp", 10),
                     Vc("Anrede", 64), Vc("Vorname", 64), Vc("Nachname", 64), Vc("Firma1", 128),
                     Vc("Firma2", 128), Vc("Strasse", 265), Vc("Plz", 10), Vc("Stadt", 128), Vc("Land", 50),
                     Vc("Briefanrede", 64), Vc("Vorwahl", 16), Vc("Telefon", 32), Vc("Mobil", 32), Vc("Fax", 32),
                     Vc("email", 128), Clob("Bem"), Vc("MainID", 10), Small("Vorg"), Vc("TelefonZ1", 32),
                     Vc("TelefonZ2", 32), Vc("EMailZ1", 128), Vc("OutlookID", 150), Ts("LastDate"),
                     Vc("Abteilung", 50), Vc("Categories", 50)}},

        {.name = "Dokumente", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("VORG_NR", 30), Vc("NAME", 120), Vc("VERSION", 20),
                     Vc("ADRESSE", 50), Vc("ADRESSE_DATA", 100), Vc("STATUS", 30), Vc("SB", 20), Clob("Bemerk"),
                     Vc("Titel", 50), Ts("Datum"), Int("Size"), Clob("Path"), Clob("FullName")},
         .indexes = {Index("IPrjVorgName", {"PROJ_NR", "VORG_NR", "NAME"})}},

        {.name = "DocHistory", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Big("DocID"), Ts("DATUM"), Vc("SB", 20), Vc("ADRESSE", 50), Vc("ADRESSE_DATA", 100),
                     Int("ANZAHL"), Vc("VERSION", 20), Vc("HIST_TYP", 20), Clob("Bemerk"), Big("HistID"),
                     Ts("DokDat")},
         .indexes = {Index("IDocID", {"DocID"}), Index("IHistID", {"HistID"})}},

        {.name = "EMail", .version = "1.00", .sets = SetFull,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("VORG_NR", 30), Vc("NAME", 120), Vc("VERSION", 20),
                     Vc("STATUS", 30), Vc("SB", 20), Clob("Bemerk"), Ts("Datum"), Int("Size"), Vc("VonName", 100),
                     Vc("AnName", 100), Vc("Betreff", 200), Int("Anlagen"), Vc("VonAdr", 100), Small("InOut")},
         .indexes = {Index("IPrjVorgName", {"PROJ_NR", "VORG_NR", "NAME"})}},

        // Outside every set: made on request only.
        {.name = "Files", .version = "1.00", .sets = SetNone,
         .columns = {Ident(), Vc("Name", 50), Vc("Dest", 50), Ts("FileDate"), Big("Size"), Blob("Data")},
         .indexes = {Index("IName", {"Name"})}},

        // Outside every set: the change-logging triggers write it; made on request only.
        {.name = "Logging", .version = "0.00", .sets = SetNone,
         .columns = {Ident(), Vc("Tablename", 30), Vc("Fieldname", 30), Int("RecordID"), Vc("OldStringValue", 50),
                     Int("OldIntegerValue"), Flt("OldFloatValue"), Ts("OldDateValue"), Vc("NewStringValue", 50),
                     Int("NewIntegerValue"), Flt("NewFloatValue"), Ts("NewDateValue"), Vc("Username", 20),
                     Ts("DateTime"), Small("Action")}},

        {.name = "Pictures", .version = "1.00", .sets = SetBase,
         .columns = {Ident(), Vc("NAME", 50), Int("Width"), Int("Height"), Blob("Picture")},
         .indexes = {Unique("IName", {"NAME"})}},

        // Stored column lists of reports, one row per area.
        {.name = "ReportColumns", .version = "1.00", .sets = SetBase,
         .columns = {Ident(), Vc("Bereich", 30), Clob("Columns")},
         .indexes = {Unique("IBereich", {"Bereich"})}},

        {.name = "IniData", .version = "0.00", .sets = SetMobile | SetBase,
         .columns = {Ident(), Clob("Data"), Clob("Holidays"), Clob("Mapping"), Vc("Version", 20)}},

        {.name = "DlgSettings", .version = "0.00", .sets = SetMobile | SetBase,
         .columns = {Ident(), Int("IdDlg"), Vc("DlgName", 40), Vc("Name", 40), Clob("Besch"), Int("Vorg"),
                     Clob("Data"), Small("IsFolder"), Int("Level"), Small("MarkDelete"), Vc("User", 20)},
         // a profile number is handed out once per dialog
         .indexes = {Unique("IDlgIdDlg", {"DlgName", "IdDlg"})}},

        // The identity is RecordID; ID is a plain number with an index of the same name.
        {.name = "Steuerung", .version = "0.00", .sets = SetBase,
         .columns = {Ident("RecordID"), Bool("Gesamt"), Bool("Rechnungen"), Small("NewRgAuto"),
                     Small("NextRgNr"), Vc("NewRgPrefix", 100), Vc("NewRgSuffix", 100), Small("NewRgDigits"),
                     Bool("NewRgZeros"), Ts("BerechnenAbDatum"), Small("ID")},
         .indexes = {Index("ID", {"ID"})},
         .primaryKey = "RecordID"},

        {.name = "ArchivInfo", .version = "1.00", .sets = SetArchive,
         .columns = {Ident(), Ts("ArchivDatum"), Clob("Data")}},
    };
}
