/*
 * An editing grid whose database writes hang on the hooks of its in-memory record set: a tool bar
 * action or a grid signal calls the record set, which calls a Query... handler, and that handler
 * writes through the TMemRowWriter. A handler refuses a step by throwing, and guarded, which wraps
 * the user's actions, turns the exception into a message. UpdateID and UpdateInsert carry what is
 * known at the start of an edit over to the write at its end. m_syncing keeps the grid's current
 * cell and the record position from driving each other in circles. OpenSourceDataset runs the
 * stored query, and a title click rewrites its order line and runs it again.
 */
#include "DBNaviGrid.h"

#include "ConnectionFactory.h"
#include "DataWindowRules.h"
#include "DatabaseErrorBox.h"
#include "DatabaseError.h"
#include "DmTables.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "MemTable.h"
#include "MemTableModel.h"
#include "MemTableWrite.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "PopFormButton.h"
#include "PopupRules.h"
#include "PopUpForm.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "VarodanError.h"
#include "VroTypes.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace {

// The text from the language table comes first; the German fallback is used when no table is
// loaded or its entry is empty, so a caption never ends up blank through a gap in the table.
QString naviText(int id, const QString& fallback)
{
    if (TSprachStringsTxt* s = SprachStrings()) {
        const QString t = s->LoadStr(id);
        if (!t.isEmpty())
            return t;
    }
    return fallback;
}

// Typed characters that keep their own meaning in a picker column.
bool naviIsControlChar(QChar c)
{
    // Copy, paste and cut arrive as the characters 3, 22 and 24, next to Backspace 8, Tab 9, Enter
    // 13 and Escape 27. Without this list gridKeyDown would take them for typed text and open a
    // picker.
    switch (c.unicode()) {
    case 0: case 3: case 8: case 9: case 13: case 22: case 24: case 27:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The test looks at the first five characters of each line as it stands, so the order clause has
// to sit on a line of its own that begins with the word. The number of lines stays the same: a
// query without such a line comes back unchanged.
QStringList ReplaceOrderLines(const QStringList& lines, const QString& orderLine)
{
    QStringList result;
    result.reserve(lines.size());
    for (const QString& line : lines)
        result << (line.left(5).compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0 ? orderLine : line);
    return result;
}

// The widgets are built first, then the record-set hooks are set and the signals connected,
// because the handlers reach for LbRecNr, tbbOK, tbbCancel and PopFormButton without a null check.
TDBNaviGrid::TDBNaviGrid(QWidget* parent)
    : QWidget(parent), m_mem(std::make_unique<TMemTable>()), m_popUpCols(std::make_unique<TPopupColList>())
{
    setObjectName(QStringLiteral("DBNaviGrid"));
    SaveDsState = TDataSetState::dsInactive;
    VonStr = naviText(122, QStringLiteral("von"));
    DeleteMsg = naviText(100, QStringLiteral("Soll der Datensatz gelöscht werden?"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DBGrid = new TMyJvDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->EnterAsTab = true;
    DBGrid->SetHighlightColor(palette().color(QPalette::Base));
    DBGrid->SetHighlightFontColor(Qt::black);
    m_model = new TMemTableModel(m_mem.get(), this);
    DBGrid->SetMemModel(m_model);
    layout->addWidget(DBGrid, 1);
    // A child of the viewport, not of the grid, so placePickerButton can use the coordinates of
    // visualRect as they are.
    PopFormButton = new TPopFormButton(DBGrid->viewport());
    PopFormButton->setObjectName(QStringLiteral("PopFormButton"));
    PopFormButton->setAccessibleName(QStringLiteral("Auswahl"));
    PopFormButton->hide();

    auto* dock = new QWidget(this);
    dock->setObjectName(QStringLiteral("AdvDockPanelTree"));
    auto* dockLayout = new QHBoxLayout(dock);
    dockLayout->setContentsMargins(2, 1, 2, 1);
    AdvToolBar2 = new QToolBar(dock);
    AdvToolBar2->setObjectName(QStringLiteral("AdvToolBar2"));
    AdvToolBar2->setAccessibleName(QStringLiteral("Navigator"));
    // Every button made here passes the frame to its step and runs it inside guarded, so an
    // exception ends in a message and does not escape into Qt's event loop.
    const auto button = [this](const QString& text, const char* name, auto fn) {
        QAction* a = AdvToolBar2->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(text);
        connect(a, &QAction::triggered, this, [this, fn] { guarded([this, fn] { fn(this); }); });
        return a;
    };
    tbbFirst = button(QStringLiteral("Erster"), "tbbFirst", [](TDBNaviGrid* g) { g->m_mem->First(); });
    tbbPrior = button(QStringLiteral("Voriger"), "tbbPrior", [](TDBNaviGrid* g) { g->m_mem->Prior(); });
    tbbNext = button(QStringLiteral("Nächster"), "tbbNext", [](TDBNaviGrid* g) { g->m_mem->Next(); });
    tbbLast = button(QStringLiteral("Letzter"), "tbbLast", [](TDBNaviGrid* g) { g->m_mem->Last(); });
    tbbNew = button(QStringLiteral("neuer Datensatz"), "tbbNew", [](TDBNaviGrid* g) { g->Append(); });
    tbbDelete = button(QStringLiteral("Datensatz löschen"), "tbbDelete", [](TDBNaviGrid* g) { g->Delete(); });
    AdvToolBar2->addSeparator();
    // Connected by hand, since Post already guards itself and reports through its result.
    tbbOK = AdvToolBar2->addAction(QStringLiteral("Speichern"));
    tbbOK->setObjectName(QStringLiteral("tbbOK"));
    connect(tbbOK, &QAction::triggered, this, [this] { Post(); });
    tbbCancel = button(QStringLiteral("Bearbeitung abbrechen"), "tbbCancel", [](TDBNaviGrid* g) { g->Cancel(); });
    // Comes after both actions exist, as it dereferences them. From here on the hooks switch them:
    // on with an insert or edit, off after a post or cancel.
    EnableOkCancel(false);
    // The label first: a narrow frame folds the tool bar, never the label.
    LbRecNr = new QLabel(dock);
    LbRecNr->setObjectName(QStringLiteral("LbRecNr"));
    // Room for four digits on each side, so the label keeps its width while the user moves through
    // the records.
    LbRecNr->setMinimumWidth(LbRecNr->fontMetrics().horizontalAdvance(QStringLiteral("0000 von 0000")));
    dockLayout->addWidget(LbRecNr);
    dockLayout->addWidget(AdvToolBar2, 1);
    layout->addWidget(dock);

    m_mem->BeforeEdit = [this] { QueryBeforeEdit(); };
    m_mem->BeforeDelete = [this] { QueryBeforeDelete(); };
    m_mem->AfterPost = [this] { QueryAfterPost(); };
    m_mem->AfterScroll = [this] { QueryAfterScroll(); };
    // UpdateInsert is decided here and in AfterEdit; QueryAfterPost reads it to choose between
    // inserting a new row and updating an existing one.
    m_mem->AfterInsert = [this] {
        UpdateInsert = true;
        EnableOkCancel(true);
    };
    m_mem->AfterEdit = [this] {
        UpdateInsert = false;
        EnableOkCancel(true);
    };
    // Taken before the cancel, while State() still tells which state is being left.
    m_mem->BeforeCancel = [this] { SaveDsState = m_mem->State(); };
    m_mem->AfterCancel = [this] { EnableOkCancel(false); };

    DBGrid->OnKeyDown = [this](QKeyEvent* e) { return gridKeyDown(e); };
    connect(DBGrid, &TMyJvDBGrid::titleClicked, this, [this](int f) { guarded([this, f] { TitleClick(f); }); });
    // The way from grid to record set. Connected after SetMemModel because a Qt view gets a new
    // selection model with each model set on it. A move within the same row leaves the record set
    // alone and only places the picker button anew.
    connect(DBGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cur) {
        if (!m_syncing && cur.isValid() && cur.row() != m_mem->RecNo()) {
            const int row = cur.row();
            guarded([this, row] { m_mem->SetRecNo(row); });
        }
        placePickerButton();
    });
    // The way back, from record set to grid. m_syncing is up during setCurrentIndex, so the
    // currentChanged handler does not call SetRecNo again. The column is kept; an invalid current
    // index has column -1, which qMax turns into 0.
    connect(m_model, &TMemTableModel::currentRowChanged, this, [this](int row) {
        if (m_syncing || row < 0)
            return;
        m_syncing = true;
        DBGrid->setCurrentIndex(m_model->index(row, qMax(0, DBGrid->currentIndex().column())));
        m_syncing = false;
    });
    connect(m_model, &TMemTableModel::editRefused, this, [](const QString& m) { ShowErrorMsg(m); });
    // A new width moves the cell's right edge, to which the picker button is aligned.
    connect(DBGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placePickerButton(); });
}

TDBNaviGrid::~TDBNaviGrid()
{
    // The model listens to the record set, which goes before the children do.
    DBGrid->setModel(nullptr);
    // Only after the grid has let go of the model. Deleting it here also takes it off this
    // widget's list of children, so the base class does not delete it a second time.
    delete m_model;
    m_model = nullptr;
}

// Runs a step and returns whether it ended without an exception. An exception with an empty text
// shows no message box from here, yet still gives false. Only types derived from std::exception
// are caught.
bool TDBNaviGrid::guarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        ShowFailedStep(e);
        const QString text = ExceptionText(e);
        if (!text.isEmpty())
            ShowErrorMsg(text);
    }
    return false;
}

// Only stores the query; the rows change with the next OpenSourceDataset.
void TDBNaviGrid::SetQuerySQL(const QStringList& lines, const SqlBinds& binds)
{
    m_sql = lines;
    m_binds = binds;
}

// The writer is bound to the table name it was made with, so it is dropped here and writer() makes
// a new one at the next write.
void TDBNaviGrid::SetTableName(const QString& name)
{
    m_tableName = name;
    m_writer.reset();
}

// Made at the first write and kept until the table name changes. m_writer is set only after the
// table was found, so a failed check leaves it empty and the next write checks again.
TMemRowWriter& TDBNaviGrid::writer()
{
    if (!m_writer) {
        // Only a table the database has: the name is checked and quoted by the dialect.
        auto w = std::make_unique<TMemRowWriter>(DatabaseConnection(), m_tableName);
        if (!w->TableExists())
            throw VarodanError(QStringLiteral("Die Tabelle \"%1\" gibt es in der Datenbank nicht.").arg(m_tableName));
        w->SetOnlyUntagged(true);
        m_writer = std::move(w);
    }
    return *m_writer;
}

// A negative width, an empty label or an empty format leaves the TMemField default in place; a
// width of 0 counts as given. Identity fields are read-only because the database assigns their
// value.
int TDBNaviGrid::addField(const QString& fName, ColumnType type, int size, bool visible, const QString& label,
                          int width, const QString& format)
{
    TMemField f;
    f.FieldName = fName;
    f.DataType = type;
    f.Size = size;
    f.Visible = visible;
    if (width >= 0)
        f.DisplayWidth = width;
    if (!label.isEmpty())
        f.DisplayLabel = label;
    if (!format.isEmpty())
        f.DisplayFormat = format;
    f.ReadOnly = type == ColumnType::Identity;
    const int index = m_mem->AddField(f);
    return index;
}

int TDBNaviGrid::AddAutoIncField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth)
{
    return addField(fName, ColumnType::Identity, 0, visible, DisplayLabel, DisplayWidth, {});
}

int TDBNaviGrid::AddIntegerField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth)
{
    return addField(fName, ColumnType::Integer, 0, visible, DisplayLabel, DisplayWidth, {});
}

int TDBNaviGrid::AddMemoField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth)
{
    return addField(fName, ColumnType::Clob, 0, visible, DisplayLabel, DisplayWidth, {});
}

int TDBNaviGrid::AddBooleanField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth)
{
    return addField(fName, ColumnType::Boolean, 0, visible, DisplayLabel, DisplayWidth, {});
}

int TDBNaviGrid::AddStringField(const QString& fName, int size, bool visible, const QString& DisplayLabel,
                                int DisplayWidth)
{
    return addField(fName, ColumnType::Varchar, size, visible, DisplayLabel, DisplayWidth, {});
}

int TDBNaviGrid::AddFloatField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth,
                               const QString& DisplayFormat)
{
    return addField(fName, ColumnType::Float, 0, visible, DisplayLabel, DisplayWidth, DisplayFormat);
}

int TDBNaviGrid::AddDateTimeField(const QString& fName, bool visible, const QString& DisplayLabel, int DisplayWidth,
                                  const QString& DisplayFormat, const QString& EditMask)
{
    const int index = addField(fName, ColumnType::Timestamp, 0, visible, DisplayLabel, DisplayWidth, DisplayFormat);
    // addField takes no mask, so it is set on the field already added.
    if (!EditMask.isEmpty())
        m_mem->FieldRef(index).EditMask = EditMask;
    return index;
}

int TDBNaviGrid::FieldByName(const QString& fName) const { return m_mem->FieldIndex(fName); }

void TDBNaviGrid::OpenSourceDataset()
{
    // A destructor does this so that the record label is refreshed on every way out, also when
    // LoadFromSql throws.
    struct LabelOnExit {
        TDBNaviGrid* grid;
        ~LabelOnExit() { grid->updateRecordLabel(); }
    } label{this};
    // Loading calls no record-set hooks.
    m_mem->LoadFromSql(DatabaseConnection(), m_sql.join(QLatin1Char('\n')), m_binds,
                       m_tableName.isEmpty() ? nullptr : dmTab().FindTableByName(m_tableName));
    // Column f of the grid shows field f, so the field's index serves as the section index even
    // after columns were moved.
    for (int f = 0; f < m_mem->FieldCount(); ++f)
        DBGrid->setColumnHidden(f, !m_mem->Field(f).Visible);
    // Puts the current cell into the first row and the leftmost visible column, or column 0 when
    // none is visible. m_syncing keeps this from moving the record set in turn.
    if (m_mem->RecordCount() > 0) {
        m_syncing = true;
        const std::vector<int> fields = DBGrid->VisibleFieldsInOrder();
        DBGrid->setCurrentIndex(m_model->index(0, fields.empty() ? 0 : fields.front()));
        m_syncing = false;
    }
}

void TDBNaviGrid::Append()
{
    m_mem->Append();
    if (DBGrid->isVisible())
        DBGrid->setFocus();
}

// Without a current record and without an edit in progress there is nothing to ask about.
// OnSetDeleteMsg runs before the question, so an owner can word DeleteMsg for the row at hand. The
// row in the table goes inside m_mem->Delete(), through the BeforeDelete hook.
void TDBNaviGrid::Delete()
{
    if (m_mem->RecNo() < 0 && !m_mem->Editing())
        return;
    if (OnSetDeleteMsg)
        OnSetDeleteMsg();
    if (AskYesNo(DeleteMsg, 0) != mrYes)
        return;
    guarded([this] { m_mem->Delete(); });
    updateRecordLabel();
}

// No edit in progress counts as success, so a caller such as TitleClick can simply go on. The
// write itself happens in QueryAfterPost, called from m_mem->Post(); what it throws comes back
// here as a message and false.
bool TDBNaviGrid::Post()
{
    if (!m_mem->Editing())
        return true;
    if (DBGrid->EditorOpen())
        DBGrid->setCurrentIndex(DBGrid->currentIndex());  // commits the open editor
    return guarded([this] { m_mem->Post(); });
}

void TDBNaviGrid::Cancel() { m_mem->Cancel(); }

void TDBNaviGrid::EnableOkCancel(bool enable)
{
    tbbOK->setEnabled(enable);
    tbbCancel->setEnabled(enable);
}

// Remembers the ID as it is before the edit, so the update looks for the row under the value the
// table still holds, even if the ID field is changed meanwhile. Without an "ID" field UpdateID is
// 0.
void TDBNaviGrid::QueryBeforeEdit()
{
    const int id = m_mem->FieldIndex(QStringLiteral("ID"));
    UpdateID = id >= 0 ? m_mem->Value(id).toLongLong() : 0;
}

// Takes the ID of the row first, then deletes it in the table. The hook runs before the row leaves
// the record set, so a throw here keeps it in the grid. With no table name the deletion stays in
// memory.
void TDBNaviGrid::QueryBeforeDelete()
{
    QueryBeforeEdit();
    if (m_tableName.isEmpty())
        return;
    if (!writer().Delete(UpdateID))
        throw VarodanError(QStringLiteral("Der Datensatz (ID %1) ist nicht mehr vorhanden.").arg(UpdateID));
}

// The write comes first and the flags after it: if it throws, UpdateInsert and the enabled buttons
// stay as they were, and the user can correct the row and post again as the same insert or update.
void TDBNaviGrid::QueryAfterPost()
{
    // A throw here puts the row back into its edit or insert state.
    if (!m_tableName.isEmpty()) {
        const int row = m_mem->RecNo();
        if (UpdateInsert) {
            const qint64 newId = writer().Insert(*m_mem, row);
            // The new ID has to get into the row, because QueryBeforeEdit reads it from there for
            // the next edit or delete.
            const int idField = m_mem->FieldIndex(QStringLiteral("ID"));
            if (idField >= 0)
                m_mem->SetValueDirect(row, idField, newId);
        } else {
            bool found = false;
            // Only database errors get the heading about writing; other exceptions pass on
            // unchanged, and so do those of the insert above.
            try {
                found = writer().Update(*m_mem, row, UpdateID);
            } catch (const DatabaseError& e) {
                throw VarodanError(QStringLiteral("Fehler beim Schreiben.\n") + e.message());
            }
            if (!found)
                throw VarodanError(
                    QStringLiteral("Fehler beim Schreiben.\nDer Datensatz (ID %1) ist nicht mehr vorhanden.").arg(UpdateID));
        }
    }
    UpdateInsert = false;
    EnableOkCancel(false);
    SaveDsState = TDataSetState::dsBrowse;
    updateRecordLabel();
}

void TDBNaviGrid::QueryAfterScroll() { updateRecordLabel(); }

// RecNo counts from 0 and the label from 1: RecNo 0 of 12 records reads "1 von 12" with the German
// word. A negative RecNo means no current record and empties the label.
void TDBNaviGrid::updateRecordLabel()
{
    const int rec = m_mem->RecNo();
    if (rec < 0) {
        LbRecNr->clear();
        return;
    }
    LbRecNr->setText(QString::number(rec + 1) + QLatin1Char(' ') + VonStr + QLatin1Char(' ')
                     + QString::number(m_mem->RecordCount()));
}

// Sorts by the clicked column by asking the database again, not by reordering the rows in memory.
// Memo and calculated fields are refused with a message.
void TDBNaviGrid::TitleClick(int field)
{
    if (field < 0 || field >= m_mem->FieldCount())
        return;
    const TMemField& f = m_mem->Field(field);
    if (f.IsMemo() || f.Calculated) {
        // The language text marks the place of the name with "%s", so it is replaced by hand
        // instead of with arg().
        ShowInfoMsg(naviText(103, QStringLiteral("Nach dem Feld \"%s\" kann nicht sortiert werden."))
                        .replace(QLatin1String("%s"), f.DisplayName()));
        return;
    }
    // The reload below replaces the rows, so an open edit is posted first; if that fails, the sort
    // is given up and the edit stays.
    if (m_mem->Editing() && !Post())
        return;
    // A second click on the same field turns the direction round, another field starts ascending:
    // NAME, NAME, ORT gives ascending, descending, ascending.
    SortDesc = SortField.compare(f.FieldName, Qt::CaseInsensitive) == 0 ? !SortDesc : false;
    SortField = f.FieldName;
    const SqlDialect& dialect = SqlDialect::of(DatabaseConnection());
    // The new order line is kept in m_sql, so later reloads keep the sort until SetQuerySQL
    // replaces the lines.
    m_sql = ReplaceOrderLines(m_sql, QStringLiteral("ORDER By ") + dialect.quoteIdentifier(f.FieldName)
                                         + (SortDesc ? QStringLiteral(" DESC") : QString()));
    OpenSourceDataset();
    // Set only after the reload has succeeded, as an error there leaves the method by its
    // exception.
    DBGrid->SetSortMarker(field, SortDesc);
}

// Handles two ways to open the picker from the keyboard: the picker key, and a typed character in
// a column marked OnlyList. The picker key gives true even when the cell has no picker; other keys
// give true only if a picker was clicked open.
bool TDBNaviGrid::gridKeyDown(QKeyEvent* event)
{
    // the cell's picker, for those who do not use the mouse
    if (IsPickerKey(event->key(), event->modifiers()) && !DBGrid->EditorOpen()) {
        if (PopFormButton->isVisible() && PopFormButton->isEnabled())
            PopFormButton->Click();
        return true;
    }
    const QString text = event->text();
    // Keys without text, such as the arrows, and control characters are left to the grid, as is
    // everything typed into an open editor.
    if (text.size() != 1 || naviIsControlChar(text.front()) || DBGrid->EditorOpen())
        return false;
    const int f = DBGrid->SelectedField();
    if (f < 0)
        return false;
    bool opened = false;
    for (int i = 0; i < m_popUpCols->Count(); ++i) {
        const TPopUpCol* col = m_popUpCols->Items(i);
        if (col->OnlyList && col->Field.compare(m_mem->Field(f).FieldName, Qt::CaseInsensitive) == 0) {
            // PopUpKey holds the typed character just while Click() runs, so whatever handles the
            // click can read it; a click by mouse finds it empty.
            PopUpKey = text;
            PopFormButton->Click();
            PopUpKey.clear();
            opened = true;
        }
    }
    return opened;
}

// Shows the button only in a cell whose column has an entry in PopUpCols, and only while no rows
// are marked. While its palette is displayed the button is neither moved nor hidden.
void TDBNaviGrid::placePickerButton()
{
    const QModelIndex cur = DBGrid->currentIndex();
    const TPopUpCol* col =
        cur.isValid() && cur.column() < m_mem->FieldCount() ? m_popUpCols->FindColByName(m_mem->Field(cur.column()).FieldName) : nullptr;
    if (!col || PopFormButton->PaletteDisplayed() || !DBGrid->MarkedRows().empty()) {
        if (!PopFormButton->PaletteDisplayed())
            PopFormButton->hide();
        return;
    }
    const QRect r = DBGrid->visualRect(cur);
    // A square as high as the cell, flush with its right edge. QRect::right() is the last pixel
    // inside, hence the + 1: a cell at x 100, 80 wide and 20 high has right() 179, so the button
    // starts at 160 and covers 160 to 179.
    PopFormButton->setGeometry(r.right() + 1 - r.height(), r.top(), r.height(), r.height());
    PopFormButton->show();
}

// The key number i is the position on screen and f the field shown there, so the numbering itself
// stores the column order.
void TDBNaviGrid::SaveColumns(const QString& FormName, TExtIniFile& RegIniFile)
{
    const QHeaderView* h = DBGrid->horizontalHeader();
    for (int i = 0; i < h->count(); ++i) {
        const int f = h->logicalIndex(i);
        const QString key = QStringLiteral("Col") + QString::number(i);
        const bool shown = !h->isSectionHidden(f);
        // Qt reports size 0 for a hidden section, so the width is taken from the text stored under
        // this key, which must be read before the next line overwrites it.
        const int width = shown ? h->sectionSize(f) : HiddenColumnWidth(RegIniFile.ReadString(FormName, key, QString()));
        RegIniFile.WriteString(FormName, key, StoredColumnText(width, m_mem->Field(f).FieldName, shown));
    }
}

void TDBNaviGrid::LoadColumns(const QString& FormName, TExtIniFile& RegIniFile)
{
    LoadColumns(StoredColumnTexts(FormName, RegIniFile));
}

QStringList TDBNaviGrid::StoredColumnTexts(const QString& FormName, TExtIniFile& RegIniFile) const
{
    QStringList texts;
    for (int i = 0; i < m_mem->FieldCount(); ++i)
        texts << RegIniFile.ReadString(FormName, QStringLiteral("Col") + QString::number(i), QString());
    return texts;
}

// Entry i describes the column for screen position i. Entries that cannot be parsed or name an
// unknown field are skipped, and a width of 0 leaves the present one.
void TDBNaviGrid::LoadColumns(const QStringList& texts)
{
    QHeaderView* h = DBGrid->horizontalHeader();
    for (int i = 0; i < h->count() && i < texts.size(); ++i) {
        TStoredColumn col;
        if (!ParseStoredColumn(texts.at(i), col))
            continue;
        const int f = m_mem->FieldIndex(col.FieldName);
        if (f < 0)
            continue;
        h->setSectionHidden(f, !col.Visible);
        if (col.Width > 0)
            h->resizeSection(f, col.Width);
        // Works from left to right, so a column fetched from further right shifts only those not
        // yet placed. From A, B, C to the stored C, B, A: step 0 gives C, A, B, step 1 gives C, B,
        // A, step 2 moves nothing.
        h->moveSection(h->visualIndex(f), i);
    }
}
