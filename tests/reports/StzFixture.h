/*
 * Fills a test database with a small, fixed set of time sheet data and sets the program-wide
 * objects the reports read. FillStzFixture() works in a fixed order: language texts, parameter and
 * global objects, schema, time parameters, then rows, each step using what the ones before it
 * created. stzExec() and addStzParam() are its helpers. The program-wide objects stay set until
 * FreeStzFixture() clears them, so a test calls the two as a pair.
 */
#pragma once

// The time sheet tests' month: employees MS (with entries, weekly hours, a Soll_Ist row) and LE
// (none, holidays of region T-F), three projects (U5 an overtime reduction), three time parameters, breaks; entries in
// March 2024 around the month's bounds and in February 2023.

#include "AllParams.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

inline void stzExec(TestDatabase& tdb, const char* sql, const SqlBinds& binds = {})
{
    ExecQuery(tdb.db(), QString::fromUtf8(sql), binds);
}

// The id doubles as the sort number, so the parameters sort in the order of their ids. The list
// hands out the new entry, and nothing here frees it.
inline void addStzParam(TProjektParamList& list, const QString& name, int typ, int id)
{
    TProjektParam* p = list.Add();
    p->SetDisplayName(name);
    p->Typ = typ;
    p->ID = id;
    p->SortNr = id;
    p->Size = 50;
}

// Schema, texts, parameters and rows; folder takes the language file.
inline void FillStzFixture(TestDatabase& tdb, const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("strings_tst.txt")));
    // If the file cannot be written, the function returns silently with nothing set up: no texts,
    // no schema, no rows.
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("[MESSAGES]\n3030\tSeite\n3037\tSeitenzahl\n3521\tSumme\n");
    // Closed before loading so that the buffered text is on disk when LoadFromFile() opens the
    // file by name.
    file.close();
    auto texts = std::make_unique<TSprachStringsTxt>();
    texts->LoadFromFile(file.fileName());
    SetSprachStrings(std::move(texts));
    SetProgramVariantFlags(EditionFull);
    InitProductNames();
    // Must exist before ConnectSchemaCreator() is called on it below.
    SetAllParams(std::make_unique<TAllParams>(true));
    SetGlobal(std::make_unique<TGlobal>());
    TGenerateDB generator(tdb.name());
    AllParams()->ConnectSchemaCreator(generator);
    // The list of time parameters is still empty here, which is why their table is dropped and
    // created anew further down.
    generator.CreateTables(false);
    generator.CreateFunctions();
    TProjektParamList& zp = *AllParams()->ZeitParams();
    // The three names are also the columns that the insert into ZeitParam fills at the end.
    addStzParam(zp, QStringLiteral("Bezahlt"), iftBool, 1);
    addStzParam(zp, QStringLiteral("Faktor"), iftFloat, 2);
    addStzParam(zp, QStringLiteral("Ort"), iftString, 3);
    DropTable(tdb.db(), zp.DatName());  // again, with the parameters' columns
    for (const QString& sql : zp.CreateSQL(&tdb.dialect()))
        ExecSql(tdb.db(), sql);
    zp.SaveParamDef();

    // LE's region has a holiday on 7 February; MS has no region.
    stzExec(tdb, "INSERT INTO IniData (Holidays) VALUES (:h)",
            {{":h", QStringLiteral("[T;Test]\nH010=F0702;Feiertag\nR01=T-F;Fest;10\n")}});
    stzExec(tdb, "INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, EintrDat, Region) VALUES "
                 "('0001', 'MS', 'Max Muster', :t, :ein, NULL), ('0002', 'LE', 'Lea Leer', :t, :ein, 'T-F')",
         {{":t", true}, {":ein", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
    // The sort numbers run against the project numbers: P2 comes before P1, so a report that sorts
    // by PROJ_NR shows another order.
    stzExec(tdb, "INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Sonder, SortNr) VALUES ('P1', 'Eins', 0, '02'), "
         "('P2', 'Zwei', 0, '01'), ('U5', 'Abbau', 5, '03')");
    // Monday to Friday eight hours.
    stzExec(tdb, "INSERT INTO WochenStd (NR, Std1, Std2, Std3, Std4, Std5, Std6, Std7, AbDatum) "
         "VALUES ('0001', 8, 8, 8, 8, 8, 0, 0, :ab)", {{":ab", QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
    // Only MS gets this row; LE has none.
    stzExec(tdb, "INSERT INTO Soll_Ist (NR, Monat, SollStunden, UeberstKum, UrlaubKum, StdUrlaub) "
         "VALUES ('0001', '202403', 160, 5, 12, 8)");
    // A null tl is stored as NULL, and an entry whose bezahlt is null gets no ZeitParam row.
    struct Entry {
        const char* prj;
        QDateTime datum;
        const char* tl;
        double anzahl;
        QVariant bezahlt, faktor, ort;
    };
    const auto at = [](int m, int d, QTime t = QTime(8, 0)) { return QDateTime(QDate(2024, m, d), t); };
    // March 2024 adds up to 11.5: P1 has 2 + 1.5, P2 has 3 + 1 and U5 has 4. The 1 falls in the
    // month's last half second and still counts; the 7 at midnight on 1 April and the 9 in the
    // last second of February do not. The quote in O'Hara tests text that goes into SQL or a
    // filter.
    const Entry entries[] = {
        {"P1", at(3, 4), "A", 2.0, true, 1.5, QStringLiteral("Büro")},
        {"P1", at(3, 4, QTime(14, 0)), "B", 1.5, false, 0.5, QStringLiteral("O'Hara")},
        {"P2", at(3, 5), nullptr, 3.0, {}, {}, {}},
        {"U5", at(3, 6), nullptr, 4.0, {}, {}, {}},
        {"P2", at(3, 31, QTime(23, 59, 59, 500)), nullptr, 1.0, {}, {}, {}},
        {"P2", at(4, 1, QTime(0, 0)), nullptr, 7.0, {}, {}, {}},
        {"P2", at(2, 29, QTime(23, 59, 59)), nullptr, 9.0, {}, {}, {}},
        // February 2023: a Saturday and a negative correction.
        {"P2", QDateTime(QDate(2023, 2, 4), QTime(8, 0)), nullptr, 2.0, {}, {}, {}},
        {"P1", QDateTime(QDate(2023, 2, 6), QTime(8, 0)), nullptr, -1.5, {}, {}, {}},
    };
    for (const Entry& e : entries) {
        // The new ID is asked for because the ZeitParam row refers to it.
        QSqlQuery q = PrepareQuery(tdb.db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, TEILLEIST, ANZAHL) "
                                                              "VALUES ('0001', :p, :d, :t, :a)")
                                                   + tdb.dialect().returning(QStringLiteral("ID")));
        tdb.dialect().bindValue(q, QStringLiteral(":p"), QString::fromLatin1(e.prj));
        tdb.dialect().bindValue(q, QStringLiteral(":d"), e.datum);
        tdb.dialect().bindValue(q, QStringLiteral(":t"), e.tl ? QVariant(QString::fromLatin1(e.tl)) : QVariant());
        tdb.dialect().bindValue(q, QStringLiteral(":a"), e.anzahl);
        const qint64 id = ExecInsertReturningId(q);
        if (!e.bezahlt.isNull())
            stzExec(tdb, "INSERT INTO ZeitParam (ID_Zeiten, Bezahlt, Faktor, Ort) VALUES (:id, :b, :f, :o)",
                 {{":id", id}, {":b", e.bezahlt}, {":f", e.faktor}, {":o", e.ort}});
    }
    // The first break lies on 4 March; the second starts at midnight on 1 April, just outside the
    // month.
    stzExec(tdb, "INSERT INTO Pausen (NR, DATUM, ANZAHL) VALUES ('0001', :d1, 0.5), ('0001', :d2, 0.75)",
         {{":d1", at(3, 4, QTime(12, 0))}, {":d2", at(4, 1, QTime(0, 0))}});
}

// Clears only the program-wide objects; the database stays with the test that owns it.
inline void FreeStzFixture()
{
    SetAllParams(nullptr);
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
}
