/*
 * Implements the two project pickers, one for a single project and one for several, on a common
 * base that builds the search bar and the project frame. The derived constructors place both in
 * their layouts, and their FormShow calls showSearchAndTree, which brings the controls in line
 * with the flags, loads the shared tree, lets the frame read it and only then searches for the
 * typed key. Later changes to the search text or options go through runSearch to the frame. On
 * closing, DeliverResult passes on the selection in the frame. Flags, index and favourites must be
 * set before the picker is shown, because the frame reads them while it fills.
 */
#include "PrjPopUpForms.h"

#include "AllParams.h"
#include "DatabaseErrorBox.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FavWork.h"
#include "FrameWahlProjekt.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProjektParam.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Tab indexes; they must match the order of the addTab calls in the single picker's constructor.
enum { kPrjTabFavoriten = 0, kPrjTabAlle = 1 };

QPushButton* prjPickerButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Removes the mnemonic marker, so that "&OK" is announced as "OK".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return b;
}

}  // namespace

TPrjPopUpFormCustom::TPrjPopUpFormCustom(QWidget* AOwner, const QString& aFilter, const QString& formName,
                                         const QSize& designSize)
    : TPopUpForm(AOwner, formName, designSize), Filter(aFilter)
{
    // Neither the frame nor the search bar is put into a layout here; each derived constructor
    // does that in its own arrangement.
    FrameWahlProjekt = new TFrameWahlProjekt(this);
    FrameWahlProjekt->setObjectName(QStringLiteral("FrameWahlProjekt"));
    FrameWahlProjekt->Filter = aFilter;

    m_searchBar = new QWidget(this);
    auto* bar = new QVBoxLayout(m_searchBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    cbAbgeschl = new QCheckBox(QStringLiteral("abgeschlossene Projekte zeigen"), m_searchBar);
    cbAbgeschl->setObjectName(QStringLiteral("cbAbgeschl"));
    cbAbgeschl->setAccessibleName(QStringLiteral("abgeschlossene Projekte zeigen"));
    // Stays hidden until showSearchAndTree knows whether the caller wants the box.
    cbAbgeschl->hide();
    bar->addWidget(cbAbgeschl);
    Label1 = new QLabel(QStringLiteral("Suchen"), m_searchBar);
    bar->addWidget(Label1);
    Bevel1 = new QFrame(m_searchBar);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    bar->addWidget(Bevel1);
    auto* row1 = new QHBoxLayout;
    Label14 = new QLabel(QStringLiteral("Suchen in:"), m_searchBar);
    cbSuchFeld = new QComboBox(m_searchBar);
    cbSuchFeld->setObjectName(QStringLiteral("cbSuchFeld"));
    cbSuchFeld->setAccessibleName(QStringLiteral("Suchen in"));
    Label14->setBuddy(cbSuchFeld);
    btnOpt = prjPickerButton(QStringLiteral("Suchoptionen"), QStringLiteral("btnOpt"), m_searchBar);
    row1->addWidget(Label14);
    row1->addWidget(cbSuchFeld, 1);
    row1->addWidget(btnOpt);
    bar->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    Label17 = new QLabel(QStringLiteral("nach"), m_searchBar);
    EditSuch = new QLineEdit(m_searchBar);
    EditSuch->setObjectName(QStringLiteral("EditSuch"));
    EditSuch->setAccessibleName(QStringLiteral("Suchen nach"));
    Label17->setBuddy(EditSuch);
    btnCloseSuche = prjPickerButton(QStringLiteral("X"), QStringLiteral("btnCloseSuche"), m_searchBar);
    btnCloseSuche->setToolTip(QStringLiteral("Suche beenden"));
    btnCloseSuche->setAccessibleName(QStringLiteral("Suche beenden"));
    btnCloseSuche->setFixedWidth(24);
    // runSearch shows the button as soon as there is text to clear.
    btnCloseSuche->hide();
    row2->addWidget(Label17);
    row2->addWidget(EditSuch, 1);
    row2->addWidget(btnCloseSuche);
    bar->addLayout(row2);

    pmSuch = new QMenu(this);
    // A QActionGroup is exclusive by default, so the two text options behave like radio buttons.
    // mpUnterPrj stays outside the group and toggles on its own.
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
    pmSuch->addSeparator();
    mpUnterPrj = pmSuch->addAction(QStringLiteral("Unterprojekte immer anzeigen"));
    mpUnterPrj->setCheckable(true);

    // textChanged also fires for setText and clear, so the typed key set by showSearchAndTree and
    // the clear button both start a search without calling runSearch themselves.
    connect(EditSuch, &QLineEdit::textChanged, this, [this] { runSearch(); });
    // triggered fires on the user's choice but not on setChecked, so showSearchAndTree can set the
    // check marks without starting a search.
    connect(mpAnfang, &QAction::triggered, this, [this] {
        fSearchOnlyFromStart = true;
        mpAnfang->setChecked(true);
        runSearch();
    });
    connect(mpGanz, &QAction::triggered, this, [this] {
        fSearchOnlyFromStart = false;
        mpGanz->setChecked(true);
        runSearch();
    });
    connect(mpUnterPrj, &QAction::triggered, this, [this] {
        fAllwaysShowSubProj = !fAllwaysShowSubProj;
        mpUnterPrj->setChecked(fAllwaysShowSubProj);
        runSearch();
    });
    connect(btnOpt, &QPushButton::clicked, this, [this] {
        SetPreventClose(true);  // the menu is a popup of its own
        // exec returns only when the menu has closed, so closing stays blocked for exactly that
        // time.
        pmSuch->exec(btnOpt->mapToGlobal(QPoint(0, btnOpt->height())));
        SetPreventClose(false);
    });
    connect(btnCloseSuche, &QPushButton::clicked, this, [this] {
        // Clearing runs an empty search, which hides this very button; the focus is therefore put
        // back into the field afterwards.
        EditSuch->clear();
        EditSuch->setFocus();
    });
    connect(cbAbgeschl, &QCheckBox::toggled, this, [this](bool on) {
        // toggled also fires when code sets the box. Until the first tree read is done such calls
        // are ignored, otherwise loading the settings would already read the tree. Code that sets
        // the box earlier must set fShowAbgeschl as well.
        if (!DocbAbgeschlClick)
            return;
        fShowAbgeschl = on;
        FrameWahlProjekt->ShowAbgeschl = on;
        FrameWahlProjekt->TreeEinlesen();
    });
}

// The frame holds an index of its own, so both copies are set together.
void TPrjPopUpFormCustom::SetIndex(const QString& value)
{
    TPopUpForm::SetIndex(value);
    FrameWahlProjekt->Index = value;
}

// Called by FormShow of both pickers, after the settings and the caller's flags are in place. The
// order matters: controls first, then the tree, then the typed key, whose search needs a filled
// tree.
void TPrjPopUpFormCustom::showSearchAndTree()
{
    cbAbgeschl->setVisible(fShowCheckboxAbgeschl);
    if (fShowCheckboxAbgeschl)
        cbAbgeschl->setChecked(fShowAbgeschl);
    {
        // Keeps the combo box from signalling each intermediate index while it is emptied and
        // refilled.
        const QSignalBlocker block(cbSuchFeld);
        cbSuchFeld->clear();
        // The first two entries are fixed and carry no item data; runSearch relies on that to tell
        // them from project parameters.
        cbSuchFeld->addItem(QStringLiteral("Projekt-Nr."));
        cbSuchFeld->addItem(QStringLiteral("Bezeichnung"));
        if (TAllParams* all = AllParams())
            if (TProjektParamList* params = all->ProjParams())
                for (int i = 0; i < params->Count(); ++i) {
                    const TProjektParam* p = params->Items(i);
                    // Only text and address parameters can be searched. The entry keeps the bare
                    // pointer, so the parameter list must outlive the entries.
                    if (p->Typ == iftString || p->Typ == iftAdress)
                        cbSuchFeld->addItem(p->DisplayName(), QVariant::fromValue(quintptr(p)));
                }
        // The number of parameters may have changed since the index was saved: with four entries a
        // saved 5 falls back to 0, the project number.
        cbSuchFeld->setCurrentIndex(SuchFeldIndex >= 0 && SuchFeldIndex < cbSuchFeld->count() ? SuchFeldIndex : 0);
    }
    mpAnfang->setChecked(fSearchOnlyFromStart);
    mpGanz->setChecked(!fSearchOnlyFromStart);
    mpUnterPrj->setChecked(fAllwaysShowSubProj);
    // The shared tree is read on the first picker that needs it, not only by "Aktualisieren".
    try {
        ShowActionFailure(GetPrjTree()->EnsureLoaded());
    } catch (const std::exception& e) {
        // The error box takes the focus, which must not close the picker. After the message the
        // method carries on and shows whatever the tree holds.
        SetPreventClose(true);
        ShowErrorMsg(ExceptionText(e));
        SetPreventClose(false);
    }
    // The tree first, so that the search of the typed key selects its first match.
    FrameWahlProjekt->ShowAbgeschl = fShowAbgeschl;
    FrameWahlProjekt->TreeEinlesen();
    // Whatever the first read did to the flag is dropped, so that only later column changes count.
    FrameWahlProjekt->ColumnsChanged = false;
    // From here on a click on the box reads the tree again.
    DocbAbgeschlClick = true;
    EditSuch->setFocus();
    const QString typed = KeyString();
    if (!typed.isEmpty()) {
        // Starts the search through textChanged. The cursor then goes behind the text without
        // selecting it, so that the next key is appended.
        EditSuch->setText(typed);
        EditSuch->end(false);
    }
}

void TPrjPopUpFormCustom::runSearch()
{
    const QString text = EditSuch->text();
    btnCloseSuche->setVisible(!text.isEmpty());
    // The two fixed entries have no data, which converts to 0 and thus to a null parameter; the
    // frame then has only the field index to go by.
    const auto* param = reinterpret_cast<const TProjektParam*>(cbSuchFeld->currentData().value<quintptr>());
    FrameWahlProjekt->Suchen(cbSuchFeld->currentIndex(), text, param, fSearchOnlyFromStart, fAllwaysShowSubProj);
}

bool TPrjPopUpFormCustom::FormKeyPress(QKeyEvent* event)
{
    const int key = event->key();
    // Plain Up and Down move through the tree while the cursor stays in the search field. With a
    // modifier the key goes to the base class, as does every other key.
    if (EditSuch->hasFocus() && (key == Qt::Key_Down || key == Qt::Key_Up) && !event->modifiers()) {
        FrameWahlProjekt->SuchenKeyUp(key);
        return true;
    }
    return TPopUpForm::FormKeyPress(event);
}

void TPrjPopUpFormCustom::LoadPopupSettings(TExtIniFile& ini)
{
    // The object name is the section, so each kind of picker remembers its own options.
    const QString section = objectName();
    fSearchOnlyFromStart = ini.ReadBool(section, QStringLiteral("SearchOnlyFromStart"), false);
    fAllwaysShowSubProj = ini.ReadBool(section, QStringLiteral("AllwaysShowSubProj"), false);
    SuchFeldIndex = ini.ReadInteger(section, QStringLiteral("SuchFeldIndex"), 0);
    // Without the box the stored value is not read, and the caller's SetShowAbgeschl stands.
    if (fShowCheckboxAbgeschl) {
        fShowAbgeschl = ini.ReadBool(section, QStringLiteral("ShowAbgeschl"), false);
        cbAbgeschl->setChecked(fShowAbgeschl);
    }
}

void TPrjPopUpFormCustom::SavePopupSettings(TExtIniFile& ini)
{
    const QString section = objectName();
    ini.WriteBool(section, QStringLiteral("SearchOnlyFromStart"), fSearchOnlyFromStart);
    ini.WriteBool(section, QStringLiteral("AllwaysShowSubProj"), fAllwaysShowSubProj);
    // Taken from the combo box, because SuchFeldIndex only holds the value read at the start and
    // does not follow the user's choice.
    ini.WriteInteger(section, QStringLiteral("SuchFeldIndex"), cbSuchFeld->currentIndex());
    // The single picker writes the flag even without the box; the multi picker clears
    // m_alwaysSaveShowAbgeschl and writes it only with the box.
    if (m_alwaysSaveShowAbgeschl || fShowCheckboxAbgeschl)
        ini.WriteBool(section, QStringLiteral("ShowAbgeschl"), fShowAbgeschl);
}

// -- single picker

TPopUpFormWahlPrjTree::TPopUpFormWahlPrjTree(QWidget* AOwner, const QString& aFilter)
    : TPrjPopUpFormCustom(AOwner, aFilter, QStringLiteral("PopUpFormWahlPrjTree"), QSize(332, 302))
{
    // The margins keep the child widgets off the picker's rim on all four sides.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(RimWidth, RimWidth, RimWidth, RimWidth);
    layout->setSpacing(2);
    TabControl = new QTabBar(this);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->setAccessibleName(QStringLiteral("Favoriten oder alle"));
    TabControl->addTab(QStringLiteral("Favoriten"));
    TabControl->addTab(QStringLiteral("Alle"));
    // Set before the signal is connected, so that it does not read the tree.
    TabControl->setCurrentIndex(kPrjTabFavoriten);
    layout->addWidget(TabControl);
    layout->addWidget(FrameWahlProjekt, 1);
    btnAktualisieren = prjPickerButton(QStringLiteral("Aktualisieren"), QStringLiteral("btnAktualisieren"), this);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnAktualisieren);
    layout->addLayout(row);
    layout->addWidget(searchBar());

    // The column chooser is a window of its own: the picker stays open while it is.
    FrameWahlProjekt->OnFormColumnsShow = [this](QObject*) { SetCloseOnDeactivate(false); };
    FrameWahlProjekt->OnFormColumnsClose = [this](QObject*) { SetCloseOnDeactivate(true); };
    // Resizes during set-up are not handled; FormShow switches this on once the tree is filled.
    FrameWahlProjekt->EnableOnResize(false);

    connect(TabControl, &QTabBar::currentChanged, this, [this](int tab) {
        if (!isVisible())
            return;
        // A null FavWork makes the frame list all projects. fFavWorkSave keeps the favourites for
        // the way back to their tab.
        FrameWahlProjekt->FavWork = tab == kPrjTabAlle ? nullptr : fFavWorkSave;
        FrameWahlProjekt->TreeEinlesen();
    });
    connect(btnAktualisieren, &QPushButton::clicked, this, [this] {
        try {
            // The order is tree, favourites, frame, so that the frame shows fresh data from both.
            // The favourites are refilled only while their tab is in use.
            ShowActionFailure(GetPrjTree()->LoadFromDB(true));
            if (FrameWahlProjekt->FavWork && fFavWorkSave)
                fFavWorkSave->FillFavList();
            FrameWahlProjekt->TreeEinlesen();
        } catch (const std::exception& e) {
            SetPreventClose(true);
            ShowErrorMsg(ExceptionText(e));
            SetPreventClose(false);
        }
    });
    // A click on a row chooses it only if the frame agrees through CloseOnClick; otherwise the
    // picker stays open.
    FrameWahlProjekt->SetOnRowLeftClick([this] {
        if (isVisible() && FrameWahlProjekt->CloseOnClick())
            ClosePopup(mrOk);
    });
}

// Returns what the frame uses now, which is null while the tab "Alle" is active, even if
// favourites were set.
const TFavWorkPrj* TPopUpFormWahlPrjTree::fw() const { return FrameWahlProjekt->FavWork; }

// Null is allowed: FormShow then hides the tabs.
void TPopUpFormWahlPrjTree::SetFw(TFavWorkPrj* value)
{
    fFavWorkSave = value;
    FrameWahlProjekt->FavWork = value;
}

void TPopUpFormWahlPrjTree::SetIndexToPopupKey(const QString& aIndex, const QString& aPopUpKey)
{
    if (!aIndex.isEmpty())
        if (const TPrjTreeItem* pti = GetPrjTree()->FindPrjByNr(aIndex); pti && pti->abgeschlossen) {
            // Both are set because the toggled handler ignores the box before the picker is shown.
            // A LoadPopupSettings that runs later with the box enabled would overwrite them with
            // the stored value.
            cbAbgeschl->setChecked(true);
            fShowAbgeschl = true;
        }
    TPrjPopUpFormCustom::SetIndexToPopupKey(aIndex, aPopUpKey);
}

// Null when nothing is selected, so callers have to check.
TPrjTreeItem* TPopUpFormWahlPrjTree::chosen() const
{
    const QModelIndex node = FrameWahlProjekt->GetFirstSelected();
    return node.isValid() ? FrameWahlProjekt->PtiFromNode(node) : nullptr;
}

QString TPopUpFormWahlPrjTree::ResultText() const
{
    const TPrjTreeItem* pti = chosen();
    return pti ? pti->PrjNr() : QString();
}

void TPopUpFormWahlPrjTree::FormShow()
{
    TPrjPopUpFormCustom::FormShow();
    // Without usable favourites the tabs have no purpose. FavWork must be cleared before
    // showSearchAndTree, which reads the tree with it.
    if (!fFavWorkSave || fFavWorkSave->Typ() == ftNone) {
        TabControl->hide();
        FrameWahlProjekt->FavWork = nullptr;
    }
    showSearchAndTree();
    FrameWahlProjekt->EnableOnResize(true);
}

// Replaces the plain text delivery, since a choice also updates the description label and the
// last-used list. A handler takes precedence over the edit and is called after a cancel too, but
// in no case without a selected project. The edit is left alone on mrCancel.
void TPopUpFormWahlPrjTree::DeliverResult()
{
    TPrjTreeItem* pti = chosen();
    if (PopUpClosed) {
        if (pti) {
            // Set before the call, so that the handler can already use SelectedPrj().
            fSelectedPrj = pti;
            PopUpClosed(this, ModalResult(), pti->PrjNr());
            if (LabelProjBez)
                LabelProjBez->setText(pti->PrjBez());
            // Escape too: the highlighted project counts as used.
            if (fFavWorkSave)
                fFavWorkSave->AddLastProject(pti->PrjNr());
        }
    } else if (EditResult && pti && ModalResult() != mrCancel) {
        fSelectedPrj = pti;
        EditResult->setText(pti->PrjNr());
        if (LabelProjBez)
            LabelProjBez->setText(pti->PrjBez());
        if (fFavWorkSave)
            fFavWorkSave->AddLastProject(pti->PrjNr());
        // Typing can go on in the edit, behind the number just written.
        EditResult->setFocus();
        EditResult->end(false);
    }
    // Runs after each kind of close, a cancel included, as long as the popup's size is to be
    // remembered.
    if (SavePopupSize())
        FrameWahlProjekt->SaveColumns();
}

void TPopUpFormWahlPrjTree::LoadPopupSettings(TExtIniFile& ini)
{
    TPrjPopUpFormCustom::LoadPopupSettings(ini);
    // The frame keeps its own values in the same section as the search options.
    FrameWahlProjekt->GroesseLesen2(ini, objectName());
}

void TPopUpFormWahlPrjTree::SavePopupSettings(TExtIniFile& ini)
{
    TPrjPopUpFormCustom::SavePopupSettings(ini);
    FrameWahlProjekt->GroesseSpeichern2(ini, objectName());
}

// -- multi picker

TPopUpFormWahlPrjTreeMulti::TPopUpFormWahlPrjTreeMulti(QWidget* AOwner, const QString& aFilter)
    : TPrjPopUpFormCustom(AOwner, aFilter, QStringLiteral("PopUpFormWahlPrjTreeMulti"), QSize(420, 360))
{
    // Restricts saving of the closed-projects flag to pickers that show the box.
    m_alwaysSaveShowAbgeschl = false;
    setWindowTitle(QStringLiteral("Wahl Projekte"));
    FrameWahlProjekt->SetMultiSelect(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(RimWidth, RimWidth, RimWidth, RimWidth);
    auto* left = new QVBoxLayout;
    left->addWidget(FrameWahlProjekt, 1);
    left->addWidget(searchBar());
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    BtnOK = prjPickerButton(QStringLiteral("&OK"), QStringLiteral("BtnOK"), this);
    BtnOK->setDefault(true);
    BtnCancel = prjPickerButton(QStringLiteral("&Abbruch"), QStringLiteral("BtnCancel"), this);
    right->addWidget(BtnOK);
    right->addWidget(BtnCancel);
    right->addStretch(1);
    layout->addLayout(right);
    // Both buttons end in ClosePopup and differ only in the modal result that DeliverResult passes
    // on.
    connect(BtnOK, &QPushButton::clicked, this, [this] { ClosePopup(mrOk); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { ClosePopup(mrCancel); });
}

const TFavWorkPrj* TPopUpFormWahlPrjTreeMulti::fw() const { return FrameWahlProjekt->FavWork; }
// There are no tabs here, so the frame's pointer is the only one and no second copy is kept.
void TPopUpFormWahlPrjTreeMulti::SetFw(const TFavWorkPrj* value) { FrameWahlProjekt->FavWork = value; }
const QHash<QString, bool>& TPopUpFormWahlPrjTreeMulti::ChangedList() const { return FrameWahlProjekt->ChangedList(); }
QString TPopUpFormWahlPrjTreeMulti::SelectedPrj() const { return FrameWahlProjekt->SelectedPrj(); }
void TPopUpFormWahlPrjTreeMulti::SetSelectedPrj(const QString& text) { FrameWahlProjekt->SetSelectedPrj(text); }
void TPopUpFormWahlPrjTreeMulti::FillChangedList() { FrameWahlProjekt->FillChangedList(); }
// With fUseSelectedPrj off the handler receives an empty text; the selection can still be read
// through SelectedPrj() or ChangedList().
QString TPopUpFormWahlPrjTreeMulti::ResultText() const { return fUseSelectedPrj ? SelectedPrj() : QString(); }

void TPopUpFormWahlPrjTreeMulti::FormShow()
{
    TPrjPopUpFormCustom::FormShow();
    showSearchAndTree();
}

// Only a handler receives the result; no edit is written. It is called after a cancel as well and
// with the same text, so it must check the modal result before using it. The columns are saved on
// every close.
void TPopUpFormWahlPrjTreeMulti::DeliverResult()
{
    FrameWahlProjekt->SaveColumns();
    if (PopUpClosed)
        PopUpClosed(this, ModalResult(), ResultText());
}
