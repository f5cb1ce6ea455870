// The parts of the language texts that touch widgets; linked with foundation_gui.
#include "Sprache.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// The caption number of a widget or action: its integer property "tag" (0 = none).
int tagOf(const QObject* o) { return o->property("tag").toInt(); }

bool setTabPageText(QWidget* page, const QString& text)
{
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    const int index = tabs ? tabs->indexOf(page) : -1;
    if (index < 0)
        return false;
    tabs->setTabText(index, text);
    return true;
}

void applyCaption(QObject* o, const QString& text)
{
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setTextFormat(Qt::PlainText);  // markup in a language file is no link or layout
        l->setText(text);
    }
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
    else if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(text);
    else if (auto* c = qobject_cast<QComboBox*>(o))
        c->setToolTip(text);
    else if (auto* w = qobject_cast<QWidget*>(o))
        setTabPageText(w, text);
}

}  // namespace

void TSprachStringsTxt::LoadFormStrings(QWidget* aForm) const
{
    const TFormStrings* group = GetFormStrList(aForm);
    if (!group)
        return;
    aForm->setWindowTitle(group->StrList.LoadStr(0));
    const QList<QObject*> children = aForm->findChildren<QObject*>();
    for (QObject* child : children) {
        const int tag = tagOf(child);
        if (tag != 0)
            applyCaption(child, group->StrList.LoadStr(tag));
    }
}

void TSprachStringsTxt::LoadMainMenuStrings(QMenuBar* Menu) const
{
    if (!Menu)
        return;
    const auto apply = [this](QAction* a) {
        int tag = tagOf(a);
        if (tag == 0 && a->menu())
            tag = tagOf(a->menu());  // the tag may sit on the menu of a submenu item
        if (tag != 0)
            a->setText(LoadMnuStr(tag));
    };
    const QList<QAction*> top = Menu->actions();
    for (QAction* item : top) {
        apply(item);
        if (QMenu* sub = item->menu()) {
            const QList<QAction*> subItems = sub->actions();
            for (QAction* child : subItems)
                apply(child);
        }
    }
}
