#pragma once

#include <QString>

// The share of the day a region's holiday link gives: "voll" (100), "halb" (50) or
// "sonstiges" with its percent box.
class THolidayShareChoice final {
public:
    enum Choice { Voll, Halb, Sonstiges };

    // Opens on "voll" for "100", "halb" for "50", else "sonstiges" with the value in the box.
    explicit THolidayShareChoice(const QString& value);

    Choice choice() const { return m_choice; }
    // Choosing "voll" or "halb" clears the box.
    void choose(Choice c);
    QString box() const { return m_box; }
    void setBox(const QString& text) { m_box = text; }
    bool boxEnabled() const { return m_choice == Sonstiges; }
    // "100", "50" or the box's text.
    QString result() const;

private:
    Choice m_choice = Voll;
    QString m_box;
};

// The years a region's holiday link is valid: "Immer", or "ab Jahr" and/or "bis Jahr".
class THolidayYearChoice final {
public:
    // Opens with "Immer" when neither year is set and each year ticked when above 0.
    THolidayYearChoice(int abYear, int bisYear, int currentYear);

    bool immer() const { return m_immer; }
    void setImmer(bool on) { m_immer = on; }
    bool ab() const { return m_ab; }
    bool bis() const { return m_bis; }
    // Ticking a year whose value is 0 fills in the other year when that is set, else the
    // current year.
    void setAb(bool on);
    void setBis(bool on);
    int abYear() const { return m_abYear; }
    int bisYear() const { return m_bisYear; }
    void setAbYear(int year) { m_abYear = qBound(0, year, 9999); }
    void setBisYear(int year) { m_bisYear = qBound(0, year, 9999); }
    bool checksEnabled() const { return !m_immer; }
    bool abYearEnabled() const { return !m_immer && m_ab; }
    bool bisYearEnabled() const { return !m_immer && m_bis; }
    // The years as stored: both 0 with "Immer", else each ticked year, else 0.
    int resultAb() const { return !m_immer && m_ab ? m_abYear : 0; }
    int resultBis() const { return !m_immer && m_bis ? m_bisYear : 0; }

private:
    int m_currentYear;
    bool m_immer;
    bool m_ab;
    bool m_bis;
    int m_abYear;
    int m_bisYear;
};
