#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TPopFormButton;
class TPopUpForm;
struct TNeuMaInput;

// "Assistent: Neuer Mitarbeiter / neue Mitarbeiterin": the general page, then the weekly hours;
// "&Weiter >>" on the last page writes the employee. The salary, person-group and rights pages
// exist but are not part of the sequence.
class TDialogNeuMa final : public QDialog {
    Q_OBJECT
public:
    // Presets of the caller (a new user of the login); the password is plain, may be empty.
    TDialogNeuMa(const QString& newKuerzel, const QString& newName, const QString& newPassword,
                 QWidget* parent = nullptr);

    // The ID of the new row as text; empty when cancelled.
    QString NewID() const { return m_newId; }
    // The page shown, 0 general, 1 working hours.
    int PageIndex() const { return m_pos; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void showPage(int pos);
    void weiterClicked();
    bool createEmployee();
    TNeuMaInput input() const;
    TPopUpForm* createRegionPicker(QWidget* owner);
    TPopUpForm* createDatePicker(QWidget* owner);

    QStackedWidget* m_pages = nullptr;
    QList<QWidget*> m_sequence;  // the pages of the sequence, in order
    int m_pos = 0;
    QString m_newPassword;
    QString m_gruppe;  // the cost group most employees have
    QString m_newId;
    QString m_popUpKey;

    QLineEdit* EditNr = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditKuerzel = nullptr;
    QLineEdit* EditRegion = nullptr;
    QLineEdit* EditEintrDat = nullptr;
    std::array<QDoubleSpinBox*, 7> EditStd{};
    TPopFormButton* BtnRegion = nullptr;
    TPopFormButton* BtnEintrDat = nullptr;
    QPushButton* BtnStandard40 = nullptr;
    QPushButton* BtnZurueck = nullptr;
    QPushButton* BtnWeiter = nullptr;
    QPushButton* BtnAbbruch = nullptr;
    QPushButton* BtnHilfe = nullptr;
    QCheckBox* cbWeiterVerwenden = nullptr;
    // the salary page (not in the sequence)
    QLineEdit* EditUeberstAusgl = nullptr;
    TPopFormButton* BtnUeberstAusgl = nullptr;
    QLabel* LabelCaption = nullptr;
    QLabel* LabelDescription = nullptr;
};

// Shows the wizard modally; tests answer it through the responder instead.
using TNeuMaResponder = std::function<void(TDialogNeuMa&)>;
void SetNeuMaResponder(TNeuMaResponder responder);
// The new row's ID, empty when cancelled.
QString ExecuteNeuMa(const QString& kuerzel, const QString& name, const QString& password, QWidget* parent);
