/*
 * Shows and edits the holidays of one region in one year. The page owns a single TFeiertageWork,
 * and the grid holds a reference to it, so buttons, ticks and popups all change the same data.
 * After a change the grid is not patched: Refill reads all rows again and puts the cursor back.
 * The flags DoChangeHolidays, m_filling and m_syncing mute widget signals while code fills the
 * widgets, so that only user input reaches the data. Show has to run first, since it loads the
 * definitions and switches the region and year handlers on.
 */
#include "FrameFeiertg.h"

#include "ConnectionFactory.h"
#include "DatabaseErrorBox.h"
#include "DBUtil.h"
#include "DialogRunner.h"
#include "DlgNeuFeiertag.h"
#include "EngineErrorNotice.h"
#include "Global.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "TaskDialog.h"
#include "VarodanError.h"
#include "VstGridModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QSqlDatabase>

namespace {

// The numbers follow the order of the titles given to SetColumns, and CellText, the delegate and
// the popup checks rely on them. A new column has to be entered in both places.
enum { kColName = 0, kColDatum = 1, kColAnteil = 2, kColGueltig = 3 };

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <class W>
W* feiertgNamed(W* w, const QString& objectName, const QString& accessible)
{
    w->setObjectName(objectName);
    w->setAccessibleName(accessible);
    return w;
}

// The share cell of a link in use carries a light grey bar as wide as its share.
class TFeiertagAnteilDelegate final : public QStyledItemDelegate {
public:
    // Keeps a reference to the grid's m_rows, not a copy. Rows replaced by Refill are therefore
    // painted without telling the delegate, but the list has to exist whenever a cell is painted.
    TFeiertagAnteilDelegate(const QList<TFeiertagZeile>& rows, QObject* parent) : QStyledItemDelegate(parent), m_rows(rows) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        // The view's row number is used directly as the index into m_rows, which holds because
        // Refill fills both in the same order. The range check covers a paint while the two differ
        // in length.
        if (row >= 0 && row < m_rows.size() && m_rows[row].checked) {
            // Two pixels stay free above and below the bar. In a cell 70 pixels wide, a share of
            // 50 gives a bar of 35 pixels.
            const QRect r = option.rect.adjusted(0, 2, 0, -2);
            painter->fillRect(QRect(r.left(), r.top(), qRound(r.width() * m_rows[row].prozent / 100.0), r.height()),
                              QColor(226, 226, 226));
        }
        // The normal painting comes second, so the text lies on top of the bar and is not covered
        // by it.
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    const QList<TFeiertagZeile>& m_rows;
};

// Qt reports the main key as Key_Return and the one on the number pad as Key_Enter; both count
// here.
bool feiertgEnter(QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

}  // namespace

// --- share picker ---------------------------------------------------------------------------

TPopUpFormWahlHolidayTyp::TPopUpFormWahlHolidayTyp(QWidget* owner, const QString& value)
    : TPopUpForm(owner, QStringLiteral("PopUpFormWahlHolidayTyp"), QSize(200, 130)), m_choice(value)
{
    setObjectName(QStringLiteral("PopUpFormWahlHolidayTyp"));
    SetResizable(false);
    RbVoll = feiertgNamed(new QRadioButton(QStringLiteral("voll"), this), QStringLiteral("RbVoll"), QStringLiteral("voll"));
    RbHalb = feiertgNamed(new QRadioButton(QStringLiteral("halb"), this), QStringLiteral("RbHalb"), QStringLiteral("halb"));
    RbSonst = feiertgNamed(new QRadioButton(QStringLiteral("sonstiges"), this), QStringLiteral("RbSonst"),
                           QStringLiteral("sonstiges"));
    EditProzent = feiertgNamed(new QSpinBox(this), QStringLiteral("EditProzent"), QStringLiteral("Prozent"));
    EditProzent->setRange(0, 100);
    EditProzent->setSingleStep(5);
    EditProzent->setSuffix(QStringLiteral(" %"));
    BtnOK = feiertgNamed(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("BtnOK"), QStringLiteral("OK"));
    auto* lay = new QGridLayout(this);
    lay->setContentsMargins(RimWidth + 4, RimWidth + 4, RimWidth + 4, RimWidth + 4);
    lay->addWidget(RbVoll, 0, 0);
    lay->addWidget(RbHalb, 1, 0);
    lay->addWidget(RbSonst, 2, 0);
    lay->addWidget(EditProzent, 2, 1);
    lay->addWidget(BtnOK, 3, 1, Qt::AlignRight);
    (m_choice.choice() == THolidayShareChoice::Voll   ? RbVoll
     : m_choice.choice() == THolidayShareChoice::Halb ? RbHalb
                                                      : RbSonst)
        ->setChecked(true);
    // An empty text turns into 0 here, which would show as "0 %". The box is therefore cleared
    // afterwards when the choice holds no number.
    EditProzent->setValue(m_choice.box().toInt());
    if (m_choice.box().isEmpty())
        EditProzent->clear();
    // The radio buttons are not connected yet, so the checked state set above runs no handler and
    // the percent box has to be enabled or disabled by hand.
    sync();
    for (QRadioButton* rb : {RbVoll, RbHalb, RbSonst})
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool on) {
            // Changing the selection fires toggled twice, once for the button going off and once
            // for the one going on. Only the second carries the new choice.
            if (!on)
                return;
            m_choice.choose(rb == RbVoll ? THolidayShareChoice::Voll
                            : rb == RbHalb ? THolidayShareChoice::Halb
                                           : THolidayShareChoice::Sonstiges);
            // ResultText hands over whatever the box contains, so a percent left from "sonstiges"
            // is removed when "voll" or "halb" is picked.
            if (m_choice.choice() != THolidayShareChoice::Sonstiges)
                EditProzent->clear();
            sync();
        });
    connect(BtnOK, &QPushButton::clicked, this, [this] { ClosePopup(mrOk); });
}

void TPopUpFormWahlHolidayTyp::sync() { EditProzent->setEnabled(m_choice.boxEnabled()); }

// The percent has no change handler, so it enters the choice only here. That happens on a copy
// because the method is const. cleanText drops the suffix: "35 %" becomes "35", and an empty box
// stays empty. The grid's PopUpClosed handler turns the result into a number.
QString TPopUpFormWahlHolidayTyp::ResultText() const
{
    THolidayShareChoice c = m_choice;
    c.setBox(EditProzent->cleanText().trimmed());
    return c.result();
}

// Either Enter key closes the popup like the OK button. Returning true marks the key as handled;
// other keys go to the base class.
bool TPopUpFormWahlHolidayTyp::FormKeyPress(QKeyEvent* event)
{
    if (feiertgEnter(event)) {
        ClosePopup(mrOk);
        return true;
    }
    return TPopUpForm::FormKeyPress(event);
}

// --- years picker ---------------------------------------------------------------------------

TPopUpFormWahlHolidayYear::TPopUpFormWahlHolidayYear(QWidget* owner, int abYear, int bisYear)
    : TPopUpForm(owner, QStringLiteral("PopUpFormWahlHolidayYear"), QSize(200, 130)),
      m_choice(abYear, bisYear, TZyrDate::ThisYear())
{
    setObjectName(QStringLiteral("PopUpFormWahlHolidayYear"));
    SetResizable(false);
    CbImmer = feiertgNamed(new QCheckBox(QStringLiteral("Immer"), this), QStringLiteral("CbImmer"), QStringLiteral("Immer"));
    CbAb = feiertgNamed(new QCheckBox(QStringLiteral("ab Jahr"), this), QStringLiteral("CbAb"), QStringLiteral("ab Jahr"));
    CbBis = feiertgNamed(new QCheckBox(QStringLiteral("bis Jahr"), this), QStringLiteral("CbBis"), QStringLiteral("bis Jahr"));
    EditAb = feiertgNamed(new QSpinBox(this), QStringLiteral("EditAb"), QStringLiteral("ab Jahr Wert"));
    EditBis = feiertgNamed(new QSpinBox(this), QStringLiteral("EditBis"), QStringLiteral("bis Jahr Wert"));
    for (QSpinBox* s : {EditAb, EditBis})
        s->setRange(0, 9999);
    BtnOK = feiertgNamed(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("BtnOK"), QStringLiteral("OK"));
    auto* lay = new QGridLayout(this);
    lay->setContentsMargins(RimWidth + 4, RimWidth + 4, RimWidth + 4, RimWidth + 4);
    lay->addWidget(CbImmer, 0, 0);
    lay->addWidget(CbAb, 1, 0);
    lay->addWidget(EditAb, 1, 1);
    lay->addWidget(CbBis, 2, 0);
    lay->addWidget(EditBis, 2, 1);
    lay->addWidget(BtnOK, 3, 1, Qt::AlignRight);
    // Fills the widgets from the choice before any handler is connected.
    sync();
    // Pairs each check box with the setter it drives, so one handler serves all three. The handler
    // copies the setter, because the loop variable is gone by the time a box is clicked.
    const std::pair<QCheckBox*, void (THolidayYearChoice::*)(bool)> checks[] = {
        {CbImmer, &THolidayYearChoice::setImmer}, {CbAb, &THolidayYearChoice::setAb}, {CbBis, &THolidayYearChoice::setBis}};
    for (const auto& check : checks)
        connect(check.first, &QCheckBox::toggled, this, [this, set = check.second](bool on) {
            // sync sets the same check boxes and thereby fires toggled again. Without this test a
            // half-filled page would be written back into m_choice.
            if (!m_syncing) {
                (m_choice.*set)(on);
                // One tick can change the state of the other boxes, so all of them are read back
                // from the choice.
                sync();
            }
        });
    // A typed year is only stored; the widgets are not synchronised again while the user is
    // typing.
    connect(EditAb, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_syncing)
            m_choice.setAbYear(v);
    });
    connect(EditBis, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_syncing)
            m_choice.setBisYear(v);
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] { ClosePopup(mrOk); });
}

// Copies the whole choice into the widgets, values first and then what may be edited. m_syncing
// has to stay set until the last value is in, as each setter can fire a signal.
void TPopUpFormWahlHolidayYear::sync()
{
    m_syncing = true;
    CbImmer->setChecked(m_choice.immer());
    CbAb->setChecked(m_choice.ab());
    CbBis->setChecked(m_choice.bis());
    EditAb->setValue(m_choice.abYear());
    EditBis->setValue(m_choice.bisYear());
    CbAb->setEnabled(m_choice.checksEnabled());
    CbBis->setEnabled(m_choice.checksEnabled());
    EditAb->setEnabled(m_choice.abYearEnabled());
    EditBis->setEnabled(m_choice.bisYearEnabled());
    m_syncing = false;
}

// Works as in the share picker, except that the caller fetches the years through fAbYear and
// fBisYear and not from a result text.
bool TPopUpFormWahlHolidayYear::FormKeyPress(QKeyEvent* event)
{
    if (feiertgEnter(event)) {
        ClosePopup(mrOk);
        return true;
    }
    return TPopUpForm::FormKeyPress(event);
}

// --- the list -------------------------------------------------------------------------------

TFeiertagGrid::TFeiertagGrid(TFeiertageWork& work, QWidget* parent) : TFrameGridCustom(parent), m_work(work)
{
    PopupEnabled = false;
    vst->setContextMenuPolicy(Qt::NoContextMenu);
    vst->setAccessibleName(QStringLiteral("Feiertage"));
    vst->setRootIsDecorated(false);
    // Cells are never edited in place, and CanEdit refuses as well. Share and years change through
    // the popups, the name through the page's dialog.
    vst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // the check boxes, without the row-click checking of multi-select lists
    Model()->SetCheckable(true);
    SetColumns({QStringLiteral("Feiertag"), QStringLiteral("Datum"), QStringLiteral("Anteil"), QStringLiteral("gültig")},
               {200, 90, 70, 110});
    vst->header()->setStretchLastSection(true);
    // The delegate is handed m_rows itself, so the list must be refilled in place and not swapped
    // for another object.
    vst->setItemDelegateForColumn(kColAnteil, new TFeiertagAnteilDelegate(m_rows, vst));
    // The nodes carry just id and name, and the root takes ownership of them. The texts of the
    // cells are looked up by id in CellText.
    OnFillDataList = [this](TVstGridDataCustom* root) {
        root->Clear();
        for (const TFeiertagZeile& z : m_rows) {
            auto item = std::make_unique<TVstGridDataCustom>();
            item->Id = z.id;
            item->Name = z.name;
            root->AddChild(std::move(item));
        }
    };
    // The popup button gets its form from createPicker, which returns null where the current row
    // has nothing to choose.
    PopFormButton->OnCreatePopUpForm = [this](QWidget* owner) { return createPicker(owner); };
}

// Rebuilds the list from m_work and restores the cursor by holiday id, because row numbers may
// shift when holidays are added or removed.
void TFeiertagGrid::Refill()
{
    // Ticks set below must not look like user clicks; Checked returns at once while this flag is
    // set.
    m_filling = true;
    const int current = CurrentId();
    // Without a current cell the date column is used, as the name column does not take the cursor.
    const int column = vst->currentIndex().isValid() ? vst->currentIndex().column() : kColDatum;
    // Has to come before the list is filled, since the fill callback reads m_rows.
    m_rows = m_work.Rows();
    ResetDataList();
    FillDataList();
    FillGrid();
    // The ticks can only be set once FillGrid has created the rows.
    for (int r = 0; r < m_rows.size(); ++r)
        Model()->SetChecked(Model()->index(r, 0), m_rows[r].checked, false);
    // CurrentId gives 0 when no row is current. If the holiday has been removed meanwhile, no id
    // matches and the cursor stays where the refill left it.
    if (current)
        for (int r = 0; r < m_rows.size(); ++r)
            if (m_rows[r].id == current)
                vst->setCurrentIndex(Model()->index(r, column));
    m_filling = false;
    // Whether the button shows depends on the current cell, so it is updated last, after the
    // cursor is back in place.
    UpdatePopupButton();
}

int TFeiertagGrid::CurrentId() const
{
    const TVstGridDataCustom* item = Model()->ItemFromIndex(vst->currentIndex());
    return item ? item->Id : 0;
}

// Searches the rows of the last Refill, so a new holiday is found only after a refresh. An unknown
// id leaves the cursor alone.
void TFeiertagGrid::SelectId(int id)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == id)
            vst->setCurrentIndex(Model()->index(r, kColDatum));
}

// Finds the row by id, not by position. An id that is not in m_rows, or an unknown column, gives
// an empty text.
QString TFeiertagGrid::CellText(const TVstGridDataCustom* item, int column) const
{
    for (const TFeiertagZeile& z : m_rows) {
        if (z.id != item->Id)
            continue;
        switch (column) {
        case kColName: return z.name;
        case kColDatum: return z.datum;
        case kColAnteil: return z.anteil;
        case kColGueltig: return z.gueltig;
        default: return {};
        }
    }
    return {};
}

bool TFeiertagGrid::CanEdit(const TVstGridDataCustom*, int) const { return false; }

bool TFeiertagGrid::PopupVisibleInColumn(int Column) { return Column == kColAnteil || Column == kColGueltig; }

bool TFeiertagGrid::KeyPress(QKeyEvent* event)
{
    // Space ticks the current row (the name column never takes the cursor).
    if (event->key() == Qt::Key_Space && vst->currentIndex().isValid()) {
        // The check box belongs to column 0, whichever column the cursor is in.
        const QModelIndex first = vst->currentIndex().siblingAtColumn(0);
        Model()->SetChecked(first, !Model()->IsChecked(first));
        return true;
    }
    return TFrameGridCustom::KeyPress(event);
}

void TFeiertagGrid::Checked(const QModelIndex& index, bool isChecked)
{
    // This tick comes from Refill and is already in the data.
    if (m_filling)
        return;
    const TVstGridDataCustom* item = Model()->ItemFromIndex(index);
    if (!item)
        return;
    const int id = item->Id;
    // The data changes at once; only the redraw waits for the event loop.
    m_work.Tick(id, isChecked);
    // a refill from within the model's signal would free the row under it
    QMetaObject::invokeMethod(this, [this] {
        // The call is bound to this grid, so Qt drops it if the grid is deleted before the event
        // loop gets to it.
        Refill();
        // The callback is optional, and calling an empty std::function would throw.
        if (OnChanged)
            OnChanged();
    }, Qt::QueuedConnection);
}

// Chooses the popup by the current column and fills it from the region's link to the holiday. Both
// popups report through PopUpClosed, which writes to m_work and refills the list.
TPopUpForm* TFeiertagGrid::createPicker(QWidget* owner)
{
    const QModelIndex cur = vst->currentIndex();
    const TVstGridDataCustom* item = Model()->ItemFromIndex(cur);
    if (!item || !m_work.Region())
        return nullptr;
    const THolidayID* link = m_work.Region()->FindHolidayID(item->Id);
    if (!link)
        return nullptr;  // only linked holidays have a share and years
    // The callbacks run later, so they keep the id and not the item or the link, whose objects may
    // have been replaced by then.
    const int id = item->Id;
    if (cur.column() == kColAnteil) {
        auto* picker = new TPopUpFormWahlHolidayTyp(owner, QString::number(link->Prozent));
        picker->PopUpClosed = [this, id](TPopUpForm*, int mResult, const QString& result) {
            // The share changes only on OK and only if the text is a whole number; an empty text
            // fails the conversion and leaves the link as it was.
            bool ok = false;
            const int percent = result.toInt(&ok);
            if (mResult != mrOk || !ok)
                return;
            m_work.SetShare(id, percent);
            Refill();
            if (OnChanged)
                OnChanged();
        };
        return picker;
    }
    // The popup button appears in two columns only, so anything but the share column means the
    // years.
    auto* picker = new TPopUpFormWahlHolidayYear(owner, link->AbYear, link->BisYear);
    picker->PopUpClosed = [this, id, picker](TPopUpForm*, int mResult, const QString&) {
        if (mResult != mrOk)
            return;
        // The years are read from the picker itself, so it must still exist while its PopUpClosed
        // runs.
        m_work.SetYears(id, picker->fAbYear(), picker->fBisYear());
        Refill();
        if (OnChanged)
            OnChanged();
    };
    return picker;
}

// --- the page -------------------------------------------------------------------------------

TFrameFeiertage::TFrameFeiertage(QWidget* parent) : QWidget(parent), m_work(std::make_unique<TFeiertageWork>())
{
    setObjectName(QStringLiteral("FrameFeiertage"));
    LabelRegion = feiertgNamed(new QLabel(this), QStringLiteral("LabelRegion"), QStringLiteral("Region"));
    QFont bold = LabelRegion->font();
    bold.setBold(true);
    LabelRegion->setFont(bold);
    CbRegion = feiertgNamed(new QComboBox(this), QStringLiteral("CbRegion"), QStringLiteral("Region"));
    CbRegion->setEditable(true);
    // Text typed into the box is not added as a new region.
    CbRegion->setInsertPolicy(QComboBox::NoInsert);
    CbRegion->lineEdit()->setAccessibleName(QStringLiteral("Region"));
    EditYear = feiertgNamed(new QSpinBox(this), QStringLiteral("EditYear"), QStringLiteral("Jahr"));
    EditYear->setRange(TZyrDate::FirstYear, TZyrDate::LastYear);
    EditYear->setValue(m_work->Year());
    // The grid keeps a reference to the work object, which the initialiser list has already
    // created.
    Grid = new TFeiertagGrid(*m_work, this);
    Grid->setObjectName(QStringLiteral("GridFeiertage"));
    BtnNeu = feiertgNamed(new QPushButton(QStringLiteral("&neuer Feiertag"), this), QStringLiteral("BtnNeu"),
                          QStringLiteral("neuer Feiertag"));
    BtnEdit = feiertgNamed(new QPushButton(QStringLiteral("Feiertag &bearbeiten"), this), QStringLiteral("BtnEdit"),
                           QStringLiteral("Feiertag bearbeiten"));
    BtnDelete = feiertgNamed(new QPushButton(QStringLiteral("Feiertag &entfernen"), this), QStringLiteral("BtnDelete"),
                             QStringLiteral("Feiertag entfernen"));
    BtnExport = feiertgNamed(new QPushButton(QStringLiteral("E&xportieren"), this), QStringLiteral("BtnExport"),
                             QStringLiteral("Exportieren"));
    BtnImport = feiertgNamed(new QPushButton(QStringLiteral("&Importieren"), this), QStringLiteral("BtnImport"),
                             QStringLiteral("Importieren"));
    BtnReset = feiertgNamed(new QPushButton(QStringLiteral("&Zurücksetzen"), this), QStringLiteral("BtnReset"),
                            QStringLiteral("Zurücksetzen"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Region:"), this));
    top->addWidget(CbRegion);
    top->addWidget(LabelRegion, 1);
    top->addWidget(new QLabel(QStringLiteral("Jahr:"), this));
    top->addWidget(EditYear);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BtnNeu, BtnEdit, BtnDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {BtnExport, BtnImport, BtnReset})
        buttons->addWidget(b);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Grid, 1);
    middle->addLayout(buttons);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(top);
    lay->addLayout(middle, 1);

    ChooseExportFile = [](QWidget* p) {
        return RunSaveFileDialog(p, QString(), QStringLiteral("Feiertage.hld"),
                                 QStringLiteral("Feiertag-Dateien (*.hld)"));
    };
    ChooseImportFile = [](QWidget* p) {
        QFileDialog dlg(p, QString(), QString(), QStringLiteral("Feiertag-Dateien (*.hld);;Alle Datein (*)"));
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setDefaultSuffix(QStringLiteral("hld"));
        // Cancelling gives an empty name, which importFrom takes as "do nothing".
        return RunDialog(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };

    // The box is editable, so this fires on every typed character. showRegion refreshes only when
    // the work object accepts the key.
    connect(CbRegion, &QComboBox::currentTextChanged, this, [this](const QString& key) {
        if (DoChangeHolidays)
            showRegion(key);
    });
    connect(EditYear, &QSpinBox::valueChanged, this, [this] {
        if (DoChangeHolidays && m_work->SetYearText(EditYear->cleanText()))
            refresh();
    });
    connect(BtnNeu, &QPushButton::clicked, this, [this] { neuerFeiertag(); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { bearbeiten(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { entfernen(); });
    connect(BtnExport, &QPushButton::clicked, this, [this] { exportieren(); });
    connect(BtnImport, &QPushButton::clicked, this, [this] {
        importFrom(QStringLiteral("Sollen neue Feiertage importiert werden?\n\nIhre Änderungen gehen damit verloren."),
                   [this] { return ChooseImportFile ? ChooseImportFile(this) : QString(); });
    });
    // Resetting is an import of the standard file; only the question and the source of the file
    // name differ from the import button.
    connect(BtnReset, &QPushButton::clicked, this, [this] {
        importFrom(QStringLiteral("Sollen die Standard-Feiertage wieder hergestellt werden?\n\nIhre Änderungen gehen damit verloren."),
                   [] { return THolidays::StandardFileName(); });
    });
}

// Members are destroyed before the child widgets that QWidget deletes. Without the explicit
// delete, m_work would go first and Grid would be left with a dangling reference.
TFrameFeiertage::~TFrameFeiertage()
{
    // the list points into the definitions; it goes first
    delete Grid;
    Grid = nullptr;
}

void TFrameFeiertage::Show()
{
    const bool first = !m_loaded;
    if (first) {
        // m_loaded is set only after Load has returned, so a load that throws is tried again at
        // the next call.
        m_work->Load(DatabaseConnection());
        m_loaded = true;
    }
    // Filling the year and region boxes fires their change signals, which must not reach the data
    // half set up.
    DoChangeHolidays = false;
    EditYear->setValue(m_work->Year());
    if (first) {
        CbRegion->clear();
        CbRegion->addItems(m_work->RegionKeys());
        const QString region = GlobalVars().UserRegion;
        // Without a region for the user nothing is selected and the list is not filled; the user
        // is told and can pick one.
        if (region.isEmpty()) {
            CbRegion->setCurrentIndex(-1);
            ShowMessageDlg(QStringLiteral("Keine Region für den aktuellen Benutzer gesetzt."), mtError, mbOK);
        } else {
            CbRegion->setCurrentText(region);
            // The combo's handler is muted at this point, so the region has to be shown by a
            // direct call.
            showRegion(region);
        }
    }
    DoChangeHolidays = true;
}

void TFrameFeiertage::Save() { m_work->Save(DatabaseConnection()); }

void TFrameFeiertage::showRegion(const QString& key)
{
    if (m_work->ShowRegion(key))
        refresh();
}

void TFrameFeiertage::refresh()
{
    LabelRegion->setText(m_work->Region() ? m_work->Region()->name : QString());
    Grid->Refill();
}

void TFrameFeiertage::neuerFeiertag()
{
    if (!m_work->Region())
        return;
    TDialogNeuFeiertag dlg(this);
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    const int id = m_work->AddHoliday(dlg.HolidayCode(), dlg.HolidayName());
    // The refresh comes first, since SelectId searches the rows that it reads in.
    refresh();
    Grid->SelectId(id);
}

void TFrameFeiertage::bearbeiten()
{
    const int id = Grid->CurrentId();
    // Without a country or a matching holiday there is nothing to edit. The pointer is used only
    // to fill the dialog, before EditHoliday changes the data.
    const THoliday* h = m_work->Country() ? m_work->Country()->FindHoliday(id) : nullptr;
    if (!h)
        return;
    TDialogNeuFeiertag dlg(this);
    dlg.SetHolidayCode(h->work);
    dlg.SetHolidayName(h->Name);
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    m_work->EditHoliday(id, dlg.HolidayCode(), dlg.HolidayName());
    refresh();
    Grid->SelectId(id);
}

void TFrameFeiertage::entfernen()
{
    const int id = Grid->CurrentId();
    const THoliday* h = m_work->Country() ? m_work->Country()->FindHoliday(id) : nullptr;
    if (!h || !m_work->Region())
        return;
    const QString name = h->Name;
    const QString region = m_work->Region()->name;
    // Each entry ends with CR LF, and a literal backslash and n split it into caption and
    // explanation. The three texts are inserted in one pass, so a "%2" inside a holiday name is
    // not replaced.
    const QString buttons = QStringLiteral("Alle Regionen\\n%1 aus allen Regionen in %2 entfernen\r\n"
                                           "Nur %3\\n%1 nur in %3 deaktivieren\r\n"
                                           "Abbruch\\nNichts unternehmen")
                                .arg(name, m_work->Country()->name, region);
    const int answer = TaskDialogAuswahl(this, QStringLiteral("Feiertag entfernen"), QString(), QString(),
                                         QStringLiteral("Wo soll der Feiertag %1 entfernt werden?").arg(name), buttons, false);
    // 100 stands for the first entry and 101 for the second, so their order in the button text
    // must not change. Any other answer leaves everything as it is.
    if (answer == 100)
        m_work->RemoveEverywhere(id);
    else if (answer == 101)
        m_work->RemoveFromRegion(id);
    else
        return;
    refresh();
}

void TFrameFeiertage::exportieren()
{
    const QString file = ChooseExportFile ? ChooseExportFile(this) : QString();
    if (file.isEmpty())
        return;
    // An exception from the export ends here as a message and does not travel on into Qt's event
    // loop.
    try {
        m_work->Export(file);
    } catch (const std::exception& e) {
        ShowActionError(e, ActionFailedText(14207, "Die Feiertage konnten nicht exportiert werden."));
    }
}

// Shared by import and reset. The question comes before the file is chosen, and a "no", an empty
// name or an exception ends the method before the widgets are touched.
void TFrameFeiertage::importFrom(const QString& question, const std::function<QString()>& chooseFile)
{
    if (ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    const QString fileName = chooseFile();
    if (fileName.isEmpty())
        return;
    TFeiertageImport r;
    try {
        r = m_work->Import(fileName, DatabaseConnection());
    } catch (const std::exception& e) {
        ShowActionError(e, ActionFailedText(14208, "Die Feiertage konnten nicht importiert werden."));
        return;
    }
    if (r.replaced) {
        // Clearing and refilling the region box would otherwise call showRegion with passing
        // texts, the empty one included. The list is refreshed once afterwards.
        DoChangeHolidays = false;
        CbRegion->clear();
        CbRegion->addItems(m_work->RegionKeys());
        CbRegion->setCurrentText(m_work->RegionKey());
        DoChangeHolidays = true;
        refresh();
    }
    // A message can accompany a successful import too: it is a warning if the data was replaced
    // and an error if not.
    if (!r.message.isEmpty())
        ShowMessageDlg(r.message, r.replaced ? mtWarning : mtError, mbOK);
}
