#pragma once

#include "ValueHistoryWork.h"

#include <functional>

// Which yearly amount of a rate entry is meant.
enum tShiWertTyp { shiGehalt, shiSozLast, shiUrlaub };

// Hourly rate, yearly salary and social charges, holiday entitlement and overtime rules of an
// employee, valid from AbDatum.
class TStdSatzHistoryItem final : public TValueHistoryItem {
public:
    void FillWithQuery(const QSqlQuery& query, int first) override;
    void FillTableWithValues(THistoryFieldValues& values) const override;
    void assign(const TValueHistoryItem& vhi) override;

    double shiWert(tShiWertTyp shiWertTyp) const;
    QString UeberstBezAsText() const;
    void SetUeberstBezAsText(const QString& text);

    double StdSatz = 0.0;
    double Gehalt = 0.0;
    double SozLast = 0.0;
    double Urlaub = 0.0;
    bool UeberstBez = false;
    double UeberStdIncl = 0.0;
};

// Progress of a rebuild over several employees: the employee's short code and the percentage.
using TStdSatzProgress = std::function<void(const QString& kuerzel, int percent)>;

// The rate history of one cost centre in table StdSatzHistory. Editions whose table set lacks
// that table get a history without a table: it loads empty and every lookup gives 0.
class TStdSatzList final : public TValueHistoryList {
public:
    TStdSatzList();
    explicit TStdSatzList(bool withTable);

    // Whether the running edition has the rate-history table.
    static bool EditionHasTable();

    QString GetSelectFields() const override;
    std::unique_ptr<TValueHistoryItem> CreateValueHistoryItem() const override;
    using TValueHistoryList::LoadFromDB;
    using TValueHistoryList::SaveToDB;
    // Also copies the values valid today into the cost-centre record.
    void SaveToDB(const QString& Nr) override;
    void SaveToDB(const QString& Nr, const QSqlDatabase& db);

    double StdSatzInDay(const QDate& Day) const;
    double AktStdSatz() const;
    TStdSatzHistoryItem* StdSatzHistoryItemInDay(const QDate& Day) const;
    TStdSatzHistoryItem* StdSatzHistoryItemInDayExact(const QDate& Day) const;

    double GehaltInMonat(const QDate& Day) const { return ShiWertInMonat(shiGehalt, Day); }
    double SozLastInMonat(const QDate& Day) const { return ShiWertInMonat(shiSozLast, Day); }
    double UrlaubInMonat(const QDate& Day) const { return ShiWertInMonat(shiUrlaub, Day); }
    // Range shares, bounded by the entry and leaving dates of the cost centre.
    double GehaltInBereich(const QDate& VonDay, const QDate& BisDay) const;
    double SozLastInBereich(const QDate& VonDay, const QDate& BisDay) const;
    double UrlaubInBereich(const QDate& VonDay, const QDate& BisDay) const;
    // The same with the entry and leaving dates given (null = not set).
    double ShiWertInBereich(tShiWertTyp kind, const QDate& VonDay, const QDate& BisDay,
                            const QDate& EintrDat, const QDate& AustrDat) const;

    // Rebuilds the history of one employee, or of all when Nr is empty, from the rates of the
    // booked times; progress (optional) is told per employee.
    void StdSaetzeAusKosten(const QString& Nr, const TStdSatzProgress& progress = {});
    void StdSaetzeAusKosten(const QString& Nr, const QSqlDatabase& db,
                            const TStdSatzProgress& progress = {});

    // Adds a rate change, dropping changes that last less than ten days; -1 when the new
    // entry undid the last one.
    int AddRateChange(std::unique_ptr<TStdSatzHistoryItem> entry);

private:
    double ShiWertInMonat(tShiWertTyp kind, const QDate& Day) const;
    double ShiWertInBereichDb(tShiWertTyp kind, const QDate& VonDay, const QDate& BisDay) const;
};
