/*
 * Turns a list of parameters into the fields of a filter grid and gives each value cell the picker
 * that suits the parameter in its row. The fields are rebuilt from Params at each show, so a list
 * set before showing is picked up. A click on the value ellipsis stores the row first; the picker
 * button then asks for a picker and reads that row back.
 */
#include "DialogWahlParameter.h"

#include "AllParams.h"
#include "DBPopUpForm.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "FilterFrame.h"
#include "FixedPopUpForms.h"
#include "ListPopUpForms.h"
#include "PopFormButton.h"
#include "ProjektParam.h"

TDialogWahlParameter::TDialogWahlParameter(QWidget* parent) : TNKFilterDialog(parent)
{
    setWindowTitle(QStringLiteral("Wahl Parameter"));
    setAccessibleName(windowTitle());
    if (const TAllParams* all = AllParams())
        Params = all->ProjParams();
    // The base places and clicks the picker button; the picker is the parameter's.
    const auto placeAndClick = FilterFrame->OnValueEllipsis;
    // The base handler is copied before it is replaced, since calling the member from here would
    // recurse. The row must be stored before the click, because the button's callback is given
    // only an owner widget.
    FilterFrame->OnValueEllipsis = [this, placeAndClick](int row, const QRect& cell) {
        m_paramRow = row;
        placeAndClick(row, cell);
    };
    PopFormBtnXg->OnCreatePopUpForm = [this](QWidget* owner) { return CreateParamPicker(m_paramRow, owner); };
}

std::vector<std::unique_ptr<TFilterField>> ParamFilterFields(const TProjektParamList* params)
{
    std::vector<std::unique_ptr<TFilterField>> fields;
    for (int i = 0; params && i < params->Count(); ++i) {
        const TProjektParam* p = params->Items(i);
        auto f = std::make_unique<TFilterField>();
        f->FieldName = p->FieldName();
        f->DisplayName = p->DisplayName();
        switch (p->Typ) {
        case iftString: case iftMemo: case iftAdress: f->FieldTyp = QLatin1Char('S'); break;
        case iftFloat: f->FieldTyp = QLatin1Char('F'); break;
        case iftDate: f->FieldTyp = QLatin1Char('D'); break;
        case iftBool: f->FieldTyp = QLatin1Char('B'); break;
        default: f->FieldTyp = QLatin1Char(' '); break;
        }
        fields.push_back(std::move(f));
    }
    return fields;
}

void TDialogWahlParameter::SetParamFields()
{
    // Without the clear, a second show would add each field again. release() passes ownership on
    // to the frame.
    FilterFrame->Conditions().FieldList.clear();
    for (auto& f : ParamFilterFields(Params))
        FilterFrame->AddFilterField(f.release());
}

TPopUpForm* TDialogWahlParameter::CreateParamPicker(int row, QWidget* owner)
{
    // Row 0 is refused, as is the initial -1 of m_paramRow; with a RowCount of 5, rows 1 to 4
    // pass.
    if (!Params || row < 1 || row >= FilterFrame->RowCount())
        return nullptr;
    const TProjektParam* p = Params->ParamByDisplayName(FilterFrame->Cells(TFilterFrame::colFeld, row));
    if (!p)
        return nullptr;
    TPopUpForm* picker = nullptr;
    // The type is tested before Wahl, so a Boolean parameter gets the Boolean picker whatever its
    // Wahl says.
    if (p->Typ == iftBool) {
        picker = new TPopUpFormBoolean(owner);
    } else if (p->Wahl == ppwListe) {
        auto* list = new TPopUpFormWahlListe(owner);
        for (const QString& item : p->List)
            list->Add(item);
        picker = list;
    } else if (p->Wahl == ppwMa) {
        picker = new TPopUpFormWahlMA(owner, QString(), true);
    } else if (p->Wahl == ppwRegion) {
        picker = new TPopUpFormWahlRegion(owner);
    } else {
        return nullptr;
    }
    picker->SetIndex(FilterFrame->Cells(TFilterFrame::colWert, row));
    picker->PopUpClosed = [this](TPopUpForm* sender, int mResult, const QString& result) {
        PopUpClosed(sender, mResult, result);
    };
    return picker;
}

void TDialogWahlParameter::showEvent(QShowEvent* event)
{
    // The fields come first: the base's show reads the grid back from the readable text.
    SetParamFields();
    TNKFilterDialog::showEvent(event);
}
