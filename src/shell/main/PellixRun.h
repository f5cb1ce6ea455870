#pragma once

#include <QString>

#include <functional>

class TVarodanMainForm;

struct TPellixRunOptions {
    QString pgConnection;  // "--pg": a PostgreSQL database becomes the active one
    // Registration with the program's server, its notifications and the farewell. Pellix
    // runs without; other editions and the tests switch it on.
    bool networkMode = false;
    // Called once the start-up finished with a logged-in user (the smoke test drives the
    // window from here and closes it).
    std::function<void(TVarodanMainForm& main)> onRunning;
};

// The program: process-wide objects, main window, start-up, event loop, shutdown. Needs a
// QApplication. Gives the exit code: 0 normal end or login cancelled, 1 failed start.
int RunPellix(const TPellixRunOptions& options);

// Fills the window factory table with the windows of this edition.
void RegisterPellixWindows();
