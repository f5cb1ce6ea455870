#pragma once

#include "DialogReportCustom.h"
#include "StdDaten.h"

#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// The time sheet's settings dialog: employees and months, extra columns, the printed texts
// (title, weekdays, months, footers, other words) and the sheet's colours and measures. Its
// conditional columns are edited in their own dialog and stored as "[CustomData]" lines.
class TDialogStundenzettel final : public TDialogReportCustom, public TStundenzettelDialog {
    Q_OBJECT
public:
    explicit TDialogStundenzettel(QWidget* parent = nullptr);
    ~TDialogStundenzettel() override;

    QString Ma() const;
    QDate MonatVon() const;
    QDate MonatBis() const;
    QMap<int, QString> SprList() const { return m_sprList; }
    const std::vector<TZusSpalte>& ZusSpList() const { return m_zusSpList; }
    TStundenzettelSetup StundenzettelSetup() const override;
    void EinstellungenLesen() override;
    // The checks and text list of OK; false keeps the dialog open.
    bool CheckAndBuild();
    // "Bearbeiten": the conditional columns in their dialog; the list shows them after OK.
    void EditZusSp();

protected:
    void showEvent(QShowEvent* event) override;
    void CustomDataSpeichern(QStringList& lines) override;
    void CustomDataLesen(const QStringList& lines, int first) override;

private:
    void InsertVariable(const QString& name);
    void UpdateGrids();
    void ListZusSp();

    QPlainTextEdit* m_lastMemo = nullptr;
    QMap<int, QString> m_sprList;
    std::vector<TZusSpalte> m_zusSpList;

    QLineEdit* EditMa = nullptr;
    QLabel* LblMaHint = nullptr;
    QLineEdit *EditMonat1 = nullptr, *EditMonat2 = nullptr;
    TPopFormButton *BtnMa = nullptr, *BtnMonat1 = nullptr, *BtnMonat2 = nullptr;
    QCheckBox *CBGesStd = nullptr, *CBUrlaub = nullptr, *CBGeprueft = nullptr, *CBTeilleist = nullptr;
    QCheckBox *CBPausen = nullptr, *CBSollStd = nullptr;
    QSpinBox* SpinLeerspalten = nullptr;
    QPlainTextEdit* MemoZusSp = nullptr;
    QPushButton* BtnZusSp = nullptr;
    QLineEdit* EditReportTitel = nullptr;
    QRadioButton *RbDayStd = nullptr, *RbDayAlt = nullptr, *RbMonStd = nullptr, *RbMonAlt = nullptr;
    QRadioButton *RbSonstStd = nullptr, *RbSonstAlt = nullptr;
    QTableWidget *SgDays = nullptr, *SgMonths = nullptr, *SgSonst = nullptr;
    QPlainTextEdit *MemoLinks = nullptr, *MemoMitte = nullptr, *MemoRechts = nullptr;
    QComboBox* CbVari = nullptr;
    TMyJvColorButton *ColorHoliday = nullptr, *ColorPause = nullptr, *ColorSollStd = nullptr,
                     *ColorZusSp = nullptr, *ColorWeekEndFont = nullptr, *ColorHolidayFont = nullptr;
    QLineEdit *EditBreite = nullptr, *EditHoehe = nullptr;
    QComboBox *CbSumSp = nullptr, *CbMaxZeilen = nullptr;
    QCheckBox* CBPrjBez = nullptr;
};
