/*
 * Lets the user edit the parameter definitions of one table: the list on the left picks a
 * parameter, the controls on the right show it. All changes go through a TParamDefEdit, whose
 * Form() is the parameter being edited and whose LastRow() is its row, negative for none.
 * showParam copies the form into the controls and storeControls copies it back; handlers store
 * first, then change the model, then show again. m_filling mutes the handlers while code fills the
 * controls. AssignParams must run before the user can act, since it creates the model. okClicked
 * has the model check and write everything.
 */
#include "DlgProjParam.h"

#include "DialogRunner.h"
#include "FrameProjektparameter.h"

#include "AllParams.h"
#include "DialogFormat.h"
#include "DBPopUpForm.h"
#include "DialogMemoParam.h"
#include "FixedPopUpForms.h"
#include "FrmTeilleistg.h"
#include "HelpSystem.h"
#include "ListPopUpForms.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PopupFormWahlMAMulti.h"
#include "WaitDialog.h"
#include "WindowTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The accessible name drops the mnemonic mark, so "&OK" is announced as "OK".
QPushButton* ppButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return b;
}

// Returns the widget with its own type, so creating, naming and assigning it fit in one
// expression. The name is read as UTF-8 because some contain umlauts.
template <class W>
W* ppNamed(W* w, const char* name)
{
    w->setAccessibleName(QString::fromUtf8(name));
    return w;
}

}  // namespace

// Builds and connects the controls without any parameter data; m_edit stays null until
// AssignParams.
TDialogProjektparameter::TDialogProjektparameter(int recht, QWidget* parent, int helpContext)
    : QDialog(parent), m_recht(recht)
{
    setWindowTitle(QStringLiteral("Projektparameter"));
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    ParamList = ppNamed(new QListWidget(this), "Parameter");
    ParamList->setObjectName(QStringLiteral("ParamList"));
    left->addWidget(ParamList);
    BtnAppend = ppButton(QStringLiteral("Parameter an Ende anfügen"), this);
    BtnAppend->setObjectName(QStringLiteral("BtnAppend"));
    BtnInsert = ppButton(QStringLiteral("Parameter einfügen"), this);
    BtnDelete = ppButton(QStringLiteral("Parameter löschen"), this);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
    BtnUp = ppButton(QStringLiteral("nach oben verschieben"), this);
    BtnUp->setObjectName(QStringLiteral("BtnUp"));
    BtnDown = ppButton(QStringLiteral("nach unten verschieben"), this);
    BtnXml = ppButton(QStringLiteral("XML"), this);
    BtnXml->hide();
    for (QPushButton* b : {BtnAppend, BtnInsert, BtnDelete, BtnUp, BtnDown, BtnXml})
        left->addWidget(b);
    main->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    EditName = ppNamed(new QLineEdit(this), "Name");
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setMaxLength(20);
    form->addRow(QStringLiteral("Name:"), EditName);
    ComboTyp = ppNamed(new QComboBox(this), "Datentyp");
    ComboTyp->setObjectName(QStringLiteral("ComboTyp"));
    // The combo index is the type number itself: showParam selects by p.Typ and typeChosen hands
    // the index on as the type. Entries must therefore stay complete and in ascending order.
    for (int t = 0; t <= 5; ++t)
        ComboTyp->addItem(ParamTypeName(t));
    form->addRow(QStringLiteral("Datentyp:"), ComboTyp);
    EditBesch = ppNamed(new QLineEdit(this), "Beschreibung");
    form->addRow(QStringLiteral("Beschreibung:"), EditBesch);
    right->addLayout(form);

    Pages = new QStackedWidget(this);

    Pages->setObjectName(QStringLiteral("Pages"));
    auto* textPage = new QWidget;
    auto* tf = new QFormLayout(textPage);
    SpinSize = ppNamed(new QSpinBox(textPage), "Größe");
    SpinSize->setObjectName(QStringLiteral("SpinSize"));
    SpinSize->setRange(0, 99);
    tf->addRow(QStringLiteral("Größe:"), SpinSize);
    ComboWahl = ppNamed(new QComboBox(textPage), "Typ Liste");
    ComboWahl->setObjectName(QStringLiteral("ComboWahl"));
    // Both arrays run in combo order and belong together by index: entry 2 pairs 1406 with "Liste
    // mit mehreren Werten". The order must match ComboIndexOfWahl and WahlOfComboIndex, which
    // translate between the combo index and the stored choice.
    static const int wahlTexts[] = {1400, 1401, 1406, 1402, 1404, 1403};
    static const char* const wahlNames[] = {"freie Eingabe", "Liste", "Liste mit mehreren Werten", "Mitarbeiter",
                                            "mehrere Mitarbeiter", "Region"};
    for (int i = 0; i < 6; ++i)
        ComboWahl->addItem(ParamMessage(wahlTexts[i], QString(), wahlNames[i]));
    tf->addRow(QStringLiteral("Typ Liste:"), ComboWahl);
    auto* listRow = new QHBoxLayout;
    EditListe = ppNamed(new QLineEdit(textPage), "Liste");
    EditListe->setObjectName(QStringLiteral("EditListe"));
    BtnListe = ppNamed(new QPushButton(QStringLiteral("..."), textPage), "Liste bearbeiten");
    BtnListe->setObjectName(QStringLiteral("BtnListe"));
    listRow->addWidget(EditListe);
    listRow->addWidget(BtnListe);
    tf->addRow(QStringLiteral("Liste:"), listRow);
    CBNurLst = ppNamed(new QCheckBox(QStringLiteral("nur Werte aus der Liste möglich"), textPage),
                       "nur Werte aus der Liste möglich");
    tf->addRow(CBNurLst);
    auto* formatPage = new QWidget;
    auto* ff = new QFormLayout(formatPage);
    auto* formatRow = new QHBoxLayout;
    EditFormat = ppNamed(new QLineEdit(formatPage), "Format");
    BtnFormat = ppNamed(new QPushButton(QStringLiteral("..."), formatPage), "Format bearbeiten");
    formatRow->addWidget(EditFormat);
    formatRow->addWidget(BtnFormat);
    ff->addRow(QStringLiteral("Format:"), formatRow);
    // The order fixes the indexes showParam uses: 0 for text, 1 for formatted types, 2 an empty
    // page for the rest. The stack takes ownership of the pages.
    Pages->addWidget(textPage);
    Pages->addWidget(formatPage);
    Pages->addWidget(new QWidget);
    right->addWidget(Pages);

    CBPflicht = ppNamed(new QCheckBox(QStringLiteral("Pflichteingabe"), this), "Pflichteingabe");
    right->addWidget(CBPflicht);
    right->addWidget(new QLabel(QStringLiteral("Vorgabe:"), this));
    auto* fest = new QHBoxLayout;
    // RBFest, RBParam and RBUser share the dialog as parent, which makes Qt treat them as one
    // exclusive group although they sit in different layouts.
    RBFest = ppNamed(new QRadioButton(QStringLiteral("fester Wert:"), this), "fester Wert");
    RBFest->setObjectName(QStringLiteral("RBFest"));
    EditVorgabe = ppNamed(new QLineEdit(this), "Vorgabewert");
    EditVorgabe->setObjectName(QStringLiteral("EditVorgabe"));
    BtnVorgabe = ppNamed(new TPopFormButton(this), "Vorgabewert wählen");
    BtnVorgabe->setObjectName(QStringLiteral("BtnVorgabe"));
    BtnVorgabe->setText(QStringLiteral("..."));
    // The picker is built on demand, so it reflects the type and list at that moment. Capturing
    // this is sound because the button is a child of the dialog.
    BtnVorgabe->OnCreatePopUpForm = [this](QWidget* owner) { return createVorgabePicker(owner); };
    fest->addWidget(RBFest);
    fest->addWidget(EditVorgabe);
    fest->addWidget(BtnVorgabe);
    right->addLayout(fest);
    auto* par = new QHBoxLayout;
    RBParam = ppNamed(new QRadioButton(QStringLiteral("Projektparameter"), this), "Projektparameter");
    RBParam->setObjectName(QStringLiteral("RBParam"));
    ComboDefParam = ppNamed(new QComboBox(this), "Vorgabe aus Projektparameter");
    par->addWidget(RBParam);
    par->addWidget(ComboDefParam);
    right->addLayout(par);
    RBUser = ppNamed(new QRadioButton(QStringLiteral("angemeldeter Benutzer"), this), "angemeldeter Benutzer");
    RBUser->setObjectName(QStringLiteral("RBUser"));
    right->addWidget(RBUser);

    auto* buttons = new QDialogButtonBox(this);
    OKBtn = ppButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = ppButton(QStringLiteral("&Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addButton(OKBtn, QDialogButtonBox::AcceptRole);
    buttons->addButton(CancelBtn, QDialogButtonBox::RejectRole);
    HelpBtn = ppButton(QStringLiteral("&Hilfe"), this);
    buttons->addButton(HelpBtn, QDialogButtonBox::HelpRole);
    connect(HelpBtn, &QPushButton::clicked, this, [helpContext] { ShowHelpContext(helpContext); });
    right->addWidget(buttons);
    main->addLayout(right, 1);

    // OK does not lead straight to accept: okClicked closes the dialog only when the parameters
    // were written.
    connect(OKBtn, &QPushButton::clicked, this, &TDialogProjektparameter::okClicked);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ParamList, &QListWidget::currentRowChanged, this, &TDialogProjektparameter::rowClicked);
    // The list caption follows once editing of the name ends. It is read back from the form after
    // storing, so it shows the name the form really holds.
    connect(EditName, &QLineEdit::editingFinished, this, [this] {
        if (m_filling || !m_edit || m_edit->LastRow() < 0)
            return;
        storeControls();
        ParamList->item(m_edit->LastRow())->setText(m_edit->Form().DisplayName());
    });
    // The activated signal comes only from a user's choice, so showParam can set the combo index
    // without triggering a type change.
    connect(ComboTyp, &QComboBox::activated, this, &TDialogProjektparameter::typeChosen);
    connect(ComboWahl, &QComboBox::activated, this, [this](int index) {
        storeControls();
        m_edit->ChangeWahl(WahlOfComboIndex(index));
        showParam();
    });
    // Switching the choice toggles two buttons, one off and one on. Reacting only to the one going
    // on stores the state once.
    for (QRadioButton* rb : {RBFest, RBParam, RBUser})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_filling) {
                storeControls();
                applyEnable();
            }
        });
    // Wraps a list command in the order it needs. The controls are stored first, while LastRow
    // still names the parameter they show; then the command changes the list, and fillList redraws
    // it with the row that is current afterwards.
    const auto listChange = [this](auto change) {
        return [this, change] {
            if (!m_edit)
                return;
            storeControls();
            change();
            fillList();
        };
    };
    connect(BtnAppend, &QPushButton::clicked, this, listChange([this] { m_edit->Append(); }));
    connect(BtnInsert, &QPushButton::clicked, this, listChange([this] { m_edit->Insert(); }));
    connect(BtnUp, &QPushButton::clicked, this, listChange([this] { m_edit->Move(-1); }));
    connect(BtnDown, &QPushButton::clicked, this, listChange([this] { m_edit->Move(1); }));
    // The callback puts the model's question to the user and returns true for yes. The list is
    // refilled whatever the answer.
    connect(BtnDelete, &QPushButton::clicked, this, listChange([this] {
        m_edit->Delete([](int, const QString& text) { return AskYesNo(text, 0) == mrYes; });
    }));
    connect(BtnXml, &QPushButton::clicked, this, [this] { ShowInfoMsg(m_edit->Params().AsXML()); });
    connect(BtnListe, &QPushButton::clicked, this, &TDialogProjektparameter::editListe);
    connect(BtnFormat, &QPushButton::clicked, this, &TDialogProjektparameter::editFormat);
}

TDialogProjektparameter::~TDialogProjektparameter() = default;

// Creates the model and shows the first state. Taking the default from a project parameter is
// offered only for the table "ProjektParam", compared without regard to case.
void TDialogProjektparameter::AssignParams(TProjektParamList& params)
{
    m_edit = std::make_unique<TParamDefEdit>(params, m_recht);
    const bool projekt = params.DatName().compare(QStringLiteral("ProjektParam"), Qt::CaseInsensitive) == 0;
    RBParam->setVisible(projekt);
    ComboDefParam->setVisible(projekt);
    fillList();
    // Comes after fillList, and applyEnable returns early when read-only, so nothing enables these
    // widgets again. The list stays usable for looking through the parameters, as do Cancel and
    // Help.
    if (m_edit->ReadOnly()) {
        // right 1 reads only: nothing can be changed or written
        for (QWidget* w : std::initializer_list<QWidget*>{
                 BtnAppend, BtnInsert, BtnDelete, BtnUp, BtnDown, EditName, ComboTyp, EditBesch, Pages, CBPflicht,
                 RBFest, EditVorgabe, BtnVorgabe, RBParam, ComboDefParam, RBUser, OKBtn})
            w->setEnabled(false);
    }
}

// Rebuilds the captions from the model and then shows the current parameter. Clearing the list and
// setting its row both emit currentRowChanged; without m_filling, rowClicked would store the
// controls and switch rows in the middle of it.
void TDialogProjektparameter::fillList()
{
    m_filling = true;
    ParamList->clear();
    for (int i = 0; i < m_edit->Count(); ++i)
        ParamList->addItem(m_edit->Params().Items(i)->DisplayName());
    // The current row takes its caption from the form, whose name may differ from the one in the
    // list while it is being edited.
    if (m_edit->LastRow() >= 0)
        ParamList->item(m_edit->LastRow())->setText(m_edit->Form().DisplayName());
    ParamList->setCurrentRow(m_edit->LastRow());
    m_filling = false;
    showParam();
}

// Offers the project parameters whose type equals that of the edited one. The combo stays empty
// when no project parameters are loaded.
void TDialogProjektparameter::fillDefParams()
{
    ComboDefParam->clear();
    const TAllParams* all = AllParams();
    const TProjektParamList* proj = all ? all->ProjParams() : nullptr;
    if (!proj)
        return;
    for (int i = 0; i < proj->Count(); ++i)
        if (proj->Items(i)->Typ == m_edit->Form().Typ)
            ComboDefParam->addItem(proj->Items(i)->DisplayName());
}

// Counterpart of storeControls. Setting the radio buttons emits toggled, so m_filling stays set
// until every control is filled; otherwise half-filled controls would be written back into the
// form. applyEnable is then called directly, as the muted handlers did not do it.
void TDialogProjektparameter::showParam()
{
    m_filling = true;
    const TProjektParam& p = m_edit->Form();
    EditName->setText(p.DisplayName());
    ComboTyp->setCurrentIndex(p.Typ);
    EditBesch->setText(p.Besch);
    SpinSize->setValue(p.Size);
    ComboWahl->setCurrentIndex(ComboIndexOfWahl(p.Wahl));
    EditListe->setText(p.List.join(QLatin1Char(';')));
    CBNurLst->setChecked(p.NurLst);
    EditFormat->setText(p.Format);
    CBPflicht->setChecked(p.Pflicht);
    EditVorgabe->setText(p.Default);
    // Must come before the selection below, because it clears the combo. A name not found gives
    // index -1, which selects nothing.
    fillDefParams();
    ComboDefParam->setCurrentIndex(ComboDefParam->findText(p.DefaultParam));
    (p.DefaultTyp == ppdefParam ? RBParam : p.DefaultTyp == ppdefUser ? RBUser : RBFest)->setChecked(true);
    Pages->setCurrentIndex(p.Typ == iftString ? 0 : (p.Typ == iftFloat || p.Typ == iftDate || p.Typ == iftBool) ? 1 : 2);
    m_filling = false;
    applyEnable();
}

// Writes the controls into the form, and does nothing while they are being filled or when no row
// is current. The type is left out on purpose of order: only ChangeType, called from typeChosen,
// may change it.
void TDialogProjektparameter::storeControls()
{
    if (m_filling || !m_edit || m_edit->LastRow() < 0)
        return;
    TProjektParam& p = m_edit->Form();
    p.SetDisplayName(EditName->text());
    p.Besch = EditBesch->text();
    p.Size = SpinSize->value();
    p.Wahl = WahlOfComboIndex(ComboWahl->currentIndex());
    // Splitting an empty text would give a list with one empty value, hence the separate case.
    // "a;b" gives two values, "a;;b" three with an empty one in the middle.
    p.List = EditListe->text().isEmpty() ? QStringList() : EditListe->text().split(QLatin1Char(';'));
    p.NurLst = CBNurLst->isChecked();
    // Types without a format page drop any text left in the hidden field.
    p.Format = (p.Typ == iftFloat || p.Typ == iftDate || p.Typ == iftBool) ? EditFormat->text() : QString();
    p.Pflicht = CBPflicht->isChecked();
    p.Default = EditVorgabe->text();
    p.DefaultTyp = RBParam->isChecked() ? ppdefParam : RBUser->isChecked() ? ppdefUser : ppdefFix;
    p.DefaultParam = ComboDefParam->currentText();
}

// Adapts the controls to the form's current state, so it must run after each change to type,
// choice kind or default kind. It leaves a read-only dialog alone, since it would otherwise undo
// the disabling done in AssignParams.
void TDialogProjektparameter::applyEnable()
{
    if (m_edit->ReadOnly())
        return;
    const TParamDefEnable e = m_edit->Enable();
    EditListe->setEnabled(e.liste);
    BtnListe->setEnabled(e.liste);
    RBUser->setEnabled(e.angemeldeter);
    EditVorgabe->setEnabled(e.vorgabe);
    // The picker needs a fixed default to be allowed, a current row and a parameter kind that has
    // a picker at all.
    BtnVorgabe->setEnabled(e.vorgabe && m_edit->LastRow() >= 0
                           && VorgabePickerOf(m_edit->Form()) != TVorgabePicker::Keiner);
    ComboDefParam->setEnabled(e.paramCombo);
    // Without a current row there is nothing to edit. Append and insert are not in this list, so
    // an empty table can get its first parameter.
    for (QWidget* w : std::initializer_list<QWidget*>{EditName, ComboTyp, EditBesch, Pages, CBPflicht, RBFest, RBParam,
                                                      BtnDelete, BtnUp, BtnDown})
        w->setEnabled(m_edit->LastRow() >= 0);
}

// Going from row 2 to row 4, the controls are stored into the form of row 2 and its caption is
// refreshed; only then does Show move on to row 4. Storing after Show would write the old values
// into the new parameter.
void TDialogProjektparameter::rowClicked(int row)
{
    if (m_filling || !m_edit)
        return;
    storeControls();
    if (m_edit->LastRow() >= 0)
        ParamList->item(m_edit->LastRow())->setText(m_edit->Form().DisplayName());
    m_edit->Show(row);
    showParam();
}

// storeControls does not touch the type, so ChangeType still finds the old one in the form and can
// ask before changing it. showParam then sets the combo to whatever type the form has, which also
// resets it if the user declined.
void TDialogProjektparameter::typeChosen(int typ)
{
    storeControls();
    m_edit->ChangeType(typ, [](int, const QString& text) { return AskYesNo(text, 0) == mrYes; });
    showParam();
}

// Edits the values one per line and joins them with semicolons again. A semicolon typed inside a
// line therefore separates two values.
void TDialogProjektparameter::editListe()
{
    TDialogMemoParam dlg(this);
    dlg.setWindowTitle(ParamMessage(6316, QString(), "Werte der Liste"));
    dlg.SetText(EditListe->text().split(QLatin1Char(';')).join(QLatin1Char('\n')));
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    QStringList lines = dlg.Text().split(QLatin1Char('\n'));
    // Drops only empty lines at the end: "a", "b", "" becomes "a;b", while an empty line between
    // values stays as an empty value.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    EditListe->setText(lines.join(QLatin1Char(';')));
    // setText does not emit editingFinished, so the new text must be stored here.
    storeControls();
}

void TDialogProjektparameter::editFormat()
{
    TDialogFormat dlg(this);
    const int typ = m_edit->Form().Typ;
    // The format page shows only for float, date and bool, so what is neither date nor bool here
    // is a number.
    dlg.SetTyp(typ == iftDate ? ftDatum : typ == iftBool ? ftBool : ftZahl);
    dlg.Format = EditFormat->text();
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    EditFormat->setText(dlg.Format);
    storeControls();
}

// Returns null when there is nothing to pick for: no model, a read-only dialog, no current row or
// a parameter without choices.
TPopUpForm* TDialogProjektparameter::createVorgabePicker(QWidget* owner)
{
    if (!m_edit || m_edit->ReadOnly() || m_edit->LastRow() < 0)
        return nullptr;
    storeControls();  // the list as typed so far
    const TProjektParam& p = m_edit->Form();
    // yes/no here; every choice kind as the parameter grid offers it
    TPopUpForm* form = VorgabePickerOf(p) == TVorgabePicker::JaNein ? new TPopUpFormBoolean(owner)
                                                                     : CreateParamChoicePicker(owner, p);
    if (!form)
        return nullptr;
    form->SetIndex(EditVorgabe->text());
    // The popup may close after the dialog is gone, so the callback holds a guarded pointer and
    // checks it before touching any control.
    QPointer<TDialogProjektparameter> self(this);
    form->PopUpClosed = [self](TPopUpForm*, int mResult, const QString& result) {
        if (!self || mResult != mrOk)
            return;
        self->EditVorgabe->setText(result);
        self->storeControls();
        self->EditVorgabe->setFocus();
    };
    return form;
}

// Stores the last edits, then lets the model check and write, asking and informing through the two
// callbacks. The dialog stays open when nothing was written.
void TDialogProjektparameter::okClicked()
{
    if (!m_edit || m_edit->ReadOnly())
        return;
    storeControls();
    // altering a large value table takes a while
    TWaitDialog wait;
    // The callback refers to the local wait dialog, so it must not stay in the model after this
    // method ends.
    m_edit->OnBusy = [&wait](bool busy) {
        if (busy)
            wait.BeginWait(QStringLiteral("Die Parameter werden übernommen ..."));
        else
            wait.EndWait();
    };
    // Declared after wait and therefore destroyed before it, also when Ok throws. It detaches the
    // callback first and then ends the wait, even if none was begun.
    struct EndWait {
        TWaitDialog& w;
        TParamDefEdit& e;
        ~EndWait()
        {
            e.OnBusy = {};
            w.EndWait();
        }
    } endWait{wait, *m_edit};
    const bool written = m_edit->Ok([](int, const QString& text) { return AskYesNo(text, 0) == mrYes; },
                                    [](int, const QString& text) { ShowInfoMsg(text); });
    if (written)
        accept();
    else
        fillList();  // the IDs and names as checked; all edits kept
}

// Returns mrCancel without opening anything when the parameters are not loaded or the table has no
// list. A list with a name replaces the default window title.
int RunDialogProjektparameter(QWidget* parent, const QString& table, int recht, int helpContext)
{
    TProjektParamList* list = AllParams() ? AllParams()->FindParamsByName(table) : nullptr;
    if (!list)
        return mrCancel;
    TDialogProjektparameter dlg(recht, parent, helpContext);
    if (!list->Name().isEmpty())
        dlg.setWindowTitle(list->Name());
    dlg.AssignParams(*list);
    return RunDialog(dlg) == QDialog::Accepted ? mrOk : mrCancel;
}

// Registers the partial-service dialogs and makes this one available by name.
void RegisterMasterdataDefinitions()
{
    RegisterMasterdataTeilleistungen();
    // A registered dialog receives only a parent, so table, right and help context travel as
    // dynamic properties that the caller sets on it beforehand. A missing property reads as an
    // empty text or 0. Without a parent there is nothing to read, and the result is mrCancel.
    RegisterDialog(QStringLiteral("DlgProjektparameter"), [](QWidget* parent) {
        if (!parent)
            return int(mrCancel);
        return RunDialogProjektparameter(parent, parent->property("ParamDefsTable").toString(),
                                         parent->property("ParamDefsRight").toInt(),
                                         parent->property("ParamDefsHelp").toInt());
    });
}
