#pragma once

#include "HolidayWork.h"
#include "ZyrDate.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// One row of the holidays page: a holiday of the shown country with the shown region's link.
struct TFeiertagZeile {
    int id = 0;
    QString name;
    QString datum;    // "ddd, DD.MM." of the day last computed, empty when none
    QString anteil;   // "voll", "halb" or the percent, only for a link in use
    QString gueltig;  // the link's years
    bool linked = false;
    bool checked = false;  // linked and in use in the shown year
    int prozent = 0;       // the link's share, 0 without a link
};

// What an import or a reset did.
struct TFeiertageImport {
    bool replaced = false;  // the definitions were replaced and saved
    QString message;        // why nothing was replaced, or the lines that were not taken; empty when none
};

// The holidays page without its widgets: the definitions, the shown year and region, and every
// change the page makes to them. Changes stay in memory until Save; import and reset save at once.
class TFeiertageWork final {
public:
    explicit TFeiertageWork(int year = TZyrDate::ThisYear());

    // Replaces all countries by the stored definitions.
    void Load(const QSqlDatabase& db);
    void Save(const QSqlDatabase& db);

    THolidays& Holidays() { return m_holidays; }
    bool Changed() const { return m_changed; }
    int Year() const { return m_year; }
    // Takes the year box's text once it has four characters and is a year the calculator knows.
    bool SetYearText(const QString& text);

    // Shows a region by its full key; any other text leaves the page as it was (false).
    bool ShowRegion(const QString& key);
    QString RegionKey() const { return m_regionKey; }
    TCountry* Country() const { return m_country; }
    TRegion* Region() const { return m_region; }
    QStringList RegionKeys() const;
    QList<TFeiertagZeile> Rows() const;

    // Ticking links the holiday (an existing link is kept, a new one is 100 % and open);
    // unticking removes the link with its share and years.
    void Tick(int id, bool on);
    void SetShare(int id, int percent);
    void SetYears(int id, int abYear, int bisYear);
    // A new holiday (the country's highest ID + 10) linked to the region; its ID, 0 without a region.
    int AddHoliday(const QString& code, const QString& name);
    void EditHoliday(int id, const QString& code, const QString& name);
    void RemoveEverywhere(int id);
    void RemoveFromRegion(int id);

    void Export(const QString& fileName);
    // Reads into fresh definitions and replaces the shown ones (saving them at once) only when
    // the file holds a country; lines that were not taken are listed in the message.
    TFeiertageImport Import(const QString& fileName, const QSqlDatabase& db);

private:
    void computeRegion();
    void recomputeCountry();

    THolidays m_holidays;
    TZyrDate m_calc;
    int m_year;
    QString m_regionKey;
    TCountry* m_country = nullptr;
    TRegion* m_region = nullptr;
    bool m_changed = false;
};

// "voll" for 100, "halb" for 50, else the percent with " %".
QString FeiertagAnteilText(int prozent);
