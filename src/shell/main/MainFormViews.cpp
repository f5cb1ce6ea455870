// Views of the main window: saving and loading window layouts, the views box, the predefined
// view and the commands that reset stored window layouts.
#include "DlgAnsicht.h"
#include "ExtIniFile.h"
#include "FormList.h"
#include "FormPosition.h"
#include "IniFile.h"
#include "MainForm.h"
#include "MainGuard.h"
#include "MyComboBox.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "ViewsWork.h"
#include "VroChildForm.h"
#include "WindowDispatcher.h"
#include "WindowList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QStandardItemModel>

using mainform::guardedCall;

namespace {

void viewMsg(int nr)
{
    if (SprachStrings())
        SprachStrings()->MsgBox(nr, QString());
}

}  // namespace

QString TVarodanMainForm::ViewsFolder() const { return TViewStore::DefaultFolder(); }

QList<QWidget*> TVarodanMainForm::openChildren() const
{
    QList<QWidget*> children;
    if (TWindowList* list = WindowList())
        for (int i = 0; i < list->Count(); ++i)
            if (QWidget* w = list->GetItem(i)->Form.data())
                children << w;
    return children;
}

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
    if (!children.isEmpty())
        TViewStore::WriteActiveWindow(path, activeChild() ? activeChild()->objectName() : QString());
}

void TVarodanMainForm::LoadView(const QString& name)
{
    const TViewStore store(ViewsFolder());
    const QString path = store.PathOf(name);
    if (path.isEmpty()) {
        viewMsg(1305);
        return;
    }
    if (name == LastViewName() && !QFileInfo::exists(path)) {
        OpenWindow(QStringLiteral("FrmProj"));  // opens nothing in this program
        return;
    }
    const TIniFile ini(path);  // a missing named view is an empty one
    QStringList openForms;
    const QList<QWidget*> children = openChildren();
    for (QWidget* w : children)
        openForms << w->objectName();
    const TViewLoadPlan plan = PlanViewLoad(
        ini.ReadSections(), ini.ReadString(QStringLiteral("ActiveWindow"), QStringLiteral("ActiveWindow"), QString()),
        objectName(), openForms,
        [](const QString& formName) {
            const TFormItem* item = FormList() ? FormList()->FormItemByFormName(formName) : nullptr;
            return item ? item->Name : QString();
        },
        ini.ReadInteger(QStringLiteral("PreDefView"), QStringLiteral("View"), 0));
    if (plan.mainGeometry)
        LoadFormPositionExt(TExtIniTyp::teInifile, path, this, nullptr, false, true, fsNormal, true, true);
    // Closed at once, without waiting in a nested event loop.
    for (const QString& formName : plan.closeForms) {
        if (!WindowList())
            break;
        QWidget* w = WindowList()->FindFormByName(formName);
        for (int i = 0; w && i < WindowList()->Count(); ++i)
            if (WindowList()->GetItem(i)->Form.data() == w)
                CloseWindow(WindowList()->GetItem(i)->Fenstername);
    }
    for (const TViewLoadPlan::Step& step : plan.steps) {
        if (step.window.isEmpty()) {
            if (step.preDefView == 1)
                PreDefAnsicht1();
            continue;
        }
        OpenWindow(step.window, step.withFile ? path : QString());
    }
    if (!plan.fileForgotten)
        for (QWidget* w : openChildren())
            if (auto* child = qobject_cast<TvroChildForm*>(w))
                child->GroesseLesen(path);
    if (!plan.activeForm.isEmpty() && WindowList())
        if (QWidget* w = WindowList()->FindFormByName(plan.activeForm)) {
            WindowList()->ActivateWindow(w);
            raiseWindow(w);
        }
}

void TVarodanMainForm::PreDefAnsicht1()
{
    OpenWindow(QStringLiteral("FrmKlnd"));
    if (m_dispatcher->Instance(QStringLiteral("FrmKlnd")))
        fitToPanel(QStringLiteral("FrmKlnd"));
    closeAllBut(QStringLiteral("FrmKlnd"));
    if (m_comboAnsicht->count() > 0)
        m_comboAnsicht->setCurrentIndex(0);
}

void TVarodanMainForm::FillViewCombo()
{
    const QString selected = m_comboAnsicht->currentIndex() > 0 ? m_comboAnsicht->currentText() : QString();
    m_comboAnsicht->clear();
    QString preDef = Action(QStringLiteral("PreDefAnsicht1"))->text();
    m_comboAnsicht->addItem(preDef.remove(QLatin1Char('&')));
    const QStringList names = TViewStore(ViewsFolder()).Names();
    m_comboAnsicht->addItems(names);
    m_comboAnsicht->setCurrentIndex(-1);
    if (!selected.isEmpty())
        for (int i = m_comboAnsicht->count() - 1; i > 0; --i)
            if (m_comboAnsicht->itemText(i) == selected) {
                m_comboAnsicht->setCurrentIndex(i);
                break;
            }
    ApplyCommandStates();
}

void TVarodanMainForm::ClearViewSelection() { m_comboAnsicht->setCurrentIndex(-1); }

void TVarodanMainForm::comboAnsichtActivated(int index)
{
    if (index == 0)
        PreDefAnsicht1();
    else if (index > 0)
        LoadView(m_comboAnsicht->itemText(index));
}

void TVarodanMainForm::AnsichtenManager()
{
    TDialogAnsicht dlg(ViewsFolder(), this);
    dlg.exec();
    switch (dlg.Action()) {
    case TDialogAnsicht::aOpen: {
        const QString name = dlg.AnsichtName();
        LoadView(name);
        for (int i = m_comboAnsicht->count() - 1; i > 0; --i)
            if (m_comboAnsicht->itemText(i) == name) {
                m_comboAnsicht->setCurrentIndex(i);
                break;
            }
        break;
    }
    case TDialogAnsicht::aSave:
        SaveView(dlg.AnsichtName(), dlg.SaveMainForm());
        FillViewCombo();
        break;
    case TDialogAnsicht::aListChanged:
        FillViewCombo();
        break;
    default:
        break;
    }
}

void TVarodanMainForm::ResetAllWindows()
{
    CloseAllWindows();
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
    const QString windowName = item->Fenstername;
    const QString formName = w->objectName();
    if (auto* child = qobject_cast<TvroChildForm*>(w))
        child->SetDoGroesseSpeichern(false);
    CloseWindow(windowName);
    EraseWindowKeys(RegistryFileName(), RegistryProductName(), formName);
    OpenWindow(windowName);
}
