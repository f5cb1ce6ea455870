#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPopFormButton;
struct TSollStdRange;

// "Sollstunden generieren": the months of one employee or of all into Soll_Ist, optionally with
// the yearly holiday of a complete calendar year. One transaction behind the wait window; its
// cancel button rolls everything back.
class TDialogSollStunden final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogSollStunden(QWidget* parent = nullptr);

    // The caller's presets before showing.
    void Preset(const QString& monat1, const QString& monat2, const QString& kuerzel, bool alles, bool alleMa);
    void UpdateUrlaub();

private:
    TSollStdRange range(bool* none) const;
    void okClicked();
    bool m_presetting = false;

    QRadioButton* rbAlles = nullptr;
    QRadioButton* rbMonat = nullptr;
    QLineEdit* EditMonat1 = nullptr;
    QLineEdit* EditMonat2 = nullptr;
    TPopFormButton* BtnMonat1 = nullptr;
    TPopFormButton* BtnMonat2 = nullptr;
    QRadioButton* rbAlleMa = nullptr;
    QRadioButton* rbNurMa = nullptr;
    QLineEdit* EditMa = nullptr;
    TPopFormButton* BtnMa = nullptr;
    QCheckBox* cbUrlaub = nullptr;
    QLabel* LabelUrlaub = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
};

// Registers "DlgSollStunden" in the dialog table: every month with time entries, all employees.
void RegisterSollStundenDialog();
