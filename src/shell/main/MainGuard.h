#pragma once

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
    } catch (const VarodanError& e) {
        ShowMessageDlg(e.message(), mtError, mbOK);
    } catch (const std::exception& e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    }
    return decltype(f())();
}

}  // namespace mainform
