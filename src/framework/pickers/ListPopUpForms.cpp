/*
 * Provides popups that pick from short lists of texts: one entry, several entries, or yes and no,
 * plus the check list frame used for several. A caller supplies the entries, singly or as one
 * delimited text, and the current value through Index. FormShow marks the rows matching that
 * value, and DeliverResult or ResultText reads the choice back. The single and yes/no popups work
 * directly on their list widget, whereas the frame keeps entries and preset in its own fields and
 * creates rows only in Init, so its setters must run before that.
 */
#include "ListPopUpForms.h"

#include "ChoiceRules.h"
#include "MessageDlg.h"
#include "PickerMouseUp.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keeps the row order, so a position found in the returned list is also a row number; FormShow
// relies on this.
QStringList pickerListTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Goes by the selection and not by the current row, which can exist without being selected.
// Returns -1 when nothing is selected.
int pickerSelectedListRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> sel = list->selectedItems();
    return sel.isEmpty() ? -1 : list->row(sel.first());
}

QListWidget* makePickerList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("ListBox"));
    list->setAccessibleName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

}  // namespace

// --- single entry

TPopUpFormWahlListe::TPopUpFormWahlListe(QWidget* AOwner) : TPopUpForm(AOwner, QStringLiteral("PopUpFormWahlListe"))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    ListBox = makePickerList(this, QStringLiteral("Auswahl"));
    lay->addWidget(ListBox);
    // The callback closes with mrOk without looking at the event, even if no row is selected;
    // DeliverResult deals with that case.
    new TPickerMouseUp(ListBox->viewport(), [this](QMouseEvent*) { ClosePopup(mrOk); });
}

void TPopUpFormWahlListe::Add(const QString& Item) { ListBox->addItem(Item); }

QString TPopUpFormWahlListe::DelimitedText() const { return JoinDelimitedText(pickerListTexts(ListBox), m_delimiter); }

// Replaces all rows. The text is split with the delimiter valid at this moment, so call
// SetDelimiter first; a later change affects only how DelimitedText joins the rows.
void TPopUpFormWahlListe::SetDelimitedText(const QString& text)
{
    ListBox->clear();
    ListBox->addItems(SplitDelimitedText(text, m_delimiter));
}

QString TPopUpFormWahlListe::ResultText() const
{
    const int row = pickerSelectedListRow(ListBox);
    return row < 0 ? QString() : ListBox->item(row)->text();
}

void TPopUpFormWahlListe::FormShow()
{
    TPopUpForm::FormShow();
    // Looks for the row that fits the current value. With a negative answer no row is set here.
    const int row = FindListPrefix(pickerListTexts(ListBox), Index());
    if (row >= 0)
        ListBox->setCurrentRow(row);
    ListBox->setFocus();
}

void TPopUpFormWahlListe::DeliverResult()
{
    const int row = pickerSelectedListRow(ListBox);
    if (row < 0)
        return;  // nothing chosen, nothing delivered
    // The row number is delivered only if PopUpClosedIndex is set and PopUpClosed is not. With
    // both set, or neither, the base class delivers. For the third entry the index event receives
    // 2.
    if (PopUpClosed || !PopUpClosedIndex)
        TPopUpForm::DeliverResult();
    else
        PopUpClosedIndex(this, ModalResult(), row);
}

// --- check list frame

TFrameListeMulti::TFrameListeMulti(QWidget* AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("FrameListeMulti"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    VstAlle = new QListWidget(this);
    VstAlle->setObjectName(QStringLiteral("VstAlle"));
    VstAlle->setAccessibleName(QStringLiteral("Auswahl"));
    // Qt emits itemEntered without a pressed button only when mouse tracking is on, so OnisHot
    // depends on this line.
    VstAlle->setMouseTracking(true);
    // Fits m_checkSupport being true at the start; SetCheckSupport switches both together.
    VstAlle->setSelectionMode(QAbstractItemView::NoSelection);
    VstAlle->setStyleSheet(QStringLiteral("QListWidget::item:hover { color: blue; }"));
    lay->addWidget(VstAlle);
    connect(VstAlle, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) {
        if (OnisHot && item)
            OnisHot(this, item->text(), item->data(Qt::UserRole).toInt());
    });
}

// Only stores the entry; its row appears with the next Init.
void TFrameListeMulti::Add(const QString& Text, int Tag) { m_items.append({Text, Tag}); }

// Rebuilds the rows from m_items. Check marks set since the last SelectedItems call are lost,
// because m_selectedItems is the only source for them. Matching goes by text, so two entries with
// equal texts are both checked.
void TFrameListeMulti::Init()
{
    QFont f = VstAlle->font();
    f.setPixelSize(11);
    VstAlle->setFont(f);
    VstAlle->clear();
    for (const auto& [text, tag] : std::as_const(m_items)) {
        // Passing the list to the constructor appends the item and gives the list ownership of it.
        auto* item = new QListWidgetItem(text, VstAlle);
        item->setData(Qt::UserRole, tag);
        // Without check support no check state is stored, and Qt then draws no box.
        if (m_checkSupport) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(m_selectedItems.contains(text, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
        }
    }
}

// Works on the existing rows, so it has no effect before Init.
void TFrameListeMulti::CheckAlle(Qt::CheckState state)
{
    for (int i = 0; i < VstAlle->count(); ++i)
        VstAlle->item(i)->setCheckState(state);
    VstAlle->viewport()->update();
}

QString TFrameListeMulti::TextFromNode(const QListWidgetItem* Node) const { return Node ? Node->text() : QString(); }

int TFrameListeMulti::IndexFromNode(const QListWidgetItem* Node) const
{
    return Node ? VstAlle->row(Node) : -1;
}

// Only ever sets the mark: a row that gains the focus again stays checked.
void TFrameListeMulti::VstAlleFocusChanged(QListWidgetItem* Node)
{
    if (Node && m_checkSupport)
        Node->setCheckState(Qt::Checked);
}

int TFrameListeMulti::ItemIndex() const
{
    for (int i = 0; i < VstAlle->count(); ++i)
        if (VstAlle->item(i)->checkState() == Qt::Checked)
            return i;
    return -1;
}

void TFrameListeMulti::SetItemIndex(int index)
{
    // For an index outside the rows item() returns null and nothing happens. Other rows keep their
    // marks.
    if (QListWidgetItem* item = VstAlle->item(index))
        item->setCheckState(Qt::Checked);
}

// Reads the stored entries rather than the rows, so it works before Init too. The tags are not
// part of the text.
QString TFrameListeMulti::DelimitedText() const
{
    QStringList texts;
    for (const auto& item : m_items)
        texts << item.first;
    return JoinDelimitedText(texts, m_delimiter);
}

// Replaces the stored entries and gives them the tag 0; visible rows stay as they are until Init.
void TFrameListeMulti::SetDelimitedText(const QString& text)
{
    m_items.clear();
    for (const QString& t : SplitDelimitedText(text, m_delimiter))
        m_items.append({t, 0});
}

// Reads the rows and also replaces the stored preset, so a later Init restores the same marks.
// Call it only after Init: with no rows the result is empty and the preset is cleared. With A and
// C checked out of A, B, C, those two are joined by m_selectedDelimiter, not by the delimiter of
// the entries.
QString TFrameListeMulti::SelectedItems()
{
    m_selectedItems.clear();
    for (int i = 0; i < VstAlle->count(); ++i) {
        const QListWidgetItem* item = VstAlle->item(i);
        if (m_checkSupport ? item->checkState() == Qt::Checked : item->isSelected())
            m_selectedItems << item->text();
    }
    return JoinDelimitedText(m_selectedItems, m_selectedDelimiter);
}

// Splits with the selected delimiter valid now, so set that first. The marks change at the next
// Init.
void TFrameListeMulti::SetSelectedItems(const QString& text) { m_selectedItems = SplitDelimitedText(text, m_selectedDelimiter); }

// Switches existing rows as well. Turning it on unchecks all of them, even if it was on already.
void TFrameListeMulti::SetCheckSupport(bool on)
{
    m_checkSupport = on;
    VstAlle->setSelectionMode(on ? QAbstractItemView::NoSelection : QAbstractItemView::ExtendedSelection);
    for (int i = 0; i < VstAlle->count(); ++i) {
        QListWidgetItem* item = VstAlle->item(i);
        if (on) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            // Clearing the flag only stops the user from toggling; Qt draws the box as long as a
            // check state is stored, so that is removed too.
            item->setData(Qt::CheckStateRole, QVariant());
        }
    }
}

// --- several entries

TPopupFormWahlListeMulti::TPopupFormWahlListeMulti(QWidget* AOwner)
    : TPopUpForm(AOwner, QStringLiteral("PopupFormWahlListeMulti"), QSize(310, 237))
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The frame holds the entries and the marks; this form adds the buttons and keeps only the
    // final text in m_result.
    FrameListeMulti = new TFrameListeMulti(this);
    lay->addWidget(FrameListeMulti, 1);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelRight"));
    panel->setFixedWidth(91);
    auto* buttons = new QVBoxLayout(panel);
    auto makeButton = [panel, buttons](const QString& name, const QString& text, const QString& accessible) {
        auto* b = new QPushButton(text, panel);
        b->setObjectName(name);
        b->setAccessibleName(accessible);
        buttons->addWidget(b);
        return b;
    };
    BtnAlleEin = makeButton(QStringLiteral("BtnAlleEin"), QStringLiteral("Alle ein"), QStringLiteral("Alle ein"));
    BtnAlleAus = makeButton(QStringLiteral("BtnAlleAus"), QStringLiteral("Alle aus"), QStringLiteral("Alle aus"));
    buttons->addStretch();
    BtnCancel = makeButton(QStringLiteral("BtnCancel"), QStringLiteral("&Abbruch"), QStringLiteral("Abbruch"));
    BtnOK = makeButton(QStringLiteral("BtnOK"), QStringLiteral("&OK"), QStringLiteral("OK"));
    BtnOK->setDefault(true);
    lay->addWidget(panel);
    connect(BtnAlleEin, &QPushButton::clicked, this, [this] { FrameListeMulti->CheckAlle(Qt::Checked); });
    connect(BtnAlleAus, &QPushButton::clicked, this, [this] { FrameListeMulti->CheckAlle(Qt::Unchecked); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { ClosePopup(mrCancel); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { ClosePopup(mrOk); });
}

void TPopupFormWahlListeMulti::Add(const QString& Item) { FrameListeMulti->Add(Item); }
QChar TPopupFormWahlListeMulti::Delimiter() const { return FrameListeMulti->Delimiter(); }
// Sets the delimiter of the entries only. Index and result use the frame's selected delimiter, by
// default a semicolon, while entries are split at commas.
void TPopupFormWahlListeMulti::SetDelimiter(QChar c) { FrameListeMulti->SetDelimiter(c); }
QString TPopupFormWahlListeMulti::DelimitedText() const { return FrameListeMulti->DelimitedText(); }
void TPopupFormWahlListeMulti::SetDelimitedText(const QString& text) { FrameListeMulti->SetDelimitedText(text); }

// Keeps the base value and the frame's preset in step.
void TPopupFormWahlListeMulti::SetIndex(const QString& value)
{
    TPopUpForm::SetIndex(value);
    FrameListeMulti->SetSelectedItems(value);
}

void TPopupFormWahlListeMulti::FormShow()
{
    TPopUpForm::FormShow();
    // The preset is set again because SelectedItems overwrites it on delivery: a popup shown a
    // second time starts from Index and not from its last marks. It must come before Init, which
    // turns it into check marks.
    FrameListeMulti->SetSelectedItems(Index());
    FrameListeMulti->Init();
}

void TPopupFormWahlListeMulti::DeliverResult()
{
    // Has to precede the base call, because ResultText returns just this field and does not look
    // at the list.
    m_result = FrameListeMulti->SelectedItems();
    TPopUpForm::DeliverResult();
}

// --- yes or no

TPopUpFormBoolean::TPopUpFormBoolean(QWidget* AOwner) : TPopUpForm(AOwner, QStringLiteral("PopUpFormBoolean"), QSize(116, 31))
{
    SetResizable(false);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    ListBox = makePickerList(this, QStringLiteral("Ja oder Nein"));
    // The order is fixed: row 0 is "Ja" and row 1 is "Nein", and the helper functions for index
    // and result exchange these row numbers.
    ListBox->addItems({QStringLiteral("Ja"), QStringLiteral("Nein")});
    lay->addWidget(ListBox);
    new TPickerMouseUp(ListBox->viewport(), [this](QMouseEvent*) { ClosePopup(mrOk); });
}

// Keeps the format as given for ResultFormat and its parts for the lookups. Set it before the
// popup is shown, since FormShow uses the parts to find the row for Index.
void TPopUpFormBoolean::SetResultFormat(const QString& format)
{
    m_resultFormat = format;
    m_splitted = SplitResultFormat(format);
}

void TPopUpFormBoolean::FormShow()
{
    TPopUpForm::FormShow();
    const int row = BooleanIndexRow(Index(), m_splitted);
    if (row >= 0)
        ListBox->setCurrentRow(row);
    ListBox->setFocus();
}

// Passes -1 on when no row is selected, leaving the text for that case to BooleanResult.
QString TPopUpFormBoolean::ResultText() const { return BooleanResult(pickerSelectedListRow(ListBox), m_splitted); }
