#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDropTerminListCustom;
struct TDropTermin;
class TPopFormButton;
class TPopUpForm;

// "Drag / Drop Termine": project, partial service and employee for several dropped
// appointments at once.
class TDialogDropTermine final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogDropTermine(QWidget* parent = nullptr);

    QString PrjNr() const;
    void SetPrjNr(const QString& value);
    QString PrjBez() const;
    void SetPrjBez(const QString& value);
    QString Teillst() const;
    void SetTeillst(const QString& value);
    QString Ma() const;
    void SetMa(const QString& value);
    QString Termine() const;
    void SetTermine(const QString& value);

    QString RechteFilter;     // the employee picker's condition
    QString PrjRechteFilter;  // the project picker's condition
    QString PopUpKey;

private:
    TPopUpForm* createPrjPicker(QWidget* owner);
    TPopUpForm* createTeillstPicker(QWidget* owner);
    TPopUpForm* createMaPicker(QWidget* owner);

    QPlainTextEdit* MemoTermine = nullptr;
    QLineEdit* EditPrj = nullptr;
    TPopFormButton* PopFormBtnPrj = nullptr;
    QLabel* lbProjBez = nullptr;
    QLineEdit* EditTeillst = nullptr;
    TPopFormButton* PopFormBtnTeillst = nullptr;
    QLineEdit* EditMa = nullptr;
    TPopFormButton* PopFormBtnMa = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnAbbrechen = nullptr;
    QPushButton* btnHilfe = nullptr;
};

// What the dialogs of "vorher fragen" start from: what the items were dropped on.
struct TDropPreset {
    QString Ma, PrjNr, PrjBez, Teillst;
    QString MaRechteFilter, PrjRechteFilter;
};

// Where one dropped appointment is booked, as its dialog answers.
struct TDropTarget {
    QString PrjNr, Teillst, Ma;
};

// The entry dialog of one dropped appointment: false when cancelled; else item holds the edited
// times, title and remark and target where it goes. The time recording registers its entry
// dialog at start; without one the dialog of several appointments asks for the one too.
using TDropItemDialog = std::function<bool(QWidget* parent, const TDropPreset& preset, TDropTermin& item,
                                           TDropTarget& target)>;
void SetDropItemDialog(TDropItemDialog dialog);

// Asks how the dropped items are booked ("Ja", "vorher fragen" with the entry dialog of one
// appointment (TDropItemDialog) or TDialogDropTermine for several, "Nein") and books them; true when something
// was booked.
bool CheckSaveDroppedTermine(TDropTerminListCustom& list, QWidget* parent, const QString& AktMa,
                             const QString& AktProjekt, const QString& AktPrjBez, const QString& AktTeillst,
                             const QString& MaRechteFilter, const QString& PrjRechteFilter);
