#pragma once

#include "HintPlacement.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QPainter;
class QTimer;
class QWidget;
class TMyHintForm;

// A small yellow window with a word-wrapped text next to a point on the screen, shown
// without taking the focus (a picker that shows it keeps it), optionally after a delay, and
// hidden three seconds after it was last shown. While the delay timer runs it shows the
// window again at every tick, so a hint with a delay stays until HideHint.
class THint final : public QObject {
    Q_OBJECT
public:
    explicit THint(QObject* owner = nullptr);
    ~THint() override;

    QString Text() const { return m_text; }
    // "/n" stands for a line break.
    void SetText(const QString& text);
    int X() const { return m_x; }
    int Y() const { return m_y; }
    void SetX(int x);
    void SetY(int y);
    QPoint Point() const { return {m_x, m_y}; }
    // Places the window at p by HintPlacement on the screen nearest to p.
    void SetPoint(QPoint p);
    int W() const { return m_w; }
    int H() const { return m_h; }
    int Delay() const { return m_delay; }
    void SetDelay(int ms);
    THintAlign Align() const { return m_align; }
    void SetAlign(THintAlign align) { m_align = align; }
    // Milliseconds the window stays after being shown; 3000 (tests shorten it).
    int HideTime() const;
    void SetHideTime(int ms);
    QWidget* Parent() const { return m_parent; }
    void SetParent(QWidget* parent);
    QObject* DataObj() const { return m_dataObj; }
    void SetDataObj(QObject* obj) { m_dataObj = obj; }

    void ShowHint();
    void HideHint();
    bool Visible() const { return m_visible; }
    QWidget* Window() const;

    void DefaultDrawText(QPainter& canvas, const QRect& rect) const;

    std::function<void(THint* Sender, QPainter& canvas, const QRect& rect)> OnDrawText;
    std::function<void(THint* Sender, QRect& rect)> OnCalcRect;
    std::function<void(THint* Sender, int& x, int& y)> OnGetMousePos;

private:
    void showNow();
    void paintHint(QPainter& canvas);
    friend class TMyHintForm;

    QString m_text;
    int m_x = 0;
    int m_y = 0;
    int m_w = 0;
    int m_h = 0;
    int m_delay = 0;
    bool m_changed = false;
    bool m_visible = false;
    THintAlign m_align = THintAlign::halLeft;
    QPointer<QWidget> m_parent;
    QPointer<QObject> m_dataObj;
    QTimer* m_timer;
    QTimer* m_timerDelay;
    TMyHintForm* m_hw;
};
