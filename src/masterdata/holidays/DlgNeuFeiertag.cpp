/*
 * Lets the user enter a holiday's name and its rule on one of four tab pages, and translates
 * between the widgets and the rule code. HolidayCode collects the widgets into a THolidayCodeForm
 * with form() and has it written as a code; SetHolidayCode goes the other way through setForm().
 * Both directions rest on list positions, so the order of tabs and combo entries is part of the
 * logic. OK and Cancel both end in done(), which holds the dialog open while the name is empty.
 */
#include "DlgNeuFeiertag.h"

#include "MessageDlg.h"
#include "Sprache.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The position of a letter here is the position of its feast in CbFest: index 1, "Heiligabend",
// stands for X. form() and setForm() both rely on this, so the string and the combo entries must
// change together.
const char* const kFeste = "EXA";  // Ostern, Heiligabend, 1. Advent

QString feiertagText(int nr, const QString& fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? fallback : t;
}

QComboBox* feiertagCombo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* cb = new QComboBox(parent);
    cb->addItems(items);
    cb->setAccessibleName(name);
    return cb;
}

// Texts 6001 to 6012 with January first, so a month's combo index is its number minus 1. An empty
// or missing language text falls back to the German name.
QStringList monthNames()
{
    static const char* const fallback[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                           "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    QStringList names;
    for (int m = 0; m < 12; ++m)
        names << feiertagText(6001 + m, QString::fromUtf8(fallback[m]));
    return names;
}

}  // namespace

TDialogNeuFeiertag::TDialogNeuFeiertag(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogNeuFeiertag"));
    setWindowTitle(QStringLiteral("Neuer Feiertag"));
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setAccessibleName(QStringLiteral("Name"));
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setAccessibleName(QStringLiteral("Art"));

    auto* fix = new QWidget;
    QStringList tage;
    for (int d = 1; d <= 31; ++d)
        tage << QStringLiteral("%1.").arg(d);
    CbTag = feiertagCombo(fix, QStringLiteral("Tag"), tage);
    CbMonat = feiertagCombo(fix, QStringLiteral("Monat"), monthNames());
    auto* fixLay = new QHBoxLayout(fix);
    fixLay->addWidget(CbTag);
    fixLay->addWidget(CbMonat);
    fixLay->addStretch();

    auto* wt = new QWidget;
    CbWelcher = feiertagCombo(wt, QStringLiteral("Welcher"),
                              {QStringLiteral("erster"), QStringLiteral("zweiter"), QStringLiteral("dritter"),
                               QStringLiteral("vierter"), QStringLiteral("letzter")});
    CbWelcher->setObjectName(QStringLiteral("CbWelcher"));
    QStringList days;
    static const char* const dayFallback[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    // The language texts start the week with Sunday (6021), the combo with Monday. Monday to
    // Saturday therefore come from 6022 to 6027, and Sunday is added last.
    for (int d = 0; d < 6; ++d)
        days << feiertagText(6022 + d, QString::fromUtf8(dayFallback[d]));
    days << feiertagText(6021, QStringLiteral("Sonntag"));
    CbWochentag = feiertagCombo(wt, QStringLiteral("Wochentag"), days);
    CbWochentag->setObjectName(QStringLiteral("CbWochentag"));
    CbWtMonat = feiertagCombo(wt, QStringLiteral("im Monat"), monthNames());
    CbWtMonat->setObjectName(QStringLiteral("CbWtMonat"));
    auto* wtLay = new QHBoxLayout(wt);
    wtLay->addWidget(CbWelcher);
    wtLay->addWidget(CbWochentag);
    wtLay->addWidget(CbWtMonat);
    wtLay->addStretch();

    auto* ab = new QWidget;
    EditTage = new QSpinBox(ab);
    EditTage->setObjectName(QStringLiteral("EditTage"));
    // The number has no sign; the direction comes from CbVorNach.
    EditTage->setRange(0, 999);
    EditTage->setAccessibleName(QStringLiteral("Tage"));
    CbVorNach = feiertagCombo(ab, QStringLiteral("vor oder nach"), {QStringLiteral("vor"), QStringLiteral("nach")});
    CbVorNach->setObjectName(QStringLiteral("CbVorNach"));
    CbFest = feiertagCombo(ab, QStringLiteral("Fest"),
                           {QStringLiteral("Ostern"), QStringLiteral("Heiligabend"), QStringLiteral("1. Advent")});
    CbFest->setObjectName(QStringLiteral("CbFest"));
    auto* abLay = new QHBoxLayout(ab);
    abLay->addWidget(EditTage);
    abLay->addWidget(CbVorNach);
    abLay->addWidget(CbFest);
    abLay->addStretch();

    auto* all = new QWidget;
    EditCode = new QLineEdit(all);
    EditCode->setObjectName(QStringLiteral("EditCode"));
    EditCode->setAccessibleName(QStringLiteral("Code"));
    auto* allLay = new QHBoxLayout(all);
    allLay->addWidget(EditCode);

    // The tab order must match the values of THolidayCodePage, because form() casts the tab index
    // to it and setForm() casts back. The pages were created without a parent; addTab hands them
    // to the tab widget.
    Pages->addTab(fix, QStringLiteral("fixes Datum"));
    Pages->addTab(wt, QStringLiteral("fixer Wochentag"));
    Pages->addTab(ab, QStringLiteral("abhängig von"));
    Pages->addTab(all, QStringLiteral("allgemein"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    CancelBtn->setAccessibleName(QStringLiteral("Abbrechen"));
    OKBtn->setDefault(true);
    // accept() and reject() both call the overridden done(), so the name check needs no slot of
    // its own.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), EditName);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(Pages);
    lay->addLayout(buttons);
}

// Reads the widgets of all pages, not just the active one; page tells which of the values count.
// The last Monday in May on the weekday page gives welcher 4, wochentag 1 and monat 5.
THolidayCodeForm TDialogNeuFeiertag::form() const
{
    THolidayCodeForm f;
    f.page = THolidayCodePage(Pages->currentIndex());
    f.tag = CbTag->currentIndex() + 1;
    // Two pages have a month box but the form has one field, so the active page decides which box
    // is read.
    f.monat = (f.page == THolidayCodePage::FixerWochentag ? CbWtMonat : CbMonat)->currentIndex() + 1;
    f.welcher = CbWelcher->currentIndex();
    // Turns the combo's Monday-first order into Sunday = 0: Monday is (0 + 1) % 7 = 1, Sunday (6 +
    // 1) % 7 = 0.
    f.wochentag = (CbWochentag->currentIndex() + 1) % 7;  // Monday first, Sunday last
    f.tage = EditTage->value();
    f.vor = CbVorNach->currentIndex() == 0;
    // A combo without a selection has index -1; the bound makes it 0 and keeps the access inside
    // the string.
    f.fest = QLatin1Char(kFeste[qBound(0, CbFest->currentIndex(), 2)]);
    f.text = EditCode->text().trimmed();
    return f;
}

// Opens the form's page and fills only that page's widgets; the others keep what they show.
void TDialogNeuFeiertag::setForm(const THolidayCodeForm& f)
{
    Pages->setCurrentIndex(int(f.page));
    switch (f.page) {
    case THolidayCodePage::FixesDatum:
        CbTag->setCurrentIndex(f.tag - 1);
        CbMonat->setCurrentIndex(f.monat - 1);
        break;
    case THolidayCodePage::FixerWochentag:
        CbWelcher->setCurrentIndex(f.welcher);
        // Undoes the shift in form(): Sunday is (0 + 6) % 7 = 6, the last entry, and Monday (1 +
        // 6) % 7 = 0.
        CbWochentag->setCurrentIndex((f.wochentag + 6) % 7);
        CbWtMonat->setCurrentIndex(f.monat - 1);
        break;
    case THolidayCodePage::AbhaengigVon:
        EditTage->setValue(f.tage);
        CbVorNach->setCurrentIndex(f.vor ? 0 : 1);
        CbFest->setCurrentIndex(int(QByteArray(kFeste).indexOf(char(f.fest.toLatin1()))));
        break;
    case THolidayCodePage::Allgemein:
        EditCode->setText(f.text);
        break;
    }
}

QString TDialogNeuFeiertag::HolidayCode() const { return WriteHolidayCode(form()); }

// The entries now in the dialog go to the reader along with the code, and the form it returns
// decides which page opens.
void TDialogNeuFeiertag::SetHolidayCode(const QString& code) { setForm(ReadHolidayCode(code, form())); }

QString TDialogNeuFeiertag::HolidayName() const { return EditName->text().trimmed(); }

void TDialogNeuFeiertag::SetHolidayName(const QString& name)
{
    EditName->setText(name);
    setWindowTitle(QStringLiteral("Feiertag bearbeiten"));
}

// Only OK is held back: returning without the base call leaves the dialog open with the cursor in
// the name box. Cancel passes even with an empty name. HolidayName() trims, so blanks alone count
// as empty.
void TDialogNeuFeiertag::done(int r)
{
    if (r == QDialog::Accepted && HolidayName().isEmpty()) {
        ShowErrorMsg(QStringLiteral("Bitte geben Sie einen Namen für den Feiertag ein."));
        EditName->setFocus();
        return;
    }
    QDialog::done(r);
}
