#pragma once

#include "TableDef.h"

#include <QStringView>

// The tables that only the set-up tool's upgrade makes (TeilAng, GanttConn, GanttInfo,
// GanttPrefs); nullptr for any other name.
const TableDef* UpgradeTableDef(QStringView name);
