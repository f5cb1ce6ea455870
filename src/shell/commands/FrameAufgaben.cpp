/*
 * Shows the task list as a tree and reports the chosen task by its number. CreateAufgList fills
 * the list, SetTaskState notes which tasks can run, and AufgabenEinlesen rebuilds the tree from
 * both, so changes to either show only after the next AufgabenEinlesen. Clicks, Enter and direct
 * selection all end in choose, which emits TaskChosen and then clears the selection.
 */
#include "FrameAufgaben.h"

#include "Sprache.h"

#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Holds the task number of an item and 0 for a heading. An invalid index also reads as 0, so one
// test covers both.
const int kTaskIdRole = Qt::UserRole + 1;

// Mouse and keys never select: a click or Enter runs the task, arrows only move the focus.
// A screen reader's click selects the cell directly, which runs the task too.
class TAufgTree final : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    // Since mouse and keys change no selection, selectionChanged comes only from code that sets
    // the selection directly. Otherwise one click would run the task twice, through clicked and
    // through selectionChanged.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex&, const QEvent*) const override
    {
        return QItemSelectionModel::NoUpdate;
    }

    // Headings take no focus: the cursor steps over them in the same direction.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex next = QTreeView::moveCursor(action, modifiers);
        const QModelIndex keep = currentIndex();
        if (!next.isValid() || next == keep || next.data(kTaskIdRole).toInt() != 0)
            return next;
        // The base class starts from the current index, so the heading is made current for a
        // moment to ask for the step after it, then the old index is put back. From task 102, Down
        // meets the next heading and lands on task 202.
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
        const QModelIndex after = QTreeView::moveCursor(action, modifiers);
        selectionModel()->setCurrentIndex(keep, QItemSelectionModel::NoUpdate);
        // If no task follows, as with Up from the first task, the cursor stays where it was.
        return after.isValid() && after.data(kTaskIdRole).toInt() != 0 ? after : keep;
    }
};

// Without loaded language strings the number itself becomes the label, for example "7613".
QString aufgText(int nr)
{
    return SprachStrings() ? SprachStrings()->LoadStr(nr) : QString::number(nr);
}

}  // namespace

TFrameAufgaben::TFrameAufgaben(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameAufgaben"));
    m_model = new QStandardItemModel(this);
    m_tree = new TAufgTree(this);
    m_tree->setObjectName(QStringLiteral("vstAufg"));
    m_tree->setAccessibleName(QStringLiteral("Aufgaben"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    // Stops only the user from closing groups; expandAll in AufgabenEinlesen still works.
    m_tree->setItemsExpandable(false);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setIconSize(QSize(24, 24));
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    connect(m_tree, &QAbstractItemView::clicked, this, &TFrameAufgaben::choose);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would stay on the old one.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (m_doAufgChange && !selected.indexes().isEmpty())
                    choose(selected.indexes().first());
            });
}

// The order forms the groups: a task belongs to the last heading before it.
void TFrameAufgaben::CreateAufgList()
{
    m_list = {
        {aufgText(7650), 0, true, true, QString()},
        {aufgText(7613), 102, false, true, QStringLiteral("TB_KALENDER")},
        {aufgText(7653), 0, true, true, QString()},
        {aufgText(7611), 202, false, true, QStringLiteral("TB_STDUEBERS")},
        {aufgText(7700), 301, false, true, QStringLiteral("TB_REPORT")},
        {aufgText(7660), 0, true, true, QString()},
        {aufgText(7661), 302, false, true, QStringLiteral("TB_SYNC")},
    };
}

// The pointer leads into m_list and is invalid once CreateAufgList runs again. An id of 0 finds
// the first heading.
TAufgData* TFrameAufgaben::FindItemByID(int id)
{
    for (TAufgData& d : m_list)
        if (d.ID == id)
            return &d;
    return nullptr;
}

void TFrameAufgaben::AufgabenEinlesen()
{
    m_model->clear();
    QStandardItem* group = nullptr;
    for (const TAufgData& d : AufgabenZeilen(m_list)) {
        auto* item = new QStandardItem(d.Name);
        item->setData(d.ID, kTaskIdRole);
        item->setEditable(false);
        if (d.Gruppe) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            // The focus cannot rest on a heading.
            item->setFlags(Qt::ItemIsEnabled);
            item->setData(d.Name, Qt::AccessibleTextRole);
            m_model->appendRow(item);
            group = item;
            continue;
        }
        if (!d.ImgID.isEmpty())
            item->setIcon(QIcon(QStringLiteral(":/icons/") + d.ImgID + QStringLiteral(".svg")));
        // A task for which SetTaskState was never called counts as enabled.
        const auto st = m_states.value(d.ID, {true, QString()});
        item->setFlags(st.first ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        if (!st.second.isEmpty()) {
            item->setToolTip(st.second);
            item->setData(QString(d.Name + QStringLiteral(" (") + st.second + QLatin1Char(')')), Qt::AccessibleDescriptionRole);
        }
        if (group)
            group->appendRow(item);
        else
            m_model->appendRow(item);
    }
    // The rebuilt groups start closed, and the user has no means to open them.
    m_tree->expandAll();
}

void TFrameAufgaben::SetTaskState(int id, bool enabled, const QString& toolTip)
{
    m_states[id] = {enabled, enabled ? QString() : toolTip};
}

void TFrameAufgaben::SetLargeIcons(bool large) { m_tree->setIconSize(large ? QSize(24, 24) : QSize(16, 16)); }

void TFrameAufgaben::choose(const QModelIndex& index)
{
    const int id = index.data(kTaskIdRole).toInt();
    // A direct selection arrives without a mouse or key event, so the disabled state of the item
    // and of the whole panel must be checked here.
    if (id == 0 || !(index.flags() & Qt::ItemIsEnabled) || !isEnabled())
        return;
    // A slot may refill the tree, which makes index invalid, so index must not be used from here
    // on.
    Q_EMIT TaskChosen(id);
    // Deselected without running again, so the same task can be chosen once more.
    m_doAufgChange = false;
    m_tree->selectionModel()->clearSelection();
    m_doAufgChange = true;
}

bool TFrameAufgaben::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choose(m_tree->currentIndex());
            // Consumes the key so that the tree does not handle Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
