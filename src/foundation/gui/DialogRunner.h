#pragma once

#include <functional>

class QDialog;
class QString;
class QWidget;

// Every modal dialog of the programs is run through RunDialog; scripts/check-dialog-exec.sh
// fails on an exec() of a dialog anywhere else (Qt's static dialogs, QMessageBox::question or
// QFileDialog::getOpenFileName, included: their exec() is hidden, so they are made as objects).
// The program installs nothing, so the dialog is shown with exec(); a test installs a runner that
// fills the dialog's controls as a user would and returns the result instead of blocking.
//
// While a dialog runs, its exec() is a nested event loop in which any event can arrive: a menu
// command through the accessibility bus, a server message, a posted close. A window that owns a
// running dialog (the dialog's parent chain leads to it) must not be destroyed: the dialog, often
// on the stack of the frame waiting in exec(), would be freed twice. So RunDialog records each
// running dialog, windows refuse their close while they own one (RunningDialogOwnedBy), and the
// main window's commands that come from outside do nothing while any runs (CommandsHeld). A
// dialog counts as running until its exec() has returned, also after it was hidden.
using TModalRunner = std::function<int(QDialog&)>;

// Installs the runner and returns the one installed before.
TModalRunner SetDialogRunner(TModalRunner runner);

// The installed runner's result, or dialog.exec() when none is installed.
int RunDialog(QDialog& dialog);

// Records a modal run for its scope: RunDialog makes one; a window that runs itself modally in
// an event loop of its own makes one around that loop.
class TModalRun {
public:
    explicit TModalRun(QWidget& window);
    ~TModalRun();
    TModalRun(const TModalRun&) = delete;
    TModalRun& operator=(const TModalRun&) = delete;
};

// Whether a dialog runs (its exec(), the runner or a TModalRun has not returned).
bool DialogRunning();

// Whether the parent chain above a running dialog leads to window (a running window that closes
// itself ends its run and is not its own owner).
bool RunningDialogOwnedBy(const QWidget* window);

// While it lives, a command the program gives itself (a dialog's button that clicks a menu item
// of the main window) is taken although a dialog runs.
class TOwnCommand {
public:
    TOwnCommand();
    ~TOwnCommand();
    TOwnCommand(const TOwnCommand&) = delete;
    TOwnCommand& operator=(const TOwnCommand&) = delete;
};

// Whether a command that came from outside (a menu item through the accessibility bus, a key) is
// to do nothing: a dialog runs, and the program did not give the command itself (TOwnCommand).
// Asked when the command is triggered, not when a queued command runs.
bool CommandsHeld();

// QFileDialog::getOpenFileName and getSaveFileName, the dialog run through RunDialog: the
// chosen file, or an empty text when the user cancelled.
QString RunOpenFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString RunSaveFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
