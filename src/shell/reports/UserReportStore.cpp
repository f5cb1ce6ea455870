/*
 * Builds the tree of stored settings with one prepared query that is run again for each level,
 * starting at 0. Rows of a level are hung under nodes that are already in the tree, so parents
 * have to be read before their children. The write filter is parsed once up front and applied row
 * by row.
 */
#include "UserReportStore.h"

#include "SqlDialect.h"
#include "SqlExec.h"

#include <QList>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Searches a node's whole subtree before its next sibling. The pointer is good only until the
// vector holding the node grows, so the caller looks it up afresh for each row.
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

QList<int> EinstIdList(const QString& list)
{
    QList<int> ids;
    // "12; 7;x;" gives 12 and 7: blanks are trimmed, the empty tail is skipped and "x" fails the
    // conversion.
    for (const QString& part : list.split(u';', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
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
    // Tested on the text, not on the parsed list: a filter such as "x" yields no ids but still
    // restricts, and then only folders remain.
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
            // Set before the filter is applied, so a level whose rows are all filtered out does
            // not end the loop; only a level without rows does.
            anyRow = true;
            TUserReportNode node;
            node.ID = q.value(0).toInt();
            node.IdDlg = q.value(1).toInt();
            node.Name = q.value(2).toString();
            const int vorg = q.value(3).toInt();
            node.IsFolder = q.value(4).toInt() != 0;
            if (restricted && !node.IsFolder && !allowed.contains(node.ID))
                continue;
            // While the tree is still empty, rows of a deeper level become roots, as there is no
            // node they could hang under.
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
