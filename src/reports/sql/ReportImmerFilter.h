#pragma once

#include "SqlExec.h"

#include <QDate>
#include <QString>
#include <QTime>

class SqlDialect;

// The fixed condition of a report with a fixed data source, as text with its bound values.
struct TReportCondition {
    QString Text;
    SqlBinds Binds;
    bool IsEmpty() const { return Text.isEmpty(); }
};

// The project choice shared by the project list and the times report.
struct TReportPrjChoice {
    bool EinProj = false;  // "Projekt von:" instead of all projects
    QString Projekt1;
    QString Projekt2;      // "bis:", may be empty
    bool SubProj = false;  // "mit Unterprojekten"
};

enum class TPrjAbgeschlChoice { Alle, Abgeschlossene, Laufende };

struct TProjektListeFilterInput {
    TReportPrjChoice Prj;
    TPrjAbgeschlChoice Abgeschl = TPrjAbgeschlChoice::Alle;
    // The parameter condition as it runs (rebuilt from its rows, values bound); empty for none.
    TReportCondition ParamCondition;
};

struct TZeitenFilterInput {
    TReportPrjChoice Prj;
    bool EinMa = false;
    QString Ma;                 // employee short name
    bool EinDatum = false;
    QDate Datum1;
    QDate Datum2;               // invalid: no "bis" date
    bool NurMitAufw = false;    // "nur Zeiten mit Aufwendungen"
    bool UhrzeitZwischen = false;
    QTime UhrzeitVon;           // an invalid time leaves the window out
    QTime UhrzeitBis;
};

// Fixed condition of the project list: project number or range (with sub-projects), closed or
// running projects and the parameter condition, joined by " and " and bracketed once more.
TReportCondition ProjektListeImmerFilter(const SqlDialect& dialect, const TProjektListeFilterInput& in);

// Fixed condition of the times report: project, employee, half-open date range, entries with
// expenses and a time-of-day window. Throws ConvertError for a chosen date range without a
// valid first date.
TReportCondition ZeitenImmerFilter(const SqlDialect& dialect, const TZeitenFilterInput& in);
