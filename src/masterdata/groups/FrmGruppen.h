#pragma once

#include "DatenFormular.h"

class TPopUpForm;
struct TWindowRequest;

// "Kostengruppen": the data window of table Gruppen. Adds to the base the rename of a changed
// group key into every table (with the row, in one transaction), the group type with its
// picker, the delete question and the refresh lines. A database without the table shows the
// window empty and read only with a note.
class TGruppenFenster final : public TDatenFormular {
    Q_OBJECT
public:
    explicit TGruppenFenster(const TWindowRequest& request);

    QString GrAlt;  // the key before the edit, "@@@INSERT" while inserting
    QString GrNeu;  // the key being posted
    bool TabelleFehlt() const { return m_tabelleFehlt; }

    void SetSQL() override;
    void DoAfterSetSQL() override;
    void DoBeforePost() override;
    void UpdateRecordInTable() override;
    void BuildRefreshMsgPost(qint64 ID) override;
    int DeleteMsg(int msgId) override;
    void DoAfterScroll() override;

private:
    TPopUpForm* createTypPicker(QWidget* owner);
    QString feld(const char* name) const;

    bool m_tabelleFehlt = false;
    bool m_renamed = false;

    QLabel* LabelKeineGruppen = nullptr;
    TPopFormButton* BtnTyp = nullptr;
    QLabel* LabelTypName = nullptr;
};

// Puts "FrmKsGr" into the window table.
void RegisterMasterdataGroups();
