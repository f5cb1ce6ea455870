#pragma once

#include <QApplication>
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
