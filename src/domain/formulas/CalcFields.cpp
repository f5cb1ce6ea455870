/*
 * Computes the calculated columns of a report for one row at a time, and builds the SELECT for
 * project lists. Rechnen collects the formula texts, has buildPlan translate and compile them when
 * something changed, and then fills the columns in three passes so that a formula finds the
 * columns it refers to already computed. The plan addresses columns by their position in the list,
 * so changes to the list discard it. CheckFormelFieldNames belongs before Rechnen when formulas
 * still use display names, because Rechnen looks references up as query field names.
 */
#include "CalcFields.h"

#include "AllParams.h"
#include "CalcObj.h"
#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "DmTables.h"
#include "FieldText.h"
#include "GlobalFunctions.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableWorks.h"
#include "TextFunctions.h"
#include "VarodanError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>

#include <cmath>

namespace {

// A query value as a formula sees it: numbers as they are, dates as day numbers.
double calcFieldNumber(const QVariant& value)
{
    // NULL takes part in a formula as 0.
    if (value.isNull())
        return 0.0;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return DateToDayNumber(value.toDate());
    case QMetaType::QDateTime:
        return DateTimeToDayNumber(value.toDateTime());
    // Text is tried as a number first, then as a date with time in exactly this pattern; anything
    // else counts as 0. So "12.5" gives 12.5 and "abc" gives 0.
    case QMetaType::QString: {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        if (ok)
            return d;
        const QDateTime dt = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? DateTimeToDayNumber(dt) : 0.0;
    }
    default:
        return value.toDouble();
    }
}

// What the formula text would hold: the value written with 5 decimals.
double calcFieldRound5(double v)
{
    // From 1e13 on, neighbouring doubles are about 0.002 apart, so there are no five decimals left
    // to round. Infinity and NaN also pass unchanged.
    if (!std::isfinite(v) || std::fabs(v) >= 1e13)
        return v;
    // For example 2.123456 becomes 212345.6, is rounded to 212346 and returns as 2.12346.
    return std::round(v * 100000.0) / 100000.0;
}

QString calcFieldMissing(const QString& name)
{
    return QStringLiteral("Feld '%1' nicht gefunden").arg(name);
}

}  // namespace

// ---- datasets

int TCalcResultDataset::FieldCount() const { return int(m_result.columns.size()); }
int TCalcResultDataset::FieldIndex(const QString& name) const { return m_result.columnIndex(name); }
// Reads the row last chosen with SetRow, which does not check the number; the caller keeps it
// within the result.
QVariant TCalcResultDataset::Value(int index) const { return m_result.rows.at(m_row).value(index); }

int TCalcRecordDataset::FieldCount() const { return m_record.count(); }
int TCalcRecordDataset::FieldIndex(const QString& name) const { return m_record.indexOf(name); }
QVariant TCalcRecordDataset::Value(int index) const { return m_record.value(index); }

// ---- fields

QString TCalcFieldCustom::Einheit() const { return GetFormatSuffix(m_format); }

void TCalcFieldCustom::Assign(const TCalcFieldCustom& other)
{
    ID = other.ID;
    FieldName = other.FieldName;
    FieldType = other.FieldType;
    DisplayName = other.DisplayName;
    Titel = other.Titel;
    Formel = other.Formel;
    // Goes through the virtual setter rather than the member, so an override also takes effect for
    // a copied format.
    SetFormat(other.Format());
    Wert = other.Wert;
    AsString = other.AsString;
    Gruppe = other.Gruppe;
}

// ---- the list

struct TCalcFieldsListCustom::Plan {
    // Tells where one variable of a formula gets its value: from the dataset column, or from Wert
    // of the list item at that index.
    struct Ref {
        bool query = false;
        int index = 0;  // dataset column or field index
    };
    // Belongs to the list item at the same position. Entry k of refs supplies entry k of vars,
    // which the compiled formula knows as "_r" followed by k.
    struct Field {
        // -1 marks a group field; the other values are those of GetFormelTyp.
        int typ = 2;
        int pass = 0;       // pass that computes a formula; 0 never
        int column = -1;    // dataset column of a plain field
        bool failed = false;  // the formula does not compile
        std::unique_ptr<TCalculator> calc;
        std::vector<Ref> refs;
        // The calculator is given the addresses of these elements, so the array must stay in place
        // as long as calc is used.
        std::unique_ptr<double[]> vars;
    };
    // Not owned. It is compared by address to detect another dataset, and evaluate reads the row
    // through it.
    const TCalcDataset* dataset = nullptr;
    int fieldCount = 0;
    std::vector<QString> texts;  // formulas as rewritten, field names of plain fields
    std::vector<Field> fields;
    // Item positions for pass 1, 2 and 3 at index 0, 1 and 2, each in ascending order, which later
    // passes rely on.
    std::vector<size_t> passes[3];
};

TCalcFieldsListCustom::TCalcFieldsListCustom(const TTableList* tableList) : m_tableList(tableList) {}

TCalcFieldsListCustom::~TCalcFieldsListCustom() = default;

TCalcFieldCustom* TCalcFieldsListCustom::Add(std::unique_ptr<TCalcFieldCustom> field)
{
    // The plan holds one entry per item and would no longer match the longer list.
    m_plan.reset();
    m_items.push_back(std::move(field));
    return m_items.back().get();
}

void TCalcFieldsListCustom::Clear()
{
    m_plan.reset();
    m_items.clear();
}

double TCalcFieldsListCustom::GetAggregateValue(TCalcFieldCustom&, const TCalcDataset&) { return 0.0; }

int TCalcFieldsListCustom::GetFormelTyp(const QString& formel) const
{
    // The aggregate test comes first, so an aggregate expression containing "[" is still 0. Braces
    // alone do not make a formula: without "[" the column is read through its FieldName.
    if (IsAggregateExpr(formel))
        return 0;
    return formel.contains(QLatin1Char('[')) ? 1 : 2;
}

// Replaces each reference by a variable name, so that the compiled formula can be reused for every
// row. With a query field A and an earlier column B, "[{A}]+[B]" turns into "_r0+[B]" in the first
// step and "_r0+_r1" in the second. The new plan is stored only at the end, so an exception leaves
// the former one in place.
void TCalcFieldsListCustom::buildPlan(const TCalcDataset& dataset, const std::vector<QString>& texts)
{
    auto plan = std::make_unique<Plan>();
    plan->dataset = &dataset;
    plan->fieldCount = dataset.FieldCount();
    plan->texts = texts;
    const size_t n = m_items.size();
    plan->fields.resize(n);
    std::vector<QString> expr(n);
    std::vector<bool> computed(n, false);
    std::vector<bool> never(n, false);

    auto token = [](size_t k) { return QStringLiteral("_r%1").arg(k); };
    // The comparison is exact, including case, and with duplicate names the first column wins.
    auto fieldByName = [&](const QString& name) -> int {
        for (size_t j = 0; j < n; ++j)
            if (m_items[j]->FieldName == name)
                return int(j);
        return -1;
    };

    // First pass: query references become variables; formulas without "[" left are done.
    for (size_t i = 0; i < n; ++i) {
        const TCalcFieldCustom& f = *m_items[i];
        Plan::Field& pf = plan->fields[i];
        pf.typ = f.Gruppe ? -1 : GetFormelTyp(f.Formel);
        // Group fields, aggregates and plain columns need no formula result, so formulas may refer
        // to them from the start.
        if (pf.typ != 1) {
            computed[i] = true;
            // A column without a field name is allowed; it keeps column -1 and Rechnen gives it
            // the value 0.
            if (pf.typ == 2 && !f.FieldName.isEmpty()) {
                pf.column = dataset.FieldIndex(f.FieldName);
                if (pf.column < 0)
                    throw VarodanError(calcFieldMissing(f.FieldName));
            }
            continue;
        }
        // Leaves this one formula uncomputed; looking up its unresolved reference would throw and
        // stop the whole list.
        if (f.m_unresolved) {
            never[i] = true;
            continue;
        }
        QString t = texts[i];
        // The longer form must go first. Replacing "{A}" inside "[{A}]" would leave "[_r0]", which
        // would then be looked up as a column name.
        for (const char* open : {"[{", "{"}) {
            const QString o = QString::fromLatin1(open);
            const QString c = o.size() == 2 ? QStringLiteral("}]") : QStringLiteral("}");
            qsizetype p;
            while ((p = t.indexOf(o)) >= 0) {
                const qsizetype e = t.indexOf(c, p + o.size());
                const QString name = e < 0 ? QString() : t.mid(p + o.size(), e - p - o.size());
                const int col = e < 0 ? -1 : dataset.FieldIndex(name);
                // A brace that is never closed ends here as well, with an empty name in the
                // message.
                if (col < 0)
                    throw VarodanError(calcFieldMissing(name));
                t.replace(p, e + c.size() - p, token(pf.refs.size()));
                pf.refs.push_back({true, col});
            }
        }
        expr[i] = t;
        if (!t.contains(QLatin1Char('['))) {
            pf.pass = 1;
            computed[i] = true;
        }
    }
    // Second and third pass: the references "[name]" still open are taken from fields computed
    // before this one; those left are marked "<name>" for the third pass, which takes them from
    // any computed field and marks the rest "?name?" (never computed).
    const auto resolveFieldRefs = [&](int pass, QChar open, QChar close, QChar markOpen, QChar markClose,
                                      bool onlyEarlier) {
        for (size_t i = 0; i < n; ++i) {
            Plan::Field& pf = plan->fields[i];
            // Skips what already has a pass, so a formula keeps the earliest pass in which it can
            // be computed.
            if (pf.typ != 1 || pf.pass || never[i])
                continue;
            QString& t = expr[i];
            qsizetype p;
            while ((p = t.indexOf(open)) >= 0) {
                const qsizetype e = t.indexOf(close, p + 1);
                if (e < 0) {
                    never[i] = true;
                    break;
                }
                const QString name = t.mid(p + 1, e - p - 1);
                const int j = fieldByName(name);
                // The computed flags change while the loop runs, so chains resolve in one pass: if
                // C refers to B and B to A, in list order A, B, C, all are ready in time. A
                // formula's own flag is still false here, so it cannot refer to itself, and
                // formulas that refer to each other in a circle stay uncomputed.
                if (j >= 0 && (!onlyEarlier || size_t(j) < i) && computed[size_t(j)]) {
                    t.replace(p, e + 1 - p, token(pf.refs.size()));
                    pf.refs.push_back({false, j});
                } else {
                    // The different brackets keep the search from finding the same reference
                    // again, which lets the loop end, and hand it to the next pass.
                    t.replace(p, e + 1 - p, markOpen + name + markClose);
                }
            }
            // One reference left open holds back the whole formula, even if its others are
            // resolved.
            if (!never[i] && !t.contains(markOpen)) {
                pf.pass = pass;
                computed[i] = true;
            }
        }
    };
    // The order of these two calls matters, as the second searches for the marks the first one
    // leaves.
    resolveFieldRefs(2, QLatin1Char('['), QLatin1Char(']'), QLatin1Char('<'), QLatin1Char('>'), true);
    resolveFieldRefs(3, QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('?'), QLatin1Char('?'), false);
    // Compile what will be evaluated.
    for (size_t i = 0; i < n; ++i) {
        Plan::Field& pf = plan->fields[i];
        if (pf.typ == 1 && pf.pass) {
            pf.vars = std::make_unique<double[]>(pf.refs.size() + 1);
            // A formula that cannot be compiled affects only its own field; the others are still
            // planned.
            try {
                pf.calc = std::make_unique<TCalculator>(expr[i]);
                for (size_t k = 0; k < pf.refs.size(); ++k)
                    pf.calc->DefineVar(token(k), &pf.vars[k]);
            } catch (const VarodanError&) {
                pf.calc.reset();
                pf.failed = true;
            }
            // Failed formulas are entered too, so evaluate still marks them as computed.
            plan->passes[pf.pass - 1].push_back(i);
        }
    }
    m_plan = std::move(plan);
}

// Expects a plan that fits the current list and columns of earlier passes that are already filled.
// Any early return for a formula that fails or gives no finite number leaves Wert and AsString as
// they are.
void TCalcFieldsListCustom::evaluate(size_t index)
{
    TCalcFieldCustom& f = *m_items[index];
    Plan::Field& pf = m_plan->fields[index];
    f.m_berechnet = true;
    if (pf.failed)
        return;
    for (size_t k = 0; k < pf.refs.size(); ++k) {
        const Plan::Ref& r = pf.refs[k];
        const double v = r.query ? calcFieldNumber(m_plan->dataset->Value(r.index)) : m_items[size_t(r.index)]->Wert;
        // Writing into vars is all the compiled formula needs for the next row; it is not parsed
        // again.
        pf.vars[k] = calcFieldRound5(v);
    }
    double value = 0.0;
    try {
        value = pf.calc->Value();
    } catch (const VarodanError&) {
        return;
    }
    if (!std::isfinite(value))
        return;  // division by zero and the like
    f.Wert = value;
    // A text field gets only the number in Wert; AsString stays empty for a formula.
    if (f.FieldType == QLatin1Char('S'))
        return;
    // Day numbers of 0 or below, such as those from a NULL date, are shown as empty text.
    if (f.FieldType == QLatin1Char('D'))
        f.AsString = f.Wert > 0 ? FieldToDisplayText(TFieldKind::fkDateTime, DayNumberToDateTime(f.Wert), f.Format())
                                : QString();
    else
        f.AsString = FieldToDisplayText(TFieldKind::fkFloat, f.Wert, f.Format());
}

void TCalcFieldsListCustom::Rechnen(const TCalcDataset& dataset)
{
    if (m_items.empty() || !m_active)
        return;
    const size_t n = m_items.size();
    std::vector<QString> texts(n);
    for (size_t i = 0; i < n; ++i) {
        TCalcFieldCustom& f = *m_items[i];
        if (f.Gruppe)
            continue;
        if (GetFormelTyp(f.Formel) == 1) {
            QString t = f.Formel;
            // The hook gets a copy and runs for every row, so Formel keeps its placeholders while
            // the rewritten text goes to RechenFormel.
            if (OnBeforeCalcFormel)
                OnBeforeCalcFormel(t);
            f.RechenFormel = t;
            texts[i] = t;
        } else {
            // Not a formula to compile, only a key: a change of either part makes the texts differ
            // and forces a new plan.
            texts[i] = f.Formel + QLatin1Char('\n') + f.FieldName;
        }
    }
    // The field count is compared as well because the same dataset object may come back with
    // another layout. If the hook inserts values that differ from row to row, the formulas are
    // compiled anew each time.
    if (!m_plan || m_plan->dataset != &dataset || m_plan->fieldCount != dataset.FieldCount() || m_plan->texts != texts)
        buildPlan(dataset, texts);

    // First pass, in list order. It also resets every field, so a formula that belongs to no pass
    // ends with Berechnet false and an empty text.
    for (size_t i = 0; i < n; ++i) {
        TCalcFieldCustom& f = *m_items[i];
        const Plan::Field& pf = m_plan->fields[i];
        f.m_berechnet = false;
        f.AsString.clear();
        if (pf.typ == -1) {
            f.m_berechnet = true;
            continue;
        }
        if (pf.typ == 1) {
            if (pf.pass == 1)
                evaluate(i);
            continue;
        }
        if (pf.typ == 0) {
            f.Wert = GetAggregateValue(f, dataset);
        } else if (pf.column < 0) {
            f.Wert = 0.0;
        } else if (f.FieldType == QLatin1Char('S')) {
            // Text has no numeric value, so a formula referring to this column calculates with 0.
            f.Wert = 0.0;
            f.AsString = dataset.Value(pf.column).toString();
        } else {
            f.Wert = calcFieldNumber(dataset.Value(pf.column));
        }
        f.m_berechnet = true;
        if (f.FieldType == QLatin1Char('S'))
            continue;
        if (f.FieldType == QLatin1Char('D'))
            f.AsString = f.Wert > 0 ? FieldToDisplayText(TFieldKind::fkDateTime, DayNumberToDateTime(f.Wert), f.Format())
                                    : QString();
        else
            f.AsString = FieldToDisplayText(TFieldKind::fkFloat, f.Wert, f.Format());
    }
    // These formulas use only columns further up the list, so ascending order is enough. The third
    // pass may also use columns further down and therefore has to wait for this one.
    for (size_t i : m_plan->passes[1])
        evaluate(i);
    for (size_t i : m_plan->passes[2])
        evaluate(i);
}

void TCalcFieldsListCustom::CheckFormelFieldNames()
{
    if (!m_active)
        return;
    // Both Formel and the unresolved marks may change below, and the plan was built from them.
    m_plan.reset();
    std::unique_ptr<TTableWork> work = m_tableList ? std::make_unique<TTableWork>(m_tableList) : std::make_unique<TTableWork>();
    for (const auto& f : m_items) {
        f->m_unresolved = false;
        QString t = f->Formel;
        qsizetype p;
        while ((p = t.indexOf(QLatin1Char('{'))) >= 0) {
            const qsizetype e = t.indexOf(QLatin1Char('}'), p + 1);
            if (e < 0)
                break;  // the query field lookup reports it
            const QString ref = t.mid(p + 1, e - p - 1);
            QString tableName;
            QString kuerzel;
            const TdmField* field = work->GetFieldInfo(ref, tableName, kuerzel);
            if (!field) {
                // Formel is left untouched, even if earlier references in it were found; only the
                // working copy had changed.
                f->m_unresolved = true;
                break;
            }
            // The result is parked in "<<" and ">>" because new braces would be found again by the
            // same loop. For a field stored as X, "[{P.Name}]*2" becomes "[<<X>>]*2" and, after
            // the loop, "[{X}]*2".
            t.replace(p, e + 1 - p, QStringLiteral("<<") + field->FieldName + QStringLiteral(">>"));
        }
        if (f->m_unresolved)
            continue;
        t.replace(QStringLiteral("<<"), QStringLiteral("{"));
        t.replace(QStringLiteral(">>"), QStringLiteral("}"));
        f->Formel = t;
    }
}

// The cast is unchecked, so this list must be filled with TCalcField objects only. FieldByID
// checks the type and returns null for another one.
TCalcField* TCalcFieldsList::Items(int index) const { return static_cast<TCalcField*>(Item(index)); }

TCalcField* TCalcFieldsList::FieldByID(int id) const
{
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->ID == id)
            return dynamic_cast<TCalcField*>(Item(i));
    return nullptr;
}

double TCalcFieldsList::GetAggregateValue(TCalcFieldCustom& field, const TCalcDataset&)
{
    const auto* f = dynamic_cast<const TCalcField*>(&field);
    // An unset function counts as 0, so a field not yet bound to a report column can still be
    // computed.
    return f && f->AktSumValue ? f->AktSumValue() : 0.0;
}

// ---- project list

QString ProjekteQuerySQL(const QString& condition, const QString& order, bool mitAdrData, bool mitVerlauf)
{
    // The last column has no trailing comma, so each optional part that follows has to bring its
    // own leading one.
    QStringList lines = {
        QStringLiteral("SELECT Projekte.PROJ_NR, Projekte.PROJ_BESCH, Projekte.AUFTR_SUM, Projekte.Fremdleistg,"),
        QStringLiteral("Projekte.GK, Projekte.RECH_NETTO, Projekte.EING_NETTO, Projekte.Geleistet,"),
        QStringLiteral("Projekte.Restzeit, Projekte.Abgeschlossen, Projekte.Beginn_Datum,"),
        QStringLiteral("Projekte.Abschl_Datum, Projekte.Loeschen, Projekte.VORG, Projekte.Ebene,"),
        QStringLiteral("Projekte.FirstDate, Projekte.LastDate,"),
        QStringLiteral("Projekte.Sonder, Projekte.ID, Projekte.GesStd, Projekte.Color,"),
        QStringLiteral("Projekte.SortNr, Projekte.SkipUeA, Projekte.HOAIPara, Projekte.Fremdleistg,"),
        QStringLiteral("Projekte.NoSollStdResPlan, Projekte.AuftrArt"),
    };
    if (mitVerlauf)
        lines << QStringLiteral(", Projekte.VerlaufRgAkt, Projekte.VerlaufGKAkt, Projekte.VerlaufAuftrAkt");
    const TAllParams* all = AllParams();
    const TProjektParamList* params = all ? all->ProjParams() : nullptr;
    // Without loaded parameters only an empty line is added, and the statement stays valid.
    lines << (params ? params->GetProjStr(mitAdrData, &SqlDialect::of(DatabaseConnection())) : QString());
    // The sort column is computed by a database function, so it is selected only when the order
    // refers to it.
    if (order.contains(QLatin1String("xxMainVorg")))
        lines << QStringLiteral(", MainVorg(Projekte.PROJ_NR) as xxMainVorg");
    // The left join keeps projects that have no row in ProjektParam; their parameter columns are
    // NULL.
    lines << QStringLiteral("FROM Projekte LEFT JOIN ProjektParam ON Projekte.PROJ_NR = ProjektParam.PROJ_NR");
    QString cond = condition.trimmed();
    if (cond.left(5).toUpper() == QLatin1String("WHERE"))
        cond = cond.mid(5).trimmed();
    if (!cond.isEmpty())
        lines << QStringLiteral("WHERE (") + cond + QLatin1Char(')');
    // The order may come with or without its keyword: "PROJ_NR" becomes "Order by PROJ_NR", while
    // text starting with "ORDER" in any case is taken as it is.
    if (!order.isEmpty())
        lines << (order.left(5).toUpper() == QLatin1String("ORDER") ? order : QStringLiteral("Order by ") + order);
    return lines.join(QLatin1Char('\n'));
}
