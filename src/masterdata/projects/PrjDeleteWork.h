#pragma once

#include "PrjMobilWork.h"

#include <QString>

#include <functional>
#include <optional>

class TPrjTree;

// What goes with a deleted project besides its parameter values and partial services.
struct TPrjLoeschUmfang {
    bool Aufw = true;  // time entries and breaks
    bool Rg = true;    // invoices
    bool Vorg = true;  // activities and documents
};

// The delete question's text: 101 (the marked records) for question id 101, else 2302 with the
// project's number.
QString PrjLoeschFrage(int frageId, const QString& prjNr);

// Deletes the project and its sub-projects (by VORG; a project without a row ends the walk
// there) with what umfang names in one transaction, then takes their nodes out of the tree;
// answers what goes to the mobile service then (with syncOn: the project and its partial
// services off it). vorFreigabe runs after the commit, just before the nodes are freed (a view
// drops what it holds of them). Nullopt, with nothing done, when the tree has no such project;
// a database error passes on and leaves rows and tree as they were.
std::optional<TPrjMobilPushes> PrjLoeschen(TPrjTree& tree, const QString& prjNr, const TPrjLoeschUmfang& umfang, bool syncOn,
                                           const std::function<void()>& vorFreigabe = {});
