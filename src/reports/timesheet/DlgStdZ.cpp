/*
 * Builds the time sheet's settings dialog on top of the common report dialog and turns its fields
 * into the setup record the report works from. The constructor fills the data page, inserts the
 * page of printed texts and extends the layout page. OK runs SetProperties and then CheckAndBuild,
 * which tests the employees and makes the text list m_sprList. StundenzettelSetup reads the
 * widgets directly but takes the texts from m_sprList, so it has to be called after a successful
 * CheckAndBuild. The conditional columns live in m_zusSpList, are read and stored with the
 * settings, and are mirrored as text by ListZusSp.
 */
#include "DlgStdZ.h"

#include "DialogRunner.h"
#include "DialogZusatzspalten.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "FormatSettings.h"
#include "Global.h"
#include "MessageDlg.h"
#include "FixedPopUpForms.h"
#include "MyJvColorButton.h"
#include "PopFormButton.h"
#include "PopupFormWahlMAMulti.h"
#include "Sprache.h"
#include "StzDialogRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Falls back to the given text both when there is no language object and when it returns an empty
// string for the number. The fallback is read as UTF-8 because several of them contain umlauts.
QString stzText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression. The object names matter beyond display: AddTranslationItem at the end of the
// constructor refers to widgets by them.
template <class W>
W* stzNamed(W* w, const QString& objectName, const QString& accessible)
{
    w->setObjectName(objectName);
    w->setAccessibleName(accessible);
    return w;
}

// A text grid: heading row 0, column 0 the standard text, column 1 the user's alternative.
QTableWidget* stzGrid(QWidget* parent, const QString& name, const QString& accessible, const QStringList& standard,
                      const QString& head0, const QString& head1)
{
    // One row more than there are standard texts, for the heading: seven weekdays give eight rows,
    // and text r stands in row r + 1.
    auto* g = stzNamed(new QTableWidget(int(standard.size()) + 1, 2, parent), name, accessible);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    QFont bold = g->font();
    bold.setBold(true);
    // Makes a cell the user cannot edit. Column 1 below the heading gets ordinary items instead,
    // so it is the one place for typing.
    const auto fixed = [&](int row, int col, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setFont(bold);  // heading row and standard column alike
        g->setItem(row, col, item);
    };
    fixed(0, 0, head0);
    fixed(0, 1, head1);
    for (int r = 0; r < standard.size(); ++r) {
        fixed(r + 1, 0, standard.at(r));
        // An empty item from the start, so that reading the column finds an item in rows the user
        // never touched.
        g->setItem(r + 1, 1, new QTableWidgetItem);
    }
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

}  // namespace

// Order matters in here: the grids exist before their group boxes, the page of texts is inserted
// before the layout page is fetched by index, and the widgets have their object names before
// AddTranslationItem uses them.
TDialogStundenzettel::TDialogStundenzettel(QWidget* parent)
    : TDialogReportCustom(QStringLiteral("DialogStundenzettel"), QStringLiteral("Stundenzettel"), parent)
{
    FilterFieldsString = QStringLiteral("KUERZEL|S");
    FilterFieldsMitParam = false;

    // -- data page
    auto* normal = static_cast<QVBoxLayout*>(TabNormal->layout());
    auto* maBox = new QGroupBox(QStringLiteral("Mitarbeiter"), TabNormal);
    auto* maLayout = new QHBoxLayout(maBox);
    EditMa = stzNamed(new QLineEdit(maBox), QStringLiteral("EditMa"), QStringLiteral("Mitarbeiter"));
    LblMaHint = new QLabel(QStringLiteral("(* = alle)"), maBox);
    LblMaHint->setObjectName(QStringLiteral("LblMaHint"));
    // The pickers: several employees within the rights filter; a month for each edit.
    const auto pickerButton = [](QWidget* parent, const QString& name, const QString& accessible,
                                     TCreatePopUpForm create) {
        // The factory is stored in the button and runs later, so whatever it reads from the edits
        // or the rights filter is the state at that time and not at construction.
        auto* b = stzNamed(new TPopFormButton(parent), name, accessible);
        b->setText(QStringLiteral("..."));
        b->OnCreatePopUpForm = std::move(create);
        return b;
    };
    // The chosen employees go to EditMa, whose text is passed on as it stands to
    // StzCheckMitarbeiter and into the setup; the picker's extras for groups, brackets, quotes and
    // a last comma are therefore all switched off.
    BtnMa = pickerButton(maBox, QStringLiteral("BtnMa"), QStringLiteral("Mitarbeiter wählen"), [this](QWidget* owner) {
        auto* picker = new TPopupFormWahlMAMulti(owner);
        picker->SetShowGruppen(false);
        picker->SetShowSonstige(false);
        picker->SetBrackets(false);
        picker->SetQuoted(false);
        picker->SetLastKomma(false);
        // The same rights filter that CheckAndBuild applies, so that the picker and the check on
        // OK work from one rule.
        picker->SetKuerzelFilter(ReportRechteFilter());
        picker->SetSelectedMa(EditMa->text());
        picker->EditResult = EditMa;
        return static_cast<TPopUpForm*>(picker);
    });
    maLayout->addWidget(EditMa);
    maLayout->addWidget(BtnMa);
    maLayout->addWidget(LblMaHint);
    normal->addWidget(maBox);
    auto* monBox = new QGroupBox(QStringLiteral("Monat"), TabNormal);
    auto* monLayout = new QFormLayout(monBox);
    // The current month is the starting value, written as month and two-digit year: March 2024
    // appears as 03/24.
    EditMonat1 = stzNamed(new QLineEdit(QDate::currentDate().toString(QStringLiteral("MM/yy")), monBox),
                          QStringLiteral("EditMonat1"), QStringLiteral("Monat von"));
    EditMonat2 = stzNamed(new QLineEdit(monBox), QStringLiteral("EditMonat2"), QStringLiteral("Monat bis"));
    EditMonat2->setPlaceholderText(QStringLiteral("(leer für nur einen Monat)"));
    // Returns the factory for one edit. Both pointers are captured by value because the factory
    // outlives this call; start is null for "von", which has no other field to start from.
    const auto monthPicker = [](QLineEdit* edit, QLineEdit* start) {
        return [edit, start](QWidget* owner) {
            auto* picker = new TPopUpFormWahlMonat(owner);
            picker->EditResult = edit;
            // "bis" starts at "von" while it is empty.
            picker->SetIndex(edit->text().isEmpty() && start ? start->text() : edit->text());
            return static_cast<TPopUpForm*>(picker);
        };
    };
    BtnMonat1 = pickerButton(monBox, QStringLiteral("BtnMonat1"), QStringLiteral("Monat von wählen"),
                             monthPicker(EditMonat1, nullptr));
    BtnMonat2 = pickerButton(monBox, QStringLiteral("BtnMonat2"), QStringLiteral("Monat bis wählen"),
                             monthPicker(EditMonat2, EditMonat1));
    // Edit and button share one row of the form, so the pair goes into a horizontal layout that
    // the form treats as a single field.
    for (const auto& [label, edit, button] : {std::tuple{"von:", EditMonat1, BtnMonat1}, std::tuple{"bis:", EditMonat2, BtnMonat2}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(button);
        monLayout->addRow(QString::fromLatin1(label), row);
    }
    normal->addWidget(monBox);
    // The caption doubles as the accessible name, and the object name equals the member's name.
    const auto check = [](QWidget* parent, const char* name, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), parent);
        return stzNamed(c, QString::fromLatin1(name), c->text());
    };
    auto* infoBox = new QGroupBox(QStringLiteral("Zusatzinfo"), TabNormal);
    auto* infoLayout = new QVBoxLayout(infoBox);
    CBGesStd = check(infoBox, "CBGesStd", "Überstunden im Jahr");
    CBUrlaub = check(infoBox, "CBUrlaub", "Urlaub im Jahr");
    CBGeprueft = check(infoBox, "CBGeprueft", "Prüfvermerk");
    for (QCheckBox* c : {CBGesStd, CBUrlaub, CBGeprueft})
        infoLayout->addWidget(c);
    // This program's edition shows no year's overtime; the holiday only with the user option.
    CBGesStd->hide();
    // Decided once, when the dialog is built. Hiding does not take a box out of the setup:
    // StundenzettelSetup reads its state whether it is visible or not.
    CBUrlaub->setVisible(GlobalVars().OptZandrik);
    normal->addWidget(infoBox);
    auto* tlBox = new QGroupBox(QStringLiteral("Teilleistungen"), TabNormal);
    auto* tlLayout = new QVBoxLayout(tlBox);
    CBTeilleist = check(tlBox, "CBTeilleist", "Eigene Spalte je Teilleistung");
    tlLayout->addWidget(CBTeilleist);
    normal->addWidget(tlBox);
    auto* zusBox = new QGroupBox(QStringLiteral("Zusatzspalten"), TabNormal);
    auto* zusLayout = new QGridLayout(zusBox);
    CBPausen = check(zusBox, "CBPausen", "Pausen");
    CBSollStd = check(zusBox, "CBSollStd", "Sollstunden / Tag");
    SpinLeerspalten = stzNamed(new QSpinBox(zusBox), QStringLiteral("SpinLeerspalten"), QStringLiteral("Leerspalten"));
    // The value goes unchanged into the setup as the number of empty columns; 0 means none.
    SpinLeerspalten->setRange(0, 99);
    zusLayout->addWidget(CBPausen, 0, 0);
    zusLayout->addWidget(CBSollStd, 1, 0);
    zusLayout->addWidget(new QLabel(QStringLiteral("Leerspalten"), zusBox), 2, 0);
    zusLayout->addWidget(SpinLeerspalten, 2, 1);
    // Conditional columns come only from stored settings: label, list and "Bearbeiten" are
    // built but stay hidden.
    auto* zusLabel = new QLabel(QStringLiteral("Summenspalten mit Bedingungen:"), zusBox);
    zusLayout->addWidget(zusLabel, 3, 0, 1, 2);
    MemoZusSp = stzNamed(new QPlainTextEdit(zusBox), QStringLiteral("MemoZusSp"), QStringLiteral("Summenspalten mit Bedingungen"));
    MemoZusSp->setReadOnly(true);
    MemoZusSp->setMaximumHeight(60);
    zusLayout->addWidget(MemoZusSp, 4, 0, 1, 2);
    BtnZusSp = stzNamed(new QPushButton(QStringLiteral("Bearbeiten"), zusBox), QStringLiteral("btnZusSp"),
                        QStringLiteral("Zusatzspalten bearbeiten"));
    // Push buttons in a QDialog are auto-default, so Enter in another field could otherwise
    // trigger this one.
    BtnZusSp->setAutoDefault(false);
    connect(BtnZusSp, &QPushButton::clicked, this, &TDialogStundenzettel::EditZusSp);
    zusLayout->addWidget(BtnZusSp, 5, 1, Qt::AlignRight);
    zusLabel->hide();
    MemoZusSp->hide();
    BtnZusSp->hide();
    normal->addWidget(zusBox);
    // The stretch takes the spare height, so the group boxes stay together at the top.
    normal->addStretch();

    // -- page "Texte"
    auto* texte = new QWidget(Pages);
    auto* texteLayout = new QVBoxLayout(texte);
    auto* titelRow = new QFormLayout;
    EditReportTitel = stzNamed(new QLineEdit(QStringLiteral("Stundenzettel"), texte), QStringLiteral("EditReportTitel"),
                               QStringLiteral("Reporttitel"));
    titelRow->addRow(QStringLiteral("Reporttitel:"), EditReportTitel);
    texteLayout->addLayout(titelRow);
    auto* grids = new QHBoxLayout;
    // Builds one group with its two radio buttons and its grid, and sets the members through the
    // references. UpdateGrids reads all three "alternativ" buttons at once, so none of them may be
    // toggled before the third call has created its pair; they start unchecked, and "Standard" is
    // checked ahead of the connection.
    const auto gridBox = [&](const char* title, const char* key, QRadioButton*& std, QRadioButton*& alt,
                             QTableWidget* grid) {
        auto* box = new QGroupBox(QString::fromUtf8(title), texte);
        auto* l = new QVBoxLayout(box);
        const QString t = QString::fromUtf8(title);
        std = stzNamed(new QRadioButton(QStringLiteral("Standard"), box), QStringLiteral("Rb%1Std").arg(QLatin1String(key)),
                       t + QStringLiteral(" Standard"));
        alt = stzNamed(new QRadioButton(QStringLiteral("alternativ"), box), QStringLiteral("Rb%1Alt").arg(QLatin1String(key)),
                       t + QStringLiteral(" alternativ"));
        std->setChecked(true);
        l->addWidget(std);
        l->addWidget(alt);
        // The grid was created as a child of the page and moves into its group here.
        grid->setParent(box);
        l->addWidget(grid);
        grids->addWidget(box);
        connect(alt, &QRadioButton::toggled, this, &TDialogStundenzettel::UpdateGrids);
    };
    // The name function counts from Sunday as 1. The loop therefore asks for 2 to 7 and then, at d
    // = 8, for 1, which puts Sunday last.
    QStringList days;
    for (int d = 2; d <= 8; ++d)  // Monday first
        days << StzShortDayName(d == 8 ? 1 : d);
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << StzLongMonthName(m);
    // Sixteen rows: "Datum" and the fifteen texts below. Their order must stay as it is, because
    // CheckAndBuild hands the rows to StzSprListe by position and without any number.
    QStringList sonst{stzText(7034, "Datum")};
    // Entry i is the fallback for number 3521 + i. Entry 9 would get 3530 and is the one
    // redirected to 3536, so the list must keep its length and order.
    const char* sonstDefaults[] = {"Summe",     "Überstunden Vorjahr", "Sollstunden", "Iststunden",  "Überstunden",
                                   "bis",       "Resturlaub Vorjahr",  "Urlaub",      "Urlaub genommen", "Resturlaub",
                                   "Std.",      "geprüft",             "Mitarbeiter", "Vorgesetzter", "Unterschrift"};
    for (int i = 0; i < 15; ++i)  // 3530 is another message's: "Resturlaub" has 3536
        sonst << stzText(3521 + i == 3530 ? 3536 : 3521 + i, sonstDefaults[i]);
    SgDays = stzGrid(texte, QStringLiteral("SgDays"), QStringLiteral("Wochentage"), days, stzText(7034, "Datum"), stzText(6300, "alternativ"));
    SgMonths = stzGrid(texte, QStringLiteral("SgMonths"), QStringLiteral("Monate"), months, stzText(7033, "Monat"), stzText(6300, "alternativ"));
    SgSonst = stzGrid(texte, QStringLiteral("SgSonst"), QStringLiteral("Sonstige Texte"), sonst.mid(0, 16), QString(), stzText(6300, "alternativ"));
    gridBox("Wochentage", "Day", RbDayStd, RbDayAlt, SgDays);
    gridBox("Monate", "Mon", RbMonStd, RbMonAlt, SgMonths);
    gridBox("Sonstiges", "Sonst", RbSonstStd, RbSonstAlt, SgSonst);
    texteLayout->addLayout(grids);
    auto* fussBox = new QGroupBox(QStringLiteral("Fußzeile"), texte);
    auto* fussLayout = new QGridLayout(fussBox);
    // Needed twice: as the plain word in the right footer and as the name of the page variable.
    const QString seite = stzText(3030, "Seite");
    // A name in square brackets is a variable, the same form InsertVariable writes; the report
    // expands it when it makes its footer.
    MemoLinks = stzNamed(new QPlainTextEdit(QStringLiteral("[%1]").arg(stzText(3032, "Datum")), fussBox),
                         QStringLiteral("MemoLinks"), QStringLiteral("Fußzeile links"));
    MemoMitte = stzNamed(new QPlainTextEdit(QStringLiteral("[%1]").arg(stzText(3034, "Firma")), fussBox),
                         QStringLiteral("MemoMitte"), QStringLiteral("Fußzeile Mitte"));
    // %1 occurs twice and both places get the word for page. With the fallback texts the result is
    // "Seite [Seite] von [Seitenzahl]".
    MemoRechts = stzNamed(new QPlainTextEdit(QStringLiteral("%1 [%1] von [%2]").arg(seite, stzText(3037, "Seitenzahl")), fussBox),
                          QStringLiteral("MemoRechts"), QStringLiteral("Fußzeile rechts"));
    const char* memoCaptions[] = {"Links", "Mitte", "Rechts"};
    int col = 0;
    for (QPlainTextEdit* memo : {MemoLinks, MemoMitte, MemoRechts}) {
        fussLayout->addWidget(new QLabel(QString::fromLatin1(memoCaptions[col]), fussBox), 0, col);
        memo->setMaximumHeight(60);
        fussLayout->addWidget(memo, 1, col++);
        // Remembers the footer field last worked in and tints it, since a click on a variable
        // button takes the focus away from it. The focus test is needed because ListZusSp moves
        // the cursor in all three fields, which would otherwise change the remembered one.
        connect(memo, &QPlainTextEdit::cursorPositionChanged, this, [this, memo] {
            if (m_lastMemo == memo || !memo->hasFocus())
                return;
            if (m_lastMemo)
                m_lastMemo->setStyleSheet(QString());
            memo->setStyleSheet(QStringLiteral("background-color: #FFFBF0"));
            m_lastMemo = memo;
        });
    }
    // The order is tied to the buttons below: button i inserts entry i. The seventh entry,
    // "gedruckt am", has no button and is reached through the list alone.
    const QStringList variables{seite, stzText(3037, "Seitenzahl"), stzText(3032, "Datum"), stzText(3033, "Uhrzeit"),
                                stzText(3034, "Firma"), stzText(3035, "Benutzer"), stzText(3036, "gedruckt am")};
    CbVari = stzNamed(new QComboBox(fussBox), QStringLiteral("cbVari"), QStringLiteral("Variablen einfügen"));
    CbVari->addItems(variables);
    // Nothing is preselected, so the list shows no variable until the user picks one.
    CbVari->setCurrentIndex(-1);
    auto* vari = new QHBoxLayout;
    vari->addWidget(new QLabel(QStringLiteral("Variablen einfügen"), fussBox));
    vari->addWidget(CbVari);
    const char* buttons[] = {"Seitennummer", "Anzahl Seiten", "Datum", "Uhrzeit", "Firmenname", "Benutzer"};
    // The button's caption is fixed, while the inserted word is taken from the list at the moment
    // of the click and so follows the list's language.
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(buttons[i]), fussBox);
        b->setAccessibleName(b->text());
        vari->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { InsertVariable(CbVari->itemText(i)); });
    }
    // activated is sent for a choice by the user, even of the entry already shown. The same
    // variable can therefore be inserted twice in a row, and setting the index in code inserts
    // nothing.
    connect(CbVari, &QComboBox::activated, this, [this](int i) { InsertVariable(CbVari->itemText(i)); });
    fussLayout->addLayout(vari, 2, 0, 1, 3);
    texteLayout->addWidget(fussBox);
    texteLayout->setStretch(1, 1);  // spare height to the grids
    // Page and tab go in at the same index so that both stay in step. This moves the layout page
    // to index 2, which the code below relies on.
    Pages->insertWidget(1, texte);
    PageControl->insertTab(1, QStringLiteral("Texte"));

    // -- layout page: colours, column width and sum column, row height, descriptions
    auto* layoutPage = static_cast<QVBoxLayout*>(Pages->widget(2)->layout());
    auto* farben = new QGroupBox(QStringLiteral("Farben"), Pages->widget(2));
    auto* fl = new QGridLayout(farben);
    // Each button takes two grid columns, label and button: logical column 1 is grid columns 2 and
    // 3. The accessible name is the caption without its last character, the colon, so "Feiertag:"
    // becomes "Feiertag".
    const auto colorButton = [&](const char* name, const char* caption, int row, int column) {
        auto* b = stzNamed(new TMyJvColorButton(farben), QString::fromLatin1(name), QString::fromUtf8(caption).chopped(1));
        fl->addWidget(new QLabel(QString::fromUtf8(caption), farben), row, column * 2);
        fl->addWidget(b, row, column * 2 + 1);
        return b;
    };
    // "Wochenende:" is the base's row colour.
    ColorButton->setAccessibleName(QStringLiteral("Wochenende"));
    ColorHoliday = colorButton("ColorHoliday", "Feiertag:", 0, 1);
    ColorPause = colorButton("ColorPause", "Pausen:", 1, 0);
    ColorSollStd = colorButton("ColorSollStd", "Sollstunden:", 1, 1);
    ColorZusSp = colorButton("ColorZusSp", "Zusatzspalten:", 2, 0);
    ColorWeekEndFont = colorButton("ColorWeekEndFont", "Schrift Wochenende:", 2, 1);
    ColorHolidayFont = colorButton("ColorHolidayFont", "Schrift Feiertag:", 3, 0);
    ColorHoliday->SetColor(0xA0A0A0);
    ColorWeekEndFont->SetColor(0xFFFFFF);
    ColorHolidayFont->SetColor(0xFFFFFF);
    ColorPause->SetColor(0xC0FFFF);
    ColorSollStd->SetColor(0xC0FFC0);
    ColorZusSp->SetColor(0xFFE0C0);
    // Inserted before the last item of the page's layout. The next group does the same and so ends
    // up below this one.
    layoutPage->insertWidget(layoutPage->count() - 1, farben);
    auto* spalten = new QGroupBox(QStringLiteral("Spalten / Zeilen"), Pages->widget(2));
    auto* sl = new QFormLayout(spalten);
    // Width and height are kept as text with a decimal comma and go into the setup as text, not as
    // numbers.
    EditBreite = stzNamed(new QLineEdit(QStringLiteral("18,0"), spalten), QStringLiteral("EditBreite"), QStringLiteral("Breite"));
    CbSumSp = stzNamed(new QComboBox(spalten), QStringLiteral("cbSumSp"), QStringLiteral("Summenspalte"));
    // The order is part of the logic: StundenzettelSetup maps index 0 to sspLast, 1 to sspFirst
    // and the rest to sspNone.
    CbSumSp->addItems({QStringLiteral("letzte Seite rechts"), QStringLiteral("erste Seite links"), QStringLiteral("keine")});
    EditHoehe = stzNamed(new QLineEdit(QStringLiteral("4,5"), spalten), QStringLiteral("EditHoehe"), QStringLiteral("Höhe"));
    CBPrjBez = check(spalten, "CBPrjBez", "mit Projektbezeichnung");
    CbMaxZeilen = stzNamed(new QComboBox(spalten), QStringLiteral("CbMaxZeilen"), QStringLiteral("max. Zeilen"));
    // The index itself is the number of lines: entry "3" has index 3, and "unbegrenzt" has 0,
    // which the report takes as no limit.
    CbMaxZeilen->addItems({QStringLiteral("unbegrenzt"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5")});
    sl->addRow(QStringLiteral("Breite: "), EditBreite);
    sl->addRow(QStringLiteral("Summenspalte:"), CbSumSp);
    sl->addRow(QStringLiteral("Höhe: "), EditHoehe);
    sl->addRow(CBPrjBez);
    sl->addRow(QStringLiteral("max. Zeilen:"), CbMaxZeilen);
    layoutPage->insertWidget(layoutPage->count() - 1, spalten);

    // Stored settings keep the user's words, not the language's: the lists, the grids' fixed
    // cells and sizes come from the language file; footer variables are stored by number.
    AddTranslationItem(CbSumSp->objectName(), QStringLiteral("Item*"), true, true, tt_ignore);
    for (QTableWidget* grid : {SgDays, SgMonths, SgSonst})
        for (const char* prop : {"cells[*,0]", "cells[0,*]", "RowCount", "ColCount"})
            AddTranslationItem(grid->objectName(), QLatin1String(prop), true, true, tt_ignore);
    for (QPlainTextEdit* memo : {MemoLinks, MemoMitte, MemoRechts})
        AddTranslationItem(memo->objectName(), QStringLiteral("Line*"), false, false, tt_variable);
    AddTranslationItem(CbVari->objectName(), QStringLiteral("Item*"), true, true, tt_ignore);
    AddTranslationItem(CbVari->objectName(), QStringLiteral("Text"), true, true, tt_ignore);

    // Removes the connections from OK to this dialog made so far. Otherwise an earlier handler
    // would run on the same click beside the one below, which accepts only when CheckAndBuild
    // succeeds.
    disconnect(OKBtn, &QPushButton::clicked, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        SetProperties();
        if (CheckAndBuild())
            accept();
    });
    // No "alternativ" button has been toggled yet, so no signal has set the grids' look; this call
    // greys out all three.
    UpdateGrids();
    PageControl->setCurrentIndex(0);
}

TDialogStundenzettel::~TDialogStundenzettel() = default;

QString TDialogStundenzettel::Ma() const { return EditMa->text(); }
QDate TDialogStundenzettel::MonatVon() const { return StzMonthOf(EditMonat1->text()); }
// "von" is handed over as well, for the case the placeholder describes: an empty "bis" stands for
// a single month.
QDate TDialogStundenzettel::MonatBis() const { return StzMonthBis(EditMonat2->text(), MonatVon()); }

// Runs at each showing, after the base's part. An employee found in the rights filter replaces
// whatever the field held, and the hint about "*" is cleared with it. The user name from Global()
// is merely a default and is used when the field is still empty after that.
void TDialogStundenzettel::showEvent(QShowEvent* event)
{
    TDialogReportCustom::showEvent(event);
    const QString kuerzel = StzKuerzelAusFilter(ReportRechteFilter());
    if (!kuerzel.isEmpty()) {
        EditMa->setText(kuerzel);
        LblMaHint->clear();
    }
    if (EditMa->text().isEmpty() && Global())
        EditMa->setText(Global()->PellixUsername);
}

// A grid can be edited only while its "alternativ" is chosen. Switching back to "Standard"
// disables it but keeps its words, so they are there again on the next change.
void TDialogStundenzettel::UpdateGrids()
{
    for (const auto& [grid, alt] : {std::pair{SgDays, RbDayAlt}, std::pair{SgMonths, RbMonAlt}, std::pair{SgSonst, RbSonstAlt}}) {
        grid->setEnabled(alt->isChecked());
        grid->setStyleSheet(alt->isChecked() ? QString() : QStringLiteral("QTableWidget { background: silver; color: grey; }"));
    }
}

// Writes into the footer field last used, or into the left one if none has had the focus yet. The
// text goes in at the cursor and replaces a selection; the focus then returns to the field so that
// typing can go on.
void TDialogStundenzettel::InsertVariable(const QString& name)
{
    QPlainTextEdit* memo = m_lastMemo ? m_lastMemo : MemoLinks;
    memo->insertPlainText(QStringLiteral("[%1]").arg(name));
    memo->setFocus();
}

// Nothing is changed when the check fails: m_sprList is replaced only after the employees are
// accepted, so an earlier list survives a failed OK.
bool TDialogStundenzettel::CheckAndBuild()
{
    // Message 0 means the input is accepted. 2501 stands for a missing employee; the other numbers
    // fall back to the text with "%s", which is filled with the name the check returns.
    const TStzCheck check = StzCheckMitarbeiter(DatabaseConnection(), EditMa->text(), ReportRechteFilter());
    if (check.Message != 0) {
        QString text = stzText(check.Message, check.Message == 2501 ? "Bitte geben Sie einen Mitarbeiter an."
                                                                    : "Mitarbeiter \"%s\" nicht gefunden.");
        ShowErrorMsg(text.replace(QStringLiteral("%s"), check.Name));
        EditMa->setFocus();
        return false;
    }
    TStzTexte t;
    t.Titel = EditReportTitel->text();
    // Reads one column without the heading row. A missing item gives an empty string instead of
    // being skipped, so the list has one entry per row and positions keep their meaning: the
    // weekday grid gives seven.
    const auto cells = [](QTableWidget* g, int col) {
        QStringList list;
        for (int r = 1; r < g->rowCount(); ++r)
            list << (g->item(r, col) ? g->item(r, col)->text() : QString());
        return list;
    };
    // The words of column 1 go along even when "Standard" is chosen; the flag beside them says
    // which set applies.
    t.WochentageAlternativ = RbDayAlt->isChecked();
    t.Wochentage = cells(SgDays, 1);
    t.MonateAlternativ = RbMonAlt->isChecked();
    t.Monate = cells(SgMonths, 1);
    t.SonstigeAlternativ = RbSonstAlt->isChecked();
    // Here the standard words are needed too, as the first half of each pair. Both lists come from
    // the same rows, so one index serves both.
    const QStringList std = cells(SgSonst, 0);
    const QStringList alt = cells(SgSonst, 1);
    for (int r = 0; r < std.size(); ++r)
        t.Sonstige << qMakePair(std.at(r), alt.at(r));
    t.FussLinks = MemoLinks->toPlainText();
    t.FussMitte = MemoMitte->toPlainText();
    t.FussRechts = MemoRechts->toPlainText();
    m_sprList = StzSprListe(t);
    return true;
}

TStundenzettelSetup TDialogStundenzettel::StundenzettelSetup() const
{
    TStundenzettelSetup s;
    s.Sprachliste = m_sprList;
    // The same text lines that CustomDataSpeichern writes; the report turns them back into columns
    // with StzCustomDataLesen.
    s.Zusatzspalten = StzCustomDataLines(m_zusSpList);
    s.MitPrjBesch = CBPrjBez->isChecked();
    s.MaxZeilen = CbMaxZeilen->currentIndex();
    s.Hoehe = EditHoehe->text();
    s.Breite = EditBreite->text();
    s.Mitarbeiter = Ma();
    // Packs a month into one number, March 2024 as 2024 * 100 + 3 = 202403, and an invalid date
    // into 0. TStundenzettelRoadReport::Init unpacks it the same way and makes 0 an invalid date
    // again.
    const auto key = [](const QDate& d) { return d.isValid() ? d.year() * 100 + d.month() : 0; };
    s.MonatVon = key(MonatVon());
    s.MonatBis = key(MonatBis());
    s.Layout = Setup().Layout;
    s.Leerspalten = SpinLeerspalten->value();
    s.MitGesStd = CBGesStd->isChecked();
    s.MitUrlaub = CBUrlaub->isChecked();
    s.MitGeprueft = CBGeprueft->isChecked();
    s.MitTeilleist = CBTeilleist->isChecked();
    s.MitPausen = CBPausen->isChecked();
    s.MitSollStd = CBSollStd->isChecked();
    s.PosSumCol = CbSumSp->currentIndex() == 0 ? sspLast : CbSumSp->currentIndex() == 1 ? sspFirst : sspNone;
    s.ColorWeekEnd = ColorButton->Color();
    s.ColorHoliday = ColorHoliday->Color();
    s.ColorWeekEndFont = ColorWeekEndFont->Color();
    s.ColorHolidayFont = ColorHolidayFont->Color();
    s.ColorPause = ColorPause->Color();
    s.ColorSollStd = ColorSollStd->Color();
    s.ColorZusSp = ColorZusSp->Color();
    return s;
}

// The list is emptied before the base reads, so that settings without conditional columns do not
// leave the former ones standing. The text is refreshed at the end for that case as well.
void TDialogStundenzettel::EinstellungenLesen()
{
    m_zusSpList.clear();
    TDialogReportCustom::EinstellungenLesen();
    ListZusSp();
}

void TDialogStundenzettel::CustomDataSpeichern(QStringList& lines)
{
    lines << QStringLiteral("[CustomData]");
    lines << StzCustomDataLines(m_zusSpList);
}

// Takes the lines from first to the end of the list. The time parameters are looked up in the
// global parameter object, and a null pointer is passed when there is none.
void TDialogStundenzettel::CustomDataLesen(const QStringList& lines, int first)
{
    const TAllParams* params = AllParams();
    m_zusSpList = StzCustomDataLesen(lines.mid(first), params ? params->ZeitParams() : nullptr);
    ListZusSp();
}

// The dialog works on m_zusSpList by reference, so after OK the list itself is up to date and just
// its text has to be renewed.
void TDialogStundenzettel::EditZusSp()
{
    TDialogZusatzspalten dlg(m_zusSpList, this);
    if (RunDialog(dlg) == QDialog::Accepted)
        ListZusSp();
}

// Writes one line per column, such as "Name: Parameter>5"; a column without a parameter leaves
// that part out. It also sets the cursor of the three footer fields to the start, so a variable
// inserted next goes in front of the text there.
void TDialogStundenzettel::ListZusSp()
{
    QStringList text;
    for (const TZusSpalte& z : m_zusSpList)
        text << z.Name + QStringLiteral(": ") + (z.pp ? z.pp->DisplayName() : QString()) + z.Bed + z.Value;
    MemoZusSp->setPlainText(text.join(u'\n'));
    for (QPlainTextEdit* memo : {MemoLinks, MemoMitte, MemoRechts})
        memo->moveCursor(QTextCursor::Start);
}
