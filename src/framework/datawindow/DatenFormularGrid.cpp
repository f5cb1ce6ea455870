/*
 * Connects the grid of a data window with the record set behind it and stores the grid's layout.
 * Keys, drags and changes of the current cell turn into record moves, appends and deletes; a move
 * that is refused sends the grid back to the record being edited. While the form itself shifts the
 * current cell it sets m_syncingGrid, so that gridCurrentChanged does not answer with a second
 * move. Column order, widths and the sort go to the registry or an INI file. A title click asks
 * m_kern for the sort, hands it over with UseSort and then runs the query again.
 */
#include "DatenFormular.h"

#include "DataWindowRules.h"
#include "ExtIniFile.h"
#include "MemTable.h"
#include "MemTableModel.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "OutcomeBox.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "PopupRules.h"
#include "ProgramInfo.h"
#include "ShellMsg.h"
#include "VroTypes.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

#include <optional>

namespace {

// For the registry the path is built from the product name and fileName plays no part; for the
// other types fileName names the store.
std::unique_ptr<TExtIniFile> dwGridLayoutStore(TExtIniTyp typ, const QString& fileName)
{
    if (typ == TExtIniTyp::teRegistry)
        return std::make_unique<TExtIniFile>(
            RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"), typ);
    return std::make_unique<TExtIniFile>(QString(), fileName, typ);
}

}  // namespace

// ---- grid keys and movement

bool TDatenFormular::gridKeyDown(QKeyEvent* event)
{
    // An open cell editor keeps its keys: Delete or Tab typed there must not delete or append a
    // record.
    if (DBGrid1->EditorOpen())
        return false;
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control)
        return false;
    // the cell's picker, for those who do not use the mouse
    if (IsPickerKey(key, event->modifiers())) {
        // The key counts as handled even when the button is hidden or disabled, so it does not
        // fall through to the movement code below.
        if (PopFormButton->isVisible() && PopFormButton->isEnabled())
            PopFormButton->Click();
        return true;
    }
    // A plain key ends the row marking. Delete is left out because it acts on the marked rows, and
    // Shift and Ctrl combinations because they may extend the marking.
    if (key != Qt::Key_Delete && RowSelectMode && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        // Has to be read before SetRowSelect(false) ends the marking; the sums are recalculated
        // just when there were marks to lose.
        const bool hadMarks = !DBGrid1->MarkedRows().empty();
        SetRowSelect(false);
        if (hadMarks)
            SetSumSQL();
    }
    bool handled = false;
    if (m_mem->State() == TDataSetState::dsBrowse || m_mem->State() == TDataSetState::dsInsert
        || m_mem->State() == TDataSetState::dsEdit) {
        const std::vector<int> fields = DBGrid1->VisibleFieldsInOrder();
        const bool lastColumn = !fields.empty() && DBGrid1->SelectedField() == fields.back();
        // RecNo counts from 0, so with 5 records the last row is 4. A negative RecNo means no
        // current record and counts as the last row too, which lets Tab and Down start the first
        // record of an empty grid.
        const bool lastRow = m_mem->RecNo() == m_mem->RecordCount() - 1 || m_mem->RecNo() < 0;
        if (key == Qt::Key_Delete && m_mem->State() == TDataSetState::dsBrowse) {
            Delete(false);
            handled = true;
        } else if (key == Qt::Key_Tab && lastColumn && lastRow && !DBGrid1->ReadOnly()) {
            // The cursor jumps to the first visible column of the new row, but stays put if Append
            // failed.
            if (guarded([this] { Append(); }) && !fields.empty())
                DBGrid1->setCurrentIndex(m_model->index(m_mem->RecNo(), fields.front()));
            handled = true;
        } else if (key == Qt::Key_Down && lastRow && m_mem->State() == TDataSetState::dsBrowse && !DBGrid1->ReadOnly()) {
            guarded([this] { Append(); });
            handled = true;
        } else if (key == Qt::Key_F5) {
            guarded([this] { Reload(QString()); });
            handled = true;
        }
    }
    // Also reached by keys that were not handled here, since they may still have ended the marking
    // above.
    SendClipboardState();
    return handled;
}

// Marking rows with the mouse: a press remembers where it landed and ends the marking; a drag
// to another row marks the row it started on, and from then on every row it passes.
bool TDatenFormular::gridMousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return false;
    const QPoint pos = event->position().toPoint();
    // Start point for the 5 pixel threshold in gridMouseMove; OldRow is the row a drag has to
    // leave before marking begins.
    Oldx = pos.x();
    oldy = pos.y();
    OldRow = DBGrid1->rowAt(pos.y());
    const bool hadMarks = !DBGrid1->MarkedRows().empty();
    SetRowSelect(false);
    SendClipboardState();
    if (hadMarks)
        SetSumSQL();
    return false;  // the grid's own press selects the cell
}

// Returns true to keep the move from the grid's own drag selection, false to let the grid have it.
// Before RowSelectMode is on, a drag to another row switches it on and marks the current record;
// after that, moves carry the current record along and add its row to the marks.
bool TDatenFormular::gridMouseMove(QMouseEvent* event)
{
    if (event->buttons() != Qt::LeftButton || DBGrid1->EditorOpen())
        return false;
    const QPoint pos = event->position().toPoint();
    // Small jitter is no drag: from (100, 50) a move to (103, 54) is ignored, one to (103, 55)
    // counts. The distance is measured from the last position that counted, not from the press.
    if (pos.y() < 0 || (qAbs(pos.x() - Oldx) < 5 && qAbs(pos.y() - oldy) < 5))
        return true;
    Oldx = pos.x();
    oldy = pos.y();
    const int row = DBGrid1->rowAt(pos.y());
    if (row < 0)
        return true;
    // Select without Clear adds the row to the selection, so rows marked earlier stay marked.
    const auto markRow = [this](int r) {
        DBGrid1->selectionModel()->select(m_model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    if (RowSelectMode) {
        const int col = qMax(0, DBGrid1->currentIndex().column());
        // m_kern has already moved when setCurrentIndex runs; the flag stops gridCurrentChanged
        // from moving again. NoUpdate changes the current cell without touching the marked rows.
        m_syncingGrid = true;
        const bool moved = ShowOutcome(answered([this, row] { return m_kern->MoveTo(row); }));
        if (moved)
            DBGrid1->selectionModel()->setCurrentIndex(m_model->index(row, col), QItemSelectionModel::NoUpdate);
        m_syncingGrid = false;
        if (moved)
            markRow(row);
    } else if (row != OldRow) {
        SetRowSelect(true);
        if (m_mem->RecNo() >= 0)
            markRow(m_mem->RecNo());
        OldRow = row;
    }
    return true;
}

// Makes the record set follow the grid's current cell. A change within the same row needs no move,
// just a new place for the picker button. MoveTo posts an open edit first, so a mere change of row
// can be refused.
void TDatenFormular::gridCurrentChanged()
{
    if (m_syncingGrid)
        return;
    const QModelIndex cur = DBGrid1->currentIndex();
    if (!cur.isValid() || cur.row() == m_mem->RecNo()) {
        placePickerButton();
        return;
    }
    const int target = cur.row();
    const int was = m_mem->RecNo();
    if (!ShowOutcome(answered([this, target] { return m_kern->MoveTo(target); }))) {
        // The post was refused: back to the row being edited.
        m_syncingGrid = true;
        // Queued, so that the grid finishes the present change of cell before it is sent back. The
        // lambda sets m_syncingGrid itself because it runs later, when the flag outside has long
        // been cleared. The row goes back, the newly chosen column is kept.
        if (was >= 0)
            QMetaObject::invokeMethod(this, [this, was, cur] {
                m_syncingGrid = true;
                DBGrid1->setCurrentIndex(m_model->index(was, cur.column()));
                m_syncingGrid = false;
            }, Qt::QueuedConnection);
        m_syncingGrid = false;
    }
    placePickerButton();
}

// Shows the button in the current cell if its column has an entry in PopUpCols, and hides it while
// rows are marked. Has to run after each change of cell, as the button does not follow by itself.
void TDatenFormular::placePickerButton()
{
    const QModelIndex cur = DBGrid1->currentIndex();
    const int f = cur.isValid() ? cur.column() : -1;
    TPopUpCol* col = f >= 0 ? PopUpCols->FindColByName(m_mem->Field(f).FieldName) : nullptr;
    if (!col || !DBGrid1->MarkedRows().empty()) {
        PopFormButton->hide();
        return;
    }
    const QRect r = DBGrid1->visualRect(cur);
    // A square as high as the cell, flush with its right edge. QRect::right() is the last pixel
    // inside, hence the + 1: a cell at x 100, 80 wide and 20 high has right() 179, so the button
    // starts at 160 and ends at 179.
    PopFormButton->setGeometry(r.right() + 1 - r.height(), r.top(), r.height(), r.height());
    PopFormButton->setEnabled(col->Enabled && Recht != 1);
    PopFormButton->show();
}

void TDatenFormular::Table1AfterScroll()
{
    if (EreignisseIgnorieren)
        return;
    DoAfterScroll();
    updateRecordLabel();
}

void TDatenFormular::updateRecordLabel() { LbRecNr->setText(m_kern->RecordLabel(VonStr)); }

// m_kern works out which commands are possible; here the answer is just carried over to the
// actions, together with the record label.
void TDatenFormular::updateNavigator()
{
    const TDatenNavi n = m_kern->Navi();
    m_actFirst->setEnabled(n.First);
    m_actPrior->setEnabled(n.Prior);
    m_actNext->setEnabled(n.Next);
    m_actLast->setEnabled(n.Last);
    m_actInsert->setEnabled(n.Insert);
    m_actSave->setEnabled(n.Save);
    m_actCancel->setEnabled(n.Cancel);
    AdvToolBarButtonDelete->setEnabled(n.Delete);
    updateRecordLabel();
}

// ---- layout

void TDatenFormular::GroesseLesen(const QString& FileName)
{
    TvroChildForm::GroesseLesen(FileName);
    SpaltenLesen(FileName);
}

void TDatenFormular::GroesseSpeichern(TExtIniTyp typ, const QString& FileName)
{
    TvroChildForm::GroesseSpeichern(typ, FileName);
    SpaltenSpeichern(typ, FileName);
}

void TDatenFormular::GroesseLesen2(TExtIniFile& RegIniFile)
{
    const int page = RegIniFile.ReadInteger(sectionName(), QStringLiteral("TabSheet"), DefaultTabsheet);
    // A stored page number may lie outside the pages this window has; the current page then stays.
    if (page >= 0 && page < PageControl1->count())
        PageControl1->setCurrentIndex(page);
}

void TDatenFormular::GroesseSpeichern2(TExtIniFile& RegIniFile)
{
    // Without a sort nothing is written, so a sort stored earlier stays in place.
    if (!SortField.isEmpty()) {
        RegIniFile.WriteString(sectionName(), QStringLiteral("SortField"), SortField);
        RegIniFile.WriteBool(sectionName(), QStringLiteral("SortDesc"), SortDesc);
    }
    RegIniFile.WriteInteger(sectionName(), QStringLiteral("Tabsheet"), PageControl1->currentIndex());
}

// Restores the columns by position: Col0 names the field that goes first, Col1 the next. Where a
// position has no readable entry, GetDefaultColumn may supply width and visibility for the field
// now standing there; if it has none either, that column stays as it is.
void TDatenFormular::SpaltenLesen(const QString& FileName)
{
    std::unique_ptr<TExtIniFile> store =
        dwGridLayoutStore(FileName.isEmpty() ? TExtIniTyp::teRegistry : TExtIniTyp::teInifile, FileName);
    QHeaderView* h = DBGrid1->horizontalHeader();
    const int n = h->count();
    for (int i = 0; i < n; ++i) {
        const QString text = store->ReadString(sectionName(), QStringLiteral("Col") + QString::number(i), QString());
        TStoredColumn col;
        bool have = ParseStoredColumn(text, col);
        if (!have) {
            col.FieldName = m_mem->Field(h->logicalIndex(i)).FieldName;
            have = GetDefaultColumn(col.FieldName, col.Width, col.Visible);
        }
        if (!have)
            continue;
        DoColumnRead(col.FieldName, col.Width, col.Visible);
        for (int f = 0; f < m_mem->FieldCount(); ++f)
            if (m_mem->Field(f).FieldName.compare(col.FieldName, Qt::CaseInsensitive) == 0) {
                h->setSectionHidden(f, !col.Visible);
                if (col.Width > 0)
                    h->resizeSection(f, col.Width);
                // Sections are addressed by field index f, positions by i. With ID, Name, Ort on
                // screen and Col0 = Ort, the first pass gives Ort, ID, Name; going upwards, a
                // column fetched from further right leaves the positions already filled alone.
                h->moveSection(h->visualIndex(f), i);
            }
    }
}

// Writes one entry per visual position, the counterpart of SpaltenLesen. ResetColumns clears
// GroesseSpeichernMitSpalten so that the entries it deleted are not written again.
void TDatenFormular::SpaltenSpeichern(TExtIniTyp typ, const QString& FileName)
{
    if (!GroesseSpeichernMitSpalten || objectName().contains(QLatin1String("_1")))
        return;
    std::unique_ptr<TExtIniFile> store = dwGridLayoutStore(typ, FileName);
    const QHeaderView* h = DBGrid1->horizontalHeader();
    for (int i = 0; i < h->count(); ++i) {
        const int f = h->logicalIndex(i);
        const QString key = QStringLiteral("Col") + QString::number(i);
        const bool shown = !h->isSectionHidden(f);
        // The header reports size 0 for a hidden section, so the width is taken from the entry
        // stored before; otherwise the column would lose its width on being hidden.
        const int width = shown ? h->sectionSize(f)
                                : HiddenColumnWidth(store->ReadString(sectionName(), key, QString()));
        store->WriteString(sectionName(), key, StoredColumnText(width, m_mem->Field(f).FieldName, shown));
    }
    store->UpdateFile();
}

// Takes the stored sort over before the query is built, so that the ORDER BY is already part of
// it. StoredSort checks the name; an unknown one leaves the window unsorted.
void TDatenFormular::SortLesen(TExtIniTyp typ, const QString& FileName)
{
    std::unique_ptr<TExtIniFile> store = dwGridLayoutStore(typ, FileName);
    const QString field = store->ReadString(sectionName(), QStringLiteral("SortField"), QString());
    if (field.isEmpty())
        return;
    // whether the record set has it is checked after the query ran (a stale name sorts nothing)
    const std::optional<TDatenSort> sort =
        m_kern->StoredSort(field, store->ReadBool(sectionName(), QStringLiteral("SortDesc"), false), CalcSortField(field));
    if (!sort)
        return;
    m_kern->UseSort(*sort, GetSortString(sort->Column, sort->Desc));
    // Queued because the marker needs the field's index in the record set; SortField and SortDesc
    // are read when the call runs, not now.
    QMetaObject::invokeMethod(this, [this] { DBGrid1->SetSortMarker(m_mem->FieldIndex(SortField), SortDesc); },
                              Qt::QueuedConnection);
}

void TDatenFormular::TitleClick(int field)
{
    if (DBGrid1->EditorOpen())
        DBGrid1->setCurrentIndex(DBGrid1->currentIndex());  // commits the open editor
    const QString calcSortBy =
        field >= 0 && field < m_mem->FieldCount() ? CalcSortField(m_mem->Field(field).FieldName) : QString();
    TDatenSort sort;
    // SortBy posts an open edit, so it can come back with a question or a refusal. The lambda's
    // result is a plain TOutcome, which has no room for the sort; it is therefore carried out
    // through the captured variable.
    const TOutcome sorted = answered([this, field, &calcSortBy, &sort] {
        const TDatenSortOutcome o = m_kern->SortBy(field, calcSortBy);
        sort = o.sort;
        return TOutcome(o);
    });
    // A click outside the fields gives Nothing, which is no refusal but must not start a new query
    // either.
    if (!ShowOutcome(sorted) || !sorted.done())
        return;
    // UseSort has to come before SetSQL, as it sets the order that the new query uses, and before
    // the marker, which shows the new SortDesc.
    m_kern->UseSort(sort, GetSortString(sort.Column, sort.Desc));
    SetSQL();
    DoAfterSetSQL();
    DBGrid1->SetSortMarker(field, SortDesc);
    SetSuchenEnabled(true);
}

void TDatenFormular::DeleteStoredColumns()
{
    TExtIniFile store(RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"),
                      TExtIniTyp::teRegistry);
    // Every stored column, however many the grid had.
    for (int i = 0;; ++i)
        if (!store.DeleteValue(sectionName(), QStringLiteral("Col") + QString::number(i)))
            break;
    store.UpdateFile();
}

// The flag is cleared before the window is asked to reopen; if it were still set, closing could
// store the present columns again and undo the reset.
void TDatenFormular::ResetColumns()
{
    DeleteStoredColumns();
    GroesseSpeichernMitSpalten = false;
    SendShellMsg(ShellMsg::ReopenWindow, WindowID, 0);
}

void TDatenFormular::FontEinlesen()
{
    const TGridFontSettings s = ReadGridFontSettings(FontsIniFileName());
    if (!s.Exists)
        return;
    QFont font(s.FontName);
    font.setPointSize(qMax(1, s.FontSize));
    // FontStyle is a bit set: 1 bold, 2 italic, 4 underline, 8 strikeout, so 5 is bold and
    // underlined.
    font.setBold(s.FontStyle & 1);
    font.setItalic(s.FontStyle & 2);
    font.setUnderline(s.FontStyle & 4);
    font.setStrikeOut(s.FontStyle & 8);
    // Red sits in the lowest byte, blue in the third: 0x0000FF is red, 0xFF0000 is blue. QColor's
    // own integer form has them the other way round.
    const QColor color(s.FontColor & 0xFF, (s.FontColor >> 8) & 0xFF, (s.FontColor >> 16) & 0xFF);
    QWidget* target = s.NurTabelle ? static_cast<QWidget*>(DBGrid1) : static_cast<QWidget*>(this);
    target->setFont(font);
    QPalette pal = target->palette();
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::WindowText, color);
    target->setPalette(pal);
    if (s.NurTabelle) {
        // Rows grow with the font but are at least 17 pixels high: a text height of 12 gives 17,
        // one of 20 gives 24.
        const int rowHeight = QFontMetrics(font).height() + 4;
        DBGrid1->verticalHeader()->setDefaultSectionSize(qMax(17, rowHeight));
        DBGrid1->horizontalHeader()->setFont(font);
    }
}
