/*
 * Asks for a period, the employees and the yearly-leave option, then runs GenerateSollStunden with
 * a progress display that can be cancelled. Each change of the period leads to UpdateUrlaub, which
 * works out the range through range() and enables or blocks the leave option; okClicked works it
 * out again before the run. Preset fills the fields with m_presetting set, so that the change
 * handlers don't switch the radio buttons meanwhile. RegisterSollStundenDialog must have run
 * before the dialog can be opened by its name.
 */
#include "DlgSollStd.h"

#include "ConnectionFactory.h"
#include "DBPopUpForm.h"
#include "DialogRunner.h"
#include "ExceptionText.h"
#include "FixedPopUpForms.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "StaffControls.h"
#include "SollStundenWork.h"
#include "Sprache.h"
#include "WaitDialog.h"
#include "WindowTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Uses the fallback both when there is no string service and when the service has no text for the
// number.
QString sollText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

}  // namespace

// Month and "nur Mitarbeiter" are the starting choices. The closing UpdateUrlaub brings the leave
// box and its label in line with the still empty months.
TDialogSollStunden::TDialogSollStunden(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogSollStunden"));
    setWindowTitle(QStringLiteral("Sollstunden generieren"));
    auto* layout = new QVBoxLayout(this);

    // Radio buttons exclude each other within one parent, so the period pair and the employee pair
    // each need their own group box.
    auto* zeitraum = new QGroupBox(QStringLiteral("Zeitraum"), this);
    auto* zl = new QGridLayout(zeitraum);
    rbAlles = new QRadioButton(QStringLiteral("alles"), zeitraum);
    rbAlles->setAccessibleName(QStringLiteral("alles"));
    rbMonat = new QRadioButton(QStringLiteral("Monat &von:"), zeitraum);
    rbMonat->setAccessibleName(QStringLiteral("Monat von"));
    rbMonat->setChecked(true);
    EditMonat1 = new QLineEdit(zeitraum);
    EditMonat1->setObjectName(QStringLiteral("EditMonat1"));
    EditMonat1->setAccessibleName(QStringLiteral("Monat von"));
    EditMonat2 = new QLineEdit(zeitraum);
    EditMonat2->setObjectName(QStringLiteral("EditMonat2"));
    EditMonat2->setAccessibleName(QStringLiteral("Monat bis"));
    BtnMonat1 = StaffPickerButton(zeitraum, QStringLiteral("Monat von wählen"));
    BtnMonat2 = StaffPickerButton(zeitraum, QStringLiteral("Monat bis wählen"));
    zl->addWidget(rbAlles, 0, 0);
    zl->addWidget(rbMonat, 1, 0);
    zl->addWidget(EditMonat1, 1, 1);
    zl->addWidget(BtnMonat1, 1, 2);
    zl->addWidget(new QLabel(QStringLiteral("bis:"), zeitraum), 1, 3);
    zl->addWidget(EditMonat2, 1, 4);
    zl->addWidget(BtnMonat2, 1, 5);
    layout->addWidget(zeitraum);

    auto* ma = new QGroupBox(QStringLiteral("Mitarbeiter"), this);
    auto* ml = new QGridLayout(ma);
    rbAlleMa = new QRadioButton(QStringLiteral("alle Mitarbeiter"), ma);
    rbAlleMa->setObjectName(QStringLiteral("rbAlleMa"));
    rbAlleMa->setAccessibleName(QStringLiteral("alle Mitarbeiter"));
    rbNurMa = new QRadioButton(QStringLiteral("nur Mitarbeiter"), ma);
    rbNurMa->setObjectName(QStringLiteral("rbNurMa"));
    rbNurMa->setAccessibleName(QStringLiteral("nur Mitarbeiter"));
    rbNurMa->setChecked(true);
    EditMa = new QLineEdit(ma);
    EditMa->setObjectName(QStringLiteral("EditMa"));
    EditMa->setAccessibleName(QStringLiteral("Mitarbeiter"));
    BtnMa = StaffPickerButton(ma, QStringLiteral("Mitarbeiter wählen"));
    ml->addWidget(rbAlleMa, 0, 0);
    ml->addWidget(rbNurMa, 1, 0);
    ml->addWidget(EditMa, 1, 1);
    ml->addWidget(BtnMa, 1, 2);
    layout->addWidget(ma);

    auto* urlaub = new QGroupBox(QStringLiteral("Urlaub"), this);
    auto* ul = new QVBoxLayout(urlaub);
    cbUrlaub = new QCheckBox(QStringLiteral("Jahresurlaub generieren"), urlaub);
    cbUrlaub->setObjectName(QStringLiteral("cbUrlaub"));
    cbUrlaub->setAccessibleName(QStringLiteral("Jahresurlaub generieren"));
    LabelUrlaub = new QLabel(urlaub);
    LabelUrlaub->setObjectName(QStringLiteral("LabelUrlaub"));
    LabelUrlaub->setWordWrap(true);
    ul->addWidget(cbUrlaub);
    ul->addWidget(LabelUrlaub);
    layout->addWidget(urlaub);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAccessibleName(QStringLiteral("OK"));
    BtnOK->setDefault(true);
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setAccessibleName(QStringLiteral("Abbrechen"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    layout->addLayout(buttons);

    // Builds the callback for one of the two month fields. The inner lambdas copy the edit
    // pointer, since they run long after this constructor has returned.
    const auto monthPicker = [this](QLineEdit* edit) {
        return [this, edit](QWidget* owner) -> TPopUpForm* {
            auto* p = new TPopUpFormWahlMonat(owner);
            p->SetIndex(edit->text());
            p->PopUpClosed = [this, edit](TPopUpForm*, int mr, const QString& result) {
                if (mr == mrOk && !result.isEmpty())
                    edit->setText(result);
                // Needed besides the textChanged handler: that one stays silent when the picker is
                // cancelled or the same month is chosen again, and using the picker should select
                // the month option in those cases too.
                rbMonat->setChecked(true);
                UpdateUrlaub();
            };
            return p;
        };
    };
    BtnMonat1->OnCreatePopUpForm = monthPicker(EditMonat1);
    BtnMonat2->OnCreatePopUpForm = monthPicker(EditMonat2);
    // The switch to "nur Mitarbeiter" comes from the textChanged handler of EditMa, not from here.
    BtnMa->OnCreatePopUpForm = [this](QWidget* owner) -> TPopUpForm* {
        auto* p = new TPopUpFormWahlMA(owner, QString(), true);
        p->SetIndex(EditMa->text());
        p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
            if (mr == mrOk && !result.isEmpty())
                EditMa->setText(result);
        };
        return p;
    };
    for (QLineEdit* e : {EditMonat1, EditMonat2})
        connect(e, &QLineEdit::textChanged, this, [this] {
            // Preset sets the texts before the radio buttons; without this check UpdateUrlaub
            // would run on a half-filled range.
            if (m_presetting)
                return;
            rbMonat->setChecked(true);
            UpdateUrlaub();
        });
    connect(EditMa, &QLineEdit::textChanged, this, [this] {
        if (!m_presetting)
            rbNurMa->setChecked(true);
    });
    // clicked reports the user's choice only. A setChecked from code does not emit it, so such
    // code has to call UpdateUrlaub itself.
    connect(rbAlles, &QRadioButton::clicked, this, [this] { UpdateUrlaub(); });
    connect(rbMonat, &QRadioButton::clicked, this, [this] { UpdateUrlaub(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    UpdateUrlaub();
}

// Sets the texts first and the radio buttons after them, then calls UpdateUrlaub once for the
// finished state.
void TDialogSollStunden::Preset(const QString& monat1, const QString& monat2, const QString& kuerzel, bool alles,
                                bool alleMa)
{
    m_presetting = true;
    EditMonat1->setText(monat1);
    EditMonat2->setText(monat2);
    EditMa->setText(kuerzel);
    (alles ? rbAlles : rbMonat)->setChecked(true);
    (alleMa ? rbAlleMa : rbNurMa)->setChecked(true);
    m_presetting = false;
    UpdateUrlaub();
}

// Gives the range for the current choice: from the database for "alles", otherwise from the two
// month texts. none, if given, is set to true when the database has nothing to derive a range
// from, so okClicked can tell that apart from a mistyped month. The database read may throw.
TSollStdRange TDialogSollStunden::range(bool* none) const
{
    if (none)
        *none = false;
    if (rbAlles->isChecked()) {
        const auto r = SollRangeAlles(DatabaseConnection());
        if (!r) {
            if (none)
                *none = true;
            return {};
        }
        return *r;
    }
    return SollRangeFromTexts(EditMonat1->text(), EditMonat2->text());
}

// Runs while the user types, so errors show no message: r stays at its default and the leave
// option is judged by that. A tick removed here does not come back when the range becomes valid
// again.
void TDialogSollStunden::UpdateUrlaub()
{
    TSollStdRange r;
    try {
        r = range(nullptr);
    } catch (const std::exception&) {
        // an unreadable database shows the months as incomplete
    }
    const bool ok = SollJahresurlaubMoeglich(r);
    if (!ok)
        cbUrlaub->setChecked(false);
    cbUrlaub->setEnabled(ok);
    LabelUrlaub->setText(SollUrlaubLabel(r));
}

// Asks, checks, runs and reports, in that order. Each early return leaves the dialog open with its
// entries; only a finished run accepts it.
void TDialogSollStunden::okClicked()
{
    try {
        // One of the two "all" choices is enough to ask. No is the preselected answer, and closing
        // the question also counts as No.
        if ((rbAlles->isChecked() || rbAlleMa->isChecked())
            && ShowMessageDlg(sollText(2264, "Sollen die Sollstunden wirklich für den ganzen Zeitraum bzw. alle Mitarbeiter neu generiert werden?"),
                              mtWarning, mbYes | mbNo, 0, -1, -1, QString(), mbNo)
                   != mrYes)
            return;
        bool none = false;
        TSollStdRun run;
        run.range = range(&none);
        if (none) {
            ShowInfoMsg(QStringLiteral("Es gibt noch keine Arbeitszeiten: es wurden keine Sollstunden generiert."));
            return;
        }
        // A range whose first and last day are equal passes; a reversed one is refused.
        if (!run.range.first.isValid() || !run.range.last.isValid() || run.range.last < run.range.first) {
            ShowErrorMsg(QStringLiteral("Bitte geben Sie einen gültigen Zeitraum ein (Monat als MM/JJ)."));
            return;
        }
        run.alleMa = rbAlleMa->isChecked();
        run.kuerzel = EditMa->text().trimmed();
        run.jahresurlaub = cbUrlaub->isChecked();
        TWaitDialog wait;
        wait.SetProgressBar(true);
        wait.BeginWait(QStringLiteral("Sollstunden generieren"));
        // Ends the wait display when the generation throws, so it is gone before the handler below
        // shows the error. Declared after wait, it is destroyed before it.
        struct EndWait {
            TWaitDialog& w;
            ~EndWait() { w.EndWait(); }
        } endWait{wait};
        QStringList skipped;
        const TSollStdOutcome outcome = GenerateSollStunden(
            DatabaseConnection(), run,
            [&wait](int i, int n, const QString& nr) {
                wait.SetText2(nr);
                // Whole percent, rounded down: i = 3 of n = 8 gives 300 / 8 = 37. A count of 0
                // shows 0 instead of dividing by it.
                wait.SetProgressBarPosition(quint16(n > 0 ? i * 100 / n : 0));
                // Returning false tells the generation that the user has cancelled.
                return !wait.Cancelled();
            },
            nullptr, &skipped);
        // Ended here already, so that the closing message does not appear together with the wait
        // display.
        wait.EndWait();
        // A cancelled run needs no message, as the user asked for it; the dialog stays open for
        // another try.
        if (outcome == TSollStdOutcome::Cancelled)
            return;
        QString done = sollText(2265, "Die Sollstunden wurden generiert.");
        // a region without holiday definitions gives no target hours: said, not hidden
        if (!skipped.isEmpty())
            done += QStringLiteral("\nOhne Feiertagsdefinition ihrer Region, daher ohne Sollstunden: ") + skipped.join(QStringLiteral(", "));
        ShowInfoMsg(done);
        accept();
    } catch (const std::exception& e) {
        // Whatever fails in the steps above is shown here, since an exception must not leave a Qt
        // slot.
        ShowErrorMsg(ExceptionText(e));
    }
}

// Each opening builds a fresh dialog, preset to the whole period and all employees. An unchanged
// OK therefore first brings up the warning question.
void RegisterSollStundenDialog()
{
    RegisterDialog(QStringLiteral("DlgSollStunden"), [](QWidget* parent) {
        TDialogSollStunden dlg(parent);
        dlg.Preset(QString(), QString(), QString(), true, true);
        return RunDialog(dlg);
    });
}
