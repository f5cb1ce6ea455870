/*
 * Lets the user put together a display format for numbers, dates, logical values or bars, one tab
 * page for each kind. The text in Format is the result, and it is kept in step with the controls
 * in two directions: build makes the text from the current page, readBack sets the controls from
 * the text. Changes of the controls go through rebuild, which m_filling silences while code sets
 * them and m_shown until the first show is complete. Text typed into the edit line goes straight
 * to Format and leaves the controls alone.
 */
#include "DialogFormat.h"

#include "FrameDialogs.h"
#include "MyJvColorButton.h"
#include "DateFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The first item becomes current. build and readBack work with positions in most of these lists,
// so the order of the items must not be changed on its own.
QComboBox* formatCombo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setAccessibleName(name);
    c->addItems(items);
    return c;
}

// The two halves of a "yes;no" language text.
QPair<QString, QString> halves(int id, const QString& fallback)
{
    const QString text = ReportDialogText(id, fallback);
    // The second half is everything after the first semicolon: "ja;nein" gives "ja" and "nein",
    // and a text without a semicolon gives an empty second half.
    return {text.section(QLatin1Char(';'), 0, 0), text.section(QLatin1Char(';'), 1)};
}

}  // namespace

TDialogFormat::TDialogFormat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogFormat"));
    setWindowTitle(QStringLiteral("Format"));
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setAccessibleName(QStringLiteral("Formatart"));
    layout->addWidget(Pages);

    auto* zahl = new QWidget(Pages);
    auto* zf = new QFormLayout(zahl);
    SpinNachkomma = new QSpinBox(zahl);
    SpinNachkomma->setObjectName(QStringLiteral("SpinNachkomma"));
    SpinNachkomma->setAccessibleName(QStringLiteral("Nachkommastellen"));
    SpinNachkomma->setRange(0, 10);
    SpinNachkomma->setValue(2);
    zf->addRow(QStringLiteral("Nachkommastellen:"), SpinNachkomma);
    // The caption is set in showEvent, where the locale's group separator is put into it.
    CBTausend = new QCheckBox(zahl);
    CBTausend->setAccessibleName(QStringLiteral("mit 1000er-Trennzeichen"));
    CBTausend->setChecked(true);
    zf->addRow(CBTausend);
    const QString none = ReportDialogText(1005, QStringLiteral("keine"));
    ComboEinheit = formatCombo(zahl, QStringLiteral("Einheit"),
                               {none, QLocale().currencySymbol(), QStringLiteral("%"), ReportDialogText(150, QStringLiteral("Std."))});
    ComboEinheit->setObjectName(QStringLiteral("ComboEinheit"));
    // Editable, so that units outside the list can be typed. The first entry stands for no unit.
    ComboEinheit->setEditable(true);
    zf->addRow(QStringLiteral("Einheit:"), ComboEinheit);
    ComboPrefix = formatCombo(zahl, QStringLiteral("Vorzeichen"),
                              {ReportDialogText(1024, QStringLiteral("kein")), QStringLiteral("-"), QStringLiteral("+")});
    ComboPrefix->setObjectName(QStringLiteral("ComboPrefix"));
    zf->addRow(QStringLiteral("Präfix:"), ComboPrefix);
    Pages->addTab(zahl, QStringLiteral("Zahl"));

    auto* datum = new QWidget(Pages);
    auto* df = new QFormLayout(datum);
    // The position in this list is what DateOrderOf and DateOrderIndex translate.
    ComboReihenf = formatCombo(datum, QStringLiteral("Reihenfolge"),
                               {QStringLiteral("Tag, Monat,  Jahr"), QStringLiteral("Monat, Tag, Jahr"),
                                QStringLiteral("Jahr, Monat, Tag"), QStringLiteral("Jahr, Tag, Monat"),
                                QStringLiteral("Monat, Jahr"), QStringLiteral("Jahr, Monat")});
    ComboReihenf->setObjectName(QStringLiteral("ComboReihenf"));
    df->addRow(QStringLiteral("Reihenfolge:"), ComboReihenf);
    // The position is the number of digits, with 0 for no day; it goes into the Day field as it
    // is.
    ComboTag = formatCombo(datum, QStringLiteral("Tag"),
                           {QStringLiteral("< kein >"), QStringLiteral("1 (einstellig)"), QStringLiteral("01 (zweistellig)")});
    ComboTag->setCurrentIndex(2);
    df->addRow(QStringLiteral("Tag:"), ComboTag);
    // There is no entry for "no month" here, so position 0 already means one digit.
    ComboMonat = formatCombo(datum, QStringLiteral("Monat"),
                             {QStringLiteral("1 (einstellig)"), QStringLiteral("01 (zweistellig)"), QStringLiteral("Jan"),
                              QStringLiteral("Januar")});
    ComboMonat->setCurrentIndex(1);
    df->addRow(QStringLiteral("Monat:"), ComboMonat);
    const int year = QDate::currentDate().year();
    // The samples show the current year: 2007 would appear as "07" and "2007". Position 0 stands
    // for two digits, the other for four.
    ComboJahr = formatCombo(datum, QStringLiteral("Jahr"),
                            {QStringLiteral("%1 ").arg(year % 100, 2, 10, QLatin1Char('0')) + ReportDialogText(6202, QStringLiteral("(zweistellig)")),
                             QStringLiteral("%1 ").arg(year) + ReportDialogText(6203, QStringLiteral("(vierstellig)"))});
    ComboJahr->setCurrentIndex(1);
    df->addRow(QStringLiteral("Jahr:"), ComboJahr);
    ComboTrenn = formatCombo(datum, QStringLiteral("Trennzeichen"),
                             {QStringLiteral("."), QStringLiteral(","), QStringLiteral("/"), QStringLiteral("-")});
    ComboTrenn->setObjectName(QStringLiteral("ComboTrenn"));
    df->addRow(QStringLiteral("Trennzeichen:"), ComboTrenn);
    CBUhrzeit = new QCheckBox(QStringLiteral("mit Uhrzeit"), datum);
    CBUhrzeit->setAccessibleName(CBUhrzeit->text());
    df->addRow(CBUhrzeit);
    BtnStandard = new QPushButton(QStringLiteral("Standard"), datum);
    BtnStandard->setAccessibleName(BtnStandard->text());
    df->addRow(BtnStandard);
    Pages->addTab(datum, QStringLiteral("Datum / Zeit"));

    auto* logisch = new QWidget(Pages);
    auto* lf = new QVBoxLayout(logisch);
    ListBool = new QListWidget(logisch);
    ListBool->setAccessibleName(QStringLiteral("logische Werte"));
    lf->addWidget(ListBool);
    // The three fixed pages are added in the order of ftZahl, ftDatum and ftBool, which are used
    // as tab indexes.
    Pages->addTab(logisch, QStringLiteral("logisch"));

    balkenPage = new QWidget(this);
    // Until it is added as a tab the page is a plain child of the dialog and would otherwise be
    // shown on top of the other controls.
    balkenPage->hide();  // a page only with MitBalken
    auto* bf = new QFormLayout(balkenPage);
    CBRand = new QCheckBox(QStringLiteral("mit Rand bis Maximalwert"), balkenPage);
    CBRand->setAccessibleName(CBRand->text());
    CBRand->setChecked(true);
    CBZahlwert = new QCheckBox(QStringLiteral("mit Zahlenwert"), balkenPage);
    CBZahlwert->setAccessibleName(CBZahlwert->text());
    ColPos = new TMyJvColorButton(balkenPage);
    ColPos->setAccessibleName(QStringLiteral("Farbe positive Werte"));
    ColNeg = new TMyJvColorButton(balkenPage);
    ColNeg->setAccessibleName(QStringLiteral("Farbe negative Werte"));
    bf->addRow(CBRand);
    bf->addRow(CBZahlwert);
    bf->addRow(QStringLiteral("positive Werte:"), ColPos);
    bf->addRow(QStringLiteral("negative Werte:"), ColNeg);

    EditFormat = new QLineEdit(this);
    EditFormat->setObjectName(QStringLiteral("EditFormat"));
    EditFormat->setAccessibleName(QStringLiteral("Format"));
    layout->addWidget(EditFormat);
    // textEdited reports only what the user types, not setText, so rebuild does not come back
    // here. The typed text stands until a control changes; then rebuild replaces it.
    connect(EditFormat, &QLineEdit::textEdited, this, [this](const QString& t) { Format = t; });

    QDialogButtonBox* box = ReportDialogButtons(this, OKBtn, CancelBtn, nullptr);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);

    // The text signal also covers a unit typed by hand, which does not change the index.
    for (QComboBox* c : {ComboEinheit, ComboPrefix, ComboReihenf, ComboTag, ComboMonat, ComboJahr, ComboTrenn})
        connect(c, &QComboBox::currentTextChanged, this, &TDialogFormat::rebuild);
    for (QCheckBox* c : {CBTausend, CBUhrzeit, CBRand, CBZahlwert})
        connect(c, &QCheckBox::toggled, this, &TDialogFormat::rebuild);
    connect(SpinNachkomma, &QSpinBox::valueChanged, this, &TDialogFormat::rebuild);
    connect(ListBool, &QListWidget::currentRowChanged, this, &TDialogFormat::rebuild);
    // Changing the page alone replaces Format with what the new page describes.
    connect(Pages, &QTabWidget::currentChanged, this, &TDialogFormat::rebuild);
    ColPos->OnChange = ColNeg->OnChange = [this](QObject*) { rebuild(); };
    connect(BtnStandard, &QPushButton::clicked, this, [this] {
        // the program's date form (dd.mm.yyyy), not the workstation's
        Format = GetShortDateFmt();
        // readBack brings the date controls to the new format but does not touch the edit line;
        // rebuild then writes the text from those controls and shows it.
        readBack();
        rebuild();
    });
}

// The type's value is the tab index. Before the first show this only picks the page: an empty
// Format is then built from it, while a given Format may switch to another page in readBack.
void TDialogFormat::SetTyp(TFormatType typ)
{
    Pages->setCurrentIndex(int(typ));
}

// May be called repeatedly with the same value: indexOf returns -1 while the page is not a tab, so
// it is neither added nor removed twice.
void TDialogFormat::SetMitBalken(bool on)
{
    const int at = Pages->indexOf(balkenPage);
    if (on && at < 0)
        Pages->addTab(balkenPage, QStringLiteral("Balken"));
    else if (!on && at >= 0) {
        // removeTab takes the page out without deleting it. Its controls keep their values for the
        // next time it is added.
        Pages->removeTab(at);
        balkenPage->hide();
    }
}

// With the default texts these are "ja;nein", "wahr;falsch", ";nein" and "ja;". The order must
// match the rows showEvent puts into ListBool, since build and readBack go by the row number.
QStringList TDialogFormat::boolChoices() const
{
    const auto [j, n] = halves(6200, QStringLiteral("ja;nein"));
    const auto [w, f] = halves(6201, QStringLiteral("wahr;falsch"));
    return {j + QLatin1Char(';') + n, w + QLatin1Char(';') + f, QLatin1Char(';') + n, j + QLatin1Char(';')};
}

void TDialogFormat::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The setup runs once. Later shows leave the controls and the text as they were.
    if (m_shown)
        return;
    m_filling = true;
    const QLocale locale;
    CBTausend->setText(QStringLiteral("mit 1000er-Trennzeichen ( %1 )").arg(locale.groupSeparator()));
    const auto [j, n] = halves(6200, QStringLiteral("ja;nein"));
    const auto [w, f] = halves(6201, QStringLiteral("wahr;falsch"));
    ListBool->clear();
    ListBool->addItems({j + QStringLiteral(" / ") + n, w + QStringLiteral(" / ") + f, QStringLiteral("--- / ") + n,
                        j + QStringLiteral(" / ---")});
    ListBool->setCurrentRow(0);
    m_filling = false;
    // Without a given format the dialog starts with the one the current page describes; a given
    // one is kept and read into the controls.
    if (Format.isEmpty())
        Format = build();
    readBack();
    EditFormat->setText(Format);
    // Set last, so that nothing above can reach rebuild's work and replace the caller's format.
    m_shown = true;
}

// Finds the page that fits Format and sets its controls. When the reader for that page rejects the
// text, page and controls stay as they are. m_filling covers the whole run, because each control
// set here signals a change.
void TDialogFormat::readBack()
{
    m_filling = true;
    const QLocale locale;
    switch (FormatPageOf(Format)) {
    case TFormatPage::Balken: {
        TBarFormatChoice c;
        if (ReadBarFormat(Format, c)) {
            // The page must be a tab before it can be made current, so a bar format switches the
            // page on even if SetMitBalken was not called.
            SetMitBalken(true);
            Pages->setCurrentWidget(balkenPage);
            CBRand->setChecked(c.Rand);
            CBZahlwert->setChecked(c.Zahl);
            ColPos->SetColor(c.ColorPos);
            ColNeg->SetColor(c.ColorNeg);
        }
        break;
    }
    case TFormatPage::Zahl: {
        TNumberFormatChoice c;
        if (ReadNumberFormat(Format, c)) {
            Pages->setCurrentIndex(ftZahl);
            SpinNachkomma->setValue(c.Decimals);
            CBTausend->setChecked(c.Thousands);
            ComboEinheit->setCurrentText(c.Unit.isEmpty() ? ComboEinheit->itemText(0) : c.Unit);
            // An empty or unknown prefix is not found and falls back to the first entry, no
            // prefix; "-" is found at 1.
            const int p = ComboPrefix->findText(c.Prefix);
            ComboPrefix->setCurrentIndex(p < 0 ? 0 : p);
        }
        break;
    }
    case TFormatPage::Datum: {
        TDateFormatChoice c;
        // The choice starts from the present state of the controls, so a part that the reader
        // leaves unset keeps what is selected now.
        c.Day = ComboTag->currentIndex();
        c.Month = ComboMonat->currentIndex();
        c.Year = ComboJahr->currentIndex() == 0 ? 2 : 4;
        c.Separator = ComboTrenn->currentText().at(0);
        c.Order = DateOrderOf(ComboReihenf->currentIndex());
        if (ReadDateFormat(Format, locale, c)) {
            Pages->setCurrentIndex(ftDatum);
            ComboTag->setCurrentIndex(c.Day);
            ComboMonat->setCurrentIndex(c.Month);  // -1: no selection
            ComboJahr->setCurrentIndex(c.Year == 2 ? 0 : 1);
            ComboTrenn->setCurrentText(QString(c.Separator));
            // An order that is not in the list gives a negative index and selects the first entry.
            ComboReihenf->setCurrentIndex(qMax(0, DateOrderIndex(c.Order)));
            CBUhrzeit->setChecked(c.Time);
        }
        break;
    }
    case TFormatPage::Logisch: {
        // Only an exact match counts: with the default texts "ja;" is row 3.
        const int row = int(boolChoices().indexOf(Format));
        if (row >= 0) {  // a text no choice fits leaves the page as it is
            Pages->setCurrentIndex(ftBool);
            ListBool->setCurrentRow(row);
        }
        break;
    }
    }
    m_filling = false;
}

QString TDialogFormat::build() const
{
    QWidget* page = Pages->currentWidget();
    // Must be tested before the switch: the bar page follows the three fixed ones, and the default
    // branch would treat it as logical values.
    if (page == balkenPage)
        return BuildBarFormat({CBRand->isChecked(), CBZahlwert->isChecked(), ColPos->Color(), ColNeg->Color()});
    switch (Pages->currentIndex()) {
    case ftZahl: {
        // Typing into the combo leaves its index alone, so index 0 is not enough to mean "no
        // unit": with "kg" typed over the first entry the index is still 0, but the unit is "kg".
        const QString unit = ComboEinheit->currentIndex() == 0 && ComboEinheit->currentText() == ComboEinheit->itemText(0)
            ? QString()
            : ComboEinheit->currentText();
        // Covers both the first entry and -1, no selection.
        const QString prefix = ComboPrefix->currentIndex() <= 0 ? QString() : ComboPrefix->currentText();
        return BuildNumberFormat({SpinNachkomma->value(), CBTausend->isChecked(), unit, prefix});
    }
    case ftDatum: {
        TDateFormatChoice c;
        c.Order = DateOrderOf(ComboReihenf->currentIndex());
        // No selection counts as no day. The month below is passed on unchanged, so its -1 from
        // readBack is kept.
        c.Day = qMax(0, ComboTag->currentIndex());
        c.Month = ComboMonat->currentIndex();
        c.Year = ComboJahr->currentIndex() == 0 ? 2 : 4;
        c.Separator = ComboTrenn->currentText().isEmpty() ? QLatin1Char('.') : ComboTrenn->currentText().at(0);
        c.Time = CBUhrzeit->isChecked();
        return BuildDateFormat(c, QLocale());
    }
    default:
        // With no row selected (-1) the first choice is used, "ja;nein" by default.
        return boolChoices().value(qMax(0, ListBool->currentRow()));
    }
}

void TDialogFormat::rebuild()
{
    // While code sets the controls, the first change would overwrite Format with a mix of old and
    // new values. Before the first show, the caller's Format must survive calls such as SetTyp.
    if (m_filling || !m_shown)
        return;
    Format = build();
    EditFormat->setText(Format);
}
