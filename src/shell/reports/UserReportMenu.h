#pragma once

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

// A stored setting (or folder) of the general report, as the menu of stored settings shows it.
struct TUserReportNode {
    int ID = 0;     // the row, the item's tag
    int IdDlg = 0;  // the item's help context
    QString Name;
    bool IsFolder = false;
    std::vector<TUserReportNode> Children;
};

// The dialog name of the general report's stored settings.
QString UserReportDlgName();

// Reads the general report's stored settings level by level: public rows and the user's own
// private rows; with a write filter (a ";"-list of ids) only those settings, folders always.
// A row goes under the first node (depth-first) whose IdDlg is its Vorg; rows without one
// are left out.
std::vector<TUserReportNode> ReadUserReportMenu(const QSqlDatabase& db, const QString& user,
                                                const QString& writeFilter);
