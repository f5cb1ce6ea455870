#include "ControlDescription.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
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

std::vector<QWidget*> TControlBuilder::make(const std::vector<TControlDescription>& controls)
{
    std::vector<QWidget*> made(controls.size(), nullptr);
    for (const std::size_t i : ControlOrder(controls)) {
        const TControlDescription& c = controls[i];
        // a copy of run: the connections outlive a builder that goes after Build
        const auto run = [r = m_run, c](bool on) { r(c, on); };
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
            auto* e = new QLineEdit(c.text, m_parent);
            e->setReadOnly(c.readOnly);
            w = e;
            break;
        }
        case Kind::PlainTextEdit: {
            auto* e = new QPlainTextEdit(m_parent);
            e->setReadOnly(c.readOnly);
            if (!c.text.isEmpty())
                e->setPlainText(c.text);
            w = e;
            break;
        }
        case Kind::CheckBox:
        case Kind::RadioButton:
        case Kind::PushButton: {
            QAbstractButton* b = c.kind == Kind::CheckBox      ? static_cast<QAbstractButton*>(new QCheckBox(c.caption, m_parent))
                                 : c.kind == Kind::RadioButton ? static_cast<QAbstractButton*>(new QRadioButton(c.caption, m_parent))
                                                               : new QPushButton(c.caption, m_parent);
            if (c.checked)
                b->setChecked(true);
            QObject::connect(b, c.kind == Kind::PushButton ? &QAbstractButton::clicked : &QAbstractButton::toggled, m_context, run);
            w = b;
            break;
        }
        case Kind::Own:
            w = m_make ? m_make(c, m_parent) : nullptr;
            break;
        case Kind::Label:
            w = new QLabel(c.caption, m_parent);
            break;
        case Kind::ComboBox:
            w = new QComboBox(m_parent);
            break;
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
        if (c.hidden)
            w->setVisible(false);
        if (c.disabled)
            w->setEnabled(false);
        m_controls.insert(c.objectName, w);
        made[i] = w;
    }
    return made;
}

std::vector<QWidget*> TControlBuilder::Build(const std::vector<TControlDescription>& controls, const std::vector<QBoxLayout*>& boxes)
{
    const std::vector<QWidget*> made = make(controls);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QBoxLayout* box = boxes.at(std::size_t(controls[i].place));
        if (made[i])
            box->addWidget(made[i]);
        else
            box->addStretch();
        if (!controls[i].buddy.isEmpty())
            static_cast<QLabel*>(made[i])->setBuddy(Get<QWidget>(controls[i].buddy));
    }
    return made;
}

std::vector<QWidget*> TControlBuilder::Build(const std::vector<TControlDescription>& controls, QGridLayout* grid)
{
    const std::vector<QWidget*> made = make(controls);
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (grid && made[i] && controls[i].column >= 0)
            grid->addWidget(made[i], controls[i].row, controls[i].column, 1, controls[i].span);
    return made;
}

void TControlBuilder::Build(const std::vector<TControlDescription>& controls, QMenu* menu)
{
    for (const std::size_t i : ControlOrder(controls)) {
        const TControlDescription& c = controls[i];
        QAction* a = c.kind == Kind::Separator ? menu->addSeparator() : menu->addAction(c.caption);
        a->setObjectName(c.objectName);
        a->setCheckable(c.checkable);
        QObject::connect(a, &QAction::triggered, m_context, [r = m_run, c](bool on) { r(c, on); });
        m_controls.insert(c.objectName, a);
    }
}

void TControlBuilder::Apply(const QList<TControlValue>& values) const
{
    for (const TControlValue& v : values)
        m_controls.value(v.objectName)->setProperty(v.property, v.value);
}
