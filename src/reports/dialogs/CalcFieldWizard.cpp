/*
 * Lets a user build parts of a calculated field: an SQL expression around one database field,
 * filter values that refer to other fields, and a choice from a lookup list. In the function
 * dialog, SetFieldDisplayName() finds the field's type and fills the function list from it, and
 * build() then turns the chosen entry and its page of options into the expression that Formel()
 * returns. The filter dialog lays two small buttons over the current value cell and writes field
 * references there as "#{name}#". Its WertToDisplay() is hooked into the filter conditions, so
 * stored values take the same form in the grid. The lookup popup takes its entries from the
 * language texts and may be given its list and its value in either order.
 */
#include "CalcFieldWizard.h"

#include "CalcFormula.h"
#include "DmTables.h"
#include "FilterConditions.h"
#include "FilterFrame.h"
#include "FrameDialogs.h"
#include "HelpSystem.h"
#include "ListPopUpForms.h"
#include "MessageDlg.h"
#include "MyValueList.h"
#include "PopFormButton.h"
#include "Sprache.h"
#include "TableList.h"
#include "TableWorks.h"
#include "DateFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indexed by the first four extract buttons of the dialog, so the order here and the order of the
// button captions must change together.
const char* const kExtractParts[4] = {"YEAR", "MONTH", "WEEK", "DAY"};
// Steps per whole unit, in the order of the rounding buttons: 1, 2 and 4 steps stand for 1.00,
// 0.50 and 0.25, since build() shows 1.0 / n.
const int kRoundSteps[3] = {1, 2, 4};

// The parent matters beyond ownership: Qt makes radio buttons exclusive among siblings, so giving
// each page its own buttons lets every page keep a separate selection.
QRadioButton* wizardRadio(QWidget* parent, QVBoxLayout* layout, const QString& text)
{
    auto* rb = new QRadioButton(text, parent);
    rb->setAccessibleName(text);
    layout->addWidget(rb);
    return rb;
}

// Expects the type after SetFieldDisplayName() has turned 'T' into 'D'; a bare 'T' would end up as
// "unbekannt", as does the blank that stands for a field that was not found.
QString typName(QChar typ)
{
    switch (typ.unicode()) {
    case 'S':
        return QStringLiteral("Text");
    case 'B':
        return QStringLiteral("Boolean");
    case 'M':
        return QStringLiteral("Monat");
    case 'D':
        return QStringLiteral("Datum");
    case 'F':
        return QStringLiteral("Zahl");
    default:
        return QStringLiteral("unbekannt");
    }
}

// Captions handed to ReportDialogText() as the fallback for the language text of the same id. 3022
// and 3023 differ only in the sum, which is offered for numbers alone.
const char* groupFallback(int id)
{
    switch (id) {
    case 3019:
        return "Textfunktionen";
    case 3020:
        return "Teile eines Datums";
    case 3021:
        return "Runden";
    case 3022:
        return "Minimum, Maximum, Summe";
    case 3023:
        return "Minimum, Maximum";
    default:
        return "beliebige SQL-Funktion";
    }
}

}  // namespace

TDialogFunktionen::TDialogFunktionen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogFunktionen"));
    setWindowTitle(QStringLiteral("Funktionen"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    EditFeld = new QLineEdit(this);
    EditFeld->setAccessibleName(QStringLiteral("Feld"));
    EditFeld->setReadOnly(true);
    head->addRow(QStringLiteral("Feld:"), EditFeld);
    LabelTyp = new QLabel(this);
    LabelTyp->setObjectName(QStringLiteral("LabelTyp"));
    head->addRow(QStringLiteral("Typ:"), LabelTyp);
    ComboFunktion = new QComboBox(this);
    ComboFunktion->setObjectName(QStringLiteral("ComboFunktion"));
    ComboFunktion->setAccessibleName(QStringLiteral("Funktion"));
    head->addRow(QStringLiteral("Funktion:"), ComboFunktion);
    layout->addLayout(head);

    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(Pages);
    TabText = new QWidget(Pages);
    auto* tl = new QVBoxLayout(TabText);
    RBUpper = wizardRadio(TabText, tl, QStringLiteral("in Großbuchstaben"));
    RBLower = wizardRadio(TabText, tl, QStringLiteral("in Kleinbuchstaben"));
    RBSubstring = wizardRadio(TabText, tl, QStringLiteral("Teil des Textes"));
    RBSubstring->setObjectName(QStringLiteral("RBSubstring"));
    RBUpper->setChecked(true);
    auto* sub = new QHBoxLayout;
    SpinAb = new QSpinBox(TabText);
    SpinAb->setAccessibleName(QStringLiteral("ab Zeichen"));
    SpinAb->setRange(1, 9999);
    SpinAnzahl = new QSpinBox(TabText);
    SpinAnzahl->setObjectName(QStringLiteral("SpinAnzahl"));
    SpinAnzahl->setAccessibleName(QStringLiteral("Anzahl Zeichen"));
    SpinAnzahl->setRange(1, 9999);
    sub->addWidget(new QLabel(QStringLiteral("ab Zeichen"), TabText));
    sub->addWidget(SpinAb);
    sub->addWidget(new QLabel(QStringLiteral("Anzahl"), TabText));
    sub->addWidget(SpinAnzahl);
    tl->addLayout(sub);
    Pages->addWidget(TabText);

    TabExtract = new QWidget(Pages);
    auto* el = new QVBoxLayout(TabExtract);
    // The position decides the SQL: 0 to 3 pick an entry of kExtractParts, 4 and 5 become casts to
    // date and time in build().
    const char* const extractCaptions[6] = {"Jahr", "Monat", "Kalenderwoche", "Tag", "nur Datum", "nur Uhrzeit"};
    for (int i = 0; i < 6; ++i) {
        RBExtract[i] = wizardRadio(TabExtract, el, QString::fromUtf8(extractCaptions[i]));
        RBExtract[i]->setObjectName(QStringLiteral("RBExtract%1").arg(i + 1));
    }
    RBExtract[0]->setChecked(true);
    LabelBeispiel = new QLabel(TabExtract);
    LabelBeispiel->setObjectName(QStringLiteral("LabelBeispiel"));
    el->addWidget(LabelBeispiel);
    Pages->addWidget(TabExtract);

    TabRound = new QWidget(Pages);
    auto* rl = new QVBoxLayout(TabRound);
    RBRound[0] = wizardRadio(TabRound, rl, QStringLiteral("1,00 (z.B. 60 Minuten)"));
    RBRound[1] = wizardRadio(TabRound, rl, QStringLiteral("0,50 (z.B. 30 Minuten)"));
    RBRound[2] = wizardRadio(TabRound, rl, QStringLiteral("0,25 (z.B. 15 Minuten)"));
    for (int i = 0; i < 3; ++i)
        RBRound[i]->setObjectName(QStringLiteral("RBRound%1").arg(i + 1));
    RBRound[0]->setChecked(true);
    CBMindestwert = new QCheckBox(QStringLiteral("Mindestwert einhalten"), TabRound);
    CBMindestwert->setObjectName(QStringLiteral("CBMindestwert"));
    CBMindestwert->setAccessibleName(CBMindestwert->text());
    rl->addWidget(CBMindestwert);
    LabelRundHinweis = new QLabel(TabRound);
    LabelRundHinweis->setObjectName(QStringLiteral("LabelRundHinweis"));
    LabelRundHinweis->setWordWrap(true);
    rl->addWidget(LabelRundHinweis);
    Pages->addWidget(TabRound);

    TabMinMax = new QWidget(Pages);
    auto* ml = new QVBoxLayout(TabMinMax);
    RBMin = wizardRadio(TabMinMax, ml, QStringLiteral("kleinster Wert"));
    RBMax = wizardRadio(TabMinMax, ml, QStringLiteral("größter Wert"));
    RBMax->setObjectName(QStringLiteral("RBMax"));
    RBSum = wizardRadio(TabMinMax, ml, QStringLiteral("Summe"));
    RBSum->setObjectName(QStringLiteral("RBSum"));
    RBMin->setChecked(true);
    Pages->addWidget(TabMinMax);

    TabMehr = new QWidget(Pages);
    auto* hl = new QVBoxLayout(TabMehr);
    auto* hint = new QLabel(QStringLiteral("Schreiben Sie den Ausdruck mit einer beliebigen SQL-Funktion der Datenbank "
                                           "in das Feld unten."),
                            TabMehr);
    hint->setWordWrap(true);
    hl->addWidget(hint);
    BtnSqlHilfe = new QPushButton(QStringLiteral("Hilfe über SQL-Funktionen"), TabMehr);
    BtnSqlHilfe->setAccessibleName(BtnSqlHilfe->text());
    hl->addWidget(BtnSqlHilfe, 0, Qt::AlignLeft);
    Pages->addWidget(TabMehr);
    connect(BtnSqlHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(1001); });

    MemoFormel = new QPlainTextEdit(this);
    MemoFormel->setObjectName(QStringLiteral("MemoFormel"));
    MemoFormel->setAccessibleName(QStringLiteral("Ausdruck"));
    MemoFormel->setMaximumHeight(90);
    layout->addWidget(MemoFormel);
    QDialogButtonBox* box = ReportDialogButtons(this, OKBtn, CancelBtn, nullptr);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);

    // The signals are connected last, so the preset checks and ranges above do not call build()
    // while widgets are still missing.
    connect(ComboFunktion, &QComboBox::currentIndexChanged, this, &TDialogFunktionen::build);
    // Changing a radio button toggles two of them, the old one off and the new one on. Reacting
    // only to the one switched on runs build() once per change, when the new choice is already
    // set.
    for (QWidget* page : {TabText, TabExtract, TabRound, TabMinMax})
        for (QRadioButton* rb : page->findChildren<QRadioButton*>())
            connect(rb, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    build();
            });
    connect(CBMindestwert, &QCheckBox::toggled, this, &TDialogFunktionen::build);
    connect(SpinAb, &QSpinBox::valueChanged, this, &TDialogFunktionen::build);
    connect(SpinAnzahl, &QSpinBox::valueChanged, this, &TDialogFunktionen::build);
}

// Entry point of the dialog: it must run before a formula can be built, because the function list
// stays empty until then. A field that is not found keeps the type blank, and WizardGroups()
// decides what is offered for it.
void TDialogFunktionen::SetFieldDisplayName(const QString& name)
{
    m_field = name;
    EditFeld->setText(name);
    TTableWork work;
    QString tableName, kuerzel;
    QChar typ = QLatin1Char(' ');
    if (const TdmField* f = work.GetFieldInfo(name, tableName, kuerzel))
        typ = work.GetFieldTyp(tableName, f->FieldName);
    // dates with and without time are offered the same functions
    m_typ = typ == QLatin1Char('T') ? QLatin1Char('D') : typ;
    LabelTyp->setText(typName(m_typ));
    // Clearing and refilling the combo box would emit currentIndexChanged and call build() with a
    // half-filled list. The blocker holds to the end of the method, so the selection of entry 0 is
    // silent too and the explicit build() at the end does the work.
    const QSignalBlocker block(ComboFunktion);
    ComboFunktion->clear();
    for (int id : WizardGroups(m_typ))
        ComboFunktion->addItem(ReportDialogText(id, QString::fromUtf8(groupFallback(id))), id);
    RBSum->setVisible(m_typ == QLatin1Char('F'));  // summing only numbers
    // Hiding a button does not uncheck it. After a number field with the sum chosen, a date field
    // would otherwise still get SUM, because build() asks only which button is checked.
    if (m_typ != QLatin1Char('F') && RBSum->isChecked())
        RBMin->setChecked(true);
    ComboFunktion->setCurrentIndex(0);
    build();
}

// Returns the text as it stands, including changes made by hand. Such changes last until the next
// option change, when build() writes the expression again, unless the last function entry is
// selected.
QString TDialogFunktionen::Formel() const { return MemoFormel->toPlainText(); }

// Runs after each change of function or option: shows the page of the selected group, reads its
// widgets and composes the expression. With an empty combo box the data converts to 0, which leads
// to the default page.
void TDialogFunktionen::build()
{
    const int group = ComboFunktion->currentData().toInt();
    QString text;
    switch (group) {
    case 3019:
        Pages->setCurrentWidget(TabText);
        if (RBSubstring->isChecked())
            text = WizardSubstring(m_field, SpinAb->value(), SpinAnzahl->value());
        else
            text = WizardText(RBUpper->isChecked() ? QStringLiteral("UPPER") : QStringLiteral("LOWER"), m_field);
        break;
    case 3020: {
        Pages->setCurrentWidget(TabExtract);
        // The clock is read once, so both sides of the example line describe the same moment even
        // if a minute passes in between.
        const QDateTime now = QDateTime::currentDateTime();
        QString value;
        int chosen = 0;
        for (int i = 0; i < 6; ++i)
            if (RBExtract[i]->isChecked())
                chosen = i;
        // The first four choices extract a number from the date, the last two cast it. With
        // "Monat" chosen on 5 March the example ends in "-> 3"; with "nur Uhrzeit" at 14:30 it
        // ends in "-> 14:30".
        if (chosen < 4) {
            text = WizardExtract(QLatin1String(kExtractParts[chosen]), m_field);
            const QDate d = now.date();
            // Qt counts weeks by ISO 8601, so the first days of January may show the last week of
            // the old year: 1 January 2021 gives 53.
            const int values[4] = {d.year(), d.month(), d.weekNumber(), d.day()};
            value = QString::number(values[chosen]);
        } else {
            text = WizardCast(m_field, chosen == 5);
            value = chosen == 5 ? now.toString(QStringLiteral("hh:mm")) : DateToStrLocal(now.date());
        }
        LabelBeispiel->setText(DateToStrLocal(now.date()) + now.toString(QStringLiteral(" hh:mm"))
                               + QStringLiteral(" -> ") + value);
        break;
    }
    case 3021: {
        Pages->setCurrentWidget(TabRound);
        int n = 1;
        // The buttons are exclusive, so at most one matches. The third button gives n = 4, and the
        // hint below shows 1.0 / 4 with two decimals in the user's number format, "0,25" in
        // German.
        for (int i = 0; i < 3; ++i)
            if (RBRound[i]->isChecked())
                n = kRoundSteps[i];
        text = WizardRound(m_field, n, CBMindestwert->isChecked());
        // The fallback is the bare placeholder, so the hint still shows the step size when that is
        // used in place of a language text.
        LabelRundHinweis->setText(ReportDialogText(3018, QStringLiteral("%s"))
                                      .replace(QLatin1String("%s"), QLocale().toString(1.0 / n, 'f', 2)));
        break;
    }
    // Both groups share one page and differ only in whether the sum button is visible, which
    // SetFieldDisplayName() has already settled by type.
    case 3022:
    case 3023:
        Pages->setCurrentWidget(TabMinMax);
        text = WizardText(RBMax->isChecked() ? QStringLiteral("MAX")
                          : RBSum->isChecked() ? QStringLiteral("SUM")
                                               : QStringLiteral("MIN"),
                          m_field);
        break;
    default:
        Pages->setCurrentWidget(TabMehr);
        break;
    }
    // the free entry keeps what the user typed
    if (ComboFunktion->currentIndex() != ComboFunktion->count() - 1)
        MemoFormel->setPlainText(text);
}

// -- value filter

TNKFilterDialogWert::TNKFilterDialogWert(QWidget* parent) : TNKFilterDialog(parent)
{
    setObjectName(QStringLiteral("NKFilterDialogWert"));
    TFilterConditions& cond = FilterFrame->Conditions();
    cond.FieldBrackets = true;
    // The grid's conditions call back into this dialog to show a value, which is how field
    // references get their display form without the frame knowing about them.
    cond.DoCheckWertToDisplay = [this](int row, const QString& wert) { return WertToDisplay(row, wert); };
    // Both buttons are children of the viewport, since cellChanged() places them with
    // visualRect(), whose coordinates are relative to it. They stay hidden until a value cell
    // becomes current.
    BtnFeldwert = new TPopFormButton(FilterFrame->viewport());
    BtnFeldwert->setObjectName(QStringLiteral("BtnFeldwert"));
    BtnFeldwert->setText(QStringLiteral("#"));
    BtnFeldwert->setToolTip(QStringLiteral("anderer Feldwert"));
    BtnFeldwert->setAccessibleName(QStringLiteral("anderer Feldwert"));
    BtnFeldwert->hide();
    BtnKonstante = new QPushButton(QStringLiteral("..."), FilterFrame->viewport());
    BtnKonstante->setObjectName(QStringLiteral("BtnKonstante"));
    BtnKonstante->setToolTip(QStringLiteral("Konstante"));
    BtnKonstante->setAccessibleName(QStringLiteral("Konstante"));
    BtnKonstante->hide();
    BtnFeldwert->OnCreatePopUpForm = [this](QWidget* owner) { return createFeldwertPicker(owner); };
    connect(BtnKonstante, &QPushButton::clicked, FilterFrame, &TFilterFrame::ClickValueEllipsis);
    connect(FilterFrame, &QTableWidget::currentCellChanged, this, [this](int row, int col) { cellChanged(row, col); });
}

// Moves the two buttons into the right end of the current value cell and hides them for other
// columns and for rows below 1.
void TNKFilterDialogWert::cellChanged(int row, int col)
{
    if (col != TFilterFrame::colWert || row < 1) {
        BtnFeldwert->hide();
        BtnKonstante->hide();
        return;
    }
    const double scale = logicalDpiX() / 96.0;
    const int w = qRound(18 * scale);
    const QRect cell = FilterFrame->visualRect(FilterFrame->model()->index(row, col));
    const int h = qMax(cell.height() - 2, 1);
    // Sizes follow the screen resolution. At 96 dpi w is 18, so in a cell whose right edge is 200
    // the constant button starts at 182 and the field button at 163, with one pixel between them.
    // The height is kept at 1 or more even for a very flat row.
    BtnKonstante->setGeometry(cell.right() - w, cell.top() + 1, w, h);
    BtnFeldwert->setGeometry(cell.right() - 2 * w - 1, cell.top() + 1, w, h);
    BtnFeldwert->show();
    BtnKonstante->show();
    // Raised above other children of the viewport, which could otherwise cover the buttons.
    BtnFeldwert->raise();
    BtnKonstante->raise();
}

// Builds the field list when the "#" button opens its popup. The result is null when no value row
// is current or no main-data fields were supplied, so the button's popup code has to cope with
// that.
TPopUpForm* TNKFilterDialogWert::createFeldwertPicker(QWidget* owner)
{
    const int row = FilterFrame->Row();
    if (row < 1 || !VorhFelder)
        return nullptr;
    auto* picker = new TPopUpFormWahlListe(owner);
    for (const QString& name : *VorhFelder)
        picker->Add(name);
    QString current = FilterFrame->Cells(TFilterFrame::colWert, row);
    // Strips the marks from the outside inwards, one of each: "#{Kunde.Name}#" loses "#", then
    // "{", and the second loop takes "#" and then "}" from the end, leaving "Kunde.Name". In the
    // other order the braces would not be at the ends and would remain.
    for (QChar c : {QLatin1Char('#'), QLatin1Char('{')})
        if (current.startsWith(c))
            current.remove(0, 1);
    for (QChar c : {QLatin1Char('#'), QLatin1Char('}')})
        if (current.endsWith(c))
            current.chop(1);
    picker->SetIndex(current);
    // The row is captured when the list opens, so the choice goes into that row even if the
    // current cell has moved since. Closing without a choice leaves the cell as it was.
    picker->PopUpClosed = [this, row](TPopUpForm*, int mr, const QString& name) {
        if (mr != mrOk || name.isEmpty())
            return;
        FilterFrame->SetCells(TFilterFrame::colWert, row, QStringLiteral("#{") + name + QStringLiteral("}#"));
        FilterFrame->setFocus();
    };
    return picker;
}

// Tries the meanings of a value in turn: a main-data field by its name, then table and field
// turned into their display names, then the reference as written, and last an ordinary constant.
QString TNKFilterDialogWert::WertToDisplay(int row, const QString& wert) const
{
    // The length test keeps a single "#" from counting as both the opening and the closing mark.
    const bool hashed = wert.size() > 1 && wert.startsWith(QLatin1Char('#')) && wert.endsWith(QLatin1Char('#'));
    QString name = hashed ? wert.mid(1, wert.size() - 2) : wert;
    name.remove(QLatin1Char('{'));
    name.remove(QLatin1Char('}'));
    const TTableList* tables = TableList();
    // A name without marks is also taken as a reference if the table list knows it as a table
    // field.
    if (hashed || (tables && tables->isTableField(name))) {
        if (VorhFelder && VorhFelder->contains(name))
            return QStringLiteral("#{") + name + QStringLiteral("}#");
        // Split at the first dot: "KUNDE.NAME" looks up table "KUNDE" and field "NAME". A dot in
        // first place leaves no table name and is passed over.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (tables && dot > 0)
            if (const TTableItem* item = tables->TableItemByName(name.left(dot)))
                if (item->Table)
                    if (const TdmField* f = item->Table->FindField(name.mid(dot + 1)))
                        return QStringLiteral("#{") + item->DisplayName + QLatin1Char('.') + f->DisplayName()
                               + QStringLiteral("}#");
        // A marked value that resolves to nothing keeps its reference form, so it is not mistaken
        // for a constant. An unmarked one falls through to the conditions.
        if (hashed)
            return QStringLiteral("#{") + name + QStringLiteral("}#");
    }
    return FilterFrame->Conditions().CheckWertToDisplay(row, wert);
}

// -- lookup list picker

TPopUpFormWahlLookup::TPopUpFormWahlLookup(QWidget* owner) : TPopUpForm(owner, QStringLiteral("PopUpFormWahlLookup"))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setAccessibleName(QStringLiteral("Auswahl"));
    layout->addWidget(ListBox);
    // The text is stored before the popup closes, so the chosen value is already in place at that
    // moment. The base method is enough here, because the item need not be searched for and
    // selected again.
    connect(ListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        TPopUpForm::SetIndex(item->text());
        ClosePopup(mrOk);
    });
    connect(ListBox, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        TPopUpForm::SetIndex(item->text());
        ClosePopup(mrOk);
    });
}

// Ends by applying the current value again, because clearing the list has lost the highlight and a
// value set before the list was filled could not be found then.
void TPopUpFormWahlLookup::SetLookupName(const QString& name)
{
    m_lookupName = name;
    ListBox->clear();
    const TSprachStringsTxt* texts = SprachStrings();
    const TMyValueList* list = texts ? texts->GetLookupByName(name) : nullptr;
    for (int i = 0; list && i < list->Count(); ++i)
        ListBox->addItem(list->Items(i)->Name);
    SetIndex(Index());
}

// Stores the value even if the list has no such entry; the highlight then stays where it was.
// MatchFixedString ignores case, so "rot" finds "Rot", and the first of several matches is taken.
// Selecting the item emits no click, so the popup stays open.
void TPopUpFormWahlLookup::SetIndex(const QString& value)
{
    TPopUpForm::SetIndex(value);
    const QList<QListWidgetItem*> found = ListBox->findItems(value, Qt::MatchFixedString);
    if (!found.isEmpty())
        ListBox->setCurrentItem(found.first());
}
