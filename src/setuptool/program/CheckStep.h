#pragma once

#include <QString>

// The schema check of "/CHECK" on an existing database: the one place the run reaches the
// check, so the full schema upgrade can take its place.
void RunCheckStep(const QString& dbName);
