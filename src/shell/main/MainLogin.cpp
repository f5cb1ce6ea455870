/*
 * Gathers what a session needs after its login: the start view chosen by the options, the facts
 * behind it and the computer's name.
 */
#include "MainLogin.h"

#include "ConnectionGlobals.h"
#include "Diverse.h"
#include "Global.h"
#include "VarodanError.h"
#include "ViewsWork.h"

TStartView StartView(int defaultView, const QString& defaultViewName)
{
    TStartView view;
    // A value other than 1 or 2, or an invalid name with 2, leaves Kind::None.
    if (defaultView == 1) {
        view.kind = TStartView::Kind::Last;
        view.name = LastViewName();
    } else if (defaultView == 2 && TViewStore::IsValidName(defaultViewName)) {
        view.kind = TStartView::Kind::Named;
        view.name = defaultViewName;
    }
    return view;
}

TLoginFacts ProgramLoginFacts(bool networkMode)
{
    // Without a Global() object the facts fall back to view 0 and no name.
    return {networkMode, !ServerHost().isEmpty(), GlobalVars().OptFennick, Global() ? Global()->DefaultView : 0,
            Global() ? Global()->DefaultViewName : QString()};
}

QString ComputerName()
{
    try {
        return GetComputerNameStr();
    } catch (const VarodanError&) {
        return {};
    }
}
