#pragma once

#include "DatenFormular.h"

#include <functional>

class QLabel;
class QLineEdit;
class QSplitter;
class TDBNaviGrid;
struct TWindowRequest;

// "Standard-Teilleistungen": the groups on the left, the standard partial services of the
// current group in the data window on the right. A group's key change moves its partial
// services with it and a group's delete takes them along, each in one transaction.
class TTeillstgFenster final : public TDatenFormular {
    Q_OBJECT
public:
    explicit TTeillstgFenster(const TWindowRequest& request);
    ~TTeillstgFenster() override;

    QString AktTlGrp;  // the current group's key
    QString GrpAlt;    // the group key before the edit; empty while inserting

    void SetSQL() override;
    void DoAfterSetSQL() override;
    void DoBeforePost() override;
    void DoDelete() override;
    int DeleteMsg(int msgId) override;
    void FontEinlesen() override;
    void BuildRefreshMsgPost(qint64 ID) override;
    void GroesseLesen2(TExtIniFile& RegIniFile) override;
    void GroesseSpeichern2(TExtIniFile& RegIniFile) override;
    int GetFilterFieldsCount() override;
    TFilterField* GetFilterField(int nr) override;
    bool TabellenFehlen() const { return m_tabellenFehlen; }
    void LadeGruppen();  // reads the groups; the current group becomes the first one's key

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildGroupGrid();
    void buildDetailPage();
    void gruppeGewaehlt();
    void gruppePosted();
    QString grpFeld(const char* name) const;

    void setzeReadOnly();

    bool m_gruppenGeladen = false;
    bool m_tabellenFehlen = false;

    QSplitter* SplitterGrp = nullptr;
    TDBNaviGrid* GrpGrid = nullptr;
    QLineEdit* EditKuerzel = nullptr;
    QLineEdit* EditBezeich = nullptr;
    QLabel* LabelKeineTl = nullptr;  // shown on a database without the tables
};

// Puts "FrmTlst" into the window table and into the filter field sources.
void RegisterMasterdataTeilleistungen();
