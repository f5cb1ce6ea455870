#pragma once

#include <QString>

struct TActionFailure;

// Copies a project with its parameter values and partial services under a new number, in one
// transaction (joining the caller's). An empty new parent keeps the source's parent. On an
// error nothing of the copy stays, the result is false and failure (when given) says why, for
// the caller to show.
bool ProjektDuplizieren(const QString& sourceNr, const QString& newNr, const QString& newVorg,
                        TActionFailure* failure = nullptr);

// Adds the standard partial services (of the groups listed, else those of no project) to one
// project, or with an empty number to every project without a list of partial services of
// its own. Lists are names separated by ","; a name may be in single quotes. One transaction.
void StdTeilleistungenEinfuegen(const QString& groups, const QString& prjNr);

// Copies the task templates of the listed templates into the project; "{Prj}" in a task number
// or parent becomes the project number. One transaction. A database without templates
// (StdVorg) adds nothing.
void StdVorgaengeEinfuegen(const QString& templates, const QString& prjNr);
