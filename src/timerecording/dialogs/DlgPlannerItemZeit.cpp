/*
 * Extends the base entry dialog with the kind of entry, the pause row, the parameter frame and the
 * checks behind OK. The constructor fills layout slots of the base class; callers then preset
 * values through the setters, and FormShow empties what is not to be kept, applies the standard
 * pause and loads the parameters. OK checks the time texts before anything parses them, then the
 * required fields, the project number and midnight, and last asks OnSave whether the dialog may
 * close. fItemID steers much of this: a negative id stands for a new entry.
 */
#include "DlgPlannerItemZeit.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "BemerkMemo.h"
#include "DatabaseError.h"
#include "DateFunctions.h"
#include "EintragKern.h"
#include "ExceptionText.h"
#include "FormatSettings.h"
#include "FrameProjektparameter.h"
#include "Global.h"
#include "GlobalLookups.h"
#include "MessageDlg.h"
#include "MyMaskEdit.h"
#include "ParamGridRules.h"
#include "ProjParamValues.h"
#include "PopFormButton.h"
#include "PopupFormTimePicker.h"
#include "SaveDlgValues.h"
#include "SpinEdit.h"
#include "Sprache.h"
#include "VarodanError.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Buttons and boxes are named for screen readers by their caption without the "&".
template <class W>
W* entryCaptioned(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setAccessibleName(QString(w->text()).remove(QLatin1Char('&')));
    return w;
}

// The two arrows are named separately for screen readers, with the caption as prefix: "Dauer"
// gives "Dauer erhöhen" and "Dauer verringern".
void nameEntrySpinButton(TMySpinButton* spin, const char* name, const QString& what)
{
    spin->setObjectName(QString::fromLatin1(name));
    spin->UpButton()->setAccessibleName(what + QStringLiteral(" erhöhen"));
    spin->DownButton()->setAccessibleName(what + QStringLiteral(" verringern"));
    spin->setFixedSize(18, 24);
}

}  // namespace

TDialogPlannerItemZeit::TDialogPlannerItemZeit(QWidget* parent) : TDialogPlannerItemCustom(parent)
{
    // readRemembered hands the object name to TSaveDlgValues when the dialog is first shown, so a
    // name that a subclass sets in its own constructor is the one used.
    setObjectName(QStringLiteral("DialogPlannerItemZeit"));
    EditStart->SetEditMask(GetTimeEditMask());
    EditEnd->SetEditMask(GetTimeEditMask());
    // OK names the field and the typed text of a half-typed time; the mask's own check on
    // leaving would show a second, vaguer message first
    EditStart->SetDoValidate(false);
    EditEnd->SetDoValidate(false);

    GroupBoxTyp = new QGroupBox(QStringLiteral("Typ"), this);
    GroupBoxTyp->setObjectName(QStringLiteral("GroupBoxTyp"));
    auto* typLayout = new QGridLayout(GroupBoxTyp);
    rbTypArbeit = entryCaptioned(new QRadioButton(QStringLiteral("Arbeitszeit"), GroupBoxTyp), "rbTypArbeit");
    rbTypPause = entryCaptioned(new QRadioButton(QStringLiteral("Pause"), GroupBoxTyp), "rbTypPause");
    rbTypUeberst = entryCaptioned(new QRadioButton(QStringLiteral("Überstundenabbau"), GroupBoxTyp), "rbTypUeberst");
    rbTypSonst = entryCaptioned(new QRadioButton(QStringLiteral("sonstige Fehlzeit"), GroupBoxTyp), "rbTypSonst");
    rbTypUnbez = entryCaptioned(new QRadioButton(QStringLiteral("unbez. Abwesenheit"), GroupBoxTyp), "rbTypUnbez");
    typLayout->addWidget(rbTypArbeit, 0, 0);
    typLayout->addWidget(rbTypPause, 0, 1);
    typLayout->addWidget(rbTypUeberst, 0, 2);
    typLayout->addWidget(rbTypSonst, 1, 1);
    typLayout->addWidget(rbTypUnbez, 1, 2);
    // setChecked does not emit clicked, so typClick does not run here; fTyp already starts as
    // ztArbeit and matches this button.
    rbTypArbeit->setChecked(true);
    m_topSlot->addWidget(GroupBoxTyp);
    // clicked comes from the user (or click()), not from setChecked, which is why SetTyp has to
    // call typClick itself.
    for (QRadioButton* rb : {rbTypArbeit, rbTypPause, rbTypUeberst, rbTypSonst, rbTypUnbez})
        connect(rb, &QRadioButton::clicked, this, &TDialogPlannerItemZeit::typClick);

    SpinBtnDauer = new TMySpinButton(this);
    nameEntrySpinButton(SpinBtnDauer, "SpinBtnDauer", QStringLiteral("Dauer"));
    m_timeRow[3]->insertWidget(1, SpinBtnDauer);
    SpinBtnDauer->OnUpClick = [this] { spinDauer(true); };
    SpinBtnDauer->OnDownClick = [this] { spinDauer(false); };

    PausePanel = new QWidget(this);
    PausePanel->setObjectName(QStringLiteral("PausePanel"));
    auto* pauseOuter = new QVBoxLayout(PausePanel);
    pauseOuter->setContentsMargins(0, 0, 0, 0);
    auto* bevelPause = new QFrame(PausePanel);
    bevelPause->setObjectName(QStringLiteral("BevelPause"));
    bevelPause->setFrameShape(QFrame::HLine);
    bevelPause->setFrameShadow(QFrame::Sunken);
    pauseOuter->addWidget(bevelPause);
    auto* pauseRow = new QHBoxLayout;
    pauseOuter->addLayout(pauseRow);
    pauseRow->addWidget(new QLabel(QStringLiteral("davon Pause:"), PausePanel));
    auto* lbPause1 = new QLabel(QStringLiteral("Beginn:"), PausePanel);
    pauseRow->addWidget(lbPause1);
    EditPauseStart = new TMyMaskEdit(PausePanel);
    EditPauseStart->setObjectName(QStringLiteral("EditPauseStart"));
    EditPauseStart->setAccessibleName(QStringLiteral("Pause Beginn"));
    EditPauseStart->SetEditMask(QStringLiteral("!90:00;1;_"));
    EditPauseStart->SetDoValidate(false);
    EditPauseStart->setFixedWidth(60);
    pauseRow->addWidget(EditPauseStart);
    PopFormButtonPause = NewPickerButton(PausePanel, "PopFormButtonPause", QStringLiteral("Pause Beginn wählen"));
    pauseRow->addWidget(PopFormButtonPause);
    pauseRow->addWidget(new QLabel(QStringLiteral("Dauer:"), PausePanel));
    EditPauseDauer = new TMyMaskEdit(PausePanel);
    EditPauseDauer->setObjectName(QStringLiteral("EditPauseDauer"));
    EditPauseDauer->setAccessibleName(QStringLiteral("Pause Dauer"));
    EditPauseDauer->SetEditMask(QStringLiteral("!90:00;1;_"));
    EditPauseDauer->SetDoValidate(false);
    EditPauseDauer->setFixedWidth(60);
    pauseRow->addWidget(EditPauseDauer);
    SpinBtnPause = new TMySpinButton(PausePanel);
    nameEntrySpinButton(SpinBtnPause, "SpinBtnPause", QStringLiteral("Pause"));
    pauseRow->addWidget(SpinBtnPause);
    pauseRow->addWidget(new QLabel(QStringLiteral("Std:Min"), PausePanel));
    cbPauseMitte = entryCaptioned(new QCheckBox(QStringLiteral("mittig"), PausePanel), "cbPauseMitte");
    pauseRow->addWidget(cbPauseMitte);
    pauseRow->addStretch(1);
    m_afterTimesSlot->addWidget(PausePanel);
    SpinBtnPause->OnUpClick = [this] { spinPause(true); };
    SpinBtnPause->OnDownClick = [this] { spinPause(false); };
    // toggled also fires for setChecked, so presets from code switch the start field too, but only
    // when the state really changes.
    connect(cbPauseMitte, &QCheckBox::toggled, this, &TDialogPlannerItemZeit::setPauseStartEnabled);
    connect(cbPauseMitte, &QCheckBox::toggled, lbPause1, [lbPause1](bool mitte) { lbPause1->setEnabled(!mitte); });
    PopFormButtonPause->OnCreatePopUpForm = [this](QWidget* owner) -> TPopUpForm* {
        auto* p = new TPopupFormTimePicker(owner);
        // The picker opens on the text now in the field, and its result is taken over only when it
        // closes with mrOk; any other way of closing leaves the field as it was.
        p->SetIndex(EditPauseStart->text());
        p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
            if (mr == mrOk)
                EditPauseStart->setText(result);
        };
        return p;
    };
    EditPauseStart->installEventFilter(this);
    selectOnFocus(EditDauer);
    selectOnFocus(EditPauseDauer);

    // The task row: for accounts of the full edition of the mobile service only, which this
    // program does not know of.
    lbVorgang = prjRow(3, QStringLiteral("Vorgang"), "EditVorg", "PopFormBtnVorg", "lbVorgBez", EditVorg, PopFormBtnVorg,
                       lbVorgBez);
    lbVorgang->setObjectName(QStringLiteral("lbVorgang"));
    PopFormBtnVorg->OnCreatePopUpForm = [](QWidget*) -> TPopUpForm* { return nullptr; };
    addTypeAheadField(EditVorg, nullptr);
    // The hidden widgets must stay alive: SetVorgang, Vorgang, FormShow and EntryCheck go on
    // reading and writing them.
    for (QWidget* w : std::initializer_list<QWidget*>{lbVorgang, EditVorg, PopFormBtnVorg, lbVorgBez})
        w->hide();
    cbBesLeist = entryCaptioned(new QCheckBox(QStringLiteral("besondere Leistung"), PanelPause), "cbBesLeist");
    m_prjGrid->addWidget(cbBesLeist, 4, 1, 1, 3);
    cbBesLeist->hide();

    GroupBoxParameter = new QGroupBox(QStringLiteral("Parameter"), this);
    GroupBoxParameter->setObjectName(QStringLiteral("GroupBoxParameter"));
    auto* paramLayout = new QVBoxLayout(GroupBoxParameter);
    FrameParameter = new TFrameProjektparameter(GroupBoxParameter);
    FrameParameter->setObjectName(QStringLiteral("FrameParameter"));
    FrameParameter->setAccessibleName(QStringLiteral("Zeitparameter"));
    FrameParameter->setMinimumWidth(330);  // both columns without scrolling
    paramLayout->addWidget(FrameParameter);
    m_mainRow->addWidget(GroupBoxParameter, 1);
    GroupBoxParameter->hide();
    // Without time parameters the frame stays uninitialised. The same test therefore guards
    // loadParameters, ParameterValues and the project handler below, and must stay in step with
    // this one.
    if (AllParams() && AllParams()->ZeitParams())
        FrameParameter->Init(AllParams()->ZeitParams());

    cbSaveControlsValues = entryCaptioned(new QCheckBox(QStringLiteral("Eingaben für nächsten Eintrag merken"), this),
                                     "cbSaveControlsValues");
    cbSaveControlsValues->setChecked(true);
    m_bottomSlot->addWidget(cbSaveControlsValues);

    btnParam = entryCaptioned(new QPushButton(QStringLiteral("Mehr"), this), "btnParam");
    btnParam->setAccessibleName(QStringLiteral("Zeitparameter"));
    btnParam->setToolTip(QStringLiteral("Zeitparameter und Aufwendungen anzeigen"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so with the focus here
    // Enter would toggle the parameters instead of going to OK.
    btnParam->setAutoDefault(false);
    m_buttonRow->insertWidget(0, btnParam);
    connect(btnParam, &QPushButton::clicked, this, [this] { SetParameterVisible(!fParameterVisible); });

    // textChanged fires for typed input and for setText alike. A changed number cancels the
    // earlier finding that it names no project. While FormVisible is false only the number is
    // passed on, as loadParameters fetches the values when the dialog is shown; after that each
    // change of project loads its defaults into the grid.
    connect(EditPrj, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_unknownPrj = false;
        FrameParameter->SetPrjNr(text);
        if (!FormVisible || !AllParams() || !AllParams()->ZeitParams())
            return;
        try {
            FrameParameter->GetParameterFromDefaults(text);
        } catch (const VarodanError& e) {
            ShowErrorMsg(ExceptionText(e));
        }
    });
    connect(OKBtn, &QPushButton::clicked, this, &TDialogPlannerItemZeit::OKBtnClick);
    SetPauseStd(0);
    cbPauseMitte->setChecked(true);
    setPauseStartEnabled();
}

TDialogPlannerItemZeit::~TDialogPlannerItemZeit() = default;

// Checks the button first and then lets typClick derive fTyp and the visible panels from the
// buttons, so that a kind set by code and one clicked by the user take the same path.
void TDialogPlannerItemZeit::SetTyp(TZeitTyp value)
{
    switch (value) {
    case ztArbeit: rbTypArbeit->setChecked(true); break;
    case ztPause: rbTypPause->setChecked(true); break;
    case ztUeberst: rbTypUeberst->setChecked(true); break;
    case ztSonst: rbTypSonst->setChecked(true); break;
    case ztUnbez: rbTypUnbez->setChecked(true); break;
    }
    typClick();
}

// Takes the kind from the radio buttons, with ztSonst as the fallback. Project and pause panels
// are shown for work only, while the parameter box is merely disabled, because whether it is
// visible belongs to SetParameterVisible. OKBtnClick calls this again so that fTyp surely matches
// the buttons before the entry is saved.
void TDialogPlannerItemZeit::typClick()
{
    const bool work = rbTypArbeit->isChecked();
    PanelPause->setVisible(work);
    PausePanel->setVisible(work);
    PausePanel->setEnabled(work);
    GroupBoxParameter->setEnabled(work);
    if (work)
        fTyp = ztArbeit;
    else if (rbTypPause->isChecked())
        fTyp = ztPause;
    else if (rbTypUnbez->isChecked())
        fTyp = ztUnbez;
    else if (rbTypUeberst->isChecked())
        fTyp = ztUeberst;
    else
        fTyp = ztSonst;
}

// Sets the flag, the box and the button text together; FormClose stores the flag, so changing only
// the box would lose the choice.
void TDialogPlannerItemZeit::SetParameterVisible(bool on)
{
    fParameterVisible = on;
    GroupBoxParameter->setVisible(on);
    btnParam->setText(on ? QStringLiteral("Weniger") : QStringLiteral("Mehr"));
    btnParam->setToolTip(on ? QStringLiteral("Zeitparameter und Aufwendungen verbergen")
                            : QStringLiteral("Zeitparameter und Aufwendungen anzeigen"));
    // The layout caches its size hint; it is invalidated first so that adjustSize fits the window
    // to the box just shown or hidden.
    layout()->invalidate();
    adjustSize();
}

double TDialogPlannerItemZeit::PauseStd() const { return PauseStdFromText(EditPauseDauer->text()); }

void TDialogPlannerItemZeit::SetPauseStd(double hours) { EditPauseDauer->setText(PauseTextFromStd(hours)); }

// 00:00 is the marker for a pause in the middle of the entry, and SetPauseStart reads it the same
// way. An unreadable start text gives 00:00 as well, so the caller gets a valid time in each case.
QTime TDialogPlannerItemZeit::PauseStart() const
{
    QTime time(0, 0);
    // The reset makes the result independent of what a failed read may have left in the variable.
    if (!cbPauseMitte->isChecked() && !ReadEntryTime(EditPauseStart->text(), time))
        time = QTime(0, 0);
    return time;
}

// Seconds are cut off before the comparison with the 00:00 marker: 12:30:45 becomes 12:30 and
// unticks the box, while 00:00:30 or an invalid time becomes 00:00 and ticks it.
void TDialogPlannerItemZeit::SetPauseStart(const QTime& time)
{
    const QTime t = time.isValid() ? QTime(time.hour(), time.minute()) : QTime(0, 0);
    cbPauseMitte->setChecked(t == QTime(0, 0));
    EditPauseStart->setText(t.toString(QtDateTimeFormat(formatSettings().shortTimeFormat)));
    // Called directly because toggled stays silent when the box already had the wanted state.
    setPauseStartEnabled();
}

QString TDialogPlannerItemZeit::Vorgang() const { return EditVorg->text(); }

void TDialogPlannerItemZeit::SetVorgang(const QString& number)
{
    EditVorg->setText(number);
    // The task name is looked up with the project now in EditPrj, so the project number has to be
    // set before the task.
    lbVorgBez->setText(GetVorgangBezeich(EditPrj->text(), number));
}

bool TDialogPlannerItemZeit::BesLeist() const { return cbBesLeist->isChecked(); }
void TDialogPlannerItemZeit::SetBesLeist(bool on) { cbBesLeist->setChecked(on); }

void TDialogPlannerItemZeit::SetPrjNr(const QString& number)
{
    TDialogPlannerItemCustom::SetPrjNr(number);
    // The frame gets the number directly, which also covers a text that did not change and so
    // raises no textChanged.
    FrameParameter->SetPrjNr(number);
}

bool TDialogPlannerItemZeit::MustClearField(int index) const
{
    // The leading :: is needed, since without it the name would mean this member function. The
    // result depends on cbSaveControlsValues, so that box must have been restored before the first
    // call.
    return ::MustClearField(index, fItemID, cbSaveControlsValues->isChecked(), GlobalVars().MerkenFelder);
}

void TDialogPlannerItemZeit::setPauseStartEnabled()
{
    const bool enabled = !cbPauseMitte->isChecked();
    EditPauseStart->setEnabled(enabled);
    PopFormButtonPause->setEnabled(enabled);
}

// When StepQuarterHour reports false the old text stays. The text is selected in both cases, so
// that the next typed digit replaces it.
void TDialogPlannerItemZeit::spinDauer(bool up)
{
    QString text;
    if (StepQuarterHour(EditDauer->text(), up, text))
        EditDauer->setText(text);
    EditDauer->selectAll();
}

void TDialogPlannerItemZeit::spinPause(bool up)
{
    QString text;
    if (StepQuarterHour(EditPauseDauer->text(), up, text))
        EditPauseDauer->setText(text);
    EditPauseDauer->selectAll();
}

// Restores the two remembered switches. They are applied after the try block, so a failed read
// still leaves the dialog in a defined state, with the defaults for whatever was not read.
void TDialogPlannerItemZeit::readRemembered()
{
    // Created once and kept for FormClose, which skips writing when the dialog was never shown.
    if (!SaveDlg)
        SaveDlg = std::make_unique<TSaveDlgValues>(objectName());
    bool parameterVisible = false;
    bool saveControls = true;
    try {
        SaveDlg->Open();
        parameterVisible = SaveDlg->ReadBool(QStringLiteral("ParameterVisible"), false);
        SaveDlg->ReadBool(QStringLiteral("BudgetVisible"), true);
        saveControls = SaveDlg->ReadBool(QStringLiteral("SaveControlsValues"), true);
        SaveDlg->Close();
    } catch (const VarodanError&) {
        // the dialog opens with the defaults
    }
    SetParameterVisible(parameterVisible);
    cbSaveControlsValues->setChecked(saveControls);
}

// The order matters: readRemembered restores the checkbox that MustClearField asks, so it has to
// run before the first field is emptied, and the parameters come last because a new entry takes
// them from the project number that is left in the field.
void TDialogPlannerItemZeit::FormShow()
{
    TDialogPlannerItemCustom::FormShow();
    readRemembered();
    if (MustClearField(mfPrj)) {
        EditPrj->clear();
        lbProjBez->clear();
    }
    if (MustClearField(mfTeillst)) {
        EditTeillst->clear();
        lbTlBez->clear();
    }
    if (MustClearField(mfTaetig))
        EditTaetig->clear();
    if (MustClearField(mfBemerk))
        Memo->clear();
    if (MustClearField(mfVorgang)) {
        EditVorg->clear();
        lbVorgBez->clear();
    }
    if (MustClearField(mfBesLeist))
        cbBesLeist->setChecked(false);
    // A disabled field keeps its value, since the user could not enter it again.
    if (EditMa->isEnabled() && MustClearField(mfMa))
        EditMa->clear();
    bool applied = false;
    applyStandardPause(applied);
    // A standard pause that was just applied must not be wiped; only without one may the pause
    // fall back to 00:00 and the middle.
    if (!applied && MustClearField(mfPause)) {
        EditPauseDauer->setText(QStringLiteral("00:00"));
        cbPauseMitte->setChecked(true);
    }
    setPauseStartEnabled();
    // Keeps the kind the entry had on opening; EntryCheck hands it over together with the current
    // one, so it must not follow later clicks.
    OldTyp = fTyp;
    if (fTyp == ztArbeit)
        loadParameters();
}

// Asks the free function of the same name for a pause and possibly shifted times, telling it
// whether the entry is new. If there are no global options, nothing applies or a time cannot be
// read, applied stays false and FormShow decides about the pause.
void TDialogPlannerItemZeit::applyStandardPause(bool& applied)
{
    const TGlobal* global = Global();
    if (!global)
        return;
    const TCalendarOptions& cal = global->CalendarOptions;
    try {
        const TStandardPauseResult r = ::ApplyStandardPause(
            fItemID < 0, {cal.useStandardPause, cal.StandardPauseStart, cal.StandardPauseStd}, GetStartDateTime(),
            GetEndDateTime());
        if (!r.applied)
            return;
        applied = true;
        SetPauseStd(r.pauseStd);
        SetPauseStart(r.pauseStart);
        // The times are written back only when they differ, which spares needless changes to the
        // fields. The end is read afresh after the start was set, so it is compared with what the
        // dialog holds by then.
        if (r.start != GetStartDateTime())
            SetStartDateTime(r.start);
        if (r.end != GetEndDateTime())
            SetEndDateTime(r.end);
    } catch (const ConvertError&) {
        // times the caller left empty get no standard pause
    }
}

// A saved entry (id 0 or above) brings its own parameters, a new one the defaults of its project.
// The project number is passed on even after a failed load, so the frame knows the project in
// either case.
void TDialogPlannerItemZeit::loadParameters()
{
    if (!AllParams() || !AllParams()->ZeitParams())
        return;
    try {
        if (fItemID >= 0)
            FrameParameter->GetParameterFromIndex(QString::number(fItemID));
        else
            FrameParameter->GetParameterFromDefaults(EditPrj->text());
    } catch (const VarodanError& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    FrameParameter->SetPrjNr(EditPrj->text());
}

void TDialogPlannerItemZeit::FormClose()
{
    TDialogPlannerItemCustom::FormClose();
    // A refused project number is removed on closing, so that the next entry does not start with
    // it. This comes before the early return, as it does not depend on SaveDlg.
    if (m_unknownPrj) {
        EditPrj->clear();
        lbProjBez->clear();
    }
    if (!SaveDlg)
        return;
    try {
        SaveDlg->Open();
        SaveDlg->WriteBool(QStringLiteral("ParameterVisible"), fParameterVisible);
        SaveDlg->WriteBool(QStringLiteral("BudgetVisible"), BudgetVisible());
        SaveDlg->WriteBool(QStringLiteral("SaveControlsValues"), cbSaveControlsValues->isChecked());
        SaveDlg->Close();
    } catch (const VarodanError& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

// Collects the inputs as plain texts for CheckEntryOK. Without global settings the required-field
// flags keep the defaults of TEntryCheck. Subclasses call this first and add to the result.
TEntryCheck TDialogPlannerItemZeit::EntryCheck() const
{
    TEntryCheck c;
    c.typ = fTyp;
    c.oldTyp = OldTyp;
    c.itemID = fItemID;
    c.prjNr = EditPrj->text();
    c.teillst = EditTeillst->text();
    c.taetig = EditTaetig->text();
    c.vorgang = EditVorg->text();
    c.bemerk = Memo->toPlainText();
    c.ma = EditMa->text();
    if (const TGlobal* g = Global()) {
        c.pflichtTeilleist = g->PflichtTeilleist;
        c.pflichtTaetig = g->PflichtTaetig;
        c.pflichtVorgang = g->PflichtVorgang;
        c.pflichtBemerk = g->PflichtBemerk;
    }
    // The callback captures this, so the returned check must not outlive the dialog.
    c.paramsOK = [this] { return FrameParameter->CheckPflichtOK(); };
    c.teillstAllowed = &TDialogPlannerItemCustom::TeillstAllowed;
    return c;
}

// Hands over the raw texts rather than parsed times, so that a half-typed time can be reported
// with what was typed instead of throwing.
TEntryInputResult TDialogPlannerItemZeit::CheckInputFields() const
{
    TEntryTimesInput in;
    in.start = EditStart->text();
    in.end = EditEnd->text();
    in.work = rbTypArbeit->isChecked();
    in.pauseDauer = EditPauseDauer->text();
    in.pauseMitte = cbPauseMitte->isChecked();
    in.pauseStart = EditPauseStart->text();
    in.day = fStartDay;
    return CheckEntryTimes(in);
}

bool TDialogPlannerItemZeit::ConfirmEntry()
{
    if (!CrossesMidnight(EditStart->text(), EditEnd->text()))
        return true;
    const TSprachStringsTxt* s = SprachStrings();
    // Without the language texts the bare message number is shown, so the question is still asked.
    const QString text = s ? s->GetMsgString2(14004, EditStart->text().trimmed(), EditEnd->text().trimmed()) : QString::number(14004);
    if (AskYesNo(text, 0) == mrYes)
        return true;
    // After a No the focus goes to the end time, and the false result makes OKBtnClick stop before
    // saving.
    EditEnd->setFocus();
    return false;
}

// The message comes first, so that the focus is set after it has been closed. A result without a
// field shows only the text, and a disabled field, such as the pause start while the pause is
// centred, does not get the focus.
void TDialogPlannerItemZeit::refuseInput(const TEntryInputResult& result)
{
    ShowErrorMsg(EntryInputText(result));
    QLineEdit* edit = nullptr;
    switch (result.field) {
    case TEntryInputField::Start: edit = EditStart; break;
    case TEntryInputField::End: edit = EditEnd; break;
    case TEntryInputField::PauseDauer: edit = EditPauseDauer; break;
    case TEntryInputField::PauseStart: edit = EditPauseStart; break;
    case TEntryInputField::Prj: edit = EditPrj; break;
    case TEntryInputField::None: break;
    }
    if (edit && edit->isEnabled()) {
        edit->setFocus();
        edit->selectAll();
    }
}

// Each failed step returns and leaves the dialog open with its message already shown; accept is
// reached only when all of them have passed.
void TDialogPlannerItemZeit::OKBtnClick()
{
    // a time that cannot be read stops here, before anything reads the fields as times
    const TEntryInputResult input = CheckInputFields();
    if (!input.ok()) {
        refuseInput(input);
        return;
    }
    TEntryCheckResult result;
    try {
        result = CheckEntryOK(EntryCheck());
    } catch (const VarodanError& e) {
        ShowErrorMsg(ExceptionText(e));
        return;
    }
    if (!result.ok()) {
        if (result.text != 552)  // the parameter frame has named the missing parameter
            showText(result.text, result.arg1, result.arg2, result.info);
        return;
    }
    typClick();
    // Only work entries carry a project, so only they need the lookup. If the lookup itself fails,
    // the entry is refused rather than saved with an unchecked number.
    if (fTyp == ztArbeit) {
        // a pasted number that names no project would book time on nothing
        bool known = false;
        try {
            known = ProjectExists(EditPrj->text());
        } catch (const VarodanError& e) {
            ShowErrorMsg(ExceptionText(e));
            return;
        }
        if (!known) {
            TEntryInputResult unknown;
            unknown.text = 14005;
            unknown.arg1 = EditPrj->text();
            unknown.field = TEntryInputField::Prj;
            lbProjBez->clear();
            refuseInput(unknown);
            // Stays set until the text of EditPrj changes; if the dialog closes before that,
            // FormClose empties the field.
            m_unknownPrj = true;
            return;
        }
    }
    // Other kinds must not carry project data, so the fields are emptied before OnSave can read
    // them.
    if (fTyp != ztArbeit) {
        EditPrj->clear();
        lbProjBez->clear();
        EditTeillst->clear();
        lbTlBez->clear();
        EditTaetig->clear();
    }
    if (!ConfirmEntry())
        return;
    // A dialog without the hook goes straight to accept, and its caller reads the values
    // afterwards. With the hook, false keeps the dialog open.
    if (OnSave && !OnSave())
        return;
    accept();
}

// Null means there is nothing to write; ParametersWritten accepts that null and then takes over
// only the id.
std::unique_ptr<TProjParamValues> TDialogPlannerItemZeit::ParameterValues() const
{
    if (!AllParams() || !AllParams()->ZeitParams())
        return nullptr;
    return FrameParameter->ValuesToPost();
}

// The id is stored even when no values were written, so from here on the dialog counts as editing
// a saved entry. Ownership of the values passes to the frame.
void TDialogPlannerItemZeit::ParametersWritten(int id, std::unique_ptr<TProjParamValues> values)
{
    fItemID = id;
    if (!values)
        return;
    FrameParameter->ValuesPosted(std::move(values), QString::number(id));
    // A negative result means no parameter id, and the last known one is kept.
    if (const int paramId = TEintragKern::ParamIdOf(id); paramId >= 0)
        fLastParamID = paramId;
}

