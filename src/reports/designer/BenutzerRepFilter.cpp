/*
 * Offers copies of the designer's fields in a filter dialog, after the designer has read the
 * setting, and writes back only on acceptance.
 */
#include "BenutzerRepFilter.h"

#include "DialogRunner.h"
#include "DlgRepBenutzer.h"
#include "EinstWork.h"
#include "FilterDefs.h"
#include "FilterDialog.h"
#include "FilterFrame.h"

bool EditBenutzerRepEinstFilter(TDlgReportBenutzer& designer, TEinstData& setting, QWidget* parent)
{
    // The flag makes the read build its statement even in a designer never shown; clearing it
    // afterwards limits that to this read.
    designer.SetCalledByMenu(true);
    designer.SetAktEinstDBID(setting.DBID);
    designer.EinstellungenLesen();
    designer.SetCalledByMenu(false);
    TNKFilterDialog dlg(parent);
    dlg.SetStandardGelesen(true);
    dlg.KalenderToday = true;
    for (const auto& f : designer.DesignFilterFields()) {
        auto* copy = new TFilterField;
        copy->Assign(*f);
        copy->func = f->func;
        dlg.AddFilterField(copy);  // the frame owns it
    }
    dlg.SetFilterDisplay(setting.FilterDisplay);
    dlg.SetFilter(setting.Filter);
    if (RunDialog(dlg) != QDialog::Accepted)
        return false;
    setting.Filter = dlg.Filter();
    setting.FilterDisplay = dlg.FilterDisplay();
    return true;
}
