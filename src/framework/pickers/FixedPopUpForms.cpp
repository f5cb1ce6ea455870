/*
 * Implements pickers whose content is not a database query of the caller: a month grid, a tree of
 * holiday regions and a tree of registered tables. Each calls the base FormShow first, then fills
 * or marks its rows and preselects from Index(). A click or key leads to ClosePopup, and the
 * result has to be in place before that call. The region and table pickers override DeliverResult
 * to hold back a close without a valid choice.
 */
#include "FixedPopUpForms.h"

#include "ChoiceRules.h"
#include "Drawing.h"
#include "ExceptionText.h"
#include "HolidayWork.h"
#include "MessageDlg.h"
#include "PickerMouseUp.h"
#include "SpinEdit.h"
#include "TableList.h"
#include "TextColors.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kWahlRegionRole = Qt::UserRole;        // region code; empty on country rows
// Heading rows carry this value and the heading flag at once, so the two role numbers must differ.
constexpr int kWahlTabelleIndexRole = Qt::UserRole + 2;  // position in the table registry
constexpr int kWahlTabelleHeadingRole = Qt::UserRole + 1;

// Heading rows of the table picker: a grey gradient with a silver frame.
class TTabelleHeadingDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Rows without the role return an invalid variant, which reads as false, and are painted
        // in the standard way.
        if (!index.data(kWahlTabelleHeadingRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The painter is shared with the rows drawn afterwards; without save and restore the pen
        // set here would carry over to them.
        painter->save();
        ZeichneVerlauf(*painter, QColor(205, 205, 205), QColor(231, 231, 231), 16, option.rect, false);
        ZeichneRahmen(*painter, QColor(192, 192, 192), option.rect, true, true, true, true);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        painter->restore();
    }
};

}  // namespace

// --- month

TPopUpFormWahlMonat::TPopUpFormWahlMonat(QWidget* AOwner) : TPopUpForm(AOwner, QStringLiteral("PopUpFormWahlMonat"), QSize(123, 160))
{
    SetResizable(false);
    setWindowTitle(QStringLiteral("Monat"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    auto* jahr = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Jahr:"), this);
    EditJahr = new TMySpinEdit(this);
    EditJahr->setObjectName(QStringLiteral("EditJahr"));
    EditJahr->setAccessibleName(QStringLiteral("Jahr"));
    EditJahr->SetValueType(TValueType::tInteger);
    EditJahr->SetMinValue(kMonatJahrVon);
    EditJahr->SetMaxValue(kMonatJahrBis);
    Label1->setBuddy(EditJahr);
    jahr->addWidget(Label1);
    jahr->addWidget(EditJahr, 1);
    lay->addLayout(jahr);
    Label2 = new QLabel(QStringLiteral("Monat:"), this);
    lay->addWidget(Label2);
    auto* grid = new QGridLayout;
    auto* group = new QButtonGroup(this);
    // Exclusive, so that pressing one month releases the other and MarkedMonth has a single
    // answer.
    group->setExclusive(true);
    // Month m is stored at Buttons[m - 1] and laid out three to a row: month 8 goes to row 2,
    // column 1, counted from 0. The click handler captures m by value because the loop variable is
    // gone when it runs.
    for (int m = 1; m <= 12; ++m) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Button%1").arg(m));
        b->setText(QString::number(m));
        b->setAccessibleName(QStringLiteral("Monat %1").arg(m));
        b->setCheckable(true);
        b->setFixedSize(41, 25);
        group->addButton(b, m);
        grid->addWidget(b, (m - 1) / 3, (m - 1) % 3);
        Buttons[m - 1] = b;
        connect(b, &QToolButton::clicked, this, [this, m] { monthClicked(m); });
    }
    // Gives the group a pressed button before the first FormShow; an exclusive group then keeps
    // one pressed.
    Buttons[0]->setChecked(true);
    lay->addLayout(grid);
}

// The 0 stands for no pressed button, which the exclusive group rules out once the constructor has
// run.
int TPopUpFormWahlMonat::MarkedMonth() const
{
    for (int m = 1; m <= 12; ++m)
        if (Buttons[m - 1]->isChecked())
            return m;
    return 0;
}

void TPopUpFormWahlMonat::FormShow()
{
    TPopUpForm::FormShow();
    // The date worked out from the index text and today decides both the highlighted month and the
    // year shown.
    const QDate d = MonthPickerDate(Index(), QDate::currentDate());
    // All twelve buttons are restyled, not just the matching one, so that a highlight from an
    // earlier display is taken back.
    for (int m = 1; m <= 12; ++m) {
        QToolButton* b = Buttons[m - 1];
        QFont f = b->font();
        f.setBold(m == d.month());
        b->setFont(f);
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, m == d.month() ? ColorToQColor(TextColors::WarnText) : palette().color(QPalette::WindowText));
        b->setPalette(pal);
        // Pressing the button from code emits no clicked signal, so this does not choose the month
        // or close the picker.
        if (m == d.month())
            b->setChecked(true);
    }
    EditJahr->SetZahlInt(d.year());
}

// The year is read at the moment of the click, so it has to be set before a month is pressed.
// m_monat is filled before closing because ResultText returns it, and the close uses mrOk because
// the accept rule is OnlyOk.
void TPopUpFormWahlMonat::monthClicked(int month)
{
    m_monat = MonthPickerResult(month, EditJahr->ZahlInt());
    ClosePopup(mrOk);
}

// --- region

TPopUpFormWahlRegion::TPopUpFormWahlRegion(QWidget* AOwner)
    : TPopUpForm(AOwner, QStringLiteral("PopUpFormWahlRegion"), QSize(195, 161)), m_holidays(std::make_unique<THolidays>())
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    TreeNT = new QTreeWidget(this);
    TreeNT->setObjectName(QStringLiteral("TreeNT"));
    TreeNT->setAccessibleName(QStringLiteral("Region"));
    TreeNT->setHeaderHidden(true);
    TreeNT->setIndentation(19);
    lay->addWidget(TreeNT);
    new TPickerMouseUp(
        TreeNT->viewport(),
        [this](QMouseEvent* e) {
            // Clicks at x up to 20 do not choose: with an indentation of 19, that strip is where
            // the tree draws the arrows that open a country. A country row has no region code and
            // therefore does not close the picker either.
            if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton && e->position().x() > 20 &&
                !SelectedRegion().isEmpty())
                ClosePopup(mrOk);
        },
        false);
}

// Defined here because the header only declares THolidays, and the unique_ptr needs the complete
// type to delete it.
TPopUpFormWahlRegion::~TPopUpFormWahlRegion() = default;

QString TPopUpFormWahlRegion::SelectedRegion() const
{
    const QList<QTreeWidgetItem*> sel = TreeNT->selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->data(0, kWahlRegionRole).toString();
}

// Looks for the exact code, case-sensitively, and takes the first match. Without a match the
// selection stays as it was.
bool TPopUpFormWahlRegion::selectRegion(const QString& code)
{
    // Stops an empty index from matching a region whose own code is empty.
    if (code.isEmpty())
        return false;
    for (int c = 0; c < TreeNT->topLevelItemCount(); ++c) {
        QTreeWidgetItem* country = TreeNT->topLevelItem(c);
        for (int r = 0; r < country->childCount(); ++r) {
            QTreeWidgetItem* region = country->child(r);
            if (region->data(0, kWahlRegionRole).toString() == code) {
                country->setExpanded(true);
                TreeNT->setCurrentItem(region);
                TreeNT->scrollToItem(region);
                return true;
            }
        }
    }
    return false;
}

// The definitions are read again at each display, and the preselection has to wait until the tree
// is filled.
void TPopUpFormWahlRegion::FormShow()
{
    TPopUpForm::FormShow();
    TreeNT->clear();
    try {
        m_holidays->clear();
        m_holidays->LoadFromDB();
    } catch (const std::exception& e) {
        // Closing is blocked while the error box is up, so the picker stays open behind it.
        // Afterwards the tree is built from whatever m_holidays then holds.
        SetPreventClose(true);
        ShowErrorMsg(ExceptionText(e));
        SetPreventClose(false);
    }
    for (const auto& country : m_holidays->Countries) {
        // Country rows get no region role; SelectedRegion relies on this to return an empty string
        // for them.
        auto* top = new QTreeWidgetItem(TreeNT, {country->kuerzel + QLatin1Char(';') + country->name});
        for (const auto& region : country->Regions) {
            auto* row = new QTreeWidgetItem(top, {region->name});
            row->setData(0, kWahlRegionRole, region->kuerzel);
        }
    }
    selectRegion(Index());
    TreeNT->setFocus();
}

// The collected keys are compared as a whole code, not as a prefix: for a region "XY", "X" alone
// selects nothing unless a region has that code. Printable keys are consumed even without a match,
// while Ctrl and Alt combinations go to the base.
bool TPopUpFormWahlRegion::FormKeyPress(QKeyEvent* event)
{
    const QString t = event->text();
    if (!t.isEmpty() && t.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        selectRegion(AddKeyString(t));
        return true;
    }
    return TPopUpForm::FormKeyPress(event);
}

// With a country row or nothing selected, the caller is not told of any result.
void TPopUpFormWahlRegion::DeliverResult()
{
    if (!SelectedRegion().isEmpty())
        TPopUpForm::DeliverResult();
}

// --- table

TPopupFormWahlTabelle::TPopupFormWahlTabelle(QWidget* AOwner)
    : TPopUpForm(AOwner, QStringLiteral("PopupFormWahlTabelle"), QSize(242, 199))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    vst = new QTreeWidget(this);
    vst->setObjectName(QStringLiteral("vst"));
    vst->setAccessibleName(QStringLiteral("Tabelle"));
    vst->setHeaderHidden(true);
    // The tree does not take ownership of a delegate set on it; the parent argument is what
    // deletes it.
    vst->setItemDelegate(new TTabelleHeadingDelegate(vst));
    lay->addWidget(vst, 1);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(34);
    auto* row = new QHBoxLayout(panel);
    btnKeine = new QPushButton(QStringLiteral("Keine Tabelle"), panel);
    btnKeine->setObjectName(QStringLiteral("btnKeine"));
    btnKeine->setAccessibleName(QStringLiteral("Keine Tabelle"));
    row->addWidget(btnKeine);
    row->addStretch();
    lay->addWidget(panel);
    // Has to follow the creation of btnKeine, which it accesses.
    SetShowKeineTabelle(false);
    // Headings never take the focus: the row before keeps it (or the one below, at the top).
    connect(vst, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* cur, QTreeWidgetItem* prev) {
        // Setting the current item below triggers this handler again; that second call ends here
        // because its row is no heading.
        if (!cur || !cur->data(0, kWahlTabelleHeadingRole).toBool())
            return;
        QTreeWidgetItem* to = prev && !prev->data(0, kWahlTabelleHeadingRole).toBool() ? prev : vst->itemBelow(cur);
        if (to && !to->data(0, kWahlTabelleHeadingRole).toBool())
            vst->setCurrentItem(to);
    });
    // A null item stands for the deliberate choice of no table.
    connect(btnKeine, &QPushButton::clicked, this, [this] { SelectTable(nullptr); });
    new TPickerMouseUp(
        vst->viewport(),
        [this](QMouseEvent* e) {
            if (e->type() == QEvent::MouseButtonRelease)
                SelectTable(vst->itemAt(e->position().toPoint()));
        },
        false);
}

// The button stays in place and is only greyed out when the choice is not offered.
void TPopupFormWahlTabelle::SetShowKeineTabelle(bool on)
{
    m_showKeineTabelle = on;
    btnKeine->setEnabled(on);
}

void TPopupFormWahlTabelle::FormShow()
{
    TPopUpForm::FormShow();
    vst->clear();
    QTreeWidgetItem* heading = nullptr;
    QTreeWidgetItem* selected = nullptr;
    // Without a registry the tree simply stays empty.
    if (const TTableList* list = TableList()) {
        for (int i = 0; i < list->Count(); ++i) {
            const TTableItem* entry = list->GetItem(i);
            // Entries that are neither a heading nor backed by a table cannot be chosen and are
            // left out.
            if (!entry->isHeader && !entry->Table)
                continue;
            QTreeWidgetItem* item = nullptr;
            if (entry->isHeader) {
                item = new QTreeWidgetItem(vst, {entry->DisplayName});
                item->setData(0, kWahlTabelleHeadingRole, true);
                item->setFlags(Qt::ItemIsEnabled);  // headings never take the focus
                // Later entries hang below this heading until the next one comes; entries before
                // the first heading become top-level rows.
                heading = item;
            } else if (entry->Visible) {
                item = heading ? new QTreeWidgetItem(heading, {entry->DisplayName})
                               : new QTreeWidgetItem(vst, {entry->DisplayName});
                if (heading)
                    heading->setExpanded(true);
            } else {
                continue;
            }
            // Stores the registry position, not the row number, since skipped entries make them
            // differ: with a heading at 0, a hidden table at 1 and a visible one at 2, the second
            // row shown stores 2.
            item->setData(0, kWahlTabelleIndexRole, i);
            // The index is compared with the display name, not the table name, and the first match
            // wins.
            if (!entry->isHeader && !selected && !Index().isEmpty() && entry->DisplayName == Index())
                selected = item;
        }
    }
    // Falls back to the first row, or to the row beneath it if that is a heading. itemBelow may
    // return null, hence the check before the row is used.
    if (!selected && vst->topLevelItemCount() > 0) {
        QTreeWidgetItem* first = vst->topLevelItem(0);
        selected = first->data(0, kWahlTabelleHeadingRole).toBool() ? vst->itemBelow(first) : first;
    }
    if (selected) {
        vst->setCurrentItem(selected);
        vst->scrollToItem(selected);
    }
    vst->setFocus();
}

void TPopupFormWahlTabelle::SelectTable(QTreeWidgetItem* item)
{
    if (item) {
        if (item->data(0, kWahlTabelleHeadingRole).toBool())
            return;  // a heading is no choice
        const TTableList* list = TableList();
        const int i = item->data(0, kWahlTabelleIndexRole).toInt();
        // The row holds only a position, so it is checked against the registry as it is now before
        // the entry is read.
        if (!list || i < 0 || i >= list->Count())
            return;
        const TTableItem* entry = list->GetItem(i);
        m_tableName = entry->Name;
        m_displayName = entry->DisplayName;
        m_tableID = entry->ID;
    } else {
        m_tableName.clear();
        m_displayName.clear();
        // -1 is the id reported for no table, together with empty names.
        m_tableID = -1;
    }
    // Must be set before closing, because DeliverResult drops a close without this flag.
    m_tabGewaehlt = true;
    ClosePopup(ModalResult());
}

bool TPopupFormWahlTabelle::FormKeyPress(QKeyEvent* event)
{
    // Applies only while the tree has the focus; elsewhere, as on the button, Enter goes to the
    // base. In the tree the key is consumed even if the current row is a heading and nothing gets
    // chosen.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && vst->hasFocus()) {
        if (QTreeWidgetItem* item = vst->currentItem())
            SelectTable(item);
        return true;
    }
    return TPopUpForm::FormKeyPress(event);
}

void TPopupFormWahlTabelle::DeliverResult()
{
    if (!m_tabGewaehlt)
        return;  // closed without a choice
    // PopUpClosed takes precedence if both handlers are set. PopUpClosedTable is called only when
    // it is the only one, and it receives the display name and id besides the table name.
    if (PopUpClosed || !PopUpClosedTable)
        TPopUpForm::DeliverResult();
    else
        PopUpClosedTable(this, ModalResult(), m_tableName, m_displayName, m_tableID);
}
