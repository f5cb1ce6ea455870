/*
 * Supplies the descriptions of the invoice, payment, offer and turnover tables, which the dialect
 * turns into DDL. The rows of an invoice are spread over several tables and found again through
 * its number, a 20-character text, rather than through the numeric ID. That number is called
 * RECH_NR in most of them but RgNr in RgDetails, so a join or a renumbering has to use both names.
 * No foreign key is declared, so changing or deleting an invoice leaves the rows in the other
 * tables as they are until the calling code updates them too.
 */
#include "SchemaTableParts.h"

// Money tables of the full edition: invoices, partial invoices and payments, invoice details,
// offers, electronic invoice data, monthly project values and the turnover plan.

std::vector<TableDef> InvoiceTableDefs()
{
    // Index names such as IPrjNr and IRgNr recur from table to table; that works because the
    // dialect makes them unique per database. IRgNr is a plain index, so the schema itself accepts
    // two rows with the same invoice number. Projektkosten does have a unique key, on PROJ_NR and
    // MONAT: a project has at most one row per month, so writing a month again must update or
    // replace the row, while another project may use the same month. TeilRg, XRgInfo and
    // XRgDocuments lack the archive bit that the other tables here carry. TeilRg sets statusName
    // because its progress text differs from its name.
    return {
        // RtfData is binary here, text in TeilRg and Angebote.
        {.name = "Rechnungen", .version = "3.00", .sets = SetFull | SetArchive,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("RECH_NR", 20), Flt("RECH_BRUTTO"), Flt("RECH_NETTO"),
                     Flt("MwSt"), Ts("RECH_DATUM"), Flt("EING_BRUTTO"), Flt("EING_NETTO"), Ts("EING_DATUM"),
                     Ts("Ziel"), Flt("Skonto"), Vc("Art", 30), Flt("Offen_Netto"), Flt("Offen_Brutto"),
                     Clob("Bemerk"), Clob("Adresse"), Blob("RtfData"), Vc("Zeitraum", 50), Flt("Skonto_Netto"),
                     Flt("Skonto_Brutto"), Flt("Skonto_Prz"), Vc("VORG_NR", 30), Small("Typ"),
                     Vc("Vorlage", 80)},
         .indexes = {Index("IPrjNrRgNr", {"PROJ_NR", "RECH_NR"}), Index("IPrjNr", {"PROJ_NR"}),
                     Index("IRgNr", {"RECH_NR"})}},

        {.name = "TeilRg", .version = "0.00", .sets = SetFull, .statusName = "Teilrechnungen",
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("RECH_NR", 20), Flt("RECH_BRUTTO"), Flt("RECH_NETTO"),
                     Flt("MwSt"), Ts("RECH_DATUM"), Flt("EING_BRUTTO"), Flt("EING_NETTO"), Ts("EING_DATUM"),
                     Ts("Ziel"), Flt("Skonto"), Vc("Art", 30), Flt("Offen_Netto"), Flt("Offen_Brutto"),
                     Clob("Bemerk"), Clob("Adresse"), Clob("RtfData"), Vc("Zeitraum", 50), Flt("Skonto_Netto"),
                     Flt("Skonto_Brutto"), Flt("Skonto_Prz"), Vc("VORG_NR", 30), Vc("TeilRgNr", 25),
                     Vc("Vorlage", 80), Small("Typ"), Small("Sortnr")},
         .indexes = {Index("IPrjNrTeilRgNr", {"PROJ_NR", "TeilRgNr"}), Index("IPrjNr", {"PROJ_NR"}),
                     Index("IRgNr", {"RECH_NR"})}},

        {.name = "Teilzahlungen", .version = "0.00", .sets = SetFull | SetArchive,
         .columns = {Ident(), Vc("RECH_NR", 20), Ts("DATUM"), Flt("BETRAG"), Vc("PROJ_NR", 30)},
         .indexes = {Index("IRgNr", {"RECH_NR", "DATUM"})}},

        {.name = "RgDetails", .version = "1.00", .sets = SetFull | SetArchive,
         .columns = {Ident(), Vc("NR", 10), Vc("KUERZEL", 6), Vc("PROJ_NR", 30), Ts("DATUM"), Vc("BEZEICH", 50),
                     Flt("ANZAHL"), Flt("KOST_EIN"), Flt("KOSTEN"), Vc("GRUPPE", 5), Vc("TEILLEIST", 20),
                     Clob("Bemerk"), Vc("RgNr", 20), Flt("EING_NETTO"), Flt("EING_BRUTTO"), Flt("EIngUst"),
                     Vc("PERSGRP", 20), Bool("IsAufwGrp"), Bool("IsZeitGrp"), Clob("Param"), Vc("RgOri", 20)},
         .indexes = {Index("IPrjNr", {"PROJ_NR"}), Index("IRgNr", {"RgNr"})}},

        {.name = "Angebote", .version = "1.00", .sets = SetFull | SetArchive,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("ANG_NR", 20), Flt("BRUTTO"), Flt("NETTO"), Flt("MwSt"),
                     Ts("DATUM"), Ts("Ziel"), Vc("ART", 30), Clob("Bemerk"), Clob("Adresse"), Clob("RtfData"),
                     Vc("VORG_NR", 30), Small("Typ"), Vc("Vorlage", 80)},
         .indexes = {Index("IPrjNrAngNr", {"PROJ_NR", "ANG_NR"}), Index("IPrjNr", {"PROJ_NR"}),
                     Index("IAngNr", {"ANG_NR"})}},

        {.name = "XRgInfo", .version = "0.00", .sets = SetFull,
         .columns = {Ident(), Vc("RECH_NR", 20), Vc("Currency", 5), Vc("LeitwegID", 30), Vc("VATIDSeller", 30),
                     Clob("LegalInfo"), Int("PaymentTypeCode"), Vc("Verwendungszweck", 30), Vc("IBAN", 30),
                     Vc("KtoInhaber", 30), Clob("PaymentTerms")},
         .indexes = {Index("IRgNr", {"RECH_NR"})}},

        {.name = "XRgDocuments", .version = "0.00", .sets = SetFull,
         .columns = {Ident(), Vc("RECH_NR", 20), Clob("FileName"), Clob("Description")}},

        {.name = "Projektkosten", .version = "0.00", .sets = SetFull | SetArchive,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("MONAT", 6), Flt("AUFTR_SUM"), Flt("GK"), Flt("RECH_NETTO"),
                     Flt("BEARB"), Small("flPrj"), Small("flRg")},
         .indexes = {Index("IPrNr", {"PROJ_NR"}), Unique("IPrjMonat", {"PROJ_NR", "MONAT"})}},

        {.name = "UmsPlan", .version = "0.00", .sets = SetFull | SetArchive,
         .columns = {Ident(), Vc("PROJ_NR", 30), Vc("TEILLEIST", 20), Ts("DATUM"), Flt("BETRAG"),
                     Flt("FREMDBETRAG"), Vc("RECH_NR", 20), Vc("ADRESSE", 50), Vc("ADRESSE_DATA", 100),
                     Clob("Bemerk"), Flt("geleistet")},
         .indexes = {Index("IPrjNr", {"PROJ_NR"})}},
    };
}
