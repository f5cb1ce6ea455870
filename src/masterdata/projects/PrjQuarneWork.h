#pragma once

#include <QString>

// The customer option that ties the closed flag to the project parameter "Status".

// Before a post: when the grid's status differs from the stored one (empty when none), the
// project is closed exactly when it is "Erledigt". False when the status did not change (the
// closed flag stays as the user set it).
bool QuarneAbschlAusStatus(const QString& gridStatus, const QString& gespeichert, bool& abgeschlossen);

// After a post that changed the closed flag (not through the status): the status to write, or
// empty when it stays. A closed project becomes "Erledigt"; a reopened one that was "Erledigt"
// becomes "Aktiv".
QString QuarneStatusNachAbschl(bool abgeschlossen, const QString& status);

// The gross order sum as its edit shows it: the order sum with the additional costs, then the
// VAT added (both percentages as typed or stored: only number characters count), in the
// display format of the gross-sum parameter.
QString QuarneBruttoText(double auftrSum, const QString& nebenkost, const QString& mwst, const QString& displayFormat);

// The stored order sum of a project and its parameters "Nebenkost" and "MwSt" (field names;
// empty when the project has no such value).
struct TQuarneGespeichert {
    bool Vorhanden = false;  // both parameters exist
    double AuftrSum = 0;
    QString Nebenkost;
    QString MwSt;
};
TQuarneGespeichert QuarneGespeichert(const QString& prjNr);
