#include "ControlDescription.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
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
        case Kind::GroupBox:
        case Kind::PushButton:
        case Kind::CheckBox:
        case Kind::Own:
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

std::vector<QWidget*> TControlBuilder::Build(const std::vector<TControlDescription>& controls, QGridLayout* grid, const Own& own)
{
    std::vector<QGridLayout*> grids{grid};
    std::vector<QWidget*> made(controls.size(), nullptr);
    for (const std::size_t i : ControlOrder(controls)) {
        const TControlDescription& c = controls[i];
        QWidget* parent = grids.at(std::size_t(c.place))->parentWidget();
        const auto run = [this, c](bool on) { m_run(c, on); };
        QWidget* w = nullptr;
        switch (c.kind) {
        case Kind::GroupBox:
            w = new QGroupBox(c.caption, parent);
            grids.push_back(new QGridLayout(w));
            break;
        case Kind::PushButton: {
            auto* b = new QPushButton(c.caption, parent);
            QObject::connect(b, &QPushButton::clicked, m_context, run);
            w = b;
            break;
        }
        case Kind::CheckBox: {
            auto* b = new QCheckBox(c.caption, parent);
            b->setChecked(c.checked);
            QObject::connect(b, &QCheckBox::toggled, m_context, run);
            w = b;
            break;
        }
        case Kind::Label: w = new QLabel(c.caption, parent); break;
        case Kind::LineEdit: {
            auto* e = new QLineEdit(parent);
            e->setReadOnly(c.readOnly);
            w = e;
            break;
        }
        case Kind::Own: w = own(c, parent); break;
        case Kind::ToolButton:
        case Kind::ComboBox:
        case Kind::Stretch:
        case Kind::MenuEntry:
        case Kind::Separator:
            break;
        }
        if (!w)
            continue;
        w->setObjectName(c.objectName);
        if (!c.tip.isEmpty())
            w->setToolTip(c.tip);
        if (!c.accessibleName.isEmpty())
            w->setAccessibleName(c.accessibleName);
        if (!c.objectName.isEmpty())
            m_controls.insert(c.objectName, w);
        made[i] = w;
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const TControlDescription& c = controls[i];
        if (!made[i])
            continue;
        grids.at(std::size_t(c.place))->addWidget(made[i], c.row, c.column, c.rowSpan, c.columnSpan);
        if (c.hidden)
            made[i]->hide();
        if (!c.buddy.isEmpty())
            static_cast<QLabel*>(made[i])->setBuddy(Get<QWidget>(c.buddy));
    }
    return made;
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
