/*
 * Shows the activities in an editable grid with search, filter and row commands, either as a child
 * window or modally to add one activity. Row edits stay in the grid's items until SaveToDB, which
 * runs on OK and when a group is inserted. The search settings live in the grid's root item:
 * GroesseLesen2 stores them there, formShow copies them to the controls and refill copies the
 * controls back. loadList reads the database with m_gesamtFilter, which formShow, ApplyFilter and
 * DeleteFilter set. closeWith keeps the result that ExecModal returns once closeEvent has ended
 * its loop.
 */
#include "DialogTaetig.h"

#include "DialogRunner.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "FrameGridTaetigkeiten.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "Pellix.h"
#include "PellixTaetigMobile.h"
#include "Sprache.h"
#include "VstGridModel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Without the string table the number itself is shown, so a message is never blank for that
// reason.
QString taetigText(int number)
{
    const TSprachStringsTxt* s = SprachStrings();
    return s ? s->LoadStr(number) : QString::number(number);
}

// The hint doubles as accessible name, since captions such as "▲" or "A-Z" tell a screen reader
// too little.
QPushButton* taetigButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    return b;
}

}  // namespace

// A request without a name gets the one under which RegisterTaetigkeiten registers the window. Of
// the right, the last two digits are passed on: 102 becomes 2.
TDialogTaetig::TDialogTaetig(const TWindowRequest& request)
    : TvroChildForm(request.name.isEmpty() ? QStringLiteral("FrmTaet") : request.name, request.right % 100,
                    request.readFilter, request.writeFilter, request.iniFileName)
{
    // This name is also the section under which GroesseLesen2 and GroesseSpeichern2 keep the
    // settings; changing it would lose the stored columns and search options.
    setObjectName(QStringLiteral("DialogTaetig"));
    setWindowTitle(QStringLiteral("Tätigkeiten"));
    setAccessibleName(QStringLiteral("Tätigkeiten"));
    buildControls();
}

TDialogTaetig::~TDialogTaetig() = default;

void TDialogTaetig::buildControls()
{
    QWidget* client = ClientWidget();
    auto* main = new QVBoxLayout(client);
    auto* top = new QHBoxLayout;
    FrameGridTaetigkeiten = new TFrameGridTaetigkeiten(client);
    FrameGridTaetigkeiten->setObjectName(QStringLiteral("FrameGridTaetigkeiten"));
    FrameGridTaetigkeiten->vst->setAccessibleName(QStringLiteral("Liste der Tätigkeiten"));
    top->addWidget(FrameGridTaetigkeiten, 1);
    auto* side = new QVBoxLayout;
    BtnUp = taetigButton(client, "BtnUp", QStringLiteral("▲"), QStringLiteral("Zeile nach oben"));
    BtnDown = taetigButton(client, "BtnDown", QStringLiteral("▼"), QStringLiteral("Zeile nach unten"));
    BtnGruppe = taetigButton(client, "BtnGruppe", QStringLiteral("Gruppe"), QStringLiteral("Gruppenüberschrift einfügen"));
    BtnSort = taetigButton(client, "BtnSort", QStringLiteral("A-Z"), QStringLiteral("alphabetisch sortieren"));
    BtnZeileAnf = taetigButton(client, "BtnZeileAnf", QStringLiteral("Anfügen"), QStringLiteral("Zeile an Ende anfügen"));
    BtnZeileEinf = taetigButton(client, "BtnZeileEinf", QStringLiteral("Einfügen"), QStringLiteral("Zeile einfügen"));
    BtnZeileLoeschen = taetigButton(client, "BtnZeileLoeschen", QStringLiteral("Löschen"), QStringLiteral("Zeile löschen"));
    BtnExpand = taetigButton(client, "BtnExpand", QStringLiteral("+"), QStringLiteral("Alle aufklappen"));
    BtnCollapse = taetigButton(client, "BtnCollapse", QStringLiteral("−"), QStringLiteral("Alle zuklappen"));
    for (QPushButton* b : {BtnUp, BtnDown, BtnGruppe, BtnSort, BtnZeileAnf, BtnZeileEinf, BtnZeileLoeschen, BtnExpand, BtnCollapse})
        side->addWidget(b);
    side->addStretch();
    top->addLayout(side);
    main->addLayout(top, 1);

    auto* such = new QHBoxLayout;
    such->addWidget(new QLabel(QStringLiteral("Suchen in:"), client));
    cbSuchFeld = new QComboBox(client);
    cbSuchFeld->setObjectName(QStringLiteral("cbSuchFeld"));
    cbSuchFeld->setAccessibleName(QStringLiteral("Suchen in"));
    cbSuchFeld->addItems({QStringLiteral("Bezeichnung"), QStringLiteral("Bemerkung")});
    such->addWidget(cbSuchFeld);
    such->addWidget(new QLabel(QStringLiteral("nach"), client));
    EditSuchNr = new QLineEdit(client);
    EditSuchNr->setObjectName(QStringLiteral("EditSuchNr"));
    EditSuchNr->setAccessibleName(QStringLiteral("Suchtext"));
    // Lets eventFilter handle the arrow keys and Enter while the user types a search text.
    EditSuchNr->installEventFilter(this);
    such->addWidget(EditSuchNr, 1);
    btnCloseSuche = new QToolButton(client);
    btnCloseSuche->setObjectName(QStringLiteral("btnCloseSuche"));
    btnCloseSuche->setText(QStringLiteral("×"));
    btnCloseSuche->setToolTip(QStringLiteral("Suche beenden"));
    btnCloseSuche->setAccessibleName(QStringLiteral("Suche beenden"));
    btnCloseSuche->hide();
    such->addWidget(btnCloseSuche);
    btnOpt = new QToolButton(client);
    btnOpt->setObjectName(QStringLiteral("btnOpt"));
    btnOpt->setText(QStringLiteral("…"));
    btnOpt->setToolTip(QStringLiteral("Suchoptionen"));
    btnOpt->setAccessibleName(QStringLiteral("Suchoptionen"));
    such->addWidget(btnOpt);
    pmSuch = new QMenu(this);
    pmSuch->setObjectName(QStringLiteral("pmSuch"));
    // An action group is exclusive by default: checking one entry unchecks the other, which is why
    // refill needs to ask mpAnfang alone.
    auto* group = new QActionGroup(pmSuch);
    mpGanz = pmSuch->addAction(QStringLiteral("Suchen im gesamten Text"));
    mpAnfang = pmSuch->addAction(QStringLiteral("Suchen am Textanfang"));
    for (QAction* a : {mpGanz, mpAnfang}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    mpGanz->setChecked(true);
    main->addLayout(such);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = taetigButton(client, "BtnOK", QStringLiteral("&OK"), QStringLiteral("OK"));
    BtnAbbrechen = taetigButton(client, "BtnAbbrechen", QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechen"));
    BtnHilfe = taetigButton(client, "BtnHilfe", QStringLiteral("&Hilfe"), QStringLiteral("Hilfe"));
    for (QPushButton* b : {BtnOK, BtnAbbrechen, BtnHilfe})
        buttons->addWidget(b);
    main->addLayout(buttons);

    TFrameGridTaetigkeiten* f = FrameGridTaetigkeiten;
    connect(BtnUp, &QPushButton::clicked, this, [f] { f->MoveUpDown(true); });
    connect(BtnDown, &QPushButton::clicked, this, [f] { f->MoveUpDown(false); });
    // The group goes through the same SaveToDB as OK, so a later cancel does not take it back. An
    // exception is caught here because it must not leave a slot and pass through Qt's event
    // handling.
    connect(BtnGruppe, &QPushButton::clicked, this, [f] {
        if (auto* added = static_cast<TTaetigItem*>(f->InsertHeader())) {
            added->SetBezeich(QStringLiteral("Neue Gruppe"));
            added->hot = false;
        }
        // a new group is stored at once
        try {
            f->SaveToDB();
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));
        }
    });
    connect(BtnSort, &QPushButton::clicked, this, [f] {
        if (AskYesNo(taetigText(6791), 0) == mrYes)
            f->SortTaetigkeiten();
    });
    connect(BtnZeileEinf, &QPushButton::clicked, this, [this] { newRow(true); });
    connect(BtnZeileAnf, &QPushButton::clicked, this, [this] { newRow(false); });
    connect(BtnZeileLoeschen, &QPushButton::clicked, this, [f] { f->DeleteRecord(); });
    connect(BtnExpand, &QPushButton::clicked, this, [this, f] {
        f->ExpandAll();
        // Remembered for the settings file; formShow hands the value to the grid as its default
        // the next time the window opens.
        m_expanded = true;
    });
    connect(BtnCollapse, &QPushButton::clicked, this, [this, f] {
        f->CollapseAll();
        m_expanded = false;
    });
    // Filters on each change of the text. The button to end the search is visible just while there
    // is text.
    connect(EditSuchNr, &QLineEdit::textChanged, this, [this](const QString& text) {
        btnCloseSuche->setVisible(!text.isEmpty());
        refill();
    });
    connect(cbSuchFeld, &QComboBox::currentIndexChanged, this, [this] { refill(); });
    // Clearing the field fires textChanged, which hides this button and refills the grid, so
    // nothing more is needed here.
    connect(btnCloseSuche, &QToolButton::clicked, EditSuchNr, &QLineEdit::clear);
    connect(btnOpt, &QToolButton::clicked, this, [this] { pmSuch->popup(btnOpt->mapToGlobal(QPoint(0, btnOpt->height()))); });
    // "triggered" comes from the user's choice alone, not from setChecked, so formShow can set the
    // menu entries without a refill.
    connect(mpGanz, &QAction::triggered, this, [this] { refill(); });
    connect(mpAnfang, &QAction::triggered, this, [this] { refill(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] { closeWith(mrCancel); });
    connect(BtnHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(514); });
}

// At most 640 wide, less if the parent panel is narrower: a viewport of 500 gives 500, one of 1200
// gives 640, and no panel gives 640. The height follows the same rule with 520.
int TDialogTaetig::GetDefaultWidth()
{
    return ParentPanel() ? qMin(ParentPanel()->viewport()->width(), 640) : 640;
}

int TDialogTaetig::GetDefaultHeight()
{
    return ParentPanel() ? qMin(ParentPanel()->viewport()->height(), 520) : 520;
}

void TDialogTaetig::showEvent(QShowEvent* event)
{
    TvroChildForm::showEvent(event);
    // Show events come again whenever the window is hidden and shown. Without the flag the list
    // would be reloaded and the activity in m_newTaetig added once more.
    if (!m_shown) {
        m_shown = true;
        formShow();
    }
}

void TDialogTaetig::formShow()
{
    // Starts with the read filter of the user's rights; a filter of the user's own is joined to it
    // in ApplyFilter.
    m_gesamtFilter = RechteFilterR;
    TTaetigItem* root = FrameGridTaetigkeiten->Root();
    // The menu entries must be set before the combo box. Changing the combo's index runs refill,
    // which writes the menu state back to the root: with "from start" stored as true and field 1,
    // the other order would reset it to false before it was read.
    mpAnfang->setChecked(root->SearchOnlyFromStart());
    mpGanz->setChecked(!root->SearchOnlyFromStart());
    cbSuchFeld->setCurrentIndex(root->SearchFieldIndex());
    // Must be set before loadList, whose FillGrid builds the rows.
    FrameGridTaetigkeiten->ExpandedByDefault = m_expanded;
    loadList();
    if (m_newTaetig.isEmpty())
        return;
    // the new activity goes last into the selected row's group, or the last group
    bool hasGroup = false;
    // Looks at the top level alone, where a single header is enough. Without a group nothing is
    // added and the dialog just shows the list.
    for (THierarchieItem* i = root->GetFirstChild(); i; i = i->GetNextSibling())
        hasGroup = hasGroup || static_cast<TVstGridDataCustom*>(i)->Typ == stHeader;
    if (!hasGroup)
        return;
    if (auto* added = static_cast<TTaetigItem*>(FrameGridTaetigkeiten->AddItem())) {
        added->SetBezeich(m_newTaetig);
        added->hot = false;
        // focusRow looks the item up in the grid's model, so the grid is filled with the new item
        // first.
        FrameGridTaetigkeiten->FillGrid();
        focusRow(added, true);
    }
}

// Reads the list anew and puts the focus on the first row that is not a group header. A failed
// load is reported and leaves the focus where it was; a list with no such row leaves no row
// focused by this method.
void TDialogTaetig::loadList()
{
    try {
        FrameGridTaetigkeiten->LoadFromDB(m_gesamtFilter);
        FrameGridTaetigkeiten->FillGrid();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
        return;
    }
    FrameGridTaetigkeiten->vst->setFocus();
    for (const TVstGridDataCustom* i : FrameGridTaetigkeiten->Model()->ItemsInViewOrder())
        if (i->Typ != stHeader) {
            focusRow(i, false);
            break;
        }
}

void TDialogTaetig::focusRow(const TVstGridDataCustom* item, bool select)
{
    const QModelIndex index = FrameGridTaetigkeiten->Model()->IndexOfItem(item, 1);
    // An item for which the model has no index is skipped, leaving scroll position and selection
    // as they are.
    if (!index.isValid())
        return;
    FrameGridTaetigkeiten->vst->scrollTo(index);
    // focused only: a new row then goes into the last group, not the focused row's
    FrameGridTaetigkeiten->vst->selectionModel()->setCurrentIndex(
        index, select ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Clear);
}

// Passes the search controls to the root item and builds the grid from it again. The database is
// not read, so edits not yet saved are not replaced by stored values.
void TDialogTaetig::refill()
{
    TTaetigItem* root = FrameGridTaetigkeiten->Root();
    root->SetFilter(EditSuchNr->text());
    root->SetSearchFieldIndex(cbSuchFeld->currentIndex());
    root->SetSearchOnlyFromStart(mpAnfang->isChecked());
    FrameGridTaetigkeiten->FillGrid();
}

void TDialogTaetig::newRow(bool insert)
{
    TFrameGridTaetigkeiten* f = FrameGridTaetigkeiten;
    // In an empty list there is no row to insert before, so "insert" falls back to appending.
    TVstGridDataCustom* added = insert && f->Root()->ChildCount() > 0 ? f->InsertItem() : f->AddItem();
    auto* item = static_cast<TTaetigItem*>(added);
    // The cast keeps a null pointer null, so this catches a refusal by either call, and the user
    // is told why no row appears.
    if (!item) {
        ShowInfoMsg(taetigText(6792));
        return;
    }
    item->SetBezeich(QStringLiteral("Neuer Eintrag"));
    item->hot = false;
    f->FillGrid();
    focusRow(item, true);
}

// Saves, then offers the list to the service if synchronisation is on, then closes. m_loop is set
// just during ExecModal and so tells the modal use from the docked one. After a failed save the
// docked window stays open with its edits, while the modal one closes with mrOk.
void TDialogTaetig::okClicked()
{
    try {
        FrameGridTaetigkeiten->SaveToDB();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
        if (m_loop)
            closeWith(mrOk);  // the modal use ends with its button in every case
        return;
    }
    // With the synchronisation on, the service gets the saved list; the window stays open
    // when the user declines or the service refuses (the modal use ends in every case).
    if (PellixSyncInstance().DoSync) {
        TPellixTaetigMobile mobile(PellixSyncInstance());
        bool sent = false;
        try {
            sent = FrameGridTaetigkeiten->SaveToMobile(mobile);
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));
        }
        // The database already holds the list at this point, and declining does not undo that. Not
        // sent and docked: the window stays open. Not sent but modal, or sent: it closes with
        // mrOk.
        if (!sent && !m_loop)
            return;
    }
    closeWith(mrOk);
}

void TDialogTaetig::closeWith(int result)
{
    // Set before close(), because closeEvent ends the loop and ExecModal then returns this value.
    // Closing by the title bar does not come through here and leaves the mrCancel set by
    // ExecModal.
    m_modalResult = result;
    close();
}

// Lets the user go from the search text straight into the list. An up or down arrow moves the
// focus to the tree and is replayed there as a press and a release, so that the first stroke
// already moves the row. Returning true keeps the handled key from the edit field.
bool TDialogTaetig::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditSuchNr && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            QWidget* tree = FrameGridTaetigkeiten->vst;
            tree->setFocus();
            QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers());
            QKeyEvent release(QEvent::KeyRelease, key->key(), key->modifiers());
            QApplication::sendEvent(tree, &press);
            QApplication::sendEvent(tree, &release);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // the search closes the window with OK, without saving
            closeWith(mrOk);
            return true;
        }
    }
    return TvroChildForm::eventFilter(watched, event);
}

// Offers one and the same field whatever the argument, as a new object on each call. The display
// name falls back to the field name both without the string table and when the table has no text
// for it.
TFilterField* TDialogTaetig::GetFilterField(int)
{
    auto* f = new TFilterField();
    f->FieldName = QStringLiteral("KUERZEL");
    f->TableName = QStringLiteral("Taetigkeiten");
    f->FieldTyp = QLatin1Char('S');
    const TSprachStringsTxt* s = SprachStrings();
    f->DisplayName = s ? s->GetFieldDisplayName(f->FieldName, false) : f->FieldName;
    if (f->DisplayName.isEmpty())
        f->DisplayName = f->FieldName;
    return f;
}

// Joins the user's filter with that of the rights. The brackets keep an "or" inside one part:
// "A=1" and "B=2 or C=3" give "(A=1) and (B=2 or C=3)"; without them, rows with C=3 would pass
// whatever A is. If one part is empty, the other stands alone without brackets.
void TDialogTaetig::ApplyFilter()
{
    const QString own = FilterString.trimmed();
    const QString read = RechteFilterR.trimmed();
    if (own.isEmpty())
        m_gesamtFilter = read;
    else if (read.isEmpty())
        m_gesamtFilter = own;
    else
        m_gesamtFilter = QLatin1Char('(') + own + QStringLiteral(") and (") + read + QLatin1Char(')');
    loadList();
}

void TDialogTaetig::DeleteFilter()
{
    TvroChildForm::DeleteFilter();
    // Goes back to the filter of the rights, not to none, so deleting the user's filter does not
    // widen what may be read.
    m_gesamtFilter = RechteFilterR;
    loadList();
}

void TDialogTaetig::GroesseLesen2(TExtIniFile& RegIniFile)
{
    const QString section = objectName();
    m_expanded = RegIniFile.ReadBool(section, QStringLiteral("Expanded"), true);
    TTaetigItem* root = FrameGridTaetigkeiten->Root();
    root->SetSearchOnlyFromStart(RegIniFile.ReadBool(section, QStringLiteral("SearchOnlyFromStart"), false));
    // The field box has two entries, so a stored value is forced into 0 to 1: 7 becomes 1, -1
    // becomes 0.
    root->SetSearchFieldIndex(qBound(0, RegIniFile.ReadInteger(section, QStringLiteral("SearchFieldIndex"), 0), 1));
    FrameGridTaetigkeiten->LoadColumns(section, RegIniFile);
}

// Keys and section must match those in GroesseLesen2. The search options come from the root item,
// which refill keeps in step with the controls; the search text itself is not stored.
void TDialogTaetig::GroesseSpeichern2(TExtIniFile& RegIniFile)
{
    const QString section = objectName();
    RegIniFile.WriteBool(section, QStringLiteral("Expanded"), m_expanded);
    TTaetigItem* root = FrameGridTaetigkeiten->Root();
    RegIniFile.WriteBool(section, QStringLiteral("SearchOnlyFromStart"), root->SearchOnlyFromStart());
    RegIniFile.WriteInteger(section, QStringLiteral("SearchFieldIndex"), root->SearchFieldIndex());
    FrameGridTaetigkeiten->SaveColumns(section, RegIniFile);
}

// Without a parent panel nothing is written, so the 600 by 500 size given in AddTaetigModal does
// not replace the stored one.
void TDialogTaetig::GroesseSpeichern(TExtIniTyp typ, const QString& FileName)
{
    // the modal use keeps the docked window's geometry
    if (ParentPanel())
        TvroChildForm::GroesseSpeichern(typ, FileName);
}

void TDialogTaetig::closeEvent(QCloseEvent* event)
{
    TvroChildForm::closeEvent(event);
    // Null outside ExecModal, where there is no loop to end.
    if (m_loop)
        m_loop->quit();
}

// Shows the window and waits in a loop of its own until closeEvent ends it. The modality is set
// before show(), as Qt applies it when the window is shown. show() also runs formShow, so the list
// is loaded before the loop starts.
int TDialogTaetig::ExecModal()
{
    m_modalResult = mrCancel;
    setWindowModality(Qt::ApplicationModal);
    show();
    // recorded as a dialog's run: the main window's commands wait, the owner stays
    const TModalRun run(*this);
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    // The loop is a local object; a close event arriving after this method must not reach it.
    m_loop = nullptr;
    return m_modalResult;
}

bool AddTaetigModal(QWidget* parent, const QString& taetig, const QString& readFilter)
{
    TWindowRequest request;
    request.name = QStringLiteral("FrmTaet");
    request.right = 2;
    request.readFilter = readFilter;
    TDialogTaetig dlg(request);
    dlg.setWindowFlag(Qt::Dialog);
    dlg.resize(600, 500);
    // Centres the dialog on the caller's window: with its centre at (960, 540) and a size of 600
    // by 500, the corner goes to (660, 290). Without a parent the position is left to the system.
    if (QWidget* top = parent ? parent->window() : nullptr)
        dlg.move(top->geometry().center() - QPoint(dlg.width() / 2, dlg.height() / 2));
    // Must come before ExecModal, whose show() runs formShow, where the new activity is put into
    // the list.
    dlg.AddTaetig(taetig);
    return dlg.ExecModal() == mrOk;
}

// Has to run before a window is requested under this name. The factory creates a new window on
// each call and hands it over without a parent.
void RegisterTaetigkeiten()
{
    RegisterWindowFactory(QStringLiteral("FrmTaet"), [](const TWindowRequest& request) -> QWidget* {
        return new TDialogTaetig(request);
    });
}
