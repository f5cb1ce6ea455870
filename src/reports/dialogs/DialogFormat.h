/*
 * Carries one display format text into a dialog and out again through the public Format member:
 * the caller fills it, names the kind of value with SetTyp, runs the dialog and takes the text
 * back once it was accepted.
 */
#pragma once

#include "ReportFormat.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;
class TMyJvColorButton;

// TDialogNeuFeld derives the kind from its WertTyp: 2 gives ftDatum, 5 gives ftBool and other
// values give ftZahl.
enum TFormatType { ftZahl, ftDatum, ftBool };

// "Format": a display format text for numbers, dates and times, logical values and bars,
// built from choices and read back into them.
class TDialogFormat final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogFormat(QWidget* parent = nullptr);

    // TDialogNeuFeld sets this before SetTyp and copies it back on Accepted alone, so a cancelled
    // run leaves its old text in place.
    QString Format;  // in and out
    void SetTyp(TFormatType typ);
    void SetMitBalken(bool on);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* balkenPage = nullptr;
    QString build() const;
    void rebuild();
    void readBack();
    QStringList boolChoices() const;

    bool m_shown = false;
    bool m_filling = false;

    QTabWidget* Pages = nullptr;
    QSpinBox* SpinNachkomma = nullptr;
    QCheckBox* CBTausend = nullptr;
    QComboBox* ComboEinheit = nullptr;
    QComboBox* ComboPrefix = nullptr;
    QComboBox* ComboReihenf = nullptr;
    QComboBox* ComboTag = nullptr;
    QComboBox* ComboMonat = nullptr;
    QComboBox* ComboJahr = nullptr;
    QComboBox* ComboTrenn = nullptr;
    QCheckBox* CBUhrzeit = nullptr;
    QPushButton* BtnStandard = nullptr;
    QListWidget* ListBool = nullptr;
    QCheckBox* CBRand = nullptr;
    QCheckBox* CBZahlwert = nullptr;
    TMyJvColorButton* ColPos = nullptr;
    TMyJvColorButton* ColNeg = nullptr;
    QLineEdit* EditFormat = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
