/*
 * Adds a day field to the entry dialog and registers the result as the dialog for dropped
 * appointments. Start and end share the one day in EditStartDay, so an entry here cannot run past
 * midnight and the end has to follow the start. The registered function fills the dialog from the
 * preset and the appointment, runs it and copies the inputs back only if it was accepted.
 */
#include "DlgPlannerItemZeitDrop.h"

#include "DateFunctions.h"
#include "DialogRunner.h"
#include "DlgDropTermine.h"
#include "DropTermineWork.h"
#include "Global.h"
#include "KalenderPopUpForms.h"
#include "MessageDlg.h"
#include "MyMaskEdit.h"
#include "PopFormButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Throws ConvertError for a time that cannot be read, so callers of the two getters must either
// have checked the fields or catch it, as applyStandardPause does.
QDateTime dropDayAndTime(const QString& day, const QString& time)
{
    QTime t;
    if (!ReadEntryTime(time, t))
        throw ConvertError(QStringLiteral("\"%1\" ist keine gültige Uhrzeit.").arg(time.trimmed()));
    return QDateTime(DecodeDateStr(day), t);
}

}  // namespace

TDialogPlannerItemZeitDrop::TDialogPlannerItemZeitDrop(QWidget* parent) : TDialogPlannerItemZeit(parent)
{
    setObjectName(QStringLiteral("DialogPlannerItemZeitDrop"));
    LabelDauer->setText(QStringLiteral("(Std:Min)"));
    auto* dayBox = new QWidget(this);
    auto* dayRow = new QHBoxLayout(dayBox);
    dayRow->setContentsMargins(0, 0, 0, 0);
    EditStartDay = new QLineEdit(dayBox);
    EditStartDay->setObjectName(QStringLiteral("EditStartDay"));
    EditStartDay->setAccessibleName(QStringLiteral("Datum"));
    EditStartDay->setFixedWidth(90);
    PopFormBtnStart = NewPickerButton(dayBox, "PopFormBtnStart", QStringLiteral("Datum wählen"));
    dayRow->addWidget(EditStartDay);
    dayRow->addWidget(PopFormBtnStart);
    m_timeRow[1]->insertWidget(2, dayBox);  // the day after the start time and its picker
    PopFormBtnStart->OnCreatePopUpForm = [this](QWidget* owner) -> TPopUpForm* {
        auto* p = new TPopUpFormKalender(owner, GlobalVars().UserRegion);
        p->SetIndex(EditStartDay->text());
        p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
            if (mr == mrOk)
                EditStartDay->setText(result);
        };
        return p;
    };
    // The day is part of both times, so each change, typed or set by code, refreshes the duration
    // and marks the date as changed.
    connect(EditStartDay, &QLineEdit::textChanged, this, [this] {
        UpdateDauer();
        markDatumChanged();
    });
    EditStartDay->installEventFilter(this);
}

QDateTime TDialogPlannerItemZeitDrop::GetStartDateTime() const { return dropDayAndTime(EditStartDay->text(), EditStart->text()); }

QDateTime TDialogPlannerItemZeitDrop::GetEndDateTime() const { return dropDayAndTime(EditStartDay->text(), EditEnd->text()); }

// The base class sets its own fields first; the day text follows, and its textChanged then updates
// the duration with the new start time already in place.
void TDialogPlannerItemZeitDrop::SetStartDateTime(const QDateTime& value)
{
    TDialogPlannerItemZeit::SetStartDateTime(value);
    EditStartDay->setText(DateToStrLocal(value.date()));
}

TEntryInputResult TDialogPlannerItemZeitDrop::CheckInputFields() const
{
    TEntryInputResult r = TDialogPlannerItemZeit::CheckInputFields();
    if (!r.ok())
        return r;
    QDate day;
    // A text that is no date leaves day invalid, so the exception and an invalid result both end
    // in the refusal below. Time faults are reported before the date.
    try {
        day = DecodeDateStr(EditStartDay->text().trimmed());
    } catch (const ConvertError&) {
    }
    if (!day.isValid()) {
        r.text = 14006;
        r.arg1 = EditStartDay->accessibleName();
        r.arg2 = EditStartDay->text().trimmed();
    }
    return r;
}

// With one shared day, 22:00 to 02:00 puts the end 20 hours before the start, which
// endMustFollowStart marks as not allowed. The getters can throw, so OKBtnClick has to run
// CheckInputFields before this.
TEntryCheck TDialogPlannerItemZeitDrop::EntryCheck() const
{
    TEntryCheck c = TDialogPlannerItemZeit::EntryCheck();
    c.endMustFollowStart = true;
    c.start = GetStartDateTime();
    c.end = GetEndDateTime();
    return c;
}

void RegisterDropItemDialog()
{
    SetDropItemDialog([](QWidget* parent, const TDropPreset& preset, TDropTermin& item, TDropTarget& target) {
        TDialogPlannerItemZeitDrop dialog(parent);
        dialog.RechteFilter = preset.MaRechteFilter;
        dialog.PrjRechteFilter = preset.PrjRechteFilter;
        dialog.SetPrjNr(preset.PrjNr);
        dialog.SetPrjBez(preset.PrjBez);
        dialog.SetTeillst(preset.Teillst);
        dialog.SetMa(preset.Ma);
        dialog.SetStartDateTime(item.StartTime);
        // An appointment without an end starts with both times equal, which leaves the end for the
        // user to enter.
        dialog.SetEndDateTime(item.EndTime.isNull() ? item.StartTime : item.EndTime);
        dialog.SetTaetig(item.TerminTitel);
        dialog.SetBemerk(item.Bemerk);
        if (RunDialog(dialog) != QDialog::Accepted)
            return false;
        // Item and target are written only after acceptance, so cancelling leaves the caller's
        // data as it was.
        item.StartTime = dialog.GetStartDateTime();
        item.EndTime = dialog.GetEndDateTime();
        item.TerminTitel = dialog.Taetig();
        item.Bemerk = dialog.Bemerk();
        // The chosen project, part and employee go back separately from the appointment.
        target = {dialog.PrjNr(), dialog.Teillst(), dialog.Ma()};
        return true;
    });
}
