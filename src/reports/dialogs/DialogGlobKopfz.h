#pragma once

#include "DialogEinstCustom.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TFontButton;
class TMyJvColorButton;
class TPopFormButton;
class TPopUpForm;
class TZahlEdit;
struct TDesignGlobKopfz;

// "globale Kopf-/Fußzeilen": one stored setting per global page header and footer that
// several user reports share; the designer reads the shown setting's values.
class TDialogGlobKopfz final : public TDialogEinstCustom {
    Q_OBJECT
public:
    explicit TDialogGlobKopfz(QWidget* parent = nullptr);

    QString EinstName;  // the setting to show; after OK the one to use
    bool Geaendert() const { return geaendert; }

    bool EinstellungenSpeichern() override;
    void EinstellungenLesen() override;
    // The memo variables and pictures go into: the section left last, else the left header.
    QPlainTextEdit* TargetMemo() const;
    // Inserts "[" + variable + "]" into the target memo; with ask, a picture there is only
    // replaced after the question.
    void InsertVariable(const QString& variable, bool ask);
    // The shown setting's heights, frames, colours, fonts, texts and "Seite 1" (not "used").
    TDesignGlobKopfz Werte() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed() { geaendert = true; }
    void redrawFrames();
    void grafikClicked();
    void okClicked();
    TPopUpForm* createFramePopup(QWidget* owner);

    QPlainTextEdit* LastMemo = nullptr;
    QPlainTextEdit* m_entered = nullptr;
    bool geaendert = false;

    TZahlEdit *EditHKopf = nullptr, *EditHFuss = nullptr;
    TFontButton *BtnFKopf = nullptr, *BtnFFuss = nullptr;
    QLineEdit *EditRiKopf = nullptr, *EditRiFuss = nullptr;
    TPopFormButton *pfBtnRahmKopf = nullptr, *pfBtnRahmFuss = nullptr;
    TMyJvColorButton *ColButtonKopf = nullptr, *ColButtonFuss = nullptr;
    QPlainTextEdit *mKopfLinks = nullptr, *mKopfMitte = nullptr, *mKopfRechts = nullptr;
    QPlainTextEdit *mFussLinks = nullptr, *mFussMitte = nullptr, *mFussRechts = nullptr;
    QCheckBox* cbHeaderPage1 = nullptr;
    QComboBox* cbVariablen = nullptr;
    QPushButton* VarButtons[6] = {};
    QPushButton* BtnGrafik = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
