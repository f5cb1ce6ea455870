#pragma once

#include "UserReportStore.h"

#include <QString>

#include <functional>
#include <vector>

class QSqlDatabase;
class TReportList;

// An item of the reports menu: a report of the registry.
struct TReportMenuEntry {
    QString Name;
    QString DisplayName;
    int ID = 0;
};

struct TReportMenu {
    std::vector<TReportMenuEntry> Entries;
    bool RepBenutzerVisible = true;  // the general-report button
};

// right(area, writeFilter): the user's right on a report. With rechteAusblenden off every
// report counts as right 0.
TReportMenu ReportMenuEntries(const TReportList& reports, bool rechteAusblenden,
                              const std::function<int(const QString& area, QString& writeFilter)>& right);
