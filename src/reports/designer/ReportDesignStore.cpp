/*
 * Writes the table list of a report statement as key and value lines and rebuilds it from them,
 * for the present form and for the older one with three fixed tables. Present lines act on the
 * TReportSQL at once, one property each. Older lines are first collected in TOldTableForm by
 * ApplyLine, and Rebuild then replaces the table list in one go, so it has to run after the last
 * line.
 */
#include "ReportDesignStore.h"

#include "ReportSQLWork.h"
#include "TableList.h"

#include <QRegularExpression>

QStringList ReportTablesToLines(const TReportSQL& sql, const TUnknownTableNames* unknown)
{
    QStringList out;
    for (int i = 0; i < sql.TableCount(); ++i) {
        const TReportTable* t = sql.GetTable(i);
        const QString key = QStringLiteral("ReportTable") + QString::number(i);
        // A table without a name falls back to the name remembered by ApplyReportTableLine,
        // provided the caller passes the same map.
        const QString name = t->TableName().isEmpty() && unknown ? unknown->value(t) : t->TableName();
        out << key + QStringLiteral(".TableName=") + name
            << key + QStringLiteral(".JoinName=") + t->JoinTableName()
            << key + QStringLiteral(".LinkFieldSelfName=") + t->LinkFieldSelfName()
            << key + QStringLiteral(".LinkFieldJoinName=") + t->LinkFieldJoinName();
    }
    return out;
}

bool ApplyReportTableLine(TReportSQL& sql, const QString& key, const QString& value, TUnknownTableNames* unknown)
{
    static const QRegularExpression re(QStringLiteral("^ReportTable(\\d{1,3})\\.(\\w+)$"));
    const QRegularExpressionMatch m = re.match(key);
    if (!m.hasMatch())
        return false;
    const int index = m.captured(1).toInt();
    const QString prop = m.captured(2);
    static const QStringList props{QStringLiteral("TableName"), QStringLiteral("JoinName"),
                                   QStringLiteral("LinkFieldSelfName"), QStringLiteral("LinkFieldJoinName")};
    if (index >= kMaxReportTables || !props.contains(prop))
        return false;
    // Lines need not arrive in index order: index 2 on an empty list first adds three empty
    // tables, which later lines fill. The limit checked above keeps a stray index from growing the
    // list.
    while (sql.TableCount() <= index)
        sql.AddEmptyTable();
    TReportTable& t = *sql.GetTable(index);
    if (prop == props[0]) {
        sql.SetTableByName(t, value);
        // A name is remembered if it did not take, and forgotten once a later line sets a known or
        // an empty one. The map is keyed by the table's address, so an entry means something just
        // as long as that table exists.
        if (unknown && t.TableName().isEmpty() && !value.isEmpty())
            unknown->insert(&t, value);
        else if (unknown)
            unknown->remove(&t);
    }
    else if (prop == props[1])
        sql.SetJoinTableByName(t, value);
    else if (prop == props[2])
        sql.SetLinkFieldSelf(t, value);
    else
        sql.SetLinkFieldJoin(t, value);
    return true;
}

// Returns whether the line belongs to the old form, even if its value could not be used. A table
// is given either by display name or by id, and an unusable one is held as -1.
bool TOldTableForm::ApplyLine(const QString& key, const QString& value, const TTableList& registry)
{
    int* ids[] = {&table1ID, &table2ID, &table3ID};
    for (int n = 1; n <= 3; ++n) {
        const QString combo = QStringLiteral("ComboTab") + QString::number(n);
        if (key == combo + QStringLiteral(".Text")) {
            const TTableItem* item = registry.TableItemByDisplayName(value);
            *ids[n - 1] = item ? item->ID : -1;
            table1Read = table1Read || n == 1;
            return true;
        }
        // Claimed but not evaluated, because the table is taken from the combo's text and not from
        // its position.
        if (key == combo + QStringLiteral(".ItemIndex"))
            return true;
        if (key == QStringLiteral("EditTab") + QString::number(n)) {
            bool ok = false;
            const int id = value.trimmed().toInt(&ok);
            *ids[n - 1] = ok ? id : -1;
            table1Read = table1Read || n == 1;
            return true;
        }
    }
    // Drops the table in front of a link field: "T.F" is kept as "F", and a value without a dot
    // stays whole.
    const QString field = value.contains(QLatin1Char('.')) ? value.section(QLatin1Char('.'), 1) : value;
    const std::pair<const char*, QString*> links[] = {{"ComboLink1.Text", &link1},
                                                      {"ComboLink2.Text", &link2},
                                                      {"ComboLink3_1.Text", &link3_1},
                                                      {"ComboLink3_2.Text", &link3_2},
                                                      {"ComboLink3_3.Text", &link3_3}};
    for (const auto& [name, target] : links)
        if (key == QLatin1String(name)) {
            *target = field;
            return true;
        }
    if (key == QStringLiteral("rbLinkTab1")) {
        linkTab1 = value == QStringLiteral("1");
        return true;
    }
    return false;
}

void TOldTableForm::Rebuild(TReportSQL& sql, const TTableList& registry) const
{
    // Without a line for the first table the design is not in the old form, and the present table
    // list stays untouched.
    if (!table1Read)
        return;
    const auto nameOf = [&registry](int id) {
        const TTableItem* item = id >= 0 ? registry.TableItemByID(id) : nullptr;
        // An id that is negative, unknown or without a Table behind it gives an empty name, and
        // the table is then left out below.
        return item && item->Table ? item->Name : QString();
    };
    const QString t1 = nameOf(table1ID), t2 = nameOf(table2ID), t3 = nameOf(table3ID);
    sql.ClearTables();
    if (!t1.isEmpty())
        sql.AddTable(t1, {}, {}, {});
    if (!t2.isEmpty())
        sql.AddTable(t2, t1, link1, link2);
    // The third table joins the first through link3_1 or the second through link3_2, depending on
    // linkTab1. Its link3_3 is used in both cases.
    if (!t3.isEmpty())
        sql.AddTable(t3, linkTab1 ? t1 : t2, linkTab1 ? link3_1 : link3_2, link3_3);
}

QString UpdateStoredFieldCell(const QString& cell)
{
    return cell == QStringLiteral("Zeiten.Beschreibung") ? QStringLiteral("Zeiten.Tätigkeit") : cell;
}

// The order matters: the statement is not asked for while a field is still missing.
bool DesignMayRun(const TReportSQL& sql) { return sql.MissingField().isEmpty() && !sql.SQLStr().isEmpty(); }
