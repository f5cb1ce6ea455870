/*
 * Shows a list of dated entries in a one-column grid and keeps the selected entry in step with
 * edits that belong to the host. FillListbox copies the rows of the current tab into m_rows, so a
 * grid row number is also an index there; the pointers belong to the list set by SetList, and
 * FillListbox must run again whenever its entries are replaced. Selecting a row hands its entry to
 * the host, and a new date passes through applyDate, which refills the grid. m_filling silences
 * the grid's signals during a fill, m_doEditItemChange the host's edits.
 */
#include "FrameValueHist.h"

#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "DateFunctions.h"
#include "FormatSettings.h"
#include "GlobalLookups.h"
#include "KalenderPopUpForms.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "Sprache.h"
#include "ValueHistFrameWork.h"
#include "ValueHistoryWork.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The fallback is used both when no string table is loaded and when the table has no text for the
// number.
QString vhText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

}  // namespace

TFrameValueHistory::TFrameValueHistory(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameValueHistory"));
    EintrDatStr = vhText(545, "ab Eintritt");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TabControl = new QTabBar(this);
    TabControl->setAccessibleName(QStringLiteral("Historie"));
    TabControl->addTab(QStringLiteral("Standard"));
    TabControl->addTab(QStringLiteral("Ausnahmen"));
    layout->addWidget(TabControl);
    Grid = new QTableWidget(2, 1, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setAccessibleName(QStringLiteral("gültig ab"));
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(19);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    layout->addWidget(Grid, 1);
    BtnDatum = new TPopFormButton(Grid->viewport());
    BtnDatum->setObjectName(QStringLiteral("BtnDatum"));
    BtnDatum->setAccessibleName(QStringLiteral("Datum wählen"));
    BtnDatum->setFixedWidth(18);
    BtnDatum->SetShowDropdownArrow(true);
    BtnDatum->setFocusPolicy(Qt::NoFocus);
    BtnDatum->OnCreatePopUpForm = [this](QWidget* owner) { return createDatePicker(owner); };
    auto* buttons = new QHBoxLayout;
    BtnNeu = new QPushButton(QStringLiteral("Neu"), this);
    BtnNeu->setObjectName(QStringLiteral("BtnNeu"));
    BtnNeu->setAccessibleName(QStringLiteral("Neu"));
    BtnLoeschen = new QPushButton(QStringLiteral("Löschen"), this);
    BtnLoeschen->setObjectName(QStringLiteral("BtnLoeschen"));
    BtnLoeschen->setAccessibleName(QStringLiteral("Löschen"));
    buttons->addWidget(BtnNeu);
    buttons->addWidget(BtnLoeschen);
    layout->addLayout(buttons);

    connect(BtnNeu, &QPushButton::clicked, this, [this] { neu(); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { loeschen(); });
    // Connected after the two tabs were added, because the first addTab already emits
    // currentChanged.
    connect(TabControl, &QTabBar::currentChanged, this, [this](int tab) {
        if (m_filling)
            return;
        Grid->setHorizontalHeaderLabels({tab == 1 ? vhText(7034, "Datum") : vhText(546, "gültig ab")});
        // The host hears of the tab first, so its edits are arranged for it before FillListbox
        // sends them the values of the first row.
        if (OnTabChanged)
            OnTabChanged(tab);
        FillListbox();
    });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        placeButton();
        if (!m_filling && row >= 0)
            toControls(GetAktHistoryItem());
    });
    // itemChanged also fires for texts and flags set by code; m_filling tells those from a date
    // typed by the user.
    connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling)
            cellEdited(item->row());
    });
    Grid->viewport()->installEventFilter(this);
    Grid->setHorizontalHeaderLabels({vhText(546, "gültig ab")});
}

bool TFrameValueHistory::eventFilter(QObject* watched, QEvent* event)
{
    // Scrolling or resizing a column moves the current cell without a change of the current row,
    // but it does repaint the viewport. An unchanged geometry is ignored by Qt, so placing the
    // button at each paint does not cause endless repaints.
    if (watched == Grid->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Paint))
        placeButton();
    return QWidget::eventFilter(watched, event);
}

void TFrameValueHistory::Init()
{
    if (Grid->rowCount() > 0)
        Grid->setCurrentCell(0, 0);
}

// QTabBar reports -1 when it has no current tab; that counts as the first one.
int TFrameValueHistory::TabIndex() const { return qMax(0, TabControl->currentIndex()); }

void TFrameValueHistory::FillListbox()
{
    // Setting texts, flags and the current cell emits signals that would otherwise be taken for
    // edits and selections by the user.
    m_filling = true;
    m_rows = m_list ? HistoryRows(*m_list, TabIndex()) : std::vector<TValueHistoryItem*>{};
    // the rows' items are kept and only given their new texts: a window stepping through its
    // records refills the grid for every record
    Grid->setRowCount(qMax(1, int(m_rows.size())));
    // With no entries one blank row remains, so the date button still has a cell to stand on. That
    // row is not editable, and GetAktHistoryItem returns null for it because m_rows is empty.
    for (int r = 0; r < Grid->rowCount(); ++r) {
        const bool entry = r < int(m_rows.size());
        const QDate d = entry ? m_rows[size_t(r)]->AbDatum : QDate();
        // An entry without a valid date applies from the start of employment and shows EintrDatStr
        // instead of a date.
        const QString text = !entry ? QString() : d.isValid() ? dateText(d) : EintrDatStr;
        QTableWidgetItem* item = Grid->item(r, 0);
        if (!item) {
            item = new QTableWidgetItem(text);
            Grid->setItem(r, 0, item);
        } else if (item->text() != text) {
            item->setText(text);
        }
        const Qt::ItemFlags flags = entry && !m_readOnly ? item->flags() | Qt::ItemIsEditable
                                                         : item->flags() & ~Qt::ItemIsEditable;
        if (item->flags() != flags)
            item->setFlags(flags);
    }
    Grid->setCurrentCell(0, 0);
    m_filling = false;
    // Called directly because the selection signal was suppressed, and would not come at all if
    // row 0 was current before. Afterwards the change flags are cleared, so a caller that changed
    // the list has to call markChanged after FillListbox, not before.
    toControls(GetAktHistoryItem());
    m_valueChanged = false;
    m_changedFields.clear();
    placeButton();
}

// Every employee's history holds mostly the same dates: each is formatted once per format.
QString TFrameValueHistory::dateText(const QDate& date)
{
    // The cache depends on the format: when that changes, the texts made with the old one are
    // dropped.
    const QString& format = formatSettings().shortDateFormat;
    if (format != m_dateTextFormat) {
        m_dateTexts.clear();
        m_dateTextFormat = format;
    }
    auto it = m_dateTexts.constFind(date);
    if (it == m_dateTexts.constEnd())
        it = m_dateTexts.insert(date, DateToStrLocal(date));
    return *it;
}

TValueHistoryItem* TFrameValueHistory::GetAktHistoryItem() const
{
    const int row = Grid->currentRow();
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : nullptr;
}

void TFrameValueHistory::toControls(TValueHistoryItem* item)
{
    // Filling the host's edits makes them report changes through EditItemChange; with the flag off
    // these reports are dropped and merely looking at an entry does not start an edit.
    m_doEditItemChange = false;
    if (OnHistoryitemToControls)
        OnHistoryitemToControls(item);
    m_doEditItemChange = true;
}

void TFrameValueHistory::markChanged()
{
    m_valueChanged = true;
    if (OnEdit)
        OnEdit();
}

void TFrameValueHistory::ChangeAktHistoryItem()
{
    // Without a current entry nothing is copied, but the record still goes into edit state.
    TValueHistoryItem* item = GetAktHistoryItem();
    if (item && OnControlsToHistoryitem)
        OnControlsToHistoryitem(item);
    markChanged();
}

void TFrameValueHistory::EditItemChange(const QString& fieldName)
{
    if (!m_doEditItemChange)
        return;
    // Each field name is kept once; ValueFieldChanged answers from this list until the next
    // FillListbox.
    if (!fieldName.isEmpty() && !m_changedFields.contains(fieldName))
        m_changedFields << fieldName;
    markChanged();
}

void TFrameValueHistory::SetReadOnly(bool on)
{
    m_readOnly = on;
    // The items' editable flags follow at the next FillListbox; switching the triggers locks the
    // rows already shown at once.
    Grid->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
    BtnDatum->setVisible(!on);
    BtnNeu->setEnabled(!on);
    BtnLoeschen->setEnabled(!on);
}

void TFrameValueHistory::SetShowTabs(bool on)
{
    TabControl->setVisible(on);
    // Hidden tabs must not leave the second tab's rows in the grid. If that tab was current, the
    // change of index refills the grid through the currentChanged handler.
    if (!on)
        TabControl->setCurrentIndex(0);
}

void TFrameValueHistory::neu()
{
    if (!m_list || m_readOnly)
        return;
    TValueHistoryItem* item = HistoryNeu(*m_list, TabIndex(), QDate::currentDate());
    // the host's edits show the new entry's empty values until they are typed
    fillAndSelect(item);
}

void TFrameValueHistory::loeschen()
{
    TValueHistoryItem* item = GetAktHistoryItem();
    if (!item || m_readOnly)
        return;
    // The entry is only marked here, not freed, so the list can still tell at saving that it has
    // to go.
    item->deleted = true;
    FillListbox();
    markChanged();
}

void TFrameValueHistory::cellEdited(int row)
{
    // The blank row of an empty list has no entry behind it.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    TValueHistoryItem* item = m_rows[size_t(row)];
    const QString text = Grid->item(row, 0) ? Grid->item(row, 0)->text() : QString();
    applyDate(item, HistoryDateFromText(text));
}

// The entry takes its date (the host's edits first), the list is sorted and shown again.
void TFrameValueHistory::applyDate(TValueHistoryItem* item, const QDate& date)
{
    if (!m_list || !item)
        return;
    // The refill below overwrites the host's edits with the entry's values, so anything typed
    // there has to be in the entry first.
    if (OnControlsToHistoryitem)
        OnControlsToHistoryitem(item);
    if (!HistorySetDate(*m_list, *item, date))
        ShowInfoMsg(vhText(544, "Es darf nur einen Eintrag geben, der ab dem Eintrittsdatum gilt."));
    // Runs after a refused date too: the cell then shows the date the entry really has instead of
    // the typed one.
    fillAndSelect(item);
}

// Refills the grid with item as the current row; the record goes into edit state.
void TFrameValueHistory::fillAndSelect(TValueHistoryItem* item)
{
    // FillListbox puts row 0 in front, so the entry's row is looked up by its pointer afterwards;
    // sorting may have moved it. An entry that is not among the tab's rows leaves row 0 selected.
    FillListbox();
    const auto it = std::find(m_rows.begin(), m_rows.end(), item);
    if (it != m_rows.end()) {
        m_filling = true;
        Grid->setCurrentCell(int(it - m_rows.begin()), 0);
        m_filling = false;
        toControls(item);
    }
    markChanged();
}

void TFrameValueHistory::placeButton()
{
    const int row = qMax(0, Grid->currentRow());
    const QRect r = Grid->visualRect(Grid->model()->index(row, 0));
    if (!r.isValid()) {
        BtnDatum->hide();
        return;
    }
    // QRect::right is the last pixel inside the cell, hence the + 1: in a cell from 0 to 99 the 18
    // pixel wide button starts at 99 - 18 + 1 = 82 and ends flush at 99.
    BtnDatum->setGeometry(r.right() - BtnDatum->width() + 1, r.top(), BtnDatum->width(), r.height());
    BtnDatum->setVisible(!m_readOnly);
}

TPopUpForm* TFrameValueHistory::createDatePicker(QWidget* owner)
{
    if (!m_list)
        return nullptr;
    // On an empty list the picker first creates an entry dated today, so that the chosen date has
    // something to go to. It stays even if the picker is cancelled.
    if (!GetAktHistoryItem()) {
        HistoryNeu(*m_list, TabIndex(), QDate::currentDate());
        FillListbox();
        markChanged();
    }
    TValueHistoryItem* item = GetAktHistoryItem();
    QString region;
    try {
        region = GetKuerzelRegion(CurrentUserName());
    } catch (const DatabaseError&) {
        // without the region the calendar shows no holidays
    }
    TPopUpFormKalender* picker = nullptr;
    // Only the first tab offers a calendar with an empty choice, labelled EintrDatStr. Its empty
    // result becomes an invalid QDate below, which is how an entry from the start of employment is
    // stored.
    if (TabIndex() == 0) {
        auto* leer = new TPopUpFormKalenderLeer(owner, region);
        leer->SetLeerDatumCaption(EintrDatStr);
        picker = leer;
    } else {
        picker = new TPopUpFormKalender(owner, region);
    }
    picker->SetIndex(item && item->AbDatum.isValid() ? DateToStrLocal(item->AbDatum) : QString());
    // The entry is captured when the picker opens, so the date goes to it whatever row is current
    // when the picker closes.
    picker->PopUpClosed = [this, item](TPopUpForm* p, int mr, const QString& result) {
        if (mr != mrOk || !item)
            return;
        Q_UNUSED(p);
        applyDate(item, result.isEmpty() ? QDate() : HistoryDateFromText(result));
    };
    return picker;
}
