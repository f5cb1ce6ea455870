#pragma once

#include "FilterDialog.h"

#include <memory>
#include <vector>

class TFilterField;
class TProjektParamList;

// One filterable field per parameter, in registry order (none without a list); integers get
// no type letter and are compared as written.
std::vector<std::unique_ptr<TFilterField>> ParamFilterFields(const TProjektParamList* params);

// A filter over user-defined parameters: one filterable field per parameter of Params, and a
// value cell whose "..." opens the picker that fits the parameter (Boolean, list values, an
// employee or a holiday region); other parameters get none.
class TDialogWahlParameter : public TNKFilterDialog {
    Q_OBJECT
public:
    explicit TDialogWahlParameter(QWidget* parent = nullptr);

    // The filterable fields of Params, replacing those there were.
    void SetParamFields();
    // The picker for the value cell of a grid row; null when its field is no parameter of
    // Params or the parameter has no picker.
    TPopUpForm* CreateParamPicker(int row, QWidget* owner);
    // Offers these parameters instead of the project parameters. Not owned.
    void SetParams(const TProjektParamList* params) { Params = params; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_paramRow = -1;

protected:
    // The parameters offered, in registry order; the project parameters unless a subclass
    // sets others. Not owned.
    const TProjektParamList* Params = nullptr;
};
