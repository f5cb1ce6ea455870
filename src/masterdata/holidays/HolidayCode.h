#pragma once

#include <QString>

// The pages of the holiday dialog, each a way of writing a holiday rule code.
enum class THolidayCodePage { FixesDatum, FixerWochentag, AbhaengigVon, Allgemein };

// What the dialog's pages hold.
struct THolidayCodeForm {
    THolidayCodePage page = THolidayCodePage::FixesDatum;
    int tag = 1;        // "fixes Datum": 1 .. 31
    int monat = 1;      // both date pages: 1 .. 12
    int welcher = 0;    // "fixer Wochentag": 0 "erster" .. 3 "vierter", 4 "letzter"
    int wochentag = 1;  // 0 Sunday, 1 Monday .. 6 Saturday
    int tage = 0;       // "abhängig von": 0 .. 999
    bool vor = false;
    QChar fest = QLatin1Char('E');  // 'E' Ostern, 'X' Heiligabend, 'A' 1. Advent
    QString text;                   // "allgemein": the code as typed
};

// The code of the form's active page.
QString WriteHolidayCode(const THolidayCodeForm& form);

// The form a code opens in: on a page only when that page writes it back to the same days in
// every year the calculator knows, any other code on "allgemein" with its text. An empty code
// leaves current as it is.
THolidayCodeForm ReadHolidayCode(const QString& code, const THolidayCodeForm& current = {});

// Whether two codes give the same day (or none) in every year the calculator knows.
bool SameHolidayDays(const QString& a, const QString& b);
