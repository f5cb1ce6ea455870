/*
 * Holds the logic behind the employee window without its controls: grid columns and pickers, the
 * current record, the target hours of the shown year, saving, duplicating and deleting. Free
 * functions translate between table fields, history items and the texts shown, while TPersonalKern
 * keeps what must survive between calls. A save runs from BeginEdit or BeginInsert, which note the
 * old number and short name, through VorPost, which checks against them, to Speichern, which
 * writes the record with the edited months. Loading goes LadeBeginn, Geladen, RestLaden, so that
 * the first opening reads a limited number of rows. Failures the user should see mostly come back
 * as outcome objects rather than exceptions.
 */
#include "PersonalKern.h"

#include "DBOptions.h"
#include "DBPostWork.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "PersonalSeiten.h"
#include "DateFunctions.h"
#include "Diverse.h"
#include "EngineErrorNotice.h"
#include "DriverError.h"
#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "FilterDefs.h"
#include "GlobalLookups.h"
#include "Global.h"
#include "HistoryDb.h"
#include "MemTable.h"
#include "SollIst.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "Transaction.h"
#include "VarodanError.h"
#include "WaitDialog.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

TPersonalKern::TPersonalKern() = default;

TPersonalKern::~TPersonalKern() = default;

// A statement prepared on db once; prepared anew when the connection is another one.
QSqlQuery& TPersonalKern::prepared(std::unique_ptr<QSqlQuery>& query, const QSqlDatabase& db, const QString& sql)
{
    // The kept query is recognised by its driver alone and sql is not compared, so each query slot
    // must always be used with one and the same statement. The reference stays valid until the
    // slot is prepared anew.
    if (!query || query->driver() != db.driver())
        query = std::make_unique<QSqlQuery>(PrepareKeptQuery(db, sql));
    return *query;
}

void TPersonalKern::LadeHistorien(const QSqlDatabase& db, const TPersonalRecord& rec, TWochenStdList& wochen,
                                  TStdSatzList& stdSatz)
{
    // Only a stored employee has histories to read. The rate history is loaded only where its
    // table exists; otherwise the list passed in keeps its content.
    if (rec.ID > 0) {
        wochen.LoadFromDB(rec.Nr, db, prepared(m_wochenQuery, db, wochen.LoadStatement()));
        if (stdSatz.HasTable())
            stdSatz.LoadFromDB(rec.Nr, db);
        return;
    }
    // A record not yet saved is loaded with an empty number. If that leaves a first entry and
    // there is a company object, the entry takes the company's week, Std1 from StdMo up to Std7
    // from StdSo, so the boxes start with the usual hours.
    wochen.LoadFromDB(QString(), db);
    const std::optional<std::array<double, 7>> companyWeek = PersonalFirmenWoche();
    if (auto* w = static_cast<TWochenStd*>(wochen.GetItem(0)); w && companyWeek) {
        const std::array<double, 7>& c = *companyWeek;
        w->Std1 = c[0], w->Std2 = c[1], w->Std3 = c[2], w->Std4 = c[3], w->Std5 = c[4], w->Std6 = c[5], w->Std7 = c[6];
    }
    stdSatz.Clear();
}

TSollJahr TPersonalKern::ShownYear(const QSqlDatabase& db, const TPersonalRecord& rec, int year)
{
    // Without a stored row or a number nothing is read: the result carries only the year, so the
    // year box and the months still agree.
    if (rec.Nr.isEmpty() || rec.ID <= 0) {
        TSollJahr none;
        none.Jahr = year;
        return none;
    }
    return ShowSollJahr(db, rec, year, &prepared(m_jahrQuery, db, SollJahrStatement()));
}

// ---- texts and outcomes

QString PersonalText(int nr, const char* fallback, const QString& a1, const QString& a2)
{
    // The fallback is used both when no language table is loaded and when it has no text for this
    // number, so a caller can rely on a readable text either way.
    const QString loaded = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    QString t = loaded.isEmpty() ? QString::fromUtf8(fallback) : loaded;
    // The numbered marks go first. Were "%s" replaced before them, "%s1" with the argument "Meier"
    // would become "Meier1". A plain "%s" takes the first argument.
    t.replace(QLatin1String("%s1"), a1).replace(QLatin1String("%s2"), a2).replace(QLatin1String("%s"), a1);
    // Language texts write a line break as "/n"; this turns it into a real one, in the fallback as
    // well.
    return t.replace(QLatin1String("/n"), QLatin1String("\n"));
}

// ---- the grid

namespace {

// The position is the value stored in MaTyp and also the offset from text number 1500: 2 is
// "Freier Mitarbeiter" with text 1502. Reordering the entries would change the meaning of stored
// records.
const std::array<const char*, 5> kPersTypes{"Angestellter", "Inhaber", "Freier Mitarbeiter", "Aushilfe",
                                            "Auszubildender"};

bool isField(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The columns a filter can use, as pointers into the static list of PersonalSpalten, which lives
// as long as the program. The small edition leaves out the two group columns, which moves the
// later ones up: position 4 is PersGrpZeit in the full edition but Region in the small one.
std::vector<const TPersonalSpalte*> filterSpalten(bool smallEdition)
{
    std::vector<const TPersonalSpalte*> columns;
    for (const TPersonalSpalte& c : PersonalSpalten())
        if (!smallEdition || (c.field != QLatin1String("GRUPPE") && c.field != QLatin1String("PersGrpZeit")))
            columns.push_back(&c);
    return columns;
}

}  // namespace

// The one list of grid columns; its order also sets the filter numbers and the order of
// PersonalStandardSpalten. The flag is the standard mark those functions and the captions go by.
// The last two entries are not stored fields: PersonalBerechneterWert supplies their values.
const std::vector<TPersonalSpalte>& PersonalSpalten()
{
    static const std::vector<TPersonalSpalte> columns{
        {QStringLiteral("NR"), QStringLiteral("Nr."), false},
        {QStringLiteral("BEZEICH"), QStringLiteral("Name"), false},
        {QStringLiteral("Kuerzel"), QStringLiteral("Kürzel"), false},
        {QStringLiteral("PersGrpZeit"), QStringLiteral("Pers.-Gruppe"), true},
        {QStringLiteral("GRUPPE"), QStringLiteral("Kst.-Gruppe"), true},
        {QStringLiteral("Region"), QStringLiteral("Region"), true},
        {QStringLiteral("EintrDat"), QStringLiteral("Eintrittsdatum"), true},
        {QStringLiteral("AustrDat"), QStringLiteral("Austrittsdatum"), true},
        {kPersMaTypDisplay, QStringLiteral("Typ Mitarbeiter"), true},
        {kPersUeberstInclDisplay, QStringLiteral("Überstunden inclusive"), true},
    };
    return columns;
}

// Hides every field first, then gives the listed ones their title. Shown from the start are the
// number, name, short name and the two dates; the other standard columns get a title but stay
// hidden. Fields outside the list keep their label and are hidden.
void PersonalSpaltenBeschriften(TMemTable& table)
{
    for (int f = 0; f < table.FieldCount(); ++f) {
        TMemField& field = table.FieldRef(f);
        field.Visible = false;
        for (const TPersonalSpalte& c : PersonalSpalten())
            if (isField(field.FieldName, c.field)) {
                field.DisplayLabel = c.title;
                field.Visible = !c.standard || c.field == QLatin1String("EintrDat")
                                || c.field == QLatin1String("AustrDat");
            }
    }
}

// Field positions in the order of PersonalSpalten, not of the table. A standard column the query
// did not deliver is left out, so the result can be shorter than the list.
std::vector<int> PersonalStandardSpalten(const TMemTable& table)
{
    std::vector<int> fields;
    for (const TPersonalSpalte& c : PersonalSpalten())
        if (const int f = c.standard ? table.FieldIndex(c.field) : -1; f >= 0)
            fields.push_back(f);
    return fields;
}

QVariant PersonalBerechneterWert(const TMemTable& table, int row, int field)
{
    const QString& name = table.Field(field).FieldName;
    if (name == kPersMaTypDisplay) {
        // An unknown or missing type becomes a null value rather than an empty text.
        const QString typ = PersonalTypText(table.Value(row, table.FieldIndex(QStringLiteral("MaTyp"))));
        return typ.isEmpty() ? QVariant() : QVariant(typ);
    }
    if (name == kPersUeberstInclDisplay) {
        // A temporary rate item is filled only to borrow its wording, so the grid says the same
        // about overtime as the rate history does.
        TStdSatzHistoryItem rate;
        rate.UeberStdIncl = table.Value(row, table.FieldIndex(QStringLiteral("UeberStdIncl"))).toDouble();
        rate.UeberstBez = table.Value(row, table.FieldIndex(QStringLiteral("UeberstBez"))).toBool();
        return rate.UeberstBezAsText();
    }
    return {};
}

// The type column is computed and can't be sorted by the database, so it sorts by the stored
// MaTyp. Rows therefore follow the type number, not the alphabet. An empty result means there is
// no substitute field.
QString PersonalSortFeld(const QString& field)
{
    return isField(field, kPersMaTypDisplay) ? QStringLiteral("MaTyp") : QString();
}

int PersonalFilterFeldAnzahl(bool smallEdition) { return int(filterSpalten(smallEdition).size()); }

std::unique_ptr<TFilterField> PersonalFilterFeld(int nr, bool smallEdition)
{
    const std::vector<const TPersonalSpalte*> columns = filterSpalten(smallEdition);
    // Filter numbers start at 1, and a number outside the list gives no field. The same edition
    // flag must be used as for PersonalFilterFeldAnzahl, as the numbers differ between editions.
    if (nr < 1 || nr > int(columns.size()))
        return nullptr;
    const TPersonalSpalte& c = *columns[size_t(nr - 1)];
    auto f = std::make_unique<TFilterField>();
    f->FieldName = c.field;
    f->DisplayName = c.title;
    // Names ending in "Dat" are filtered as dates ('D'), all others as text ('S'). A new date
    // column needs that ending, in this spelling, to get the date filter.
    f->FieldTyp = f->FieldName.endsWith(QLatin1String("Dat")) ? QLatin1Char('D') : QLatin1Char('S');
    f->Index = nr;
    return f;
}

QStringList PersonalTypen()
{
    QStringList types;
    for (int t = 0; t < int(kPersTypes.size()); ++t)
        types << PersonalText(1500 + t, kPersTypes[size_t(t)]);
    return types;
}

QString PersonalTypText(const QVariant& maTyp)
{
    // Null must be caught before toInt, which would turn it into 0 and show a missing type as
    // "Angestellter". Numbers outside the list give an empty text.
    const int t = maTyp.isNull() ? -1 : maTyp.toInt();
    return t >= 0 && t < int(kPersTypes.size()) ? PersonalText(1500 + t, kPersTypes[size_t(t)]) : QString();
}

TPersonalPicker PersonalGridPicker(const QString& field)
{
    const std::pair<QString, TPersonalPicker> pickers[] = {
        {QStringLiteral("Region"), TPersonalPicker::Region},     {QStringLiteral("GRUPPE"), TPersonalPicker::Gruppe},
        {QStringLiteral("EintrDat"), TPersonalPicker::EintrDat}, {QStringLiteral("AustrDat"), TPersonalPicker::AustrDat},
        {kPersMaTypDisplay, TPersonalPicker::Typ},               {kPersUeberstInclDisplay, TPersonalPicker::Ueberst}};
    for (const auto& [name, picker] : pickers)
        if (isField(field, name))
            return picker;
    return TPersonalPicker::Keiner;
}

std::vector<TPersonalEingabe> PersonalEingaben()
{
    using Art = TPersonalEingabe::Art;
    using P = TPersonalPicker;
    using F = TPersonalFeld;
    const auto in = [](F id, const char* caption, const char* field, int maxLength, Art art, P picker, bool shown = true) {
        TPersonalEingabe e;
        e.id = id;
        e.caption = QString::fromUtf8(caption);
        e.field = QString::fromLatin1(field);
        e.maxLength = maxLength;
        e.art = art;
        e.picker = picker;
        e.shown = shown;
        return e;
    };
    std::vector<TPersonalEingabe> edits{
        in(F::Nr, "Nr.", "NR", 10, Art::Text, P::Keiner),
        in(F::Name, "Name", "BEZEICH", 50, Art::Text, P::Keiner),
        in(F::Kuerzel, "Kürzel", "Kuerzel", 6, Art::Text, P::Keiner),
        in(F::Region, "Region:", "Region", 10, Art::Text, P::Region),
        in(F::EintrDat, "Eintrittsdatum:", "EintrDat", 0, Art::Datum, P::EintrDat),
        in(F::AustrDat, "Austrittsdatum:", "AustrDat", 0, Art::Datum, P::AustrDat),
        in(F::WindowsUser, "Windows-Benutzer", "WindowsUser", 50, Art::Text, P::Keiner),
        // not in this edition; the person group has no picker of its own, typing does not change it
        in(F::Gruppe, "Kostengruppe", "GRUPPE", 0, Art::Auswahl, P::Gruppe, false),
        in(F::Typ, "Typ", "MaTyp", 0, Art::Auswahl, P::Typ, false),
        in(F::PersGrpZeit, "Personalgruppe für Zeiten und Budget", "PersGrpZeit", 0, Art::Auswahl, P::Leer, false),
    };
    // The help texts are attached by position: 6 is the Windows user, 9 the person group. An edit
    // inserted further up moves them to the wrong field unless these indexes are changed too.
    edits[6].hilfe = PersonalText(8433, "Windows-Benutzer, mit dem sich der Mitarbeiter ohne Passwort anmelden kann.");
    edits[9].hilfe = PersonalText(8430, "Mitarbeiter einer Personalgruppe werden gemeinsam ausgewertet.") + QLatin1Char(' ')
                     + PersonalText(8431, "Die Gruppe für Zeiten und Budget wird in Berichten und Filtern verwendet.");
    return edits;
}

// The seven hours in the order of the boxes. The item counts weekdays from 1, the array from 0.
// Without an item all seven are zero. The cast is unchecked, so the item must come from the weekly
// hours history.
std::array<double, 7> PersonalWoche(const TValueHistoryItem* item)
{
    std::array<double, 7> week{};
    if (const auto* w = static_cast<const TWochenStd*>(item))
        for (int d = 0; d < 7; ++d)
            week[size_t(d)] = w->StdOfWeekDay(d + 1);
    return week;
}

void PersonalWocheSetzen(TValueHistoryItem* item, const std::array<double, 7>& edits)
{
    auto* w = static_cast<TWochenStd*>(item);
    if (!w)
        return;
    double* days[] = {&w->Std1, &w->Std2, &w->Std3, &w->Std4, &w->Std5, &w->Std6, &w->Std7};
    // An entry marked isSingle has one value for the whole week: with 6 in the first box all seven
    // days become 6 and the other boxes are ignored.
    for (size_t d = 0; d < 7; ++d)
        *days[d] = w->isSingle ? edits[0] : edits[d];
}

TPersonalSatz PersonalSatz(const TValueHistoryItem* item)
{
    TPersonalSatz satz;
    if (const auto* rate = static_cast<const TStdSatzHistoryItem*>(item))
        satz = {rate->StdSatz, rate->Gehalt, rate->SozLast, rate->Urlaub, rate->UeberstBezAsText()};
    return satz;
}

void PersonalSatzSetzen(TValueHistoryItem* item, const TPersonalSatz& satz)
{
    auto* rate = static_cast<TStdSatzHistoryItem*>(item);
    if (!rate)
        return;
    rate->StdSatz = satz.stdSatz;
    rate->Gehalt = satz.gehalt;
    rate->SozLast = satz.sozLast;
    rate->Urlaub = satz.urlaub;
    // An empty overtime text means no choice, so the item keeps its overtime setting; the four
    // numbers are always overwritten.
    if (!satz.ueberst.isEmpty())
        rate->SetUeberstBezAsText(satz.ueberst);
}

QString PersonalUeberstundenSetzen(TValueHistoryItem* item, const QString& text)
{
    if (auto* rate = static_cast<TStdSatzHistoryItem*>(item))
        rate->SetUeberstBezAsText(text);
    // The field name is given back even when there was no item to change.
    return QStringLiteral("UeberStdIncl");
}

QString PersonalKalenderRegion()
{
    try {
        return GetKuerzelRegion(CurrentUserName());
    } catch (const DatabaseError&) {
        return {};  // without the region the calendar shows no holidays
    }
}

bool PersonalHatKostengruppen(const QSqlDatabase& db)
{
    return SqlDialect::of(db).tableExists(db, QStringLiteral("Gruppen"));
}

std::optional<qint64> PersonalAngelegt(const QString& wizardId)
{
    // An empty id means the wizard created nobody; otherwise the text is read as the new row's ID.
    if (wizardId.isEmpty())
        return std::nullopt;
    return wizardId.toLongLong();
}

TPersonalAnlegen PersonalAnlegen(bool readOnly)
{
    // Read-only comes first. After that the wizard is used only when the global settings exist and
    // ask for it; in all other cases a row is inserted in the grid.
    if (readOnly)
        return TPersonalAnlegen::Nicht;
    return Global() && Global()->PersAssi ? TPersonalAnlegen::Assistent : TPersonalAnlegen::Zeile;
}

// Has three results: a null value clears the field, a date sets it, and no value leaves it alone.
// The last is normal while typing, when the text can't be read as a date yet.
std::optional<QVariant> PersonalDatumEingabe(const QString& text)
{
    // A text of only blanks and separators, such as "  .  .  ", counts as empty, as does a text of
    // no characters at all.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        return QVariant();
    try {
        if (const QDate d = DecodeDateStr(text); d.isValid())
            return QVariant(QDateTime(d, QTime(0, 0)));
    } catch (const ConvertError&) {
        // not yet a date: the field keeps its value
    }
    return std::nullopt;
}

std::optional<std::array<double, 7>> PersonalFirmenWoche()
{
    if (const TFirma* f = Firma())
        return std::array<double, 7>{f->StdMo, f->StdDi, f->StdMi, f->StdDo, f->StdFr, f->StdSa, f->StdSo};
    return std::nullopt;
}

void PersonalAlsFirmenWoche(const std::array<double, 7>& week)
{
    // Without a company object nothing is changed or saved. Otherwise all seven days are set
    // before SaveFirmaToDB runs, so the stored week is never half old and half new.
    TFirma* f = Firma();
    if (!f)
        return;
    double* days[] = {&f->StdMo, &f->StdDi, &f->StdMi, &f->StdDo, &f->StdFr, &f->StdSa, &f->StdSo};
    for (size_t d = 0; d < 7; ++d)
        *days[d] = week[d];
    f->SetStandardStd();
    SaveFirmaToDB();
}

// ---- the current record

namespace {
// The fields every record step reads, in the order of TPersonalKern::m_fieldPos.
enum PersField { pfID, pfNR, pfBEZEICH, pfKuerzel, pfRegion, pfEintrDat, pfAustrDat, pfUrlaub, pfRechteVonPersGrp,
                 pfPersGrp, pfWindowsUser, pfPersGrpZeit, pfMaTyp, pfGRUPPE, pfCount };
// Must stay in the order of PersField, as an enumerator serves as index both here and in
// m_fieldPos. The assertion below checks only the count; two swapped names would compile and read
// the wrong field.
const std::array<QLatin1String, pfCount> kPersFieldNames{
    QLatin1String("ID"),     QLatin1String("NR"),       QLatin1String("BEZEICH"),          QLatin1String("Kuerzel"),
    QLatin1String("Region"), QLatin1String("EintrDat"), QLatin1String("AustrDat"),         QLatin1String("Urlaub"),
    QLatin1String("RechteVonPersGrp"), QLatin1String("PersGrp"), QLatin1String("WindowsUser"), QLatin1String("PersGrpZeit"),
    QLatin1String("MaTyp"),  QLatin1String("GRUPPE")};
static_assert(pfCount == 14, "TPersonalKern::m_fieldPos holds one position per field");

// the year box's upper bound
constexpr int kKernLastYear = TPersonalKern::LetztesJahr;
constexpr int kPersFirstYear = TPersonalKern::ErstesJahr;
}  // namespace

// A field of the current record by its position, looked up again only when the position no
// longer holds that field (a query with other columns).
QVariant TPersonalKern::feld(const TMemTable& table, int field) const
{
    // The position is a reference into the cache and is updated although the method is const. Each
    // call compares the name at the kept position, so a query with other columns corrects itself,
    // while the usual case needs no search through the fields.
    int& pos = m_fieldPos[size_t(field)];
    const QLatin1String name = kPersFieldNames[size_t(field)];
    if (pos < 0 || pos >= table.FieldCount() || table.Field(pos).FieldName.compare(name, Qt::CaseInsensitive) != 0)
        pos = table.FieldIndex(name);
    return table.Value(pos);
}

// Reads the table's current row, so the table must stand on the wanted record. While a row is
// being edited the result is what VorPost checks and Speichern writes.
TPersonalRecord TPersonalKern::Datensatz(const TMemTable& table) const
{
    TPersonalRecord rec;
    rec.ID = feld(table, pfID).toLongLong();
    rec.Nr = feld(table, pfNR).toString();
    rec.Name = feld(table, pfBEZEICH).toString();
    rec.Kuerzel = feld(table, pfKuerzel).toString();
    rec.Region = feld(table, pfRegion).toString();
    rec.EintrDat = HistoryDb::ToDate(feld(table, pfEintrDat));
    rec.AustrDat = HistoryDb::ToDate(feld(table, pfAustrDat));
    rec.Urlaub = feld(table, pfUrlaub).toDouble();
    rec.RechteVonPersGrp = feld(table, pfRechteVonPersGrp).toBool();
    rec.PersGrp = feld(table, pfPersGrp).toString();
    return rec;
}

TPersonalAnzeige TPersonalKern::Anzeige(const TMemTable& table, const TPersonalRecord& rec) const
{
    TPersonalAnzeige a;
    a.nr = rec.Nr;
    a.name = rec.Name;
    a.kuerzel = rec.Kuerzel;
    a.region = rec.Region;
    // An invalid date is shown as an empty box.
    a.eintrDat = rec.EintrDat.isValid() ? DateToStrLocal(rec.EintrDat) : QString();
    a.austrDat = rec.AustrDat.isValid() ? DateToStrLocal(rec.AustrDat) : QString();
    a.windowsUser = feld(table, pfWindowsUser).toString();
    a.persGrpZeit = feld(table, pfPersGrpZeit).toString();
    a.gruppe = feld(table, pfGRUPPE).toString();
    a.typ = PersonalTypText(feld(table, pfMaTyp));
    return a;
}

std::vector<std::pair<TPersonalFeld, QString>> TPersonalKern::AnzeigeTexte(const TMemTable& table,
                                                                     const TPersonalRecord& rec) const
{
    return PersonalAnzeigeTexte(Anzeige(table, rec));
}

// Must run before the user's changes reach the table. The values kept here are what the post check
// compares with and what Speichern writes back into the grid when the number or short name is
// refused.
void TPersonalKern::BeginEdit(const TMemTable& table)
{
    m_nrAlt = table.FieldValue(QStringLiteral("NR")).toString();
    m_krzAlt = table.FieldValue(QStringLiteral("Kuerzel")).toString();
}

void TPersonalKern::BeginInsert()
{
    // The marker takes the place of old values, so the later check and save can tell a new row
    // from a changed one.
    m_nrAlt = kPersInsert;
    m_krzAlt = kPersInsert;
}

// Turns a table event into the changes to record and state, and tells the window what to refresh.
// The ignore flag suppresses only the start of an edit and the work after an insert; the insert
// marker is set regardless.
TPersonalTabellenOutcome TPersonalKern::Tabelle(TPersonalTabelle ereignis, TMemTable& table, bool ignore)
{
    TPersonalTabellenOutcome s;
    switch (ereignis) {
    case TPersonalTabelle::VorBearbeiten:
        if (!ignore)
            BeginEdit(table);
        break;
    case TPersonalTabelle::VorEinfuegen: BeginInsert(); break;
    case TPersonalTabelle::NachEinfuegen:
        if (!ignore) {
            // The grid's fixed filter shows only rows with Personal set, so a new row needs the
            // mark to appear after the next load.
            table.SetFieldValue(QStringLiteral("Personal"), true);
            s.Zeigen = true;
        }
        break;
    case TPersonalTabelle::NachAbbruch: s.Zeigen = true; break;
    case TPersonalTabelle::NachBearbeiten: s.Zustand = true; break;
    }
    return s;
}

// rows read when the window opens: more than a screen of the grid
constexpr int kPersFirstRows = 100;

void TPersonalKern::ZeigenBeginn()
{
    // Reads m_geoeffnet before setting it, so only the first opening is limited to the first rows.
    // Swapping the two lines would turn the limit off for good.
    m_ersteZeilen = !m_geoeffnet;
    m_geoeffnet = true;
}

QString TPersonalKern::LadeBeginn(const QSqlDatabase& db)
{
    // Each load starts with nothing outstanding; Geladen decides anew once the rows are counted.
    m_restAusstehend = false;
    return m_ersteZeilen ? SqlDialect::of(db).limit(kPersFirstRows) : QString();
}

TPersonalKern::Rest TPersonalKern::RestLaden(bool editing) const
{
    if (!m_restAusstehend)
        return Rest::Nichts;
    // While a row is being edited the rest has to wait. The flag stays set, so asking again after
    // the edit gives Jetzt.
    return editing ? Rest::Spaeter : Rest::Jetzt;
}

bool TPersonalKern::Geladen(int rowCount)
{
    // A full first portion means there may be more: 63 rows are the whole list, 100 rows ask for
    // another load, even if the table happens to hold exactly 100.
    m_restAusstehend = m_ersteZeilen && rowCount >= kPersFirstRows;
    return m_restAusstehend;
}

// ---- the shown year

int TPersonalKern::MinJahr(const TPersonalRecord& rec)
{
    return rec.EintrDat.isValid() ? rec.EintrDat.year() : kPersFirstYear;
}

TSollJahr TPersonalKern::JahrBeimSchritt(const QSqlDatabase& db, const TPersonalRecord& rec, bool visible)
{
    // Zero means no year has been chosen yet; the current one is then taken.
    if (m_aktJahr == 0)
        m_aktJahr = QDate::currentDate().year();
    // the year box's range: an entry after its last year widens it
    const int min = MinJahr(rec);
    // The upper bound is raised to at least min because std::clamp requires an ordered range. With
    // 2012 shown and an entry in 2015 the year becomes 2015, and it stays there for the next
    // record too.
    m_aktJahr = std::clamp(m_aktJahr, min, std::max(min, kKernLastYear));
    return JahrNeuLesen(db, rec, visible);
}

TSollJahr TPersonalKern::JahrNeuLesen(const QSqlDatabase& db, const TPersonalRecord& rec, bool visible)
{
    TSollJahr jahr;
    jahr.Jahr = m_aktJahr;
    // A hidden page costs no database access: the year is noted with empty months, and the caller
    // must read again when the page is shown.
    if (visible)
        jahr = ShownYear(db, rec, m_aktJahr);
    m_jahr = jahr;
    // The months now match what was read, so unsaved month edits are forgotten. Whoever wants to
    // keep them must store them before this call, as JahrWechseln does.
    m_monthsChanged = false;
    return jahr;
}

std::optional<TSollJahr> TPersonalKern::JahrWechseln(const QSqlDatabase& db, const TPersonalRecord& rec, int year,
                                                     const TSollJahr& edits, bool visible)
{
    if (year == m_aktJahr)
        return std::nullopt;
    if (rec.ID > 0 && m_monthsChanged) {
        TSollJahr jahr = edits;
        // The edits belong to the year shown until now, so they are stored under m_jahr's year,
        // not the new one. This has to happen before JahrNeuLesen replaces m_jahr. If storing
        // throws, the old year stays current and the months stay marked as changed.
        jahr.Jahr = m_jahr.Jahr;
        StoreSollJahr(db, rec.Nr, rec.EintrDat, jahr);
        m_monthsChanged = false;
    }
    m_aktJahr = year;
    return JahrNeuLesen(db, rec, visible);
}

// The checks run in this order because the second needs a valid entry date. With all passed, the
// range is the whole shown year, January to December, even if the employee joined in the middle of
// it.
TPersonalSollBereich TPersonalKern::SollGenerieren(const TPersonalRecord& rec) const
{
    TPersonalSollBereich b;
    if (!rec.EintrDat.isValid())
        b.pruefung = TOutcome::Refuse(2266, PersonalText(2266, "Bitte geben Sie zuerst ein Eintrittsdatum ein."), {},
                                      TOutcome::Severity::Info);
    else if (m_aktJahr < rec.EintrDat.year())
        b.pruefung = TOutcome::Refuse(2267, PersonalText(2267, "Das Jahr liegt vor dem Eintrittsdatum."), {}, TOutcome::Severity::Info);
    else if (rec.Region.trimmed().isEmpty())
        b.pruefung = TOutcome::Refuse(2269, PersonalText(2269, "Bitte geben Sie zuerst eine Region ein."), {}, TOutcome::Severity::Info);
    else {
        b.kuerzel = rec.Kuerzel;
        b.von = DateToMMYY(QDate(m_aktJahr, 1, 1));
        b.bis = DateToMMYY(QDate(m_aktJahr, 12, 1));
    }
    return b;
}

// ---- post

void TPersonalKern::VorPost(const QSqlDatabase& db, TMemTable& table) const
{
    // Written only when not yet set, so a row that already has the mark isn't changed for it.
    if (!table.FieldValue(QStringLiteral("Personal")).toBool())
        table.SetFieldValue(QStringLiteral("Personal"), true);
    try {
        CheckPersonalPost(db, Datensatz(table), m_nrAlt, m_krzAlt);
    } catch (const DriverError&) {
        throw;  // shown by its German sentence, the engine's text under "Details"
    } catch (const VarodanError& e) {
        // The new exception carries only the message, without the text number. DriverError has its
        // own handler above so that its type and details survive.
        throw VarodanError(e.message());  // shown as it is, with its values
    }
}

TPersonalPostOutcome TPersonalKern::Speichern(const QSqlDatabase& db, const TMemTable& table, TPersonalSave& save,
                                              bool isNew, const TSollJahr& edits)
{
    save.rec = Datensatz(table);
    // For a new row the insert marker is passed whatever BeginEdit last noted.
    save.NrAlt = isNew ? kPersInsert : m_nrAlt;
    save.KrzAlt = isNew ? kPersInsert : m_krzAlt;
    save.jahr = edits;
    save.jahr.Jahr = m_aktJahr;
    TPersonalPostOutcome o;
    // Noted before saving, so the window knows which row the outcome belongs to.
    o.zeile = table.RecNo();
    try {
        o.result = SavePersonal(db, save);
    } catch (const VarodanError& e) {
        // Failures are returned, not thrown. A new row loses its ID again because nothing was
        // stored for it, and a refused number (9934) or short name (9935) goes back to the earlier
        // value. A TFailedStepError is rebuilt as its own type so that its step isn't lost.
        o.idLeeren = isNew;
        if (e.textNumber() == 9934)
            o.zurueck.emplace_back(QStringLiteral("NR"), m_nrAlt);
        if (e.textNumber() == 9935)
            o.zurueck.emplace_back(QStringLiteral("Kuerzel"), m_krzAlt);
        o.anzeigen = true;
        // a driver's error is shown by its German sentence, the engine's text under "Details";
        // any other as it is, with its values
        if (const auto* refusal = dynamic_cast<const TFailedStepError*>(&e))
            o.error = std::make_exception_ptr(TFailedStepError(e.message(), 0, refusal->step()));
        else
            o.error = dynamic_cast<const DriverError*>(&e) ? std::current_exception()
                                                            : std::make_exception_ptr(VarodanError(e.message()));
        return o;
    } catch (...) {
        // Exceptions of other kinds are passed on untouched, without the request to show the
        // record again.
        o.idLeeren = isNew;
        o.error = std::current_exception();
        return o;
    }
    // The state changes only after a successful save. After a failure the months still count as
    // edited, so the next save or year change can store them.
    m_nrChanged = !isNew && m_nrAlt != save.rec.Nr;
    m_monthsChanged = false;
    if (o.result.jahrNeu)
        m_jahr = o.result.jahr;
    return o;
}

QStringList TPersonalKern::RefreshLines(const QString& windowName, qint64 id)
{
    QString computer;
    try {
        computer = GetComputerNameStr();
    } catch (const std::exception&) {
        computer = QStringLiteral("localhost");
    }
    // Reading the flag also clears it, so a changed number is reported to the other windows once,
    // by the first call after the save.
    const bool nrChanged = std::exchange(m_nrChanged, false);
    return PersonalRefreshLines(windowName, computer, id, nrChanged);
}

// ---- commands of the grid

TOutcome TPersonalKern::PasswortFrage(const TPersonalRecord& rec, bool readOnly) const
{
    // A row that was never saved has no password to reset, and in read-only mode the command does
    // nothing, without a message.
    if (rec.ID <= 0 || readOnly)
        return TOutcome::Of(TOutcome::Kind::Nothing);
    return TOutcome::Ask(2290, PersonalText(2290, "Soll das Passwort von %s zurückgesetzt werden?",
                                                    rec.Kuerzel + QStringLiteral(", ") + rec.Name));
}

QString TPersonalKern::PasswortZurueckgesetzt()
{
    return PersonalText(2291, "Das Passwort wurde zurückgesetzt. Es wird beim Speichern wirksam.");
}

TOutcome TPersonalKern::LoeschenPruefen(const QString& kuerzel, const QString& windowName)
{
    if (LetzterMitVollemRecht(kuerzel, windowName))
        return TOutcome::Refuse(
            540, PersonalText(540, "Der letzte Benutzer mit Rechten für das Personalfenster kann nicht gelöscht werden."), {},
            TOutcome::Severity::Info);
    // An outcome without a refusal lets the deletion go on.
    return {};
}

QString TPersonalKern::LoeschenWarten(const TPersonalRecord& rec)
{
    return PersonalText(2309, "Mitarbeiter %s wird gelöscht ...", rec.Name);
}

std::array<QString, 3> TPersonalKern::DuplikatVorschlag(const TPersonalRecord& rec)
{
    const QString mark = QStringLiteral("_");
    // Number, short name and name, in the order Duplizieren takes them. The mark in front keeps
    // the proposal apart from the original: 17 becomes "_17".
    return {mark + rec.Nr, mark + rec.Kuerzel, mark + rec.Name};
}

std::pair<qint64, TOutcome> TPersonalKern::Duplizieren(const QSqlDatabase& db, qint64 id, const QString& nr,
                                                               const QString& kuerzel, const QString& name)
{
    try {
        return {DuplicatePersonal(db, id, nr, kuerzel, name), TOutcome()};
    } catch (const std::exception& e) {
        // Any standard exception becomes a refusal with the reason in its text, and the ID 0 tells
        // the caller that no copy exists.
        return {0, TOutcome::Refuse(0, QStringLiteral("Mitarbeiter kann nicht dupliziert werden: ")
                                           + ExceptionText(e))};
    }
}

TPersonalLoeschFrage TPersonalKern::LoeschenFrage(const TMemTable& table, int msgId)
{
    TPersonalLoeschFrage f;
    // Message 101 is for several marked rows and names nobody; any other number asks about the
    // current row by name.
    f.text = msgId == 101 ? PersonalText(101, "Sollen die markierten Datensätze gelöscht werden?")
                          : PersonalText(2308, "Soll der Mitarbeiter %s wirklich gelöscht werden?",
                                         table.FieldValue(QStringLiteral("BEZEICH")).toString());
    f.haken = PersonalText(2312, "&Einschließlich Arbeitszeiten");
    return f;
}

TOutcome TPersonalKern::LoeschenPruefen(const TMemTable& table, const QString& windowName)
{
    if (table.IsEmpty())
        return TOutcome::Of(TOutcome::Kind::Nothing);
    return LoeschenPruefen(table.FieldValue(QStringLiteral("Kuerzel")).toString(), windowName);
}

TPersonalLoeschung::TPersonalLoeschung(const TPersonalRecord& rec, bool withZeiten)
    : m_nr(rec.Nr), m_kuerzel(rec.Kuerzel), m_withZeiten(withZeiten), m_wait(std::make_unique<TWaitDialog>())
{
    m_wait->BeginWait(TPersonalKern::LoeschenWarten(rec));
}

TPersonalLoeschung::~TPersonalLoeschung()
{
    // The transaction goes first: without a commit its end rolls the deletion back, and the wait
    // dialog stays up until that is done.
    m_transaction.reset();
    m_wait->EndWait();
}

void TPersonalLoeschung::Daten(const QSqlDatabase& db)
{
    // The transaction must be open before the first row is deleted, so that a failure halfway
    // undoes everything. It stays open afterwards until Abschliessen or Abbrechen.
    m_transaction = std::make_unique<Transaction>(db);
    DeleteMaDaten(m_nr, m_kuerzel, m_withZeiten);
}

void TPersonalLoeschung::Abschliessen()
{
    // Needs a preceding Daten, which creates the transaction. If commit throws, the object still
    // holds it and the destructor lets it go.
    m_transaction->commit();
    m_transaction.reset();
}

void TPersonalLoeschung::Abbrechen() { m_transaction.reset(); }

QString TPersonalKern::PasswortLeeren(TMemTable& table)
{
    // The change is made only in the table's record, so it needs an open edit and reaches the
    // database with the next save; cancelling the edit drops it.
    if (!table.Editing())
        table.Edit();
    table.SetFieldValue(QStringLiteral("Password"), QStringLiteral(""));
    return PasswortZurueckgesetzt();
}

std::optional<TPersonalKonto> TPersonalKern::UeberstundenKonto(const TMemTable& table)
{
    const QString nr = table.FieldValue(QStringLiteral("NR")).toString();
    if (nr.isEmpty())
        return std::nullopt;
    return TPersonalKonto{nr, table.FieldValue(QStringLiteral("BEZEICH")).toString()};
}

TPersonalStandardwoche TPersonalKern::Standardwerte(bool hatEintrag)
{
    TPersonalStandardwoche s;
    if (!hatEintrag)
        s.pruefung = TOutcome::Refuse(0, QStringLiteral("Bitte erst einen gültigen Arbeitszeit-Historien-Eintrag wählen."), {},
                                      TOutcome::Severity::Info);
    else
        s.woche = PersonalFirmenWoche();
    // With an entry chosen but no company object the check passes and the week stays without a
    // value, so the caller has to test for it.
    return s;
}

int TPersonalKern::ZeileVon(const TMemTable& table, qint64 id, int firstRow)
{
    const int f = table.FieldIndex(QStringLiteral("ID"));
    const int row = f >= 0 ? table.LocateValue(f, id) : -1;
    // A hit above firstRow counts as not found: with firstRow 1 an employee in row 0 gives -1, the
    // same as an unknown ID.
    return row >= firstRow ? row : -1;
}

void TPersonalKern::BearbeitenBeginnen(TMemTable& table, bool filling)
{
    // Filling the boxes from a record also triggers their change events, which must not start an
    // edit. An edit already open is left alone, and without a current row there is nothing to
    // edit.
    if (!filling && !table.Editing() && table.RecNo() >= 0)
        table.Edit();
}

void TPersonalKern::MonatBearbeitet(TMemTable& table, bool readOnly)
{
    if (readOnly)
        return;
    // The months aren't fields of the table, so they need a mark of their own; JahrWechseln stores
    // them only when it is set. The edit is opened so that the window's save covers them too.
    MonateGeaendert();
    BearbeitenBeginnen(table);
}

void TPersonalKern::Eingegeben(TMemTable& table, const QString& field, TPersonalEingabe::Art art, const QString& text,
                               bool filling)
{
    if (filling)
        return;  // the window shows the record: nothing the user typed
    // A date still being typed, such as "12.", leaves the field as it is. Edits of the kind
    // Auswahl are skipped: only their picker sets the field.
    if (art == TPersonalEingabe::Art::Text)
        table.SetFieldValue(field, text);
    else if (art == TPersonalEingabe::Art::Datum)
        if (const std::optional<QVariant> value = PersonalDatumEingabe(text))
            table.SetFieldValue(field, *value);
}

bool TPersonalKern::SpaltenBeschriften(TMemTable& table)
{
    // Done once, and not before the table has fields. A second run would reset which columns are
    // visible and undo the user's own choice.
    if (m_spaltenBeschriftet || table.FieldCount() == 0)
        return false;
    m_spaltenBeschriftet = true;
    PersonalSpaltenBeschriften(table);
    return true;
}

// Two decimals in the default locale: 1234.5 gives "1.234,50" with German settings.
QString PersonalSummeText(const TSollJahr& jahr) { return QLocale().toString(jahr.Summe(), 'f', 2); }

std::vector<TPersonalMeldung> TPersonalPostOutcome::meldungen() const
{
    // Messages go out only when the save recalculated costs, the hook before the notice.
    if (!kostenNeu())
        return {};
    return {{ShellMsg::RecalcHook, 1, 4}, {ShellMsg::CostsRecalculated, 0, 0}};
}

QString PersonalImmerFilter(const SqlDialect& dialect)
{
    // The dialect writes the test because databases differ in how they compare a truth value.
    // VorPost sets the same field, so a saved employee stays in the list.
    return dialect.booleanTest(QStringLiteral("Kostenstellen.Personal"), true);
}

TPersonalPicker PersonalGridPicker(const TMemTable& table, int column)
{
    if (column < 0 || column >= table.FieldCount())
        return TPersonalPicker::Keiner;
    return PersonalGridPicker(table.Field(column).FieldName);
}

void TPersonalKern::Einrichten(TMemTable& table) { PersonalRechenfelder(table); }

int TPersonalKern::LayoutLesen(TExtIniFile& ini, const QString& section)
{
    // The version found in the file is only kept here. A section without a splitter position gives
    // -100, so the caller can tell that none was stored.
    m_layoutVersion = ini.ReadString(section, QStringLiteral("Version"), QString());
    return ini.ReadInteger(section, QStringLiteral("SplitTab"), -100);
}

void TPersonalKern::LayoutSchreiben(TExtIniFile& ini, const QString& section, int splitLinks)
{
    ini.WriteInteger(section, QStringLiteral("SplitTab"), splitLinks);
    // Writes the current layout version, not the one read, so an older layout is marked as up to
    // date once saved.
    ini.WriteString(section, QStringLiteral("Version"), kPersonalLayoutVersion);
}

TPersonalLadeOrder::TPersonalLadeOrder(TPersonalKern& kern, const QSqlDatabase& db, QString& order)
    : m_order(order), m_vorher(order)
{
    // Appends the row limit at the end of the order, where the statement needs it; when all rows
    // are wanted LadeBeginn gives nothing. It also resets the outstanding rest, so this object
    // must be created before the load whose count goes to Geladen.
    m_order += kern.LadeBeginn(db);
}

std::array<double, 4> PersonalSatzWerte(const TPersonalSatz& satz)
{
    // The order is that of the rate boxes' index. The overtime choice is a text and is not among
    // them.
    return {satz.stdSatz, satz.gehalt, satz.sozLast, satz.urlaub};
}
