#pragma once

#include "FilterDialog.h"
#include "PopUpForm.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TPopFormButton;

// "Funktionen": wraps a database field in an SQL function chosen by the field's type.
class TDialogFunktionen final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogFunktionen(QWidget* parent = nullptr);

    QString FieldDisplayName() const { return m_field; }
    // Shows the field and its type and offers the functions of that type.
    void SetFieldDisplayName(const QString& name);
    QChar FieldTyp() const { return m_typ; }
    QString Formel() const;

private:
    void build();

    QString m_field;
    QChar m_typ = QLatin1Char(' ');

    QLineEdit* EditFeld = nullptr;
    QLabel* LabelTyp = nullptr;
    QComboBox* ComboFunktion = nullptr;  // entries: language texts 3019 to 3024
    QStackedWidget* Pages = nullptr;
    QWidget *TabText = nullptr, *TabExtract = nullptr, *TabRound = nullptr, *TabMinMax = nullptr, *TabMehr = nullptr;
    QRadioButton *RBUpper = nullptr, *RBLower = nullptr, *RBSubstring = nullptr;
    QSpinBox *SpinAb = nullptr, *SpinAnzahl = nullptr;
    QRadioButton* RBExtract[6] = {};  // year, month, week, day, date, time
    QLabel* LabelBeispiel = nullptr;
    QRadioButton* RBRound[3] = {};  // 1,00  0,50  0,25
    QCheckBox* CBMindestwert = nullptr;
    QLabel* LabelRundHinweis = nullptr;
    QRadioButton *RBMin = nullptr, *RBMax = nullptr, *RBSum = nullptr;
    QPushButton* BtnSqlHilfe = nullptr;
    QPlainTextEdit* MemoFormel = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

// The filter of a function's table, whose values may be the values of main-data fields
// ("#{name}#").
class TNKFilterDialogWert final : public TNKFilterDialog {
    Q_OBJECT
public:
    explicit TNKFilterDialogWert(QWidget* parent = nullptr);

    const QStringList* VorhFelder = nullptr;  // the main-data fields, not owned

    // A stored value as the grid shows it.
    QString WertToDisplay(int row, const QString& wert) const;

private:
    void cellChanged(int row, int col);
    TPopUpForm* createFeldwertPicker(QWidget* owner);

    TPopFormButton* BtnFeldwert = nullptr;  // "anderer Feldwert"
    QPushButton* BtnKonstante = nullptr;    // "...", the constant picker
};

// Chooses an entry of a lookup list of the language file.
class TPopUpFormWahlLookup final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopUpFormWahlLookup(QWidget* owner);

    QString LookupName() const { return m_lookupName; }
    // Fills the list with the entry names of that lookup list; none when there is no such list.
    void SetLookupName(const QString& name);
    void SetIndex(const QString& value) override;

private:
    QString m_lookupName;

    QListWidget* ListBox = nullptr;
};
