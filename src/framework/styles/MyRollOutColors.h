/*
 * Stores the roll-out panel's colours as integers and reports each real change through one
 * callback. All setters go through set(), which compares, stores and then notifies, so a handler
 * already reads the new value. The defaults are written directly and trigger no call.
 */
#pragma once

#include <functional>

// The colours of the roll-out panel, as colour integers (blue * 65536 + green * 256 + red, or a
// system colour with the top byte 0xFF; 0x1FFFFFFF is no colour). Every setter that changes a
// value calls OnChange, so the panel repaints.
class TMyRollOutColors final {
public:
    // May stay empty. It runs once per changed colour, so setting several colours in a row calls
    // it several times.
    std::function<void()> OnChange;

    int ButtonBottom() const { return m_buttonBottom; }
    int ButtonTop() const { return m_buttonTop; }
    int HotTrackText() const { return m_hotTrackText; }
    int Color() const { return m_color; }
    int FrameBottom() const { return m_frameBottom; }
    int FrameTop() const { return m_frameTop; }
    int ButtonColor() const { return m_buttonColor; }
    int ButtonColorTo() const { return m_buttonColorTo; }
    int HeaderColor() const { return m_headerColor; }
    int HeaderColorTo() const { return m_headerColorTo; }
    int ButtonHotColor() const { return m_buttonHotColor; }
    int ButtonHotColorTo() const { return m_buttonHotColorTo; }
    int ButtonHotBorderColor() const { return m_buttonHotBorderColor; }

    void SetButtonBottom(int v) { set(m_buttonBottom, v); }
    void SetButtonTop(int v) { set(m_buttonTop, v); }
    void SetHotTrackText(int v) { set(m_hotTrackText, v); }
    void SetColor(int v) { set(m_color, v); }
    void SetFrameBottom(int v) { set(m_frameBottom, v); }
    void SetFrameTop(int v) { set(m_frameTop, v); }
    void SetButtonColor(int v) { set(m_buttonColor, v); }
    void SetButtonColorTo(int v) { set(m_buttonColorTo, v); }
    void SetHeaderColor(int v) { set(m_headerColor, v); }
    void SetHeaderColorTo(int v) { set(m_headerColorTo, v); }
    void SetButtonHotColor(int v) { set(m_buttonHotColor, v); }
    void SetButtonHotColorTo(int v) { set(m_buttonHotColorTo, v); }
    void SetButtonHotBorderColor(int v) { set(m_buttonHotBorderColor, v); }

private:
    // An equal value returns before the callback, so a handler that sets the same colour again
    // does not recurse.
    void set(int& field, int value)
    {
        if (field == value)
            return;
        field = value;
        if (OnChange)
            OnChange();
    }

    // Combined as unsigned because 0xFF000000 does not fit a positive int; the result is negative.
    // sys(15) is 0xFF00000F.
    static constexpr int sys(int index) { return int(0xFF000000u | unsigned(index)); }
    // Blue goes into the high byte: rgb(227, 239, 255) is 16773091. Parts are not masked, so each
    // must lie within 0 to 255.
    static constexpr int rgb(int r, int g, int b) { return (b << 16) | (g << 8) | r; }

    int m_buttonBottom = sys(16);   // button shadow
    int m_buttonTop = sys(20);      // button highlight
    int m_hotTrackText = sys(8);    // window text
    int m_color = sys(15);          // button face
    // The frame takes the button's two edge colours the other way round.
    int m_frameBottom = sys(20);
    int m_frameTop = sys(16);
    int m_buttonColor = rgb(227, 239, 255);
    int m_buttonColorTo = rgb(135, 173, 228);
    int m_headerColor = rgb(255, 255, 255);
    int m_headerColorTo = rgb(240, 239, 236);
    int m_buttonHotColor = rgb(255, 244, 204);
    int m_buttonHotColorTo = rgb(255, 208, 145);
    int m_buttonHotBorderColor = rgb(0, 0, 128);
};
