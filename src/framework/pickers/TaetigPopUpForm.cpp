/*
 * Builds a popup that offers activities in a tree with a search row below and hands the chosen one
 * back through the base class. FormShow applies the loaded settings, fills the grid through
 * loadGrid and FillGrid, and scrolls to the caller's value. Search edits and tab changes then act
 * on that same grid, whose root item holds the search state. A click travels from press watch to
 * deferred treeMouseUp, which selects the row and closes with mrOk. DeliverResult and the text
 * getters all read the row through validSelection, so the selection must be set before closing.
 */
#include "TaetigPopUpForm.h"

#include "ExtIniFile.h"
#include "FavWork.h"
#include "FrameGridTaetigkeiten.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PickerMouseUp.h"
#include "VstGridModel.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Calls back on every mouse-button press in the watched widget, before the widget sees it.
class TTaetigPressWatch final : public QObject {
public:
    // The watched widget becomes the parent, so the filter is destroyed with it and callers need
    // not keep the pointer.
    TTaetigPressWatch(QObject* watched, std::function<void()> onPress) : QObject(watched), m_onPress(std::move(onPress))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The second press of a double-click arrives as MouseButtonDblClick and does not call
        // back. The event is passed on, so the widget still handles the press itself.
        if (e->type() == QEvent::MouseButtonPress)
            m_onPress();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_onPress;
};

// The values are tab indexes and must match the order of the addTab calls in the constructor.
enum { kTaetigTabFavoriten = 0, kTaetigTabAlle = 1 };

}  // namespace

// Builds the widgets first and connects them last, so setting initial states here does not run the
// handlers. No data is loaded yet; that waits for FormShow, when fw and the type of result have
// been set.
TPopUpFormWahlTaetig::TPopUpFormWahlTaetig(QWidget* AOwner, const QString& aFilter)
    : TPopUpForm(AOwner, QStringLiteral("PopUpFormWahlTaetig"), QSize(420, 360)), Filter(aFilter)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(RimWidth, RimWidth, RimWidth, RimWidth);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    TabControl = new QTabBar(this);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->setAccessibleName(QStringLiteral("Favoriten oder alle"));
    TabControl->addTab(QStringLiteral("Favoriten"));
    TabControl->addTab(QStringLiteral("Alle"));
    TabControl->setCurrentIndex(kTaetigTabFavoriten);
    top->addWidget(TabControl, 1);
    btnExpandAll = new QPushButton(QStringLiteral("+"), this);
    btnExpandAll->setObjectName(QStringLiteral("btnExpandAll"));
    btnExpandAll->setToolTip(QStringLiteral("Alle aufklappen"));
    btnExpandAll->setAccessibleName(QStringLiteral("Alle aufklappen"));
    btnExpandAll->setFixedWidth(24);
    btnCollapseAll = new QPushButton(QStringLiteral("-"), this);
    btnCollapseAll->setObjectName(QStringLiteral("btnCollapseAll"));
    btnCollapseAll->setToolTip(QStringLiteral("Alle zuklappen"));
    btnCollapseAll->setAccessibleName(QStringLiteral("Alle zuklappen"));
    btnCollapseAll->setFixedWidth(24);
    top->addWidget(btnExpandAll);
    top->addWidget(btnCollapseAll);
    layout->addLayout(top);

    FrameGridTaetig = new TFrameGridTaetigkeiten(this);
    FrameGridTaetig->setObjectName(QStringLiteral("FrameGridTaetig"));
    FrameGridTaetig->AllowHeaderEditing = true;
    FrameGridTaetig->DoGenerateKuerzel = false;
    // A picker chooses; it neither edits cells nor opens the remark editor.
    FrameGridTaetig->PopupEnabled = false;
    FrameGridTaetig->vst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FrameGridTaetig->vst->setSelectionBehavior(QAbstractItemView::SelectRows);
    FrameGridTaetig->vst->setMouseTracking(true);
    layout->addWidget(FrameGridTaetig, 1);

    Label1 = new QLabel(QStringLiteral("Suchen"), this);
    layout->addWidget(Label1);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Bevel1);
    auto* such = new QHBoxLayout;
    Label14 = new QLabel(QStringLiteral("Suchen in:"), this);
    cbSuchFeld = new QComboBox(this);
    cbSuchFeld->setObjectName(QStringLiteral("cbSuchFeld"));
    cbSuchFeld->setAccessibleName(QStringLiteral("Suchen in"));
    // The position in this list is the search field index given to the root item and stored in the
    // settings, so reordering the entries would change what a saved index selects.
    cbSuchFeld->addItems({QStringLiteral("Bezeichnung"), QStringLiteral("Bemerkung")});
    Label14->setBuddy(cbSuchFeld);
    Label17 = new QLabel(QStringLiteral("nach"), this);
    EditSuchNr = new QLineEdit(this);
    EditSuchNr->setObjectName(QStringLiteral("EditSuchNr"));
    EditSuchNr->setAccessibleName(QStringLiteral("Suchen nach"));
    Label17->setBuddy(EditSuchNr);
    btnCloseSuche = new QPushButton(QStringLiteral("X"), this);
    btnCloseSuche->setObjectName(QStringLiteral("btnCloseSuche"));
    btnCloseSuche->setToolTip(QStringLiteral("Suche beenden"));
    btnCloseSuche->setAccessibleName(QStringLiteral("Suche beenden"));
    btnCloseSuche->setFixedWidth(24);
    // Hidden while there is no search text; searchChanged shows and hides it.
    btnCloseSuche->hide();
    btnOpt = new QPushButton(QStringLiteral("Suchoptionen"), this);
    btnOpt->setObjectName(QStringLiteral("btnOpt"));
    btnOpt->setAccessibleName(QStringLiteral("Suchoptionen"));
    such->addWidget(Label14);
    such->addWidget(cbSuchFeld);
    such->addWidget(Label17);
    such->addWidget(EditSuchNr, 1);
    such->addWidget(btnCloseSuche);
    such->addWidget(btnOpt);
    layout->addLayout(such);

    pmSuch = new QMenu(this);
    // An action group is exclusive by default, so checking one of the two search modes unchecks
    // the other.
    auto* group = new QActionGroup(pmSuch);
    mpGanz = pmSuch->addAction(QStringLiteral("Suchen im gesamten Text"));
    mpAnfang = pmSuch->addAction(QStringLiteral("Suchen am Textanfang"));
    mpGanz->setObjectName(QStringLiteral("mpGanz"));
    mpAnfang->setObjectName(QStringLiteral("mpAnfang"));
    for (QAction* a : {mpGanz, mpAnfang}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    mpGanz->setChecked(true);

    connect(EditSuchNr, &QLineEdit::textChanged, this, [this] { searchChanged(); });
    connect(cbSuchFeld, &QComboBox::currentIndexChanged, this, [this] { searchChanged(); });
    // triggered comes from a user's choice and not from setChecked, so FormShow and
    // setSearchFromStart can set the check marks without calling back into this handler.
    connect(mpAnfang, &QAction::triggered, this, [this] { setSearchFromStart(true); });
    connect(mpGanz, &QAction::triggered, this, [this] { setSearchFromStart(false); });
    connect(btnOpt, &QPushButton::clicked, this, [this] {
        // The menu is a popup of its own; the picker stays open behind it.
        SetPreventClose(true);
        // exec returns after the menu has closed, so the close lock covers the whole time the menu
        // is open.
        pmSuch->exec(btnOpt->mapToGlobal(QPoint(0, btnOpt->height())));
        SetPreventClose(false);
    });
    connect(btnCloseSuche, &QPushButton::clicked, this, [this] {
        // Clearing emits textChanged, so searchChanged lifts the filter and hides this button;
        // nothing more is needed here.
        EditSuchNr->clear();
        EditSuchNr->setFocus();
    });
    connect(btnExpandAll, &QPushButton::clicked, this, [this] {
        FrameGridTaetig->ExpandAll();
        // Remembered for the next FormShow and written by SavePopupSettings.
        Expanded = true;
    });
    connect(btnCollapseAll, &QPushButton::clicked, this, [this] {
        FrameGridTaetig->CollapseAll();
        Expanded = false;
    });
    // A tab change while the form is hidden loads nothing, since FormShow does its own loading.
    // loadGrid only prepares the items; FillGrid has to follow to show them.
    connect(TabControl, &QTabBar::currentChanged, this, [this](int tab) {
        if (!isVisible())
            return;
        loadGrid(tab == kTaetigTabFavoriten);
        FrameGridTaetig->FillGrid();
    });

    TMyVirtualStringTree* tree = FrameGridTaetig->vst;
    // Opening or closing a group during a click disarms the close, so that click browses the tree
    // and does not choose. The next press arms it again.
    connect(tree, &QTreeView::expanded, this, [this] { CloseOnClick = false; });
    connect(tree, &QTreeView::collapsed, this, [this] { CloseOnClick = false; });
    new TTaetigPressWatch(tree->viewport(), [this] { CloseOnClick = true; });
    new TPickerMouseUp(
        tree->viewport(),
        [this](QMouseEvent* e) {
            if (e->button() != Qt::LeftButton)
                return;
            // Decided after the view has handled the release: an expand click on release
            // clears CloseOnClick first.
            const QPoint pos = e->position().toPoint();
            // The position is copied because the event no longer exists when the timer fires. With
            // this form as context object, the call is dropped if the form is destroyed first.
            QTimer::singleShot(0, this, [this, pos] { treeMouseUp(pos); });
        },
        false);
}

bool TPopUpFormWahlTaetig::hasFavourites() const { return fw && fw->Typ() != ftNone; }

// The one place that decides whether the selected row may be returned. When abbreviations are
// wanted any selected row passes; otherwise it must be an stNode row, so a selected group gives
// null and the getters return empty text.
const TTaetigItem* TPopUpFormWahlTaetig::validSelection() const
{
    const auto* item = static_cast<const TTaetigItem*>(FrameGridTaetig->FindSelectedRecord());
    if (!item || (item->Typ != stNode && m_popUpTaetigTyp != pttKuerzel))
        return nullptr;
    return item;
}

QString TPopUpFormWahlTaetig::Bezeich() const
{
    const TTaetigItem* item = validSelection();
    return item ? item->Bezeich() : QString();
}

QString TPopUpFormWahlTaetig::Bemerkung() const
{
    const TTaetigItem* item = validSelection();
    return item ? item->Bemerkung : QString();
}

QString TPopUpFormWahlTaetig::ResultText() const
{
    const TTaetigItem* item = validSelection();
    if (!item)
        return QString();
    return m_popUpTaetigTyp == pttKuerzel ? item->Kuerzel() : item->Bezeich();
}

// Reads favourites when asked for and present, else the database, both under the caller's Filter.
// The search settings are then put on the root again, so text already typed still applies after a
// tab change. The caller must run FillGrid afterwards.
void TPopUpFormWahlTaetig::loadGrid(bool favourites)
{
    if (favourites && hasFavourites())
        FrameGridTaetig->LoadFromFavoriten(fw, Filter);
    else
        FrameGridTaetig->LoadFromDB(Filter);
    TTaetigItem* root = FrameGridTaetig->Root();
    root->SetSearchOnlyFromStart(m_searchOnlyFromStart);
    root->SetSearchFieldIndex(m_searchFieldIndex);
    root->SetFilter(EditSuchNr->text());
}

void TPopUpFormWahlTaetig::FormShow()
{
    TPopUpForm::FormShow();
    if (!hasFavourites())
        TabControl->hide();
    // The menu and the combo box are brought in line with the loaded settings before the grid is
    // loaded.
    mpAnfang->setChecked(m_searchOnlyFromStart);
    mpGanz->setChecked(!m_searchOnlyFromStart);
    {
        // Without the blocker the index change would run searchChanged, which works on the root
        // and refills the grid before loadGrid has run.
        const QSignalBlocker block(cbSuchFeld);
        // A stored index outside the list is clamped: with two entries, 5 becomes 1 and -1 becomes
        // 0. The line after the block takes the clamped value back into the member that loadGrid
        // uses.
        cbSuchFeld->setCurrentIndex(qBound(0, m_searchFieldIndex, cbSuchFeld->count() - 1));
    }
    m_searchFieldIndex = cbSuchFeld->currentIndex();
    FrameGridTaetig->SetPopUpTaetigTyp(m_popUpTaetigTyp);
    loadGrid(hasFavourites());
    // Must be set before FillGrid, which builds the rows that the scroll to the caller's value
    // then looks for.
    FrameGridTaetig->ExpandedByDefault = Expanded;
    FrameGridTaetig->FillGrid();
    if (!Index().isEmpty())
        FrameGridTaetig->ScrollToIndex(Index(), true);
    EditSuchNr->setFocus();
}

// Serves both the search text and the field choice. It refilters the items already loaded and does
// not read the database again.
void TPopUpFormWahlTaetig::searchChanged()
{
    btnCloseSuche->setVisible(!EditSuchNr->text().isEmpty());
    m_searchFieldIndex = cbSuchFeld->currentIndex();
    TTaetigItem* root = FrameGridTaetig->Root();
    root->SetFilter(EditSuchNr->text());
    root->SetSearchFieldIndex(m_searchFieldIndex);
    FrameGridTaetig->FillGrid();
}

void TPopUpFormWahlTaetig::setSearchFromStart(bool on)
{
    m_searchOnlyFromStart = on;
    (on ? mpAnfang : mpGanz)->setChecked(true);
    FrameGridTaetig->Root()->SetSearchOnlyFromStart(on);
    FrameGridTaetig->FillGrid();
}

bool TPopUpFormWahlTaetig::FormKeyPress(QKeyEvent* event)
{
    const int key = event->key();
    // Up or Down in the search box moves the focus to the tree and repeats the key there, so the
    // user can type and then walk through the hits without the mouse. With a modifier held the key
    // goes to the base class.
    if (EditSuchNr->hasFocus() && (key == Qt::Key_Down || key == Qt::Key_Up) && !event->modifiers()) {
        QWidget* tree = FrameGridTaetig->vst;
        tree->setFocus();
        // Posted events belong to the Qt event queue, which deletes them, so they must be created
        // with new.
        QApplication::postEvent(tree, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QApplication::postEvent(tree, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        return true;
    }
    return TPopUpForm::FormKeyPress(event);
}

// Runs from the event loop after the release, so the popup may have closed meanwhile; hence the
// visibility test. A click beside the rows finds no record and leaves the popup open, as does a
// click on a header unless abbreviations are wanted.
void TPopUpFormWahlTaetig::treeMouseUp(const QPoint& pos)
{
    if (!CloseOnClick || !isVisible())
        return;
    const auto* item = static_cast<const TTaetigItem*>(FrameGridTaetig->FindClickedRecord(pos.x(), pos.y()));
    if (!item || (item->Typ == stHeader && m_popUpTaetigTyp != pttKuerzel))
        return;
    // Selected before closing, because the result is read from the selected row and not from the
    // click.
    FrameGridTaetig->SetSelectedRecord(item);
    ClosePopup(mrOk);
}

void TPopUpFormWahlTaetig::DeliverResult()
{
    const TTaetigItem* item = validSelection();
    if (!item)
        return;  // nothing chosen: the field keeps its value
    // Worked out before the base class delivers, so the decision rests on the state in which the
    // close began.
    const TPopupDelivery to =
        PopupDelivery(ModalResult(), AcceptRule(), bool(PopUpClosed), !EditResult.isNull(), AlreadyClosed());
    // Copied out beforehand, so the item is not touched again once the caller's handler has run.
    const QString kuerzel = item->Kuerzel();
    TPopUpForm::DeliverResult();
    // The handler sees every close, Escape included; the highlighted activity counts as used.
    if (to != TPopupDelivery::None && fw)
        fw->AddLastProject(kuerzel);
}

// Fills members only; the controls take these values over in FormShow. Without stored settings the
// groups start expanded and the search covers the whole text of the first field.
void TPopUpFormWahlTaetig::LoadPopupSettings(TExtIniFile& ini)
{
    const QString section = objectName();
    Expanded = ini.ReadBool(section, QStringLiteral("Expanded"), true);
    m_searchOnlyFromStart = ini.ReadBool(section, QStringLiteral("SearchOnlyFromStart"), false);
    m_searchFieldIndex = ini.ReadInteger(section, QStringLiteral("SearchFieldIndex"), 0);
    FrameGridTaetig->LoadColumns(objectName(), ini);
}

void TPopUpFormWahlTaetig::SavePopupSettings(TExtIniFile& ini)
{
    const QString section = objectName();
    ini.WriteBool(section, QStringLiteral("Expanded"), Expanded);
    ini.WriteBool(section, QStringLiteral("SearchOnlyFromStart"), m_searchOnlyFromStart);
    // The section and key names must match those in LoadPopupSettings, or the setting falls back
    // to its default.
    ini.WriteInteger(section, QStringLiteral("SearchFieldIndex"), cbSuchFeld->currentIndex());
    FrameGridTaetig->SaveColumns(objectName(), ini);
}
