#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSqlDatabase;

// One holiday as the calculator and the country lists hold it.
class THoliday final {
public:
    void assign(const THoliday& source) { *this = source; }
    // Rule, ";", name, then ";>=" first year and ";<=" last year when set.
    QString AsString() const;

    QString work;  // the rule text
    QString Name;
    bool benutzen = true;  // in use in the year last computed
    int ID = 0;            // unique within its country
    QDate Day;             // computed day of the year last computed; null when none
    bool IsSubst3112 = false;
    double Faktor = 1.0;  // share of the day that is free
    int AbYear = 0;       // 0 = no lower limit
    int BisYear = 0;      // 0 = no upper limit
};

// A region's reference to one holiday of its country.
class THolidayID final {
public:
    QString GueltigAsString() const;  // validity text, empty when the years are open

    THoliday* Holiday = nullptr;  // of the same country, not owned
    int Prozent = 100;
    int AbYear = 0;
    int BisYear = 0;
    bool benutzen = true;  // in use in the year last computed (not stored)
};

class TRegion final {
public:
    THolidayID* FindHolidayID(int id) const;
    void DeleteHolidayID(int id);
    QString AsString() const;  // code;name;references (the body of a region line)

    QString kuerzel;  // country code, "-", region part
    QString name;
    std::vector<std::unique_ptr<THolidayID>> HolidayIds;
};

class TCountry final {
public:
    TRegion* FindRegion(const QString& k) const;
    THoliday* FindHoliday(int id) const;
    int MaxID() const;
    // New holiday with ID MaxID + 10, referenced by the region (100 %, open years); none and
    // nothing added when the country has no such region.
    THoliday* AddHoliday(const QString& region, const QString& name, const QString& work);
    void DeleteHoliday(const THoliday* holiday);
    void SortHolidays();  // by ID
    void ResetHolidayDays();

    QString kuerzel;
    QString name;
    std::vector<std::unique_ptr<THoliday>> Holidays;
    std::vector<std::unique_ptr<TRegion>> Regions;
};

// A line of a definition text that was not taken over; Line is 1-based.
struct THolidayLoadError {
    enum Kind {
        OutsideCountry,  // holiday or region line before the first country line
        UnknownHoliday,  // region reference to an ID the country does not define
        RuleError,       // holiday whose rule text does not parse (kept, never in use)
    };
    Kind kind = OutsideCountry;
    int Line = 0;
    QString Text;  // the line, or the reference
};

// The holiday definitions of one database: countries with their holidays and regions, read
// from and written to the definition text (database field IniData.Holidays, "*.hld" files and
// the standard set).
class THolidays final {
public:
    static QString StandardFileName();  // the shipped standard set

    void clear();
    QList<THolidayLoadError> LoadFromStringList(const QStringList& sl);
    void SaveToStringList(QStringList& sl);  // sorts each region's references by ID
    // The text as the database field holds it; LoadFromDB and SaveToDB wrap these.
    QList<THolidayLoadError> LoadFromText(const QString& text);
    QString SaveToText();
    // Field Holidays of the first IniData row, of the current database or of db. An empty
    // table loads no countries; the first save into it inserts the row. DatabaseError passes.
    QList<THolidayLoadError> LoadFromDB();
    QList<THolidayLoadError> LoadFromDB(const QSqlDatabase& db);
    void SaveToDB();
    void SaveToDB(const QSqlDatabase& db);
    // A missing file changes nothing; one that is no regular file or larger than 4 MB throws
    // VarodanError. Files are read as UTF-8 (with or without BOM), else as Windows-1252, and
    // written as UTF-8.
    QList<THolidayLoadError> LoadFromFile(const QString& dname);
    void SaveToFile(const QString& dname);  // VarodanError when the file cannot be written

    TCountry* FindCountry(const QString& k) const;
    TCountry* FindCountryByRegion(const QString& r) const;
    TRegion* FindRegion(const QString& r) const;
    QString FindFirstRegion() const;

    std::vector<std::unique_ptr<TCountry>> Countries;
};
