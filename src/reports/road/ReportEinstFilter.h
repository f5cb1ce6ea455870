#pragma once

#include <QList>
#include <QString>

// The settings list of a restricted report right: setting ids joined by ";", optionally
// followed by "#" and the id of the default setting.
struct TReportEinstFilter {
    QList<int> Ids;
    int DefaultId = -1;

    // Text before the first "#" is the list, the number after it the default; ids that are no
    // numbers are left out.
    static TReportEinstFilter Parse(const QString& text);
    // ids in tree order; "#" + default only when one is given
    static QString Format(const QList<int>& ids, int defaultId = -1);
    bool Contains(int id) const { return Ids.contains(id); }
    // Index in checkedIds of the default setting, else the first (0), or -1 without any.
    static int PreselectIndex(const QList<int>& checkedIds, int defaultId);
};
