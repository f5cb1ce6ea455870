/*
 * Keeps the text of a numbering schema and a set of option controls in step, in both directions.
 * Picking a variable or changing one of its options builds a token from the controls and hands it
 * to the schema text, while selecting a token in the text reads it back into the controls. Three
 * flags stop the second path from setting off the first. Init must bind a schema object before
 * anything is stored; text edits then go into that object at once, and ControlsToValues adds the
 * flags and asks about a changed schema. A small dialog supplies the position of the running
 * number when it is asked for.
 */
#include "FrameNeuNr.h"

#include "AllParams.h"
#include "DialogRunner.h"
#include "HelpSystem.h"
#include "ProjektParam.h"
#include "TaskDialog.h"
#include "VariEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Only result 100 counts as consent; every other outcome of the dialog, however it was closed,
// gives false.
bool nnBackSlashTask(const TBackSlashQuestion& q, QWidget* parent)
{
    TQorvTaskDialog dlg;
    dlg.Title = q.Title;
    dlg.Instruction = q.Instruction;
    dlg.Content = q.Content;
    dlg.Expandedtext = q.ExpandedText;
    dlg.AssignCustomButtons({q.AcceptButton, q.EditButton});
    Q_UNUSED(parent);
    return dlg.Execute() == 100;
}

}  // namespace

TFrameNeueNr::TFrameNeueNr(QWidget* parent) : QFrame(parent)
{
    // Both questions are public members, so a caller can replace them after construction. The
    // defaults capture this frame as dialog parent and must not be called once it is gone.
    LfdNrPosAsk = [this](const QString& beispiel, int vorschlag, TLfdNrPosAnswer& answer) {
        return TDialogLfdNrPosErf::Ask(beispiel, vorschlag, answer, this);
    };
    BackSlashAsk = [this](const TBackSlashQuestion& q) { return nnBackSlashTask(q, this); };

    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    SchemaEdit = new TVariEdit(this);
    SchemaEdit->setObjectName(QStringLiteral("SchemaEdit"));
    // The schema is read back with toPlainText, so pasted formatting would be lost anyway and is
    // refused here.
    SchemaEdit->setAcceptRichText(false);
    SchemaEdit->setLineWrapMode(QTextEdit::NoWrap);
    SchemaEdit->setFixedHeight(SchemaEdit->fontMetrics().height() * 2 + 8);
    SchemaEdit->setAccessibleName(QStringLiteral("Schema"));
    top->addRow(QStringLiteral("Schema:"), SchemaEdit);
    VariBox = new QComboBox(this);
    VariBox->setObjectName(QStringLiteral("VariBox"));
    VariBox->setAccessibleName(QStringLiteral("Variable"));
    top->addRow(QStringLiteral("Variable:"), VariBox);
    layout->addLayout(top);

    Options = new QStackedWidget(this);

    Options->setObjectName(QStringLiteral("Options"));
    auto* paramPage = new QWidget;
    auto* pl = new QHBoxLayout(paramPage);
    pl->setContentsMargins(0, 0, 0, 0);
    ParamBox = new QComboBox(paramPage);
    ParamBox->setObjectName(QStringLiteral("ParamBox"));
    ParamBox->setAccessibleName(QStringLiteral("Parameter"));
    TeilText = new QCheckBox(QStringLiteral("Teiltext"), paramPage);
    TeilText->setObjectName(QStringLiteral("TeilText"));
    TeilText->setAccessibleName(QStringLiteral("Teiltext"));
    PosLabel = new QLabel(QStringLiteral("ab Pos."), paramPage);
    PosEdit = new QSpinBox(paramPage);
    PosEdit->setObjectName(QStringLiteral("PosEdit"));
    // The spin box clamps what showForm puts in: a position of 0 would show as 1, and 120 as 99.
    PosEdit->setRange(1, 99);
    PosEdit->setAccessibleName(QStringLiteral("ab Pos."));
    AnzLabel = new QLabel(QStringLiteral("Anzahl:"), paramPage);
    AnzEdit = new QSpinBox(paramPage);
    AnzEdit->setObjectName(QStringLiteral("AnzEdit"));
    AnzEdit->setRange(1, 99);
    AnzEdit->setAccessibleName(QStringLiteral("Anzahl"));
    for (QWidget* w : std::initializer_list<QWidget*>{ParamBox, TeilText, PosLabel, PosEdit, AnzLabel, AnzEdit})
        pl->addWidget(w);
    pl->addStretch();
    auto* numberPage = new QWidget;
    auto* nl = new QHBoxLayout(numberPage);
    nl->setContentsMargins(0, 0, 0, 0);
    DigitsEdit = new QSpinBox(numberPage);
    DigitsEdit->setObjectName(QStringLiteral("DigitsEdit"));
    DigitsEdit->setRange(1, 9999999);
    // Set before valueChanged is connected, so the starting value inserts no token.
    DigitsEdit->setValue(4);
    DigitsEdit->setAccessibleName(QStringLiteral("Stellen"));
    nl->addWidget(DigitsEdit);
    nl->addWidget(new QLabel(QStringLiteral("stellig"), numberPage));
    nl->addStretch();
    // The order of the pages matters: showForm picks index 0 for the parameter page and 1 for the
    // number page.
    Options->addWidget(paramPage);
    Options->addWidget(numberPage);
    Options->hide();
    layout->addWidget(Options);

    layout->addWidget(new QLabel(QStringLiteral("laufende Nummer eindeutig in:"), this));
    UniqueList = new QListWidget(this);
    UniqueList->setObjectName(QStringLiteral("UniqueList"));
    UniqueList->setAccessibleName(QStringLiteral("laufende Nummer eindeutig in"));
    layout->addWidget(UniqueList);
    AutoCheck = new QCheckBox(QStringLiteral("neue Projektnummer automatisch generieren"), this);
    AutoCheck->setAccessibleName(QStringLiteral("automatisch generieren"));
    AenderbarCheck = new QCheckBox(QStringLiteral("Bei der Neuanlage von Projekten abänderbar"), this);
    AenderbarCheck->setObjectName(QStringLiteral("AenderbarCheck"));
    AenderbarCheck->setChecked(true);
    AenderbarCheck->setAccessibleName(QStringLiteral("abänderbar"));
    layout->addWidget(AutoCheck);
    layout->addWidget(AenderbarCheck);

    // currentIndexChanged stays silent when the same entry is picked again. That is why Init and
    // tokenLeft put the box back to -1: the next choice is then a change, even if it is the same
    // variable.
    connect(VariBox, &QComboBox::currentIndexChanged, this, [this] {
        if (DoVariableChange)
            variableChosen();
    });
    connect(ParamBox, &QComboBox::currentIndexChanged, this, [this] {
        if (DoVariableChange)
            insertVariable();
    });
    connect(DigitsEdit, &QSpinBox::valueChanged, this, [this] {
        if (DoVariableChange)
            insertVariable();
    });
    // Runs for a click by the user only. showForm lowers the flag and sets the visibility of the
    // four position widgets itself.
    connect(TeilText, &QCheckBox::toggled, this, [this](bool on) {
        if (!DoTeilTextClick)
            return;
        for (QWidget* w : std::initializer_list<QWidget*>{PosLabel, PosEdit, AnzLabel, AnzEdit})
            w->setVisible(on);
        insertVariable();
    });
    for (QSpinBox* spin : {PosEdit, AnzEdit})
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            if (DoEditPosChange)
                insertVariable();
        });
    connect(SchemaEdit, &TVariEdit::OnSelectVari, this, &TFrameNeueNr::tokenSelected);
    connect(SchemaEdit, &TVariEdit::OnDeselectVari, this, &TFrameNeueNr::tokenLeft);
    connect(SchemaEdit, &QTextEdit::textChanged, this, &TFrameNeueNr::schemaEdited);
}

// The schema object must not be null here. The frame keeps the bare pointer and writes through it
// on later edits, so the object has to stay alive as long as the frame is in use.
void TFrameNeueNr::Init(TNeuNrCustom* schema)
{
    // setPlainText fires textChanged; with FormVisible off, schemaEdited does not write the text
    // straight back into the object while the other controls are still being loaded.
    FormVisible = false;
    nn = schema;
    AutoCheck->setChecked(nn->NeuNrAuto());
    SchemaEdit->setPlainText(nn->Schema());
    AenderbarCheck->setChecked(nn->Aenderbar());
    fillUniqueList();
    // The object's own schema follows each edit, so the starting text is kept apart to let
    // ControlsToValues tell whether anything changed.
    PrjNrSchemaSave = nn->Schema();

    // Adding the first entry to an empty combo box selects it and emits currentIndexChanged.
    // Without this flag, filling the boxes would insert tokens into the schema.
    DoVariableChange = false;
    ParamBox->clear();
    if (const TAllParams* all = AllParams(); all && all->ProjParams())
        for (int i = 0; i < all->ProjParams()->Count(); ++i)
            ParamBox->addItem(all->ProjParams()->Items(i)->DisplayName());
    // Message numbers are offset by the schema's ID: ID 5 reads 7005 here and 7015 for the
    // changeable flag below.
    const QString kind = ParamMessage(7000 + nn->ID(), QString(), "Projektnummer");
    AutoCheck->setText(ParamMessage(7021, kind, "%s automatisch generieren"));
    AenderbarCheck->setText(ParamMessage(7010 + nn->ID(), QString(), "Bei der Neuanlage abänderbar"));
    VariList = NeuNrVariables(nn->ID());
    VariBox->clear();
    for (const TNeuNrVariable& v : VariList)
        VariBox->addItem(v.Name);
    VariBox->setCurrentIndex(-1);
    DoVariableChange = true;
    Options->hide();
    FormVisible = true;
}

QString TFrameNeueNr::GetSchema() const { return SchemaEdit->toPlainText(); }

// Rebuilds the list from the schema object, so the object must already hold the current text;
// schemaEdited sets it first for that reason.
void TFrameNeueNr::fillUniqueList()
{
    UniqueList->clear();
    if (!nn)
        return;
    for (const TNeuNrElement& e : nn->Elements()) {
        // The running number cannot be unique within itself. Skipping it means list rows and
        // element indexes differ, so ControlsToValues goes by the displayed name.
        if (e.isNr)
            continue;
        auto* item = new QListWidgetItem(e.DisplayName, UniqueList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.unique ? Qt::Checked : Qt::Unchecked);
    }
}

// Takes a snapshot of the controls. options and paramListVisible are not filled here;
// variableChosen sets them before it shows the form.
TNeuNrTokenForm TFrameNeueNr::form() const
{
    TNeuNrTokenForm f;
    f.variable = VariBox->currentIndex();
    f.param = ParamBox->currentText();
    f.teilText = TeilText->isChecked();
    f.pos = PosEdit->value();
    f.anzahl = AnzEdit->value();
    f.digits = DigitsEdit->value();
    return f;
}

// Loads a form into the controls without touching the schema text. Each setter can emit a signal
// at once, and an unguarded one would insert a token from half-loaded controls. The flags end up
// true whatever they were before, so a caller that has lowered one must not count on it staying
// down.
void TFrameNeueNr::showForm(const TNeuNrTokenForm& f)
{
    DoTeilTextClick = DoEditPosChange = DoVariableChange = false;
    VariBox->setCurrentIndex(f.variable);
    if (f.options == TNeuNrOptions::None) {
        Options->hide();
    } else {
        Options->setCurrentIndex(f.options == TNeuNrOptions::Number ? 1 : 0);
        Options->show();
    }
    ParamBox->setVisible(f.paramListVisible);
    // A parameter name that is not in the list leaves the previous selection standing.
    if (const int i = ParamBox->findText(f.param); i >= 0)
        ParamBox->setCurrentIndex(i);
    TeilText->setChecked(f.teilText);
    PosEdit->setValue(f.pos);
    AnzEdit->setValue(f.anzahl);
    DigitsEdit->setValue(f.digits);
    for (QWidget* w : std::initializer_list<QWidget*>{PosLabel, PosEdit, AnzLabel, AnzEdit})
        w->setVisible(f.teilText);
    DoTeilTextClick = DoEditPosChange = DoVariableChange = true;
}

void TFrameNeueNr::variableChosen()
{
    const int i = VariBox->currentIndex();
    // The index is -1 when no variable is selected, which would be out of range for VariList.
    if (i < 0 || i >= int(VariList.size()))
        return;
    TNeuNrTokenForm f = form();
    f.options = NeuNrOptionsOf(VariList[size_t(i)].Code);
    f.paramListVisible = VariList[size_t(i)].Code == kParamCode;
    // A newly chosen variable starts with its whole value, even if the previous token used only a
    // part.
    f.teilText = false;
    // The options must be in place before insertVariable, which reads the controls again through
    // form().
    showForm(f);
    insertVariable();
}

void TFrameNeueNr::insertVariable()
{
    const int i = VariBox->currentIndex();
    if (i < 0 || i >= int(VariList.size()))
        return;
    SchemaEdit->InsertVari(BuildNeuNrToken(VariList[size_t(i)].Code, form()));
    // Focus returns to the schema text after every insertion, including one caused by an option
    // control.
    SchemaEdit->setFocus();
}

// The current form goes in as the starting point for reading the token. showForm keeps the signals
// quiet, so selecting a token does not insert it again.
void TFrameNeueNr::tokenSelected(const QString& token)
{
    showForm(ReadNeuNrToken(token, VariList, form()));
}

void TFrameNeueNr::tokenLeft()
{
    DoVariableChange = false;
    VariBox->setCurrentIndex(-1);
    DoVariableChange = true;
    Options->hide();
}

void TFrameNeueNr::schemaEdited()
{
    if (!FormVisible || !nn)
        return;
    // Stored on every edit rather than on confirmation, because the list below is built from the
    // object's elements.
    nn->SetSchema(GetSchema());
    fillUniqueList();
}

// Without a bound schema there is nothing to store, and the result is true.
bool TFrameNeueNr::ControlsToValues(bool save)
{
    if (!nn)
        return true;
    nn->SetSchema(GetSchema());
    nn->SetNeuNrAuto(AutoCheck->isChecked());
    nn->SetAenderbar(AenderbarCheck->isChecked());
    for (int i = 0; i < UniqueList->count(); ++i)
        nn->SetElementUnique(UniqueList->item(i)->text(), UniqueList->item(i)->checkState() == Qt::Checked);
    bool result = true;
    // Compared with the text at Init, so a schema edited from "A-1" to "A-12" and back raises no
    // question.
    if (GetSchema() != PrjNrSchemaSave) {
        // Only the backslash check for ID 5 can make the result false. The outcome of the position
        // question is not looked at here.
        if (nn->ID() == 5)
            result = nn->CheckBackSlashes(BackSlashAsk);
        else
            nn->CheckLfdNrPosFix(LfdNrPosAsk);
    }
    if (save)
        nn->SaveNewNrParams();
    return result;
}

// ---------------------------------------------------------------------------------------------
TDialogLfdNrPosErf::TDialogLfdNrPosErf(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Position für laufende Nummer"));
    auto* layout = new QVBoxLayout(this);
    // The adjacent literals join, so the loop runs twice and makes two labels. fromUtf8 needs the
    // source file to stay in UTF-8 because of the umlauts.
    for (const char* text :
         {"In der fertigen Projektnummer stehen vor und nach der laufenden Nummer Parameter mit möglicherweise "
          "variabler Länge. Varodan versucht, die Position der laufenden Nummer automatisch zu ermittlen.",
          "Bestätigen oder ändern Sie deshalb hier die Position der laufenden Nummer innerhalb der Projektnummer."}) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* row = new QHBoxLayout;
    PosEdit = new QSpinBox(this);
    PosEdit->setRange(1, 99);
    PosEdit->setAccessibleName(QStringLiteral("Stelle"));
    row->addWidget(PosEdit);
    row->addWidget(new QLabel(QStringLiteral(". Stelle"), this));
    VonVorn = new QRadioButton(QStringLiteral("von vorn"), this);
    // Radio buttons with the same parent exclude each other, so one is always set and Ask needs to
    // read only VonHinten.
    VonVorn->setChecked(true);
    VonVorn->setAccessibleName(QStringLiteral("von vorn"));
    VonHinten = new QRadioButton(QStringLiteral("von hinten"), this);
    VonHinten->setAccessibleName(QStringLiteral("von hinten"));
    row->addWidget(VonVorn);
    row->addWidget(VonHinten);
    row->addStretch();
    layout->addLayout(row);
    auto* example = new QHBoxLayout;
    example->addWidget(new QLabel(QStringLiteral("Beispiel:"), this));
    Beispiel = new QLabel(this);
    example->addWidget(Beispiel, 1);
    layout->addLayout(example);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    ok->setAccessibleName(QStringLiteral("OK"));
    buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole)->setAccessibleName(QStringLiteral("Abbrechen"));
    QPushButton* help = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    help->setAccessibleName(QStringLiteral("Hilfe"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The help button has neither the accept nor the reject role, so the dialog stays open.
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(230); });
    layout->addWidget(buttons);
}

// On cancel the answer is left untouched, so the caller must go by the return value.
bool TDialogLfdNrPosErf::Ask(const QString& beispiel, int vorschlag, TLfdNrPosAnswer& answer, QWidget* parent)
{
    TDialogLfdNrPosErf dlg(parent);
    dlg.Beispiel->setText(beispiel);
    // A proposal of 0 or less becomes 1; one above 99 is cut to 99 by the spin box.
    dlg.PosEdit->setValue(std::max(1, vorschlag));
    if (RunDialog(dlg) != QDialog::Accepted)
        return false;
    answer.hinten = dlg.VonHinten->isChecked();
    answer.pos = dlg.PosEdit->value();
    return true;
}
