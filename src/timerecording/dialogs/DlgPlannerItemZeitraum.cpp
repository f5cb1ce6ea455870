/*
 * Turns the inherited time entry dialog into one for a span of days: the two time edits hold dates
 * and the duration edit holds a day count. The constructor rebuilds the inherited rows. While the
 * form is open, m_timeLink reports each new range to showSollStd, which shows the target hours. On
 * confirmation CheckInputFields checks the raw texts; StartDate and EndDate then decode them for
 * the caller.
 */
#include "DlgPlannerItemZeitraum.h"

#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "FrameKalender.h"
#include "Global.h"
#include "KalenderPopUpForms.h"
#include "MessageDlg.h"
#include "MyMaskEdit.h"
#include "PopFormButton.h"
#include "SollStdZeitraum.h"
#include "SpinEdit.h"
#include "VarodanError.h"
#include "ZeitSerie.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TDialogPlannerItemZeitraum::TDialogPlannerItemZeitraum(QWidget* parent) : TDialogPlannerItemZeit(parent)
{
    setObjectName(QStringLiteral("DialogPlannerItemZeitraum"));
    setWindowTitle(QStringLiteral("Arbeitszeit über einen längeren Zeitraum"));
    setAccessibleName(windowTitle());
    m_timeLink.SetKind(TEntryTimeLink::Kind::Days);
    // Off until FormShow, so texts a caller sets beforehand start no calculation of target hours.
    m_timeLink.SetActive(false);
    m_timeLink.OnRangeChanged = [this](const QDate& first, const QDate& last) { showSollStd(first, last); };
    // The mask goes before the length, because a QLineEdit with an input mask takes no other
    // maximum. 32767 is the QLineEdit default, so a date text is not cut.
    for (TMyMaskEdit* e : {EditStart, EditEnd, EditDauer}) {
        e->SetEditMask(QString());
        e->setMaxLength(32767);
        e->setFixedWidth(90);
    }
    LabelDauer->setText(QStringLiteral("Tage"));
    LabelStd = new QLabel(this);
    LabelStd->setObjectName(QStringLiteral("LabelStd"));
    m_timeRow[3]->insertWidget(3, LabelStd);  // after the day count's spin button and unit
    // date pickers in place of the time pickers
    PopFormButtonStart->hide();
    PopFormButtonEnd->hide();
    PopFormBtnStart = NewPickerButton(this, "PopFormBtnStart", QStringLiteral("Beginn wählen"));
    PopFormBtnEnd = NewPickerButton(this, "PopFormBtnEnd", QStringLiteral("Ende wählen"));
    m_timeRow[1]->insertWidget(1, PopFormBtnStart);
    m_timeRow[2]->insertWidget(1, PopFormBtnEnd);
    PopFormBtnStart->OnCreatePopUpForm = [this](QWidget* owner) { return createDatePicker(owner, EditStart); };
    PopFormBtnEnd->OnCreatePopUpForm = [this](QWidget* owner) { return createDatePicker(owner, EditEnd); };
    SpinBtnDauer->UpButton()->setAccessibleName(QStringLiteral("Tage erhöhen"));
    SpinBtnDauer->DownButton()->setAccessibleName(QStringLiteral("Tage verringern"));
    EditDauer->setAccessibleName(QStringLiteral("Tage"));
}

// Both getters throw on unreadable text, which is why CheckInputFields hands the raw texts to
// CheckSerieRange instead of calling them.
QDate TDialogPlannerItemZeitraum::StartDate() const { return DecodeDateStr(EditStart->text()); }
QDate TDialogPlannerItemZeitraum::EndDate() const { return DecodeDateStr(EditEnd->text()); }
void TDialogPlannerItemZeitraum::SetStartDateText(const QString& text) { EditStart->setText(text); }
void TDialogPlannerItemZeitraum::SetEndDateText(const QString& text) { EditEnd->setText(text); }

TEntryInputResult TDialogPlannerItemZeitraum::CheckInputFields() const
{
    TSerieRangeInput in;
    in.first = EditStart->text();
    in.last = EditEnd->text();
    in.kuerzel = EditMa->text();
    try {
        ReadEmployment(DatabaseConnection(), in.kuerzel, in.eintrDat, in.austrDat);
    } catch (const VarodanError&) {
        // the series itself refuses a range outside the employment
    }
    const TSerieRangeResult range = CheckSerieRange(in);
    if (!range.ok())
        return range;
    // the pause of each day: a duration when typed
    QTime pause;
    const QString pauseText = EditPauseDauer->text();
    // Only work has a pause. Colons and blanks are dropped before the test for emptiness, so an
    // untouched "  :  " counts as no pause, while "0:30" leaves "030" and must be readable as a
    // time.
    if (rbTypArbeit->isChecked() && !QString(pauseText).remove(QLatin1Char(':')).trimmed().isEmpty()
        && !ReadEntryTime(pauseText, pause)) {
        TEntryInputResult fault;
        fault.text = 14002;
        fault.arg1 = pauseText.trimmed();
        fault.field = TEntryInputField::PauseDauer;
        return fault;
    }
    return {};
}

void TDialogPlannerItemZeitraum::FormShow()
{
    // The inherited part runs with the link still off; UpdateDauer comes last, once the link is
    // active.
    TDialogPlannerItemZeit::FormShow();
    m_timeLink.SetActive(true);
    UpdateDauer();
}

void TDialogPlannerItemZeitraum::FormClose()
{
    // The link goes off first, so nothing the inherited close does to the edits starts another
    // calculation.
    m_timeLink.SetActive(false);
    TDialogPlannerItemZeit::FormClose();
}

void TDialogPlannerItemZeitraum::spinDauer(bool up)
{
    EditDauer->setText(StepDayCount(EditDauer->text(), up));
    EditDauer->selectAll();
}

void TDialogPlannerItemZeitraum::showSollStd(const QDate& first, const QDate& last)
{
    // Without a calculator the label stays empty and the day count works alone.
    if (!fSollStdBer) {
        LabelStd->clear();
        return;
    }
    try {
        fStd = GetSollStdZeitraum(*fSollStdBer, EditMa->text(), first, last);
        LabelStd->setText(SollStdLabelText(fStd));
    } catch (const VarodanError&) {
        // shown again with the next change; the day count stays usable
        fStd = 0;
        LabelStd->clear();
    }
}

TPopUpForm* TDialogPlannerItemZeitraum::createDatePicker(QWidget* owner, QLineEdit* edit)
{
    auto* p = new TPopUpFormKalender(owner, GlobalVars().UserRegion);
    p->SetRegion(Region);
    p->SetIndex(edit->text());
    // The edit is captured as a plain pointer and must outlive the pop-up. A result other than
    // mrOk leaves its text as it was.
    p->PopUpClosed = [edit](TPopUpForm*, int mr, const QString& result) {
        if (mr == mrOk)
            edit->setText(result);
    };
    return p;
}
