/*
 * Turns rows of the parameter value table into TProjParamValues sets. A PrjParamRowReader is first
 * given the column positions of a query by resolve and then used for each row by read, which
 * relies on those positions. LoadMissingParamValues runs both over the whole table to complete a
 * list.
 */
#include "PrjParamRows.h"

#include "ConnectionFactory.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Text needs its own test because QVariant would read "f" as true. Blank, "0", "f" and "false" in
// either case are false, other text is true.
bool prjParamRowBool(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        return !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("f") || t == QLatin1String("false"));
    }
    return v.toBool();
}

}  // namespace

// Must run again for each query with another column order, and before read. Hidden parameters and
// those without a column are dropped here, so read never meets them.
void PrjParamRowReader::resolve(const std::function<int(const QString&)>& indexOf)
{
    m_columns.clear();
    if (!m_ppList)
        return;
    for (int i = 0; i < m_ppList->Count(); ++i) {
        const TProjektParam* p = m_ppList->Items(i);
        if (!p->Visible || !IsValidParamFieldName(p->FieldName()))
            continue;
        Column c;
        c.param = i;
        c.column = indexOf(p->FieldName());
        if (c.column < 0)
            continue;
        if (p->Typ == iftAdress)
            c.dataColumn = indexOf(p->FieldName() + QStringLiteral("_Data"));
        m_columns.push_back(c);
    }
}

// Clears old values first. A NULL column adds no entry, so "not set" differs from 0 or an empty
// text.
void PrjParamRowReader::read(TProjParamValues& values, const std::function<QVariant(int)>& value) const
{
    values.Clear();
    for (const Column& c : m_columns) {
        const QVariant v = value(c.column);
        if (v.isNull())
            continue;
        const TProjektParam* p = m_ppList->Items(c.param);
        TProjParamValue* pv = values.Add();
        pv->SetID(p->ID);
        pv->SetFieldname(p->FieldName());
        switch (p->Typ) {
        case iftFloat: pv->SetAsFloat(v.toDouble()); break;
        case iftDate: pv->SetAsDateTime(SqlDialect::toDateTime(v)); break;
        case iftMemo: pv->SetAsMemo(v.toString()); break;
        case iftAdress:
            // Without a "_Data" column the address gets an empty data part.
            pv->SetAdresse(v.toString(), c.dataColumn >= 0 ? value(c.dataColumn).toString() : QString());
            break;
        case iftBool: pv->SetAsBoolean(prjParamRowBool(v)); break;
        default: pv->SetAsString(v.toString());
        }
    }
}

void LoadMissingParamValues(TProjParamValuesList& list, const QStringList& prjNrs)
{
    const TProjektParamList* ppList = list.ParamList();
    if (!ppList)
        return;
    // A set, so a number listed twice is loaded once.
    QSet<QString> missing;
    for (const QString& nr : prjNrs)
        if (!list.FindByLinkFieldValue(nr))
            missing.insert(nr);
    if (missing.isEmpty())
        return;
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT * FROM %1").arg(d.quoteIdentifier(ppList->DatName())));
    PrjParamRowReader reader(ppList);
    const QSqlRecord record = q.record();
    reader.resolve([&](const QString& name) { return record.indexOf(name); });
    const int link = record.indexOf(ppList->LinkDetail());
    while (q.next()) {
        const QString nr = q.value(link).toString();
        if (!missing.contains(nr))
            continue;
        auto values = std::make_unique<TProjParamValues>(ppList);
        reader.read(*values, [&](int i) { return q.value(i); });
        values->SetLinkFieldValue(nr);
        list.SetProjParamValues(std::move(values));
        // What remains after the loop has no row; a second row with the same number is skipped.
        missing.remove(nr);
    }
    for (const QString& nr : std::as_const(missing)) {
        auto values = std::make_unique<TProjParamValues>(ppList);
        values->SetLinkFieldValue(nr);
        list.SetProjParamValues(std::move(values));
    }
}
