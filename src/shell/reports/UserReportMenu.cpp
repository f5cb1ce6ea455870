#include "UserReportMenu.h"

#include "FormList.h"
#include "ReportRoad.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

TUserReportNode* findUserReportParent(std::vector<TUserReportNode>& nodes, int idDlg)
{
    for (TUserReportNode& n : nodes) {
        if (n.IdDlg == idDlg)
            return &n;
        if (TUserReportNode* found = findUserReportParent(n.Children, idDlg))
            return found;
    }
    return nullptr;
}

}  // namespace

TReportMenu ReportMenuEntries(const TReportList& reports, bool rechteAusblenden,
                              const std::function<int(const QString& area, QString& writeFilter)>& right)
{
    TReportMenu menu;
    for (int i = 0; i < reports.Count(); ++i) {
        const TReportItem* item = reports.GetItem(i);
        if (!item || item->isHeader || item->Name == QLatin1String("RepRgDetai"))
            continue;
        QString writeFilter;
        const int r = rechteAusblenden && right ? right(item->Name, writeFilter) : 0;
        const TReportAccess access = ReportAccessOf(r, writeFilter);
        if (access != TReportAccess::None)
            menu.Entries.push_back({item->Name, item->DisplayName, item->ID});
        if (item->Name == QLatin1String("RepUser") && access == TReportAccess::None)
            menu.RepBenutzerVisible = false;
    }
    return menu;
}

QString UserReportDlgName() { return QStringLiteral("DlgReportBenutzer"); }

std::vector<TUserReportNode> ReadUserReportMenu(const QSqlDatabase& db, const QString& user,
                                                const QString& writeFilter)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    const QString qLevel = dialect.quoteIdentifier(QStringLiteral("Level"));
    const QString qUser = dialect.quoteIdentifier(QStringLiteral("User"));
    const QString sql = QStringLiteral("SELECT ID, IdDlg, Name, Vorg, IsFolder FROM DlgSettings"
                                       " WHERE UPPER(DlgName) = :dn AND %1 = :lvl AND (%2 IS NULL OR %2 = :usr)"
                                       " ORDER BY IsFolder DESC, Name")
                            .arg(qLevel, qUser);
    const QList<int> allowed = EinstIdList(writeFilter);
    const bool restricted = !writeFilter.trimmed().isEmpty();
    std::vector<TUserReportNode> root;
    QSqlQuery q = PrepareQuery(db, sql);
    for (int level = 0;; ++level) {
        dialect.bindValue(q, QStringLiteral(":dn"), UserReportDlgName().toUpper());
        dialect.bindValue(q, QStringLiteral(":lvl"), level);
        dialect.bindValue(q, QStringLiteral(":usr"), user);
        q.setForwardOnly(true);
        ExecQuery(q);
        bool anyRow = false;
        while (q.next()) {
            anyRow = true;
            TUserReportNode node;
            node.ID = q.value(0).toInt();
            node.IdDlg = q.value(1).toInt();
            node.Name = q.value(2).toString();
            const int vorg = q.value(3).toInt();
            node.IsFolder = q.value(4).toInt() != 0;
            if (restricted && !node.IsFolder && !allowed.contains(node.ID))
                continue;
            if (level == 0 || root.empty()) {
                root.push_back(std::move(node));
            } else if (TUserReportNode* parent = findUserReportParent(root, vorg)) {
                parent->Children.push_back(std::move(node));
            }
        }
        if (!anyRow)
            break;
    }
    return root;
}
