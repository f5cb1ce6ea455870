/*
 * Builds two popups that pick a right and hand it back as one integer. SetWert turns the number
 * into a list row and ticks, Wert turns them back, and the PrjRecht and PrjUebers functions do the
 * coding, so the widgets themselves only decide which boxes are enabled. OK and Enter both end in
 * ClosePopup(mrOk); in the project level picker a double click on a row does too. Both
 * constructors call SetWert last, because it works on the list and boxes created before it.
 */
#include "PopupWahlRechte.h"

#include "MessageDlg.h"
#include "RechteEditWork.h"
#include "RechteWork.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Row order matters: both callers pass "Voll" as row 0 and "Nein" as row 2, and the conversions
// between row and value count on it.
QListWidget* rechteListe(QWidget* parent, const QStringList& texte)
{
    auto* list = new QListWidget(parent);
    list->addItems(texte);
    list->setAccessibleName(QStringLiteral("Recht"));
    return list;
}

QPushButton* rechteOkButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("OK"), parent);
    b->setAccessibleName(QStringLiteral("OK"));
    return b;
}

// Qt reports the main Return key and the Enter key of the number pad as different keys, so both
// are tested.
bool rechteEnterTaste(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

TPopUpFormWahlPrjRechte::TPopUpFormWahlPrjRechte(QWidget* owner, TTyp typ)
    : TPopUpForm(owner, QStringLiteral("PopUpFormWahlPrjRechte"), QSize(200, 140))
{
    setObjectName(QStringLiteral("PopUpFormWahlPrjRechte"));
    ListBox = rechteListe(this, {QStringLiteral("Voll"), QStringLiteral("nur Lesen"), QStringLiteral("Nein")});
    ListBox->setObjectName(QStringLiteral("ListBox"));
    cbOhne = new QCheckBox(typ == tResPlan ? QStringLiteral("ohne Übersicht") : QStringLiteral("ohne Auftragssumme"), this);
    cbOhne->setObjectName(QStringLiteral("cbOhne"));
    cbOhne->setAccessibleName(cbOhne->text());
    BtnOK = rechteOkButton(this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(RimWidth + 4, RimWidth + 4, RimWidth + 4, RimWidth + 4);
    lay->addWidget(ListBox, 1);
    lay->addWidget(cbOhne);
    lay->addWidget(BtnOK, 0, Qt::AlignRight);
    connect(BtnOK, &QPushButton::clicked, this, [this] { ClosePopup(mrOk); });
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { ClosePopup(mrOk); });
    SetWert(0);
}

void TPopUpFormWahlPrjRechte::SetWert(int value)
{
    int index = 0;
    bool ticked = false;
    // The number splits into row and tick: 4 gives index 1 with a tick, shown as "nur Lesen" with
    // cbOhne set, and an unset right of -1 gives index 0. The later qBound keeps larger numbers on
    // the list: 7 gives index 4, shown as row 2.
    PrjRechtPickerZeigen(value, index, ticked);
    ListBox->setCurrentRow(qBound(0, index, 2));
    cbOhne->setChecked(ticked);
    ListBox->setFocus();
}

// Without a selection currentRow() is -1, which counts as row 0 here.
int TPopUpFormWahlPrjRechte::Wert() const { return PrjRechtPickerWert(qMax(ListBox->currentRow(), 0), cbOhne->isChecked()); }

bool TPopUpFormWahlPrjRechte::FormKeyPress(QKeyEvent* event)
{
    if (rechteEnterTaste(event)) {
        ClosePopup(mrOk);
        return true;
    }
    return TPopUpForm::FormKeyPress(event);
}

TPopUpFormWahlPrjUebersRechte::TPopUpFormWahlPrjUebersRechte(QWidget* owner)
    : TPopUpForm(owner, QStringLiteral("PopUpFormWahlPrjUebersRechte"), QSize(240, 300))
{
    setObjectName(QStringLiteral("PopUpFormWahlPrjUebersRechte"));
    ListBox = rechteListe(this, {QStringLiteral("Voll"), QStringLiteral("nur Einstellungen"), QStringLiteral("Nein")});
    ListBox->setObjectName(QStringLiteral("ListBox"));
    GroupBereiche = new QGroupBox(QStringLiteral("Bereiche"), this);
    auto box = [this](const char* text) {
        auto* cb = new QCheckBox(QString::fromUtf8(text), GroupBereiche);
        cb->setAccessibleName(cb->text());
        return cb;
    };
    cbMain = box("Tabelle Hauptwerte");
    cbMain->setObjectName(QStringLiteral("cbMain"));
    cbKostVert = box("Tabelle Kostenverteilung");
    cbKostVert->setObjectName(QStringLiteral("cbKostVert"));
    cbColKosten = box("mit Spalte Kosten");
    cbChartK = box("Grafik Kostenverteilung");
    cbChartV = box("Grafik Projektverlauf");
    cbChartV->setObjectName(QStringLiteral("cbChartV"));
    cbChartR = box("Grafik Hauptwerte");
    cbBudget = box("Budget-Stunden");
    cbBudget->setObjectName(QStringLiteral("cbBudget"));
    auto* gl = new QVBoxLayout(GroupBereiche);
    // boxes() reads the member pointers, so each box must exist before this loop. Its order is
    // also the order on screen.
    for (const auto& [cb, bit] : boxes())
        gl->addWidget(cb);
    BtnOK = rechteOkButton(this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(RimWidth + 4, RimWidth + 4, RimWidth + 4, RimWidth + 4);
    lay->addWidget(ListBox);
    lay->addWidget(GroupBereiche, 1);
    lay->addWidget(BtnOK, 0, Qt::AlignRight);
    connect(ListBox, &QListWidget::currentRowChanged, this, [this] { enableBoxes(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { ClosePopup(mrOk); });
    SetWert(PrjUebersEncode(0u));
}

// Pairs each box with its bit number, not with a mask; SetWert and Wert shift 1u by it. Layout,
// reading, writing and enabling all run over this list, so a box left out here would be neither
// shown nor stored.
QList<QPair<QCheckBox*, int>> TPopUpFormWahlPrjUebersRechte::boxes() const
{
    return {{cbMain, voMain},     {cbKostVert, voKostVert}, {cbColKosten, voColKost}, {cbChartK, voChartK},
            {cbChartV, voChartV}, {cbChartR, voChartR},     {cbBudget, voBudgetStd}};
}

void TPopUpFormWahlPrjUebersRechte::SetWert(int value)
{
    const unsigned set = PrjUebersDecode(value);
    for (const auto& [cb, bit] : boxes())
        cb->setChecked((set & (1u << bit)) != 0);
    ListBox->setCurrentRow(PrjUebersPickerIndex(value));
    // setCurrentRow signals only when the row really changes, so the boxes are also updated
    // directly for a value that keeps the same row.
    enableBoxes();
    ListBox->setFocus();
}

int TPopUpFormWahlPrjUebersRechte::Wert() const
{
    unsigned set = 0;
    for (const auto& [cb, bit] : boxes())
        if (cb->isChecked())
            set |= 1u << bit;
    return PrjUebersPickerWert(qMax(ListBox->currentRow(), 0), set);
}

void TPopUpFormWahlPrjUebersRechte::enableBoxes()
{
    // Row 2 ("Nein") and no selection (-1) disable the boxes but keep their ticks, so going back
    // to "Voll" finds them as they were. cbBudget is left out and stays enabled.
    const bool on = ListBox->currentRow() == 0 || ListBox->currentRow() == 1;
    for (const auto& [cb, bit] : boxes())
        if (cb != cbBudget)
            cb->setEnabled(on);
}

bool TPopUpFormWahlPrjUebersRechte::FormKeyPress(QKeyEvent* event)
{
    if (rechteEnterTaste(event)) {
        ClosePopup(mrOk);
        return true;
    }
    return TPopUpForm::FormKeyPress(event);
}
