#pragma once

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs action on the next modal window once it is shown (a dialog a test step opens with
// exec()); the timer belongs to owner.
inline void OnNextModal(QObject* owner, const std::function<void(QWidget*)>& action)
{
    QWidget* before = QApplication::activeModalWidget();
    auto* timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, before, action] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == before || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(w);
    });
    timer->start();
}

// While it lives, rejects every modal dialog of type Box that opens and keeps its title.
template <class Box>
class RejectModals {
public:
    RejectModals()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
                Titles << box->windowTitle();
                box->reject();
            }
        });
        m_timer.start(20);
    }
    QStringList Titles;

private:
    QTimer m_timer;
};
