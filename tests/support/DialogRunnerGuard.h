#pragma once

#include "DialogRunner.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QString>
#include <QtGlobal>

#include <typeinfo>
#include <utility>

// Installs a dialog runner for the scope of a test and puts back the one installed before.
// The runner gets each dialog a window runs modally: it fills the controls as a user would and
// returns the result the dialog's button gives (or clicks it and returns dialog.result()).
class DialogRunnerGuard {
public:
    explicit DialogRunnerGuard(TModalRunner runner) : m_previous(SetDialogRunner(std::move(runner))) {}
    ~DialogRunnerGuard() { SetDialogRunner(std::move(m_previous)); }
    DialogRunnerGuard(const DialogRunnerGuard&) = delete;
    DialogRunnerGuard& operator=(const DialogRunnerGuard&) = delete;

    // Replaces the runner while the guard lives.
    void Set(TModalRunner runner) { SetDialogRunner(std::move(runner)); }

private:
    TModalRunner m_previous;
};

// The dialog as the type a runner expects; ends the test program when a different dialog came.
template <class D>
D& DialogAs(QDialog& dialog)
{
    auto* d = dynamic_cast<D*>(&dialog);
    if (!d)
        qFatal("dialog %s came where %s was expected", dialog.metaObject()->className(), typeid(D).name());
    return *d;
}

// A runner for dialogs of type D: f gets the dialog as D and gives the result.
template <class D, class F>
TModalRunner RunnerOf(F f)
{
    return [f = std::move(f)](QDialog& dialog) { return int(f(DialogAs<D>(dialog))); };
}

// Clicks the dialog's button of that accessible name (or text) and returns the dialog's result.
inline int ClickDialogButton(QDialog& dialog, const QString& accessibleName)
{
    driver::Named<QAbstractButton>(&dialog, accessibleName)->click();
    return dialog.result();
}
