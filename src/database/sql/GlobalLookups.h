#pragma once

#include "TableDef.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct TzyqField;

// Lookups of one value in the cost-centre, project, partial-service, task and control tables
// of the current database. A missing row gives an empty text (or leaves an in/out value as it
// was); engine errors pass to the caller as DatabaseError. Values are always bound.

// Cost centres (Kostenstellen): an empty key gives an empty text without a query, except for
// GetKuerzelRegion, which looks the empty key up like any other.
QString GetKuerzelByNr(const QString& Nr);
QString GetNrByKuerzel(const QString& Kuerzel);
QString GetRegionByKuerzel(const QString& Kuerzel);
QString GetBezeichByKuerzel(const QString& Kuerzel);
QString GetBezeichByNr(const QString& Nr);
QString GetKuerzelRegion(const QString& Kuerzel);

// The description of a project; Besch stays as passed when the number is unknown.
void GetPrjBeschByNr(const QString& PrjNr, QString& Besch);
// BEZEICH of a partial service or a task; empty for an empty second key or none found.
QString GetTeilleistungBezeich(const QString& PrjNr, const QString& Kuerzel);
QString GetVorgangBezeich(const QString& PrjNr, const QString& VorgNr);

// The number of cost centres whose WindowsUser is the given account; with exactly one,
// Kuerzel gets its short name, else it stays unchanged.
int GetKuerzelByWindowsUser(const QString& WindowsUser, QString& Kuerzel);

// Short names of the staff without a leaving date or leaving today or later, by description.
QStringList GetActiveStaffList();
// The group most staff belong to; empty when there is no staff.
QString GetMostUsedGruppe();
// The next free staff number after the highest one: "000" + 1 without staff, the number plus
// one in the same width, or the last character advanced for a number with letters. Empty when
// ten candidates in a row are taken.
QString GetNextPersonalNr();
// From the first control record: BerechnenAbDatum, else 1.1.2000 when Gesamt is set, else now.
QDateTime GetBerechnenAbDatum();

// The type letter of a field: "S" text and memo, "B" Boolean, "M" a date named Monat, "D"
// other dates, "F" float, blank for everything else.
QChar GetFieldTypeChar(const QString& fieldName, ColumnType type);
QChar GetFieldTypeChar(const TzyqField& field);
