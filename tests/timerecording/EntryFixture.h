#pragma once

#include "SollIst.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>

// The weekly hours of the tests' employees from 2020 on: Monday to Thursday 8, Friday 6.
inline void AddEntryTestWeek(const QSqlDatabase& db, const QString& nr)
{
    TWochenStdList list;
    auto week = std::make_unique<TWochenStd>();
    week->AbDatum = QDate(2020, 1, 1);
    week->Std1 = week->Std2 = week->Std3 = week->Std4 = 8;
    week->Std5 = 6;
    list.Add(std::move(week));
    list.SaveToDB(nr, db);
}
