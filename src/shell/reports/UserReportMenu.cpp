/*
 * Turns the report registry into menu entries in one pass, keeping the registry's order and
 * leaving out reports whose right comes to no access.
 */
#include "UserReportMenu.h"

#include "FormList.h"
#include "ReportRoad.h"

TReportMenu ReportMenuEntries(const TReportList& reports, bool rechteAusblenden,
                              const std::function<int(const QString& area, QString& writeFilter)>& right)
{
    TReportMenu menu;
    for (int i = 0; i < reports.Count(); ++i) {
        const TReportItem* item = reports.GetItem(i);
        if (!item || item->isHeader || item->Name == QLatin1String("RepRgDetai"))
            continue;
        QString writeFilter;
        // A null callback counts like switched-off rights: r is 0 and writeFilter stays empty.
        const int r = rechteAusblenden && right ? right(item->Name, writeFilter) : 0;
        const TReportAccess access = ReportAccessOf(r, writeFilter);
        if (access != TReportAccess::None)
            menu.Entries.push_back({item->Name, item->DisplayName, item->ID});
        // The flag starts as true, so a registry without this report leaves the button visible.
        if (item->Name == QLatin1String("RepUser") && access == TReportAccess::None)
            menu.RepBenutzerVisible = false;
    }
    return menu;
}

