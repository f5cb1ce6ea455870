/*
 * Shows project parameters in a grid, names left and values right, and moves the values between
 * its cells and the database, memory tables, string lists and defaults. Init comes first: it ties
 * grid row r to visible parameter r - 1 and gives address rows an object of their own. Loading
 * ends in showCell; storing gathers the rows through cells() and converts them. m_valuesAlt holds
 * the set last loaded from a table or the database, m_valuesNeu the set last stored. The button
 * over the current cell opens the editor or picker that suits the parameter's type.
 */
#include "FrameProjektparameter.h"

#include "ConnectionFactory.h"
#include "DBPopUpForm.h"
#include "DialogMemoParam.h"
#include "DialogRunner.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FixedPopUpForms.h"
#include "Global.h"
#include "KalenderPopUpForms.h"
#include "ListPopUpForms.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyAdress.h"
#include "ParamGridRules.h"
#include "PopFormButton.h"
#include "PopupFormWahlMAMulti.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "StringgridExt.h"
#include "TextFunctions.h"
#include "VroTypes.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace {

constexpr int kParamRowHeight = 20;

// Runs a handler of the event loop: errors are shown, never passed on.
template <typename F>
void paramFrameGuard(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

// Characters that never open a picker: NUL, Ctrl+C, Backspace, Tab, Enter, Ctrl+V, Ctrl+X, Escape.
bool paramFrameOpensPicker(const QString& text)
{
    // Cursor and modifier keys carry no text and must keep their normal effect in the grid.
    if (text.isEmpty())
        return false;
    switch (text.at(0).unicode()) {
    case 0: case 3: case 8: case 9: case 13: case 22: case 24: case 27: return false;
    default: return true;
    }
}

}  // namespace

TFrameProjektparameter::TFrameProjektparameter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameProjektparameter"));
    sgParam = new TStringgridExt(2, 2, true, this);
    sgParam->setObjectName(QStringLiteral("sgParam"));
    sgParam->setAccessibleName(QStringLiteral("Parameter"));
    sgParam->SetFixed(1, 1);  // the names are titles: the cursor stays in the values
    sgParam->verticalHeader()->setDefaultSectionSize(kParamRowHeight);
    sgParam->setColumnWidth(0, 153);
    sgParam->setColumnWidth(1, 154);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(sgParam);

    // Both buttons are children of the viewport, so they take the coordinates of visualRect
    // unchanged. Only PopBtn is ever shown; PopFormBtnParam stays hidden and is clicked by
    // PopBtnClick.
    PopBtn = new QPushButton(QStringLiteral("..."), sgParam->viewport());
    PopBtn->setObjectName(QStringLiteral("PopBtn"));
    PopBtn->setAccessibleName(QStringLiteral("Wert auswählen"));
    PopBtn->setFocusPolicy(Qt::TabFocus);
    PopBtn->hide();
    PopFormBtnParam = new TPopFormButton(sgParam->viewport());
    PopFormBtnParam->setObjectName(QStringLiteral("PopFormBtnParam"));
    PopFormBtnParam->setAccessibleName(QStringLiteral("Auswahl öffnen"));
    PopFormBtnParam->SetShowDropdownArrow(true);
    PopFormBtnParam->hide();
    PopFormBtnParam->OnCreatePopUpForm = [this](QWidget* owner) { return createPopUpForm(owner); };
    connect(PopBtn, &QPushButton::clicked, this, [this] { PopBtnClick(); });

    pmCopyPaste = new QMenu(this);
    QAction* cut = pmCopyPaste->addAction(QStringLiteral("Ausschneiden"));
    QAction* copy = pmCopyPaste->addAction(QStringLiteral("Kopieren"));
    QAction* paste = pmCopyPaste->addAction(QStringLiteral("Einfügen"));
    connect(cut, &QAction::triggered, this, [this] {
        sgParam->CopyToClipboard();
        sgParam->Delete();
        sgParam->DoOnChange();
    });
    connect(copy, &QAction::triggered, this, [this] { sgParam->CopyToClipboard(); });
    connect(paste, &QAction::triggered, this, [this] { sgParam->PasteFromClipboard(); });
    sgParam->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgParam, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmCopyPaste->popup(sgParam->viewport()->mapToGlobal(pos)); });

    sgParam->OnGetBackgroundColor = [this](TStringgridExt*, int col, int, QColor& color) {
        color = col == 1 && !isEnabled() ? QColor(Qt::lightGray) : QColor(Qt::white);
    };
    sgParam->OnDrawCellNew = [this](TStringgridExt*, int col, int row, const QRect& rect, QStyle::State,
                                    QPainter* painter) {
        const TProjektParam* p = paramOfRow(row);
        if (col != 1 || !p || p->Typ != iftBool)
            return;
        QStyleOptionButton opt;
        opt.initFrom(sgParam);
        // Centres the 13-pixel box: in a row 20 high it starts (20 - 13) / 2 = 3 pixels below the
        // top.
        opt.rect = QRect(rect.left(), rect.top() + (rect.height() - 13) / 2, 13, 13);
        opt.state = (IsChecked(row) ? QStyle::State_On : QStyle::State_Off) |
                    (isEnabled() ? QStyle::State_Enabled : QStyle::State_None);
        sgParam->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, painter, sgParam);
    };
    sgParam->OnChange = [this](TStringgridExt*) { markPrjEdited(); };
    // Listeners hear of a typed value when the cell's editor closes, not while it is open.
    sgParam->OnSetEditorAktiv = [this](TStringgridExt*, bool active) {
        if (!active)
            fireParamChanged();
    };
    connect(sgParam, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { currentCellChanged(row, col); });
    // The button is placed by hand, not by a layout, so each scroll or column resize must place it
    // anew.
    connect(sgParam->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeButton(); });
    connect(sgParam->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeButton(); });
    connect(sgParam->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeButton(); });
    // The filter needs both objects: keys and focus reach the grid itself, mouse and resize events
    // its viewport.
    sgParam->installEventFilter(this);
    sgParam->viewport()->installEventFilter(this);
}

TFrameProjektparameter::~TFrameProjektparameter() = default;

// Rebuilds the grid for a parameter list. The list is kept by pointer, not copied, so it has to
// outlive its use here; null is allowed and gives a grid without parameters. Both value sets start
// afresh, so nothing of the former list is compared or stored.
void TFrameProjektparameter::Init(TProjektParamList* list)
{
    m_ppList = list;
    m_valuesAlt = std::make_unique<TProjParamValues>(list);
    m_valuesNeu = std::make_unique<TProjParamValues>(list);
    // Init only raises this flag. A later SetRecht overwrites it with the result of its level.
    if (!sgParam->DoInplaceEdit())
        m_readOnly = true;
    // Must come before the resize, which keeps existing slots: an address left over in a row that
    // now has another type would make showCell treat that row as an address.
    FreeObjects();
    const int visible = list ? list->VisibleCount() : 0;
    sgParam->clearContents();
    // A title row plus at least one data row: with nothing visible, max(0, 1) + 1 = 2, and
    // paramOfRow gives null for the spare row.
    sgParam->setRowCount(std::max(visible, 1) + 1);
    m_adr.resize(size_t(sgParam->RowCount()));
    sgParam->SetCells(0, 0, ParamMessage(550, {}, "Parameter"));
    sgParam->SetCells(1, 0, ParamMessage(551, {}, "Wert"));
    for (int r = 1; r < sgParam->RowCount(); ++r) {
        const TProjektParam* p = paramOfRow(r);
        auto* name = new QTableWidgetItem(p ? p->DisplayName() : QString());
        name->setFlags(Qt::ItemIsEnabled);
        sgParam->setItem(r, 0, name);
        auto* value = new QTableWidgetItem;
        if (p && p->Typ == iftBool) {
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            value->setCheckState(Qt::Unchecked);
        } else if (p && p->Typ == iftAdress) {
            // chosen through the owner's address functions, not typed
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_adr[size_t(r)] = std::make_unique<TMyAdress>();
        } else {
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        }
        if (p)
            value->setData(Qt::AccessibleTextRole, p->DisplayName());
        sgParam->setItem(r, 1, value);
    }
    // If this cell was current already, no signal comes, so the button is placed explicitly for
    // the new parameter.
    sgParam->setCurrentCell(1, 1);
    placeButton();
}

// Deletes the addresses but keeps the slots, so m_adr can still be indexed by grid row.
void TFrameProjektparameter::FreeObjects()
{
    for (auto& adr : m_adr)
        adr.reset();
}

// Row 1 is visible item 0. The title row, the spare row of an empty list and a missing current row
// (-1) all give null, and the callers rely on that to skip them.
const TProjektParam* TFrameProjektparameter::paramOfRow(int row) const
{
    if (!m_ppList || row < 1 || row > m_ppList->VisibleCount())
        return nullptr;
    return m_ppList->GetVisibleItems(row - 1);
}

bool TFrameProjektparameter::IsChecked(int row) const
{
    const QTableWidgetItem* it = sgParam->item(row, 1);
    const TProjektParam* p = paramOfRow(row);
    return it && p && p->Typ == iftBool && it->checkState() == Qt::Checked;
}

void TFrameProjektparameter::setChecked(int row, bool on)
{
    if (QTableWidgetItem* it = sgParam->item(row, 1))
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The way for the user's click or space bar: it refuses while the frame is read-only or values are
// being filled in, and marks the project as edited. Loading uses setChecked, which does neither.
void TFrameProjektparameter::ToggleBoolean(int row)
{
    const TProjektParam* p = paramOfRow(row);
    if (!p || p->Typ != iftBool || m_readOnly || !m_doCheckBoxKlick)
        return;
    setChecked(row, !IsChecked(row));
    markPrjEdited();
}

// Takes a snapshot of the grid for conversion into a value set. Rows without a parameter are left
// out, so an empty list gives an empty vector although the grid has a data row. An address row
// carries its cell text as well as the name and data of its address object.
std::vector<TParamCell> TFrameProjektparameter::cells() const
{
    std::vector<TParamCell> result;
    for (int r = 1; r < sgParam->RowCount(); ++r) {
        const TProjektParam* p = paramOfRow(r);
        if (!p)
            continue;
        TParamCell cell;
        cell.Param = p;
        cell.Text = sgParam->Cells(1, r);
        cell.Checked = IsChecked(r);
        if (const TMyAdress* adr = m_adr[size_t(r)].get()) {
            cell.AdrFileAs = adr->FileAs;
            cell.AdrData = adr->AdrData();
        }
        result.push_back(cell);
    }
    return result;
}

// Shows one value in the form its type needs. A boolean changes only its check mark; an address
// takes name and data into its object and then shows that name, so cell.Text is ignored there.
void TFrameProjektparameter::showCell(int row, const TParamCell& cell)
{
    const TProjektParam* p = paramOfRow(row);
    if (!p)
        return;
    if (p->Typ == iftBool) {
        setChecked(row, cell.Checked);
        return;
    }
    if (TMyAdress* adr = m_adr[size_t(row)].get()) {
        adr->FileAs = cell.AdrFileAs;
        adr->SetAdrData(cell.AdrData);
        sgParam->SetCells(1, row, adr->FileAs);
        return;
    }
    sgParam->SetCells(1, row, cell.Text);
}

// Overwrites every parameter row, so nothing of the former record stays behind. With null values,
// or a parameter the set lacks, a boolean is unchecked and an address emptied, while ParamCellText
// decides what any other type shows.
void TFrameProjektparameter::showValues(const TProjParamValues* values)
{
    // Keeps ToggleBoolean from acting while the rows are being filled.
    m_doCheckBoxKlick = false;
    for (int r = 1; r < sgParam->RowCount(); ++r) {
        const TProjektParam* p = paramOfRow(r);
        if (!p)
            continue;
        const TProjParamValue* v = values ? values->FindByName(p->FieldName()) : nullptr;
        TParamCell cell;
        cell.Checked = v && v->AsBoolean();
        cell.Text = ParamCellText(*p, v);
        if (p->Typ == iftAdress && v) {
            cell.AdrFileAs = v->AsString();
            cell.AdrData = v->AdrData();
        }
        showCell(r, cell);
    }
    m_doCheckBoxKlick = true;
    sgParam->viewport()->update();
}

void TFrameProjektparameter::clearValues() { showValues(nullptr); }

// Empty means there is no record to tie the parameters to: no list, a closed project table or no
// current row. GetParameter then clears the grid, while PostParameter treats it as an error.
QString TFrameProjektparameter::linkOfMaster() const
{
    if (!m_ppList || !TablePrj || !TablePrj->Active() || TablePrj->RecNo() < 0)
        return QString();
    return TablePrj->FieldValue(m_ppList->LinkMaster()).toString();
}

void TFrameProjektparameter::GetParameter()
{
    const QString link = linkOfMaster();
    if (link.isEmpty()) {
        // The old values are replaced along with the cells, so a later change report does not name
        // a value of the former record as the old one.
        m_valuesAlt = std::make_unique<TProjParamValues>(m_ppList);
        clearValues();
        return;
    }
    GetParameterFromIndex(link);
}

void TFrameProjektparameter::GetParameterFromIndex(const QString& key)
{
    auto values = std::make_unique<TProjParamValues>(m_ppList);
    // If loading throws, cells and m_valuesAlt still belong together, since neither has been
    // touched yet.
    if (values->LoadFromDB(key))
        showValues(values.get());
    else
        clearValues();
    // Set after both branches, so the kept set carries the key even when nothing was loaded.
    values->SetLinkFieldValue(key);
    m_valuesAlt = std::move(values);
}

// A missing or closed query leaves cells and old values untouched, unlike GetParameter, which
// clears them when it has no record.
void TFrameProjektparameter::GetParameterFromQuery()
{
    if (!QueryParam || !QueryParam->Active())
        return;
    auto values = std::make_unique<TProjParamValues>(m_ppList);
    ParamValuesFromMemRow(*QueryParam, *values);
    showValues(values.get());
    m_valuesAlt = std::move(values);
}

void TFrameProjektparameter::GetParameterFromStringList(const QStringList& names, const QStringList& values)
{
    for (int r = 1; r < sgParam->RowCount(); ++r) {
        const TProjektParam* p = paramOfRow(r);
        if (!p)
            continue;
        // Matches by display name, and the first hit in names counts. With names A, B and the
        // single value x, A becomes x and B keeps its value, because index 1 is not below size 1.
        const qsizetype i = names.indexOf(p->DisplayName());
        if (i >= 0 && i < values.size())
            SetValueByName(*p, values.at(i));
    }
}

// Rows without an entry of the same display name keep their value.
void TFrameProjektparameter::GetParameterFromNNParamList(const TNeuNrParamList& list)
{
    for (int r = 1; r < sgParam->RowCount(); ++r)
        if (const TProjektParam* p = paramOfRow(r))
            if (const TNeuNrParam* e = list.FindByName(p->DisplayName()))
                SetValueByName(*p, e->OriValue());
}

// Fills the cells only. m_valuesAlt stays, so change reports still give the loaded value as the
// old one.
void TFrameProjektparameter::GetParameterFromDefaults(const QString& prjNr)
{
    m_doCheckBoxKlick = false;
    for (int r = 1; r < sgParam->RowCount(); ++r)
        if (const TProjektParam* p = paramOfRow(r))
            showCell(r, ParamDefaultCell(*p, prjNr));
    m_doCheckBoxKlick = true;
    sgParam->viewport()->update();
}

// The gate before storing. The post methods answer true when it is closed, so a hidden or
// read-only frame does not hold up the caller's own save.
bool TFrameProjektparameter::writable(bool formVisible, bool treeVisible) const
{
    return formVisible && treeVisible && !m_readOnly && m_ppList;
}

bool TFrameProjektparameter::PostParameter(bool FormVisible, bool TreeVisible)
{
    if (!writable(FormVisible, TreeVisible))
        return true;
    const QString link = linkOfMaster();
    // Checked after the gate: only a frame that really has to store needs a master record, because
    // its key is what the parameter row is written under.
    if (link.isEmpty())
        throw VarodanError(QStringLiteral("Die Parameter haben keinen Datensatz, zu dem sie gehören."));
    return PostParameterToIndex(link);
}

bool TFrameProjektparameter::PostParameterToIndex(const QString& key)
{
    std::unique_ptr<TProjParamValues> values = ValuesToPost();
    if (!values)
        return true;
    WriteParamRow(DatabaseConnection(), *m_ppList, key, *values);
    // Reached only if the write did not throw, so m_valuesNeu never holds a set whose write failed
    // here.
    ValuesPosted(std::move(values), key);
    return true;
}

// First half of a store in two steps: the caller gets the set, writes it itself and hands it to
// ValuesPosted with the key. Null means there is nothing to store, and ValuesPosted accepts it.
// Visibility is not looked at here; that is up to the caller.
std::unique_ptr<TProjParamValues> TFrameProjektparameter::ValuesToPost() const
{
    if (!writable(true, true))
        return nullptr;
    return ParamCellsToValues(*m_ppList, cells());
}

void TFrameProjektparameter::ValuesPosted(std::unique_ptr<TProjParamValues> values, const QString& key)
{
    if (!values)
        return;
    values->SetLinkFieldValue(key);
    m_valuesNeu = std::move(values);
    // an emptied address cell empties its address
    for (int r = 1; r < sgParam->RowCount(); ++r)
        if (TMyAdress* adr = m_adr[size_t(r)].get(); adr && sgParam->Cells(1, r).trimmed().isEmpty()) {
            // Emptying the cell does not reach the address object, which would otherwise keep an
            // address the grid no longer shows.
            adr->FileAs.clear();
            adr->SetAdrData(QString());
        }
}

bool TFrameProjektparameter::PostParameterToQuery(bool FormVisible, bool TreeVisible)
{
    if (!writable(FormVisible, TreeVisible) || !QueryParam)
        return true;
    return PostParameterToDataSet(*QueryParam);
}

// Fills the row the table stands on, where SaveParameter appends one. A closed table or one
// without a current row counts as nothing to do and gives true.
bool TFrameProjektparameter::PostParameterToDataSet(TMemTable& table)
{
    if (!writable(true, true) || !table.Active() || table.RecNo() < 0)
        return true;
    std::unique_ptr<TProjParamValues> values = ParamCellsToValues(*m_ppList, cells());
    ParamValuesToMemRow(*m_ppList, *values, table);
    m_valuesNeu = std::move(values);
    return true;
}

// The result follows the order of names, not of the grid. A name without a visible parameter adds
// no entry: names A, X, B with X unknown give two values.
void TFrameProjektparameter::PostParameterValuesToStringList(const QStringList& names, QStringList& values) const
{
    values.clear();
    for (const QString& name : names)
        for (int r = 1; r < sgParam->RowCount(); ++r)
            if (const TProjektParam* p = paramOfRow(r); p && p->DisplayName() == name)
                values << GetValueByName(*p);
}

// Updates entries the list already has and adds none.
void TFrameProjektparameter::PostParameterValuesToNNParamList(TNeuNrParamList& list) const
{
    for (int r = 1; r < sgParam->RowCount(); ++r)
        if (const TProjektParam* p = paramOfRow(r))
            if (TNeuNrParam* e = list.FindByName(p->DisplayName()))
                e->SetOriValue(GetValueByName(*p));
}

// Searches by field name, ignoring case, where the value methods compare display names exactly.
// The address stays owned by the frame: the pointer is dead after the next Init or FreeObjects.
TMyAdress* TFrameProjektparameter::GetAdrFromGrid(const QString& fieldName) const
{
    for (int r = 1; r < sgParam->RowCount(); ++r)
        if (const TProjektParam* p = paramOfRow(r);
            p && p->Typ == iftAdress && p->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return m_adr[size_t(r)].get();
    return nullptr;
}

// Compares names, not pointers, so a parameter object from another list finds its row too. A
// boolean reads as "1" or "0"; a parameter that is not visible gives an empty text.
QString TFrameProjektparameter::GetValueByName(const TProjektParam& param) const
{
    for (int r = 1; r < sgParam->RowCount(); ++r)
        if (const TProjektParam* p = paramOfRow(r); p && p->DisplayName() == param.DisplayName())
            return p->Typ == iftBool ? (IsChecked(r) ? QStringLiteral("1") : QStringLiteral("0")) : sgParam->Cells(1, r);
    return QString();
}

void TFrameProjektparameter::SetValueByName(const TProjektParam& param, const QString& value)
{
    for (int r = 1; r < sgParam->RowCount(); ++r)
        if (const TProjektParam* p = paramOfRow(r); p && p->DisplayName() == param.DisplayName()) {
            // Filled for all types at once; showCell picks the part that the row's type uses.
            TParamCell cell;
            cell.Text = value;
            cell.Checked = StrIsTrue(value);
            if (const TMyAdress* adr = m_adr[size_t(r)].get()) {
                cell.AdrFileAs = value;
                // showCell overwrites name and data together, so the present data is passed back
                // in and only the name changes.
                cell.AdrData = adr->AdrData();
            }
            m_doCheckBoxKlick = false;
            showCell(r, cell);
            m_doCheckBoxKlick = true;
            sgParam->viewport()->update();
            return;
        }
}

// Stops at the first empty mandatory value, so one call shows at most one message. Blanks alone
// count as empty. Booleans are exempt, since unchecked is an answer too.
bool TFrameProjektparameter::CheckPflichtOK()
{
    if (!m_ppList || m_ppList->Count() == 0)
        return true;
    for (int r = 1; r < sgParam->RowCount(); ++r) {
        const TProjektParam* p = paramOfRow(r);
        if (p && p->Pflicht && p->Typ != iftBool && sgParam->Cells(1, r).trimmed().isEmpty()) {
            ShowErrorMsg(ParamMessage(552, p->DisplayName(), "Bitte füllen Sie das Pflichtfeld \"%s\" aus."));
            return false;
        }
    }
    return true;
}

void TFrameProjektparameter::SaveParameter(TMemTable& table)
{
    if (!writable(true, true))
        return;
    std::unique_ptr<TProjParamValues> values = ParamCellsToValues(*m_ppList, cells());
    // The order matters: the fields have to exist before the table opens, and the new row before
    // it can be filled. The values were gathered beforehand, and m_valuesNeu changes only once
    // Post has gone through.
    DefineParamFields(*m_ppList, table);
    table.Open();
    table.Append();
    ParamValuesToMemRow(*m_ppList, *values, table);
    table.Post();
    m_valuesNeu = std::move(values);
}

// Reads back the first row, as SaveParameter writes it. A table without fields changes nothing;
// one with fields but no rows shows a fresh value set. The table is closed at the end, so the
// caller must open it again for further use.
void TFrameProjektparameter::LoadParameter(TMemTable& table)
{
    if (table.FieldCount() == 0)
        return;
    auto values = std::make_unique<TProjParamValues>(m_ppList);
    if (table.Active() && table.RecordCount() > 0) {
        table.First();
        ParamValuesFromMemRow(table, *values);
    }
    showValues(values.get());
    m_valuesAlt = std::move(values);
    table.Close();
}

void TFrameProjektparameter::GroesseSpeichern2(const QString& windowName, TExtIniFile& ini) const
{
    // The object name is part of the key, here "FrameProjektparameter_Col1", so several frames in
    // one window need different names to keep their own widths.
    ini.WriteInteger(windowName, objectName() + QStringLiteral("_Col1"), sgParam->columnWidth(0));
    ini.WriteInteger(windowName, objectName() + QStringLiteral("_Col2"), sgParam->columnWidth(1));
}

void TFrameProjektparameter::GroesseLesen2(const QString& windowName, TExtIniFile& ini)
{
    // The present width is the default, so a window with nothing stored keeps its columns as they
    // are.
    sgParam->setColumnWidth(0, ini.ReadInteger(windowName, objectName() + QStringLiteral("_Col1"), sgParam->columnWidth(0)));
    sgParam->setColumnWidth(1, ini.ReadInteger(windowName, objectName() + QStringLiteral("_Col2"), sgParam->columnWidth(1)));
}

// Levels 1 and 4 make the frame read-only; any other level lifts that again, even if Init had set
// it. The button follows at once, as it is shown only in a writable frame.
void TFrameProjektparameter::SetRecht(int level)
{
    m_recht = level;
    m_readOnly = level == 1 || level == 4;
    placeButton();
}

// Puts the project record into edit mode when a parameter changes, so the change counts as one to
// the project. A record already being edited is left alone. An error from Edit is shown and does
// not reach the grid's handler.
void TFrameProjektparameter::markPrjEdited()
{
    if (!TablePrj || !TablePrj->Active() || TablePrj->RecNo() < 0 || TablePrj->Editing())
        return;
    paramFrameGuard([this] { TablePrj->Edit(); });
}

void TFrameProjektparameter::placeButton()
{
    const int row = sgParam->Row();
    const QRect cell = sgParam->visualRect(sgParam->model()->index(row, 1));
    // All of these must hold, including that part of the cell is in view; otherwise the button
    // would stay behind over a foreign cell.
    const bool show = !m_readOnly && isEnabled() && sgParam->Col() == 1 && paramOfRow(row) &&
                      sgParam->viewport()->rect().intersects(cell);
    if (!show) {
        PopBtn->hide();
        return;
    }
    // QRect::right() is the last pixel inside the cell, hence the + 1: with right() at 300 the
    // button covers 285 to 300.
    const QRect r(cell.right() - 16 + 1, cell.top(), 16, cell.height());
    PopBtn->setGeometry(r);
    PopFormBtnParam->setGeometry(r);
    PopBtn->show();
}

void TFrameProjektparameter::currentCellChanged(int row, int)
{
    placeButton();
    showHint(row);
}

// A row without a parameter leaves the last hint standing.
void TFrameProjektparameter::showHint(int row)
{
    const TProjektParam* p = paramOfRow(row);
    if (LabelHint && p)
        LabelHint->setText(p->Besch);
}

// Chooses the editor by type: a memo without a choice mode opens the text dialog, a boolean is
// toggled, an address does nothing here, and the rest go to the picker. A memo with a choice mode
// therefore gets the picker as well.
void TFrameProjektparameter::PopBtnClick()
{
    const int row = sgParam->Row();
    const TProjektParam* p = paramOfRow(row);
    if (m_readOnly || !p)
        return;
    if (p->Typ == iftMemo && p->Wahl == ppwNone) {
        TDialogMemoParam dlg(this);
        dlg.setWindowTitle(p->DisplayName());
        dlg.SetText(sgParam->Cells(1, row));
        if (RunDialog(dlg) == QDialog::Accepted) {
            sgParam->SetCells(1, row, dlg.Text());
            sgParam->DoOnChange();
        }
        sgParam->setFocus();
        return;
    }
    if (p->Typ == iftAdress)
        return;
    if (p->Typ == iftBool) {
        ToggleBoolean(row);
        return;
    }
    PopFormBtnParam->Click();
}

// Builds the picker for a parameter's choice mode and leaves its starting value and closing
// handler to the caller. Modes without a picker, ppwNone among them, give null, which callers must
// check.
TPopUpForm* CreateParamChoicePicker(QWidget* owner, const TProjektParam& p)
{
    TPopUpForm* form = nullptr;
    switch (p.Wahl) {
    case ppwListe: {
        auto* list = new TPopUpFormWahlListe(owner);
        for (const QString& s : p.List)
            list->Add(s);
        form = list;
        break;
    }
    case ppwMa: form = new TPopUpFormWahlMA(owner, QString(), false); break;
    case ppwRegion: form = new TPopUpFormWahlRegion(owner); break;
    case ppwMaMulti: {
        // The stored form is a plain list with a trailing comma ("AB,CD,"), current staff only.
        auto* ma = new TPopupFormWahlMAMulti(owner);
        ma->SetQuoted(false);
        ma->SetLastKomma(true);
        ma->SetBrackets(false);
        ma->SetMitAusgeschiedene(false);
        ma->SetShowEigeneZeiten(false);
        form = ma;
        break;
    }
    case ppwListeMulti: {
        auto* list = new TPopupFormWahlListeMulti(owner);
        for (const QString& s : p.List)
            list->Add(s);
        form = list;
        break;
    }
    default: return nullptr;
    }
    return form;
}

// Builds the picker for the current row when PopFormBtnParam asks for one. A date gets the
// calendar whatever its choice mode; other types go by that mode. Null means that nothing can be
// opened.
TPopUpForm* TFrameProjektparameter::createPopUpForm(QWidget* owner)
{
    const int row = sgParam->Row();
    const TProjektParam* p = paramOfRow(row);
    if (!p)
        return nullptr;
    if (OnBeforePopup)
        OnBeforePopup(owner);
    const QString cellText = sgParam->Cells(1, row);
    TPopUpForm* form = nullptr;
    if (p->Typ == iftDate) {
        form = new TPopUpFormKalender(owner, GlobalVars().UserRegion);
        form->SetIndex(m_popUpKey.isEmpty() ? cellText : m_popUpKey);
    } else {
        form = CreateParamChoicePicker(owner, *p);
        if (!form)
            return nullptr;  // no picker for this mode
        form->SetIndexToPopupKey(cellText, m_popUpKey);
    }
    // The picker may close after the frame is gone, so its handler holds a guarded pointer. The
    // row is captured because the current cell can move while the picker is open.
    QPointer<TFrameProjektparameter> self(this);
    form->PopUpClosed = [self, row](TPopUpForm* sender, int mResult, const QString& result) {
        if (!self)
            return;
        paramFrameGuard([&] {
            if (self->OnAfterPopup)
                self->OnAfterPopup(sender);
            // Only mrOk writes to the cell; the steps after it run for every result.
            if (mResult == mrOk)
                self->sgParam->SetCells(1, row, result);
            self->sgParam->setFocus();
            self->sgParam->DoOnChange();
            self->fireParamChanged();
        });
    };
    return form;
}

// Reports the current row's parameter, with the old text from the set last loaded and the new one
// from the cell. The two are not compared, so a listener can be called without a real change. A
// parameter without a loaded value reports an empty old text.
void TFrameProjektparameter::fireParamChanged()
{
    if (!OnParamChanged)
        return;
    const int row = sgParam->Row();
    const TProjektParam* p = paramOfRow(row);
    if (!p)
        return;
    const TProjParamValue* old = m_valuesAlt ? m_valuesAlt->FindByName(p->FieldName()) : nullptr;
    OnParamChanged(this, p->FieldName(), old ? ParamCellText(*p, old) : QString(), sgParam->Cells(1, row));
}

// Sees the events before the grid does. Returning true ends an event here; what falls through to
// the end gets the grid's usual treatment.
bool TFrameProjektparameter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sgParam && event->type() == QEvent::FocusIn)
        showHint(sgParam->Row());
    if (watched == sgParam && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = sgParam->Row();
        const TProjektParam* p = paramOfRow(row);
        if (key->key() == Qt::Key_Tab)
            return true;
        if (key->key() == Qt::Key_Backtab) {
            if (sgParam->RowCount() > 1)
                sgParam->setCurrentCell(std::max(1, row - (row > 2 ? 2 : 1)), 1);
            return true;
        }
        if (key->modifiers() & Qt::ControlModifier) {
            if (key->key() == Qt::Key_X) {
                sgParam->CopyToClipboard();
                sgParam->Delete();
                sgParam->DoOnChange();
                return true;
            }
            if (key->key() == Qt::Key_C) {
                sgParam->CopyToClipboard();
                return true;
            }
            if (key->key() == Qt::Key_V) {
                sgParam->PasteFromClipboard();
                return true;
            }
        }
        const QString text = key->text();
        // A boolean has no text to edit: space toggles it and every other key that carries text is
        // swallowed. Arrow keys carry none and still move the cursor.
        if (p && p->Typ == iftBool && !text.isEmpty()) {
            if (text == QLatin1String(" "))
                ToggleBoolean(row);
            return true;
        }
        if (p && p->Typ == iftString && p->NurLst && paramFrameOpensPicker(text)) {
            // The typed key travels to createPopUpForm in this field, which starts the picker from
            // it. It is cleared right after the click, so that a later mouse click starts from the
            // cell's text alone. The guard catches a failing picker's error, so the clearing is
            // still reached.
            m_popUpKey = text.left(1);
            PopBtn->setFocus();
            paramFrameGuard([this] { PopBtnClick(); });
            m_popUpKey.clear();
            return true;
        }
        // read-only: the values are not typed over
        if (m_readOnly && (key->key() == Qt::Key_F2 || (!text.isEmpty() && text.at(0).isPrint())))
            return true;
    }
    if (watched == sgParam->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = sgParam->indexAt(mouse->position().toPoint());
        // Clicks on the name column, the titles or empty space give null and stay with the view.
        const TProjektParam* p = index.isValid() && index.column() == 1 ? paramOfRow(index.row()) : nullptr;
        if (p && p->Typ == iftBool) {
            // the row's check box is the whole cell; a click toggles it, the view never does
            if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
                sgParam->setCurrentCell(index.row(), 1);
                sgParam->setFocus();
                ToggleBoolean(index.row());
            }
            // A double click toggles once only: its second press arrives as MouseButtonDblClick
            // and ends here without a toggle.
            return true;
        }
        // In a read-only frame a double click must not open the cell's editor.
        if (m_readOnly && event->type() == QEvent::MouseButtonDblClick)
            return true;
    }
    if (watched == sgParam->viewport() && event->type() == QEvent::Resize)
        placeButton();
    return QWidget::eventFilter(watched, event);
}

void TFrameProjektparameter::changeEvent(QEvent* event)
{
    // Both the button and the grey value column depend on isEnabled(), and neither follows a
    // change by itself.
    if (event->type() == QEvent::EnabledChange) {
        placeButton();
        sgParam->viewport()->update();
    }
    QWidget::changeEvent(event);
}

// Null switches the hints off, as showHint tests the label first.
void TFrameProjektparameter::SetHintLabel(QLabel* label) { LabelHint = label; }
