#pragma once

#include "ProjektParam.h"

#include <functional>

// Which controls of the parameter definitions dialog can be used for the parameter shown.
struct TParamDefEnable {
    bool liste = false;          // "Liste:" and its "..."
    bool angemeldeter = false;   // "angemeldeter Benutzer"
    bool vorgabe = false;        // the default edit and its picker
    bool paramCombo = false;     // the project parameter of the default
};
TParamDefEnable ParamDefEnableRules(const TProjektParam& p);

// The picker the default's "..." opens: yes/no for that type, otherwise by the choice kind;
// none for free input.
enum class TVorgabePicker { Keiner, JaNein, Liste, Mitarbeiter, Region, MitarbeiterMulti, ListeMulti };
TVorgabePicker VorgabePickerOf(const TProjektParam& p);

// The "Typ Liste:" combo's order of the choice kinds.
TPPWahlTyp WahlOfComboIndex(int index);
int ComboIndexOfWahl(TPPWahlTyp wahl);

// A yes/no question (number and its text); true for yes.
using TParamDefAsk = std::function<bool(int number, const QString& text)>;
// A message that stops the OK (number, text; 1022 for an error while altering the tables).
using TParamDefReport = std::function<void(int number, const QString& text)>;

// Type name of a parameter type (texts 6300 to 6305).
QString ParamTypeName(int typ);

// The edits of the parameter definitions dialog on a working copy of the caller's list: the
// list buttons, the type change, the checks and the write of OK. Form() is what the controls
// show of the parameter of LastRow(); it goes into the working copy before any list change.
class TParamDefEdit final {
public:
    TParamDefEdit(TProjektParamList& caller, int recht);

    bool ReadOnly() const { return m_recht == 1; }
    const TProjektParamList& Params() const { return m_params; }
    int Count() const { return m_params.Count(); }
    int LastRow() const { return m_lastRow; }
    TProjektParam& Form() { return m_form; }
    const TProjektParam& Form() const { return m_form; }

    void StoreForm();
    void Show(int row);  // stores the form first; -1 empties it
    int Append();        // the new row
    int Insert();        // before the row shown
    bool Delete(const TParamDefAsk& ask);
    int Move(int delta);  // the row the parameter shown is in afterwards

    // Sets the form's type; a stored parameter asks 6311 and then 6312, 6313 or 6314. False
    // (type kept) when a question is answered No.
    bool ChangeType(int newTyp, const TParamDefAsk& ask);
    // Sets the choice kind; leaving "employee" turns a logged-in-user default into a fixed one.
    void ChangeWahl(TPPWahlTyp wahl);
    TParamDefEnable Enable() const { return ParamDefEnableRules(m_form); }

    // The checks of OK after the form is stored; false with the report made.
    bool CheckNames(const TParamDefReport& report);
    bool CheckSizes(const TParamDefAsk& ask, const TParamDefReport& report);

    // OK: checks, then the value table, the definitions and the partial lists of invoices and
    // offers in one transaction; an error rolls all back, is reported with 1022 and leaves
    // the caller's list as it was. True when written (the caller's list then has the edits).
    bool Ok(const TParamDefAsk& ask, const TParamDefReport& report);

    // Told true before the tables are changed and false when that is over, before an error is
    // reported (the dialog's wait window).
    std::function<void(bool busy)> OnBusy;

    // The conversion of one list (replaceable to inject a failure).
    std::function<void(const TProjektParamList& oldList, const TProjektParamList& newList)> convert =
        ConvertParamFields;

private:
    void newParam(int index);
    int nextId() const;  // highest ID + 1

    TProjektParamList& m_caller;
    TProjektParamList m_params;
    TProjektParam m_form;
    int m_recht = 0;
    int m_lastRow = -1;
};
