#pragma once

#include <QString>

#include <QStringList>

#include <functional>

// "/CHECK" on an existing database: the whole schema upgrade, all or nothing. A failure throws,
// naming the step. After the commit the clean-up question is asked through askCleanUp (true:
// the user wants the data clean-up). Gives the lines for the log (versions, the width report).
QStringList RunCheckStep(const QString& dbName, const std::function<bool(const QString&)>& askCleanUp);
