/*
 * Shows one person's overtime and leave account, month by month under each year, on two grid
 * pages, and lets the user change balances and remarks. Both grids work on the dialog's one
 * m_konto: a typed or picked balance goes into it through SetBalance and a remark through
 * SetRemark, after which both grids are repainted. Nothing is stored until the dialog is accepted
 * and done() calls Save. fMA and fMaName have to be set before Laden, which loads the account and
 * then rebuilds the grids; showEvent calls Laden itself if that has not happened yet.
 */
#include "DlgUeberstKonto.h"

#include "DialogMemoParam.h"
#include "DialogRunner.h"
#include "ExceptionText.h"
#include "FormPosition.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "PopupWahlUeberst.h"
#include "VstGridModel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kUeberstKontoHelp = 7118;
// Room right of a painted total, for the picker button.
constexpr int kTotalRightMargin = 20;

// A grid row standing for one month of the dialog's list (the list owns the months).
class TKontoZeile final : public TVstGridDataCustom {
public:
    // Not owned. Laden reloads both grids right after loading the account, so that the rows refer
    // to the months m_konto holds now.
    TUeberstMonat* monat = nullptr;
};

// The balance column: the cell's text is blank, the running total is painted right-aligned
// left of the picker button; editing is the grid's own editor.
class TKontoTotalDelegate final : public QStyledItemDelegate {
public:
    // editing is borrowed: it is the view's own delegate and has to live as long as this one is in
    // use.
    TKontoTotalDelegate(TKontoSeite seite, QAbstractItemDelegate* editing, QObject* parent)
        : QStyledItemDelegate(parent), m_seite(seite), m_editing(editing)
    {
    }
    // The base class draws the background, selection and focus of the blank cell first; the total
    // then goes on top. The cast requires the view to use TVstGridModel directly, without a proxy
    // model in between.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const auto* model = static_cast<const TVstGridModel*>(index.model());
        const TUeberstMonat* m = TFrameKontoGrid::MonatOf(model->ItemFromIndex(index));
        if (!m)
            return;
        const QString text = KontoTotalText(*m, m_seite);
        painter->save();
        QFont f = option.font;
        // The manual case is tested first, so a balance set by hand stays bold green even in a
        // selected row.
        if (KontoTotalIsManual(*m, m_seite)) {
            f.setBold(true);
            painter->setPen(QColor(0, 128, 0));
        } else if (option.state & QStyle::State_Selected) {
            painter->setPen(option.palette.color(QPalette::HighlightedText));
        }
        painter->setFont(f);
        // In a cell 85 pixels wide starting at x = 0 the text gets the 63 pixels from 2 to 65, and
        // the last 20 stay free for the button.
        painter->drawText(option.rect.adjusted(2, 0, -kTotalRightMargin, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        painter->restore();
    }
    // This and the next two methods hand the editing over unchanged, so that replacing the
    // column's delegate alters its painting but not how a value is typed and committed.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        return m_editing->createEditor(parent, option, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        m_editing->setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        m_editing->setModelData(editor, model, index);
    }

private:
    TKontoSeite m_seite;
    QAbstractItemDelegate* m_editing;
};

}  // namespace

TFrameKontoGrid::TFrameKontoGrid(TKontoSeite seite, TUeberstKontoEdit& konto, QWidget* parent)
    : TFrameGridCustom(parent), m_seite(seite), m_konto(konto)
{
    PopupEnabled = false;  // no context menu
    vst->setContextMenuPolicy(Qt::NoContextMenu);
    if (seite == TKontoSeite::Ueberstunden) {
        // the widths until the rows are read: then each column fits its caption and texts
        SetColumns({QString(), QStringLiteral("Monat"), QStringLiteral("Soll-Stunden"), QStringLiteral("Ist-Stunden"),
                    QStringLiteral("Überstunden"), QStringLiteral("kumuliert"), QStringLiteral("Bemerkungen")},
                   {30, 50, 75, 75, 75, 85, 100});
    } else {
        SetColumns({QString(), QStringLiteral("Monat"), QStringLiteral("Urlaubsstunden"), QStringLiteral("kumuliert"),
                    QStringLiteral("Bemerkungen")},
                   {30, 50, 90, 85, 100});
    }
    vst->header()->setStretchLastSection(true);
    // The delegate set on the view at this moment is the one wrapped; a later setItemDelegate on
    // the view would not change how the balance column edits.
    vst->setItemDelegateForColumn(KontoBalanceColumn(seite),
                                  new TKontoTotalDelegate(seite, vst->itemDelegate(), vst));
    // the running total is painted over a blank cell; screen readers get it as the cell's text
    Model()->CellAccessibleText = [this](const TVstGridDataCustom* item, int column) {
        const TUeberstMonat* m = MonatOf(item);
        if (m && column == KontoBalanceColumn(m_seite))
            return KontoTotalText(*m, m_seite);
        return CellText(item, column);
    };
    // Turns the flat month list into a tree two levels deep. A header row, or the first row
    // whatever its type, starts a year, and the rows after it become its children: header, month,
    // month, header, month gives two years with two children and one. Testing year for null keeps
    // a list that begins without a header from adding to a missing parent.
    OnFillDataList = [this](TVstGridDataCustom* root) {
        root->Clear();
        TVstGridDataCustom* year = nullptr;
        for (TUeberstMonat* m : m_konto.Work().Monate()) {
            auto row = std::make_unique<TKontoZeile>();
            row->monat = m;
            row->Typ = m->Typ;
            row->Id = m->ID;
            if (m->Typ == stHeader || !year)
                year = root->AddChild(std::move(row));
            else
                year->AddChild(std::move(row));
        }
    };
    PopFormButton->OnCreatePopUpForm = [this](QWidget* owner) { return createPicker(owner); };
}

// Gives null for a null item as well as for a row of another kind, so callers can pass on whatever
// the model or the current index yields and test just the result.
TUeberstMonat* TFrameKontoGrid::MonatOf(const TVstGridDataCustom* item)
{
    const auto* row = dynamic_cast<const TKontoZeile*>(item);
    return row ? row->monat : nullptr;
}

// Rebuilds the rows from m_konto and has to run after each load. Clearing m_expanded lets the next
// ExpandOnce open the new years again.
void TFrameKontoGrid::Reload()
{
    ResetDataList();
    FillDataList();
    FillGrid();
    FitColumns();
    m_expanded = false;
}

// Sets each column to the wider of its caption and its widest text. The texts come from m_konto
// and not from the grid rows, so months under a collapsed year count as well.
void TFrameKontoGrid::FitColumns()
{
    // a page not shown is measured when it is (a reload of a hidden page costs no text widths)
    if (!isVisible()) {
        m_fitDue = true;
        return;
    }
    m_fitDue = false;
    QHeaderView* header = vst->header();
    QFont boldFont = vst->font();
    boldFont.setBold(true);
    const QFontMetrics plain(vst->font()), bold(boldFont);
    // the room a cell's text leaves on either side, as the item delegate draws it
    const int margin = 2 * (vst->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vst) + 1) + 2;
    const int balance = KontoBalanceColumn(m_seite), remark = KontoRemarkColumn(m_seite);
    const QList<TUeberstMonat*>& monate = m_konto.Work().Monate();
    // column 0 carries the tree lines only; the remarks take the room left, their caption at least
    for (int c = 1; c < Model()->columnCount(); ++c) {
        int width = header->sectionSizeHint(c);
        if (c != remark) {
            const QFontMetrics& metrics = c == balance ? bold : plain;  // a typed total is bold
            // the cells hold figures and month numbers, whose digits are alike wide: the widest
            // text is among the longest, so only those are measured (one character shorter too,
            // for a text of narrow signs beside one of wide digits)
            QSet<QString> texts;
            qsizetype length = 0;
            for (const TUeberstMonat* m : monate) {
                QString text = c == balance ? KontoTotalText(*m, m_seite) : KontoCellText(*m, m_seite, c);
                // With the longest text so far at 6 characters, one of 5 is kept and one of 4 is
                // skipped.
                if (text.size() + 1 < length)
                    continue;
                length = std::max(length, text.size());
                // The set drops repeated texts, so equal figures are measured once.
                texts.insert(std::move(text));
            }
            const int extra = margin + (c == balance ? kTotalRightMargin : 0);  // the total leaves the picker its room
            // The length is tested again because short texts may have been collected before a
            // longer one turned up: a text of 3 characters read first is passed over once one of 6
            // has followed.
            for (const QString& text : std::as_const(texts))
                if (text.size() + 1 >= length)
                    width = std::max(width, metrics.horizontalAdvance(text) + extra);
        }
        header->resizeSection(c, width);
    }
}

// Makes up for a measurement that FitColumns put off while the page was hidden. The widget already
// counts as visible here, so the call measures instead of deferring again.
void TFrameKontoGrid::showEvent(QShowEvent* event)
{
    TFrameGridCustom::showEvent(event);
    if (m_fitDue)
        FitColumns();
}

// Widths measured with the old font no longer fit. On a hidden page the call just marks the fit as
// due.
void TFrameKontoGrid::changeEvent(QEvent* event)
{
    TFrameGridCustom::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitColumns();
}

// Opens the years once per Reload, so that years the user has closed stay closed when switching
// between the pages. A page change before the data is loaded does not use this up, because Reload
// clears the flag.
void TFrameKontoGrid::ExpandOnce()
{
    if (m_expanded)
        return;
    m_expanded = true;
    ExpandAll();
}

QString TFrameKontoGrid::CellText(const TVstGridDataCustom* item, int column) const
{
    const TUeberstMonat* m = MonatOf(item);
    return m ? KontoCellText(*m, m_seite, column) : QString();
}

bool TFrameKontoGrid::CanEdit(const TVstGridDataCustom* item, int column) const
{
    // a year's opening row that is not stored has no balance of its own to keep
    const TUeberstMonat* m = MonatOf(item);
    return !m_readOnly && m && m->IsStored() && column == KontoBalanceColumn(m_seite);
}

// Takes the text typed into a balance cell. Column and read-only state are checked again here, so
// the method does not rely on CanEdit having been asked.
void TFrameKontoGrid::NewText(TVstGridDataCustom* item, int column, const QString& text)
{
    TUeberstMonat* m = MonatOf(item);
    if (!m || column != KontoBalanceColumn(m_seite) || m_readOnly)
        return;
    const std::optional<double> value = ParseKontoZahl(text);
    if (!value) {
        // Blank input that gives no number is dropped without a message and leaves the balance as
        // it was.
        if (!text.trimmed().isEmpty())
            ShowErrorMsg(QStringLiteral("„%1“ ist keine gültige Zahl.").arg(text));
        return;
    }
    // The third argument marks the balance as set by hand, which a typed value is by definition;
    // the picker passes the user's choice instead.
    m_konto.SetBalance(m, m_seite, true, *value);
    if (OnBalanceChanged)
        OnBalanceChanged();
}

// The remark column keeps its button in read-only mode, because the remark can still be opened for
// reading; the balance picker serves for changes alone.
bool TFrameKontoGrid::PopupVisibleInColumn(int Column)
{
    if (Column == KontoRemarkColumn(m_seite))
        return true;
    return Column == KontoBalanceColumn(m_seite) && !m_readOnly;
}

// Returns true when the key is used up here. While a cell editor is open it returns false at once,
// so that typing reaches the editor.
bool TFrameKontoGrid::KeyPress(QKeyEvent* event)
{
    if (vst->IsEditing())
        return false;
    const QModelIndex cur = vst->currentIndex();
    TUeberstMonat* m = MonatOf(Model()->ItemFromIndex(cur));
    if (m && cur.column() == KontoRemarkColumn(m_seite)) {
        const QString text = event->text();
        // Ctrl and Alt combinations are left out so that shortcuts do not open the remark. Typing
        // "x" opens it with that character, while F2 opens it with a null character, meaning no
        // preset text.
        const bool typed = text.size() == 1 && text[0].isPrint()
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (event->key() == Qt::Key_F2 || typed) {
            if (OnEditRemark)
                OnEditRemark(m, typed ? text[0] : QChar());
            return true;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter walks the cells but never adds a month
        if (cur.isValid() && cur.column() == Model()->columnCount() - 1
            && !vst->indexBelow(cur.siblingAtColumn(0)).isValid())
            return true;
    }
    return TFrameGridCustom::KeyPress(event);
}

// Builds the popup for the current cell; null means that no popup is to open. A remark is edited
// in a dialog of its own, so that branch calls OnEditRemark and also returns null.
TPopUpForm* TFrameKontoGrid::createPicker(QWidget* owner)
{
    const QModelIndex cur = vst->currentIndex();
    TUeberstMonat* m = MonatOf(PopUpNode());
    if (!m || !cur.isValid())
        return nullptr;
    if (cur.column() == KontoRemarkColumn(m_seite)) {
        if (OnEditRemark)
            OnEditRemark(m, QChar());
        return nullptr;
    }
    if (m_readOnly)
        return nullptr;
    auto* picker = new TPopupFormWahlUeberst(owner);
    picker->fisUrlaub = m_seite == TKontoSeite::Urlaub;
    picker->fAktStd = m_seite == TKontoSeite::Urlaub ? m->UrlaubKum : m->UeberstKum;
    picker->Prepare();
    // The closing handler keeps the ID and looks the month up again, so it holds no pointer into a
    // list that may have been reloaded while the picker was open.
    const int id = m->ID;
    picker->PopUpClosed = [this, picker, id](TPopUpForm*, int mResult, const QString&) {
        if (mResult != mrOk)
            return;
        for (TUeberstMonat* row : m_konto.Work().Monate()) {
            if (row->ID != id)
                continue;
            m_konto.SetBalance(row, m_seite, picker->fUseUeberstMan, picker->fAktStd);
            break;
        }
        if (OnBalanceChanged)
            OnBalanceChanged();
    };
    return picker;
}

// Builds both pages on the shared m_konto, which Laden fills later; the grids have no months to
// show until then.
TDialogUeberstKonto::TDialogUeberstKonto(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogUeberstKonto"));
    setWindowTitle(QStringLiteral("Überstunden / Urlaubskonto"));
    auto* caption = new QLabel(QStringLiteral("Überstunden- und Urlaubskonto von"), this);
    LabelName = new QLabel(this);
    LabelName->setObjectName(QStringLiteral("LabelName"));
    QFont bold = LabelName->font();
    bold.setBold(true);
    LabelName->setFont(bold);
    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(LabelName, 1);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAccessibleName(QStringLiteral("Seiten"));
    GridUeberst = new TFrameKontoGrid(TKontoSeite::Ueberstunden, m_konto, PageControl);
    GridUrlaub = new TFrameKontoGrid(TKontoSeite::Urlaub, m_konto, PageControl);
    GridUeberst->setObjectName(QStringLiteral("GridUeberst"));
    GridUrlaub->setObjectName(QStringLiteral("GridUrlaub"));
    GridUeberst->vst->setAccessibleName(QStringLiteral("Überstunden"));
    GridUrlaub->vst->setAccessibleName(QStringLiteral("Urlaub"));
    PageControl->addTab(GridUeberst, QStringLiteral("Überstunden"));
    PageControl->addTab(GridUrlaub, QStringLiteral("Urlaub"));
    // Connected after the pages are added, because QTabWidget also emits currentChanged when its
    // first page becomes current.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (auto* grid = qobject_cast<TFrameKontoGrid*>(PageControl->currentWidget()))
            grid->ExpandOnce();
    });
    // A change in either grid repaints both, since they show the same account object.
    for (TFrameKontoGrid* grid : {GridUeberst, GridUrlaub}) {
        grid->OnEditRemark = [this, grid](TUeberstMonat* m, QChar key) { editRemark(grid, m, key); };
        grid->OnBalanceChanged = [this] { repaintGrids(); };
    }

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hilfe"), this);
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    CancelBtn->setAccessibleName(QStringLiteral("Abbrechen"));
    HelpBtn->setAccessibleName(QStringLiteral("Hilfe"));
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(kUeberstKontoHelp); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(PageControl, 1);
    lay->addLayout(buttons);
    resize(560, 420);
}

TDialogUeberstKonto::~TDialogUeberstKonto() = default;

// Keeps the state in the dialog and in both grids: the grids block balance changes by it, while
// editRemark and done test fReadonly themselves.
void TDialogUeberstKonto::SetReadOnly(bool on)
{
    fReadonly = on;
    GridUeberst->SetReadOnly(on);
    GridUrlaub->SetReadOnly(on);
}

// Loads the account and fills both pages. m_loaded is set last, so if loading throws, the flag
// stays false and the next showEvent tries again.
void TDialogUeberstKonto::Laden()
{
    LabelName->setText(fMaName);
    m_konto.Load(fMA);
    GridUeberst->Reload();
    GridUrlaub->Reload();
    // the years open when their page is first shown
    if (auto* grid = qobject_cast<TFrameKontoGrid*>(PageControl->currentWidget()))
        grid->ExpandOnce();
    m_loaded = true;
}

void TDialogUeberstKonto::showEvent(QShowEvent* event)
{
    // The stored position comes before the loading below, so the page chosen by the stored tab is
    // the one whose years Laden opens. The flag is set before the attempt, so a failure is not
    // repeated at each show.
    if (!m_positioned) {
        m_positioned = true;
        try {
            LoadFormPosition(
                TExtIniTyp::teRegistry, QString(), this,
                [this](TExtIniFile& ini) {
                    // Limits the stored number to the two pages: 5 becomes 1 and -3 becomes 0.
                    PageControl->setCurrentIndex(qBound(0, ini.ReadInteger(objectName(), QStringLiteral("TabIndex"), 0), 1));
                },
                false, fsNormal, true, true);
        } catch (const std::exception& e) {
            // A missing position does not stop the user from working, so it is logged and not
            // shown.
            qWarning("Account dialog position not read: %s", qUtf8Printable(ExceptionText(e)));
        }
    }
    if (!m_loaded) {
        try {
            Laden();
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));
        }
    }
    QDialog::showEvent(event);
}

void TDialogUeberstKonto::keyPressEvent(QKeyEvent* event)
{
    // Enter in a cell editor commits the cell; it must not close the dialog before that
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Focus anywhere inside a grid counts, not just an open editor. An Enter the grid left
    // unhandled ends here and does not reach the default button OK, which would save and close.
    QWidget* focus = focusWidget();
    if (enter && focus && (GridUeberst->isAncestorOf(focus) || GridUrlaub->isAncestorOf(focus))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// OK, Cancel and closing the window all come through here. Returning without calling QDialog::done
// keeps the dialog running, which is how a failed save leaves the user's changes on screen.
void TDialogUeberstKonto::done(int r)
{
    if (r == QDialog::Accepted && !fReadonly) {
        try {
            m_konto.Save();
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));
            return;  // the dialog stays open with the changes
        }
    }
    // Size and page are stored after Cancel and in read-only mode too. A failure is just logged,
    // since it must not keep the dialog from closing.
    try {
        SaveFormPosition(
            TExtIniTyp::teRegistry, QString(), this,
            [this](TExtIniFile& ini) { ini.WriteInteger(objectName(), QStringLiteral("TabIndex"), PageControl->currentIndex()); },
            true, true);
    } catch (const std::exception& e) {
        qWarning("Account dialog position not stored: %s", qUtf8Printable(ExceptionText(e)));
    }
    QDialog::done(r);
}

// Edits the remark of the month for the page the grid belongs to; overtime and leave have separate
// remarks. In read-only mode the memo opens for reading, and even its OK writes nothing back.
void TDialogUeberstKonto::editRemark(TFrameKontoGrid* grid, TUeberstMonat* m, QChar key)
{
    TDialogMemoParam memo(this);
    memo.setWindowTitle(QStringLiteral("Bemerkungen"));
    memo.SetShowHelp(false);
    memo.SetReadOnly(fReadonly);
    memo.SetText(grid->Seite() == TKontoSeite::Ueberstunden ? m->BemerkUeberst : m->BemerkUrlaub);
    // The character that opened the memo is passed on so that the first keystroke is not lost; a
    // null key means it was opened by F2 or the button.
    if (!key.isNull() && !fReadonly)
        memo.SetPopUpKey(key);
    if (RunDialog(memo) == QDialog::Accepted && !fReadonly) {
        m_konto.SetRemark(m, grid->Seite(), memo.Text());
        repaintGrids();
    }
    // The memo took the keyboard focus; giving it back lets the user go on from the same cell.
    grid->vst->setFocus();
}

// The rows hold pointers to the months and not copies of their values, so repainting is enough and
// the tree keeps its open years.
void TDialogUeberstKonto::repaintGrids()
{
    for (TFrameKontoGrid* grid : {GridUeberst, GridUrlaub}) {
        const QModelIndex cur = grid->vst->currentIndex();
        // The range covers the top level alone: two years and seven columns give (0, 0) to (1, 6).
        // The months are children of those rows and lie outside it, so the viewport update below
        // redraws them.
        Q_EMIT grid->Model()->dataChanged(grid->Model()->index(0, 0), grid->Model()->index(grid->Model()->rowCount() - 1, grid->Model()->columnCount() - 1));
        grid->vst->viewport()->update();
        if (cur.isValid())
            grid->vst->setCurrentIndex(cur);
    }
}

// Loads before showing, so a failure brings a message and no dialog, and the caller gets Rejected
// just as after Cancel. After a successful load showEvent finds m_loaded set and does not load a
// second time.
int RunDialogUeberstKonto(QWidget* parent, const QString& nr, const QString& name, bool readOnly)
{
    TDialogUeberstKonto dlg(parent);
    dlg.fMA = nr;
    dlg.fMaName = name;
    dlg.SetReadOnly(readOnly);
    try {
        dlg.Laden();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
        return QDialog::Rejected;
    }
    return RunDialog(dlg);
}
