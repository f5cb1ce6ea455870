#include "PersonalSeiten.h"

#include "MemTable.h"

#include <array>
#include <utility>

namespace {

using Art = TPersonalTeil::Art;
using Wert = TPersonalTeil::Wert;
using Aktion = TPersonalTeil::Aktion;
using Gesperrt = TPersonalTeil::Gesperrt;

const std::array<const char*, 7> kSeiteDays{"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
const std::array<const char*, 12> kSeiteMonths{"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                               "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

struct Seite {
    TPersonalSeite s;

    Seite(const char* name, const char* title)
    {
        s.name = QLatin1String(name);
        s.title = QString::fromUtf8(title);
    }
    TPersonalTeil& add(Art art, const QString& name, const QString& text, int row, int col, int in = -1)
    {
        TPersonalTeil t;
        t.art = art;
        t.name = name;
        t.text = text;
        t.row = row;
        t.col = col;
        t.in = in;
        s.teile.push_back(std::move(t));
        return s.teile.back();
    }
    int index() const { return int(s.teile.size()) - 1; }
    TPersonalTeil& stunden(const QString& name, const QString& accessible, Wert wert, int index, int row, int col, int in)
    {
        TPersonalTeil& t = add(Art::Stunden, name, QString(), row, col, in);
        t.accessible = accessible;
        t.wert = wert;
        t.index = index;
        t.gesperrt = Gesperrt::NurLesen;
        return t;
    }
};

TPersonalSeite allgemein()
{
    Seite p("TabAllgemein", "Allgemein");
    int row = 0;
    for (const TPersonalEingabe& in : PersonalEingaben()) {
        p.add(Art::Label, QString(), in.caption, row, 0).shown = in.shown;
        // The row's buttons sit at its right end, its edit reaches up to them.
        const bool picker = in.picker != TPersonalPicker::Keiner;
        const bool hilfe = !in.hilfe.isEmpty();
        TPersonalTeil& e = p.add(Art::Eingabe, in.objectName, QString(), row, 1);
        e.colSpan = 3 - (picker ? 1 : 0) - (hilfe ? 1 : 0);
        e.accessible = in.name;
        e.shown = in.shown;
        e.eingabe = in;
        // the choices of other editions are read only already
        e.gesperrt = in.art == TPersonalEingabe::Art::Auswahl ? Gesperrt::Nein : Gesperrt::NurLesen;
        const QString key = in.objectName.mid(4);  // "EditRegion": "BtnRegion", "BtnRegionHilfe"
        if (picker) {
            TPersonalTeil& b = p.add(Art::Wahl, QStringLiteral("Btn") + key, QString(), row, hilfe ? 2 : 3);
            b.accessible = in.name + QStringLiteral(" wählen");
            b.shown = in.shown;
            b.eingabe = in;
            b.buddy = in.objectName;
            // the person group's button opens nothing and stays
            b.gesperrt = in.picker == TPersonalPicker::Leer ? Gesperrt::Nein : Gesperrt::Aus;
        }
        if (hilfe) {
            TPersonalTeil& h = p.add(Art::Hilfe, QStringLiteral("Btn") + key + QStringLiteral("Hilfe"), in.hilfe, row, 3);
            h.accessible = in.hilfeName;
            h.shown = in.shown;
        }
        ++row;
    }
    TPersonalTeil& g = p.add(Art::Gruppe, QStringLiteral("GroupPasswort"), QStringLiteral("Passwort"), row, 0);
    g.colSpan = 4;
    g.shown = false;  // not in this edition
    const int group = p.index();
    TPersonalTeil& reset = p.add(Art::Knopf, QStringLiteral("BtnPasswortReset"), QStringLiteral("Passwort zurücksetzen"), 0, 0, group);
    reset.aktion = Aktion::Passwort;
    reset.ruhend = true;
    p.s.stretchRow = row + 1;
    p.s.stretchColumn = 1;  // the edits, as in a form: the labels keep their width
    return p.s;
}

TPersonalSeite arbeitszeit()
{
    Seite p("TabArbeitszeit", "Arbeitszeit");
    p.add(Art::Gruppe, QString(), QStringLiteral("Arbeitszeit - Historie"), 0, 0);
    const int hist = p.index();
    for (int d = 0; d < 7; ++d) {
        const QString day = QString::fromUtf8(kSeiteDays[size_t(d)]);
        TPersonalTeil& label = p.add(Art::Label, QString(), day, d, 0, hist);
        label.wert = Wert::Tag;
        label.index = d;
        label.nurWoche = d > 0;
        TPersonalTeil& s = p.stunden(QStringLiteral("EditStd_%1").arg(d), day, Wert::Tag, d, d, 1, hist);
        s.maximum = 24.0;
        s.feld = QStringLiteral("Std%1").arg(d + 1);
        s.nurWoche = d > 0;
    }
    TPersonalTeil& frame = p.add(Art::Historie, QStringLiteral("FrameVHWochStd"), QString(), 0, 2, hist);
    frame.rowSpan = 5;
    frame.wert = Wert::Tag;
    frame.gesperrt = Gesperrt::NurLesen;
    p.add(Art::Knopf, QStringLiteral("BtnStandardwerte"), QStringLiteral("Standardwerte einsetzen"), 5, 2, hist);
    p.s.teile.back().aktion = Aktion::Standardwerte;
    p.s.teile.back().gesperrt = Gesperrt::Aus;
    p.s.teile.back().nurWoche = true;
    p.add(Art::Knopf, QStringLiteral("BtnAlsStandard"), QStringLiteral("als Standard übernehmen"), 6, 2, hist).aktion =
        Aktion::AlsStandard;
    p.s.teile.back().nurWoche = true;

    p.add(Art::Gruppe, QString(), QStringLiteral("Sollstunden"), 1, 0);
    const int soll = p.index();
    p.add(Art::Label, QString(), QStringLiteral("Jahr"), 0, 0, soll);
    TPersonalTeil& jahr = p.add(Art::Jahr, QStringLiteral("SpinJahr"), QString(), 0, 1, soll);
    jahr.accessible = QStringLiteral("Jahr");
    jahr.minimum = TPersonalKern::ErstesJahr;
    jahr.maximum = TPersonalKern::LetztesJahr;
    for (int m = 0; m < 12; ++m) {
        const QString month = QString::fromUtf8(kSeiteMonths[size_t(m)]);
        p.add(Art::Label, QString(), month, 1 + m % 6, (m / 6) * 2, soll);
        p.stunden(QStringLiteral("EditMonat_%1").arg(m), month, Wert::Monat, m, 1 + m % 6, (m / 6) * 2 + 1, soll);
    }
    p.add(Art::Label, QString(), QStringLiteral("Urlaubsstunden:"), 7, 0, soll);
    p.stunden(QStringLiteral("EditUrlaubStd"), QStringLiteral("Urlaubsstunden"), Wert::Urlaub, 0, 7, 1, soll);
    p.add(Art::Label, QString(), QStringLiteral("Summe"), 7, 2, soll);
    p.add(Art::Summe, QStringLiteral("LabelSumme"), QString(), 7, 3, soll).accessible = QStringLiteral("Summe");
    TPersonalTeil& gen = p.add(Art::Knopf, QStringLiteral("BtnSollGenerieren"), QStringLiteral("Sollstunden generieren"), 8, 0, soll);
    gen.colSpan = 2;
    gen.aktion = Aktion::SollGenerieren;
    gen.gesperrt = Gesperrt::Aus;
    gen.ruhend = true;
    p.add(Art::Haken, QStringLiteral("cbUrlaubErmitteln"), QStringLiteral("Urlaubsstunden ermitteln"), 8, 2, soll).colSpan = 2;

    p.add(Art::Gruppe, QString(), QStringLiteral("Überstunden- / Urlaubskonto"), 2, 0);
    // the employee's monthly overtime and holiday balances; read only with right 1
    p.add(Art::Knopf, QStringLiteral("BtnUeberstunden"), QStringLiteral("Überstunden / Urlaub bearbeiten"), 0, 0, p.index())
        .aktion = Aktion::Ueberstunden;
    p.s.stretchRow = 3;
    return p.s;
}

TPersonalSeite gehalt(bool optZandrik)
{
    Seite p("TabGehalt", "Gehalt/Stundensatz");
    p.s.shown = false;  // not in this edition
    p.add(Art::Gruppe, QString(), QStringLiteral("Stundensatz - Historie"), 0, 0);
    const int g = p.index();
    // salary and social charges belong to other editions; the overtime choice to OptZandrik
    const struct {
        const char* name;
        const char* caption;
        const char* field;
        double maximum;
        bool shown;
    } rates[] = {{"EditStdSatz", "Std.-Satz", "StdSatz", 9999.99, true},
                 {"EditGehalt", "Jahresgehalt", "", 99999999.99, false},
                 {"EditSozLast", "Soziallasten", "", 99999999.99, false},
                 {"EditJahresurlaub", "Jahresurlaub", "Urlaub", 9999.99, true}};
    for (int i = 0; i < 4; ++i) {
        const int row = i < 3 ? i : 4;
        const QString caption = QString::fromUtf8(rates[i].caption);
        p.add(Art::Label, QString(), caption + QLatin1Char(':'), row, 0, g).shown = rates[i].shown;
        TPersonalTeil& s = p.stunden(QLatin1String(rates[i].name), caption, Wert::Satz, i, row, 1, g);
        s.maximum = rates[i].maximum;
        s.feld = QLatin1String(rates[i].field);
        s.shown = rates[i].shown;
    }
    p.add(Art::Label, QString(), QStringLiteral("Überstunden inclusive:"), 3, 0, g).shown = optZandrik;
    TPersonalTeil& e = p.add(Art::Eingabe, QStringLiteral("EditUeberstIncl"), QString(), 3, 1, g);
    e.accessible = QStringLiteral("Überstunden inclusive");
    e.shown = optZandrik;
    e.eingabe.art = TPersonalEingabe::Art::Auswahl;  // set by its picker
    TPersonalTeil& b = p.add(Art::Wahl, QStringLiteral("BtnUeberstIncl"), QString(), 3, 2, g);
    b.accessible = QStringLiteral("Überstunden inclusive wählen");
    b.shown = optZandrik;
    b.eingabe.picker = TPersonalPicker::Ueberst;
    b.buddy = QStringLiteral("EditUeberstIncl");
    b.gesperrt = Gesperrt::Verborgen;
    TPersonalTeil& frame = p.add(Art::Historie, QStringLiteral("FrameVHStdSatz"), QString(), 0, 3, g);
    frame.rowSpan = 5;
    frame.wert = Wert::Satz;
    frame.gesperrt = Gesperrt::NurLesen;
    return p.s;
}

}  // namespace

std::vector<TPersonalSeite> PersonalSeiten(bool optZandrik) { return {allgemein(), arbeitszeit(), gehalt(optZandrik)}; }

std::vector<TPersonalSeite> PersonalSpaeteSeiten(bool smallEdition)
{
    if (smallEdition)
        return {};
    TPersonalSeite rechte;
    rechte.name = QStringLiteral("TabRechteLeer");
    rechte.title = QStringLiteral("Rechte");
    rechte.spaet = TPersonalSeite::Spaet::Rechte;
    TPersonalSeite adresse;
    adresse.name = QStringLiteral("TabAdresseLeer");
    adresse.title = QStringLiteral("Adresse");
    adresse.spaet = TPersonalSeite::Spaet::Adresse;
    return {rechte, adresse};
}

std::vector<std::pair<QString, QString>> PersonalAnzeigeTexte(const TPersonalAnzeige& a)
{
    return {{QStringLiteral("EditNr"), a.nr},
            {QStringLiteral("EditName"), a.name},
            {QStringLiteral("EditKuerzel"), a.kuerzel},
            {QStringLiteral("EditRegion"), a.region},
            {QStringLiteral("EditEintrDat"), a.eintrDat},
            {QStringLiteral("EditAustrDat"), a.austrDat},
            {QStringLiteral("EditWindowsUser"), a.windowsUser},
            {QStringLiteral("EditPersGrpZeit"), a.persGrpZeit},
            {QStringLiteral("EditGruppe"), a.gruppe},
            {QStringLiteral("EditTyp"), a.typ}};
}

void PersonalRechenfelder(TMemTable& table)
{
    for (const QString& name : {kPersMaTypDisplay, kPersUeberstInclDisplay}) {
        TMemField calc;
        calc.FieldName = name;
        calc.Size = 30;
        table.CalcFields.push_back(calc);
    }
    table.CalcValue = [&table](int row, int field) { return PersonalBerechneterWert(table, row, field); };
}

QStringList PersonalPickerSpalten(bool optZandrik)
{
    QStringList columns{QStringLiteral("GRUPPE"), QStringLiteral("Region"), QStringLiteral("EintrDat"), QStringLiteral("AustrDat"),
                        kPersMaTypDisplay};
    if (optZandrik)
        columns << kPersUeberstInclDisplay;
    return columns;
}

void PersonalPostZuruecknehmen(TMemTable& table, int row, const TPersonalPostOutcome& o)
{
    if (const int idField = table.FieldIndex(QStringLiteral("ID")); o.idLeeren && idField >= 0)
        table.SetValueDirect(row, idField, QVariant());  // the row was rolled back
    for (const auto& [field, value] : o.zurueck)
        table.SetValueDirect(row, table.FieldIndex(field), value);
}

void PersonalPostZuruecknehmen(TMemTable& table, const TPersonalPostOutcome& o) { PersonalPostZuruecknehmen(table, o.zeile, o); }

TPersonalWahl PersonalWahl(TPersonalPicker picker)
{
    using A = TPersonalWahl::Art;
    switch (picker) {
    case TPersonalPicker::Region: return {QStringLiteral("EditRegion"), QStringLiteral("Region"), A::Text};
    case TPersonalPicker::Gruppe: return {QStringLiteral("EditGruppe"), QStringLiteral("GRUPPE"), A::Text};
    case TPersonalPicker::EintrDat: return {QStringLiteral("EditEintrDat"), QStringLiteral("EintrDat"), A::Datum};
    case TPersonalPicker::AustrDat: return {QStringLiteral("EditAustrDat"), QStringLiteral("AustrDat"), A::Datum};
    case TPersonalPicker::Typ: return {QStringLiteral("EditTyp"), QStringLiteral("MaTyp"), A::Index};
    case TPersonalPicker::Ueberst: return {QStringLiteral("EditUeberstIncl"), QString(), A::Ueberstunden};
    case TPersonalPicker::Keiner:
    case TPersonalPicker::Leer: break;
    }
    return {};
}

TPersonalWahlFolge PersonalWahlFolge(const TPersonalWahl& wahl, bool chosen, const QString& result, int index)
{
    using A = TPersonalWahl::Art;
    TPersonalWahlFolge f;
    if (!chosen || wahl.art == A::Keine)
        return f;
    if (wahl.art == A::Index) {
        f.weiter = index >= 0;
        f.wert = index;
        return f;
    }
    if (wahl.art != A::Datum && result.isEmpty())
        return f;
    f.weiter = true;
    f.editText = result;
    f.wert = result;
    return f;
}

TPersonalPickerPlan PersonalPickerPlan(TPersonalPicker picker, const QSqlDatabase& db)
{
    using F = TPersonalPickerPlan::Form;
    TPersonalPickerPlan plan;
    plan.wahl = PersonalWahl(picker);
    switch (picker) {
    case TPersonalPicker::Region: plan.form = F::Region; break;
    case TPersonalPicker::Gruppe:
        if (PersonalHatKostengruppen(db))
            plan.form = F::Gruppe;
        break;
    case TPersonalPicker::EintrDat:
    case TPersonalPicker::AustrDat:
        plan.form = F::Kalender;
        plan.region = PersonalKalenderRegion();
        break;
    case TPersonalPicker::Typ:
        plan.form = F::Liste;
        plan.eintraege = PersonalTypen();
        break;
    case TPersonalPicker::Ueberst: plan.form = F::Ueberstunden; break;
    case TPersonalPicker::Keiner:
    case TPersonalPicker::Leer: break;
    }
    return plan;
}
