/*
 * Holds the field definitions of the catalogue's tables as static lists and turns them into
 * TdmTable objects. The table kTables joins a component name and a database table name to one
 * field list, so components may share a list, a database table or both. CreateCatalogueTables
 * walks kTables from top to bottom and lets makeFields convert the list's FieldSpec rows into
 * TdmField objects, decoding the flag bits and filling in origins. The lists are vectors built
 * during static initialisation, so CreateCatalogueTables must not be called from the initialiser
 * of a static object in another source file, where they may still be unbuilt.
 */
#include "DmTables.h"

#include "SchemaTables.h"

// The catalogue's fields as data: one list per table component, in creation order.

namespace {

// Single bits that can be combined in FieldSpec::flags. The enum is unscoped with an unsigned
// base, so Hidden | FixedChar promotes to the unsigned value 3 and fits the member inside braces
// without a narrowing error. A new flag needs the next free bit and a line in makeFields that
// decodes it.
enum Flags : unsigned {
    None = 0,
    Hidden = 1u << 0,
    FixedChar = 1u << 1,
    YesNo = 1u << 2,       // Boolean shown as "ja" / "nein"
    Calculated = 1u << 3,  // origin is an SQL expression
};

// One row of a field list, filled by position. To set a later member, a row must give the earlier
// ones too, which is why many rows carry "" and 0 as fillers: {"Hierarchie", Str, 20, "", "", 0,
// Calculated, "..."} needs them to reach flags and origin. Label and format are both plain
// strings, so swapping them compiles without a warning.
struct FieldSpec {
    const char* name;
    ColumnType type;
    // Handed on unchanged by makeFields. Rows of types without a length mostly leave it 0, often
    // just to reach the label that follows.
    int size = 0;
    const char* label = "";
    const char* format = "";
    // 0 stands for a row that asks for no particular width; makeFields passes it on as it is.
    int width = 0;
    unsigned flags = None;
    // An origin given here wins. When it is empty, makeFields may fill it in from the table
    // definition it gets.
    const char* origin = "";
};

// Short names for the column types, so that a field fits on one line and the lists read as tables.
constexpr ColumnType Str = ColumnType::Varchar;
constexpr ColumnType Dt = ColumnType::Timestamp;
constexpr ColumnType Flt = ColumnType::Float;
constexpr ColumnType Int = ColumnType::Integer;
constexpr ColumnType Small = ColumnType::SmallInt;
constexpr ColumnType Big = ColumnType::BigInt;
constexpr ColumnType Bool = ColumnType::Boolean;
constexpr ColumnType Memo = ColumnType::Clob;
constexpr ColumnType AutoInc = ColumnType::Identity;

// Used for quantities and hours as well as for amounts, for example ANZAHL and GesStd, so a change
// here also alters columns that hold no money.
constexpr const char* Money = "#,##0.00";
// Used by the day, hour and share columns of kResPlan.
constexpr const char* OneDec = "#,##0.0";

// MONAT and Datum are two separate timestamp columns, and MONAT is formatted as month and year.
// The order of the rows is the order of the fields in the finished table, here as in the other
// lists.
const std::vector<FieldSpec> kGesamt = {
    {"NR", Str, 10, "Kst.-St."},
    {"PROJ_NR", Str, 30, "Proj.-Nr.", "", 10},
    {"MONAT", Dt, 0, "Monat", "MM/yy"},
    {"Datum", Dt},
    {"BEZEICH", Str, 50, "Beschreibung", "", 25},
    {"ANZAHL", Flt, 0, "Anzahl", Money},
    {"KOSTEN", Flt, 0, "Kosten", Money},
    {"GRUPPE", Str, 5, "Gruppe"},
    {"TEILLEIST", Str, 20, "Teilleistung"},
    {"Bemerk", Memo, 0, "Bemerkung", "", 15},
    {"RgNr", Str, 10, "Rechnung", "", 0, FixedChar},
};

// Hierarchie is no stored column: its Calculated flag marks the origin as an expression over
// PROJ_NR. Since that origin is not empty, makeFields leaves it alone. Abgeschlossen shows how a
// Boolean gets its two display words, through YesNo.
const std::vector<FieldSpec> kProjekte = {
    {"ID", Int},
    {"PROJ_NR", Str, 30, "Proj.-Nr.", "", 10},
    {"PROJ_BESCH", Str, 80, "Bezeichnung", "", 50},
    {"AUFTR_SUM", Flt, 0, "Auftr.-Summe", Money},
    {"GK", Flt, 0, "Kosten", Money},
    {"GesStd", Flt, 0, "Ges.-Stunden", Money},
    {"RECH_NETTO", Flt, 0, "Rg.-Stellung", Money},
    {"EING_NETTO", Flt, 0, "Eingang", Money},
    {"Geleistet", Flt, 0, "", "##0.0"},
    {"Restzeit", Flt, 0, "", Money},
    {"Abgeschlossen", Bool, 0, "", "", 0, YesNo},
    {"Beginn_Datum", Dt, 0, "Beginn Datum"},
    {"Abschl_Datum", Dt, 0, "Abschl. Datum"},
    {"Fremdleistg", Flt, 0, "Fremdleistung", Money},
    {"Sonder", Small, 0, "Sonderfunktion"},
    {"VORG", Str, 30, "Über-Prj", "", 10},
    {"Locked", Small, 0, "gesperrt"},
    {"Ebene", Small, 0, "", "", 5},
    {"Hierarchie", Str, 20, "", "", 0, Calculated, "GetProjektPath(PROJ_NR)"},
};

// Fields that the invoice table also has carry it as origin (set when the table is built).
const std::vector<FieldSpec> kRechnungen = {
    {"PROJ_NR", Str, 30, "Proj.-Nr", "", 10},
    {"RECH_NR", Str, 10, "Rg.-Nr"},
    {"RECH_BRUTTO", Flt, 0, "Betrag brutto", Money},
    {"RECH_NETTO", Flt, 0, "Betrag netto", Money},
    {"MwSt", Flt, 0, "", Money},
    {"RECH_DATUM", Dt, 0, "Rg.-Datum"},
    {"EING_BRUTTO", Flt, 0, "Eing. Brutto", Money},
    {"EING_NETTO", Flt, 0, "Eing. Netto", Money},
    {"EING_DATUM", Dt, 0, "Eing. Datum"},
    {"Ziel", Dt, 0, "Zahlg.Ziel"},
    {"Skonto_Netto", Flt, 0, "Skonto Netto", Money},
    {"Skonto_Brutto", Flt, 0, "Skonto Brutto", Money},
    {"Skonto_Prz", Flt, 0, "Skonto Prozent", Money},
    {"ART", Str, 30, "Art"},
    {"Offen_Netto", Flt, 0, "Offen Netto", Money},
    {"Offen_Brutto", Flt, 0, "Offen Brutto", Money},
    {"Bemerk", Memo, 0, "Bemerkung", "", 15},
    {"Zeitraum", Str, 50, "Leistungszeitraum", "", 0, FixedChar},
};

// One of two field lists for the table Kostenstellen; the other is kPers. This one has Default and
// Adresse, which kPers lacks, while RechteVonPersGrp is found only there. A change to a shared
// column therefore has to be checked in both lists. Default combines two flags, Hidden |
// FixedChar.
const std::vector<FieldSpec> kKstSt = {
    {"NR", Str, 10, "Kst.-St."},
    {"BEZEICH", Str, 30, "Name"},
    {"Kuerzel", Str, 6, "Kürzel"},
    {"GRUPPE", Str, 5, "Kst.-Gruppe"},
    {"PersGrpZeit", Str, 20, "Pers.-Gruppe Zeiten", "", 0, FixedChar},
    {"PersGrp", Str, 20, "Pers.-Gruppe Rechte"},
    {"KOST_EIN", Flt, 0, "Kost./Einh.", Money},
    {"Urlaub", Flt, 0, "", Money},
    {"Region", Str, 10},
    {"UeberstBez", Bool, 0, "Überst.bez", "", 0, YesNo},
    {"Personal", Bool, 0, "", "", 0, YesNo},
    {"Default", Str, 50, "Vorgabe", "", 10, Hidden | FixedChar},
    {"EintrDat", Dt, 0, "Eintrittsdatum"},
    {"AustrDat", Dt, 0, "Austrittsdatum"},
    {"Gehalt", Flt, 0, "", Money},
    {"SozLast", Flt, 0, "Soziallast", Money},
    {"MaTyp", Small, 0, "Typ"},
    {"Adresse", Str, 50, "", "", 0, FixedChar},
};

// Shared by TableGrp and TableKstGrp, so a change shows in both. They do not share the finished
// fields, because makeFields builds a new vector for each component.
const std::vector<FieldSpec> kGruppen = {
    {"GRUPPE", Str, 5, "Gruppe"},
    {"BEZEICH", Str, 35, "Bezeichnung", "", 20},
    {"TYP", Small, 0, "Typ"},
};

// InPopup is a Boolean without the YesNo flag, so makeFields sets no display words for it.
// Geleistet has its own format with one decimal place, while the other number columns here use
// Money.
const std::vector<FieldSpec> kTeilleistungen = {
    {"KUERZEL", Str, 20, "Kürzel", "", 10},
    {"BEZEICH", Str, 50, "Bezeichnung", "", 30},
    {"PROJ_NR", Str, 20, "Proj.-Nr.", "", 10},
    {"AUFTR_SUM", Flt, 0, "Auftr.-Summe", Money},
    {"SollStd", Flt, 0, "Sollstunden", Money},
    {"Geleistet", Flt, 0, "", "##0.0"},
    {"InPopup", Bool, 0, "anzeigen"},
    {"GK", Flt, 0, "Kosten", Money},
    {"GesStd", Flt, 0, "Ges.-Stunden", Money},
    {"StdSatz", Flt, 0, "Std.-Satz", Money},
    {"StartDate", Dt, 0, "Datum Beginn"},
    {"EndDate", Dt, 0, "Datum Ende"},
};

// ENDDAT is a full timestamp, but its format shows just hours and minutes, so an end on another
// day cannot be told from the displayed text. Anzahl15 is computed by the expression in its origin
// and does not exist as a stored column.
const std::vector<FieldSpec> kZeiten = {
    {"NR", Str, 10, "Kst.-St."},
    {"PROJ_NR", Str, 30, "Proj.-Nr.", "", 10},
    {"DATUM", Dt, 0, "Datum / Uhrzeit", "", 20},
    {"ENDDAT", Dt, 0, "Endzeit", "HH:mm", 20},
    {"BEZEICH", Str, 50, "Tätigkeit"},
    {"ANZAHL", Flt, 0, "Anzahl", Money},
    {"KOSTEN", Flt, 0, "Kosten", Money},
    {"GRUPPE", Str, 5, "Gruppe"},
    {"TEILLEIST", Str, 20, "Teilleistung"},
    {"VORG_NR", Str, 30, "Vorgang"},
    {"Bemerk", Memo, 20, "Bemerkung"},
    {"RgNr", Str, 10, "Rechnung", "", 0, FixedChar},
    {"BesLeist", Bool, 0, "besondere Lstg."},
    {"Anzahl15", Flt, 0, "Anzahl gerundet", "", 0, Calculated, "Round15(Anzahl)"},
};

// DATUM spells out its format with date and time here, whereas kZeiten and kPausen leave the
// format of their DATUM empty.
const std::vector<FieldSpec> kRgDetails = {
    {"RgNr", Str, 20, "Rg.-Nr", "", 10, FixedChar},
    {"PROJ_NR", Str, 30, "Proj.-Nr.", "", 10},
    {"NR", Str, 10, "Kst.-St."},
    {"KUERZEL", Str, 6, "Kürzel"},
    {"DATUM", Dt, 0, "Datum / Uhrzeit", "dd.MM.yyyy HH:mm", 20},
    {"BEZEICH", Str, 50, "Tätigkeit", "", 30},
    {"ANZAHL", Flt, 0, "Anzahl", Money},
    {"KOST_EIN", Flt, 0, "Kostensatz", Money},
    {"KOSTEN", Flt, 0, "Betrag", Money},
    {"GRUPPE", Str, 5, "Gruppe"},
    {"TEILLEIST", Str, 20, "Teilleistung"},
    {"Bemerk", Memo, 0, "Bemerkung"},
};

// Gruppe has the same name and size (20) as the Gruppe of kKstSatzGruppen, not the size 5 that
// GRUPPE has in kKstSt and kGruppen.
const std::vector<FieldSpec> kKostensaetze = {
    {"Gruppe", Str, 20},
    {"NR", Str, 10, "Kst.-St"},
    {"KOST_EIN", Flt, 0, "Kst.-Satz"},
};

// The empty labels are handed on as empty strings; makeFields does not put the field name in their
// place. ID is an identity column and, unlike the ID in kDokumente and kDocHistory, carries no
// Hidden flag, so it is marked visible.
const std::vector<FieldSpec> kAdress = {
    {"KundenNr", Str, 64, "Nr", "", 10},
    {"Suchbegr", Str, 128, "Suchbegriff", "", 20},
    {"Fkt", Str, 128, "Funktion", "", 20},
    {"AdressTyp", Str, 10, "Typ", "", 10},
    {"Anrede", Str, 64, "", "", 10},
    {"Vorname", Str, 64, "", "", 10},
    {"Nachname", Str, 64, "", "", 10},
    {"Firma1", Str, 128, "", "", 20},
    {"Firma2", Str, 128, "", "", 20},
    {"Strasse", Str, 265, "", "", 20},
    {"Plz", Str, 5},
    {"Stadt", Str, 128, "", "", 20},
    {"Land", Str, 50, "", "", 10},
    {"Briefanrede", Str, 64, "", "", 10},
    {"Telefon", Str, 16, "", "", 10},
    {"Mobil", Str, 32, "", "", 20},
    {"Fax", Str, 16, "", "", 10},
    {"email", Str, 128, "Email", "", 20},
    {"Bem", Memo, 0, "Bemerkung"},
    {"TelefonZ1", Str, 32, "Telefon Zus. 1", "", 0, FixedChar},
    {"TelefonZ2", Str, 32, "Telefon Zus. 2", "", 0, FixedChar},
    {"EMailZ1", Str, 128, "EMail 2", "", 0, FixedChar},
    {"ID", AutoInc},
};

// PERSGRP is declared with FixedChar, as PersGrpZeit is in kKstSt and kPers, and has the same size
// of 20.
const std::vector<FieldSpec> kMaSoll = {
    {"NR", Str, 10, "KSt.-St"},
    {"PERSGRP", Str, 20, "Pers.-Grp", "", 15, FixedChar},
    {"PROJ_NR", Str, 30, "Proj.-Nr."},
    {"TEILLEIST", Str, 20, "Teilleistung"},
    {"SollStd", Flt, 0, "Budget-Stunden", Money},
};

// ANZAHL is labelled as a number of days here, while Stunden holds the hours. Both use OneDec, and
// KOSTEN is the one column of this list with the Money format.
const std::vector<FieldSpec> kResPlan = {
    {"NR", Str, 10, "Kst.-St.", "", 0, FixedChar},
    {"PROJ_NR", Str, 30, "Proj.-Nr.", "", 10},
    {"DATUM", Dt, 0, "Datum Begin"},
    {"ENDDAT", Dt, 0, "Datum Ende"},
    {"ANZAHL", Flt, 0, "Dauer(Tage)", OneDec},
    {"Stunden", Flt, 0, "Arbeitsstunden", OneDec},
    {"TEILLEIST", Str, 20, "Teilleistung"},
    {"BEZEICH", Str, 50, "Tätigkeit"},
    {"Bemerk", Memo, 0, "Bemerkung"},
    {"GRUPPE", Str, 5, "Gruppe"},
    {"KOSTEN", Flt, 0, "Kosten", Money},
    {"Ueberst", Flt, 0, "Überstunden", OneDec},
    {"PrzMultiPrj", Flt, 0, "Anteil", OneDec},
    {"PrjAnteil", Flt, 0, "Projektstundenanteil", OneDec},
    {"Region", Str, 10},
    {"WochStd", Flt, 0, "Wochenstunden", OneDec},
};

// Monat is a text of six characters, not a timestamp like MONAT in kGesamt, so the two cannot be
// compared directly. Apart from NR, the fields have neither label nor format, and their finished
// fields get empty strings for both.
const std::vector<FieldSpec> kSollIst = {
    {"NR", Str, 10, "Kst.-St.", "", 0, FixedChar},
    {"Monat", Str, 6},
    {"SollStunden", Flt},
    {"IstStunden", Flt},
    {"StdUrlaub", Flt},
    {"StdAbbau", Flt},
    {"StdKrank", Flt},
    {"StdUnbez", Flt},
    {"StdBez", Flt},
    {"UrlaubKum", Flt},
    {"UeberstKum", Flt},
    {"Gehalt", Flt},
    {"EK", Flt},
    {"UeberstMan", Flt},
    {"UrlaubMan", Flt},
    {"BemerkUeberst", Memo},
    {"BemerkUrlaub", Memo},
};

// BETRAG and FREMDBETRAG are two columns with labels of their own, so an expected amount and an
// amount to be paid are kept apart by column and not by sign.
const std::vector<FieldSpec> kUmsPlan = {
    {"PROJ_NR", Str, 30, "Proj.-Nr", "", 10},
    {"TEILLEIST", Str, 20, "Teilleistung"},
    {"DATUM", Dt, 0, "Datum"},
    {"BETRAG", Flt, 0, "erwartet", Money},
    {"FREMDBETRAG", Flt, 0, "zu zahlen", Money},
    {"RECH_NR", Str, 20, "Rg.-Nr."},
    {"ADRESSE", Str, 50, "Adresse"},
    {"Bemerk", Memo, 0, "Bemerkung"},
};

// ADRESSE_DATA goes with ADRESSE but is hidden, as in kDokumente and kDocHistory. The list
// kStdVorg describes the same database table without these two fields, so a renamed column may
// need a change in both lists.
const std::vector<FieldSpec> kVorgaenge = {
    {"PROJ_NR", Str, 30, "Proj.-Nr.", "", 10},
    {"VORG_NR", Str, 30, "Vorgangsnr.", "", 10},
    {"VORG_TYP", Str, 20, "Vorgangstyp", "", 10},
    {"BEZEICH", Str, 50, "Beschreibung", "", 25},
    {"DATUM", Dt, 0, "Datum"},
    {"TEILLEIST", Str, 20, "Teilleistung"},
    {"ADRESSE", Str, 50, "Adresse"},
    {"ADRESSE_DATA", Str, 100, "", "", 0, Hidden},
    {"PRIORITAET", Int, 0, "Priorität"},
    {"WIEDERV", Dt, 0, "Wiedervorlage"},
    {"TERMIN", Dt, 0, "Termin"},
    {"STATUS", Str, 30, "Status"},
    {"SB", Str, 20, "Sachbearbeiter"},
    {"Bemerk", Memo, 0, "Bemerkung"},
};

// KUERZEL has the size of VORG_TYP in kVorgaenge and kStdVorg, which is 20.
const std::vector<FieldSpec> kVorgTyp = {
    {"KUERZEL", Str, 20, "Kürzel", "", 10},
    {"BEZEICH", Str, 50, "Bezeichnung", "", 25},
    {"Bemerk", Memo, 0, "Bemerkung"},
};

// The second field list for the table Kostenstellen, next to kKstSt. Personal is hidden here,
// whereas kKstSt shows it with its two display words, so flags are a matter of the component and
// not of the database column.
const std::vector<FieldSpec> kPers = {
    {"NR", Str, 10},
    {"BEZEICH", Str, 30, "Name"},
    {"Kuerzel", Str, 6},
    {"GRUPPE", Str, 5, "Kst.-Gruppe"},
    {"PersGrpZeit", Str, 20, "Pers.-Grp. Zeiten", "", 0, FixedChar},
    {"PersGrp", Str, 20, "Pers.-Grp. Rechte"},
    {"KOST_EIN", Flt, 0, "Std.-Satz"},
    {"Urlaub", Flt},
    {"Region", Str, 10},
    {"UeberstBez", Bool},
    {"Personal", Bool, 0, "", "", 0, Hidden},
    {"EintrDat", Dt, 0, "Datum Eintritt"},
    {"AustrDat", Dt, 0, "Datum Austritt"},
    {"Gehalt", Flt},
    {"SozLast", Flt, 0, "Soziallast"},
    {"MaTyp", Small},
    {"RechteVonPersGrp", Bool},
};

const std::vector<FieldSpec> kTaetigkeiten = {
    {"Kuerzel", Str, 20, "Kürzel", "", 0, FixedChar},
    {"BEZEICH", Str, 50, "Bezeichnung"},
    {"Bemerk", Memo, 0, "Bemerkung"},
};

// Most column names are those of kZeiten, but there is no project number, and TEILLEIST is
// labelled as a type. Code that works on both tables must not assume that TEILLEIST means the same
// in them.
const std::vector<FieldSpec> kPausen = {
    {"NR", Str, 10, "Kst.-St."},
    {"DATUM", Dt, 0, "Datum / Uhrzeit", "", 20},
    {"ENDDAT", Dt, 0, "Endzeit", "HH:mm"},
    {"ANZAHL", Flt, 0, "Anzahl", Money},
    {"KOSTEN", Flt, 0, "Kosten", Money},
    {"GRUPPE", Str, 5, "Gruppe"},
    {"TEILLEIST", Str, 20, "Typ", "", 10},
    {"Bemerk", Memo, 20, "Bemerkung"},
};

// Serves TableAngeb and TableTeilAng, which also name the same database table. The two components
// are built from equal data except for the component name.
const std::vector<FieldSpec> kAngebote = {
    {"PROJ_NR", Str, 30, "Proj.-Nr", "", 10},
    {"ANG_NR", Str, 20, "Angeb.-Nr", "", 10, FixedChar},
    {"BRUTTO", Flt, 0, "Betrag brutto", Money},
    {"NETTO", Flt, 0, "Betrag netto", Money},
    {"MwSt", Flt, 0, "", Money},
    {"DATUM", Dt, 0, "Datum"},
    {"ART", Str, 30, "Art"},
    {"Bemerk", Memo, 0, "Bemerkung"},
};

// Path is a memo and so has no declared length, while NAME is limited to 50 characters. ID is an
// identity column and stays hidden although it has a label.
const std::vector<FieldSpec> kDokumente = {
    {"PROJ_NR", Str, 30, "Proj.-Nr.", "", 10},
    {"VORG_NR", Str, 30, "Vorgangsnr.", "", 10},
    {"NAME", Str, 50, "Dateiname"},
    {"Path", Memo, 0, "Pfad"},
    {"VERSION", Str, 20, "Version"},
    {"ADRESSE", Str, 50, "Adresse"},
    {"ADRESSE_DATA", Str, 100, "", "", 0, Hidden},
    {"STATUS", Str, 30, "Status"},
    {"SB", Str, 20, "Sachbearbeiter"},
    {"Bemerk", Memo, 0, "Bemerkung"},
    {"Titel", Str, 50, "", "", 0, FixedChar},
    {"Datum", Dt},
    {"ID", AutoInc, 0, "ID-Nr", "", 0, Hidden},
};

// ANZAHL holds a duration according to its label, next to the start in DATUM and the end in
// ENDDAT. The three are separate columns, and nothing in this list ties them together.
const std::vector<FieldSpec> kTermine = {
    {"BETEILIGTE", Memo, 0, "Beteiligte"},
    {"PROJ_NR", Str, 30, "Proj.-Nr.", "", 10},
    {"DATUM", Dt, 0, "Anfang"},
    {"ENDDAT", Dt, 0, "Ende"},
    {"BEZEICH", Str, 50, "Bezeichnung"},
    {"ANZAHL", Flt, 0, "Dauer", Money},
    {"TEILLEIST", Str, 20, "Teilleistung"},
    {"Bemerk", Memo, 0, "Bemerkung"},
    {"ALARM", Bool, 0, "Erinnerung"},
    {"ALARMTIME", Dt, 0, "Alarmzeit"},
    {"PLAYSOUND", Bool, 0, "Klang spielen"},
    {"SOUNDFILE", Str, 30, "Klangdatei"},
};

// DocID and HistID are plain BigInt columns that a writer has to fill, in contrast to ID, the
// identity column of the row itself.
const std::vector<FieldSpec> kDocHistory = {
    {"DocID", Big, 0, "ID-Nr"},
    {"DATUM", Dt, 0, "Datum"},
    {"DokDat", Dt, 0, "Dok.-Datum"},
    {"SB", Str, 20, "Sachbearbeiter"},
    {"ADRESSE", Str, 50, "Adresse"},
    {"ADRESSE_DATA", Str, 100, "", "", 0, Hidden},
    {"ANZAHL", Int, 0, "Anzahl"},
    {"VERSION", Str, 20, "Version"},
    {"HIST_TYP", Str, 20, "Typ"},
    {"Bemerk", Memo, 0, "Bemerkung"},
    {"HistID", Big, 0, "Versand-ID"},
    {"ID", AutoInc, 0, "", "", 0, Hidden},
};

const std::vector<FieldSpec> kPersGrp = {
    {"Kuerzel", Str, 20, "Kürzel"},
    {"BEZEICH", Str, 50, "Bezeichnung"},
    {"Typ", Small},
};

// GrpKuerzel has the size of Kuerzel in kPersGrp (20) and MaKuerzel that of Kuerzel in kKstSt and
// kPers (6).
const std::vector<FieldSpec> kPersGrpMa = {
    {"GrpKuerzel", Str, 20, "Pers.-Grp"},
    {"MaKuerzel", Str, 6, "Kürzel"},
};

const std::vector<FieldSpec> kKstSatzGruppen = {
    {"Gruppe", Str, 20},
    {"BEZEICH", Str, 35, "Bezeichnung"},
};

// The digit in Std1 to Std7 is the weekday, from Monday as 1 to Sunday as 7 according to the
// labels. QDate::dayOfWeek() numbers the days in the same way.
const std::vector<FieldSpec> kWochenStd = {
    {"NR", Str, 10, "Kst.-St."},
    {"Std1", Flt, 0, "Std Mo", Money},
    {"Std2", Flt, 0, "Std Di", Money},
    {"Std3", Flt, 0, "Std Mi", Money},
    {"Std4", Flt, 0, "Std Do", Money},
    {"Std5", Flt, 0, "Std Fr", Money},
    {"Std6", Flt, 0, "Std Sa", Money},
    {"Std7", Flt, 0, "Std So", Money},
    {"AbDatum", Dt, 0, "Ab Datum"},
};

const std::vector<FieldSpec> kStdTl = {
    {"KUERZEL", Str, 20, "Kürzel", "", 10},
    {"BEZEICH", Str, 50, "Bezeichnung", "", 30},
    {"GRUPPE", Str, 20, "Gruppe"},
};

// The standard tasks are task rows whose project number holds the group.
const std::vector<FieldSpec> kStdVorg = {
    {"PROJ_NR", Str, 30, "Gruppe", "", 10},
    {"VORG_NR", Str, 30, "Vorgangsnr.", "", 10},
    {"VORG_TYP", Str, 20, "Vorgangstyp", "", 10},
    {"BEZEICH", Str, 50, "Beschreibung", "", 25},
    {"DATUM", Dt, 0, "Datum"},
    {"TEILLEIST", Str, 20, "Teilleistung"},
    {"PRIORITAET", Int, 0, "Priorität"},
    {"WIEDERV", Dt, 0, "Wiedervorlage"},
    {"TERMIN", Dt, 0, "Termin"},
    {"STATUS", Str, 30, "Status"},
    {"SB", Str, 20, "Sachbearbeiter"},
    {"Bemerk", Memo, 0, "Bemerkung"},
};

// The rows of kGesamt without MONAT, kept as a list of its own. A change to one of them does not
// reach the other.
const std::vector<FieldSpec> kAufwZeiten = {
    {"NR", Str, 10, "Kst.-St."},
    {"PROJ_NR", Str, 30, "Proj.-Nr.", "", 10},
    {"Datum", Dt},
    {"BEZEICH", Str, 50, "Beschreibung", "", 25},
    {"ANZAHL", Flt, 0, "Anzahl", Money},
    {"KOSTEN", Flt, 0, "Kosten", Money},
    {"GRUPPE", Str, 5, "Gruppe"},
    {"TEILLEIST", Str, 20, "Teilleistung"},
    {"Bemerk", Memo, 0, "Bemerkung", "", 15},
    {"RgNr", Str, 10, "Rechnung", "", 0, FixedChar},
};

// Old and new values have one column per value type: string, integer, float and date. RecordID is
// an Integer, and text values are limited to 50 characters on both sides.
const std::vector<FieldSpec> kLogging = {
    {"Tablename", Str, 30, "", "", 15},
    {"Fieldname", Str, 30, "", "", 15},
    {"RecordID", Int},
    {"OldStringValue", Str, 50, "", "", 20},
    {"OldIntegerValue", Int},
    {"OldFloatValue", Flt},
    {"OldDateValue", Dt},
    {"NewStringValue", Str, 50},
    {"NewIntegerValue", Int},
    {"NewFloatValue", Flt},
    {"NewDateValue", Dt},
    {"Username", Str, 20},
    {"DateTime", Dt},
    {"Action", Small, 0, "Aktion"},
};

// For components that get no fields from this catalogue. An empty list instead of a null pointer
// lets CreateCatalogueTables dereference the fields member without a check.
const std::vector<FieldSpec> kNoFields;

// The field list is pointed to, not copied, and must not be null. Its address also serves as an
// identity: CreateCatalogueTables compares it with &kRechnungen to recognise the invoice fields,
// so a copy of that list would lose its origins.
struct TableSpec {
    const char* component;
    const char* tableName;
    const std::vector<FieldSpec>* fields;
};

// Creation order: where two components share a table name, the first one is found by name.
const TableSpec kTables[] = {
    {"TableAufw", "Gesamt", &kGesamt},
    {"TableProj", "Projekte", &kProjekte},
    {"TableRg", "Rechnungen", &kRechnungen},
    {"TableKstSt", "Kostenstellen", &kKstSt},
    {"TableGrp", "Gruppen", &kGruppen},
    {"TableTeillst", "Teilleistungen", &kTeilleistungen},
    {"TableZeiten", "Zeiten", &kZeiten},
    {"TableRgDetail", "RgDetails", &kRgDetails},
    {"TableKstSaetze", "Kostensaetze", &kKostensaetze},
    {"TableAdressen", "Adress", &kAdress},
    {"TableMaSoll", "MaSoll", &kMaSoll},
    {"TableResPlan", "ResPlan", &kResPlan},
    {"TableSollIst", "Soll_Ist", &kSollIst},
    {"TableUmsPlan", "UmsPlan", &kUmsPlan},
    {"TableRgParam", "RgParam", &kNoFields},
    {"TableAufwParam", "AufwParam", &kNoFields},
    {"TableProjektParam", "ProjektParam", &kNoFields},
    {"TableVorg", "Vorgaenge", &kVorgaenge},
    {"TableVorgTyp", "VorgTyp", &kVorgTyp},
    {"TablePers", "Kostenstellen", &kPers},
    {"TableKstGrp", "Gruppen", &kGruppen},
    {"TableTaetig", "Taetigkeiten", &kTaetigkeiten},
    {"TablePausen", "Pausen", &kPausen},
    {"TableAngeb", "Angebote", &kAngebote},
    {"TableDokumente", "Dokumente", &kDokumente},
    {"TableTermine", "Termine", &kTermine},
    {"TableDocHistory", "DocHistory", &kDocHistory},
    {"TableZeitParam", "ZeitParam", &kNoFields},
    {"TablePersGrp", "PersGrp", &kPersGrp},
    {"TablePersgrpMa", "PersGrpMa", &kPersGrpMa},
    {"TableKstSatzGrp", "KstSatzGruppen", &kKstSatzGruppen},
    {"TableAngParam", "AngParam", &kNoFields},
    {"TableWochenStd", "WochenStd", &kWochenStd},
    {"TableTeilRg", "TeilRg", &kRechnungen},
    {"TableTlParam", "TlParam", &kNoFields},
    {"TableTeilAng", "Angebote", &kAngebote},
    {"TableStdTl", "StdTl", &kStdTl},
    {"TableStdVorg", "Vorgaenge", &kStdVorg},
    {"TableAufwZeiten", "AufwZeiten", &kAufwZeiten},
    {"TableLogging", "Logging", &kLogging},
};

// Builds one TdmField per spec, in the same order. The originTable may be null; then the result
// has just the origins written in the specs. An empty list gives an empty vector.
std::vector<TdmField> makeFields(const std::vector<FieldSpec>& specs, const TableDef* originTable)
{
    std::vector<TdmField> fields;
    fields.reserve(specs.size());
    for (const FieldSpec& s : specs) {
        TdmField f;
        // The texts are decoded as UTF-8 because labels contain umlauts, so this source file has
        // to stay in UTF-8.
        f.FieldName = QString::fromUtf8(s.name);
        f.DataType = s.type;
        f.Size = s.size;
        f.DisplayLabel = QString::fromUtf8(s.label);
        f.DisplayFormat = QString::fromUtf8(s.format);
        f.DisplayWidth = s.width;
        // The flag is negative and the member positive: a row without flags gives a visible field.
        f.Visible = (s.flags & Hidden) == 0;
        f.FixedChar = (s.flags & FixedChar) != 0;
        f.Calculated = (s.flags & Calculated) != 0;
        if (s.flags & YesNo)
            f.DisplayValues = QStringLiteral("ja;nein");
        f.Origin = QString::fromUtf8(s.origin);
        // An expression or origin from the spec is kept; the search is just for fields that have
        // none.
        if (f.Origin.isEmpty() && originTable) {
            for (const ColumnDef& c : originTable->columns) {
                // Case is ignored because the lists mix spellings such as RECH_NR and
                // Skonto_Netto, which need not match the definition letter for letter.
                if (f.FieldName.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
                    // The table name comes from the definition and the field name from the spec.
                    // With the invoice table, RECH_NR becomes Rechnungen.RECH_NR if the definition
                    // has that column; a field without a match keeps an empty origin.
                    f.Origin = QLatin1String(originTable->name) + QLatin1Char('.') + f.FieldName;
                    break;
                }
            }
        }
        fields.push_back(std::move(f));
    }
    return fields;
}

}  // namespace

// Returns new objects owned by the caller, in the order of kTables. That order matters to lookups
// by table name: for Kostenstellen, TableKstSt comes before TablePers.
std::vector<std::unique_ptr<TdmTable>> CreateCatalogueTables()
{
    // Looked up once for the whole run. Should the result be null, the invoice fields are still
    // built, but without origins.
    const TableDef* invoices = FindTableDef(u"Rechnungen");
    std::vector<std::unique_ptr<TdmTable>> tables;
    for (const TableSpec& t : kTables) {
        // TableRg and TableTeilRg both use kRechnungen, so the fields of TableTeilRg also name the
        // invoice table as origin, although its own table is TeilRg. The other components pass
        // null.
        const TableDef* origin = t.fields == &kRechnungen ? invoices : nullptr;
        tables.push_back(std::make_unique<TdmTable>(QString::fromLatin1(t.component), QString::fromLatin1(t.tableName),
                                                    makeFields(*t.fields, origin)));
    }
    return tables;
}
