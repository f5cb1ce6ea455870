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

// The dialogs RunDialog runs, innermost last. A dialog deleted while it runs (by its own code)
// leaves a null entry until its RunDialog returns.
QList<QPointer<QDialog>>& running()
{
    static QList<QPointer<QDialog>> r;
    return r;
}

int& ownCommands()
{
    static int n = 0;
    return n;
}

class TRunningEntry {
public:
    explicit TRunningEntry(QDialog& dialog) { running().append(QPointer<QDialog>(&dialog)); }
    ~TRunningEntry() { running().removeLast(); }
    TRunningEntry(const TRunningEntry&) = delete;
    TRunningEntry& operator=(const TRunningEntry&) = delete;
};

QString runFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                      QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(mode);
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

int RunDialog(QDialog& dialog)
{
    const TRunningEntry entry(dialog);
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
    for (const QPointer<QDialog>& dialog : running())
        for (const QWidget* w = dialog.data(); w; w = w->parentWidget())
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

TOwnCommand::TOwnCommand() { ++ownCommands(); }

TOwnCommand::~TOwnCommand() { --ownCommands(); }

bool CommandsHeld() { return DialogRunning() && ownCommands() == 0; }
