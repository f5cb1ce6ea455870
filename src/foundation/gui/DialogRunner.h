#pragma once

#include <functional>

class QDialog;

// Every modal dialog a window opens for a choice or an input is run through RunDialog. The
// program installs nothing, so the dialog is shown with exec(); a test installs a runner that
// fills the dialog's controls as a user would and returns the result instead of blocking.
using TModalRunner = std::function<int(QDialog&)>;

// Installs the runner and returns the one installed before.
TModalRunner SetDialogRunner(TModalRunner runner);

// The installed runner's result, or dialog.exec() when none is installed.
int RunDialog(QDialog& dialog);
