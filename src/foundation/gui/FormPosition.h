#pragma once

#include "ExtIniFile.h"

#include <QList>
#include <QRect>

#include <functional>

class QWidget;

// Window states as stored: 0 normal, 1 minimised, 2 maximised.
enum TFormState : int { fsNormal = 0, fsMinimized = 1, fsMaximized = 2 };

struct TFormPlacement {
    QRect rect;  // frame position and size
    int state = fsNormal;
};

// The rules of restoring a window, free of widgets. stored holds the stored geometry (the
// current values where nothing was stored or the flag was off), storedState -1 when none.
// A maximised state with resetMaximized falls back to current geometry and the normal state;
// with keepOnDesktop the window is moved back onto the bounding rectangle of the screens; a
// minimised state becomes defaultState.
TFormPlacement PlaceForm(const QRect& stored, int storedState, const QRect& current, const QList<QRect>& screens,
                         bool resetMaximized, bool keepOnDesktop, int defaultState);

// Lets a window store further values (splitters, grid layouts) in its section.
using TFormPositionCallback = std::function<void(TExtIniFile&)>;

// Registry mode stores below "Software\<product>\Windows" in RegistryFileName() (name is not
// used); ini mode in the ini file name. The section is the form's objectName. Where the window
// system does not let programs place windows (Wayland), only size and state are kept.
void SaveFormPosition(TExtIniTyp kind, const QString& name, QWidget* form, const TFormPositionCallback& callback,
                      bool size, bool position);
void LoadFormPositionExt(TExtIniTyp kind, const QString& name, QWidget* form, const TFormPositionCallback& callback,
                         bool resetMaximized, bool keepOnDesktop, int defaultState, bool size, bool position);
void LoadFormPosition(TExtIniTyp kind, const QString& name, QWidget* form, const TFormPositionCallback& callback,
                      bool resetMaximized, int defaultState, bool size, bool position);
