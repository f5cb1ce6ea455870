// Views of the main window: saving and loading window layouts, the views box, the predefined
// view and the commands that reset stored window layouts.
#include "DialogRunner.h"
#include "DlgAnsicht.h"
#include "ExtIniFile.h"
#include "FormList.h"
#include "FormPosition.h"
#include "MainLayout.h"
#include "MainForm.h"
#include "MainGuard.h"
#include "MainKern.h"
#include "MyComboBox.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "ViewsWork.h"
#include "VroChildForm.h"
#include "WindowDispatcher.h"
#include "WindowList.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMdiArea>

#include <vector>

using mainform::guardedCall;

// The views manager's actions are the core's choices.
static_assert(int(TViewsChoice::Nothing) == TDialogAnsicht::aNothing && int(TViewsChoice::Open) == TDialogAnsicht::aOpen
              && int(TViewsChoice::Save) == TDialogAnsicht::aSave
              && int(TViewsChoice::ListChanged) == TDialogAnsicht::aListChanged);

namespace {

void viewMsg(int nr)
{
    // Without loaded language strings there is no message at all, unlike extrasMsg, which falls
    // back to the number.
    if (SprachStrings())
        SprachStrings()->MsgBox(nr, QString());
}

}  // namespace

QString TVarodanMainForm::ViewsFolder() const { return TViewStore::DefaultFolder(); }

QList<QWidget*> TVarodanMainForm::openChildren() const
{
    QList<QWidget*> children;
    // List entries whose window is already gone have a null Form and are skipped, so the result
    // holds no null pointers. Without a window list it is empty.
    if (TWindowList* list = WindowList())
        for (int i = 0; i < list->Count(); ++i)
            if (QWidget* w = list->GetItem(i)->Form.data())
                children << w;
    return children;
}

// Everything goes into the one file BeginSave names: the main window's place if wanted, each
// child's size, then the active window. An empty path means the name was refused, and nothing is
// written.
void TVarodanMainForm::SaveView(const QString& name, bool withMainWindow)
{
    const QString path = TViewStore(ViewsFolder()).BeginSave(name);
    if (path.isEmpty()) {
        viewMsg(1305);
        return;
    }
    if (withMainWindow)
        SaveFormPosition(TExtIniTyp::teInifile, path, this, nullptr, true, true);
    const QList<QWidget*> children = openChildren();
    for (QWidget* w : children)
        if (auto* child = qobject_cast<TvroChildForm*>(w))
            child->GroesseSpeichern(TExtIniTyp::teInifile, path);
    // With no open child no active window is recorded; with children but none active, an empty
    // name is written.
    if (!children.isEmpty())
        TViewStore::WriteActiveWindow(path, activeChild() ? activeChild()->objectName() : QString());
}

// First gathers what is open, then lets ReadViewLoad work out a plan without touching any window,
// and only then carries it out: main window, closing, opening, sizes, activation. A refused view
// thus leaves the screen unchanged.
void TVarodanMainForm::LoadView(const QString& name)
{
    std::vector<TOpenView> open;
    for (int i = 0; WindowList() && i < WindowList()->Count(); ++i)
        if (const TWindowListItem* item = WindowList()->GetItem(i); item->Form)
            open.push_back({item->Form->objectName(), item->Fenstername});
    // The callback turns a form name into the window name that OpenWindow expects; an unknown form
    // gives an empty string.
    const TViewLoad load = ReadViewLoad(ViewsFolder(), name, objectName(), open, [](const QString& formName) {
        const TFormItem* item = FormList() ? FormList()->FormItemByFormName(formName) : nullptr;
        return item ? item->Name : QString();
    });
    if (load.kind == TViewLoad::Kind::Refused) {
        viewMsg(1305);
        return;
    }
    if (load.plan.mainGeometry)
        LoadFormPositionExt(TExtIniTyp::teInifile, load.path, this, nullptr, false, true, fsNormal, true, true);
    // Closed at once, without waiting in a nested event loop.
    for (const QString& window : load.closeWindows)
        CloseWindow(window);
    // A step either names a window or, with an empty name and preDefView 1, stands for the
    // predefined view; other steps do nothing. Only steps marked withFile hand the view file to
    // the window.
    for (const TViewLoadPlan::Step& step : load.plan.steps)
        if (!step.window.isEmpty())
            OpenWindow(step.window, step.withFile ? load.path : QString());
        else if (step.preDefView == 1)
            PreDefAnsicht1();
    // Asks for the open children again, since the steps above have changed them.
    if (!load.plan.fileForgotten)
        for (QWidget* w : openChildren())
            if (auto* child = qobject_cast<TvroChildForm*>(w))
                child->GroesseLesen(load.path);
    // Activation comes last, because each window opened before may have taken the front. The
    // condition tests WindowList() before FindFormByName is called on it.
    if (QWidget* w = WindowList() && !load.plan.activeForm.isEmpty() ? WindowList()->FindFormByName(load.plan.activeForm)
                                                                    : nullptr) {
        WindowList()->ActivateWindow(w);
        raiseWindow(w);
    }
}

void TVarodanMainForm::PreDefAnsicht1()
{
    // The calendar is opened before the others are closed, and it is fitted only if an instance
    // really came up.
    OpenWindow(QStringLiteral("FrmKlnd"));
    if (m_dispatcher->Instance(QStringLiteral("FrmKlnd")))
        fitToPanel(QStringLiteral("FrmKlnd"));
    closeAllBut(QStringLiteral("FrmKlnd"));
    if (m_comboAnsicht->count() > 0)
        m_comboAnsicht->setCurrentIndex(0);
}

void TVarodanMainForm::FillViewCombo()
{
    // The user's choice has to be read before clear() below loses it. Index 0 is the predefined
    // view and -1 no choice, so neither is passed on as a name.
    const TViewBox box = m_kern->FillViewBox(Action(QStringLiteral("PreDefAnsicht1"))->text(), TViewStore(ViewsFolder()).Names(),
                                             m_comboAnsicht->currentIndex() > 0 ? m_comboAnsicht->currentText() : QString());
    m_comboAnsicht->clear();
    m_comboAnsicht->addItems(box.entries);
    m_comboAnsicht->setCurrentIndex(box.current);
    ApplyCommandStates();
}

void TVarodanMainForm::ClearViewSelection() { m_comboAnsicht->setCurrentIndex(-1); }

void TVarodanMainForm::comboAnsichtActivated(int index)
{
    // Entry 0 is the predefined view, the later ones are stored views loaded by their text; -1 is
    // ignored.
    if (index == 0)
        PreDefAnsicht1();
    else if (index > 0)
        LoadView(m_comboAnsicht->itemText(index));
}

void TVarodanMainForm::AnsichtenManager()
{
    TDialogAnsicht dlg(ViewsFolder(), this);
    RunDialog(dlg);
    const TViewsManagerOutcome outcome = ViewsManagerOutcome(TViewsChoice(dlg.Action()));
    if (outcome.load)
        LoadView(dlg.AnsichtName());
    // Selected after LoadView, because a view with a predefined step sets the box to entry 0. Only
    // an index above 0 is taken, so that first entry is never chosen here.
    if (const int i = m_kern->ViewBoxIndex(dlg.AnsichtName()); outcome.load && i > 0)
        m_comboAnsicht->setCurrentIndex(i);
    if (outcome.save)
        SaveView(dlg.AnsichtName(), dlg.SaveMainForm());
    if (outcome.refill)
        FillViewCombo();
}

void TVarodanMainForm::ResetAllWindows()
{
    CloseAllWindows();
    // Runs pending deleteLater calls now, so that closed windows are destroyed before their stored
    // keys are erased, not at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (EraseWindowKeys(RegistryFileName(), RegistryProductName(), QString()))
        viewMsg(180);
}

void TVarodanMainForm::ResetActiveWindow()
{
    QWidget* w = activeChild();
    TWindowListItem* item = WindowList() ? WindowList()->ActiveWindowListItem() : nullptr;
    if (!w || !item || !FormList() || !FormList()->FormItemByFormName(w->objectName()))
        return;
    // Both names are copied before CloseWindow, since the item and the widget may not outlive it.
    const QString windowName = item->Fenstername;
    const QString formName = w->objectName();
    // Stops the window from storing its size as it closes. The order is close, erase, reopen, so
    // the new window finds no stored layout.
    if (auto* child = qobject_cast<TvroChildForm*>(w))
        child->SetDoGroesseSpeichern(false);
    CloseWindow(windowName);
    EraseWindowKeys(RegistryFileName(), RegistryProductName(), formName);
    OpenWindow(windowName);
}
