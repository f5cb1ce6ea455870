/*
 * Links the condition grid with the designer's core: it offers the filter fields, lays two picker
 * buttons over the current value cell, writes the picked text back, and saves, loads and deletes
 * named sets of conditions. The same data exists twice, as grid cells and as the frame's
 * conditions: GridToRows carries cells into conditions, RowsToGrid the other way. Code that reads
 * the conditions after an edit therefore calls GridToRows first. Conditions start at grid row 1,
 * so grid row r is asked of the conditions as r - 1.
 */
#include "DlgRepBenutzer.h"

#include "CalcFieldWizard.h"
#include "PopFormButton.h"
#include "DataWindowRules.h"
#include "FilterDefs.h"
#include "FilterConditions.h"
#include "FilterFrame.h"
#include "DBPopUpForm.h"
#include "FixedPopUpForms.h"
#include "KalenderPopUpForms.h"
#include "ListPopUpForms.h"
#include "PopupFormWahlMAMulti.h"
#include "PrjPopUpForms.h"
#include "TaetigPopUpForm.h"
#include "PopupRules.h"
#include "MessageDlg.h"
#include "OutcomeBox.h"

#include <QComboBox>
#include <QTableWidget>

#include <algorithm>

// The designer's filter page: filter fields, value pickers over the condition grid, named sets.

namespace {

// A list picker of a parameter's items.
template <class L>
TPopUpForm* listPicker(QWidget* owner, const QStringList& items)
{
    auto* list = new L(owner);
    for (const QString& item : items)
        list->Add(item);
    return list;
}

}  // namespace

void TDlgReportBenutzer::SetFilterFields(const QString& fields, bool mitParam)
{
    // The base acts first in both cases; a given field list ends here, and the rest runs for an
    // empty one, where the core supplies the fields.
    TDialogReportCustom::SetFilterFields(fields, mitParam);
    if (!fields.isEmpty())
        return;
    m_kern.RefreshFilterFields();
    // the condition grid offers the same fields
    FilterFrame->GridToRows();
    // The cells were taken into the conditions just above, before the list is emptied, so that
    // RowsToGrid below can write them back against the new fields.
    FilterFrame->Conditions().FieldList.clear();
    // The core hands out copies; release gives up the pointer, as the unique_ptr would otherwise
    // delete the field just passed to the frame.
    for (std::unique_ptr<TFilterField>& f : m_kern.FilterFieldCopies())
        FilterFrame->AddFilterField(f.release());
    FilterFrame->RowsToGrid();
}

void TDlgReportBenutzer::placeValuePickers()
{
    // Hiding both first means that the early return leaves no picker behind on another column, on
    // the head row 0 or without a current row (-1).
    PopFormBtnWert->hide();
    PopFormBtnXg->hide();
    const int r = FilterFrame->Row();
    if (FilterFrame->Col() != TFilterFrame::colWert || r < 1)
        return;
    // visualRect answers in viewport coordinates, which fit because the buttons are children of
    // the grid's viewport.
    const auto [wert, konstante] = DesignPages::ValuePickerPlaces(
        FilterFrame->visualRect(FilterFrame->model()->index(r, TFilterFrame::colWert)), logicalDpiX());
    PopFormBtnXg->setGeometry(konstante);
    PopFormBtnWert->setGeometry(wert);
    PopFormBtnWert->show();
    PopFormBtnXg->show();
}

TPopUpForm* TDlgReportBenutzer::createFieldValuePicker(QWidget* owner)
{
    const int r = FilterFrame->Row();
    if (r < 1)
        return nullptr;
    // The row's own field is left out, so a condition is not offered a comparison with itself.
    const QString own = FilterFrame->Cells(TFilterFrame::colFeld, r);
    auto* list = new TPopUpFormWahlListe(owner);
    for (const auto& f : FilterFrame->Conditions().FieldList)
        if (f->DisplayName != own)
            list->Add(f->DisplayName);
    list->SetIndex(DesignFieldValueOf(FilterFrame->Cells(TFilterFrame::colWert, r)));
    // The last argument asks for braces: picking Name writes {Name}, which marks another field's
    // value as opposed to a constant.
    list->PopUpClosed = [this](TPopUpForm* p, int mr, const QString& v) { valuePicked(p, mr, v, true); };
    return list;
}

TPopUpForm* TDlgReportBenutzer::createConstantPicker(QWidget* owner)
{
    const int r = FilterFrame->Row();
    if (r < 1)
        return nullptr;
    // Field and condition are looked up in the frame's conditions below, so what was typed in the
    // grid must be taken over first.
    FilterFrame->GridToRows();
    const TFilterConditions& cond = FilterFrame->Conditions();
    // A field cell that matches no display name gives no definition and hence no popup.
    const TFilterField* def = cond.FieldByDisplay(FilterFrame->Cells(TFilterFrame::colFeld, r));
    if (!def)
        return nullptr;
    // The conditions count from 0 while the grid has its heads in row 0: grid row 3 asks for
    // condition 2.
    const TDesignPickerSpec spec = TReportBenutzerKern::ConstantPickerOf(*def, cond.BedingungInRow(r - 1));
    using P = TDesignValuePicker;
    TPopUpForm* picker = nullptr;
    switch (spec.kind) {
    case P::ParamList: picker = listPicker<TPopUpFormWahlListe>(owner, spec.items); break;
    case P::ParamListMulti: picker = listPicker<TPopupFormWahlListeMulti>(owner, spec.items); break;
    case P::Calendar: picker = new TPopUpFormKalender(owner); break;
    case P::CalendarTime: picker = new TPopUpFormKalenderZeit(owner); break;
    case P::Boolean: picker = new TPopUpFormBoolean(owner); break;
    case P::Month: picker = new TPopUpFormWahlMonat(owner); break;
    case P::Project: picker = new TPopUpFormWahlPrjTree(owner, QString()); break;
    case P::Projects: picker = new TPopUpFormWahlPrjTreeMulti(owner, QString()); break;
    case P::CostCentre: picker = new TPopUpFormWahlKst(owner, QString(), false); break;
    case P::CostGroup: picker = new TPopUpFormWahlGrp(owner, QString()); break;
    case P::PartialService: picker = new TPopUpFormWahlTeillst(owner, QString(), QString()); break;
    case P::Employee: picker = new TPopUpFormWahlMA(owner, QString(), false); break;
    case P::Employees: {
        auto* multi = new TPopupFormWahlMAMulti(owner);
        multi->SetBrackets(false);
        picker = multi;
        break;
    }
    case P::Region: picker = new TPopUpFormWahlRegion(owner); break;
    case P::Invoice: picker = new TPopupFormWahlRg(owner, QString(), QString()); break;
    case P::Activity: picker = new TPopUpFormWahlTaetig(owner, QString()); break;
    case P::StaffGroup: picker = new TPopUpFormWahlPersGrp(owner, QString()); break;
    // Both lookup kinds open the same popup; the name in the spec tells it what to list.
    case P::LookupSonder:
    case P::LookupLocked: {
        auto* lookup = new TPopUpFormWahlLookup(owner);
        lookup->SetLookupName(spec.lookupName);
        picker = lookup;
        break;
    }
    case P::None: break;
    }
    if (!picker)
        return nullptr;
    picker->SetIndex(FilterFrame->Cells(TFilterFrame::colWert, r));
    // A constant goes into the cell as picked, without braces.
    picker->PopUpClosed = [this](TPopUpForm* p, int mr, const QString& v) { valuePicked(p, mr, v, false); };
    return picker;
}

void TDlgReportBenutzer::valuePicked(TPopUpForm* picker, int modalResult, const QString& value, bool braced)
{
    // The grid gets the focus back even when the choice is dropped below.
    FilterFrame->setFocus();
    const TPopupAccept rule = picker ? picker->AcceptRule() : TPopupAccept::OnlyOk;
    // mrOk takes the value under either rule; under NotCancel another result does too, unless it
    // is mrCancel. Without a picker the stricter OnlyOk holds.
    const bool take = modalResult == mrOk || (rule == TPopupAccept::NotCancel && modalResult != mrCancel);
    const int r = FilterFrame->Row();
    // An empty value leaves the cell as it was, so a picker cannot clear it.
    if (!take || r < 1 || value.isEmpty())
        return;
    FilterFrame->SetCells(TFilterFrame::colWert, r, braced ? QLatin1Char('{') + value + QLatin1Char('}') : value);
    FilterFrame->GridToRows();
}

void TDlgReportBenutzer::FilterEinstSpeichern()
{
    const QString name = EditFilterEinst->currentText().trimmed();
    QList<QStringList> rows;
    if (!name.isEmpty())
        FilterFrame->GridToRows();
    // An empty name skips the loop and reaches the core with no rows, so that the core's outcome
    // decides what the user is told.
    for (int r = 1; !name.isEmpty() && r <= FilterFrame->Conditions().RowsUsed(); ++r) {
        QStringList cells;
        for (int c = TFilterFrame::colKlAuf; c < TFilterFrame::colCount; ++c)
            cells << FilterFrame->Cells(c, r);
        rows << cells;
    }
    // The saved cells begin at colKlAuf, not at grid column 0, so the field's position is passed
    // relative to it.
    if (!ShowOutcome(m_kern.SaveFilterEinst(name, rows, TFilterFrame::colFeld - TFilterFrame::colKlAuf,
                                            FilterFrame->Conditions().FieldList)))
        return;
    fillFilterEinstBox();
    // Refilling the box cleared its text, so the name just saved is put back.
    EditFilterEinst->setCurrentText(name);
}

void TDlgReportBenutzer::fillFilterEinstBox()
{
    // The first item added to an emptied combo box becomes current, so callers set afterwards what
    // the box is to show.
    EditFilterEinst->clear();
    for (const TFilterEinst& e : m_kern.FilterEinstList().Items())
        EditFilterEinst->addItem(e.Name);
}

void TDlgReportBenutzer::FilterEinstWaehlen(const QString& name)
{
    QList<TReportBenutzerKern::TFilterCell> cells;
    int rowCount = 0;
    // When the core has no cells for the name, the grid keeps its present conditions.
    if (!m_kern.FilterEinstCells(name, TFilterFrame::colKlAuf, TFilterFrame::colCount, TFilterFrame::colFeld,
                                 FilterFrame->Conditions().FieldList, cells, rowCount))
        return;
    EditFilterEinst->setCurrentText(name);
    FilterFrame->ClearGrid();
    // The cells carry their own row and column, so the rows must exist before they are written.
    FilterFrame->setRowCount(rowCount);
    for (const TReportBenutzerKern::TFilterCell& cell : cells)
        FilterFrame->SetCells(cell.col, cell.row, cell.value);
    FilterFrame->GridToRows();
}

void TDlgReportBenutzer::FilterEinstLoeschen()
{
    const QString name = EditFilterEinst->currentText().trimmed();
    const TOutcome o = m_kern.AskDeleteFilterEinst(name);
    // Deletion needs a question from the core and a yes to it; the preset answer is no.
    if (o.kind != TOutcome::Kind::Question || AskYesNo(o.message, mrNo) != mrYes)
        return;
    m_kern.DeleteFilterEinst(name);
    EditFilterEinst->removeItem(EditFilterEinst->findText(name));
    // Removing the item may make a neighbour current, whose name would then stand over the emptied
    // grid.
    EditFilterEinst->setCurrentIndex(-1);
    EditFilterEinst->clearEditText();
    FilterFrame->ClearGrid();
}

void TDlgReportBenutzer::CustomDataSpeichern(QStringList& lines) { lines << m_kern.CustomDataLines(); }

void TDlgReportBenutzer::CustomDataLesen(const QStringList& lines, int first)
{
    m_kern.ReadCustomData(lines, first);
    fillFilterEinstBox();
    // Reading a design offers its sets without applying one, so none may appear chosen.
    EditFilterEinst->setCurrentIndex(-1);
}

void TDlgReportBenutzer::ZusatzDatenSpeichern(QStringList& lines)
{
    // The frame's conditions come first, under their own name, then the core's table lines.
    FilterFrame->EinstellungenSpeichern(QStringLiteral("FilterFrame"), lines);
    lines << m_kern.TableLines();
}

