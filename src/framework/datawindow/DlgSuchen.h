#pragma once

#include "DataWindowRules.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDatenFormular;
class TFilterField;

// The search dialog shared by all data windows: finds a text in the text fields of the
// window's record set, in one field or in all, and moves the window to the found field.
class TDlgSuchen final : public QDialog {
    Q_OBJECT
public:
    explicit TDlgSuchen(QWidget* parent = nullptr);
    ~TDlgSuchen() override;

    // Takes the window's text filter fields (names not beginning with "**").
    void SetDatWin(TDatenFormular* win);
    TDatenFormular* DatWin() const { return m_datWin; }
    int FieldCount() const { return int(m_fields.size()); }

    void SuchStart();   // "von Anfang &suchen"
    void SuchWeiter();  // "&Weitersuchen"

    bool Abbruch = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void search(int startRow);
    void updateFieldChoice();

    QPointer<TDatenFormular> m_datWin;
    std::vector<std::unique_ptr<TFilterField>> m_fields;

    QLineEdit* EditSuch = nullptr;
    QComboBox* cbFelder = nullptr;
    QLabel* LabelFeld = nullptr;
    QCheckBox* cbAlle = nullptr;
    QRadioButton* rbGanz = nullptr;
    QRadioButton* rbTeil = nullptr;
    QRadioButton* rbAnfang = nullptr;
    QCheckBox* cbGrossKlein = nullptr;
    QPushButton* btnSuchStart = nullptr;
    QPushButton* btnSuchWeiter = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnAbbruch = nullptr;
    QPushButton* btnHelp = nullptr;
};

// The process-wide search dialog, created on first use.
TDlgSuchen& DlgSuchen();
