#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QSqlRecord;
class TCalculator;
class TTableList;
class TTableWork;
struct ReadOnlyResult;

// The current row of a report's query as formulas read it.
class TCalcDataset {
public:
    virtual ~TCalcDataset() = default;
    virtual int FieldCount() const = 0;
    virtual int FieldIndex(const QString& name) const = 0;  // case-insensitive, -1 when none
    virtual QVariant Value(int index) const = 0;
};

// A row of a result of ExecReadOnlyQuery.
class TCalcResultDataset final : public TCalcDataset {
public:
    explicit TCalcResultDataset(const ReadOnlyResult& result) : m_result(result) {}
    void SetRow(int row) { m_row = row; }
    int FieldCount() const override;
    int FieldIndex(const QString& name) const override;
    QVariant Value(int index) const override;

private:
    const ReadOnlyResult& m_result;
    int m_row = 0;
};

// A record of a query.
class TCalcRecordDataset final : public TCalcDataset {
public:
    explicit TCalcRecordDataset(const QSqlRecord& record) : m_record(record) {}
    int FieldCount() const override;
    int FieldIndex(const QString& name) const override;
    QVariant Value(int index) const override;

private:
    const QSqlRecord& m_record;
};

// A calculated column of a user-defined report: a plain query field, a formula over query
// fields ("[{name}]", "{name}") and other calculated columns ("[name]"), or an aggregate.
class TCalcFieldCustom {
public:
    TCalcFieldCustom() = default;
    virtual ~TCalcFieldCustom() = default;
    TCalcFieldCustom(const TCalcFieldCustom&) = delete;
    TCalcFieldCustom& operator=(const TCalcFieldCustom&) = delete;

    bool Berechnet() const { return m_berechnet; }
    QString Format() const { return m_format; }
    virtual void SetFormat(const QString& format) { m_format = format; }
    QString Einheit() const;  // the unit text behind the numeric mask
    // Copies everything but Berechnet and RechenFormel.
    virtual void Assign(const TCalcFieldCustom& other);

    QString RechenFormel;
    int ID = 0;
    QString FieldName;
    QChar FieldType = QLatin1Char('F');  // "F" number, "S" text, "D" date
    QString DisplayName;
    QString Titel;
    QString Formel;
    double Wert = 0.0;
    QString AsString;
    bool Gruppe = false;

private:
    friend class TCalcFieldsListCustom;
    QString m_format;
    bool m_berechnet = false;
    bool m_unresolved = false;  // a brace reference CheckFormelFieldNames could not resolve
};

// A calculated field bound to its report column: the column's current running sum is the
// value of an aggregate formula (none: 0).
class TCalcField final : public TCalcFieldCustom {
public:
    std::function<double()> AktSumValue;
};

// The calculated fields of one report, evaluated per row. Each formula is compiled once and
// then fed the row's values (rounded to 5 decimals), until the dataset's layout or a formula
// rewritten by OnBeforeCalcFormel changes.
class TCalcFieldsListCustom {
public:
    explicit TCalcFieldsListCustom(const TTableList* tableList = nullptr);
    virtual ~TCalcFieldsListCustom();
    TCalcFieldsListCustom(const TCalcFieldsListCustom&) = delete;
    TCalcFieldsListCustom& operator=(const TCalcFieldsListCustom&) = delete;

    int Count() const { return int(m_items.size()); }
    TCalcFieldCustom* Item(int index) const { return m_items.at(size_t(index)).get(); }
    TCalcFieldCustom* Add(std::unique_ptr<TCalcFieldCustom> field);
    void Clear();

    bool Active() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    std::function<void(QString& formel)> OnBeforeCalcFormel;

    // Computes every field for the dataset's current row. A query field the dataset lacks
    // throws VarodanError.
    void Rechnen(const TCalcDataset& dataset);
    // Rewrites "{short name.display name}" references of all formulas to query field names.
    void CheckFormelFieldNames();

    virtual double GetAggregateValue(TCalcFieldCustom& field, const TCalcDataset& dataset);
    virtual int GetFormelTyp(const QString& formel) const;  // 0 aggregate, 1 formula, 2 column

private:
    struct Plan;
    void buildPlan(const TCalcDataset& dataset, const std::vector<QString>& texts);
    void evaluate(size_t index);

    std::vector<std::unique_ptr<TCalcFieldCustom>> m_items;
    bool m_active = true;
    const TTableList* m_tableList = nullptr;
    std::unique_ptr<Plan> m_plan;
};

class TCalcFieldsList final : public TCalcFieldsListCustom {
public:
    using TCalcFieldsListCustom::TCalcFieldsListCustom;
    TCalcField* Items(int index) const;
    TCalcField* FieldByID(int id) const;
    double GetAggregateValue(TCalcFieldCustom& field, const TCalcDataset& dataset) override;
};

// The SELECT of projects with their parameter values (and course switches) that project
// windows, pickers, favourites and the calendar open with ExecReadOnlyQuery. The condition is
// wrapped in parentheses after WHERE; a leading "WHERE" of it is taken off first.
QString ProjekteQuerySQL(const QString& condition, const QString& order, bool mitAdrData, bool mitVerlauf);
