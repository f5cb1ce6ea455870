#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// GUI-free rules of the popup pickers: where a picker opens, which of its edges may be
// dragged, where its result goes, and when the type-ahead text expires.

// Where a picker opens and which edges the user may drag afterwards.
struct TPopupPlacement {
    QPoint pos;                    // top-left corner in screen coordinates
    bool SizeTopAllowed = false;   // opened above its button: grows upwards
    bool SizeLeftAllowed = false;  // pushed to the left: grows to the left
};

// button: the button's rectangle in screen coordinates; size: the picker's remembered size;
// workArea: the available geometry of the screen at the button's bottom-left corner;
// desktopRight: the right end of the whole virtual desktop (its width when it starts at 0).
// Below the button when it fits, else above it; with no room above either, at the top of the
// work area to the right of the button. Then it is moved left so that it ends at the work
// area's or the desktop's right edge.
TPopupPlacement PlacePopup(const QRect& button, const QSize& size, const QRect& workArea, int desktopRight);

// Whether dragging these edges (one edge or a corner) is allowed. A picker below its button
// grows to the right and downwards; one above grows upwards; one pushed left grows leftwards.
bool PopupEdgeAllowed(Qt::Edges edges, bool sizeTopAllowed, bool sizeLeftAllowed);

// The geometry after dragging the given edges of start by delta, never below minimum.
QRect ResizePopup(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum);

// When a picker writes its result into the edit beside its button.
enum class TPopupAccept {
    NotCancel,  // any close but Escape (a lost focus writes the current value too)
    OnlyOk,     // only after a choice or Enter
    Never,      // only a result handler receives the value
};

enum class TPopupDelivery { None, Handler, Edit };

// The keys that open the picker of a grid's current cell from the keyboard: Alt+Down or F4.
bool IsPickerKey(int key, Qt::KeyboardModifiers modifiers);

// The name a screen reader announces for a picker, by its form name: "Auswahl" and what it
// picks ("Auswahl Projekt"); plain "Auswahl" for a form name it does not know.
QString PickerAccessibleName(const QString& formName);

// Where the result of a closing picker goes: a result handler gets every close, whatever the
// modal result; otherwise the edit gets the text when the acceptance rule holds. Nothing once
// the result was delivered.
TPopupDelivery PopupDelivery(int modalResult, TPopupAccept rule, bool hasHandler, bool hasEdit, bool alreadyClosed);

// The type-ahead text of a picker: typed characters accumulate and are matched as a prefix;
// the text is forgotten Interval milliseconds after the last key. Times are monotonic ms.
class TTypeAhead final {
public:
    static constexpr int DefaultInterval = 2000;

    explicit TTypeAhead(int intervalMs = DefaultInterval) : m_interval(intervalMs) {}

    int Interval() const { return m_interval; }
    void SetInterval(int ms) { m_interval = ms; }

    // Appends key to the text (starting afresh when the old text expired) and returns it.
    QString AddKey(const QString& key, qint64 nowMs);
    // Starts the text with a key typed elsewhere (the field that opened the picker).
    void Start(const QString& text, qint64 nowMs);
    void Clear() { m_text.clear(); }
    // The text as it stands at nowMs: empty once Interval ms have passed since the last key.
    QString Text(qint64 nowMs) const;
    bool Expired(qint64 nowMs) const { return nowMs - m_lastKey >= m_interval; }

private:
    QString m_text;
    qint64 m_lastKey = 0;
    int m_interval = DefaultInterval;
};
