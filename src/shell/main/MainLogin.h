#pragma once

#include <QString>

// After the login: what the session knows then, the view it opens and what follows.

// The view the program opens after the login (option "Standardansicht").
struct TStartView {
    enum class Kind { None, Last, Named };
    Kind kind = Kind::None;
    QString name;  // the view's name; LastViewName() for Last
};
// defaultView: 0 none, 1 the layout of the last end, 2 the named view (an invalid name opens
// none).
TStartView StartView(int defaultView, const QString& defaultViewName);

// What the session knows when a login succeeded.
struct TLoginFacts {
    bool networkMode = false;
    bool serverSet = false;   // a server host is configured
    bool attendance = false;  // the attendance program is switched on
    int defaultView = 0;      // option "Standardansicht" (see StartView)
    QString defaultViewName;
};
// The same facts of this program (server host, options); networkMode: the server link's.
TLoginFacts ProgramLoginFacts(bool networkMode);

// What follows a successful login, in its order (TMainKern::LoginCompleted).
struct TAfterLoginOutcome {
    bool connectServer = false;    // the server link goes up before the session registers
    QString note;                  // for the status bar; empty: none
    bool buildReportMenu = false;  // only the first login builds the report menu
    TStartView view;
};

// This computer's short name; empty when the system has none (then only forced refresh lines
// reach it).
QString ComputerName();
