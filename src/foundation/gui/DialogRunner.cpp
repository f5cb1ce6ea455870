#include "DialogRunner.h"

#include <QDialog>

#include <utility>

namespace {

TModalRunner& runner()
{
    static TModalRunner r;
    return r;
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
    // A copy: the runner may install another one while it runs.
    if (const TModalRunner r = runner())
        return r(dialog);
    return dialog.exec();
}
