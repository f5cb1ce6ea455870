#pragma once

#include <QString>

class QSqlDatabase;

// The units that writers of running totals take turns on, inside their transaction and before
// their first write. Every writer takes them in this order, so writers of several processes
// wait for each other instead of deadlocking: the project totals, then the months of all
// employees, then one employee's months.

// The totals of Projekte and Teilleistungen (postings and recalculations alike).
void LockProjektSummen(const QSqlDatabase& db);
// The Soll_Ist months of one employee; an empty number: of every employee (a recalculation).
void LockSollIst(const QSqlDatabase& db, const QString& nr);
