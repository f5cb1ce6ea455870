#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One month of a project's course; costs and invoice amounts are running totals, the order
// sum and the performed value the last stated value. While loading, -1 means "not stated".
class TPrjVerlaufItem final {
public:
    QDate MonatAsDateTime() const;  // first day of the month

    QString Monat;  // "yyyymm"
    double Kosten = 0.0;
    double AuftrSum = -1.0;
    double geleistet = -1.0;
    double RechNetto = 0.0;
    double EingNetto = 0.0;
    double SkontoNetto = 0.0;
};

// The month-by-month course of a project, sorted by month once loaded. It reads Gesamt,
// Rechnungen and Projektkosten of the current database; a table the edition lacks adds
// nothing.
class TPrjVerlauf final {
public:
    void Clear() { m_list.clear(); }
    int Count() const { return int(m_list.size()); }
    TPrjVerlaufItem* GetItem(int index) const { return m_list.at(size_t(index)).get(); }

    void LoadFromDB(const QString& prjNr, bool onlyCosts);
    // Loads the courses of many projects with one query per table (per run of a few hundred
    // numbers): target gives the course a project's rows go to (it is cleared first), null to
    // skip the project. Each course ends as LoadFromDB leaves it.
    using TTarget = std::function<TPrjVerlauf*(const QString& prjNr)>;
    static void LoadManyFromDB(const QStringList& prjNrs, bool onlyCosts, const TTarget& target);
    // Adds a sub-project's course; the shorter one's last totals carry on to the other's end.
    void AddVerlauf(const TPrjVerlauf& other, bool auftrSum, bool geleistet, bool rechnungen, bool kosten);
    // "RECH_NETTO", "GK", "AUFTR_SUM", "GELEISTET", "OFFEN_NETTO" at a date; 0 otherwise.
    double ValueFromDate(const QString& fieldName, const QDate& date) const;

private:
    TPrjVerlaufItem* find(const QString& monat) const;
    TPrjVerlaufItem* findOrAdd(const QString& monat, double stated);
    void sort();
    void finishLoad();
    static void loadRows(const QStringList& prjNrs, bool onlyCosts, const TTarget& target);

    std::vector<std::unique_ptr<TPrjVerlaufItem>> m_list;
};
