#pragma once

#include "ValueHistoryWork.h"
#include "VroTypes.h"

#include <QSqlDatabase>

#include <map>
#include <memory>
#include <vector>

class THolidays;
class TZyrDate;

// Target hours of one employee on Monday ... Sunday, valid from AbDatum.
class TWochenStd final : public TValueHistoryItem {
public:
    void FillWithQuery(const QSqlQuery& query, int first) override;
    void FillTableWithValues(THistoryFieldValues& values) const override;
    void assign(const TValueHistoryItem& vhi) override;
    bool IsSameAs(const TValueHistoryItem& vhi) const override;

    // WeekDay 1 = Monday ... 7 = Sunday; 0 for any other number.
    double StdOfWeekDay(int WeekDay) const;
    double GesamtStd() const;
    // Average over the days with more than 0.01 hours; 0 when there is none.
    double DurchSchnStd() const;

    double Std1 = 0.0;
    double Std2 = 0.0;
    double Std3 = 0.0;
    double Std4 = 0.0;
    double Std5 = 0.0;
    double Std6 = 0.0;
    double Std7 = 0.0;
};

// The weekly-hours history of one employee (table WochenStd).
class TWochenStdList final : public TValueHistoryList {
public:
    TWochenStdList();

    QString GetSelectFields() const override;
    std::unique_ptr<TValueHistoryItem> CreateValueHistoryItem() const override;
    using TValueHistoryList::LoadFromDB;
    // An empty Nr gives one entry of StandardTagesStd on Monday to Friday.
    void LoadFromDB(const QString& Nr) override;

    double StandardTagesStd() const { return m_standardTagesStd; }
    void SetStandardTagesStd(double hours) { m_standardTagesStd = hours; }
    // Days before it have no target hours; null = not set.
    QDate EintrDat() const { return m_eintrDat; }
    void SetEintrDat(const QDate& date) { m_eintrDat = date; }

    TWochenStd* WochenStundenInDay(const QDate& Day) const;
    TWochenStd* AktWochenStunden() const;
    double SollStdInDay(const QDate& Day) const;
    double SollStdInBereich(const QDate& VonDay, const QDate& BisDay) const;
    // SollStdInDay of every day from VonDay to BisDay (index 0 = VonDay), found by walking the
    // history once instead of searching it per day; empty when BisDay lies before VonDay.
    void FillSollStdTage(const QDate& VonDay, const QDate& BisDay, std::vector<double>& hours) const;
    void SaveAktWochenStunden(const QString& Nr, double Std1, double Std2, double Std3, double Std4,
                              double Std5, double Std6, double Std7);

protected:
    bool IsOwnItem(const TValueHistoryItem& vhi) const override;

private:
    double m_standardTagesStd = 0.0;
    QDate m_eintrDat;
};

struct TSollStdResult {
    double SollStd = 0.0;  // target hours
    double ArbTage = 0.0;  // working days
    double PlanStd = 0.0;  // target hours from today on
};

// Target, actual and running overtime of one day.
struct TSollIstStd {
    double SollStd = 0.0;
    double IstStd = 0.0;
    double UeberStd = 0.0;
    QDate Date;
};

// One entry per day in date order.
class TSollIstStdList {
public:
    int Count() const { return int(m_days.size()); }
    TSollIstStd* GetItem(int Index) { return &m_days.at(size_t(Index)); }
    const TSollIstStd* GetItem(int Index) const { return &m_days.at(size_t(Index)); }
    void Clear() { m_days.clear(); }
    void Add(const TSollIstStd& day) { m_days.push_back(day); }

    TSollIstStd* FindByDate(const QDate& aDate);
    int IndexByDate(const QDate& aDate) const;  // -1 when the day has no entry
    // Actual and target hours of the week (Monday to Sunday) of aDate, from the entries that
    // begin with that Monday.
    void GetWochenStd(const QDate& aDate, double& WochStdIst, double& WochStdSoll) const;

private:
    std::vector<TSollIstStd> m_days;
};

// Target hours of employees from their weekly hours and the holidays of their region.
// Every operation that takes Nr reads the weekly hours once for that call; the overloads that
// take a loaded TWochenStdList read nothing, so a run over many months loads them once.
class TSollStdBerechnung final {
public:
    // Uses the current database of the thread when one is configured.
    TSollStdBerechnung();
    // Works on the given connection (holidays are loaded from it when it is open).
    explicit TSollStdBerechnung(const QSqlDatabase& db);
    ~TSollStdBerechnung();
    TSollStdBerechnung(const TSollStdBerechnung&) = delete;
    TSollStdBerechnung& operator=(const TSollStdBerechnung&) = delete;

    // The definitions are read once at creation; the holiday factors of each region are
    // computed once per year and kept for the calculator's life.
    const THolidays& Holidays() const { return *m_holidays; }
    QString AktRegion() const { return m_aktRegion; }
    QString FirstRegion() const;
    double StandardTagesStd() const { return m_standardTagesStd; }
    void SetStandardTagesStd(double hours) { m_standardTagesStd = hours; }
    const TSollIstStdList& SollIstStdList() const { return m_sollIstStdList; }

    bool SetHolidays(const QString& Region);
    // The weekly hours of Nr as the period operations use them.
    std::unique_ptr<TWochenStdList> LoadWochenStd(const QString& Nr) const;

    // Target hours of one day after the holidays: weekly hours x (1 - holiday factor).
    double SollStdTag(const QDate& Day, const TWochenStdList& WochenStd);
    // The one rule of every window and report: a day owes target hours from the entry date on
    // (the day itself included) to the leaving date (included); an employee without an entry
    // date owes them from any day on.
    static bool Beschaeftigt(const QDate& Day, const QDate& EintrDat, const QDate& AustrDat)
    {
        return (!EintrDat.isValid() || EintrDat <= Day) && (!AustrDat.isValid() || Day <= AustrDat);
    }

    double GetSollStunden(const QDate& Monat, const QDate& EintrDat, const QDate& AustrDat,
                          const QString& Nr);
    double GetSollStunden(const QDate& Monat, const QDate& EintrDat, const QDate& AustrDat,
                          const TWochenStdList& WochenStd);
    TSollStdResult GetSollStundenBereichExt(const QDate& DateStart, const QDate& DateEnd,
                                            const QDate& EintrDat, const QDate& AustrDat,
                                            const QString& Nr);
    TSollStdResult GetSollStundenBereichExt(const QDate& DateStart, const QDate& DateEnd,
                                            const QDate& EintrDat, const QDate& AustrDat,
                                            const TWochenStdList& WochenStd);
    double GetSollStundenBereich(const QDate& DateStart, const QDate& DateEnd,
                                 const QDate& EintrDat, const QDate& AustrDat, const QString& Nr);
    double GetFeiertagsStundenBereich(const QDate& DateStart, const QDate& DateEnd,
                                      const QDate& EintrDat, const QDate& AustrDat,
                                      const QString& Nr);
    double GetFeiertagsStundenBereich(const QDate& DateStart, const QDate& DateEnd,
                                      const QDate& EintrDat, const QDate& AustrDat,
                                      const TWochenStdList& WochenStd);

    void FillSollIstStdList(const QDate& DateStart, const QDate& DateEnd, const QDate& EintrDat,
                            const QDate& AustrDat, const QString& Nr);
    void ChangeSollIstStdList(const QDate& Date, double DiffIstStd, TZeitTyp Typ);

    // Day on which the target hours accumulated from DateStart reach SollStd; throws
    // VarodanError when the weekly hours never give enough.
    QDate GetEndDateFromSollStd(const QDate& DateStart, double SollStd, const QString& Nr);
    QDate GetEndDateFromSollStd(const QDate& DateStart, double SollStd,
                                const TWochenStdList& WochenStd);

    // Writes the Soll_Ist rows of the months mon1 ... mon2 in one transaction; false (nothing
    // written) when the region has no holiday definitions.
    bool Generieren(const QString& Nr, const QString& Region, const QDate& EintrDat,
                    const QDate& AustrDat, bool MitJahresurlaub, const QDate& mon1,
                    const QDate& mon2);

    QDate AddWorkdays(const QDate& Date1, int Workdays);
    static bool EintrDatVorhanden(const TWochenStdList& WochenStdList);

    // Share of the day that is free by the current region's holidays (0 without a region).
    double HolidayFaktor(const QDate& Day);

private:
    struct RegionFactors;
    void ExtendFactors(RegionFactors& factors, int year);
    // Weekly hours and holiday factors of every day from VonDay to BisDay.
    void FillTage(const QDate& VonDay, const QDate& BisDay, const TWochenStdList& WochenStd);
    bool UseZyrRegion();
    QSqlDatabase Db() const;

    std::unique_ptr<THolidays> m_holidays;
    std::unique_ptr<TZyrDate> m_zyr;
    std::map<QString, std::unique_ptr<RegionFactors>> m_factors;
    RegionFactors* m_aktFactors = nullptr;
    QString m_aktRegion;
    QString m_zyrRegion;  // region whose holidays Zyr holds
    std::vector<double> m_tagStd;
    std::vector<double> m_tagFrei;
    double m_standardTagesStd = 0.0;
    TSollIstStdList m_sollIstStdList;
    QSqlDatabase m_db;
    bool m_hasDb = false;
};
