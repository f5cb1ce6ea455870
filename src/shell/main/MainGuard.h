#pragma once

#include "DatabaseError.h"
#include "DatabaseErrorBox.h"
#include "ExceptionText.h"
#include "MessageDlg.h"
#include "VarodanError.h"

#include <exception>

namespace mainform {

// Runs a handler of the main window so that no exception crosses the event loop. An engine
// error (a window's reload, say) is said in German, the engine's text under "Details".
template <typename F>
auto guardedCall(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const DatabaseError& e) {
        ShowDatabaseError(e);
    } catch (const std::exception& e) {
        ShowMessageDlg(ExceptionText(e), mtError, mbOK);
    }
    return decltype(f())();
}

}  // namespace mainform
