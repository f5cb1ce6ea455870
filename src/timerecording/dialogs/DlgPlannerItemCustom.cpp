/*
 * Builds the entry form in code and carries values between its fields, the time link and the
 * pickers. The constructor lays out the widgets, leaves empty layout slots for derived dialogs and
 * connects the signals. A caller fills the fields through the setters, the project before the
 * partial service, and FormShow then loads the stored display option and the rights. FormVisible
 * is set last, and only from then on do edits count as changes. eventFilter turns a typed
 * character into PopUpKey and a click on the field's picker button; the picker built for it writes
 * its result back through PopUpClosed. Closing goes through done, which runs FormClose.
 */
#include "DlgPlannerItemCustom.h"

#include "BemerkMemo.h"
#include "ConnectionGlobals.h"
#include "DBPopUpForm.h"
#include "DateFunctions.h"
#include "EintragKern.h"
#include "ExceptionText.h"
#include "FormatSettings.h"
#include "Global.h"
#include "GlobalLookups.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "MyMaskEdit.h"
#include "OutcomeBox.h"
#include "PopFormButton.h"
#include "PopupFormTimePicker.h"
#include "PrjPopUpForms.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "RechteWork.h"
#include "SaveDlgValues.h"
#include "Sprache.h"
#include "TaetigPopUpForm.h"
#include "TaskDialog.h"
#include "VarodanError.h"
#include "WallClock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The pattern between "!" and the first semicolon has five positions, which is the length
// newEntryTimeEdit allows and the width it sizes for.
const QString kEntryTimeMask = QStringLiteral("!90:00;1;_");
// FormShow reads and FormClose writes under this name. Both have to use the same one, or the
// stored paragraph option is not found again.
const QString kEntryRememberName = QStringLiteral("DialogPlannerItem");

// Start, end and duration share this field type, so a duration is typed in the same hours and
// minutes form as a time of day.
TMyMaskEdit* newEntryTimeEdit(QWidget* parent, const char* name, const QString& accessible)
{
    auto* e = new TMyMaskEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAccessibleName(accessible);
    e->SetEditMask(kEntryTimeMask);
    e->setMaxLength(5);
    e->setFixedWidth(60);
    return e;
}

QLineEdit* newEntryLineEdit(QWidget* parent, const char* name, const QString& accessible)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAccessibleName(accessible);
    return e;
}

// Only the time of day goes into the edit, in the short time format of the settings. The day is
// not visible there, so the setters keep it in fStartDay and fEndDay.
QString entryTimeText(const QDateTime& value)
{
    return value.time().toString(QtDateTimeFormat(formatSettings().shortTimeFormat));
}

// Start or end: the time of the edit on the day set.
QDateTime entryTimeOnDay(const QDate& day, const QString& text)
{
    QTime time;
    // A text that cannot be read stops here with an exception rather than giving an invalid date,
    // so callers of the getters must be ready to catch it.
    if (!ReadEntryTime(text, time))
        throw ConvertError(QStringLiteral("\"%1\" ist keine gültige Uhrzeit.").arg(text.trimmed()));
    return WallClockTime(day, time).at;
}

}  // namespace

// The time link gets one function to read a field and one to write it. Both look up the edit
// pointers only when called, so the link can be constructed while those pointers are still null,
// but it must not be used before the edits below exist.
TDialogPlannerItemCustom::TDialogPlannerItemCustom(QWidget* parent)
    : QDialog(parent),
      m_timeLink([this](TEntryField f) {
          switch (f) {
          case TEntryField::Start: return EditStart->text();
          case TEntryField::End: return EditEnd->text();
          case TEntryField::Dauer: break;
          }
          // The duration case leaves the switch by break and ends here, so the function returns a
          // value on every path.
          return EditDauer->text();
      },
                 [this](TEntryField f, const QString& text) {
                     // setText emits textChanged whenever the text differs, so a value written by
                     // the link passes through the connections below again. A new start or end
                     // written this way therefore also reaches markDatumChanged.
                     switch (f) {
                     case TEntryField::Start: EditStart->setText(text); break;
                     case TEntryField::End: EditEnd->setText(text); break;
                     case TEntryField::Dauer: EditDauer->setText(text); break;
                     }
                 }),
      m_rechte(std::make_unique<TRechteWork>())
{
    setObjectName(QStringLiteral("DialogPlannerItemCustom"));
    setWindowTitle(QStringLiteral("Eigenschaften Zeit"));
    setAccessibleName(windowTitle());
    setModal(true);

    // The outer layout holds the main row and, below it, the buttons. The main row starts with the
    // column of fields; whatever a derived dialog appends to it stands to the right of that
    // column.
    auto* outer = new QVBoxLayout(this);
    m_mainRow = new QHBoxLayout;
    outer->addLayout(m_mainRow, 1);
    auto* column = new QVBoxLayout;
    m_mainRow->addLayout(column, 1);
    m_topSlot = new QVBoxLayout;
    column->addLayout(m_topSlot);

    m_timeGrid = new QGridLayout;
    column->addLayout(m_timeGrid);
    // Each grid row holds the label in column 0 and a horizontal layout in column 1, so a row can
    // take further widgets without changing the grid.
    for (int row = 0; row < 4; ++row) {
        m_timeRow[row] = new QHBoxLayout;
        m_timeGrid->addLayout(m_timeRow[row], row, 1);
    }
    timeLabel(QStringLiteral("Mitarbeiter:"), 0);
    EditMa = newEntryLineEdit(this, "EditMa", QStringLiteral("Mitarbeiter"));
    EditMa->setFixedWidth(120);
    PopFormBtnMa = NewPickerButton(this, "PopFormBtnMa", QStringLiteral("Mitarbeiter wählen"));
    m_timeRow[0]->addWidget(EditMa);
    m_timeRow[0]->addWidget(PopFormBtnMa);
    timeLabel(QStringLiteral("Beginn:"), 1);
    EditStart = newEntryTimeEdit(this, "EditStart", QStringLiteral("Beginn"));
    PopFormButtonStart = NewPickerButton(this, "PopFormButtonStart", QStringLiteral("Beginn wählen"));
    m_timeRow[1]->addWidget(EditStart);
    m_timeRow[1]->addWidget(PopFormButtonStart);
    timeLabel(QStringLiteral("Ende:"), 2);
    EditEnd = newEntryTimeEdit(this, "EditEnd", QStringLiteral("Ende"));
    PopFormButtonEnd = NewPickerButton(this, "PopFormButtonEnd", QStringLiteral("Ende wählen"));
    m_timeRow[2]->addWidget(EditEnd);
    m_timeRow[2]->addWidget(PopFormButtonEnd);
    timeLabel(QStringLiteral("Dauer:"), 3);
    EditDauer = newEntryTimeEdit(this, "EditDauer", QStringLiteral("Dauer"));
    LabelDauer = new QLabel(QStringLiteral("Std:Min"), this);
    LabelDauer->setObjectName(QStringLiteral("LabelDauer"));
    m_timeRow[3]->addWidget(EditDauer);
    m_timeRow[3]->addWidget(LabelDauer);
    // The stretch comes last and pushes the fields to the left. A widget that a derived dialog
    // should place next to them has to be inserted before the stretch; one merely appended ends up
    // at the right edge.
    for (QHBoxLayout* row : m_timeRow)
        row->addStretch(1);

    m_afterTimesSlot = new QVBoxLayout;
    column->addLayout(m_afterTimesSlot);

    // The project, partial service and activity widgets are children of this panel, so hiding or
    // disabling it affects all three rows at once.
    PanelPause = new QWidget(this);
    PanelPause->setObjectName(QStringLiteral("PanelPause"));
    m_prjGrid = new QGridLayout(PanelPause);
    m_prjGrid->setContentsMargins(0, 0, 0, 0);
    prjRow(0, QStringLiteral("Projekt"), "EditPrj", "PopFormBtnPrj", "lbProjBez", EditPrj, PopFormBtnPrj, lbProjBez);
    prjRow(1, QStringLiteral("Teilleistung"), "EditTeillst", "PopFormBtnTeillst", "lbTlBez", EditTeillst, PopFormBtnTeillst,
           lbTlBez);
    // This row is built without prjRow because it has no description label and carries a second
    // button.
    prjLabel(QStringLiteral("Tätigkeit:"), 2);
    EditTaetig = newEntryLineEdit(PanelPause, "EditTaetig", QStringLiteral("Tätigkeit"));
    PopFormBtnTaetig = NewPickerButton(PanelPause, "PopFormBtnTaetig", QStringLiteral("Tätigkeit wählen"));
    btnTaetigHinzu = new QPushButton(QStringLiteral("+"), PanelPause);
    btnTaetigHinzu->setObjectName(QStringLiteral("btnTaetigHinzu"));
    btnTaetigHinzu->setToolTip(QStringLiteral("Fügt die eingegebene Tätigkeit der Liste der Tätigkeiten hinzu"));
    btnTaetigHinzu->setAccessibleName(QStringLiteral("Tätigkeit hinzufügen"));
    btnTaetigHinzu->setFixedWidth(26);
    // shown by a host that hands over OnAddTaetig (the calendar window does)
    btnTaetigHinzu->hide();
    // The edit covers columns 1 to 3, where the rows above have edit, button and description. The
    // picker button therefore sits in column 4 and the "+" in column 5, and column 3 takes the
    // spare width.
    m_prjGrid->addWidget(EditTaetig, 2, 1, 1, 3);
    m_prjGrid->addWidget(PopFormBtnTaetig, 2, 4);
    m_prjGrid->addWidget(btnTaetigHinzu, 2, 5);
    m_prjGrid->setColumnStretch(3, 1);
    column->addWidget(PanelPause);

    auto* memoHead = new QHBoxLayout;
    auto* memoLabel = new QLabel(QStringLiteral("Bemerkung:"), this);
    memoHead->addWidget(memoLabel);
    memoHead->addStretch(1);
    spbShowParagraphs = new QToolButton(this);
    spbShowParagraphs->setObjectName(QStringLiteral("spbShowParagraphs"));
    spbShowParagraphs->setText(QString(QChar(0x00B6)));
    spbShowParagraphs->setCheckable(true);
    spbShowParagraphs->setToolTip(QStringLiteral("Absatzmarken anzeigen"));
    spbShowParagraphs->setAccessibleName(QStringLiteral("Absatzmarken anzeigen"));
    memoHead->addWidget(spbShowParagraphs);
    column->addLayout(memoHead);
    Memo = new TBemerkMemo(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setAccessibleName(QStringLiteral("Bemerkung"));
    Memo->setTabChangesFocus(true);
    Memo->setMinimumHeight(70);
    memoLabel->setBuddy(Memo);
    column->addWidget(Memo, 1);
    m_bottomSlot = new QVBoxLayout;
    column->addLayout(m_bottomSlot);

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addStretch(1);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("&Abbrechen"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hilfe"), this);
    for (auto [b, name, acc] : {std::tuple{OKBtn, "OKBtn", "OK"}, std::tuple{CancelBtn, "CancelBtn", "Abbrechen"},
                                std::tuple{HelpBtn, "HelpBtn", "Hilfe"}}) {
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(QString::fromUtf8(acc));
        // With autoDefault on, a focused button would take over the default role; switched off, OK
        // stays the default button.
        b->setAutoDefault(false);
        m_buttonRow->addWidget(b);
    }
    OKBtn->setDefault(true);
    outer->addLayout(m_buttonRow);

    // The timer is single shot, and starting it again while it runs restarts the 100 ms, so two
    // locked picks in quick succession give one message with the later text.
    TimerShowMessage = new QTimer(this);
    TimerShowMessage->setSingleShot(true);
    TimerShowMessage->setInterval(100);
    connect(TimerShowMessage, &QTimer::timeout, this, &TDialogPlannerItemCustom::showLockedMessage);

    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnTaetigHinzu, &QPushButton::clicked, this, &TDialogPlannerItemCustom::btnTaetigHinzuClick);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(0); });
    connect(spbShowParagraphs, &QToolButton::toggled, Memo, &TBemerkMemo::SetShowParagraphs);
    // Start and end share this handler: the link first brings the dependent field up to date, then
    // the change is recorded. The duration edit only informs the link, so it marks a change only
    // through a start or end the link rewrites.
    const auto timeChanged = [this] {
        m_timeLink.StartOrEndChanged();
        markDatumChanged();
    };
    connect(EditStart, &QLineEdit::textChanged, this, timeChanged);
    connect(EditEnd, &QLineEdit::textChanged, this, timeChanged);
    connect(EditDauer, &QLineEdit::textChanged, this, [this] { m_timeLink.DauerChanged(); });
    connect(EditMa, &QLineEdit::textChanged, this, [this] {
        if (FormVisible)
            fMaChanged = true;
    });

    // The pickers are not built here. Each button calls its function when a form is needed, so the
    // form gets the field text, filters and PopUpKey of that moment.
    PopFormBtnMa->OnCreatePopUpForm = [this](QWidget* owner) { return createMaPicker(owner); };
    PopFormBtnPrj->OnCreatePopUpForm = [this](QWidget* owner) { return createPrjPicker(owner); };
    PopFormBtnTeillst->OnCreatePopUpForm = [this](QWidget* owner) { return createTeillstPicker(owner); };
    PopFormBtnTaetig->OnCreatePopUpForm = [this](QWidget* owner) { return createTaetigPicker(owner); };
    PopFormButtonStart->OnCreatePopUpForm = [this](QWidget* owner) { return createTimePicker(owner, EditStart); };
    PopFormButtonEnd->OnCreatePopUpForm = [this](QWidget* owner) { return createTimePicker(owner, EditEnd); };
    addTypeAheadField(EditMa, PopFormBtnMa);
    addTypeAheadField(EditPrj, PopFormBtnPrj);
    addTypeAheadField(EditTeillst, PopFormBtnTeillst);
    addTypeAheadField(EditTaetig, PopFormBtnTaetig);
    // The time edits get the event filter for Enter and the cursor keys only. They are not in
    // m_typeAhead, so typed digits reach the mask.
    for (QLineEdit* e : {static_cast<QLineEdit*>(EditStart), static_cast<QLineEdit*>(EditEnd),
                         static_cast<QLineEdit*>(EditDauer)})
        e->installEventFilter(this);
}

// Defined here and not in the header, because m_rechte is a unique_ptr to a type the header only
// declares, and deleting it needs the complete type.
TDialogPlannerItemCustom::~TDialogPlannerItemCustom() = default;

TPopFormButton* TDialogPlannerItemCustom::NewPickerButton(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* b = new TPopFormButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(accessibleName);
    b->setFixedWidth(26);
    b->SetShowDropdownArrow(true);
    // Enter and the cursor keys go from field to field; typing into a field opens its picker
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* TDialogPlannerItemCustom::timeLabel(const QString& caption, int row)
{
    auto* l = new QLabel(caption, this);
    m_timeGrid->addWidget(l, row, 0);
    return l;
}

// Creates the three widgets and hands them back through the reference parameters; PanelPause and
// m_prjGrid must exist already. The caption "Projekt" gives the label "Projekt:", the edit's
// accessible name "Projekt" and the button's "Projekt wählen".
QLabel* TDialogPlannerItemCustom::prjRow(int row, const QString& caption, const char* editName, const char* buttonName,
                                         const char* bezName, QLineEdit*& edit, TPopFormButton*& button, QLabel*& bez)
{
    QLabel* label = prjLabel(caption + QLatin1Char(':'), row);
    edit = newEntryLineEdit(PanelPause, editName, caption);
    button = NewPickerButton(PanelPause, buttonName, caption + QStringLiteral(" wählen"));
    bez = new QLabel(PanelPause);
    bez->setObjectName(QString::fromLatin1(bezName));
    m_prjGrid->addWidget(edit, row, 1);
    m_prjGrid->addWidget(button, row, 2);
    m_prjGrid->addWidget(bez, row, 3, 1, 2);
    return label;
}

QLabel* TDialogPlannerItemCustom::prjLabel(const QString& caption, int row)
{
    auto* l = new QLabel(caption, PanelPause);
    m_prjGrid->addWidget(l, row, 0);
    return l;
}

// Registering the same edit again replaces its button. Qt keeps a filter object only once per
// watched object, so an edit may also be passed to selectOnFocus without its events arriving
// twice.
void TDialogPlannerItemCustom::addTypeAheadField(QLineEdit* edit, TPopFormButton* button)
{
    m_typeAhead.insert(edit, button);
    edit->installEventFilter(this);
}

void TDialogPlannerItemCustom::selectOnFocus(QLineEdit* edit)
{
    m_selectOnFocus.append(edit);
    edit->installEventFilter(this);
}

// Without loaded language strings the bare number is shown, for example "2600". The two-argument
// text is used only when arg2 is not empty.
void TDialogPlannerItemCustom::showText(int id, const QString& arg1, const QString& arg2, bool info)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = !s ? QString::number(id) : arg2.isEmpty() ? s->GetMsgString(id, arg1) : s->GetMsgString2(id, arg1, arg2);
    if (info)
        ShowInfoMsg(text);
    else
        ShowErrorMsg(text);
}

// The day comes from the last SetStartDateTime and typing changes only the time: a start set to
// Monday 08:00 and edited to 09:30 gives Monday 09:30.
QDateTime TDialogPlannerItemCustom::GetStartDateTime() const { return entryTimeOnDay(fStartDay, EditStart->text()); }

// The end keeps a day of its own, so an entry set to end on Tuesday at 02:00 still ends on Tuesday
// after its time is edited.
QDateTime TDialogPlannerItemCustom::GetEndDateTime() const { return entryTimeOnDay(fEndDay, EditEnd->text()); }

void TDialogPlannerItemCustom::SetStartDateTime(const QDateTime& value)
{
    // The day is stored before the text, because setText emits textChanged at once and a handler
    // asking for the start would otherwise combine the new time with the old day.
    fStartDay = value.date();
    EditStart->setText(entryTimeText(value));
}

void TDialogPlannerItemCustom::SetEndDateTime(const QDateTime& value)
{
    fEndDay = value.date();
    EditEnd->setText(entryTimeText(value));
}

// Acts on the OK button alone; the fields stay as they are. A derived dialog that wants them
// locked has to extend this method.
void TDialogPlannerItemCustom::SetReadOnly(bool value)
{
    fReadOnly = value;
    OKBtn->setEnabled(!value);
}

QString TDialogPlannerItemCustom::PrjNr() const { return EditPrj->text(); }

// The description is looked up in the project tree and is emptied when there is no tree, no number
// or no match, while the number stays in the field. A description of the caller's own must
// therefore be set afterwards with SetPrjBez. SelectedPti is not touched.
void TDialogPlannerItemCustom::SetPrjNr(const QString& number)
{
    EditPrj->setText(number);
    const TPrjTree* tree = GetPrjTree();
    const TPrjTreeItem* pti = tree && !number.isEmpty() ? tree->FindPrjByNr(number) : nullptr;
    lbProjBez->setText(pti ? pti->PrjBez() : QString());
}

QString TDialogPlannerItemCustom::PrjBez() const { return lbProjBez->text(); }
void TDialogPlannerItemCustom::SetPrjBez(const QString& text) { lbProjBez->setText(text); }
QString TDialogPlannerItemCustom::Teillst() const { return EditTeillst->text(); }

void TDialogPlannerItemCustom::SetTeillst(const QString& kuerzel)
{
    EditTeillst->setText(kuerzel);
    // The lookup uses the project number in the field at this moment, so SetPrjNr has to be called
    // first.
    lbTlBez->setText(GetTeilleistungBezeich(EditPrj->text(), kuerzel));
}

QString TDialogPlannerItemCustom::Taetig() const { return EditTaetig->text(); }
void TDialogPlannerItemCustom::SetTaetig(const QString& text) { EditTaetig->setText(text); }
QString TDialogPlannerItemCustom::Bemerk() const { return Memo->toPlainText(); }
void TDialogPlannerItemCustom::SetBemerk(const QString& text) { Memo->setPlainText(text); }
QString TDialogPlannerItemCustom::Ma() const { return EditMa->text(); }
// Before the dialog is shown this does not count as a change. While it is visible, a different
// text sets fMaChanged just as typing does.
void TDialogPlannerItemCustom::SetMa(const QString& kuerzel) { EditMa->setText(kuerzel); }

void TDialogPlannerItemCustom::SetMaEnabled(bool on) { EditMa->setEnabled(on); }

void TDialogPlannerItemCustom::SetAddTaetig(std::function<void(const QString& taetig)> add)
{
    OnAddTaetig = std::move(add);
    // The button was hidden explicitly in the constructor, so it would stay hidden when the dialog
    // opens without this call.
    btnTaetigHinzu->show();
}

void TDialogPlannerItemCustom::FocusPrjOnShow()
{
    // Deferred to the event loop, so it takes effect after a dialog shown right after this call
    // has opened. The edit is the context object, which drops the call if the edit is gone by
    // then.
    QTimer::singleShot(0, EditPrj, [edit = EditPrj] { edit->setFocus(); });
}

bool TDialogPlannerItemCustom::TeillstAllowed(const QString& prjNr, const QString& teillst)
{
    return TEintragKern::TeillstAllowed(prjNr, teillst);
}

bool TDialogPlannerItemCustom::ProjectExists(const QString& prjNr) { return TEintragKern::ProjectExists(prjNr); }

// The check and the later add use the same trimmed text. Only an outcome of kind Question,
// confirmed with yes, leads to OnAddTaetig; every other outcome is just shown, and the field keeps
// its text.
void TDialogPlannerItemCustom::btnTaetigHinzuClick()
{
    const QString taetig = EditTaetig->text().trimmed();
    const TOutcome o = TEintragKern::CheckNewTaetig(taetig, *m_rechte, CurrentUserName());
    if (o.kind == TOutcome::Kind::Question) {
        if (AskYesNo(o.message, 0) == mrYes && OnAddTaetig)
            OnAddTaetig(taetig);
        return;
    }
    // This one outcome has its own heading text and a further text, so it goes to a task dialog;
    // without language strings those two are empty and only the message remains.
    if (o.textNumber == 5313) {
        const TSprachStringsTxt* s = SprachStrings();
        TaskDialogInfo(this, s ? s->LoadStr(5313) : QString(), o.message, s ? s->LoadStr(5315) : QString(), false);
    } else {
        ShowOutcome(o);
    }
}

void TDialogPlannerItemCustom::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // Running FormShow for them would reset the paragraph button to its stored state while the
    // user is working.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TDialogPlannerItemCustom::FormShow()
{
    // Runs while FormVisible is still false, so filling in the duration is not taken for a change
    // by the user.
    UpdateDauer();
    bool showParagraphs = false;
    try {
        TSaveDlgValues values(kEntryRememberName);
        values.Open();
        showParagraphs = values.ReadBool(QStringLiteral("ShowParagraphs"), false);
        values.Close();
    } catch (const VarodanError&) {
        // the dialog opens with the defaults
    }
    spbShowParagraphs->setChecked(showParagraphs);
    // setChecked emits toggled only when the state changes, so the memo is set directly to match
    // the button in either case.
    Memo->SetShowParagraphs(showParagraphs);
    QString filterWrite;
    // The call returns the right and fills TaetigRechteFilter, which the activity picker uses.
    // RechtTaetig is -1 until then, so the exception for the full right (0) in eventFilter does
    // not apply earlier.
    RechtTaetig = m_rechte->GetRechte(CurrentUserName(), QStringLiteral("FrmTaet"), TaetigRechteFilter, filterWrite, -1);
    FormVisible = true;
}

void TDialogPlannerItemCustom::done(int result)
{
    // accept and reject both end in done, so this runs for either result, and before the base
    // class hides the dialog.
    FormClose();
    QDialog::done(result);
}

void TDialogPlannerItemCustom::FormClose()
{
    // Changes to the fields after this point no longer count. The two change flags keep their
    // values for the caller to read after closing; nothing resets them, so they also carry over if
    // the same object is shown again.
    FormVisible = false;
    // A message about a locked project that is still waiting must not appear after the dialog has
    // closed.
    TimerShowMessage->stop();
    try {
        TSaveDlgValues values(kEntryRememberName);
        values.Open();
        values.WriteBool(QStringLiteral("ShowParagraphs"), spbShowParagraphs->isChecked());
        values.Close();
    } catch (const VarodanError& e) {
        // The error is reported but not passed on, so a failure to store this option does not keep
        // the dialog open.
        ShowErrorMsg(ExceptionText(e));
    }
}

// Handles focus and key events of the registered line edits; returning true consumes an event,
// returning false lets the edit process it. Enter and the up and down keys move between fields,
// and in type-ahead fields a printable character opens the picker.
bool TDialogPlannerItemCustom::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::FocusIn && m_selectOnFocus.contains(edit)) {
        // after the edit's own focus handling, which places the cursor
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        return false;
    }
    if (!edit || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift is not excluded, so capital letters open a picker as well.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        // Consuming Enter here also keeps it from reaching the dialog, where it would press the
        // default OK button.
        focusNextChild();
        return true;
    case Qt::Key_Up:
        focusPreviousChild();
        return true;
    default: break;
    }
    const auto found = m_typeAhead.constFind(edit);
    if (found == m_typeAhead.constEnd())
        return false;
    if (edit == EditTaetig && RechtTaetig == 0)
        return false;  // with the full right on activities a new one may be typed
    // Typing "a" gives the one printable character "a" and goes on to the picker. Backspace gives
    // a control character, and an arrow key gives an empty text, so both are left to the edit.
    const QString text = key->text();
    if (!plain || text.size() != 1 || !text.at(0).isPrint())
        return false;  // copy, paste, cut, backspace, tab, escape and cursor keys pass
    if (TPopFormButton* button = found.value()) {
        // Set before the click so that the create function finds the key, and cleared afterwards
        // so that opening the picker with the mouse later passes an empty one.
        PopUpKey = text;
        button->Click();
        PopUpKey.clear();
    }
    // The character is consumed even when no button is registered, so it never lands in the field
    // itself.
    return true;
}

TPopUpForm* TDialogPlannerItemCustom::createMaPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlMA(owner, RechteFilter, false);
    // The picker gets both the current employee and the typed key to find its starting entry; the
    // key is empty when the button was clicked.
    p->SetIndexToPopupKey(EditMa->text(), PopUpKey);
    p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
        if (mr == mrOk)
            EditMa->setText(result);
    };
    return p;
}

TPopUpForm* TDialogPlannerItemCustom::createPrjPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlPrjTree(owner, PrjRechteFilter);
    p->SetShowCheckboxAbgeschl(GlobalVars().ShowAbgeschlInPopup);
    p->SetFw(fwPrj);
    p->SetIndexToPopupKey(EditPrj->text(), PopUpKey);
    p->PopUpClosed = [this](TPopUpForm* sender, int mr, const QString& result) {
        if (mr != mrOk)
            return;
        // When the picker names no tree item, the returned number is looked up in the tree. If
        // that finds nothing either, prjChosen gets null and leaves the fields alone.
        TPrjTreeItem* pti = static_cast<TPopUpFormWahlPrjTree*>(sender)->SelectedPrj();
        if (!pti && GetPrjTree())
            pti = GetPrjTree()->FindPrjByNr(result);
        prjChosen(pti);
    };
    return p;
}

void TDialogPlannerItemCustom::prjChosen(TPrjTreeItem* pti)
{
    // Stored before the lock is checked, so SelectedPti names the last pick, which for a locked
    // project differs from what the fields show.
    m_selectedPti = pti;
    if (!pti)
        return;
    if (pti->Locked) {
        // shown once the picker has gone, so that the box does not fight it for the focus
        m_lockedText = pti->PrjNr() + QStringLiteral(", ") + pti->PrjBez();
        // The fields keep the previous project; only the message text, number and description
        // joined by a comma, is prepared for showLockedMessage.
        TimerShowMessage->start();
        return;
    }
    EditPrj->setText(pti->PrjNr());
    lbProjBez->setText(pti->PrjBez());
}

void TDialogPlannerItemCustom::showLockedMessage() { showText(2601, m_lockedText); }

// Partial services are picked within one project, so a project number is required. Without one the
// user gets text 2600 and no form is created.
TPopUpForm* TDialogPlannerItemCustom::createTeillstPicker(QWidget* owner)
{
    if (EditPrj->text().trimmed().isEmpty()) {
        showText(2600);
        return nullptr;
    }
    auto* p = new TPopUpFormWahlTeillst(owner, QString(), EditPrj->text());
    p->SetIndexToPopupKey(EditTeillst->text(), PopUpKey);
    p->PopUpClosed = [this](TPopUpForm* sender, int mr, const QString& result) {
        if (mr != mrOk)
            return;
        EditTeillst->setText(result);
        // The description comes straight from the picker, which saves the lookup that SetTeillst
        // makes.
        lbTlBez->setText(static_cast<TPopUpFormWahlTeillst*>(sender)->Bezeich());
    };
    return p;
}

TPopUpForm* TDialogPlannerItemCustom::createTaetigPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlTaetig(owner, TaetigRechteFilter);
    p->fw = fwTaetig;
    p->SetIndexToPopupKey(EditTaetig->text(), PopUpKey);
    p->PopUpClosed = [this](TPopUpForm* sender, int mr, const QString&) {
        if (mr != mrOk)
            return;
        const auto* picker = static_cast<TPopUpFormWahlTaetig*>(sender);
        // The field takes the activity's Bezeich from the picker; the result string of the
        // callback is not used.
        EditTaetig->setText(picker->Bezeich());
        // The activity's remark only fills an empty memo, so text already entered is not
        // overwritten by a pick.
        if (Memo->toPlainText().isEmpty())
            Memo->setPlainText(picker->Bemerkung());
    };
    return p;
}

// Serves start and end alike; the edit passed in supplies the starting value and receives the
// result. Writing it emits textChanged, so the time link reacts as it does to typing.
TPopUpForm* TDialogPlannerItemCustom::createTimePicker(QWidget* owner, QLineEdit* edit)
{
    auto* p = new TPopupFormTimePicker(owner);
    p->SetIndex(edit->text());
    p->PopUpClosed = [edit](TPopUpForm*, int mr, const QString& result) {
        if (mr == mrOk)
            edit->setText(result);
    };
    return p;
}
