#pragma once

#include "DialogEinstCustom.h"
#include "TimesExport.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class TPopFormButton;

// Exports the time entries of a period, for everyone or one employee, as a text file; the
// settings can be stored as named profiles.
class TDlgExportZeiten : public TDialogEinstCustom {
    Q_OBJECT
public:
    explicit TDlgExportZeiten(QWidget* parent = nullptr);

    // The choice as the export takes it; dates that cannot be read are none.
    TTimesExportSpec Spec() const;
    // Puts the period to the month of that first day.
    void SetMonth(const QDate& first);

    // Asks for the file (proposed name given); empty: cancelled. A save dialog unless set.
    std::function<QString(QWidget* parent, const QString& proposed)> ChooseFile;
    // "Today" for the month buttons; the system date unless set.
    std::function<QDate()> Today;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void periodButton(TPeriodButton button);
    void okClicked();
    bool m_shown = false;

    QRadioButton* RbAlleMa = nullptr;
    QRadioButton* RbEinMa = nullptr;
    QLineEdit* EditMa = nullptr;
    TPopFormButton* PopFormButtonKstSt = nullptr;
    QLineEdit* DateEditVon = nullptr;
    QLineEdit* DateEditBis = nullptr;
    TPopFormButton* PopFormButtonVon = nullptr;
    TPopFormButton* PopFormButtonBis = nullptr;
    QPushButton* BtnAlles = nullptr;
    QPushButton* BtnLetzterMon = nullptr;
    QPushButton* BtnZurueck = nullptr;
    QPushButton* BtnAktMon = nullptr;
    QPushButton* BtnVor = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

// Runs the dialog modally; its modal result.
int RunDlgExportZeiten(QWidget* parent);
