/*
 * Carries values between the widgets of a report designer and its core: handlers gather what the
 * controls hold, call m_kern and put the outcome back into grid, buttons and boxes. Column changes
 * come back through applyColumns; button states and sort choices derive from the columns and are
 * refreshed after it where columns come or go. BuildQuery collects sorting, filter and rights
 * conditions for the core, and preview, OK and the reading of a setting all go through it. Stored
 * settings pass a translator and a row mapping, since stored cells differ from shown ones.
 */
#include "DlgRepBenutzer.h"
#include "VarodanError.h"

#include "CalcFieldFrame.h"
#include "DialogFormat.h"
#include "DialogNeuFeld.h"
#include "DialogRunner.h"
#include "GrpFuncPickers.h"
#include "PopFormButton.h"
#include "VariRules.h"
#include "DatabaseError.h"
#include "DatabaseErrorBox.h"
#include "DmTables.h"
#include "DataWindowRules.h"
#include "EinstText.h"
#include "FilterConditions.h"
#include "FilterFrame.h"
#include "FrameDialogs.h"
#include "FrameRepTables.h"
#include "FontButton.h"
#include "GlobalFunctions.h"
#include "MyJvColorButton.h"
#include "MessageDlg.h"
#include "OutcomeBox.h"
#include "ReportDesignStore.h"
#include "ReportDialogRules.h"
#include "ReportSQLWork.h"
#include "ReportSpalte.h"
#include "StringgridExt.h"
#include "TableWorks.h"
#include "WaitDialog.h"
#include "ZahlEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <tuple>

namespace {

// Alignment, title position and group function cells are stored as numbers.
class TDesignTranslator final : public TEinstTranslator {
public:
    // The texts come from a function asked at each index cell, not from a copy made here. The
    // table reference comes from the dialog's core, so the translator may be used only while that
    // core lives.
    TDesignTranslator(std::function<TDesignGridTexts()> texts, TTableWork& tbwork)
        : m_texts(std::move(texts)), m_tbwork(tbwork)
    {
    }
    // Handles the design grid's special cells first and leaves the rest to the base. An empty
    // answer from the parameter lookup means the value is no parameter, and it falls through to
    // the ordinary translation.
    QString TranslateFieldName(const QString& value, const QString& compo, TTranslateType typ, bool abk,
                               bool HasTableName, bool toStored, const QString& prop) override
    {
        int col = -1;
        int row = -1;
        // parameters and address parts are kept under their value table
        if (typ == tt_normal && compo.compare(QLatin1String("xg"), Qt::CaseInsensitive) == 0) {
            const QString param = toStored ? StoreParamFieldCell(value, m_tbwork) : ReadParamFieldCell(value);
            if (!param.isEmpty())
                return param;
        }
        if (typ == tt_index && compo.compare(QLatin1String("xg"), Qt::CaseInsensitive) == 0 &&
            ParseEinstCellProp(prop, col, row)) {
            // In both directions prop carries the stored row, so it is mapped to the shown row
            // before the cell's kind is decided.
            const int shown = ShownRowOfStored(row);
            return toStored ? StoreDesignCell(shown, value, m_texts()) : ReadDesignCell(shown, value, m_texts());
        }
        // older designs wrote this formula in its shown form already
        if (!toStored && typ == tt_formel && value.contains(QLatin1String("Proj.Proj.-Nr.")))
            return value;
        return TEinstTranslator::TranslateFieldName(value, compo, typ, abk, HasTableName, toStored, prop);
    }

private:
    std::function<TDesignGridTexts()> m_texts;
    TTableWork& m_tbwork;
};

// A font button's stored text as the report's font; an empty text is the default font.
TReportFont designFontOf(const QString& fontString)
{
    // A temporary button does the parsing, so font texts are read here just as the button itself
    // reads them. Being a widget, it needs the GUI thread.
    TFontButton b;
    b.SetFontString(fontString);
    const QFont f = b.SelectedFont();
    TReportFont r;
    r.Name = f.family();
    // Qt reports a point size of -1 for a font set in pixels; such a font gets 10 points.
    r.Size = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
    r.Style = (f.bold() ? TReportFont::Bold : 0) | (f.italic() ? TReportFont::Italic : 0) |
              (f.underline() ? TReportFont::Underline : 0) | (f.strikeOut() ? TReportFont::StrikeOut : 0);
    r.Color = b.FontColor();
    return r;
}

}  // namespace

TDlgReportBenutzer::TDlgReportBenutzer(QWidget* parent)
    : TDlgReportBenutzer(QStringLiteral("DlgReportBenutzer"), QStringLiteral("Berichtseinstellungen Allgemein"), parent)
{
}

// The page builders come before everything that touches their controls: groupToggled reads the
// group boxes, and the table callback refreshes tree and sort boxes.
TDlgReportBenutzer::TDlgReportBenutzer(const QString& name, const QString& caption, QWidget* parent)
    : TDialogReportCustom(name, caption, parent)
{
    SetTranslator(std::make_unique<TDesignTranslator>([] { return gridTexts(); }, m_kern.TableWork()));
    SetAlwaysTranslateFields(true);
    CBAdvQuery->hide();
    buildDataPage(TabNormal);
    buildSortPage();
    buildFilterPage();
    buildLayoutAdditions();
    buildHeaderPage();
    buildPreviewPage();
    for (int i = 0; i < 4; ++i)
        groupToggled(i);
    for (const TTranslationItem& t : DesignPages::TranslationItems())
        AddTranslationItem(t.Compo, t.Prop, t.HasTableName, t.abk, t.typ);
    // okClicked acts on the dialog's result, so it has to run after the slot that closes the
    // dialog; Qt calls slots in the order they were connected.
    connect(OKBtn, &QPushButton::clicked, this, &TDlgReportBenutzer::okClicked, Qt::UniqueConnection);
    // The frame gets the address of the core's own object, so both work on one set of tables.
    // After the core changes it, ReportSQLToControls has to bring the frame's controls up to date.
    FrameTables->SetReportSQL(&m_kern.ReportSQL());
    FrameTables->OnAfterSelectTable = [this](QObject*) {
        RefreshTree();
        if (const QString title = m_kern.TitleOfChosenTable(EditTitel->text()); !title.isEmpty())
            EditTitel->setText(title);
        RefreshSortBoxes();
    };
    FrameTables->ReportSQLToControls();
    resize(900, 640);
}

TDlgReportBenutzer::~TDlgReportBenutzer() = default;

// Runs at each showing. The standard tables are set first, so that the tree and the table frame,
// filled further down, already include them.
void TDlgReportBenutzer::showEvent(QShowEvent* event)
{
    SetStandardTables(false);
    RefreshGlobEinstList(cbGlobEinst->currentText());
    PageControl->setTabVisible(SqlPageIndex(), TReportBenutzerKern::ShowsStatement());
    TDialogReportCustom::showEvent(event);
    applyColumns(TReportBenutzerKern::RowTitles());
    RefreshTree();
    FrameTables->ReportSQLToControls();
    FrameTables->Init();
    updateButtons();
    if (AktEinst() && EditEinst->text().toUpper() == QLatin1String("STANDARD"))
        BuildQuery(false);
    // The trial build above may have written a row count; it is cleared so that the dialog opens
    // without one.
    LabelAnzahl->clear();
    // From here on each read of a setting builds its statement too; the flag is not reset when the
    // dialog closes.
    m_shown = true;
}

int TDlgReportBenutzer::ColCount() const { return xg->ColCount(); }

std::unique_ptr<TReportSpalte> TDlgReportBenutzer::GetSpalte(int col) const { return m_kern.Spalte(col); }

// Brings the grid in line with a change the core has already made, because the cell texts are
// fetched from the core here. Removal comes first, then growth, then the cells, whose column
// numbers count in the final grid. With 4 columns, removeColumn 2 leaves 3, and gridColumns 3 then
// adds none.
void TDlgReportBenutzer::applyColumns(const TDesignColumnsOutcome& o)
{
    if (o.removeColumn > 0)
        xg->removeColumn(o.removeColumn);
    // Only grows: a smaller gridColumns leaves the grid as wide as it is.
    if (o.gridColumns > xg->ColCount())
        xg->setColumnCount(o.gridColumns);
    for (const auto& [col, row] : o.cells)
        xg->SetCells(col, row, m_kern.CellText(col, row));
    if (o.positions)
        EditHDetail->SetZahlReal(o.detailHeightMm);
}

void TDlgReportBenutzer::RefreshTree()
{
    TreeView->clear();
    for (const TDesignTreeTable& t : m_kern.Tree()) {
        auto* root = new QTreeWidgetItem(TreeView, {t.root});
        for (const TDesignTreeNode& n : t.nodes) {
            auto* node = new QTreeWidgetItem(root, {n.text});
            for (const QString& part : n.parts)
                new QTreeWidgetItem(node, {part});
        }
        root->setExpanded(true);
    }
    // Clearing the tree dropped its current item, so the button is judged anew.
    BtnSpalteHinzu->setEnabled(TreeView->currentItem() != nullptr);
}

void TDlgReportBenutzer::updateButtons()
{
    applyStates(DesignStates::ColumnButtonStates(xg->ColCount(), m_kern.HasColumn(), cbPositionen->isChecked()));
}

// Joins root and node without a separator, so the root's text has to bring its own. Root "A.",
// node "B" and part "C" give "A.B" for the node and "A.B.C" for the part. A root or no node gives
// an empty path.
QString TDlgReportBenutzer::nodePath(const QTreeWidgetItem* node) const
{
    if (!node || !node->parent())
        return {};
    const QTreeWidgetItem* parent = node->parent();
    if (!parent->parent())
        return parent->text(0) + node->text(0);
    return parent->parent()->text(0) + parent->text(0) + QLatin1Char('.') + node->text(0);
}

// Counts the ancestors: 0 for a root, 1 for a field, 2 for its part. No node gives 0 as well, so
// the level alone does not tell whether something is chosen.
int TDlgReportBenutzer::nodeLevel(const QTreeWidgetItem* node) const
{
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

void TDlgReportBenutzer::BtnSpalteHinzuClick()
{
    QTreeWidgetItem* node = TreeView->currentItem();
    runColumnDialog(m_kern.NewColumnDialog(nodePath(node), node ? node->text(0) : QString(), nodeLevel(node)));
}

void TDlgReportBenutzer::BtnBerechnetClick() { runColumnDialog(m_kern.CalcColumnDialog()); }

void TDlgReportBenutzer::BtnFeldBearbeitenClick() { runColumnDialog(m_kern.EditColumnDialog(xg->Col())); }

// Shared by adding, calculating and editing a column: the core says whether and with what values
// the dialog opens, and gets the same request back with the result. A cancel changes nothing.
void TDlgReportBenutzer::runColumnDialog(const TDesignColumnDialog& d)
{
    if (!d.open)
        return;
    TDialogNeuFeld dlg(this);
    TDesignColumnValues v = d.values;
    dlg.CalcField = v.CalcField;
    if (v.CalcField)
        dlg.SetFieldLists(d.treePaths, d.otherFields);
    if (d.formula)
        dlg.SetFormel(v.Formel);
    // Values are assigned by position, so both lists must name their members in the same order;
    // two members of one type swapped in one list would still compile.
    std::tie(dlg.WertTyp, dlg.Format, dlg.AusrFeld, dlg.AusrTitel, dlg.FieldName, dlg.Titel, dlg.Breite) =
        std::tie(v.WertTyp, v.Format, v.AusrFeld, v.AusrTitel, v.FieldName, v.Titel, v.Breite);
    std::tie(dlg.Xpos, dlg.YPos, dlg.PosTitelZeile, dlg.AbstStandard, dlg.GrpFunc) =
        std::tie(v.Xpos, v.YPos, v.PosTitelZeile, v.AbstStandard, v.GrpFunc);
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    // what the dialog hands back; the value type is only shown
    v = TDesignColumnValues();
    std::tie(v.CalcField, v.Format, v.AusrFeld, v.AusrTitel, v.FieldName, v.Titel, v.Breite) =
        std::tie(dlg.CalcField, dlg.Format, dlg.AusrFeld, dlg.AusrTitel, dlg.FieldName, dlg.Titel, dlg.Breite);
    std::tie(v.Xpos, v.YPos, v.PosTitelZeile, v.AbstStandard, v.GrpFunc) =
        std::tie(dlg.Xpos, dlg.YPos, dlg.PosTitelZeile, dlg.AbstStandard, dlg.GrpFunc);
    v.Formel = dlg.Formel();
    const TDesignColumnsOutcome o = m_kern.ConfirmColumn(d, v, cbPositionen->isChecked(), EditHDetail->ZahlReal());
    // Grid and sort boxes are refreshed before the build below, which reads the column count and
    // the chosen sort titles from them.
    applyColumns(o);
    updateButtons();
    RefreshSortBoxes();
    placeCellEditors();
    if (o.buildQuery)
        BuildQuery(false);
}

// Moves the one editor that fits the current cell over it. All three are hidden first, so none
// stays behind on the cell left. A cell without an editor still gives the dialog button its
// rectangle, but the button stays hidden.
void TDlgReportBenutzer::placeCellEditors()
{
    CellCombo->hide();
    CellPopBtn->hide();
    CellDlgBtn->hide();
    const TDesignCellEditor e = m_kern.CellEditorOf(xg->Col(), xg->Row());
    const QRect place = DesignPages::CellEditorPlace(e, xg->visualRect(xg->model()->index(xg->Row(), xg->Col())));
    using K = TDesignCellEditor::Kind;
    if (e.kind == K::List) {
        CellCombo->clear();
        CellCombo->addItems(e.choices);
        CellCombo->setCurrentIndex(e.current);
    }
    (e.kind == K::List ? static_cast<QWidget*>(CellCombo) : e.kind == K::Popup ? CellPopBtn : CellDlgBtn)->setGeometry(place);
    CellCombo->setVisible(e.kind == K::List);
    CellPopBtn->setVisible(e.kind == K::Popup);
    CellDlgBtn->setVisible(e.kind == K::Dialog);
}

void TDlgReportBenutzer::cellEditorChosen(const QString& text)
{
    const int c = xg->Col();
    const int r = xg->Row();
    // Column 0 holds the row titles and takes no input.
    if (c < 1 || r < 0)
        return;
    // CellChosen is told only the cell's position, not its text, so the text has to be set before
    // it.
    xg->SetCells(c, r, text);
    applyColumns(m_kern.CellChosen(c, r, cbPositionen->isChecked(), EditHDetail->ZahlReal()));
    xg->DoOnChange();
}

TPopUpForm* TDlgReportBenutzer::createCellPopup(QWidget* owner)
{
    const int r = xg->Row();
    TPopUpForm* popup = nullptr;
    if (r == drFrame) {
        auto* frames = new TPopUpFormVRahmen(owner);
        frames->SetDefaultVertikal(false);
        popup = frames;
    } else {
        popup = new TPopUpFormWahlGrpFunc(owner);
    }
    popup->SetIndex(xg->Cells(xg->Col(), r));
    // The value goes to the cell that is current when the popup closes, because cellEditorChosen
    // asks the grid again. Closing without OK changes nothing.
    popup->PopUpClosed = [this](TPopUpForm*, int mr, const QString& value) {
        if (mr == mrOk)
            cellEditorChosen(value);
    };
    return popup;
}

// The format row opens the format dialog, and any other row the formula dialog, which sets field
// name and formula together.
void TDlgReportBenutzer::cellDialogClicked()
{
    const int c = xg->Col();
    if (c < 1)
        return;
    if (xg->Row() == drFormat) {
        TDialogFormat dlg(this);
        dlg.Format = xg->Cells(c, drFormat);
        // The format kind is the index: 0 picks ftZahl, 1 ftDatum, 2 ftBool. The index is not
        // checked, so a new kind needs an entry here.
        dlg.SetTyp(std::array{ftZahl, ftDatum, ftBool}[size_t(m_kern.FormatKindOf(c))]);
        dlg.SetMitBalken(true);
        if (RunDialog(dlg) == QDialog::Accepted)
            cellEditorChosen(dlg.Format);
        return;
    }
    TDialogCalcField dlg(this);
    dlg.SetFieldLists(m_kern.TreePaths(), m_kern.OtherCalcFields(c));
    dlg.SetColumn(xg->Cells(c, drField), xg->Cells(c, drFormula));
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    applyColumns(m_kern.FormulaChosen(c, dlg.FieldName(), dlg.Formel()));
    xg->DoOnChange();
}

void TDlgReportBenutzer::insertFieldVariable(int index)
{
    // Until a group edit has been used, the title of the first level takes the variable.
    QLineEdit* edit = m_lastGrpEdit ? m_lastGrpEdit : EditGrpTitel[0];
    if (index < 0 || !edit->isEnabled())
        return;
    // Goes in at the cursor and replaces selected text.
    edit->insert(VariInsertText(cbFieldGrp->itemText(index)));
    edit->setFocus();
}

void TDlgReportBenutzer::BtnSpalteLoeschenClick()
{
    // The sort boxes must lose the removed column before the build, or the statement would still
    // sort by it.
    applyColumns(m_kern.RemoveColumn(xg->Col(), cbPositionen->isChecked(), EditHDetail->ZahlReal()));
    updateButtons();
    RefreshSortBoxes();
    BuildQuery(false);
}

void TDlgReportBenutzer::BtnSpaltenClick() { applyColumns(m_kern.ComputePositions(EditHDetail->ZahlReal())); }

void TDlgReportBenutzer::RefreshSortBoxes()
{
    const QStringList items = SortBoxItems(m_kern.SortColumns(), DesignText(1005, "keine"));
    for (int i = 0; i < 5; ++i) {
        QComboBox* box = ComboBoxSort[size_t(i)];
        const QString remembered = box->currentText();
        // Refilling a box changes its index; with signals blocked, no handler takes that for the
        // user's choice. The states of the level are therefore applied by hand below.
        box->blockSignals(true);
        box->clear();
        box->addItems(items);
        // The choice is kept by its text, not its index, since columns may have moved. A negative
        // answer becomes 0, the entry for no sorting.
        box->setCurrentIndex(std::max(0, SortBoxReselect(items, remembered)));
        box->blockSignals(false);
        applyStates(DesignStates::SortLevelStates(i, box->currentIndex() > 0));
    }
    const QString remembered = cbFieldGrp->currentText();
    cbFieldGrp->clear();
    cbFieldGrp->addItems(SortFieldTitles(m_kern.SortColumns()));
    // A title that is gone gives -1, which leaves the box without a choice; insertFieldVariable
    // ignores that index.
    cbFieldGrp->setCurrentIndex(cbFieldGrp->findText(remembered));
}

// Offers to fill title and sum text of the level from the sorted column; only a yes overwrites
// what is there. There are five sort boxes but four group levels, so this relies on AskGroupTexts
// asking nothing for level 4.
void TDlgReportBenutzer::sortChanged(int level)
{
    const bool chosen = ComboBoxSort[size_t(level)]->currentIndex() > 0;
    applyStates(DesignStates::SortLevelStates(level, chosen));
    const TOutcome q = TReportBenutzerKern::AskGroupTexts(level, chosen);
    if (q.kind != TOutcome::Kind::Question || AskYesNo(q.message, mrYes) != mrYes)
        return;
    const QPair<QString, QString> texts = TReportBenutzerKern::GroupTextsOf(ComboBoxSort[size_t(level)]->currentText());
    EditGrpTitel[size_t(level)]->setText(texts.first);
    EditSumm[size_t(level)]->setText(texts.second);
}

void TDlgReportBenutzer::groupToggled(int level)
{
    applyStates(DesignStates::GroupLevelStates(level, CBGrp[size_t(level)]->isChecked()));
}

// Writes into the section used last, or the first one. A yes to the question replaces the
// section's text with the variable; any other answer inserts nothing at all.
void TDlgReportBenutzer::insertVariable(int index, bool ask)
{
    QPlainTextEdit* m = m_lastMemo ? m_lastMemo : Memos[0];
    const TOutcome q = ask ? TReportBenutzerKern::AskVariableInto(m->toPlainText()) : TOutcome();
    if (q.kind == TOutcome::Kind::Question) {
        if (AskYesNo(q.message, mrYes) != mrYes)
            return;
        m->clear();
    }
    m->insertPlainText(TReportBenutzerKern::VariableText(index));
    m->setFocus();
}

std::array<QString, 6> TDlgReportBenutzer::memoTexts() const
{
    std::array<QString, 6> pages;
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i] = Memos[i]->toPlainText();
    return pages;
}

QString TDlgReportBenutzer::GetKopfZeilenText(int index) const { return m_kern.KopfZeilenText(index, memoTexts()); }

int TDlgReportBenutzer::PreviewPageRows() { return TReportBenutzerKern::PreviewPageRows(); }
void TDlgReportBenutzer::SetPreviewPageRows(int rows) { TReportBenutzerKern::SetPreviewPageRows(rows); }

void TDlgReportBenutzer::showPreview(int rows)
{
    // No exception may leave a slot: a failing statement was shown by BuildQuery.
    try {
        BuildQuery(true, rows);
    } catch (const std::exception&) {
        // Keeps the button below from being judged by rows of an earlier build.
        m_kern.ResetRows();
    }
    BtnMehr->setEnabled(m_kern.Rows() && m_kern.PreviewMore());
}

void TDlgReportBenutzer::BuildQuery(bool allRecords, int previewRows, bool readRows)
{
    // The grid lets go of the old rows first, so a build that is refused or fails leaves it empty
    // and not with outdated data.
    DBGrid1->SetRows(nullptr);
    TDesignQueryInput in;
    in.hasTables = TreeView->topLevelItemCount() > 0;
    in.allRecords = allRecords;
    in.previewRows = previewRows;
    in.readRows = readRows;
    // the pages are read only when there is a statement to build
    if (in.hasTables && (xg->ColCount() > 2 || m_kern.HasColumn())) {
        // Boxes without a choice are skipped and the rest close up: "Ort", none, "Name" gives two
        // sort levels, Ort and Name.
        for (int i = 0; i < 5; ++i)
            if (ComboBoxSort[size_t(i)]->currentIndex() > 0)
                in.sort << qMakePair(ComboBoxSort[size_t(i)]->currentText(), cbAufAb[size_t(i)]->isChecked());
        // The fields have to be known before the grid is turned into rows, and the rows before the
        // filter string is made and checked; the conditions read below come from that check.
        SetFilterFields(QString(), false);
        FilterFrame->GridToRows();
        in.filterCheck = FilterFrame->SetFilterString();
        // the core takes the condition only from a grid that passed the check
        in.filterText = FilterFrame->Conditions().FilterSql.Text;
        // The bound values are made for the current date at each build, so a "today" in the filter
        // moves on with the calendar.
        in.filterBinds = FilterFrame->Conditions().FilterSql.BindsFor(QDate::currentDate());
        try {
            in.immer = GetImmerFilter();
        } catch (const VarodanError& e) {  // a date that is none: the core refuses after the formulas' check
            in.immerRefusal = e.message();
        }
        in.reportRechteFilter = ReportRechteFilter();
        in.prjRechteFilter = PrjRechteFilter();
        in.einstId = AktEinstDBID();
    }
    // the statement page shows the statement built, or nothing when none is
    const auto showMemo = qScopeGuard([this] { setMemoSql(m_kern.Statement()); });
    // The guard set just above fires on each way out from here: success, refusal and the rethrown
    // error.
    const TOutcome o = m_kern.BuildQuery(in);
    if (!ShowOutcome(o)) {
        if (o.error)
            std::rethrow_exception(o.error);  // the database's refusal, said, goes on to the caller
        return;
    }
    // An outcome can pass without being done; the grid then stays empty.
    if (o.done())
        fillPreview();
}

void TDlgReportBenutzer::fillPreview()
{
    // the grid shows the rows read: no item per cell
    DBGrid1->SetRows(m_kern.Rows());
    LabelAnzahl->setText(m_kern.RowCountText());
}

void TDlgReportBenutzer::setMemoSql(const QString& text)
{
    // laid out anew only when it changed: a preview shown again runs the same statement
    if (text == m_memoSql)
        return;
    m_memoSql = text;
    MemoSQL->setPlainText(text);
}

// Prepares what the print needs: the global header first, then all rows without a limit, then the
// groups. An error thrown by the build leaves before the groups are made.
void TDlgReportBenutzer::OkAction()
{
    GetGlobKopfz();
    {
        TWaitDialog wait;
        wait.SetProgressBar(true);
        wait.SetCancelButton(false);
        wait.BeginWait(QStringLiteral("Report wird vorbereitet"));
        wait.SetProgressBarPosition(10);
        BuildQuery(true);
        wait.SetProgressBarPosition(100);
        wait.EndWait();
    }
    std::array<TDesignGroupInput, 4> levels;
    // Sort boxes 0 to 3 each lead one group level; the fifth only sorts. A level without a chosen
    // column passes an empty name, even if its group box is checked.
    for (size_t level = 0; level < levels.size(); ++level) {
        const QComboBox* box = ComboBoxSort[level];
        levels[level] = {CBGrp[level]->isChecked(), box->currentIndex() > 0 ? box->currentText() : QString(),
                         EditGrpTitel[level]->text(), EditSumm[level]->text(), EditPosGrp[level]->text()};
    }
    m_kern.BuildGroups(levels, CBGesSum->isChecked(), EditSummGes->text(), EditPosGes->text());
}

void TDlgReportBenutzer::done(int r)
{
    // a global header in use needs its setting
    if (r == QDialog::Accepted) {
        // Returning without the base call keeps the dialog open and its result unset, so okClicked
        // does not prepare the report.
        if (!ShowOutcome(TReportBenutzerKern::CheckAccept(cbGlobVerw->isChecked(), cbGlobEinst->currentText())))
            return;
    }
    TDialogReportCustom::done(r);
}

void TDlgReportBenutzer::okClicked()
{
    // The click alone does not count: only a dialog that done has let close as accepted goes on.
    if (result() == QDialog::Accepted)
        OkAction();
}

TReportLayout& TDlgReportBenutzer::GetLayout()
{
    // This is the base's own layout, not a copy: each call writes the current values of the
    // controls into it again.
    TReportLayout& l = TDialogReportCustom::GetLayout();
    QList<TDesignBandValues> bands;
    for (const TDesignBandRow& r : m_bandRows)
        bands.push_back({r.band, r.font->FontString(), r.height->ZahlReal(), r.frame->text(), r.colour->Color(),
                         r.newPage && r.newPage->isChecked()});
    // A title of nothing but blanks or line breaks counts as none.
    m_kern.CompleteLayout(l, bands, !MemoTitel->toPlainText().trimmed().isEmpty(), designFontOf);
    // Detail row and first level have page break boxes of their own outside m_bandRows, so they
    // are set after the bands.
    l.NewPageDetail = CBNeuPageDetail && CBNeuPageDetail->isChecked();
    l.NewPageGrp[0] = CBNeuPageGrp1 && CBNeuPageGrp1->isChecked();
    l.LinienBreit = rbLinienAussen->isChecked();
    return l;
}

TReportSetup TDlgReportBenutzer::Setup() const
{
    TReportSetup s = TDialogReportCustom::Setup();
    m_kern.FillSetup(s, memoTexts(), cbHeaderPage1->isChecked());
    s.Querformat = RbQuer->isChecked();
    s.Titel = EditTitel->text();
    s.MemoTitel = MemoTitel->toPlainText();
    s.SeiteEb1 = CBSeiteEb1->isChecked();
    s.SeiteEb2 = CBSeiteEb2->isChecked();
    return s;
}

// Stored and shown rows are numbered differently; only the row of the design grid is mapped, and
// the column stays.
void TDlgReportBenutzer::MapGridCell(const QString& gridName, int&, bool toStored, int& row)
{
    if (gridName != QLatin1String("xg"))
        return;
    row = toStored ? StoredRowOfShown(row) : ShownRowOfStored(row);
}

void TDlgReportBenutzer::EinstZeileAnpassen(QString& key, QString& value)
{
    // The comma in the ending matters: "xg.cells[3,0]" is adapted, "xg.cells[3,10]" is not.
    if (key.startsWith(QLatin1String("xg.cells["), Qt::CaseInsensitive) && key.endsWith(QLatin1String(",0]")))
        value = UpdateStoredFieldCell(value);
}

// False means the line is used up here. Lines of the filter frame go to the frame, and the core is
// offered the others before they count as accepted.
bool TDlgReportBenutzer::AcceptEinstZeile(const QString& compo, const QString& prop, const QString& value)
{
    if (compo == QLatin1String("FilterFrame")) {
        FilterFrame->EinstellungenLesen(prop, value);
        return false;
    }
    return !m_kern.TakeStoredLine(compo, prop, value);
}

bool TDlgReportBenutzer::EinstellungenSpeichern()
{
    return TDialogReportCustom::EinstellungenSpeichern();
}

// Empties core, grid and filter before the base reads, so that nothing of the previous setting
// survives where the new one has no line. Afterwards the controls are derived again from what was
// read.
void TDlgReportBenutzer::EinstellungenLesen()
{
    // The box needs its entries before the read, which may then select one of them.
    RefreshGlobEinstList(QString());
    m_kern.ResetForRead();
    // Leaves the title column and one design column, whose cells are then blanked.
    xg->setColumnCount(2);
    for (int r = 0; r < drRowCount; ++r)
        xg->SetCells(1, r, QString());
    FilterFrame->ClearGrid();
    EditFilterEinst->clear();
    SetStandardTables(true);
    TDialogReportCustom::EinstellungenLesen();
    m_lastMemo = Memos[0];  // the read filled the sections, the user used none
    applyColumns(TReportBenutzerKern::RowTitles());
    // Has to follow the last stored line and precede the tree and the sort boxes, which show the
    // core's finished state.
    m_kern.FinishRead();
    RefreshTree();
    FrameTables->ReportSQLToControls();
    updateButtons();
    RefreshSortBoxes();
    for (int i = 0; i < 4; ++i)
        groupToggled(i);
    globVerwToggled();
    for (const TDesignBandRow& r : m_bandRows)
        r.frameButton->setIcon(QIcon(FrameButtonPicture(FrameOfText(r.frame->text()))));
    // Builds the statement without reading rows. Before the first showing this is skipped, unless
    // a caller has set the menu flag because it needs the result without the window.
    if (m_shown || m_calledByMenu)
        BuildQuery(false, 0, false);
}
