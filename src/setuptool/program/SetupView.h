#pragma once

#include <QString>

// What the steps show and ask. This base is the run without window: it shows nothing and
// answers every question No; the window overrides it.
class TSetupView {
public:
    virtual ~TSetupView() = default;
    virtual void SetCaption(const QString&) {}
    virtual void SetMessage1(const QString&) {}
    virtual void SetMessage2(const QString&) {}
    virtual void SetProgress(int) {}
    virtual bool AskYesNo(const QString&) { return false; }
    // The data clean-up after the upgrade copied partial services (only with a window).
    virtual void OpenCleanUp() {}
    virtual bool CanAsk() const { return false; }
    virtual void ShowError(const QString&) {}
    virtual void ProcessEvents() {}
};
