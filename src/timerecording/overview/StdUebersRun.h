#pragma once

#include "StdUebers.h"
#include "StdUebersQuery.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

// What one computation of the hours overview brought.
struct TStdUebersResult {
    std::unique_ptr<TStdUebers> tree;  // null unless it ran through
    QString kstNr;
    TStdUebersCells cells;        // the grids' texts, made on the worker too (years of projects)
    bool cancelled = false;       // "Abbrechen" was pressed
    std::exception_ptr error;     // what failed otherwise
};

// What progress tells where the engine cannot say how far its statement got (PostgreSQL): the
// bar shows itself busy.
constexpr int StdUebersBusy = -1;

// Runs the overview's statements on a worker thread with its own connection to the database,
// while the calling (GUI) thread goes on painting in a local event loop. A run that lasts past
// waitDelayMs opens the application-modal wait window with its progress and "Abbrechen", which
// stops the statement on the engine. progress (0..100, or StdUebersBusy from the start where the
// engine tells no share) is told on the calling thread, the first time before the run begins.
// bezeich: the cells with the description column.
TStdUebersResult RunStdUebers(const QString& databaseName, const TStdUebersParams& params, bool bezeich,
                              const std::function<void(int percent)>& progress, int waitDelayMs = 300);
