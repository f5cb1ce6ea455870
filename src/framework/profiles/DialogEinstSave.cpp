/*
 * Shows the profile hierarchy held by EinstWork as a tree, in which the user rearranges nodes or
 * picks the place where a profile is saved. The nodes are the data and the tree items merely point
 * to them. A new folder, a deletion or a move therefore changes the nodes first, then calls
 * TreeChanged, refills the tree and focuses the affected node again. Names and descriptions typed
 * by the user go straight into the node. OK settles the target node in save mode, stores the tree
 * through EinstWork and then closes. EinstWork has to be set before the dialog is shown, because
 * the first show loads and fills the tree.
 */
#include "DialogEinstSave.h"

#include "DialogRunner.h"
#include "EinstChoice.h"
#include "EinstWork.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FormPosition.h"
#include "HierarchieViews.h"
#include "MessageDlg.h"
#include "Sprache.h"

#include <QApplication>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <exception>

namespace {

// Falls back to the number plus the replacement when there is no string table or its text is
// empty, so a message box is never blank: id 302 with "A" gives "302 A".
QString einstSaveMsg(int id, const QString& repl = QString())
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = s ? s->GetMsgString(id, repl) : QString();
    return text.isEmpty() ? QString::number(id) + (repl.isEmpty() ? QString() : QStringLiteral(" ") + repl) : text;
}

// Same fallback for two replacements. Both go into one arg() call, so a "%3" inside r1 is not
// itself replaced by r2.
QString einstSaveMsg2(int id, const QString& r1, const QString& r2)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = s ? s->GetMsgString2(id, r1, r2) : QString();
    return text.isEmpty() ? QStringLiteral("%1 %2 %3").arg(id).arg(r1, r2) : text;
}

// The role holds a THierarchieItem* as void*, so the pointer is cast back to exactly that type
// before the downcast. Casting void* directly to TEinstData* would be wrong if the base did not
// start at the same address. A null item gives null.
TEinstData* einstOfItem(const QTreeWidgetItem* item)
{
    return item ? static_cast<TEinstData*>(static_cast<THierarchieItem*>(item->data(0, HierarchieItemRole).value<void*>()))
                : nullptr;
}

// The organiser's tree: nodes are moved by the dialog itself, and only onto folders.
class TEinstTreeWidget final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // Called by dropEvent with both nodes non-null; its result is not used there. The dialog's
    // constructor connects it to MoveNode.
    std::function<bool(TEinstData* node, TEinstData* folder)> OnDropNode;

protected:
    // Refuses a drop while the mouse is still moving. The dragged node is taken to be the current
    // item.
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        // The base class runs first because it decides on acceptance itself; the ignore() below
        // has to come after it to win.
        QTreeWidget::dragMoveEvent(e);
        const TEinstData* target = einstOfItem(itemAt(e->position().toPoint()));
        const TEinstData* node = einstOfItem(currentItem());
        // A folder below the dragged node is refused as well, since moving a node into its own
        // subtree would cut both off from the rest.
        if (!target || !node || !target->IsFolder || target->IsHeader || node->IsParentOf(target))
            e->ignore();
    }
    // Passes the pair on without calling the base class, which would move the items. Folder and
    // header rules are not tested again here; MoveNode checks them before it changes anything.
    void dropEvent(QDropEvent* e) override
    {
        TEinstData* target = einstOfItem(itemAt(e->position().toPoint()));
        TEinstData* node = einstOfItem(currentItem());
        // The view must not move items itself: the tree is refilled from the nodes.
        e->setDropAction(Qt::IgnoreAction);
        // With IgnoreAction set, the drag does not end as a move, so the source view does not
        // remove the dragged row afterwards.
        e->accept();
        if (OnDropNode && target && node)
            OnDropNode(node, target);
    }
};

// Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press
// whichever has the focus. Turning that off leaves Enter to OKBtn. The accessible name drops the
// mnemonic mark: "&Hilfe" is announced as "Hilfe".
QPushButton* einstButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    QString plain = caption;
    plain.remove(u'&');
    b->setAccessibleName(plain);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Builds the widgets and connects them. EinstWork is still null at this point, so nothing here
// reads it directly; the handlers look at it when they run, and showEvent fills the tree.
TDialogEinstSave::TDialogEinstSave(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogEinstSave"));
    lbTitel = new QLabel(QStringLiteral("Einstellung speichern unter:"), this);
    lbName = new QLabel(QStringLiteral("Name:"), this);
    LabelSpp = new QLabel(QStringLiteral("Speichern unter:"), this);
    lbBesch = new QLabel(QStringLiteral("Beschreibung:"), this);
    Label2 = new QLabel(QStringLiteral("Beschreibung:"), this);
    EditNameNeu = new QLineEdit(this);
    EditNameNeu->setObjectName(QStringLiteral("EditNameNeu"));
    EditNameNeu->setAccessibleName(QStringLiteral("Name"));
    // The same limit of 40 characters is applied to names edited in the tree, in the itemChanged
    // handler below.
    EditNameNeu->setMaxLength(40);
    lbName->setBuddy(EditNameNeu);
    EditBeschNeu = new QLineEdit(this);
    EditBeschNeu->setObjectName(QStringLiteral("EditBeschNeu"));
    EditBeschNeu->setAccessibleName(QStringLiteral("Beschreibung der neuen Einstellung"));
    lbBesch->setBuddy(EditBeschNeu);
    EditBeschAlt = new QLineEdit(this);
    EditBeschAlt->setObjectName(QStringLiteral("EditBeschAlt"));
    EditBeschAlt->setAccessibleName(QStringLiteral("Beschreibung"));
    Label2->setBuddy(EditBeschAlt);

    // The typed pointer is needed for OnDropNode, which vst, declared as a plain QTreeWidget, does
    // not offer.
    auto* tree = new TEinstTreeWidget(this);
    vst = tree;
    vst->setObjectName(QStringLiteral("vst"));
    vst->setAccessibleName(QStringLiteral("Einstellungen"));
    vst->setHeaderHidden(true);
    // Double click is left out, so it keeps expanding folders. Rename and NewFolder open the
    // editor by a direct editItem call, which does not depend on these triggers.
    vst->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    vst->setDragDropMode(QAbstractItemView::InternalMove);
    vst->setDragEnabled(true);
    vst->setAcceptDrops(true);
    vst->setDropIndicatorShown(true);
    vst->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->OnDropNode = [this](TEinstData* node, TEinstData* folder) { return MoveNode(node, folder); };

    pmVst = new QMenu(this);
    pmVst->setObjectName(QStringLiteral("pmVst"));
    pmVst->addAction(QStringLiteral("&neuer Ordner"), this, [this] { NewFolder(); });
    pmVst->addAction(QStringLiteral("&löschen"), this, [this] { DeleteFocused(); });
    pmVst->addSeparator();
    pmVst->addAction(QStringLiteral("&Ebene höher"), this, [this] { EbeneHoeher(); });
    // For a scroll area the position arrives in viewport coordinates, so it is mapped through
    // viewport() and not through the tree widget itself.
    connect(vst, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmVst->popup(vst->viewport()->mapToGlobal(pos)); });

    BtnNewFolder = einstButton(QStringLiteral("neuer Ordner"), QStringLiteral("BtnNewFolder"), this);
    btnLoeschen = einstButton(QStringLiteral("Löschen"), QStringLiteral("btnLoeschen"), this);
    btnRename = einstButton(QStringLiteral("umbenennen"), QStringLiteral("btnRename"), this);
    btnExport = einstButton(QStringLiteral("Exportieren"), QStringLiteral("btnExport"), this);
    btnImport = einstButton(QStringLiteral("Importieren"), QStringLiteral("btnImport"), this);
    btnPublic = einstButton(QStringLiteral("öffentlich"), QStringLiteral("btnPublic"), this);
    btnPrivate = einstButton(QStringLiteral("privat"), QStringLiteral("btnPrivate"), this);
    OKBtn = einstButton(QStringLiteral("&OK"), QStringLiteral("OKBtn"), this);
    OKBtn->setDefault(true);
    CancelBtn = einstButton(QStringLiteral("&Abbrechen"), QStringLiteral("CancelBtn"), this);
    HelpBtn = einstButton(QStringLiteral("&Hilfe"), QStringLiteral("HelpBtn"), this);
    // The help file is no part of this system.
    HelpBtn->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(lbTitel, 0, 0, 1, 2);
    top->addWidget(lbName, 1, 0);
    top->addWidget(EditNameNeu, 1, 1);
    top->addWidget(lbBesch, 2, 0);
    top->addWidget(EditBeschNeu, 2, 1);
    layout->addLayout(top);
    auto* middle = new QHBoxLayout;
    middle->addWidget(vst, 1);
    auto* side = new QVBoxLayout;
    // The casts give the braced list a single element type; labels and buttons mixed would not let
    // the compiler deduce one.
    for (QWidget* w : {static_cast<QWidget*>(BtnNewFolder), static_cast<QWidget*>(btnRename),
                       static_cast<QWidget*>(btnLoeschen), static_cast<QWidget*>(btnExport),
                       static_cast<QWidget*>(btnImport), static_cast<QWidget*>(LabelSpp),
                       static_cast<QWidget*>(btnPublic), static_cast<QWidget*>(btnPrivate)})
        side->addWidget(w);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle, 1);
    auto* desc = new QHBoxLayout;
    desc->addWidget(Label2);
    desc->addWidget(EditBeschAlt, 1);
    layout->addLayout(desc);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    layout->addLayout(buttons);
    resize(520, 420);

    connect(BtnNewFolder, &QPushButton::clicked, this, [this] { NewFolder(); });
    connect(btnLoeschen, &QPushButton::clicked, this, [this] { DeleteFocused(); });
    connect(btnRename, &QPushButton::clicked, this, [this] { Rename(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { ExportFocused(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { ImportIntoFocused(); });
    connect(btnPublic, &QPushButton::clicked, this, [this] { focusPart(efPublic); });
    connect(btnPrivate, &QPushButton::clicked, this, [this] { focusPart(efPrivate); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Shows the description of the newly focused node, or clears the field when no item is
    // current.
    connect(vst, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const TEinstData* node = einstOfItem(item);
        EditBeschAlt->setText(node ? node->Besch : QString());
    });
    // textEdited fires for user input but not for setText, so showing another node's description
    // above does not write anything back.
    connect(EditBeschAlt, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (TEinstData* node = FocusedEinst())
            node->Besch = text;
    });
    // Takes over a name edited in the tree. The signal also fires for changes made by code, so
    // m_filling masks those of fillTree and of the reset below. Nodes with a negative DlgId keep
    // their names.
    connect(vst, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        TEinstData* node = einstOfItem(item);
        if (m_filling || column != 0 || !node || node->DlgId < 0)
            return;
        // A longer name is cut: of 45 typed characters the first 40 reach the node.
        const QString name = item->text(0).left(40);
        if (name.trimmed().isEmpty()) {
            // A blank name is rejected by putting the old one back. Without the flag, this setText
            // would enter the handler again.
            m_filling = true;
            item->setText(0, node->Name);
            m_filling = false;
            return;
        }
        node->Name = name;
        EinstWork->TreeChanged();
    });

    // Both choosers are plain public callables, so a caller can replace them after construction;
    // the export and import methods take whatever is set at the time.
    ChooseExportFile = [](QWidget* p, const QString& proposed) {
        return RunSaveFileDialog(p, QString(), proposed, QStringLiteral("Einstellungsdateien (*.ini)"));
    };
    ChooseImportFile = [](QWidget* p) {
        return RunOpenFileDialog(p, QString(), QString(), QStringLiteral("Einstellungsdateien (*.ini)"));
    };
    // Has to follow the creation of the widgets, because it sets their enabled state. The dialog
    // thus starts in organise mode.
    SetSaveMode(false);
}

TDialogEinstSave::~TDialogEinstSave() = default;

QString TDialogEinstSave::NameNeu() const { return EditNameNeu->text(); }
void TDialogEinstSave::SetNameNeu(const QString& name) { EditNameNeu->setText(name); }

// In organise mode the name and description fields stay visible but disabled. okClicked reads
// m_saveMode to decide whether saveModeOk has to run first.
void TDialogEinstSave::SetSaveMode(bool on)
{
    m_saveMode = on;
    setWindowTitle(einstSaveMsg(on ? 6406 : 6407));
    for (QWidget* w : {static_cast<QWidget*>(lbTitel), static_cast<QWidget*>(lbName), static_cast<QWidget*>(lbBesch),
                       static_cast<QWidget*>(EditNameNeu), static_cast<QWidget*>(EditBeschNeu)})
        w->setEnabled(on);
}

TEinstData* TDialogEinstSave::FocusedEinst() const { return einstOfItem(vst->currentItem()); }

// Searches the whole tree, since nodes hold no link to their items. Do not keep the result across
// fillTree, which destroys every item and creates new ones. Null when the node is not shown.
QTreeWidgetItem* TDialogEinstSave::ItemOf(const TEinstData* node) const
{
    for (QTreeWidgetItemIterator it(vst); *it; ++it)
        if (einstOfItem(*it) == node)
            return *it;
    return nullptr;
}

// Opens all ancestors first so that the item can be seen. Making it current also updates the
// description field through currentItemChanged. A node without an item leaves the focus as it is.
void TDialogEinstSave::FocusEinst(TEinstData* node)
{
    if (QTreeWidgetItem* item = ItemOf(node)) {
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            p->setExpanded(true);
        vst->setCurrentItem(item);
    }
}

// Rebuilds all items from the nodes and restores which ones were open. Callers focus a node
// afterwards, because clearing the tree loses the current item.
void TDialogEinstSave::fillTree()
{
    if (!EinstWork)
        return;
    // Open folders are remembered by node address, as the items do not survive clear(). The
    // addresses are compared but not dereferenced: after DeleteFocused, an item here still points
    // to a node on which Delete() was already called.
    QList<const TEinstData*> expanded;
    // An empty tree means the first fill, which opens the nodes in EinstWork's ExpandList; later
    // fills keep what the user had open.
    const bool first = vst->topLevelItemCount() == 0;
    for (QTreeWidgetItemIterator it(vst); *it; ++it)
        if ((*it)->isExpanded())
            expanded << einstOfItem(*it);
    // Set before the items are touched, so that the itemChanged handler does not take the texts
    // written here for renames.
    m_filling = true;
    vst->clear();
    QStyle* st = style();
    // The callback makes one item for the node it is given, at top level when parent is null, and
    // returns it.
    FillHierarchieView(EinstWork->EinstList(), static_cast<QTreeWidgetItem*>(nullptr), EinstWork->ShowEmptyParents, nullptr,
                       [this, st](QTreeWidgetItem* parent, THierarchieItem* hi) {
                           auto* node = static_cast<TEinstData*>(hi);
                           auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(vst);
                           item->setText(0, node->Name);
                           // Must be stored as the THierarchieItem pointer, since einstOfItem
                           // casts back to that type.
                           item->setData(0, HierarchieItemRole, QVariant::fromValue(static_cast<void*>(hi)));
                           Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
                           // Nodes with a negative DlgId can be neither renamed nor dragged.
                           // Rename, DeleteFocused and MoveNode apply the same test.
                           if (node->DlgId >= 0)
                               flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
                           if (node->IsFolder && !node->IsHeader)
                               flags |= Qt::ItemIsDropEnabled;
                           item->setFlags(flags);
                           // The order of the tests matters: public and private parts are
                           // recognised before the DlgId test, so they keep their own icons even
                           // with a negative number.
                           QStyle::StandardPixmap icon = QStyle::SP_FileIcon;
                           if (node->FolderType == efPublic)
                               icon = QStyle::SP_DirLinkIcon;
                           else if (node->FolderType == efPrivate)
                               icon = QStyle::SP_DirHomeIcon;
                           else if (node->DlgId < 0)
                               icon = QStyle::SP_DriveHDIcon;
                           else if (node->IsFolder)
                               icon = QStyle::SP_DirIcon;
                           item->setIcon(0, st->standardIcon(icon));
                           return item;
                       });
    // Runs as a second pass, when the items and their children exist. The const_cast serves just
    // the lookup in ExpandList; the node is not changed.
    for (QTreeWidgetItemIterator it(vst); *it; ++it) {
        const TEinstData* node = einstOfItem(*it);
        if (first ? EinstWork->ExpandList().contains(const_cast<TEinstData*>(node)) : expanded.contains(node))
            (*it)->setExpanded(true);
    }
    m_filling = false;
}

// Does its work on the first show only; m_formVisible stays set, so hiding and showing again keeps
// the tree and the focus.
void TDialogEinstSave::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_formVisible)
        return;
    m_formVisible = true;
    try {
        // A position that cannot be read is merely logged, as the dialog works without it.
        LoadFormPosition(TExtIniTyp::teRegistry, QString(), this, {}, false, fsNormal, true, true);
    } catch (const std::exception& e) {
        qWarning("Organiser position not restored: %s", e.what());
    }
    // The label and the two jump buttons make sense only when public and private profiles are
    // shown together.
    const bool both = EinstWork && EinstWork->ShowPublicPrivate == sppAll;
    LabelSpp->setVisible(both);
    btnPublic->setVisible(both);
    btnPrivate->setVisible(both);
    try {
        // Loads only when EinstWork has no nodes yet, so a tree already in memory, with changes
        // not yet stored, is not read again.
        if (EinstWork && EinstWork->RootNodeChildCount() == 0)
            EinstWork->LoadEinstListFromDB();
        fillTree();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    vst->setFocus();
    // Gives the buttons and targetFolder a node to work on from the start.
    if (vst->topLevelItemCount() > 0)
        vst->setCurrentItem(vst->topLevelItem(0));
}

// accept() and reject() both end here, so the position is kept either way. A failure to write it
// is caught, since the dialog has to close regardless.
void TDialogEinstSave::done(int result)
{
    try {
        SaveFormPosition(TExtIniTyp::teRegistry, QString(), this, {}, true, true);
    } catch (const std::exception& e) {
        qWarning("Organiser position not saved: %s", e.what());
    }
    QDialog::done(result);
}

// Looks among the direct children of the list's first node for the given folder type and focuses
// the first match. Without a match the focus stays where it is.
void TDialogEinstSave::focusPart(int folderType)
{
    const auto* first = EinstWork ? static_cast<TEinstData*>(EinstWork->EinstList().GetFirstChild()) : nullptr;
    for (THierarchieItem* c = first ? first->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
        auto* node = static_cast<TEinstData*>(c);
        if (node->FolderType == folderType) {
            FocusEinst(node);
            vst->setFocus();
            return;
        }
    }
}

// Gives the folder a new profile goes into: the focused folder, or the parent of a focused
// profile. Before the first show there are no items to focus, so the first node of EinstList is
// used instead. Null when there is no node.
TEinstData* TDialogEinstSave::targetFolder() const
{
    TEinstData* node = m_formVisible ? FocusedEinst() : nullptr;
    if (!m_formVisible && EinstWork)
        node = static_cast<TEinstData*>(EinstWork->EinstList().GetFirstChild());
    if (!node)
        return nullptr;
    return node->IsFolder ? node : node->ParentEinst();
}

void TDialogEinstSave::NewFolder()
{
    try {
        TEinstData* node = FocusedEinst();
        if (!node || !EinstWork)
            return;
        // With a profile focused, the new folder goes beside it. Headers and a folder that has no
        // parent itself take no new folders.
        TEinstData* folder = node->IsFolder ? node : node->ParentEinst();
        if (!folder || folder->IsHeader || !folder->Parent())
            return;
        auto fresh = std::make_unique<TEinstData>();
        fresh->Name = einstSaveMsg(6403);
        // With a largest number of 7 the folder gets 8. The number must not be negative, or the
        // folder could not be renamed, moved or deleted.
        fresh->DlgId = EinstWork->GetMaxId() + 1;
        fresh->FolderType = efFolder;
        // User and RepId come from the enclosing folder, so the new one belongs to the same area.
        fresh->User = folder->User;
        fresh->RepId = folder->RepId;
        // The hierarchy takes over ownership; the returned raw pointer serves to find the node
        // again after the refill.
        TEinstData* added = folder->AddChild(std::move(fresh));
        EinstWork->TreeChanged();
        fillTree();
        FocusEinst(added);
        // The item exists only after fillTree, so it is looked up here. The typed name reaches the
        // node through the itemChanged handler.
        if (QTreeWidgetItem* item = ItemOf(added))
            vst->editItem(item, 0);
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

// Just opens the editor on the item; checking and storing the name is left to the itemChanged
// handler.
void TDialogEinstSave::Rename()
{
    TEinstData* node = FocusedEinst();
    if (QTreeWidgetItem* item = node && node->DlgId >= 0 ? ItemOf(node) : nullptr)
        vst->editItem(item, 0);
}

// Removes the focused node after a question, whose text differs for folders and profiles. Nodes
// with a negative DlgId cannot be deleted.
void TDialogEinstSave::DeleteFocused()
{
    TEinstData* node = FocusedEinst();
    if (!node || node->DlgId < 0 || !EinstWork)
        return;
    if (AskYesNo(einstSaveMsg(node->IsFolder ? 6404 : 6405, node->Name), 0) != mrYes)
        return;
    // Read before Delete(), because the node must not be used afterwards; the parent then receives
    // the focus.
    TEinstData* parent = node->ParentEinst();
    node->Delete();
    EinstWork->TreeChanged();
    fillTree();
    FocusEinst(parent);
}

// Serves both drag and drop and EbeneHoeher, and therefore checks every condition itself before it
// asks the user.
bool TDialogEinstSave::MoveNode(TEinstData* node, TEinstData* folder)
{
    // IsParentOf keeps a node out of its own subtree. A move into the folder it is already in is
    // refused without a question.
    if (!node || !folder || !EinstWork || node->DlgId < 0 || !folder->IsFolder || folder->IsHeader ||
        !folder->Parent() || node->IsParentOf(folder) || node->Parent() == folder)
        return false;
    if (AskYesNo(einstSaveMsg2(6408, node->Name, folder->Name), 0) != mrYes)
        return false;
    node->MoveTo(folder, mpLast);
    EinstWork->TreeChanged();
    fillTree();
    FocusEinst(node);
    return true;
}

// Moves the node to its grandparent: x in A/B goes to A. Without a grandparent the target is the
// present parent, which MoveNode refuses because nothing would change.
void TDialogEinstSave::EbeneHoeher()
{
    TEinstData* node = FocusedEinst();
    if (!node || !node->ParentEinst())
        return;
    TEinstData* parent = node->ParentEinst();
    TEinstData* target = parent->ParentEinst() ? parent->ParentEinst() : parent;
    MoveNode(node, target);
}

// Exports a single profile, not a folder, and one that already has a database row; a node with
// DBID below 0 is passed over silently.
void TDialogEinstSave::ExportFocused()
{
    TEinstData* node = FocusedEinst();
    if (!node || node->IsFolder || node->DBID < 0 || !EinstWork)
        return;
    const QString path = ChooseExportFile ? ChooseExportFile(this, node->Name + QStringLiteral(".ini")) : QString();
    if (path.isEmpty())
        return;
    try {
        EinstWork->EinstellungExportieren(path, node);
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

// Imports into the focused folder, or into the folder of a focused profile. The first attempt does
// not overwrite; its error code decides what the user is told or asked.
void TDialogEinstSave::ImportIntoFocused()
{
    TEinstData* node = FocusedEinst();
    if (!node || !EinstWork)
        return;
    TEinstData* target = node->IsFolder ? node : node->ParentEinst();
    if (!target || target->IsHeader)
        return;
    const QString path = ChooseImportFile ? ChooseImportFile(this) : QString();
    if (path.isEmpty())
        return;
    try {
        QString dlg;
        QString name;
        int error = 0;
        TEinstData* added = EinstWork->EinstellungImportieren(path, target, false, false, dlg, name, error);
        if (error == -2) {
            ShowInfoMsg(einstSaveMsg(6401));
        } else if (error == -3) {
            // Names both dialogs, the one this organiser serves and the one found in the file.
            ShowInfoMsg(einstSaveMsg2(6402, TEinstWork::GetDisplayName(DlgName), TEinstWork::GetDisplayName(dlg)));
        } else if (error == -4) {
            // The name is already taken: after a yes, the import runs a second time with the
            // overwrite flag set.
            if (EinstImportOverwrite(this, name, TEinstWork::GetDisplayName(dlg)))
                added = EinstWork->EinstellungImportieren(path, target, true, false, dlg, name, error);
        }
        // Refills only when an import delivered a node; a refused or declined one leaves tree and
        // focus alone.
        if (added) {
            fillTree();
            FocusEinst(added);
        }
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

// Settles which node the values belong to and reports it in SavedEinst and isNewEinst. False keeps
// the dialog open, either after a message or because the user declined.
bool TDialogEinstSave::saveModeOk()
{
    const QString name = EditNameNeu->text();
    // A name of blanks alone counts as empty; any other name is used exactly as typed, including
    // outer blanks.
    if (name.trimmed().isEmpty()) {
        ShowInfoMsg(einstSaveMsg(300));
        return false;
    }
    TEinstData* target = targetFolder();
    if (!target || target->IsHeader)
        return false;
    // The root stands above both areas, so when both are shown the user has to say which one is
    // meant.
    if (EinstWork->ShowPublicPrivate == sppAll && target->FolderType == efRoot) {
        const int choice =
            EinstChoice(this, QStringLiteral("Bereich wählen"),
                        QStringLiteral("Es gibt unterschiedliche Bereiche für die Einstellungen"),
                        QStringLiteral("Soll die Einstellung öffentlich oder privat verfügbar sein"),
                        {QStringLiteral("Öffentlich\nDie Einstellung ist von allen Benutzern nutzbar"),
                         QStringLiteral("Privat\nDie Einstellung ist nur von ") + EinstWork->UserName() +
                             QStringLiteral(" nutzbar"),
                         QStringLiteral("überhaupt nicht\nnicht speichern")});
        // The third button gives 2 and closing the window gives -1; both mean that nothing is
        // saved.
        if (choice != 0 && choice != 1)
            return false;
        const TEinstFolderType wanted = choice == 0 ? efPublic : efPrivate;
        TEinstData* part = nullptr;
        for (THierarchieItem* c = target->GetFirstChild(); c && !part; c = c->GetNextSibling())
            if (static_cast<TEinstData*>(c)->FolderType == wanted)
                part = static_cast<TEinstData*>(c);
        if (!part)
            return false;
        target = part;
    }
    // Only a profile is saved into: a folder of that name would lose the values.
    TEinstData* existing = nullptr;
    // The comparison is case-sensitive and the first match is taken.
    for (THierarchieItem* n = target->GetFirstChild(); n && !existing; n = n->GetNextSubOf(target))
        if (n->Name == name && !n->IsFolder)
            existing = static_cast<TEinstData*>(n);
    // Overwriting reuses the node after a question. Its description stays as it is; EditBeschNeu
    // is used for new profiles only.
    if (existing) {
        if (AskYesNo(einstSaveMsg(302, name), 0) != mrYes)
            return false;
        SavedEinst = existing;
        isNewEinst = false;
        return true;
    }
    // The new node takes User and RepId from its folder, so it lands in the same area. SavedEinst
    // points into the hierarchy, which owns the node.
    auto fresh = std::make_unique<TEinstData>();
    fresh->Name = name;
    fresh->IsFolder = false;
    fresh->DlgId = EinstWork->GetMaxId() + 1;
    fresh->Besch = EditBeschNeu->text();
    fresh->User = target->User;
    fresh->RepId = target->RepId;
    SavedEinst = target->AddChild(std::move(fresh));
    isNewEinst = true;
    EinstWork->TreeChanged();
    return true;
}

// Stores the tree before accept(), so an exception is shown and the dialog stays open with the
// user's input.
void TDialogEinstSave::okClicked()
{
    if (!EinstWork)
        return;
    try {
        if (m_saveMode && !saveModeOk())
            return;
        EinstWork->EinstellungenTreeSpeichern();
        accept();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}
