/*
 * Edits the rights of one employee on forms and reports. TFrameGridRechte shows a list of areas as
 * a tree and changes the list's items in place through pickers, the clipboard or the Delete key;
 * its rows only point to those items. TFrameRechte2 puts one grid on each of two tabs, supplies
 * the callbacks that open the filter dialogs, and loads and saves both grids together with the two
 * project flags. Init must fill the lists before GetRechte loads values into them. User edits end
 * in OnChanged, while loading does not.
 */
#include "FrameRechte2.h"

#include "ConnectionFactory.h"
#include "DialogFilterRepEinst.h"
#include "DialogReportCustom.h"
#include "DialogRunner.h"
#include "ExtIniFile.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "FilterDialog.h"
#include "FilterFrame.h"
#include "FormList.h"
#include "ListPopUpForms.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "PopupWahlRechte.h"
#include "RechteWork.h"
#include "Sprache.h"
#include "Transaction.h"
#include "VstGridModel.h"
#include "WindowTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A grid row standing for one area of the grid's list (the list owns the areas).
class TRechtZeile final : public TVstGridDataCustom {
public:
    // Address of an element in the grid's list. Rows must be rebuilt whenever that list moves or
    // replaces its elements.
    TRechtItem* item = nullptr;
};

// Returns the language text, or the UTF-8 fallback when no string table is set or its entry is
// empty.
QString rechteEditorText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// Column 1 of an area row is painted cream, so that the cells one may pick stand out.
class TRechtNameDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The cast holds only while the view works directly on a TVstGridModel; a proxy model in
        // between would break it.
        const auto* model = static_cast<const TVstGridModel*>(index.model());
        const TVstGridDataCustom* row = model->ItemFromIndex(index);
        if (row && row->Typ != stHeader)
            option->backgroundBrush = QBrush(QColor(255, 251, 240));
    }
};

QPushButton* rechteButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // The mnemonic mark is removed for screen readers: "alle &Nein" becomes "alle Nein".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return b;
}

}  // namespace

TFrameGridRechte::TFrameGridRechte(QWidget* parent) : TFrameGridCustom(parent)
{
    PopupEnabled = false;
    vst->setContextMenuPolicy(Qt::NoContextMenu);
    // Only the right and the two filter columns take the focus, so GetFocusedColumn normally gives
    // 2 to 4, or -1 without a current cell.
    vst->FocusAllowed = [](const QModelIndex& index) { return index.column() >= 2 && index.column() <= 4; };
    PopFormButton->OnCreatePopUpForm = [this](QWidget* owner) { return createPicker(owner); };
    vst->setItemDelegateForColumn(1, new TRechtNameDelegate(vst));
    // Builds a tree of two levels from the flat list. An item with fTyp 0 starts a new top row and
    // the items after it become its children: H1, A, B, H2, C gives H1 with A and B, and H2 with
    // C. Items before the first header stay at the top level.
    OnFillDataList = [this](TVstGridDataCustom* root) {
        root->Clear();
        TVstGridDataCustom* header = nullptr;
        // Must iterate by reference, because the row keeps the address of the item beyond the
        // loop.
        for (TRechtItem& it : m_items.Items()) {
            auto row = std::make_unique<TRechtZeile>();
            row->item = &it;
            row->Typ = it.fTyp == 0 ? stHeader : stNode;
            row->Id = it.Id;
            row->Name = it.Name;
            if (it.fTyp == 0 || !header) {
                TVstGridDataCustom* added = root->AddChild(std::move(row));
                if (it.fTyp == 0)
                    header = added;
            } else {
                header->AddChild(std::move(row));
            }
        }
    };
    connect(vst, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // The button's visibility stands for "may be edited", so a double click does nothing on
        // headers or in read-only mode.
        if (index.column() >= 2 && PopFormButton->isVisible())
            PopFormButton->Click();
    });
}

// Gives null for a null row or a row of another class, so callers can pass a lookup result without
// testing it first.
TRechtItem* TFrameGridRechte::ItemOf(const TVstGridDataCustom* row)
{
    const auto* z = dynamic_cast<const TRechtZeile*>(row);
    return z ? z->item : nullptr;
}

// Builds the area list from the global form or report list. If that list does not exist, the grid
// is still set up, but empty.
void TFrameGridRechte::Init(TRechteGridTyp typ)
{
    std::vector<TRechtItem> items;
    auto add = [&items](const TFormItemCustom& e, int nr) {
        TRechtItem it;
        it.Name = e.Name;
        it.Id = e.ID;
        it.fTyp = e.isHeader ? 0 : 1;
        it.fDisplayName = e.DisplayName;
        it.fNr = nr;
        it.fRechteList = RechteEigeneTexte(e.Name);
        items.push_back(it);
    };
    if (typ == TRechteGridTyp::trgForms && FormList()) {
        // fNr is the position in the full list, counting hidden forms too: with the second of
        // three forms hidden, the others get 1 and 3. The expand state is stored under this
        // number, so hiding a form does not shift the keys of the others.
        for (int i = 0; i < FormList()->Count(); ++i)
            if (FormList()->GetItem(i)->visible())
                add(*FormList()->GetItem(i), i + 1);
    } else if (typ == TRechteGridTyp::trgReports && ReportList()) {
        for (int i = 0; i < ReportList()->Count(); ++i)
            add(*ReportList()->GetItem(i), i + 1);
    }
    InitItems(typ, std::move(items));
}

void TFrameGridRechte::InitItems(TRechteGridTyp typ, std::vector<TRechtItem> items)
{
    m_typ = typ;
    const bool reps = typ == TRechteGridTyp::trgReports;
    SetColumns({QString(), reps ? QStringLiteral("Report") : QStringLiteral("Formular"), QStringLiteral("Recht"),
                reps ? QStringLiteral("Filter") : QStringLiteral("Filter (lesen)"),
                reps ? QStringLiteral("Einstellungen") : QStringLiteral("Filter (schreiben)")},
               {30, 130, 80, 200, 200});
    // Existing rows still point into the replaced list, so the reset and refill must follow before
    // any row is read.
    m_items.Items() = std::move(items);
    ResetDataList();
    FillDataList();
    FillGrid();
    ExpandAll();
    if (GetFirst())
        vst->scrollTo(Model()->IndexOfItem(GetFirst()));
}

// Both grids may write to the same section, so the prefix keeps their keys apart.
QString TFrameGridRechte::RegPrefix() const
{
    return m_typ == TRechteGridTyp::trgReports ? QStringLiteral("RepsNodeExpand") : QStringLiteral("FormsNodeExpand");
}

void TFrameGridRechte::LoadRechte(const QString& kuerzel)
{
    m_items.LoadFromDB(kuerzel);
    // A repaint is enough here, because CellText reads the items each time a cell is drawn.
    Repaint();
}

// Opens no transaction itself; PostRechte puts one around both grids. The notes are returned
// instead of shown, so that the caller can wait until after the commit.
QStringList TFrameGridRechte::SaveRechte(const QString& kuerzel, TRechteWork& rw)
{
    QStringList hinweise = m_items.SaveToDB(kuerzel, rw);
    Repaint();
    return hinweise;
}

void TFrameGridRechte::SetAlleRechte(int value)
{
    m_items.SetAlleRechte(value);
    Repaint();
}

void TFrameGridRechte::SetReadOnly(bool on)
{
    m_readOnly = on;
    // Must come after m_readOnly is set, since PopupVisibleInColumn reads it.
    UpdatePopupButton();
}

void TFrameGridRechte::Repaint() { vst->viewport()->update(); }

// Returns null on a header row too, so that editing, copying and pasting reach only real areas.
TRechtItem* TFrameGridRechte::GetCurrentItem() const
{
    TRechtItem* it = ItemOf(Model()->ItemFromIndex(vst->currentIndex()));
    return it && it->fTyp == 1 ? it : nullptr;
}

int TFrameGridRechte::GetFocusedColumn() const { return vst->currentIndex().column(); }

// Finds the first row whose area has this internal name (Name, not the displayed one), or null.
TVstGridDataCustom* TFrameGridRechte::RowOf(const QString& bereich) const
{
    for (const TVstGridDataCustom* row : Model()->ItemsInViewOrder()) {
        const TRechtItem* it = ItemOf(row);
        if (it && it->Name == bereich)
            return const_cast<TVstGridDataCustom*>(row);
    }
    return nullptr;
}

QString TFrameGridRechte::CellText(const TVstGridDataCustom* row, int column) const
{
    const TRechtItem* it = ItemOf(row);
    if (!it)
        return {};
    switch (column) {
    case 1:
        return it->fDisplayName;
    case 2:
        return it->fTyp == 1 ? RechtLevelText(*it, m_typ) : QString();
    case 3:
        return it->fFilterRDisplay;
    case 4:
        // Placeholder for the display only; the item's own filter text stays empty.
        if (it->fFilterWDisplay.isEmpty() && m_typ == TRechteGridTyp::trgForms && it->Id == 300)
            return QStringLiteral("Einstellungen");
        return it->fFilterWDisplay;
    default:
        return {};
    }
}

// The column comes from the caller but the row is the current one, so the answer holds only for
// the current row.
bool TFrameGridRechte::PopupVisibleInColumn(int Column)
{
    if (m_readOnly || Column < 2)
        return false;
    const TRechtItem* it = ItemOf(Model()->ItemFromIndex(vst->currentIndex()));
    return it && it->fTyp == 1;
}

// Common end of each edit made in the grid. LoadRechte and SetAlleRechte only repaint, so their
// callers decide whether to report a change.
void TFrameGridRechte::changed()
{
    Repaint();
    if (OnChanged)
        OnChanged();
}

bool TFrameGridRechte::KeyPress(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->matches(QKeySequence::Copy) || (ctrl && event->key() == Qt::Key_Insert)) {
        CopyToClipboard();
        return true;
    }
    if (event->matches(QKeySequence::Paste) || (event->modifiers() & Qt::ShiftModifier && event->key() == Qt::Key_Insert)) {
        PasteFromClipboard();
        return true;
    }
    TRechtItem* it = GetCurrentItem();
    const int col = GetFocusedColumn();
    // Filter, display text and row info describe one filter and must be cleared together. In
    // read-only mode nothing is cleared, but the key is still consumed so that the base class does
    // not act on it.
    if (event->key() == Qt::Key_Delete && it && (col == 3 || col == 4)) {
        if (!m_readOnly) {
            (col == 3 ? it->fFilterR : it->fFilterW).clear();
            (col == 3 ? it->fFilterRDisplay : it->fFilterWDisplay).clear();
            (col == 3 ? it->fRowInfoR : it->fRowInfoW).clear();
            changed();
        }
        return true;
    }
    // If the button is hidden, these keys fall through to the base class.
    if ((event->key() == Qt::Key_F2 || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) && it
        && PopFormButton->isVisible()) {
        PopFormButton->Click();
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return true;  // Enter never adds a row here
    return TFrameGridCustom::KeyPress(event);
}

// Works in read-only mode as well. If the cell yields no text, the clipboard keeps its content.
void TFrameGridRechte::CopyToClipboard() const
{
    const TRechtItem* it = GetCurrentItem();
    const QString text = it ? RechtKopieText(*it, GetFocusedColumn()) : QString();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void TFrameGridRechte::PasteFromClipboard()
{
    TRechtItem* it = GetCurrentItem();
    if (m_readOnly || !it)
        return;
    // RechtEinfuegen works directly on the item. Error and change are tested separately, because
    // the result reports them independently.
    const TRechtEinfuegen eingefuegt = RechtEinfuegen(*it, GetFocusedColumn(), QApplication::clipboard()->text());
    if (!eingefuegt.fehler.isEmpty())
        ShowErrorMsg(eingefuegt.fehler);
    if (eingefuegt.geaendert)
        changed();
}

// Opens the dialog for a cell in column 3 or 4. Column 4 has two meanings: settings for reports
// and for FrmPrj1, a write filter for the other forms. A locked settings cell explains itself with
// a message, while a closed filter cell just does nothing.
void TFrameGridRechte::filterZelle(TRechtItem& item, int column)
{
    const bool einstellungen = column == 4 && (m_typ == TRechteGridTyp::trgReports || item.Name == QLatin1String("FrmPrj1"));
    if (einstellungen && !RechtEinstellungenErlaubt(item, m_typ)) {
        ShowInfoMsg(rechteEditorText(1520, "Einstellungen können nur für das Recht \"nur Einst.\" gewählt werden."));
        return;
    }
    // Without a FilterVerfuegbar callback, the filter counts as available.
    if (!einstellungen && (!RechtFilterZelleOffen(item, column, m_typ) || (FilterVerfuegbar && !FilterVerfuegbar(item, column))))
        return;
    // The callback returns true only when the item was altered, so cancelling does not mark the
    // data as changed.
    if (OnEditFilter && OnEditFilter(item, column))
        changed();
}

// Creates the popup for the focused cell. Only column 2 yields a popup form; for the filter
// columns the modal dialog has already run inside this call when null is returned.
TPopUpForm* TFrameGridRechte::createPicker(QWidget* owner)
{
    TRechtItem* it = GetCurrentItem();
    const int col = GetFocusedColumn();
    if (!it || m_readOnly)
        return nullptr;
    if (col == 3 || col == 4) {
        filterZelle(*it, col);
        return nullptr;
    }
    if (col != 2)
        return nullptr;
    // The callback keeps the name and not the item pointer. The item is looked up again when the
    // popup closes, so a list replaced meanwhile leaves no dangling pointer, and a vanished area
    // is ignored.
    const QString bereich = it->Name;
    auto apply = [this, bereich](int value) {
        if (TRechtItem* target = m_items.FindByName(bereich)) {
            target->fRecht = value;
            changed();
        }
    };
    if (m_typ == TRechteGridTyp::trgForms) {
        // The project forms and FrmResPlan share one picker class in two modes, and FrmPrj1 has
        // its own. Their Wert is stored directly as the right, whereas the plain list further down
        // stores an index.
        const bool prj = bereich == QLatin1String("FrmProj") || bereich == QLatin1String("FrmTlst2");
        if (prj || bereich == QLatin1String("FrmResPlan")) {
            auto* p = new TPopUpFormWahlPrjRechte(owner, prj ? TPopUpFormWahlPrjRechte::tProjekt
                                                             : TPopUpFormWahlPrjRechte::tResPlan);
            p->SetWert(it->fRecht);
            p->PopUpClosed = [p, apply](TPopUpForm*, int mr, const QString&) {
                if (mr == mrOk)
                    apply(p->Wert());
            };
            return p;
        }
        if (bereich == QLatin1String("FrmPrj1")) {
            auto* p = new TPopUpFormWahlPrjUebersRechte(owner);
            // A negative right is shown as 0; the item itself changes only on OK.
            p->SetWert(it->fRecht < 0 ? 0 : it->fRecht);
            p->PopUpClosed = [p, apply](TPopUpForm*, int mr, const QString&) {
                if (mr == mrOk)
                    apply(p->Wert());
            };
            return p;
        }
    }
    // An area's own texts take precedence over the grid's standard ones. The position in the list
    // is the stored right, so picking the third entry stores 2; reordering the texts would change
    // the meaning of saved values.
    const QStringList texte = it->fRechteList.isEmpty() ? RechteGridTexte(m_typ) : it->fRechteList;
    auto* p = new TPopUpFormWahlListe(owner);
    for (const QString& t : texte)
        p->Add(t);
    p->SetIndex(RechtLevelText(*it, m_typ));
    p->PopUpClosedIndex = [apply](TPopUpForm*, int mr, int index) {
        // The index can be negative when no entry is chosen, and that must not be stored as a
        // right.
        if (mr == mrOk && index >= 0)
            apply(index);
    };
    return p;
}

void TFrameGridRechte::GroesseSpeichern(const QString& section, TExtIniFile& ini) const
{
    for (const TVstGridDataCustom* row : Model()->ItemsInViewOrder()) {
        const TRechtItem* it = ItemOf(row);
        // The stored value is true for a collapsed group, despite the key's name. The number is
        // padded to two digits: a collapsed header with fNr 7 in the forms grid writes
        // FormsNodeExpand07 = true.
        if (it && it->fTyp == 0)
            ini.WriteBool(section, RegPrefix() + QStringLiteral("%1").arg(it->fNr, 2, 10, QLatin1Char('0')),
                          !vst->isExpanded(Model()->IndexOfItem(row)));
    }
}

// Counterpart of GroesseSpeichern with the same inverted value. The default true means that a
// group without an entry is collapsed.
void TFrameGridRechte::GroesseLesen(const QString& section, TExtIniFile& ini)
{
    for (const TVstGridDataCustom* row : Model()->ItemsInViewOrder()) {
        const TRechtItem* it = ItemOf(row);
        if (it && it->fTyp == 0)
            vst->setExpanded(Model()->IndexOfItem(row),
                             !ini.ReadBool(section, RegPrefix() + QStringLiteral("%1").arg(it->fNr, 2, 10, QLatin1Char('0')), true));
    }
}

TFrameRechte2::TFrameRechte2(QWidget* parent) : QWidget(parent), m_rw(std::make_unique<TRechteWork>())
{
    setObjectName(QStringLiteral("FrameRechte2"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAccessibleName(QStringLiteral("Rechte-Seiten"));
    auto* forms = new QWidget(PageControl);
    auto* reps = new QWidget(PageControl);
    PageControl->addTab(forms, QStringLiteral("Formulare"));
    PageControl->addTab(reps, QStringLiteral("Reports"));

    cbPrjAndereFrm = new QCheckBox(QStringLiteral("Projektfilter gilt auch für andere Formulare"), forms);
    cbPrjAndereRep = new QCheckBox(QStringLiteral("Projektfilter gilt auch für Reports"), forms);
    cbPrjAndereRep->setObjectName(QStringLiteral("cbPrjAndereRep"));
    cbPrjAndereFrm->setAccessibleName(cbPrjAndereFrm->text());
    cbPrjAndereRep->setAccessibleName(cbPrjAndereRep->text());
    BtnFormsNein = rechteButton(QStringLiteral("alle &Nein"), forms);
    BtnFormsNein->setObjectName(QStringLiteral("BtnFormsNein"));
    BtnFormsLesen = rechteButton(QStringLiteral("alle &Nur Lesen"), forms);
    BtnFormsLesen->setObjectName(QStringLiteral("BtnFormsLesen"));
    BtnFormsVoll = rechteButton(QStringLiteral("alle &Voll"), forms);
    BtnFormsVoll->setObjectName(QStringLiteral("BtnFormsVoll"));
    fgForms = new TFrameGridRechte(forms);
    fgForms->setObjectName(QStringLiteral("fgForms"));
    fgForms->vst->setAccessibleName(QStringLiteral("Formulare"));
    auto* fl = new QVBoxLayout(forms);
    auto* fboxes = new QHBoxLayout;
    fboxes->addWidget(cbPrjAndereFrm);
    fboxes->addWidget(cbPrjAndereRep);
    fboxes->addStretch(1);
    auto* fbtns = new QHBoxLayout;
    fbtns->addWidget(BtnFormsNein);
    fbtns->addWidget(BtnFormsLesen);
    fbtns->addWidget(BtnFormsVoll);
    fbtns->addStretch(1);
    fl->addLayout(fboxes);
    fl->addLayout(fbtns);
    fl->addWidget(fgForms, 1);

    BtnRepsNein = rechteButton(QStringLiteral("alle &Nein"), reps);
    BtnRepsVoll = rechteButton(QStringLiteral("alle V&oll"), reps);
    BtnRepsEinst = rechteButton(QStringLiteral("alle Nur &Einstellg."), reps);
    BtnRepsEinst->setObjectName(QStringLiteral("BtnRepsEinst"));
    fgReports = new TFrameGridRechte(reps);
    fgReports->setObjectName(QStringLiteral("fgReports"));
    fgReports->vst->setAccessibleName(QStringLiteral("Reports"));
    auto* rl = new QVBoxLayout(reps);
    auto* rbtns = new QHBoxLayout;
    rbtns->addWidget(BtnRepsNein);
    rbtns->addWidget(BtnRepsVoll);
    rbtns->addWidget(BtnRepsEinst);
    rbtns->addStretch(1);
    rl->addLayout(rbtns);
    rl->addWidget(fgReports, 1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(PageControl);

    // A lower number means more rights: 0 is full, 1 is read only (for reports, settings only) and
    // 2 is none.
    connect(BtnFormsVoll, &QPushButton::clicked, this, [this] { setzeAlle(fgForms, 0); });
    connect(BtnFormsLesen, &QPushButton::clicked, this, [this] { setzeAlle(fgForms, 1); });
    connect(BtnFormsNein, &QPushButton::clicked, this, [this] { setzeAlle(fgForms, 2); });
    connect(BtnRepsVoll, &QPushButton::clicked, this, [this] { setzeAlle(fgReports, 0); });
    connect(BtnRepsEinst, &QPushButton::clicked, this, [this] { setzeAlle(fgReports, 1); });
    connect(BtnRepsNein, &QPushButton::clicked, this, [this] { setzeAlle(fgReports, 2); });
    for (QCheckBox* cb : {cbPrjAndereFrm, cbPrjAndereRep})
        connect(cb, &QCheckBox::toggled, this, [this] {
            // GetRechte sets the boxes while loading, and this must not count as a change by the
            // user.
            if (!m_laden)
                changed();
        });
    for (TFrameGridRechte* g : {fgForms, fgReports}) {
        g->OnChanged = [this] { changed(); };
        g->OnEditFilter = [this, g](TRechtItem& item, int column) { return editFilter(g, item, column); };
        // Reports and column 4 pass without a check, which spares building the fields. For column
        // 3 of a form the fields are built to see if there are any. A form without fields can
        // therefore pass in column 4, and editFilter then returns false without opening a dialog.
        g->FilterVerfuegbar = [g](const TRechtItem& item, int column) {
            return g->Typ() == TRechteGridTyp::trgReports || column == 4 || !FilterFelder(item, g->Typ()).empty();
        };
        // Follows the current cell, so the hint changes with both mouse and keyboard.
        connect(g->vst->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, g] { zeigeHint(g); });
    }
}

// Defined here because unique_ptr needs the complete TRechteWork type to delete it.
TFrameRechte2::~TFrameRechte2() = default;

void TFrameRechte2::Init()
{
    fgForms->Init(TRechteGridTyp::trgForms);
    fgReports->Init(TRechteGridTyp::trgReports);
}

// Takes ownership. A null pointer is ignored, so m_rw stays valid for PostRechte.
void TFrameRechte2::SetRechteWork(std::unique_ptr<TRechteWork> rw)
{
    if (rw)
        m_rw = std::move(rw);
}

// Level 0 allows editing; a higher level locks both grids. The buttons that set all rights stay
// clickable, but setzeAlle then returns without effect.
void TFrameRechte2::SetRecht(int level)
{
    m_recht = level;
    fgForms->SetReadOnly(level > 0);
    fgReports->SetReadOnly(level > 0);
}

// The tab widget itself is left out, so the user can still switch pages while the controls are
// disabled.
void TFrameRechte2::SetEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{BtnFormsNein, BtnFormsLesen, BtnFormsVoll, BtnRepsNein, BtnRepsVoll,
                                                      BtnRepsEinst, fgForms, fgReports, cbPrjAndereFrm, cbPrjAndereRep})
        w->setEnabled(on);
}

bool TFrameRechte2::GetRechte(QString& kuerzel, bool useGrpValues)
{
    bool andere = true, andereRep = true;
    // Read the flags before the grids: kuerzel is a modifiable reference, and both grids must load
    // with the value it holds after this call. Both flags start as true.
    const bool found = RechteFlagsLesen(kuerzel, useGrpValues, andere, andereRep);
    // setChecked emits toggled, so the handler is muted while the loaded values are set.
    m_laden = true;
    cbPrjAndereFrm->setChecked(andere);
    cbPrjAndereRep->setChecked(andereRep);
    m_laden = false;
    fgForms->LoadRechte(kuerzel);
    fgReports->LoadRechte(kuerzel);
    return found;
}

// Writes the flags and both grids in one transaction. An exception in any of the writes skips the
// commit and the notes.
void TFrameRechte2::PostRechte(const QString& kuerzel)
{
    Transaction t(DatabaseConnection());
    RechteFlagsSchreiben(kuerzel, cbPrjAndereFrm->isChecked(), cbPrjAndereRep->isChecked());
    QStringList hinweise = fgForms->SaveRechte(kuerzel, *m_rw);
    hinweise += fgReports->SaveRechte(kuerzel, *m_rw);
    t.commit();
    // Shown only after the commit, so that an open message box does not hold the transaction.
    for (const QString& hinweis : hinweise)
        ShowInfoMsg(hinweis);
}

// Gathers the state of both pages in one object. DatenGeschrieben is the counterpart that puts the
// lists back into the grids.
TRechteDaten TFrameRechte2::Daten() const
{
    TRechteDaten d;
    d.forms = fgForms->Items();
    d.reports = fgReports->Items();
    d.prjAndereFrm = cbPrjAndereFrm->isChecked();
    d.prjAndereRep = cbPrjAndereRep->isChecked();
    return d;
}

void TFrameRechte2::DatenGeschrieben(const TRechteDaten& daten)
{
    for (const QString& hinweis : daten.hinweise)
        ShowInfoMsg(hinweis);
    // The rows are not rebuilt here and keep pointing to their items, so the lists must hold the
    // same areas in the same order as the ones gathered by Daten.
    fgForms->Items() = daten.forms;
    fgReports->Items() = daten.reports;
    fgForms->Repaint();
    fgReports->Repaint();
}

// Unlike the buttons, these two calls do not trigger OnChanged.
void TFrameRechte2::SetAlleFormsVoll() { fgForms->SetAlleRechte(0); }
void TFrameRechte2::SetAlleRepsVoll() { fgReports->SetAlleRechte(0); }

void TFrameRechte2::setzeAlle(TFrameGridRechte* grid, int value)
{
    if (m_recht == 1 || grid->ReadOnly())
        return;
    grid->SetAlleRechte(value);
    // The grid's SetAlleRechte stays silent, so the change is reported here, once for all rows.
    changed();
}

void TFrameRechte2::changed()
{
    if (OnChanged)
        OnChanged();
}

void TFrameRechte2::zeigeHint(TFrameGridRechte* grid)
{
    if (!ShowHint || !FieldHint)
        return;
    const TRechtItem* it = grid->GetCurrentItem();
    const int col = grid->GetFocusedColumn();
    if (!it || col < 0)
        return;
    // Text number from grid and column: forms use 201 to 203 for columns 2 to 4, reports 301 to
    // 303. Column 3 of a form gives 199 + 3 = 202.
    const int nr = (grid->Typ() == TRechteGridTyp::trgReports ? 299 : 199) + col;
    ShowHint(FieldHint(nr).replace(QStringLiteral("%s"), it->fDisplayName));
}

void TFrameRechte2::GroesseSpeichern2(const QString& section, TExtIniFile& ini) const
{
    ini.WriteInteger(section, QStringLiteral("TabSheetRechte"), PageControl->currentIndex());
    fgForms->GroesseSpeichern(section, ini);
    fgReports->GroesseSpeichern(section, ini);
}

// Returns true as soon as one of the grids has the focus, even if its cell had nothing to copy.
// False means the command belongs to some other control.
bool TFrameRechte2::CopyFocusedGrid()
{
    for (TFrameGridRechte* g : {fgForms, fgReports})
        if (g->vst->hasFocus()) {
            g->CopyToClipboard();
            return true;
        }
    return false;
}

bool TFrameRechte2::PasteFocusedGrid()
{
    for (TFrameGridRechte* g : {fgForms, fgReports})
        if (g->vst->hasFocus()) {
            g->PasteFromClipboard();
            return true;
        }
    return false;
}

void TFrameRechte2::GroesseLesen2(const QString& section, TExtIniFile& ini)
{
    // Limits the stored value to the two existing tabs: 5 becomes 1 and -1 becomes 0.
    PageControl->setCurrentIndex(qBound(0, ini.ReadInteger(section, QStringLiteral("TabSheetRechte"), 0), 1));
    fgForms->GroesseLesen(section, ini);
    fgReports->GroesseLesen(section, ini);
}

// Returns the fields that a filter on this area may use; the caller owns them. An empty result
// means that the area cannot be filtered, which is also the case for a report without a dialog of
// the expected class.
std::vector<std::unique_ptr<TFilterField>> TFrameRechte2::FilterFelder(const TRechtItem& item, TRechteGridTyp typ)
{
    std::vector<std::unique_ptr<TFilterField>> fields;
    if (typ == TRechteGridTyp::trgReports) {
        const TReportItem* r = ReportList() ? ReportList()->ReportItemByName(item.Name) : nullptr;
        auto* dlg = r ? qobject_cast<TDialogReportCustom*>(r->ReportDlg.data()) : nullptr;
        if (!dlg)
            return fields;
        // Refresh first, because the count and the fields below are read from the refreshed state.
        dlg->RefreshFilterFields();
        for (int i = 0; i < dlg->GetReportFilterFieldsCount(); ++i) {
            // The report dialog keeps its own fields, so the caller gets copies that it may hand
            // on or delete.
            auto f = std::make_unique<TFilterField>();
            f->Assign(*dlg->GetReportFilterField(i));
            fields.push_back(std::move(f));
        }
        return fields;
    }
    // These two areas can be filtered by Kürzel only, so the single field is built by hand.
    if (item.Name == QLatin1String("FrmStd1") || item.Name == QLatin1String("FrmFav")) {
        auto f = std::make_unique<TFilterField>();
        f->FieldName = QStringLiteral("KUERZEL");
        f->DisplayName = rechteEditorText(1524, "Kürzel");
        f->FieldTyp = QLatin1Char('S');
        fields.push_back(std::move(f));
        return fields;
    }
    // the project overview filters the project window's fields
    const QString quelle = item.Name == QLatin1String("FrmPrj1") ? QStringLiteral("FrmProj") : item.Name;
    if (!HasFilterFieldSource(quelle))
        return fields;
    TWindowRequest request;
    request.name = quelle;
    request.windowId = item.Id;
    return FilterFieldsOf(request);
}

// Runs the dialog for one filter or settings cell and returns true if the item was updated. The
// item is written only after the dialog is accepted, so cancelling leaves it untouched.
bool TFrameRechte2::editFilter(TFrameGridRechte* grid, TRechtItem& item, int column)
{
    const bool reps = grid->Typ() == TRechteGridTyp::trgReports;
    if (column == 4 && (reps || item.Name == QLatin1String("FrmPrj1"))) {
        const TReportItem* r = reps && ReportList() ? ReportList()->ReportItemByName(item.Name) : nullptr;
        const bool user = reps && item.Name == QLatin1String("RepUser");
        std::unique_ptr<TDialogFilterRepEinst> dlg;
        if (user) {
            auto b = std::make_unique<TDialogFilterBenutzerRepEinst>(this);
            // For RepUser, fFilterR does not hold a single filter but a list with one entry per
            // line. Empty parts are skipped, so an empty text gives an empty list instead of one
            // blank entry.
            b->FilterList = item.fFilterR.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            dlg = std::move(b);
        } else {
            dlg = std::make_unique<TDialogFilterRepEinst>(this);
        }
        if (r) {
            dlg->SetReportDialog(r->ReportDlg.data());
        } else {
            // No report item is at hand, as for FrmPrj1, so name and caption are set here instead
            // of being taken from a report dialog.
            dlg->DlgName = QStringLiteral("DialogPrjUebersEinst");
            dlg->DlgCaption = QStringLiteral("Einstellungen Projektübersicht");
            dlg->SetShowDefault(true);
        }
        dlg->SetFilter(item.fFilterW);
        if (RunDialog(*dlg) != QDialog::Accepted)
            return false;
        item.fFilterW = dlg->Filter();
        item.fFilterWDisplay = dlg->FilterDisplay();
        // Row info belongs to the conditions of the normal filter dialog. Settings have none, so
        // an old value must not remain.
        item.fRowInfoW.clear();
        if (user) {
            // The list can hold several filters, so a fixed text stands in for them in the read
            // column.
            item.fFilterRDisplay = QStringLiteral("(diverse)");
            // The cast is valid because the same flag chose the dialog class above.
            item.fFilterR = static_cast<TDialogFilterBenutzerRepEinst*>(dlg.get())->FilterList.join(QLatin1Char('\n'));
            item.fRowInfoR.clear();
        }
        return true;
    }
    std::vector<std::unique_ptr<TFilterField>> fields = FilterFelder(item, grid->Typ());
    if (fields.empty())
        return false;
    TNKFilterDialog dlg(this);
    dlg.KalenderToday = true;
    dlg.MaSelf = true;
    dlg.SetStandardGelesen(true);
    for (auto& f : fields)
        dlg.AddFilterField(f.release());  // the frame owns them
    // Column 3 works on the R members and column 4 on the W members. Filter, display text and row
    // info are loaded and stored as a set, so that they keep describing the same filter.
    const bool read = column == 3;
    dlg.SetFilterDisplay(read ? item.fFilterRDisplay : item.fFilterWDisplay);
    dlg.SetFilter(read ? item.fFilterR : item.fFilterW);
    dlg.Conditions().SetRowInfoAsString(read ? item.fRowInfoR : item.fRowInfoW);
    if (RunDialog(dlg) != QDialog::Accepted)
        return false;
    (read ? item.fFilterR : item.fFilterW) = dlg.Filter();
    (read ? item.fFilterRDisplay : item.fFilterWDisplay) = dlg.FilterDisplay();
    (read ? item.fRowInfoR : item.fRowInfoW) = dlg.Conditions().RowInfoAsString();
    return true;
}
