#pragma once

#include "PersonalWork.h"

#include <QSqlDatabase>

#include <array>
#include <memory>
#include <optional>

class QSqlQuery;
class TStdSatzList;
class TWochenStdList;

// The reads of the employee window "Personal" for the record it shows, without widgets: the
// weekly-hours and rate histories and the target hours of a year. Stepping through the records
// reads both histories and the year for every record, so each statement is prepared once, on
// the connection of its first read.
class TPersonalKern final {
public:
    TPersonalKern();
    ~TPersonalKern();
    TPersonalKern(const TPersonalKern&) = delete;
    TPersonalKern& operator=(const TPersonalKern&) = delete;

    // The record's histories into the lists. A stored record (ID > 0) gets its rows (the rates
    // only where the list has its table); a new one starts with one week of companyWeek
    // (Monday to Sunday; none: the list's own default week) and no rates.
    void LoadHistories(const QSqlDatabase& db, const TPersonalRecord& rec, TWochenStdList& wochen, TStdSatzList& stdSatz,
                       const std::optional<std::array<double, 7>>& companyWeek);
    // The year as the window shows it (ShowSollJahr: generated when its January is missing);
    // zeros for a record not stored yet.
    TSollJahr ShownYear(const QSqlDatabase& db, const TPersonalRecord& rec, int year);

private:
    QSqlQuery& prepared(std::unique_ptr<QSqlQuery>& query, const QSqlDatabase& db, const QString& sql);

    std::unique_ptr<QSqlQuery> m_wochenQuery;
    std::unique_ptr<QSqlQuery> m_jahrQuery;
};
