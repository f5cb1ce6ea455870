#pragma once

#include "ExceptionText.h"
#include "MessageDlg.h"
#include "VarodanError.h"

#include <exception>

namespace mainform {

// Runs a handler of the main window so that no exception crosses the event loop.
template <typename F>
auto guardedCall(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::exception& e) {
        ShowMessageDlg(ExceptionText(e), mtError, mbOK);
    }
    return decltype(f())();
}

}  // namespace mainform
