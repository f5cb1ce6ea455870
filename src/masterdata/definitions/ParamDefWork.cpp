/*
 * Holds the rules of the parameter definitions dialog and carries out its edits on a working copy
 * of the caller's list. The free functions derive control states, pickers and combo positions from
 * a parameter, while TParamDefEdit moves data from the form to the row m_lastRow and from there
 * into the tables. List changes store the form first, then rearrange rows and reset m_lastRow. Ok
 * runs the name and size checks, converts the tables in one transaction and hands the result to
 * the caller's list after the commit.
 */
#include "ParamDefWork.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "EDBUtils.h"
#include "ExceptionText.h"
#include "Transaction.h"

#include <array>

namespace {

// The position here is the combo index in both directions, so the combo's entries must stay in
// this order.
constexpr std::array<TPPWahlTyp, 6> kWahlOrder{ppwNone, ppwListe, ppwListeMulti, ppwMa, ppwMaMulti, ppwRegion};

// Takes over the table names and link settings only; the parameters are copied in separately by
// the code that needs them.
std::unique_ptr<TProjektParamList> pdSameTables(const TProjektParamList& list)
{
    auto copy = std::make_unique<TProjektParamList>(list.DatName(), list.DefDatName(), list.MasterDatName(),
                                                    list.LinkMaster(), list.LinkDetail(), list.LinkDetailType());
    copy->SetLinkDetailSize(list.LinkDetailSize());
    copy->SetLinkDetailIndexName(list.LinkDetailIndexName());
    return copy;
}

// The partial list converted with a main list: its definitions follow the main list's.
void pdConvertPartial(TProjektParamList* partial, const TProjektParamList& main,
                      const std::function<void(const TProjektParamList&, const TProjektParamList&)>& convert)
{
    if (!partial)
        return;
    // The partial list is reloaded first because the conversion compares its old definitions with
    // the new ones, and it takes over the new ones only after that.
    partial->LoadParamDef();
    auto neu = pdSameTables(*partial);
    neu->CopyFromParamList(main, true);
    convert(*partial, *neu);
    partial->CopyFromParamList(*neu, true);
}

// A language text with its "%s" replaced in turn by args.
QString pdText(int number, const char* fallback, const QStringList& args)
{
    QString text = ParamMessage(number, QStringLiteral("%s"), fallback);
    qsizetype at = 0;
    for (const QString& arg : args) {
        at = text.indexOf(QStringLiteral("%s"), at);
        if (at < 0)
            break;
        text.replace(at, 2, arg);
        // Searching on behind the inserted text keeps a "%s" inside an argument from being filled:
        // "%s / %s" with "a%s" and "b" gives "a%s / b".
        at += arg.size();
    }
    return text;
}

}  // namespace

TParamDefEnable ParamDefEnableRules(const TProjektParam& p)
{
    TParamDefEnable e;
    // A list choice counts only for text parameters; with another type the list controls stay off
    // even if Wahl still names a list.
    e.liste = p.Typ == iftString && (p.Wahl == ppwListe || p.Wahl == ppwListeMulti);
    e.angemeldeter = p.Wahl == ppwMa;
    e.vorgabe = p.DefaultTyp == ppdefFix;
    e.paramCombo = p.DefaultTyp == ppdefParam;
    return e;
}

TVorgabePicker VorgabePickerOf(const TProjektParam& p)
{
    // The type is tested before the choice kind, so a yes/no parameter gets its own picker
    // whatever Wahl holds.
    if (p.Typ == iftBool)
        return TVorgabePicker::JaNein;
    switch (p.Wahl) {
    case ppwListe: return TVorgabePicker::Liste;
    case ppwMa: return TVorgabePicker::Mitarbeiter;
    case ppwRegion: return TVorgabePicker::Region;
    case ppwMaMulti: return TVorgabePicker::MitarbeiterMulti;
    case ppwListeMulti: return TVorgabePicker::ListeMulti;
    default: return TVorgabePicker::Keiner;
    }
}

TPPWahlTyp WahlOfComboIndex(int index)
{
    // An index outside the table, such as -1 for a combo without a selection, means no choice
    // kind.
    return index >= 0 && index < int(kWahlOrder.size()) ? kWahlOrder[size_t(index)] : ppwNone;
}

int ComboIndexOfWahl(TPPWahlTyp wahl)
{
    for (size_t i = 0; i < kWahlOrder.size(); ++i)
        if (kWahlOrder[i] == wahl)
            return int(i);
    return 0;
}

QString ParamTypeName(int typ)
{
    static const char* const names[] = {"Text", "Zahl", "Datum", "Memo", "Adresse", "Ja/Nein"};
    if (typ < 0 || typ > 5)
        return QString::number(typ);
    // Text numbers run parallel to the types: type 2 reads 6302 with "Datum" as fallback. A type
    // outside 0 to 5 was already returned as its plain number.
    return ParamMessage(6300 + typ, QString(), names[typ]);
}

TParamDefEdit::TParamDefEdit(TProjektParamList& caller, int recht)
    : m_caller(caller),
      m_params(caller.DatName(), caller.DefDatName(), caller.MasterDatName(), caller.LinkMaster(), caller.LinkDetail(),
               caller.LinkDetailType()),
      m_recht(recht)
{
    m_params.SetLinkDetailSize(caller.LinkDetailSize());
    m_params.SetLinkDetailIndexName(caller.LinkDetailIndexName());
    m_params.CopyFromParamList(caller, true);
    if (m_params.Count() > 0)
        Show(0);
}

void TParamDefEdit::StoreForm()
{
    // With no valid row the form is dropped silently; callers set m_lastRow to -1 when the form
    // must not be written back.
    if (m_lastRow >= 0 && m_lastRow < m_params.Count())
        m_params.Items(m_lastRow)->assign(m_form);
}

void TParamDefEdit::Show(int row)
{
    StoreForm();
    // A row out of range ends up as -1 with a default-constructed form, which is also the state of
    // an empty list.
    m_lastRow = row >= 0 && row < m_params.Count() ? row : -1;
    m_form = m_lastRow >= 0 ? *m_params.Items(m_lastRow) : TProjektParam();
}

int TParamDefEdit::nextId() const
{
    // above the caller's IDs too: a new parameter under a deleted one's ID would take over
    // its column and values
    return std::max(m_params.GetMaxID(), m_caller.GetMaxID());
}

// Appends a parameter and swaps it down to index: inserting N at 1 into A B C gives A B N C, then
// A N B C. The form is stored beforehand, while m_lastRow still points to its own row.
void TParamDefEdit::newParam(int index)
{
    StoreForm();
    const int id = nextId();
    m_params.Add()->SetDisplayName(QStringLiteral("Neues Feld"));
    // Add appends: rotate the new one to its place
    for (int i = m_params.Count() - 1; i > index; --i) {
        TProjektParam tmp = *m_params.Items(i - 1);
        m_params.Items(i - 1)->assign(*m_params.Items(i));
        m_params.Items(i)->assign(tmp);
    }
    m_params.Items(index)->ID = id;
    // Show stores the form first; without this reset the old parameter's form would overwrite
    // whichever row now has its number.
    m_lastRow = -1;
    Show(index);
}

int TParamDefEdit::Append()
{
    newParam(m_params.Count());
    return m_lastRow;
}

int TParamDefEdit::Insert()
{
    newParam(m_lastRow >= 0 ? m_lastRow : 0);
    return m_lastRow;
}

bool TParamDefEdit::Delete(const TParamDefAsk& ask)
{
    if (m_lastRow < 0)
        return false;
    if (!ask(6310, ParamMessage(6310, m_form.DisplayName(), "Soll der Parameter \"%s\" gelöscht werden?")))
        return false;
    const int row = m_lastRow;
    m_params.Delete(row);
    // The form still holds the deleted parameter, and Show would write it over the row that moved
    // up.
    m_lastRow = -1;
    // Deleting the last row shows the new last one; when the list becomes empty the minimum is -1
    // and the form is cleared.
    Show(std::min(row, m_params.Count() - 1));
    return true;
}

int TParamDefEdit::Move(int delta)
{
    // The swap exchanges the rows' contents, so pending edits must be in the row before it moves.
    // The form needs no reload afterwards, since it still shows the same parameter.
    StoreForm();
    const int to = m_lastRow + delta;
    if (m_lastRow < 0 || to < 0 || to >= m_params.Count())
        return m_lastRow;
    TProjektParam tmp = *m_params.Items(to);
    m_params.Items(to)->assign(*m_params.Items(m_lastRow));
    m_params.Items(m_lastRow)->assign(tmp);
    m_lastRow = to;
    return to;
}

bool TParamDefEdit::ChangeType(int newTyp, const TParamDefAsk& ask)
{
    const int oldTyp = m_form.Typ;
    if (newTyp == oldTyp)
        return true;
    // Questions are asked only while the form has the type that the caller's list holds under this
    // ID; a parameter the caller does not know changes without one.
    if (m_caller.ParamByID(m_form.ID) && m_caller.ParamByID(m_form.ID)->Typ == oldTyp) {
        if (!ask(6311, pdText(6311, "Soll der Datentyp von \"%s\" in \"%s\" geändert werden?",
                              {ParamTypeName(oldTyp), ParamTypeName(newTyp)})))
            return false;
        int further = 0;
        if (oldTyp == iftMemo && newTyp == iftString)
            further = 6312;
        else if (newTyp == iftDate)
            further = 6313;
        else if (newTyp == iftFloat)
            further = 6314;
        const char* fallbacks[] = {"Texte länger als die Feldgröße werden abgeschnitten. Fortfahren?",
                                   "Werte, die kein Datum sind, gehen verloren. Fortfahren?",
                                   "Werte, die keine Zahl sind, gehen verloren. Fortfahren?"};
        // The text number doubles as index: 6313 picks entry 1, the date warning. Both questions
        // come before the form is touched, so a No leaves the type as it was.
        if (further && !ask(further, ParamMessage(further, QString(), fallbacks[further - 6312])))
            return false;
    }
    m_form.Typ = newTyp;
    if (m_form.DefaultTyp == ppdefParam)
        m_form.DefaultParam.clear();  // the combo is refilled for the new type
    // A format is kept only for number, date and yes/no types.
    if (newTyp != iftFloat && newTyp != iftDate && newTyp != iftBool)
        m_form.Format.clear();
    return true;
}

void TParamDefEdit::ChangeWahl(TPPWahlTyp wahl)
{
    m_form.Wahl = wahl;
    // The logged-in user is a valid default only for the single employee choice, so other kinds
    // fall back to a fixed default.
    if (wahl != ppwMa && m_form.DefaultTyp == ppdefUser)
        m_form.DefaultTyp = ppdefFix;
}

// Stops at the first problem and reports just that one. This pass compares the display names
// exactly as typed; the field name check further down is the stricter one.
bool TParamDefEdit::CheckNames(const TParamDefReport& report)
{
    QSet<QString> seen;
    for (int i = 0; i < m_params.Count(); ++i) {
        const QString name = m_params.Items(i)->DisplayName();
        if (name.contains(QLatin1Char('.'))) {
            report(6317, ParamMessage(6317, name, "Der Parametername \"%s\" darf keinen Punkt enthalten."));
            return false;
        }
        if (seen.contains(name)) {
            report(6322, ParamMessage(6322, name, "Der Parametername \"%s\" ist mehrfach vergeben."));
            return false;
        }
        seen.insert(name);
    }
    // the names are column names: valid identifiers, unique regardless of case
    try {
        m_params.CheckFieldNames(&m_caller);
    } catch (const VarodanError& e) {
        report(e.textNumber(), e.message());
        return false;
    }
    const QString master = m_params.MasterDatName();
    for (int i = 0; i < m_params.Count(); ++i) {
        const TProjektParam& p = *m_params.Items(i);
        // Parameter columns must not share a name with a column of the master table; a list
        // without a master table skips the test.
        if (!master.isEmpty() && ColumnExists(DatabaseConnection(), master, p.FieldName())) {
            report(6323, pdText(6323, "Der Name \"%s\" ist bereits ein Feld der Tabelle \"%s\".",
                                {p.DisplayName(), master}));
            return false;
        }
    }
    return true;
}

bool TParamDefEdit::CheckSizes(const TParamDefAsk& ask, const TParamDefReport& report)
{
    // Missing sizes are looked for in the whole list before the first question, so nobody confirms
    // a shortening and is then stopped by another parameter.
    for (int i = 0; i < m_params.Count(); ++i) {
        const TProjektParam& p = *m_params.Items(i);
        if (p.Typ == iftString && p.Size <= 0) {
            report(6320, ParamMessage(6320, p.DisplayName(), "Bitte geben Sie die Größe von \"%s\" an."));
            return false;
        }
    }
    // every text that becomes shorter is asked about: its values are cut
    for (int i = 0; i < m_params.Count(); ++i) {
        const TProjektParam& p = *m_params.Items(i);
        const TProjektParam* old = m_caller.ParamByID(p.ID);
        // Only a text that was already text and gets smaller asks: 50 to 30 does, 30 to 50 does
        // not, and a new parameter has no old size to compare.
        if (p.Typ != iftString || !old || old->Typ != iftString || p.Size >= old->Size)
            continue;
        const QString text = pdText(6321, "Das Feld \"%s\" wird auf %s Zeichen verkürzt (bisher %s). Längere Werte "
                                          "werden abgeschnitten. Fortfahren?",
                                    {p.FieldName(), QString::number(p.Size), QString::number(old->Size)});
        if (!ask(6321, text))
            return false;
    }
    return true;
}

bool TParamDefEdit::Ok(const TParamDefAsk& ask, const TParamDefReport& report)
{
    if (ReadOnly())
        return false;
    StoreForm();
    for (int i = 0; i < m_params.Count(); ++i)
        if (m_params.Items(i)->ID <= 0)
            m_params.Items(i)->ID = nextId();
    if (!CheckNames(report))
        return false;
    for (int i = 0; i < m_params.Count(); ++i)
        m_params.Items(i)->SortNr = i;
    if (!CheckSizes(ask, report))
        return false;

    // OnBusy may be unset, and calling an empty std::function would throw.
    if (OnBusy)
        OnBusy(true);
    try {
        QSqlDatabase db = DatabaseConnection();
        Transaction transaction(db);
        // The caller's list still has the old definitions here and serves as the before state, so
        // it must not be updated until the conversion is through.
        convert(m_caller, m_params);
        TAllParams* all = AllParams();
        // Invoice and offer parameters have a partial list whose definitions must follow in the
        // same transaction; table names are compared regardless of case.
        if (all && m_params.DatName().compare(QStringLiteral("RgParam"), Qt::CaseInsensitive) == 0)
            pdConvertPartial(all->TeilRgParams(), m_params, convert);
        else if (all && m_params.DatName().compare(QStringLiteral("AngParam"), Qt::CaseInsensitive) == 0)
            pdConvertPartial(all->TeilAngParams(), m_params, convert);
        transaction.commit();
    } catch (const std::exception& e) {
        if (OnBusy)
            OnBusy(false);
        report(1022, ParamMessage(1022, QString(), "Fehler in den Parameterdefinitionen:").trimmed()
                         + QLatin1Char(' ') + ExceptionText(e));
        return false;
    }
    if (OnBusy)
        OnBusy(false);
    m_params.SortBySortNr();
    // Reached only after the commit, so a failed conversion leaves the caller's list unchanged.
    m_caller.CopyFromParamList(m_params, true);
    return true;
}
