/*
 * Saves a window's position, size and state to a store and restores them. Loading reads the stored
 * values with the window's current ones as defaults, lets PlaceForm correct them against the
 * screens, and only then changes the window. PlaceForm works on plain rectangles, so its rules can
 * be tried without a window. Save and load use the form's objectName as section, so it must be the
 * same in both calls.
 */
#include "FormPosition.h"

#include "ProgramInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

std::unique_ptr<TExtIniFile> openStore(TExtIniTyp kind, const QString& name)
{
    // InitProductNames must have run before, since the path holds the product name.
    if (kind == TExtIniTyp::teRegistry)
        return std::make_unique<TExtIniFile>(
            RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"), kind);
    return std::make_unique<TExtIniFile>(QString(), name, kind);
}

// Wayland gives programs no say over where their windows go, and reports every position as 0.
bool canPlaceWindows() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// Far beyond any desktop, and small enough that sums of positions and sizes stay in int range.
constexpr int kMaxGeometry = 1 << 20;

// A stored value outside the range (a damaged or foreign file) is ignored: the design value.
int readGeometry(TExtIniFile& store, const QString& section, const QString& ident, int design, int lowest)
{
    // The limit keeps sums small: 1048576 + 1048576 is 2097152, far inside int. Positions pass
    // -1048576 as lowest and sizes 0, so a stored width of -5 gives the design value.
    const int v = store.ReadInteger(section, ident, design);
    return v >= lowest && v <= kMaxGeometry ? v : design;
}

int stateOf(const QWidget* form)
{
    const Qt::WindowStates s = form->windowState();
    // Minimised is asked first: a maximised window that was then minimised carries both bits and
    // is stored as minimised.
    if (s & Qt::WindowMinimized)
        return fsMinimized;
    if (s & Qt::WindowMaximized)
        return fsMaximized;
    return fsNormal;
}

}  // namespace

TFormPlacement PlaceForm(const QRect& stored, int storedState, const QRect& current, const QList<QRect>& screens,
                         bool resetMaximized, bool keepOnDesktop, int defaultState)
{
    TFormPlacement p{stored, storedState == -1 ? defaultState : storedState};
    // SaveFormPosition writes the size on screen even when the window is maximised, so the stored
    // rectangle would give a normal window as large as the screen; the current one is taken
    // instead.
    if (resetMaximized && p.state == fsMaximized) {
        p.rect = current;
        p.state = fsNormal;
    }
    // The smallest rectangle around the screens: a gap beside a smaller screen counts as desktop
    // too.
    QRect desktop;
    for (const QRect& s : screens)
        desktop = desktop.united(s);
    if (keepOnDesktop && !desktop.isEmpty()) {
        // x + width, because QRect::right() is one less. On a desktop 1920 wide starting at 0, a
        // window 800 wide stored at 3000 moves to 1920 - 800 = 1120.
        const int right = desktop.x() + desktop.width();
        const int bottom = desktop.y() + desktop.height();
        int left = p.rect.x();
        int top = p.rect.y();
        if (left > right)
            left = right - p.rect.width();
        if (top > bottom)
            top = bottom - p.rect.height();
        if (left + p.rect.width() < desktop.x())
            left = desktop.x();
        // Up to 50 above the desktop is left alone: with a desktop starting at 0, a top of -30
        // stays and -60 becomes 0.
        if (top < desktop.y() - 50)
            top = desktop.y();
        p.rect.moveTo(left, top);
    }
    if (p.state == fsMinimized)
        p.state = defaultState;
    return p;
}

void SaveFormPosition(TExtIniTyp kind, const QString& name, QWidget* form, const TFormPositionCallback& callback,
                      bool size, bool position)
{
    auto store = openStore(kind, name);
    const QString section = form->objectName();
    // On Wayland these keys are not written, so a position saved under another window system is
    // not overwritten with 0.
    if (position && canPlaceWindows()) {
        store->WriteInteger(section, QStringLiteral("Left"), form->x());
        store->WriteInteger(section, QStringLiteral("Top"), form->y());
    }
    if (size) {
        store->WriteInteger(section, QStringLiteral("Width"), form->width());
        store->WriteInteger(section, QStringLiteral("Height"), form->height());
    }
    store->WriteInteger(section, QStringLiteral("State"), stateOf(form));
    // Runs before UpdateFile so that the callback's values belong to the same update.
    if (callback)
        callback(*store);
    store->UpdateFile();
}

void LoadFormPositionExt(TExtIniTyp kind, const QString& name, QWidget* form, const TFormPositionCallback& callback,
                         bool resetMaximized, bool keepOnDesktop, int defaultState, bool size, bool position)
{
    auto store = openStore(kind, name);
    const QString section = form->objectName();
    const QRect current(form->x(), form->y(), form->width(), form->height());
    const bool place = position && canPlaceWindows();
    QRect stored = current;
    if (place)
        stored.moveTo(readGeometry(*store, section, QStringLiteral("Left"), current.x(), -kMaxGeometry),
                      readGeometry(*store, section, QStringLiteral("Top"), current.y(), -kMaxGeometry));
    if (size)
        stored.setSize(QSize(readGeometry(*store, section, QStringLiteral("Width"), current.width(), 0),
                             readGeometry(*store, section, QStringLiteral("Height"), current.height(), 0)));
    const int storedState = store->ReadInteger(section, QStringLiteral("State"), -1);

    QList<QRect> screens;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (const QScreen* s : all)
        screens.append(s->geometry());
    const TFormPlacement p = PlaceForm(stored, storedState, current, screens, resetMaximized, keepOnDesktop, defaultState);

    if (place)
        form->move(p.rect.topLeft());
    form->resize(p.rect.size());
    // Only these two bits are replaced; others, such as full screen, are kept.
    Qt::WindowStates states = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (p.state == fsMaximized)
        states |= Qt::WindowMaximized;
    form->setWindowState(states);
    if (callback)
        callback(*store);
}

void LoadFormPosition(TExtIniTyp kind, const QString& name, QWidget* form, const TFormPositionCallback& callback,
                      bool resetMaximized, int defaultState, bool size, bool position)
{
    LoadFormPositionExt(kind, name, form, callback, resetMaximized, true, defaultState, size, position);
}
