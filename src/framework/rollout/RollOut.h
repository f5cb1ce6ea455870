#pragma once

#include "RollOutRules.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QTimer;

// Colours of the roll-out panel; an invalid colour (clNone) leaves that part unpainted. The
// first six start as the palette's system colours.
struct TMyRollOutColors {
    QColor ButtonBottom;
    QColor ButtonTop;
    QColor HotTrackText;
    QColor Color;
    QColor FrameBottom;
    QColor FrameTop;
    QColor ButtonColor{227, 239, 255};
    QColor ButtonColorTo{135, 173, 228};
    QColor HeaderColor{255, 255, 255};
    QColor HeaderColorTo{240, 239, 236};
    QColor ButtonHotColor{255, 244, 204};
    QColor ButtonHotColorTo{255, 208, 145};
    QColor ButtonHotBorderColor{0, 0, 128};
};

struct TMyRollOutImageOptions {
    QList<QPixmap> Images;
    int IndexCollapsed = 1;
    int IndexExpanded = 0;
    int Offset = 5;
};

// A panel with a header button that folds it to the header or unfolds it. Panels on one
// parent with the same GroupIndex (not 0) form an accordion: expanding one collapses the
// others. A collapsed panel takes the keyboard focus from its children, so Tab skips them.
// Children go into the area below (plTop) or right of (plLeft) the header.
class TMyRollOut final : public QWidget {
    Q_OBJECT
public:
    explicit TMyRollOut(QWidget* parent = nullptr);
    ~TMyRollOut() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool Collapsed() const { return m_collapsed; }
    void SetCollapsed(bool value);
    void Collapse() { SetCollapsed(true); }
    void Expand() { SetCollapsed(false); }
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value);
    TMyPlacement Placement() const { return m_placement; }
    void SetPlacement(TMyPlacement value);
    int ButtonHeight() const { return m_buttonHeight; }
    void SetButtonHeight(int value);
    int ButtonWidth() const { return m_buttonWidth; }
    void SetButtonWidth(int value);
    int ChildOffset() const { return m_childOffset; }
    void SetChildOffset(int value);
    bool ToggleAnywhere() const { return m_toggleAnywhere; }
    void SetToggleAnywhere(bool value) { m_toggleAnywhere = value; }
    bool ShowFocus() const { return m_showFocus; }
    void SetShowFocus(bool value);
    TMyRollOutSpeed RollOutSpeed() const { return m_rollOutSpeed; }
    void SetRollOutSpeed(TMyRollOutSpeed value) { m_rollOutSpeed = value; }
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int value);
    TMyRollOutColors& Colors() { return m_colors; }
    TMyRollOutImageOptions& ImageOptions() { return m_imageOptions; }
    // Height of the expanded panel (plTop).
    int ExpandedHeight() const { return m_aHeight; }
    // The header button in widget coordinates.
    QRect ButtonRect() const;
    bool MouseIsOnButton(QPoint pos) const;
    // Whether the height animation is running.
    bool Animating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    std::function<void(QObject* Sender)> OnExpand;
    std::function<void(QObject* Sender)> OnCollapse;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    int dpi() const;
    void collapseGroup();
    void updateTabStops();
    void updateMargins();
    void setShownSize(int size);
    void animateTo(int target);
    void animationStep();
    void toggleFromUser();
    void updateShortcut();

    QString m_caption;
    bool m_collapsed = false;
    int m_groupIndex = 0;
    TMyPlacement m_placement = TMyPlacement::plTop;
    int m_buttonHeight = 20;
    int m_buttonWidth = 80;
    int m_childOffset = 0;
    int m_bevelWidth = 1;
    bool m_toggleAnywhere = true;
    bool m_showFocus = true;
    TMyRollOutSpeed m_rollOutSpeed = TMyRollOutSpeed::rsNone;
    TMyRollOutColors m_colors;
    TMyRollOutImageOptions m_imageOptions;
    int m_aWidth = 145;
    int m_aHeight = 170;
    int m_cWidth = 22;
    int m_cHeight = 22;  // at 96 dpi
    int m_shown = 170;   // the height (plTop) or width (plLeft) being shown
    int m_target = 0;
    int m_totalDiff = 0;
    bool m_mouseDown = false;
    bool m_insideButton = false;
    int m_shortcutId = 0;
    std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> m_tabStops;  // focus taken from these
    QTimer* m_animation;
};
