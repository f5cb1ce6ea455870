// Calculated report columns over 100,000 rows: Rechnen with ten fields (plain columns, formulas
// over query fields, references two levels deep, an aggregate) against the same expressions
// compiled once in muParser, fed the row's values directly and formatted with the same masks.
// Exits non-zero when the ratio leaves its band.

#include "BenchRatio.h"
#include "CalcFields.h"
#include "FieldText.h"
#include "SqlExec.h"
#include "VarodanError.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <muParser.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Computes ten report columns per row in two ways and compares both time and result. FieldsCalc
// drives the formula field list through a dataset, PlainCalc evaluates six muParser expressions
// and formats the values itself. Both read the same generated rows and add up R2, the column at
// the end of the longest reference chain, so that the sums can be compared afterwards. Each side
// is built anew by its setup step, which also clears its sum.
constexpr int kRows = 100000;
// Measured about 1.2: either side grown twice as slow falls out of the band.
constexpr double kLimit = 1.8;
constexpr double kFloor = 0.8;

struct ColumnDef {
    const char* name;
    const char* formel;  // empty: a plain column
    const char* format;
    char type;
};

// The order matters: PlainCalc lists its values by these positions, and FieldsCalc takes R2 from
// position 7. A column inserted or moved here must be followed in both. The formulas use a decimal
// comma, the muParser expressions a point.
const ColumnDef kColumnDefs[] = {
    {"A", "", "#,##0.00", 'F'},
    {"NAME", "", "", 'S'},
    {"B", "", "0.0", 'F'},
    {"F1", "[{A}] * 1,19", "#,##0.00", 'F'},
    {"F2", "[{A}] + [{B}] - {C}", "#,##0.00", 'F'},
    {"F3", "([{C}] + 1) / ([{D}] + 1)", "0.000", 'F'},
    {"R1", "[F1] + [F2]", "#,##0.00", 'F'},
    {"R2", "[R1] * 2 - [F3]", "#,##0.00 \"EUR\"", 'F'},
    {"Summe", "SUM(A, 1)", "#,##0.00", 'F'},
    {"F4", "max([{A}]; [{B}])", "0.00", 'F'},
};

ReadOnlyResult makeRows()
{
    ReadOnlyResult r;
    r.columns = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("NAME")};
    // The fixed seed gives the same rows on every start.
    QRandomGenerator rng(4711);
    r.rows.reserve(kRows);
    // The values follow r.columns, with NAME last, unlike kColumnDefs where it is second. D lies
    // between 0 and 39, so the divisor D + 1 is never zero.
    for (int i = 0; i < kRows; ++i)
        r.rows.append(QVariantList{rng.bounded(100000.0), rng.bounded(5000.0), rng.bounded(300.0),
                                   int(rng.bounded(40)), QStringLiteral("Projekt %1").arg(i % 997)});
    return r;
}

// The same work without the formula fields: parsers compiled once, values fed directly.
class PlainCalc {
public:
    // DefineVar keeps the address of each member, so the object must stay where it was built; a
    // moved one would leave the parsers reading the old place.
    PlainCalc()
    {
        p1 = parser("a * 1.19");
        p1->DefineVar("a", &a);
        p2 = parser("a + b - c");
        p2->DefineVar("a", &a);
        p2->DefineVar("b", &b);
        p2->DefineVar("c", &c);
        p3 = parser("(c + 1) / (d + 1)");
        p3->DefineVar("c", &c);
        p3->DefineVar("d", &d);
        p4 = parser("f1 + f2");
        p4->DefineVar("f1", &f1);
        p4->DefineVar("f2", &f2);
        p5 = parser("r1 * 2 - f3");
        p5->DefineVar("r1", &r1);
        p5->DefineVar("f3", &f3);
        p6 = parser("max(a; b)");
        p6->DefineVar("a", &a);
        p6->DefineVar("b", &b);
    }

    void run(const ReadOnlyResult& rows, double& check)
    {
        std::vector<QString> out(10);
        double sum = 0;
        for (const QVariantList& row : rows.rows) {
            a = row.at(0).toDouble();
            b = row.at(1).toDouble();
            c = row.at(2).toDouble();
            d = row.at(3).toDouble();
            // A running total up to and including the current row, shown as Summe.
            sum += a;
            f1 = p1->Eval();
            f2 = p2->Eval();
            f3 = p3->Eval();
            // r1 needs f1 and f2, and r2 needs r1 and f3, so the order of evaluation is fixed.
            // With a = 100, b = 10, c = 5, d = 1: f1 = 119, f2 = 105, f3 = 3, r1 = 224, r2 = 445.
            r1 = p4->Eval();
            const double r2 = p5->Eval();
            const double f4 = p6->Eval();
            // Position 1 is NAME; its 0 only holds the place, as the loop below takes the text
            // from the row instead.
            const double values[10] = {a, 0, b, f1, f2, f3, r1, r2, sum, f4};
            for (int k = 0; k < 10; ++k)
                out[size_t(k)] = k == 1 ? row.at(4).toString()
                                        : FieldToDisplayText(TFieldKind::fkFloat, values[k], QString::fromLatin1(kColumnDefs[k].format));
            check += r2;
        }
    }

private:
    static std::unique_ptr<mu::Parser> parser(const char* expr)
    {
        auto p = std::make_unique<mu::Parser>();
        // The expression max(a; b) needs this, since muParser separates arguments with a comma by
        // default. Parsing waits for the first Eval, so the variables may be defined after
        // SetExpr.
        p->SetArgSep(';');
        p->SetExpr(expr);
        return p;
    }

    double a = 0, b = 0, c = 0, d = 0, f1 = 0, f2 = 0, f3 = 0, r1 = 0;
    std::unique_ptr<mu::Parser> p1, p2, p3, p4, p5, p6;
};

// The formula fields, set up anew for each run.
class FieldsCalc {
public:
    FieldsCalc()
    {
        for (const ColumnDef& s : kColumnDefs) {
            auto f = std::make_unique<TCalcField>();
            f->FieldName = QString::fromLatin1(s.name);
            f->Formel = QString::fromLatin1(s.formel);
            f->SetFormat(QString::fromLatin1(s.format));
            f->FieldType = QLatin1Char(s.type);
            if (QByteArray(s.name) == "Summe")
                f->AktSumValue = [this] { return sum; };
            list.Add(std::move(f));
        }
    }

    void run(const ReadOnlyResult& rows, double& check)
    {
        TCalcResultDataset ds(rows);
        TCalcFieldCustom* r2 = list.Item(7);
        for (int i = 0; i < int(rows.rows.size()); ++i) {
            ds.SetRow(i);
            // Added before Rechnen, so that the aggregate includes the current row as in
            // PlainCalc.
            sum += rows.rows.at(i).at(0).toDouble();
            list.Rechnen(ds);
            check += r2->Wert;
        }
        // Looks at the state after the last row, so a formula that was not computed ends the
        // benchmark with an error instead of a fast time.
        if (!r2->Berechnet() || r2->AsString.isEmpty())
            throw VarodanError(QStringLiteral("R2 was not computed"));
    }

private:
    TCalcFieldsList list;
    double sum = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const ReadOnlyResult rows = makeRows();
    double plainCheck = 0;
    double fieldsCheck = 0;
    BenchVerdict v;
    try {
        // Both start empty and are filled by the setup steps, so a setup must precede the first
        // run. Building in place keeps the addresses held inside valid, and a new object starts
        // its total at 0 again.
        std::optional<PlainCalc> plain;
        std::optional<FieldsCalc> fields;
        v = MeasureRatio(WithFloor({QStringLiteral("bench_CalcFields: %1 rows x 10 fields").arg(kRows), kLimit,
                          {QStringLiteral("Rechnen"), [&] { fields->run(rows, fieldsCheck); },
                           [&] {
                               fieldsCheck = 0;
                               fields.emplace();
                           }},
                          {QStringLiteral("muParser direct"), [&] { plain->run(rows, plainCheck); },
                           [&] {
                               plainCheck = 0;
                               plain.emplace();
                           }}}, kFloor));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_CalcFields: %s\n", e.what());
        return 1;
    }
    // The formula fields round their inputs to 5 decimals; the sums agree closely.
    if (std::abs(plainCheck - fieldsCheck) > 1e-3 * std::abs(plainCheck)) {
        // The allowed difference is a thousandth of the plain sum: for a sum of 20,000,000,000 up
        // to 20,000,000.
        std::fprintf(stderr, "bench_CalcFields: results differ (%f / %f)\n", plainCheck, fieldsCheck);
        return 1;
    }
    return v.pass ? 0 : 1;
}
