/*
 * Puts shortcut texts in a chosen language into menu items by appending a tab and the result of
 * ShortCutToText to the item's text. The appended part is also kept as a property of the action,
 * so that it can be taken off again. While enabled, an event filter on the application passes
 * actions to applyTo as menus gain or change them, and RefreshMenuItems does the same for items
 * already there. Both paths depend on m_names and m_enabled, so these are set before a refresh.
 */
#include "TranslateShortCutText.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>

namespace {

// Remembers the text this component appended, so disabling removes only its own texts.
const char* const kAddedProperty = "shortCutTextAdded";

QString toolkitKeyName(Qt::Key key) { return QKeySequence(key).toString(QKeySequence::NativeText); }

QString toolkitModifierName(Qt::Modifier modifier)
{
    // A modifier is formatted together with a letter and the letter is cut off, which leaves the
    // name with whatever separator the platform uses.
    QString text = QKeySequence(modifier | Qt::Key_A).toString(QKeySequence::NativeText);
    text.chop(1);  // "Ctrl+A" -> "Ctrl+"
    return text;
}

// Gives the key's place in the name table; -1 sends ShortCutToText on to its other rules.
int nameIndexOf(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Backspace: return scnBack;
    case Qt::Key_Tab: return scnTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return scnReturn;
    case Qt::Key_Escape: return scnEscape;
    case Qt::Key_Space: return scnSpace;
    case Qt::Key_PageUp: return scnPrior;
    case Qt::Key_PageDown: return scnNext;
    case Qt::Key_End: return scnEnd;
    case Qt::Key_Home: return scnHome;
    case Qt::Key_Left: return scnLeft;
    case Qt::Key_Up: return scnUp;
    case Qt::Key_Right: return scnRight;
    case Qt::Key_Down: return scnDown;
    case Qt::Key_Insert: return scnInsert;
    case Qt::Key_Delete: return scnDelete;
    default: return -1;
    }
}

}  // namespace

// The entries must follow the order of TShortCutName, which is the index used to read them. The
// modifier names at the end bring their own separator, so ShortCutToText simply joins them.
std::array<QString, scnCount> TTranslateShortCutText::KeyNameTable(TLanguageType language)
{
    switch (language) {
    case TLanguageType::lgSCEnglish:
        return {QStringLiteral("Backspace"), QStringLiteral("Tab"), QStringLiteral("Enter"), QStringLiteral("Esc"),
                QStringLiteral("Space"), QStringLiteral("Page up"), QStringLiteral("Page Down"), QStringLiteral("End"),
                QStringLiteral("Home"), QStringLiteral("Left"), QStringLiteral("Up"), QStringLiteral("Right"),
                QStringLiteral("Down"), QStringLiteral("Ins"), QStringLiteral("Del"), QStringLiteral("Alt+"),
                QStringLiteral("Ctrl+"), QStringLiteral("Shift+")};
    case TLanguageType::lgSCGerman:
        return {QStringLiteral("Rück"), QStringLiteral("Tab"), QStringLiteral("Return"), QStringLiteral("Esc"),
                QStringLiteral("Leertaste"), QStringLiteral("BildAuf"), QStringLiteral("BildAb"), QStringLiteral("Ende"),
                QStringLiteral("Pos1"), QStringLiteral("Links"), QStringLiteral("Nach oben"), QStringLiteral("Rechts"),
                QStringLiteral("Nach unten"), QStringLiteral("Einfg"), QStringLiteral("Entf"), QStringLiteral("Alt+"),
                QStringLiteral("Strg+"), QStringLiteral("Umsch+")};
    case TLanguageType::lgSCDefault:
        break;
    }
    return {toolkitKeyName(Qt::Key_Backspace), toolkitKeyName(Qt::Key_Tab), toolkitKeyName(Qt::Key_Return),
            toolkitKeyName(Qt::Key_Escape), toolkitKeyName(Qt::Key_Space), toolkitKeyName(Qt::Key_PageUp),
            toolkitKeyName(Qt::Key_PageDown), toolkitKeyName(Qt::Key_End), toolkitKeyName(Qt::Key_Home),
            toolkitKeyName(Qt::Key_Left), toolkitKeyName(Qt::Key_Up), toolkitKeyName(Qt::Key_Right),
            toolkitKeyName(Qt::Key_Down), toolkitKeyName(Qt::Key_Insert), toolkitKeyName(Qt::Key_Delete),
            toolkitModifierName(Qt::ALT), toolkitModifierName(Qt::CTRL), toolkitModifierName(Qt::SHIFT)};
}

TTranslateShortCutText::TTranslateShortCutText(QObject* AOwner)
    : QObject(AOwner), m_names(KeyNameTable(TLanguageType::lgSCDefault))
{
    // m_enabled starts as false, so this call is not dismissed as a repetition. The application
    // object must already exist, or no filter gets installed.
    SetEnabled(true);
}

TTranslateShortCutText::~TTranslateShortCutText() { SetEnabled(false); }

void TTranslateShortCutText::SetLanguage(TLanguageType value)
{
    if (value == m_language)
        return;
    m_language = value;
    // Replaces the whole table, so names set through SetKeyName are lost here.
    m_names = KeyNameTable(value);
    RefreshMenuItems();
}

void TTranslateShortCutText::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    // applyTo reads this flag, so it must change before the refresh that adds or removes the
    // texts.
    m_enabled = value;
    if (qApp) {
        if (value)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
    RefreshMenuItems();
}

QString TTranslateShortCutText::ShortCutToText(QKeyCombination shortcut) const
{
    const Qt::Key key = shortcut.key();
    const Qt::KeyboardModifiers mods = shortcut.keyboardModifiers();
    QString name;
    const int index = nameIndexOf(key);
    // Table names go first. Digits and letters use the key code itself, which Qt defines as the
    // character code. Function keys are counted from F1, so Key_F5 gives 4 + 1 and "F5".
    if (index >= 0)
        name = m_names.at(size_t(index));
    else if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        name = QChar(char16_t(key));  // also the digits of the numeric pad
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        name = QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
    else if (key != Qt::Key_unknown && key != 0)
        name = QKeySequence(key).toString(QKeySequence::NativeText);
    if (name.isEmpty())
        return QString();
    // The order is fixed as Shift, Ctrl, Alt: Ctrl+Shift+Delete in German becomes
    // "Umsch+Strg+Entf".
    QString prefix;
    if (mods & Qt::ShiftModifier)
        prefix += m_names.at(scnShift);
    if (mods & Qt::ControlModifier)
        prefix += m_names.at(scnCtrl);
    if (mods & Qt::AltModifier)
        prefix += m_names.at(scnAlt);
    return prefix + name;
}

void TTranslateShortCutText::applyTo(QAction* action) const
{
    QString text = action->text();
    const QString added = action->property(kAddedProperty).toString();
    // If the program has set a new text since, the old suffix is no longer at the end and nothing
    // is cut off.
    if (!added.isEmpty() && text.endsWith(added))
        text.chop(added.size());
    QString suffix;
    if (m_enabled && !action->shortcut().isEmpty() && !text.contains(QLatin1Char('\t'))) {
        const QString shortcutText = ShortCutToText(action->shortcut()[0]);
        if (!shortcutText.isEmpty())
            suffix = QLatin1Char('\t') + shortcutText;  // a menu shows the text after the tab as the shortcut
    }
    // Must be stored before setText, which raises ActionChanged and so leads back here through
    // eventFilter. The inner call then strips the new suffix, builds the same text again and stops
    // at the comparison below. An invalid QVariant removes the property.
    action->setProperty(kAddedProperty, suffix.isEmpty() ? QVariant() : QVariant(suffix));
    if (action->text() != text + suffix)
        action->setText(text + suffix);
}

void TTranslateShortCutText::RefreshMenuItems()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // findChildren does not return the window itself, so a menu that is its own window is
        // added below. A menu reached twice does no harm, as applyTo arrives at the same text
        // again.
        QList<QMenu*> menus = window->findChildren<QMenu*>();
        if (auto* m = qobject_cast<QMenu*>(window))
            menus.append(m);
        for (QMenu* menu : menus) {
            const QList<QAction*> actions = menu->actions();
            for (QAction* a : actions)
                applyTo(a);
        }
    }
}

bool TTranslateShortCutText::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged)
        && qobject_cast<QMenu*>(watched))
        applyTo(static_cast<QActionEvent*>(event)->action());
    // The base class returns false, so the menu still receives the event.
    return QObject::eventFilter(watched, event);
}
