/*
 * Builds the controls for a calculated field's formula and keeps them and the formula text in
 * step. A change in a control leads to rebuild, which gathers the controls with parts and puts the
 * composed text into MemoFormel. SetControls goes the other way, from a stored formula to the
 * controls. Two flags, DocbFuncChange and DoCalcSQLClick, mute the change handlers while code
 * fills the controls. The field lists must be set before SetControls, since the main-data choice
 * is filled from them. The dialog at the end wraps the frame with a name and lets OK through after
 * both checks pass.
 */
#include "CalcFieldFrame.h"

#include "AllParams.h"
#include "CalcFieldWizard.h"
#include "DialogRunner.h"
#include "DmTables.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "FilterFrame.h"
#include "FixedPopUpForms.h"
#include "FormPosition.h"
#include "FrameDialogs.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "ProjektParam.h"
#include "ReportDialogRules.h"
#include "TableList.h"
#include "TableWorks.h"
#include "VarodanError.h"

#include "ExtIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStackedWidget>
#include <QSyntaxHighlighter>
#include <QVBoxLayout>

namespace {

// The order is fixed: the combo index is also the page index in PagesArt and is what CalcFieldTyp
// switches on.
const char* const kCalcArten[3] = {"1. Felder aus der Datenbank mit Berechnungen", "2. Funktionen von Werten mit Filter",
                                   "3. laufende Nummer"};
// The first text is the key kept as item data, compared in fillWert and handed on by parts; the
// second is the label shown.
const char* const kCalcFunktionen[3][2] = {{"SUM", "Summe"}, {"MIN", "kleinster Wert"}, {"MAX", "größter Wert"}};

// Everything from "{" to the next "}" stands out as a name of the database.
class TFormelHighlighter final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Runs per paragraph, so a brace left open does not carry into the next line. The closing
    // brace is optional in the pattern: in "{a.b} + {c" both "{a.b}" and the unfinished "{c" are
    // marked, which gives feedback while typing.
    void highlightBlock(const QString& text) override
    {
        QTextCharFormat reserved;
        reserved.setFontWeight(QFont::Bold);
        reserved.setForeground(Qt::darkBlue);
        // Static, so the pattern is compiled once and not for each paragraph.
        static const QRegularExpression braces(QStringLiteral("\\{[^}]*\\}?"));
        for (auto it = braces.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), reserved);
        }
    }
};

// A click into an empty memo puts the caret at its start.
class TFormelMemo final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // The base class handles the click first, because it places the caret itself and would
    // otherwise override the move.
    void mousePressEvent(QMouseEvent* e) override
    {
        QPlainTextEdit::mousePressEvent(e);
        if (toPlainText().isEmpty())
            moveCursor(QTextCursor::Start);
    }
};

// The accessible name is separate from the caption because captions such as "+" or "..." say
// little when read aloud. The parent owns the button.
QPushButton* calcButton(QWidget* parent, const QString& text, const QString& name)
{
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(name);
    return b;
}

QComboBox* calcCombo(QWidget* parent, const QString& name)
{
    auto* c = new QComboBox(parent);
    c->setAccessibleName(name);
    return c;
}

bool isDateTimeField(const TdmField& f) { return f.DataType == ColumnType::Timestamp; }

}  // namespace

// Creates the pages in the order of kCalcArten, then connects the signals, then calls artChanged.
// Initial values set before the connections therefore trigger no rebuild.
TCalcFieldFrame::TCalcFieldFrame(QWidget* parent) : QWidget(parent), tbwork(std::make_unique<TTableWork>())
{
    setObjectName(QStringLiteral("CalcFieldFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* artRow = new QHBoxLayout;
    artRow->addWidget(new QLabel(QStringLiteral("Art der Berechnung:"), this));
    ComboArt = calcCombo(this, QStringLiteral("Art der Berechnung"));
    ComboArt->setObjectName(QStringLiteral("ComboArt"));
    for (const char* art : kCalcArten)
        ComboArt->addItem(QString::fromUtf8(art));
    artRow->addWidget(ComboArt, 1);
    RBServer = new QRadioButton(QStringLiteral("Berechnung am Server"), this);
    RBServer->setObjectName(QStringLiteral("RBServer"));
    RBServer->setAccessibleName(RBServer->text());
    RBServer->setChecked(true);
    // Radio buttons exclude each other per parent widget. This pair belongs to the frame and the
    // running number's pair to its own page, so the two choices stay independent.
    RBLokal = new QRadioButton(QStringLiteral("Berechnung lokal"), this);
    RBLokal->setObjectName(QStringLiteral("RBLokal"));
    RBLokal->setAccessibleName(RBLokal->text());
    artRow->addWidget(RBServer);
    artRow->addWidget(RBLokal);
    layout->addLayout(artRow);

    PagesArt = new QStackedWidget(this);
    PagesArt->setObjectName(QStringLiteral("PagesArt"));
    layout->addWidget(PagesArt, 1);

    // -- kind 1: fields, operators, digits
    auto* felder = new QWidget(PagesArt);
    auto* fg = new QGridLayout(felder);
    fg->setContentsMargins(0, 0, 0, 0);
    fg->addWidget(new QLabel(QStringLiteral("Datenbankfelder:"), felder), 0, 0);
    ListDBFelder = new QListWidget(felder);
    ListDBFelder->setObjectName(QStringLiteral("ListDBFelder"));
    ListDBFelder->setAccessibleName(QStringLiteral("Datenbankfelder"));
    fg->addWidget(ListDBFelder, 1, 0);
    auto* dbButtons = new QHBoxLayout;
    BtnUebernehmen = calcButton(felder, QStringLiteral("Übernehmen"), QStringLiteral("Datenbankfeld übernehmen"));
    BtnUebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    BtnMitFunktion = calcButton(felder, QStringLiteral("mit Funktion übernehmen"), QStringLiteral("mit Funktion übernehmen"));
    BtnMitFunktion->setObjectName(QStringLiteral("BtnMitFunktion"));
    dbButtons->addWidget(BtnUebernehmen);
    dbButtons->addWidget(BtnMitFunktion);
    fg->addLayout(dbButtons, 2, 0);
    fg->addWidget(new QLabel(QStringLiteral("andere vorhandene Felder:"), felder), 0, 1);
    ListAndere = new QListWidget(felder);
    ListAndere->setObjectName(QStringLiteral("ListAndere"));
    ListAndere->setAccessibleName(QStringLiteral("andere vorhandene Felder"));
    fg->addWidget(ListAndere, 1, 1);
    BtnUebernehmenAndere = calcButton(felder, QStringLiteral("Übernehmen"), QStringLiteral("anderes Feld übernehmen"));
    BtnUebernehmenAndere->setObjectName(QStringLiteral("BtnUebernehmenAndere"));
    fg->addWidget(BtnUebernehmenAndere, 2, 1);
    auto* keys = new QGridLayout;
    keys->setSpacing(2);
    // Laid out row by row, five to a row: index 19, the closing brace, lands in row 3, column 4,
    // and the double quote at index 20 starts row 4.
    const QStringList captions{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("+"),
                               QStringLiteral("("), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                               QStringLiteral("-"), QStringLiteral(")"), QStringLiteral("1"), QStringLiteral("2"),
                               QStringLiteral("3"), QStringLiteral("*"), QStringLiteral("{"), QStringLiteral("0"),
                               QStringLiteral("."), QStringLiteral("'"), QStringLiteral("/"), QStringLiteral("}"),
                               QStringLiteral("\"")};
    for (int i = 0; i < captions.size(); ++i) {
        const QString c = captions[i];
        const bool op = c == QLatin1String("+") || c == QLatin1String("-") || c == QLatin1String("*")
                        || c == QLatin1String("/");
        auto* b = calcButton(felder, c, QStringLiteral("Zeichen ") + c);
        b->setFixedWidth(28);
        // Push buttons inside a dialog are auto-default, so Enter could press a character key that
        // has the focus instead of OK.
        b->setAutoDefault(false);
        // The caption and the operator flag are captured by value since both end with the loop
        // pass. Operators are inserted with a space on either side, other characters as they are.
        connect(b, &QPushButton::clicked, this, [this, c, op] { insertText(op ? QLatin1Char(' ') + c + QLatin1Char(' ') : c); });
        keys->addWidget(b, i / 5, i % 5);
        CharButtons << b;
    }
    fg->addLayout(keys, 1, 2);
    PagesArt->addWidget(felder);

    // -- kinds 2 and 4: a function of another table's values
    auto* funktion = new QWidget(PagesArt);
    auto* ff = new QFormLayout(funktion);
    ff->setContentsMargins(0, 0, 0, 0);
    ComboFunktion = calcCombo(funktion, QStringLiteral("Funktion"));
    ComboFunktion->setObjectName(QStringLiteral("ComboFunktion"));
    for (const auto& f : kCalcFunktionen)
        ComboFunktion->addItem(QString::fromUtf8(f[1]), QString::fromLatin1(f[0]));
    ff->addRow(QStringLiteral("Funktion:"), ComboFunktion);
    auto* tabRow = new QHBoxLayout;
    EditTabelle = new QLineEdit(funktion);
    EditTabelle->setObjectName(QStringLiteral("EditTabelle"));
    EditTabelle->setAccessibleName(QStringLiteral("Tabelle"));
    // Read-only, so that a table enters through SetDetailTable alone and the text shown agrees
    // with dTab.
    EditTabelle->setReadOnly(true);
    BtnTabelle = new TPopFormButton(funktion);
    BtnTabelle->setText(QStringLiteral("..."));
    BtnTabelle->setAccessibleName(QStringLiteral("Tabelle wählen"));
    BtnTabelle->setFixedWidth(32);
    tabRow->addWidget(EditTabelle, 1);
    tabRow->addWidget(BtnTabelle);
    ff->addRow(QStringLiteral("Tabelle:"), tabRow);
    ComboWert = calcCombo(funktion, QStringLiteral("Wert"));
    ComboWert->setObjectName(QStringLiteral("ComboWert"));
    ff->addRow(QStringLiteral("Wert:"), ComboWert);
    ComboHauptFeld = calcCombo(funktion, QStringLiteral("Feld aus Hauptdaten"));
    ComboHauptFeld->setObjectName(QStringLiteral("ComboHauptFeld"));
    ff->addRow(QStringLiteral("Feld aus Hauptdaten:"), ComboHauptFeld);
    LabelDetail = new QLabel(ReportDialogText(2800, QStringLiteral("Feld der Tabelle %s:")).replace(QLatin1String("%s"), QString()), funktion);
    LabelDetail->setObjectName(QStringLiteral("LabelDetail"));
    ComboDetailFeld = calcCombo(funktion, QStringLiteral("Feld der Tabelle"));
    ComboDetailFeld->setObjectName(QStringLiteral("ComboDetailFeld"));
    ff->addRow(LabelDetail, ComboDetailFeld);
    CBSubProj = new QCheckBox(QStringLiteral("Unterprojekte verknüpfen"), funktion);
    CBSubProj->setObjectName(QStringLiteral("CBSubProj"));
    CBSubProj->setAccessibleName(CBSubProj->text());
    ff->addRow(CBSubProj);
    auto* filterRow = new QHBoxLayout;
    MemoFilter = new QPlainTextEdit(funktion);
    MemoFilter->setObjectName(QStringLiteral("MemoFilter"));
    MemoFilter->setAccessibleName(QStringLiteral("Filter"));
    // Read-only because this text has a counterpart in fFilterstring; typing here would let the
    // two drift apart.
    MemoFilter->setReadOnly(true);
    MemoFilter->setMaximumHeight(60);
    BtnFilter = calcButton(funktion, QStringLiteral("Wählen"), QStringLiteral("Filter wählen"));
    BtnFilter->setObjectName(QStringLiteral("BtnFilter"));
    filterRow->addWidget(MemoFilter, 1);
    filterRow->addWidget(BtnFilter, 0, Qt::AlignTop);
    ff->addRow(QStringLiteral("Filter"), filterRow);
    PagesArt->addWidget(funktion);

    // -- kind 3: running number
    auto* lfdNr = new QWidget(PagesArt);
    auto* lf = new QVBoxLayout(lfdNr);
    RBFortlaufend = new QRadioButton(QStringLiteral("fortlaufend über alles"), lfdNr);
    RBFortlaufend->setObjectName(QStringLiteral("RBFortlaufend"));
    RBFortlaufend->setAccessibleName(RBFortlaufend->text());
    RBGruppe = new QRadioButton(QStringLiteral("in jeder Gruppierung ab 1 beginnend"), lfdNr);
    RBGruppe->setObjectName(QStringLiteral("RBGruppe"));
    RBGruppe->setAccessibleName(RBGruppe->text());
    lf->addWidget(RBFortlaufend);
    lf->addWidget(RBGruppe);
    lf->addStretch();
    PagesArt->addWidget(lfdNr);

    layout->addWidget(new QLabel(QStringLiteral("Formel:"), this));
    MemoFormel = new TFormelMemo(this);
    MemoFormel->setObjectName(QStringLiteral("MemoFormel"));
    MemoFormel->setAccessibleName(QStringLiteral("Formel"));
    MemoFormel->setMaximumHeight(90);
    // The document becomes the highlighter's parent and deletes it, so no pointer is kept.
    new TFormelHighlighter(MemoFormel->document());
    layout->addWidget(MemoFormel);

    // Kept because SetIsReport removes this entry outside reports and needs its text to add it
    // again.
    lfdNrText = ComboArt->count() == 3 ? ComboArt->itemText(2) : QString();

    connect(ComboArt, &QComboBox::currentIndexChanged, this, [this] {
        if (DocbFuncChange)
            artChanged();
    });
    // Switching a pair toggles two buttons, one off and one on. Reacting to the one going on gives
    // a single rebuild for each switch.
    for (QRadioButton* rb : {RBServer, RBLokal, RBFortlaufend, RBGruppe})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on && DoCalcSQLClick)
                rebuild();
        });
    connect(ComboFunktion, &QComboBox::currentIndexChanged, this, [this] {
        if (!DocbFuncChange)
            return;
        // The function decides which columns may be chosen, so the value list is refilled before
        // the formula is composed. The refill can itself signal a changed value; the rebuild after
        // it makes the final text follow the finished list.
        fillWert();
        rebuild();
    });
    for (QComboBox* c : {ComboWert, ComboDetailFeld, ComboHauptFeld})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!DocbFuncChange)
                return;
            // Must come before rebuild, because parts counts the sub-project box only while it is
            // enabled.
            ApplySubProjEnabling();
            rebuild();
        });
    connect(CBSubProj, &QCheckBox::toggled, this, [this] {
        if (DocbFuncChange)
            rebuild();
    });
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = ListDBFelder->currentItem())
            insertText(QLatin1Char('{') + item->text() + QLatin1Char('}'));
    });
    connect(BtnMitFunktion, &QPushButton::clicked, this, &TCalcFieldFrame::mitFunktionClicked);
    connect(BtnUebernehmenAndere, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = ListAndere->currentItem();
        if (!item)
            return;
        QStringList entries;
        for (int i = 0; i < ListDBFelder->count(); ++i)
            entries << ListDBFelder->item(i)->text();
        insertText(CalcColumnReference(item->text(), entries));
    });
    connect(BtnFilter, &QPushButton::clicked, this, &TCalcFieldFrame::BtnDetailFilterClick);
    // The picker hands back a name, and the formula is composed anew only when the picker was
    // confirmed and the registry knows the table. Cancelling leaves the current table in place,
    // since SetDetailTable is then not called.
    BtnTabelle->OnCreatePopUpForm = [this](QWidget* owner) -> TPopUpForm* {
        auto* picker = new TPopupFormWahlTabelle(owner);
        picker->PopUpClosedTable = [this](TPopUpForm*, int mr, const QString& name, const QString&, int) {
            if (mr == mrOk && SetDetailTable(name))
                rebuild();
        };
        return picker;
    };
    artChanged();
}

TCalcFieldFrame::~TCalcFieldFrame() = default;

// Like AddField, this changes the visible list alone; VorhFelder, the source of the main-data
// choice, is set by SetFieldLists.
void TCalcFieldFrame::ClearFields() { ListDBFelder->clear(); }

void TCalcFieldFrame::AddField(const QString& entry) { ListDBFelder->addItem(entry); }

// ComboHauptFeld is not refilled here. That happens when the function page is entered or in
// SetControls, so call this first.
void TCalcFieldFrame::SetFieldLists(const QStringList& fields, const QStringList& others)
{
    ListDBFelder->clear();
    ListDBFelder->addItems(fields);
    VorhFelder = fields;
    ListAndere->clear();
    ListAndere->addItems(others);
}

// Checking a button that was off triggers rebuild. For a formula composed by the user that would
// clear the memo, so call this only while the kind is a running number.
void TCalcFieldFrame::SetRecnrPerGroup(bool perGroup) { (perGroup ? RBGruppe : RBFortlaufend)->setChecked(true); }

QString TCalcFieldFrame::Text() const { return MemoFormel->toPlainText(); }

// Leaves the controls untouched, so the next rebuild may replace this text. Use SetControls for a
// stored formula.
void TCalcFieldFrame::SetText(const QString& text) { MemoFormel->setPlainText(text); }

// Goes in at the caret and replaces a selection. The focus returns to the memo so that typing can
// go on after a button click.
void TCalcFieldFrame::insertText(const QString& text)
{
    MemoFormel->insertPlainText(text);
    MemoFormel->setFocus();
}

// The second kind stands for two types, told apart by the place of computation. An index of -1,
// with nothing selected, counts as a field formula.
TCalcFieldTyp TCalcFieldFrame::CalcFieldTyp() const
{
    switch (ComboArt->currentIndex()) {
    case 1:
        return RBServer->isChecked() ? cftSelect : cftFunc;
    case 2:
        return cftRecnr;
    default:
        return cftField;
    }
}

// The radio buttons are set with their handler muted, so the formula is composed once, by
// artChanged, after the kind is settled.
void TCalcFieldFrame::SetCalcFieldTyp(TCalcFieldTyp typ)
{
    DoCalcSQLClick = false;
    if (typ == cftFunc)
        RBLokal->setChecked(true);
    else if (typ == cftSelect)
        RBServer->setChecked(true);
    DoCalcSQLClick = true;
    // A running number needs the third entry; when SetIsReport has removed it, the choice falls
    // back to index 0, the field formula.
    const int index = typ == cftFunc || typ == cftSelect ? 1 : typ == cftRecnr && ComboArt->count() > 2 ? 2 : 0;
    // Setting the combo to the index it already has emits no signal, so artChanged is called
    // directly in that case.
    if (ComboArt->currentIndex() == index)
        artChanged();
    else
        ComboArt->setCurrentIndex(index);  // artChanged through the signal
}

// The tests for 3 and 2 entries make repeated calls harmless: the entry is neither removed twice
// nor added twice.
void TCalcFieldFrame::SetIsReport(bool on)
{
    fisReport = on;
    BtnMitFunktion->setVisible(on);
    if (!on && ComboArt->count() == 3)
        ComboArt->removeItem(2);
    else if (on && ComboArt->count() == 2 && !lfdNrText.isEmpty())
        ComboArt->addItem(lfdNrText);
}

// Shows the page of the chosen kind and the server/local choice for functions. The main-data
// fields are filled before rebuild so that it reads the finished list. Switching to the field
// formula empties the memo through rebuild.
void TCalcFieldFrame::artChanged()
{
    const int art = ComboArt->currentIndex();
    PagesArt->setCurrentIndex(qMax(0, art));
    RBServer->setVisible(art == 1);
    RBLokal->setVisible(art == 1);
    if (art == 1)
        fillHauptFelder();
    rebuild();
}

// Value and detail column are qualified with the table's display name: table "Projekte" and column
// "Nummer" give "Projekte.Nummer". The main-data field is taken as listed. Without a table,
// Tabelle, WertFeld and DetailFeld stay empty, which Errortext relies on.
TCalcFormulaParts TCalcFieldFrame::parts() const
{
    TCalcFormulaParts p;
    p.Typ = CalcFieldTyp();
    p.Funktion = ComboFunktion->currentData().toString();
    if (dTab.id >= 0) {
        p.Tabelle = dTab.displayName;
        if (ComboWert->currentIndex() >= 0)
            p.WertFeld = dTab.displayName + QLatin1Char('.') + ComboWert->currentText();
        if (ComboDetailFeld->currentIndex() >= 0)
            p.DetailFeld = dTab.displayName + QLatin1Char('.') + ComboDetailFeld->currentText();
    }
    p.HauptFeld = ComboHauptFeld->currentText();
    p.Filter = MemoFilter->toPlainText();
    // A box that is ticked but disabled counts as off. The tick itself survives and applies again
    // once the fields allow it.
    p.SubProj = CBSubProj->isEnabled() && CBSubProj->isChecked();
    p.Fortlaufend = RBFortlaufend->isChecked();
    return p;
}

// Overwrites whatever the memo holds, including edits by hand. It must therefore not run while
// SetControls loads a formula, which is what the two flags prevent.
void TCalcFieldFrame::rebuild()
{
    switch (CalcFieldTyp()) {
    case cftField:
        MemoFormel->clear();  // composed by the user
        break;
    case cftRecnr:
        MemoFormel->setPlainText(ComposeCalcFormula(parts()));
        break;
    default:
        // Without a table there is nothing to compose, and the memo keeps its previous text.
        if (dTab.id >= 0)
            MemoFormel->setPlainText(ComposeCalcFormula(parts()));
        break;
    }
}

// Checks the controls, not the memo's text, and applies to functions only. An id of 0 means
// complete; other ids select the message.
QString TCalcFieldFrame::Errortext() const
{
    if (ComboArt->currentIndex() != 1)
        return {};
    TCalcFormulaParts p = parts();
    if (dTab.id < 0)
        p.Tabelle.clear();
    const int id = CalcFormulaError(p);
    return id == 0 ? QString() : ReportDialogText(id, QString::number(id));
}

// Looks for the display name first, then the internal name. On success the value and detail lists
// are refilled, but composing the formula is left to the caller.
bool TCalcFieldFrame::SetDetailTable(const QString& name)
{
    const TTableList* list = tbwork->TableList();
    const TTableItem* item = nullptr;
    if (list) {
        item = list->TableItemByDisplayName(name);
        if (!item)
            item = list->TableItemByName(name);
    }
    // An entry without a table object is treated like an unknown name. The old table is dropped,
    // so a failed choice leaves none selected.
    if (!item || !item->Table) {
        dTab = {};
        EditTabelle->clear();
        return false;
    }
    dTab = {item->ID, item->Name, item->DisplayName, item->Table};
    EditTabelle->setText(dTab.displayName);
    LabelDetail->setText(ReportDialogText(2800, QStringLiteral("Feld der Tabelle %s:")).replace(QLatin1String("%s"), dTab.displayName));
    // The previous state is restored rather than set to true, because SetControls calls this with
    // the handlers already muted and needs them to stay so. dTab is assigned beforehand as both
    // fill methods read it.
    const bool was = DocbFuncChange;
    DocbFuncChange = false;
    fillWert();
    fillDetailFelder();
    DocbFuncChange = was;
    return true;
}

// A sum takes Float columns; minimum and maximum also take timestamps. The selection is kept by
// text if it is still offered: with a timestamp chosen under MAX, switching to SUM drops that
// column and leaves nothing selected.
void TCalcFieldFrame::fillWert()
{
    const QString current = ComboWert->currentText();
    ComboWert->clear();
    if (!dTab.table)
        return;
    const bool minMax = ComboFunktion->currentData().toString() != QLatin1String("SUM");
    for (const TdmField& f : dTab.table->Fields())
        if (f.DataType == ColumnType::Float || (minMax && isDateTimeField(f)))
            ComboWert->addItem(f.DisplayName());
    // The projects table has further values in its project parameters, which follow the columns
    // under the same type rule. Either the parameters or their list may be absent.
    if (dTab.name.compare(QLatin1String("Projekte"), Qt::CaseInsensitive) == 0 && AllParams())
        if (const TProjektParamList* params = AllParams()->ProjParams())
            for (int i = 0; i < params->Count(); ++i) {
                const TProjektParam* p = params->Items(i);
                if (p->Typ == iftFloat || (minMax && p->Typ == iftDate))
                    ComboWert->addItem(p->DisplayName());
            }
    ComboWert->setCurrentIndex(ComboWert->findText(current));
}

// Offers the columns regardless of type, since this field links the tables and is not computed
// with.
void TCalcFieldFrame::fillDetailFelder()
{
    ComboDetailFeld->clear();
    if (!dTab.table)
        return;
    for (const TdmField& f : dTab.table->Fields())
        ComboDetailFeld->addItem(f.DisplayName());
    if (dTab.name.compare(QLatin1String("Projekte"), Qt::CaseInsensitive) == 0 && AllParams())
        if (const TProjektParamList* params = AllParams()->ProjParams())
            for (int i = 0; i < params->Count(); ++i)
                ComboDetailFeld->addItem(params->Items(i)->DisplayName());
    // Adding the first entry to an empty combo selects it. Resetting to -1 makes the link field a
    // deliberate choice instead of a silent default.
    ComboDetailFeld->setCurrentIndex(-1);
}

void TCalcFieldFrame::fillHauptFelder()
{
    // With no fields known, the existing entries stay, among them the single one SetControls adds
    // from a stored formula.
    if (VorhFelder.isEmpty())
        return;
    const QString current = ComboHauptFeld->currentText();
    ComboHauptFeld->clear();
    ComboHauptFeld->addItems(VorhFelder);
    ComboHauptFeld->setCurrentIndex(ComboHauptFeld->findText(current));
}

// Linking sub-projects is possible when the main-data field is PROJ_NR of Projekte and its name
// contains the detail field's name, as "Projekte.Nummer" contains "Nummer". This changes the
// enabled state and leaves the tick alone.
void TCalcFieldFrame::ApplySubProjEnabling()
{
    const QString haupt = ComboHauptFeld->currentText();
    QString tableName, kuerzel;
    const TdmField* f = haupt.isEmpty() ? nullptr : tbwork->GetFieldInfo(haupt, tableName, kuerzel);
    const bool projNr = f && f->FieldName.compare(QLatin1String("PROJ_NR"), Qt::CaseInsensitive) == 0
                        && tableName.compare(QLatin1String("Projekte"), Qt::CaseInsensitive) == 0;
    const QString detail = ComboDetailFeld->currentText();
    CBSubProj->setEnabled(projNr && !detail.isEmpty() && haupt.contains(detail));
}

// Cuts at the first dot, so "Projekte.Nummer" looks for "Nummer". If that is not listed the whole
// text is tried, which finds an unqualified name with a dot of its own, such as "Nr. alt". No
// match clears the selection.
void TCalcFieldFrame::selectField(QComboBox* box, const QString& field)
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? field : field.mid(dot + 1);
    int index = box->findText(name);
    if (index < 0)
        index = box->findText(field);
    box->setCurrentIndex(index);
}

// Loads a stored formula with the handlers muted, since a rebuild on the way would replace the
// text by one composed from half-filled controls. The memo gets the formula unchanged, so Text
// returns it as stored until something is edited.
void TCalcFieldFrame::SetControls(const QString& formula)
{
    DocbFuncChange = false;
    DoCalcSQLClick = false;
    const TCalcFormulaParts p = ReadCalcFormula(formula);
    switch (p.Typ) {
    case cftFunc:
    case cftSelect:
        ComboArt->setCurrentIndex(1);
        (p.Typ == cftFunc ? RBLokal : RBServer)->setChecked(true);
        break;
    case cftRecnr:
        ComboArt->setCurrentIndex(ComboArt->count() > 2 ? 2 : 0);
        (p.Fortlaufend ? RBFortlaufend : RBGruppe)->setChecked(true);
        break;
    default:
        ComboArt->setCurrentIndex(0);
        break;
    }
    // artChanged is muted here and would also rebuild, so its page and visibility steps are
    // repeated.
    const int art = ComboArt->currentIndex();
    PagesArt->setCurrentIndex(art);
    RBServer->setVisible(art == 1);
    RBLokal->setVisible(art == 1);
    MemoFormel->setPlainText(formula);
    fillHauptFelder();
    if (p.Typ == cftFunc || p.Typ == cftSelect) {
        // The function is set before the table, because SetDetailTable fills the value list
        // according to it.
        ComboFunktion->setCurrentIndex(ComboFunktion->findData(p.Funktion));
        MemoFilter->setPlainText(p.Filter);
        // the query's form of the filter; a filter naming something unknown keeps none
        try {
            fFilterstring = p.Filter.isEmpty() ? QString() : tbwork->GetAusdruck(p.Filter);
        } catch (const VarodanError&) {
            fFilterstring.clear();
        }
        if (SetDetailTable(p.Tabelle)) {
            // Possible only now: the lists have just been filled for this table and the detail
            // field has been left unselected.
            selectField(ComboWert, p.WertFeld);
            selectField(ComboDetailFeld, p.DetailFeld);
        } else {
            ComboWert->clear();
            ComboDetailFeld->clear();
        }
        ComboHauptFeld->setCurrentIndex(ComboHauptFeld->findText(p.HauptFeld));
        // When the caller gave no field list, the stored main-data field becomes the sole entry,
        // so a later rebuild does not lose it. With a list given, a field not in it stays
        // unselected.
        if (ComboHauptFeld->currentIndex() < 0 && !p.HauptFeld.isEmpty() && VorhFelder.isEmpty()) {
            ComboHauptFeld->addItem(p.HauptFeld);
            ComboHauptFeld->setCurrentIndex(0);
        }
        CBSubProj->setChecked(p.SubProj);
    }
    // The combo handlers that normally do this were muted, so the box is brought up to date once
    // by hand.
    ApplySubProjEnabling();
    DocbFuncChange = true;
    DoCalcSQLClick = true;
}

void TCalcFieldFrame::mitFunktionClicked()
{
    QListWidgetItem* item = ListDBFelder->currentItem();
    if (!item)
        return;
    TDialogFunktionen dlg(this);
    dlg.SetFieldDisplayName(item->text());
    if (RunDialog(dlg) == QDialog::Accepted)
        insertText(dlg.Formel());
}

// Offers the table's columns and its parameters as filter fields. The filter exists in two forms
// that change together after OK: the display text, which goes into the formula, and fFilterstring,
// which Filter returns. Cancelling leaves both.
void TCalcFieldFrame::BtnDetailFilterClick()
{
    if (!dTab.table)
        return;
    TNKFilterDialogWert dlg(this);
    dlg.SetStandardGelesen(true);
    dlg.VorhFelder = &VorhFelder;
    dlg.Conditions().TabName = dTab.displayName;
    // Runs on across both loops so that no index repeats: with 12 columns they get 0 to 11 and the
    // first parameter gets 12.
    int index = 0;
    for (const TdmField& f : dTab.table->Fields()) {
        auto* field = new TFilterField;
        field->FieldName = f.FieldName;
        field->TableName = dTab.table->TableName();
        field->DisplayName = f.DisplayName();
        field->FieldTyp = tbwork->GetFieldTyp(dTab.table->TableName(), f.FieldName);
        field->Index = index++;
        dlg.AddFilterField(field);
    }
    if (AllParams())
        if (const TProjektParamList* params = AllParams()->FindParamsByMasterName(dTab.name))
            for (int i = 0; i < params->Count(); ++i) {
                const TProjektParam* p = params->Items(i);
                auto* field = new TFilterField;
                field->FieldName = p->FieldName();
                field->TableName = params->DatName();
                field->DisplayName = p->DisplayName();
                field->FieldTyp = FilterTypOfParam(p->Typ);
                field->ProjektParam = p;
                field->Index = index++;
                dlg.AddFilterField(field);
            }
    dlg.SetFilterDisplay(MemoFilter->toPlainText());
    dlg.SetFilter(fFilterstring);
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    MemoFilter->setPlainText(dlg.FilterDisplay());
    fFilterstring = dlg.Filter();
    rebuild();
}

// -- the dialog around the frame

bool CheckCalcFieldEntries(const QString& name, const TCalcFieldFrame& frame)
{
    // The name is checked first and the first failure ends the check, so one message appears at a
    // time.
    if (const int id = CheckCalcFieldName(name)) {
        ShowInfoMsg(ReportDialogText(id, QString::number(id)));
        return false;
    }
    const QString error = frame.Errortext();
    if (!error.isEmpty()) {
        ShowInfoMsg(error);
        return false;
    }
    return true;
}

TDialogCalcField::TDialogCalcField(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogCalcField"));
    setWindowTitle(QStringLiteral("Berechnetes Feld"));
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QFormLayout;
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setAccessibleName(QStringLiteral("Name"));
    nameRow->addRow(QStringLiteral("Name:"), EditName);
    layout->addLayout(nameRow);
    CalcFieldFrame = new TCalcFieldFrame(this);
    layout->addWidget(CalcFieldFrame, 1);
    QDialogButtonBox* box = ReportDialogButtons(this, OKBtn, CancelBtn, &HelpBtn);
    // OK goes through okClicked and not straight to accept, so that incomplete entries keep the
    // dialog open.
    connect(box, &QDialogButtonBox::accepted, this, &TDialogCalcField::okClicked);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

void TDialogCalcField::ClearFields() { CalcFieldFrame->ClearFields(); }

void TDialogCalcField::AddField(const QString& entry) { CalcFieldFrame->AddField(entry); }

void TDialogCalcField::SetFieldLists(const QStringList& fields, const QStringList& others)
{
    CalcFieldFrame->SetFieldLists(fields, others);
}

// Call after SetFieldLists, as the formula's main-data field is looked up in that list.
void TDialogCalcField::SetColumn(const QString& name, const QString& formula)
{
    EditName->setText(name);
    CalcFieldFrame->SetControls(formula);
}

QString TDialogCalcField::FieldName() const { return EditName->text(); }

QString TDialogCalcField::Formel() const { return CalcFieldFrame->Text(); }

void TDialogCalcField::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, for example on restoring a minimized window.
    // Handling them would reset the position and the user's choice.
    if (e->spontaneous())
        return;
    LoadFormPositionExt(TExtIniTyp::teRegistry, QString(), this, {}, false, true, fsNormal, true, true);
    // Takes what follows the first semicolon: "RECNR;2" gives "2" and counts per group, while
    // "RECNR" gives an empty text and counts over everything.
    if (CalcFieldFrame->CalcFieldTyp() == cftRecnr) {
        // "RECNR" without a digit counts over the whole report
        const bool perGroup = CalcFieldFrame->Text().section(QLatin1Char(';'), 1).trimmed() == QLatin1String("2");
        CalcFieldFrame->SetRecnrPerGroup(perGroup);
    }
    CalcFieldFrame->ApplySubProjEnabling();
}

// Accepting and rejecting both end here, so the position is saved either way, and before the base
// class hides the window.
void TDialogCalcField::done(int r)
{
    SaveFormPosition(TExtIniTyp::teRegistry, QString(), this, {}, true, true);
    QDialog::done(r);
}

void TDialogCalcField::okClicked()
{
    if (CheckCalcFieldEntries(EditName->text(), *CalcFieldFrame))
        accept();
}
