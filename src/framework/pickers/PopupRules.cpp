/*
 * Computes how a popup picker behaves from plain values, without touching a widget. PlacePopup
 * yields the opening position and two flags; PopupEdgeAllowed takes those flags to accept or
 * refuse a drag, and ResizePopup works out the dragged rectangle. PopupDelivery picks the receiver
 * of the result at closing time. Apart from a constant name table only TTypeAhead keeps state, and
 * it gets the time from its caller instead of reading a clock.
 */
#include "PopupRules.h"

#include "MessageDlg.h"

#include <QHash>

#include <algorithm>

TPopupPlacement PlacePopup(const QRect& button, const QSize& size, const QRect& workArea, int desktopRight)
{
    TPopupPlacement p;
    QPoint pt(button.x(), button.y() + button.height());
    // Edges are computed as x + width, since QRect::right() and bottom() return one pixel less.
    const int workBottom = workArea.y() + workArea.height();
    const int workRight = workArea.x() + workArea.width();

    // With a button at y 700, 20 high, a picker 302 high and a work area ending at 900, 720 + 302
    // is too low, so y becomes 720 - 20 - 302 = 398 and the picker ends at the button's top edge.
    if (pt.y() + size.height() > workBottom) {
        pt.ry() = pt.y() - button.height() - size.height();
        // No room above either: at the top of the screen, beside the button rather than on it.
        if (pt.y() < workArea.y()) {
            pt.ry() = workArea.y();
            pt.rx() += button.width();
        } else {
            p.SizeTopAllowed = true;
        }
    }

    // The horizontal step comes last because the step above may have moved x to the right of the
    // button.
    if (pt.x() < workArea.x()) {
        pt.rx() = workArea.x();
    } else if (pt.x() + size.width() > desktopRight) {
        pt.rx() = desktopRight - size.width();
        // With its right edge against the limit, the picker has room to grow only to the left.
        p.SizeLeftAllowed = true;
    } else if (pt.x() < workRight && pt.x() + size.width() > workRight) {
        pt.rx() = workRight - size.width();
        p.SizeLeftAllowed = true;
    }
    p.pos = pt;
    return p;
}

bool PopupEdgeAllowed(Qt::Edges edges, bool sizeTopAllowed, bool sizeLeftAllowed)
{
    if (edges == Qt::Edges())
        return false;
    // One vertical and one horizontal edge are refused at a time, the ones where the picker is
    // anchored. A corner fails if either of its edges is refused: above the button, top-right may
    // be dragged, but bottom-right may not.
    const Qt::Edge refusedVertical = sizeTopAllowed ? Qt::BottomEdge : Qt::TopEdge;
    const Qt::Edge refusedHorizontal = sizeLeftAllowed ? Qt::RightEdge : Qt::LeftEdge;
    return !(edges & refusedVertical) && !(edges & refusedHorizontal);
}

QRect ResizePopup(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum)
{
    // Only the dragged edge moves and the opposite one stays put, also at the minimum size. From x
    // 100 and width 300 with minimum 200, dragging the left edge by 150 gives min(250, 400 - 200)
    // = 200, so the width stops at 200.
    int left = start.x();
    int top = start.y();
    int right = start.x() + start.width();
    int bottom = start.y() + start.height();
    if (edges & Qt::LeftEdge)
        left = std::min(left + delta.x(), right - minimum.width());
    if (edges & Qt::RightEdge)
        right = std::max(right + delta.x(), left + minimum.width());
    if (edges & Qt::TopEdge)
        top = std::min(top + delta.y(), bottom - minimum.height());
    if (edges & Qt::BottomEdge)
        bottom = std::max(bottom + delta.y(), top + minimum.height());
    return QRect(left, top, right - left, bottom - top);
}

TPopupDelivery PopupDelivery(int modalResult, TPopupAccept rule, bool hasHandler, bool hasEdit, bool alreadyClosed)
{
    // The order of the checks is the precedence: a delivered result blocks everything, and a
    // handler wins over the edit without asking the rule.
    if (alreadyClosed)
        return TPopupDelivery::None;
    if (hasHandler)
        return TPopupDelivery::Handler;
    if (!hasEdit)
        return TPopupDelivery::None;
    switch (rule) {
    case TPopupAccept::NotCancel:
        return modalResult != mrCancel ? TPopupDelivery::Edit : TPopupDelivery::None;
    case TPopupAccept::OnlyOk:
        return modalResult == mrOk ? TPopupDelivery::Edit : TPopupDelivery::None;
    case TPopupAccept::Never:
        break;
    }
    return TPopupDelivery::None;
}

QString TTypeAhead::AddKey(const QString& key, qint64 nowMs)
{
    // Expiry must be tested before m_lastKey is renewed. With 2000 ms, keys at 1000 and 2500 join
    // into one text, while a key at 4500 starts a new one.
    if (Expired(nowMs))
        m_text.clear();
    m_text += key;
    m_lastKey = nowMs;
    return m_text;
}

void TTypeAhead::Start(const QString& text, qint64 nowMs)
{
    m_text = text;
    m_lastKey = nowMs;
}

// Only hides an expired text; the next AddKey clears it.
QString TTypeAhead::Text(qint64 nowMs) const { return Expired(nowMs) ? QString() : m_text; }

bool IsPickerKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is dropped so that the keypad's arrow counts too. The remaining modifiers
    // must match exactly, which leaves Alt+F4 to the window system.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    return (key == Qt::Key_Down && mods == Qt::AltModifier) || (key == Qt::Key_F4 && mods == Qt::NoModifier);
}

QString PickerAccessibleName(const QString& formName)
{
    // Form names are shared by a picker class (remembered sizes); several classes pick the
    // same kind of value.
    static const QHash<QString, QString> what = {
        {QStringLiteral("PopUpFormBoolean"), QStringLiteral("Ja oder Nein")},
        {QStringLiteral("PopUpFormKalender"), QStringLiteral("Datum")},
        {QStringLiteral("PopUpFormKalenderLeer"), QStringLiteral("Datum")},
        {QStringLiteral("PopUpFormKalenderToday"), QStringLiteral("Datum")},
        {QStringLiteral("PopUpFormKalenderZeit"), QStringLiteral("Datum und Uhrzeit")},
        {QStringLiteral("PopUpFormWahlMonat"), QStringLiteral("Monat")},
        {QStringLiteral("PopUpFormWahlHolidayYear"), QStringLiteral("Jahr")},
        {QStringLiteral("PopUpFormWahlHolidayTyp"), QStringLiteral("Feiertagsart")},
        {QStringLiteral("PopUpFormWahlRegion"), QStringLiteral("Region")},
        {QStringLiteral("PopUpFormWahlPrjTree"), QStringLiteral("Projekt")},
        {QStringLiteral("PopUpFormWahlPrjTreeMulti"), QStringLiteral("Projekte")},
        {QStringLiteral("PopUpFormWahlTaetig"), QStringLiteral("Tätigkeit")},
        {QStringLiteral("PopUpFormWahlTeillst"), QStringLiteral("Teilleistung")},
        {QStringLiteral("PopUpFormWahlKst"), QStringLiteral("Kostenstelle")},
        {QStringLiteral("PopUpFormWahlGrp"), QStringLiteral("Gruppe")},
        {QStringLiteral("PopUpFormWahlMA"), QStringLiteral("Mitarbeiter")},
        {QStringLiteral("PopUpFormWahlMASelf"), QStringLiteral("Mitarbeiter")},
        {QStringLiteral("PopupFormWahlMAMulti"), QStringLiteral("Mitarbeiter")},
        {QStringLiteral("PopUpFormWahlPersGrp"), QStringLiteral("Personengruppe")},
        {QStringLiteral("PopupFormWahlRg"), QStringLiteral("Rechnung")},
        {QStringLiteral("PopupFormWahlTabelle"), QStringLiteral("Tabelle")},
        {QStringLiteral("PopUpFormWahlUeberstAusgl"), QStringLiteral("Überstundenausgleich")},
        {QStringLiteral("PopupFormWahlUeberst"), QStringLiteral("Überstunden")},
        {QStringLiteral("PopupFormWahlDlgEinst"), QStringLiteral("Einstellung")},
        {QStringLiteral("PopUpFormWahlListe"), QStringLiteral("Wert")},
        {QStringLiteral("PopupFormWahlListeMulti"), QStringLiteral("Werte")},
        {QStringLiteral("PopUpFormWahlPrjRechte"), QStringLiteral("Projektrechte")},
        {QStringLiteral("PopUpFormWahlPrjUebersRechte"), QStringLiteral("Rechte der Projektübersicht")},
        {QStringLiteral("PopUpFormWahlGrpFunc"), QStringLiteral("Gruppenfunktion")},
        {QStringLiteral("PopUpFormWahlLookup"), QStringLiteral("Nachschlagefeld")},
        {QStringLiteral("PopUpFormVRahmen"), QStringLiteral("Rahmen")},
    };
    // The lookup is case-sensitive, so the keys keep both spellings, "PopUpForm" and "PopupForm".
    const QString w = what.value(formName);
    return w.isEmpty() ? QStringLiteral("Auswahl") : QStringLiteral("Auswahl ") + w;
}
