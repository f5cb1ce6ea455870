#include "ControlDescription.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <numeric>
#include <utility>

using Kind = TControlDescription::Kind;

std::vector<std::size_t> ControlOrder(const std::vector<TControlDescription>& controls)
{
    std::vector<std::size_t> order(controls.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return controls[a].order < controls[b].order; });
    return order;
}

TControlBuilder::TControlBuilder(QWidget* parent, QObject* context, Run run) : m_parent(parent), m_context(context), m_run(std::move(run)) {}

void TControlBuilder::Build(const std::vector<TControlDescription>& controls, const std::vector<QBoxLayout*>& boxes)
{
    std::vector<QWidget*> made(controls.size(), nullptr);
    for (const std::size_t i : ControlOrder(controls)) {
        const TControlDescription& c = controls[i];
        const auto run = [this, c](bool on) { m_run(c, on); };
        QWidget* w = nullptr;
        switch (c.kind) {
        case Kind::ToolButton: {
            auto* b = new QToolButton(m_parent);
            b->setText(c.caption);
            b->setCheckable(c.checkable);
            b->setChecked(c.checked);
            // toggled, not clicked: a screen reader's toggle action changes the state without a click
            QObject::connect(b, c.checkable && !c.clickOnly ? &QToolButton::toggled : &QToolButton::clicked, m_context, run);
            w = b;
            break;
        }
        case Kind::LineEdit: {
            auto* e = new QLineEdit(m_parent);
            e->setReadOnly(c.readOnly);
            w = e;
            break;
        }
        case Kind::Label:
            w = new QLabel(c.caption, m_parent);
            break;
        case Kind::ComboBox:
            w = new QComboBox(m_parent);
            break;
        case Kind::Stretch:
        case Kind::MenuEntry:
        case Kind::Separator:
        case Kind::Menu:
        case Kind::ToolBar:
        case Kind::Action:
        case Kind::OwnControl:
            break;
        }
        if (!w)
            continue;
        w->setObjectName(c.objectName);
        if (!c.tip.isEmpty())
            w->setToolTip(c.tip);
        if (!c.accessibleName.isEmpty())
            w->setAccessibleName(c.accessibleName);
        if (c.hidden)
            w->setVisible(false);
        m_controls.insert(c.objectName, w);
        made[i] = w;
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QBoxLayout* box = boxes.at(std::size_t(controls[i].place));
        if (made[i])
            box->addWidget(made[i]);
        else
            box->addStretch();
        if (!controls[i].buddy.isEmpty())
            static_cast<QLabel*>(made[i])->setBuddy(Get<QWidget>(controls[i].buddy));
    }
}

void TControlBuilder::Build(const std::vector<TControlDescription>& controls, QMenu* menu)
{
    for (const std::size_t i : ControlOrder(controls)) {
        const TControlDescription& c = controls[i];
        QAction* a = c.kind == Kind::Separator ? menu->addSeparator() : menu->addAction(c.caption);
        a->setObjectName(c.objectName);
        a->setCheckable(c.checkable);
        QObject::connect(a, &QAction::triggered, m_context, [this, c](bool on) { m_run(c, on); });
        m_controls.insert(c.objectName, a);
    }
}

void TControlBuilder::Apply(const QList<TControlValue>& values) const
{
    for (const TControlValue& v : values)
        m_controls.value(v.objectName)->setProperty(v.property, v.value);
}
