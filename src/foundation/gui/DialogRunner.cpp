/*
 * Runs modal dialogs and keeps two pieces of process-wide state besides the installed runner: the
 * list of windows that run modally and a count of commands the program gives itself. RunDialog
 * enters a dialog in the list for the whole run and then hands it to the runner or to exec(); the
 * file dialogs take the same path. The query functions answer from the list and the count alone.
 */
#include "DialogRunner.h"

#include <QDialog>
#include <QFileDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>

namespace {

TModalRunner& runner()
{
    static TModalRunner r;
    return r;
}

// The dialogs (and windows run modally) that run, innermost last. One deleted while it runs (by
// its own code) leaves a null entry until its run returns.
QList<QPointer<QWidget>>& running()
{
    static QList<QPointer<QWidget>> r;
    return r;
}

int& ownCommands()
{
    static int n = 0;
    return n;
}

QString runFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                      QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(mode);
    // Saving must accept a name that does not exist yet; opening must not.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

}  // namespace

TModalRunner SetDialogRunner(TModalRunner r)
{
    TModalRunner old = std::move(runner());
    runner() = std::move(r);
    return old;
}

TModalRun::TModalRun(QWidget& window) { running().append(QPointer<QWidget>(&window)); }

// Removes by position, not by window, since the entry may be null by now. This needs runs to end
// in reverse order, as nested scopes do.
TModalRun::~TModalRun() { running().removeLast(); }

int RunDialog(QDialog& dialog)
{
    const TModalRun run(dialog);
    // A copy: the runner may install another one while it runs.
    if (const TModalRunner r = runner())
        return r(dialog);
    return dialog.exec();
}

bool DialogRunning() { return !running().isEmpty(); }

bool RunningDialogOwnedBy(const QWidget* window)
{
    if (!window)
        return false;
    for (const QPointer<QWidget>& dialog : running())
        for (const QWidget* w = dialog ? dialog->parentWidget() : nullptr; w; w = w->parentWidget())
            if (w == window)
                return true;
    return false;
}

QString RunOpenFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return runFileDialog(parent, caption, dir, filter, QFileDialog::AcceptOpen);
}

QString RunSaveFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return runFileDialog(parent, caption, dir, filter, QFileDialog::AcceptSave);
}

// A count rather than a flag: two nested commands take it through 1, 2, 1, 0, so the end of the
// inner one does not end the outer one.
TOwnCommand::TOwnCommand() { ++ownCommands(); }

TOwnCommand::~TOwnCommand() { --ownCommands(); }

bool CommandsHeld() { return DialogRunning() && ownCommands() == 0; }
