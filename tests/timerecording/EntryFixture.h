/*
 * Fills a test database for time entries and reads rows back as text to compare.
 * CreateKalenderTestTables() also replaces the object AllParams() returns, so it changes state
 * outside the database it is given.
 */
#pragma once

#include "AllParams.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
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
    // The list takes the week over; the pointer must not be used after this.
    list.Add(std::move(week));
    list.SaveToDB(nr, db);
}

// The tables the calendar window reads, with the time and project parameter tables.
inline void CreateKalenderTestTables(const QSqlDatabase& db)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    // Each name must be one FindTableDef() knows, as its result is dereferenced at once. The
    // columns thus follow the program's own table definitions.
    for (const char* name : {"Projekte", "Teilleistungen", "Kostenstellen", "WochenStd", "IniData", "Pausen", "Zeiten",
                             "ZeitSerien", "Soll_Ist", "ProjektParamDef", "ZeitParamDef", "Taetigkeiten", "Vorgaenge",
                             "Favoriten", "ProjFav"})
        for (const QString& s : dialect.createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, s);
    ExecSql(db, QStringLiteral("INSERT INTO IniData (Holidays) VALUES ('[T;Test]')"));
    // Must come before the loop, which takes the time and project parameter lists from the new
    // object and runs the SQL they supply.
    SetAllParams(std::make_unique<TAllParams>(true));
    for (TProjektParamList* list : {AllParams()->ZeitParams(), AllParams()->ProjParams()})
        for (const QString& s : list->CreateSQL())
            ExecSql(db, s);
}

// The rows of a query as text, columns joined by "|": dates as stored, numbers shortest.
inline QStringList EntryRows(const QSqlDatabase& db, const QString& sql)
{
    QStringList rows;
    QSqlQuery q = ExecQuery(db, sql);
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // Null becomes an empty text, so it looks the same as an empty string: 7.50, null and
            // "x" give "7.5||x". QString::number() keeps six significant digits, so 1234.5678
            // reads 1234.57.
            values << (v.isNull() ? QString()
                       : v.typeId() == QMetaType::QDateTime ? SqlDialect::dateTimeText(v.toDateTime())
                       : v.typeId() == QMetaType::Double    ? QString::number(v.toDouble())
                                                            : v.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}
