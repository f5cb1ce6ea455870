#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QObject>

#include <functional>

// Calls back on every mouse-button release (and double click) in the watched widget: lists
// and trees of the pickers choose on mouse up, after the press has moved the selection.
class TPickerMouseUp final : public QObject {
public:
    TPickerMouseUp(QObject* watched, std::function<void(QMouseEvent*)> onUp, bool doubleClicks = true)
        : QObject(watched), m_onUp(std::move(onUp)), m_doubleClicks(doubleClicks)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease || (m_doubleClicks && e->type() == QEvent::MouseButtonDblClick))
            m_onUp(static_cast<QMouseEvent*>(e));
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void(QMouseEvent*)> m_onUp;
    bool m_doubleClicks;
};
