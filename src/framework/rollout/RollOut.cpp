/*
 * Draws a panel with a header button that folds it to a strip and opens it again, along its height
 * (plTop) or its width (plLeft). Mouse, space key and caption mnemonic all end in SetCollapsed,
 * which sets the new size at once or lets a timer approach it step by step. resizeEvent remembers
 * the size reached as that of the current state, so the next toggle can return to it. Open panels
 * with the same group index under one parent close each other, and a folded panel takes its
 * children out of the tab order.
 */
#include "RollOut.h"

#include "Drawing.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

TMyRollOut::TMyRollOut(QWidget* parent) : QWidget(parent), m_animation(new QTimer(this))
{
    const QPalette& pal = palette();
    m_colors.ButtonBottom = pal.color(QPalette::Dark);
    m_colors.ButtonTop = pal.color(QPalette::Light);
    m_colors.HotTrackText = pal.color(QPalette::WindowText);
    m_colors.Color = pal.color(QPalette::Window);
    m_colors.FrameBottom = pal.color(QPalette::Light);
    m_colors.FrameTop = pal.color(QPalette::Dark);
    setFocusPolicy(Qt::ClickFocus);
    // Moves have to arrive without a pressed button too, or the button would not light up under
    // the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_animation, &QTimer::timeout, this, &TMyRollOut::animationStep);
    resize(145, 170);
    updateMargins();
}

TMyRollOut::~TMyRollOut() = default;

int TMyRollOut::dpi() const { return logicalDpiY(); }

void TMyRollOut::SetCaption(const QString& caption)
{
    m_caption = caption;
    QString name = caption;
    // Takes out the mnemonic mark but keeps a doubled ampersand as one, parked as character 1
    // meanwhile: "&Save && Close" becomes "Save & Close".
    name.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    setAccessibleName(name);
    updateShortcut();
    update();
}

void TMyRollOut::updateShortcut()
{
    // The old grab is released first, or the former mnemonic would go on toggling the panel. An id
    // of 0 stands for no shortcut, as with a caption without a mnemonic.
    if (m_shortcutId != 0)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_caption);
    if (!mnemonic.isEmpty())
        m_shortcutId = grabShortcut(mnemonic);
}

bool TMyRollOut::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == m_shortcutId &&
        m_shortcutId != 0) {
        // The event is consumed even when the panel is disabled and does not toggle.
        if (isEnabled())
            toggleFromUser();
        return true;
    }
    return QWidget::event(event);
}

void TMyRollOut::toggleFromUser()
{
    SetCollapsed(!m_collapsed);
    setFocus(Qt::ShortcutFocusReason);
}

void TMyRollOut::SetCollapsed(bool value)
{
    if (value == m_collapsed)
        return;
    // The flag changes before the size, because resizeEvent files the new size under the current
    // state. In the other order the collapsed height would overwrite m_aHeight and the open height
    // would be lost.
    m_collapsed = value;
    if (value) {
        if (m_placement == TMyPlacement::plLeft)
            setShownSize(m_cWidth);
        else
            animateTo(RollOutCollapsedHeight(m_cHeight, dpi()));
        // The handler runs when the flag is set, but with an animation the size is still on its
        // way and the tab stops are not yet updated.
        if (OnCollapse)
            OnCollapse(this);
    } else {
        if (m_placement == TMyPlacement::plLeft)
            setShownSize(m_aWidth);
        else
            animateTo(m_aHeight);
        if (OnExpand)
            OnExpand(this);
        // Needed here as well as in resizeEvent, which returns early during an animation and would
        // close the siblings only at its last step.
        collapseGroup();
    }
    updateTabStops();
    update();
}

// Index 0 means no group. An open panel that joins a group closes the group's other open panels at
// once.
void TMyRollOut::SetGroupIndex(int value)
{
    m_groupIndex = value;
    collapseGroup();
}

void TMyRollOut::SetPlacement(TMyPlacement value)
{
    m_placement = value;
    // The policy is fixed along the folding direction only, so that a layout takes the size from
    // sizeHint there and may stretch the panel the other way.
    if (value == TMyPlacement::plLeft) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        setShownSize(m_collapsed ? m_cWidth : m_aWidth);
    } else {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setShownSize(m_collapsed ? RollOutCollapsedHeight(m_cHeight, dpi()) : m_aHeight);
    }
    updateMargins();
    update();
}

void TMyRollOut::SetButtonHeight(int value)
{
    m_buttonHeight = value;
    m_cHeight = value + ScaleFromDesign(2, dpi());
    updateMargins();
    update();
}

void TMyRollOut::SetButtonWidth(int value)
{
    m_buttonWidth = value;
    update();
}

void TMyRollOut::SetChildOffset(int value)
{
    m_childOffset = value;
    updateMargins();
    update();
}

void TMyRollOut::SetShowFocus(bool value)
{
    m_showFocus = value;
    update();
}

void TMyRollOut::SetBevelWidth(int value)
{
    m_bevelWidth = value;
    updateMargins();
    update();
}

void TMyRollOut::updateMargins()
{
    const int h = ScaleFromDesign(m_buttonHeight, dpi());
    // The margins keep child layouts off the button strip. With h = 20 and a child offset of 5,
    // plTop gives 5 on the left and 20 on top, plLeft gives 25 on the left.
    if (m_placement == TMyPlacement::plTop)
        setContentsMargins(m_childOffset, h, 0, 0);
    else
        setContentsMargins(h + m_childOffset, 0, 0, 0);
}

void TMyRollOut::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // A layout must not hold the panel open at its children's minimum size.
    if (event->added())
        if (auto* layout = qobject_cast<QLayout*>(event->child()))
            layout->setSizeConstraint(QLayout::SetNoConstraint);
    // The child is still being constructed when this event arrives, so its focus policy is looked
    // at only after the return to the event loop. With this as context the call is dropped if the
    // panel is gone by then.
    if (event->added() && m_collapsed)
        QTimer::singleShot(0, this, [this] { updateTabStops(); });
}

QSize TMyRollOut::sizeHint() const
{
    // The size set last (resize works at once, also before the panel is shown), or the step
    // of the animation.
    if (!Animating())
        return size();
    return m_placement == TMyPlacement::plTop ? QSize(width(), m_shown) : QSize(m_shown, height());
}

QSize TMyRollOut::minimumSizeHint() const { return {0, 0}; }

bool TMyRollOut::Animating() const { return m_animation->isActive(); }

void TMyRollOut::setShownSize(int size)
{
    m_shown = size;
    if (m_placement == TMyPlacement::plTop)
        resize(width(), size);
    else
        resize(size, height());
    // Makes a surrounding layout ask for sizeHint again; without it the layout would keep the old
    // place for the panel.
    updateGeometry();
}

// Starts from the size shown now, so a toggle in mid-animation turns round smoothly: at 100 with
// an open height of 170 the difference is 70.
void TMyRollOut::animateTo(int target)
{
    const int delay = RollOutStepDelay(m_rollOutSpeed);
    if (delay == 0) {
        // Stopped before the size is set, since resizeEvent stores nothing while the timer runs.
        m_animation->stop();
        setShownSize(target);
        return;
    }
    m_target = target;
    m_totalDiff = target - m_shown;
    m_animation->start(delay);
}

void TMyRollOut::animationStep()
{
    const int next = RollOutNextStep(m_shown, m_target, m_totalDiff);
    // The timer stops before the last resize, so that resizeEvent takes the final size as the
    // remembered one.
    if (next == m_target)
        m_animation->stop();
    setShownSize(next);
}

void TMyRollOut::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sizes in between are not remembered: on the way to 170 a step at 60 would otherwise become
    // the open height.
    if (Animating())
        return;
    // The size is remembered as the size of the current state.
    if (m_placement == TMyPlacement::plTop) {
        if (m_collapsed)
            m_cHeight = RollOutStoredHeight(height(), dpi());
        else
            m_aHeight = height();
        m_shown = height();
    } else {
        if (m_collapsed)
            m_cWidth = width();
        else
            m_aWidth = width();
        m_shown = width();
    }
    collapseGroup();
}

void TMyRollOut::collapseGroup()
{
    // A collapsed panel never closes others, which also ends the recursion when a sibling closed
    // here gets its own resizeEvent.
    if (m_groupIndex == 0 || m_collapsed || !parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<TMyRollOut*>(Qt::FindDirectChildrenOnly);
    for (TMyRollOut* other : siblings)
        if (other != this && other->m_groupIndex == m_groupIndex && !other->m_collapsed)
            other->SetCollapsed(true);
}

// May be called repeatedly. Folded, it records and mutes children at any depth that accept tab
// focus, passing over those already muted, so NoFocus is never recorded as a policy to restore.
// Open, it gives the recorded policies back, replacing any set meanwhile.
void TMyRollOut::updateTabStops()
{
    if (m_collapsed) {
        const auto children = findChildren<QWidget*>();
        for (QWidget* w : children) {
            if (!(w->focusPolicy() & Qt::TabFocus))
                continue;
            m_tabStops.emplace_back(w, w->focusPolicy());
            // Otherwise keys would still go to a child hidden in the folded part.
            if (w->hasFocus())
                setFocus(Qt::OtherFocusReason);
            w->setFocusPolicy(Qt::NoFocus);
        }
        return;
    }
    for (const auto& [w, policy] : m_tabStops)
        if (w)
            w->setFocusPolicy(policy);
    m_tabStops.clear();
}

QRect TMyRollOut::ButtonRect() const
{
    const int s = dpi();
    return RollOutButtonRect(m_placement, m_bevelWidth, ScaleFromDesign(m_buttonWidth, s),
                             ScaleFromDesign(m_buttonHeight, s), width(), height());
}

// One pixel larger than the button on each side; mouseMoveEvent repaints the same area.
bool TMyRollOut::MouseIsOnButton(QPoint pos) const { return ButtonRect().adjusted(-1, -1, 1, 1).contains(pos); }

void TMyRollOut::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Set by a left press anywhere on the panel; the release decides whether it toggles.
    m_mouseDown = true;
    setFocus(Qt::MouseFocusReason);
    update();
}

void TMyRollOut::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_mouseDown)
        return QWidget::mouseReleaseEvent(event);
    m_mouseDown = false;
    const QPoint pos = event->position().toPoint();
    // A release outside the panel cancels the click, even with m_toggleAnywhere.
    if (rect().contains(pos) && (m_toggleAnywhere || MouseIsOnButton(pos)))
        SetCollapsed(!m_collapsed);
    update();
}

void TMyRollOut::mouseMoveEvent(QMouseEvent* event)
{
    const bool inside = MouseIsOnButton(event->position().toPoint());
    if (inside != m_insideButton) {
        m_insideButton = inside;
        update(ButtonRect().adjusted(-1, -1, 1, 1));
    }
    QWidget::mouseMoveEvent(event);
}

void TMyRollOut::leaveEvent(QEvent* event)
{
    // No further move reports that the pointer has left, so the highlight is cleared here.
    m_insideButton = false;
    m_mouseDown = false;
    update();
    QWidget::leaveEvent(event);
}

void TMyRollOut::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && isEnabled()) {
        toggleFromUser();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMyRollOut::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Catches children that came to accept tab focus after the panel was folded.
    updateTabStops();
    update();
}

void TMyRollOut::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    updateTabStops();
    update();
}

void TMyRollOut::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int s = dpi();
    const int bw = m_bevelWidth;
    if (m_colors.Color.isValid())
        p.fillRect(rect(), m_colors.Color);
    // The frame: bevel-width lines, left and top in FrameTop, right and bottom in FrameBottom.
    QRect frame = rect();
    for (int i = 0; i < bw; ++i) {
        ZeichneRahmen(p, m_colors.FrameTop, frame, m_colors.FrameTop.isValid(), false, m_colors.FrameTop.isValid(),
                      false);
        if (m_colors.FrameBottom.isValid())
            ZeichneRahmen(p, m_colors.FrameBottom, frame, false, true, false, true);
        frame.adjust(1, 1, -1, -1);
    }

    const int h = ScaleFromDesign(m_buttonHeight, s);
    const QRect button = ButtonRect();
    if (m_placement == TMyPlacement::plTop && m_buttonWidth > 0)
        ZeichneVerlauf(p, m_colors.HeaderColor, m_colors.HeaderColorTo, 16,
                       QRect(QPoint(bw, bw), QPoint(width() - bw - 1, h + bw - 1)), false);
    if (m_insideButton) {
        const QRect hot = button.adjusted(1, 1, -2, -2);
        ZeichneVerlauf(p, m_colors.ButtonHotColor, m_colors.ButtonHotColorTo, 16, hot, false);
        p.setPen(m_colors.ButtonHotBorderColor);
        p.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel past the rectangle to the right and
        // below, so it is shrunk to stay on the gradient.
        p.drawRect(hot.adjusted(0, 0, -1, -1));
    } else {
        ZeichneVerlauf(p, m_colors.ButtonColor, m_colors.ButtonColorTo, 16, button, false);
    }

    const int index = m_collapsed ? m_imageOptions.IndexCollapsed : m_imageOptions.IndexExpanded;
    // An index outside the list means no image, and the caption then moves up to the edge.
    const QPixmap image = index >= 0 && index < m_imageOptions.Images.size() ? m_imageOptions.Images.at(index) : QPixmap();
    const int offset = m_imageOptions.Offset;
    // The caption moves by one pixel while the button is held down and goes back when the pointer
    // is dragged off it.
    const int shift = m_mouseDown && m_insideButton ? 1 : 0;
    p.setPen(m_insideButton && m_colors.HotTrackText.isValid() ? m_colors.HotTrackText
                                                               : palette().color(QPalette::WindowText));
    const int textFlags = Qt::TextShowMnemonic | Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip;
    if (m_placement == TMyPlacement::plTop) {
        // With offset 4, bevel 1 and an image 16 wide, the image starts at 5 and the caption at
        // 25, 4 pixels after it; without an image the caption starts at 9.
        int x = 2 * offset + bw;
        if (!image.isNull()) {
            p.drawPixmap(offset + bw, bw + (h - image.height()) / 2, image);
            x += image.width();
        }
        p.drawText(QRect(x + shift, button.top() + shift, qMax(button.right() - x, 0), button.height()), textFlags,
                   m_caption);
    } else {
        int y = 2 * offset + bw;
        if (!image.isNull()) {
            p.drawPixmap(bw + (h - image.width()) / 2, offset + bw, image);
            y += image.height();
        }
        // Text running downwards: in the turned frame x goes down the button, y to its left.
        p.save();
        p.translate(button.right() + 1 + shift, button.top() + y + shift);
        p.rotate(90);
        p.drawText(QRect(0, 0, qMax(button.height() - y, 0), button.width()), textFlags, m_caption);
        // The focus frame below needs the unturned coordinates again.
        p.restore();
    }
    if (m_showFocus && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = button.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}
