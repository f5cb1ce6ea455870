#pragma once

#include <QList>
#include <QString>

#include <vector>

class QSqlDatabase;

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

// The stored-setting ids of a ";"-list; items that are no number are left out.
QList<int> EinstIdList(const QString& list);
