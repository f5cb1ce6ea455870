/*
 * Asks how dropped appointments are to be booked and hands the answer to the list, which does the
 * booking. CheckSaveDroppedTermine leads the way: a first question decides between booking with
 * the given values, asking for other values and doing nothing. Asking goes either to a registered
 * dialog for a single item or to TDialogDropTermine, whose one set of project, partial service and
 * employee goes to the whole list. Inside that dialog each field can be typed or filled by a
 * picker, which is created when its drop button asks for it.
 */
#include "DlgDropTermine.h"

#include "DBPopUpForm.h"
#include "DialogRunner.h"
#include "DropTermineWork.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PrjPopUpForms.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "Sprache.h"
#include "TaskDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

QLineEdit* dropEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    return edit;
}

TPopFormButton* dropButton(QWidget* parent, const QString& name)
{
    auto* button = new TPopFormButton(parent);
    button->setAccessibleName(name);
    button->setFixedWidth(26);
    button->SetShowDropdownArrow(true);
    return button;
}

// Holds the registered dialog for one item. It is empty until SetDropItemDialog is called, and
// CheckSaveDroppedTermine tests for that before using it.
TDropItemDialog& dropItemDialog()
{
    static TDropItemDialog dialog;
    return dialog;
}

}  // namespace

TDialogDropTermine::TDialogDropTermine(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogDropTermine"));
    setWindowTitle(QStringLiteral("Drag / Drop Termine"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Wie sollen diese Termine zugeordnet werden?"), this));
    MemoTermine = new QPlainTextEdit(this);
    MemoTermine->setObjectName(QStringLiteral("MemoTermine"));
    MemoTermine->setReadOnly(true);
    MemoTermine->setAccessibleName(QStringLiteral("Termine"));
    layout->addWidget(MemoTermine, 1);

    auto* grid = new QGridLayout;
    EditPrj = dropEdit(this, QStringLiteral("Projekt"));
    EditPrj->setObjectName(QStringLiteral("EditPrj"));
    PopFormBtnPrj = dropButton(this, QStringLiteral("Projekt wählen"));
    lbProjBez = new QLabel(this);
    lbProjBez->setTextFormat(Qt::PlainText);
    EditTeillst = dropEdit(this, QStringLiteral("Teilleistung"));
    EditTeillst->setObjectName(QStringLiteral("EditTeillst"));
    PopFormBtnTeillst = dropButton(this, QStringLiteral("Teilleistung wählen"));
    EditMa = dropEdit(this, QStringLiteral("Mitarbeiter"));
    EditMa->setObjectName(QStringLiteral("EditMa"));
    PopFormBtnMa = dropButton(this, QStringLiteral("Mitarbeiter wählen"));
    grid->addWidget(new QLabel(QStringLiteral("Projekt:"), this), 0, 0);
    grid->addWidget(EditPrj, 0, 1);
    grid->addWidget(PopFormBtnPrj, 0, 2);
    grid->addWidget(lbProjBez, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Teilleistung:"), this), 1, 0);
    grid->addWidget(EditTeillst, 1, 1);
    grid->addWidget(PopFormBtnTeillst, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Mitarbeiter:"), this), 2, 0);
    grid->addWidget(EditMa, 2, 1);
    grid->addWidget(PopFormBtnMa, 2, 2);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAccessibleName(QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btnAbbrechen->setAccessibleName(QStringLiteral("Abbrechen"));
    btnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    btnHilfe->setAccessibleName(QStringLiteral("Hilfe"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnAbbrechen);
    bottom->addWidget(btnHilfe);
    layout->addLayout(bottom);
    resize(520, 360);

    // The pickers are built on demand and not here, so they see the filters and field texts of
    // that moment. The filters can therefore be set after construction.
    PopFormBtnPrj->OnCreatePopUpForm = [this](QWidget* owner) { return createPrjPicker(owner); };
    PopFormBtnTeillst->OnCreatePopUpForm = [this](QWidget* owner) { return createTeillstPicker(owner); };
    PopFormBtnMa->OnCreatePopUpForm = [this](QWidget* owner) { return createMaPicker(owner); };
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(0); });
    // a typed project number shows its description
    connect(EditPrj, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited reports only typing, not setText. Whoever sets the number from code, as
        // SetPrjNr and the project picker do, has to set the description too. An unknown or empty
        // number clears the label, so no description of an earlier project remains.
        const TPrjTreeItem* pti = text.isEmpty() ? nullptr : GetPrjTree()->FindPrjByNr(text.trimmed());
        lbProjBez->setText(pti ? pti->PrjBez() : QString());
    });
}

// The getters of the three edits trim outer blanks, while the setters store the text as given:
// after SetPrjNr(" 12 ") the edit shows the blanks and PrjNr() returns "12".
QString TDialogDropTermine::PrjNr() const { return EditPrj->text().trimmed(); }
void TDialogDropTermine::SetPrjNr(const QString& value) { EditPrj->setText(value); }
QString TDialogDropTermine::PrjBez() const { return lbProjBez->text(); }
void TDialogDropTermine::SetPrjBez(const QString& value) { lbProjBez->setText(value); }
QString TDialogDropTermine::Teillst() const { return EditTeillst->text().trimmed(); }
void TDialogDropTermine::SetTeillst(const QString& value) { EditTeillst->setText(value); }
QString TDialogDropTermine::Ma() const { return EditMa->text().trimmed(); }
void TDialogDropTermine::SetMa(const QString& value) { EditMa->setText(value); }
QString TDialogDropTermine::Termine() const { return MemoTermine->toPlainText(); }
void TDialogDropTermine::SetTermine(const QString& value) { MemoTermine->setPlainText(value); }

// This picker fills two fields, the number and its description, so it has its own close handler
// where the other two just name an EditResult.
TPopUpForm* TDialogDropTermine::createPrjPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlPrjTree(owner, PrjRechteFilter);
    p->SetIndexToPopupKey(EditPrj->text(), PopUpKey);
    p->PopUpClosed = [this](TPopUpForm* sender, int mr, const QString&) {
        const TPrjTreeItem* pti = static_cast<TPopUpFormWahlPrjTree*>(sender)->SelectedPrj();
        // A cancelled picker, or one closed with no project selected, leaves both fields as they
        // were.
        if (mr != mrOk || !pti)
            return;
        EditPrj->setText(pti->PrjNr());
        lbProjBez->setText(pti->PrjBez());
    };
    return p;
}

// Partial services are offered for one project, so the project field must be filled first.
// Otherwise the user gets a message and the button gets no form.
TPopUpForm* TDialogDropTermine::createTeillstPicker(QWidget* owner)
{
    if (EditPrj->text().trimmed().isEmpty()) {
        const TSprachStringsTxt* s = SprachStrings();
        // Without loaded language texts the message shows its bare number.
        ShowInfoMsg(s ? s->LoadStr(2600) : QStringLiteral("2600"));
        return nullptr;
    }
    auto* p = new TPopUpFormWahlTeillst(owner, QString(), EditPrj->text().trimmed());
    p->SetIndexToPopupKey(EditTeillst->text(), PopUpKey);
    p->EditResult = EditTeillst;
    return p;
}

TPopUpForm* TDialogDropTermine::createMaPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlMA(owner, RechteFilter, false);
    p->SetIndexToPopupKey(EditMa->text(), PopUpKey);
    p->EditResult = EditMa;
    return p;
}

// An empty function takes the registration back; a single item is then asked for with
// TDialogDropTermine again.
void SetDropItemDialog(TDropItemDialog dialog) { dropItemDialog() = std::move(dialog); }

// Returns false for an empty list, for a refusal and for a cancelled dialog, each time before
// anything is booked. Otherwise the result is what SaveDroppedTermine returns. The arguments are
// nearly all strings and their order differs between the calls: this function takes the employee
// first, SaveDroppedTermine takes it last. A mix-up would still compile.
bool CheckSaveDroppedTermine(TDropTerminListCustom& list, QWidget* parent, const QString& AktMa,
                             const QString& AktProjekt, const QString& AktPrjBez, const QString& AktTeillst,
                             const QString& MaRechteFilter, const QString& PrjRechteFilter)
{
    if (list.Items().empty())
        return false;
    const QString instruction = DropQuestionText(int(list.Items().size()), AktMa, AktProjekt, AktTeillst);
    const QString buttons = QStringLiteral("Ja\\nunverändert übernehmen\r\n"
                                           "vorher fragen\\nArbeitszeit übernehmen, aber Eigenschaften nochmal ändern\r\n"
                                           "Nein\\nnichts unternehmen");
    const int answer = TaskDialogAuswahl(parent, QStringLiteral("Termine speichern"), list.TermineAsString(), QString(),
                                         instruction, buttons, false);
    // 100 stands for the first button and 101 for the second. Any other answer counts as "Nein",
    // so closing the question can't book by accident.
    if (answer == 100)
        return list.SaveDroppedTermine(AktProjekt, AktTeillst, AktMa);
    if (answer != 101)
        return false;
    // Filled by position, so the order must match the fields of TDropPreset.
    const TDropPreset preset{AktMa, AktProjekt, AktPrjBez, AktTeillst, MaRechteFilter, PrjRechteFilter};
    // One item with a registered dialog goes this way; three items, or one without a registered
    // dialog, go on to TDialogDropTermine below.
    if (list.Items().size() == 1 && dropItemDialog()) {
        TDropTarget target;
        // The item is passed by reference out of the list, so edited times and texts are already
        // in place when the list is saved. Only the target has to be handed over.
        if (!dropItemDialog()(parent, preset, list.Items().front(), target))
            return false;
        return list.SaveDroppedTermine(target.PrjNr, target.Teillst, target.Ma);
    }
    TDialogDropTermine dialog(parent);
    dialog.RechteFilter = preset.MaRechteFilter;
    dialog.PrjRechteFilter = preset.PrjRechteFilter;
    dialog.SetPrjNr(preset.PrjNr);
    dialog.SetPrjBez(preset.PrjBez);
    dialog.SetTeillst(preset.Teillst);
    dialog.SetMa(preset.Ma);
    dialog.SetTermine(list.TermineAsString());
    // The dialog lives on the stack and is read after it has closed; its fields keep their texts
    // until the function returns.
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    return list.SaveDroppedTermine(dialog.PrjNr(), dialog.Teillst(), dialog.Ma());
}
