// The records of the mobile service's answers and their mirror into the local tables, on both
// engines: master data by key and by position, time entries with pauses, the delete scope of
// the time mirror, refused answers and reruns that change nothing.
#include "AllParams.h"
#include "EDBUtils.h"
#include "FakeHttpService.h"
#include "MobileTestRows.h"
#include "Pellix.h"
#include "PellixRecords.h"
#include "PellixTaetigMobile.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "VroTypes.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// A snapshot for before and after compares. Rows come with all columns and in ID order, so a row
// deleted and added again shows up by its new ID even if its contents are the same. ZeitParam is
// not part of it.
QStringList allRecordTables(const QSqlDatabase& db)
{
    QStringList all;
    for (const char* t : {"Projekte", "Teilleistungen", "Vorgaenge", "Taetigkeiten", "Zeiten", "Pausen"})
        all << MobileTableRows(db, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(t)));
    return all;
}

// The header declares UTF-8, so the text has to be turned into bytes with toUtf8() and nothing
// else.
QByteArray zeitXml(const QString& entries) { return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Zeiten>" + entries + "</Zeiten>").toUtf8(); }

// An entry for project P1, part T1 and activity "Planen". Only the arguments vary; a test that
// needs another field changes the finished text with replace().
QString zeitEntry(int id, const QString& datum, const QString& von, const QString& bis, const QString& pause,
                  const QString& kuerzel = QStringLiteral("MU"))
{
    // The four texts are filled in by one arg() call, so a "%" followed by a digit in one of them
    // would not be taken for a placeholder.
    QString e = QStringLiteral("<Zeit><ID>%1</ID><Kuerzel>%2</Kuerzel><Projekt>P1</Projekt><Teillst>T1</Teillst>"
                               "<Taetig>Planen</Taetig><Datum>%3</Datum><ZeitVon>%4</ZeitVon><ZeitBis>%5</ZeitBis>")
                    .arg(id)
                    .arg(kuerzel, datum, von, bis);
    // A null pause leaves the element out, while "00:00" sends a pause of zero. The tests use
    // both, so isEmpty() would not say the same: an empty but non-null text still writes an empty
    // element.
    if (!pause.isNull())
        e += QStringLiteral("<Pause>%1</Pause>").arg(pause);
    // The element "Unbekannt" checks in passing that unknown fields do not make the loader refuse
    // an entry.
    return e + QStringLiteral("<BesLeist>1</BesLeist><Unbekannt>x</Unbekannt></Zeit>");
}

}  // namespace

class TestPellixRecords final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    FakeHttpService m_fake;
    QStringList m_messages;
    QSqlDatabase db() const { return m_fixture.db(); }
    bool loadXml(TPellixZeitList& list, const QByteArray& xml) { return list.LoadFromXML(xml, m_messages); }
    QString today() const { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
    // Changes whenever a row of the tables is written: SQLite counts the connection's changed
    // rows, PostgreSQL gives every written row version a new xmin.
    QString writeMark(const QStringList& tables) const
    {
        // The SQLite count covers the whole connection and ignores the list of tables. Two marks
        // can be compared only if nothing but the code under test has written between them.
        if (m_fixture.engine() != DbEngine::Postgres)
            return MobileTableRows(db(), QStringLiteral("SELECT total_changes()")).join(u',');
        QStringList marks;
        // The ID stands beside xmin, so a row that is added or deleted changes the mark as well as
        // one that is rewritten.
        for (const QString& t : tables)
            marks << MobileTableRows(db(), QStringLiteral("SELECT ID, xmin::text FROM %1 ORDER BY ID").arg(t));
        return marks.join(u',');
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        VARODAN_CREATE_TEST_DB(m_fixture);
        // Built from the program's own schema, for the engine in use. FindTableDef's result is
        // dereferenced unchecked, so a name added here must exist in the schema.
        for (const char* name : {"Projekte", "Teilleistungen", "Vorgaenge", "Taetigkeiten", "Zeiten", "Pausen", "Kostenstellen", "Soll_Ist", "WochenStd", "IniData"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), true))
                ExecSql(db(), s);
        // Ties the short name MU to employee 1 and XY to employee 2. init() does not clear this
        // table; the time tests rely on both rows, for example when an entry for "MU" is stored
        // with NR 1.
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('1', 'MU')"));
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('2', 'XY')"));
        QVERIFY(m_fake.listen());
    }
    void init()
    {
        // Empties the six record tables, so a test may compare whole tables and counts. Each test
        // has to set its own answers, because no general one is set here.
        for (const char* t : {"Projekte", "Teilleistungen", "Vorgaenge", "Taetigkeiten", "Zeiten", "Pausen"})
            ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        m_fake.clearAnswers();
        m_fake.clearRequests();
    }

    void projectsMirrorByKey()
    {
        // AUFTR_SUM is a column the service does not know. Its 5 has to survive the update of P1,
        // which an approach of deleting and adding again would lose.
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, AUFTR_SUM) VALUES ('P1', 'Alt', 5)"));
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P2', 'Weg')"));
        // The first line is a heading and is skipped. The third field is optional and sets TlSpec,
        // and the last line counts without a line end.
        const QString answer = QStringLiteral("PROJ_NR|PROJ_BESCH\r\nP1|Neu|1\r\nP3|Drei");
        TPellixProjektList list;
        QVERIFY(list.LoadFromAnswer(answer, m_messages));
        QVERIFY(list.FindPrj(QStringLiteral("P1"))->TlSpec);
        QVERIFY(!list.FindPrj(QStringLiteral("P3"))->TlSpec);
        // P1 is updated, P2 is not listed and goes, P3 is added. The update appears in neither
        // counter, so both stand at 1.
        list.SaveToDB(db());
        QCOMPARE(list.AnzNeu, 1);
        QCOMPARE(list.AnzDel, 1);
        const QString sql = QStringLiteral("SELECT PROJ_NR, PROJ_BESCH, AUFTR_SUM FROM Projekte ORDER BY PROJ_NR");
        // The "-" is how a null column is printed: P3 came from the service, which sends no sum.
        const QStringList after{"P1|Neu|5", "P3|Drei|-"};
        QCOMPARE(MobileTableRows(db(), sql), after);
        // The second run finds nothing to do. It also shows that SaveToDB sets its counters anew
        // instead of adding to those of the first run.
        list.SaveToDB(db());
        QCOMPARE(list.AnzNeu, 0);
        QCOMPARE(list.AnzDel, 0);
        QCOMPARE(MobileTableRows(db(), sql), after);
    }

    void partialServicesAndTasksMirrorByPair()
    {
        // The short name A exists under two projects. The answer lists only that of P2, so P1's
        // row must go although its KUERZEL still occurs.
        ExecSql(db(), QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH) VALUES ('P1', 'A', 'x')"));
        ExecSql(db(), QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH) VALUES ('P2', 'A', 'y')"));
        TPellixTeillstList tl;
        QVERIFY(tl.LoadFromAnswer(QStringLiteral("h\nP2|A|neu\nP2|B|b\n"), m_messages));
        tl.SaveToDB(db());
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT PROJ_NR, KUERZEL, BEZEICH FROM Teilleistungen ORDER BY PROJ_NR, KUERZEL")),
                 (QStringList{"P2|A|neu", "P2|B|b"}));
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Teilleistungen WHERE InPopup = :t")).size(), 1);
        QCOMPARE(tl.AnzDel, 1);
        QCOMPARE(tl.AnzNeu, 1);

        TPellixVorgangList vg;
        // Lines separated by a bare carriage return. Together with the CRLF and LF answers above
        // this covers the three line ends the loader has to split at.
        QVERIFY(vg.LoadFromAnswer(QStringLiteral("h\rP1|V1|eins\rP1|V2|zwei"), m_messages));
        // Saved twice so that AnzNeu tells of the second run: both pairs are found again and none
        // is added. Ordering by ID below shows that the first run kept the answer's order.
        vg.SaveToDB(db());
        vg.SaveToDB(db());
        QCOMPARE(vg.AnzNeu, 0);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT PROJ_NR, VORG_NR, BEZEICH FROM Vorgaenge ORDER BY ID")),
                 (QStringList{"P1|V1|eins", "P1|V2|zwei"}));
    }

    // The remaining rows take the service's activities by position; rows beyond keep theirs.
    void activitiesMirrorByPosition()
    {
        // The rows are A, X, B, A, C and the list is B, A. X and C go as unlisted, which leaves A,
        // B, A. The first takes "1.1|B", the second "1.2|A", and the third has no entry and keeps
        // "k".
        for (const char* b : {"A", "X", "B", "A", "C"})
            ExecQuery(db(), QStringLiteral("INSERT INTO Taetigkeiten (BEZEICH, Kuerzel) VALUES (:b, 'k')"),
                      {{QStringLiteral(":b"), QString::fromLatin1(b)}});
        TPellixTaetigList list;
        QVERIFY(list.LoadFromAnswer(QStringLiteral("h\n1.1|B\n1.2|A\n"), m_messages));
        // The sort number is the entry's position in the answer, counted from 1 after the heading.
        QCOMPARE(list.Items.at(1).SortNr, 2);
        list.SaveToDB(db());
        QCOMPARE(list.AnzDel, 2);  // X and C
        QCOMPARE(list.AnzNeu, 0);
        const QString sql = QStringLiteral("SELECT BEZEICH, Kuerzel FROM Taetigkeiten ORDER BY ID");
        // both rows "A" survive; the one beyond the list's length keeps its short name
        QCOMPARE(MobileTableRows(db(), sql), (QStringList{"B|1.1", "A|1.2", "A|k"}));
        // The three remaining rows take the first three entries, so the last "A" now gets "2"; C
        // and D are left over and are inserted. Loading replaces the former entries, or there
        // would be more than two inserts. An empty short name is allowed here.
        QVERIFY(list.LoadFromAnswer(QStringLiteral("h\n1.1|B\n1.2|A\n2|A\n|C\n|D"), m_messages));
        list.SaveToDB(db());
        QCOMPARE(list.AnzNeu, 2);
        QCOMPARE(MobileTableRows(db(), sql), (QStringList{"B|1.1", "A|1.2", "A|2", "C|", "D|"}));
    }

    // The activities grid's upload reaches the service through the adapter: the service's list
    // is cleared first, then every stored activity goes up in sort order.
    void activitiesUploadThroughTheGridInterface()
    {
        // Stored against the sort order, so the test fails if the upload goes by ID instead of
        // Sort.
        ExecSql(db(), QStringLiteral("INSERT INTO Taetigkeiten (BEZEICH, Kuerzel, Sort) VALUES ('Bauen', '2', 2)"));
        ExecSql(db(), QStringLiteral("INSERT INTO Taetigkeiten (BEZEICH, Kuerzel, Sort) VALUES ('Planen & Prüfen', '1.1', 1)"));
        m_fake.setAnswer(QString(), FakeHttpService::answer("OK"));
        TPellix client(QStringLiteral("F"), QStringLiteral("MU"), QStringLiteral("pw"), m_fake.baseUrl());
        TPellixTaetigMobile mobile(client);
        // Starts at -1, so that the 0 below is known to come from the upload.
        int refused = -1;
        QVERIFY(UploadTaetigkeiten(db(), mobile, refused, {}, {}));
        QCOMPARE(refused, 0);
        const QList<QByteArray> targets = m_fake.targets();
        // One request that clears and one for each of the two activities, with nothing sent twice.
        QCOMPARE(targets.size(), 3);
        QVERIFY2(targets.at(0).startsWith("/pellix/deltaetig.php?"), targets.at(0).constData());
        // The "ü" goes out as %FC, the ANSI form, and the "&" of the description stays inside its
        // value.
        QVERIFY2(targets.at(1).endsWith("&KUERZEL=1.1&BEZEICH=Planen%20%26%20Pr%FCfen&SORT=1"), targets.at(1).constData());
        QVERIFY2(targets.at(2).endsWith("&KUERZEL=2&BEZEICH=Bauen&SORT=2"), targets.at(2).constData());
    }

    // Error pages and empty lists are collected and mirror nothing; malformed records refuse the
    // whole answer, naming its line.
    void refusedMasterAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("thrown");  // empty: refused quietly
        QTest::newRow("error") << "ERROR: Login falsch" << "";
        QTest::newRow("php page") << "<br />\n<b>Fatal</b>" << "";
        QTest::newRow("html") << "<html>\nP1|x" << "";
        QTest::newRow("empty") << "" << "";
        // A heading without entries is refused like an empty answer. Mirrored as a list, it would
        // delete the local projects, which is what PlanKeyedMirror does with an empty one.
        QTest::newRow("header only") << "PROJ_NR|PROJ_BESCH\r\n" << "";
        QTest::newRow("empty key") << "h\nP9|ok\n|leer" << "Zeile 3";
        // 31 characters are more than the column takes. The record is refused instead of being
        // cut, which could turn two keys into one.
        QTest::newRow("too wide") << "h\n" + QString(31, QLatin1Char('P')) + "|x" << "Zeile 2";
        QTest::newRow("description too wide") << "h\nP1|" + QString(81, QLatin1Char('x')) << "Zeile 2";
    }
    void refusedMasterAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(QString, thrown);
        // Uses a key that the answers "html" and "description too wide" also carry, so a record
        // taken from them would overwrite "bleibt".
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P1', 'bleibt')"));
        const QStringList before = allRecordTables(db());
        m_fake.setAnswer(QStringLiteral("projekte.php"), FakeHttpService::answer(answer.toUtf8()));
        TPellix client(QStringLiteral("F"), QStringLiteral("MU"), QStringLiteral("pw"), m_fake.baseUrl());
        TPellixProjektList list;
        if (thrown.isEmpty()) {
            QVERIFY(!list.LoadFromServer(client, db()));
            // A quiet refusal returns false and leaves exactly one message with the client, from
            // which the caller can report it.
            QCOMPARE(client.MessageList.size(), 1);
        } else {
            try {
                list.LoadFromServer(client, db());
                QFAIL("accepted");
            } catch (const VarodanError& e) {
                QVERIFY2(e.message().contains(thrown), qPrintable(e.message()));
            }
        }
        // Checked for both kinds of refusal: neither may leave a partly mirrored table behind.
        QCOMPARE(allRecordTables(db()), before);
    }

    // A broken transport fails before anything is written.
    void brokenServiceLeavesTables_data()
    {
        QTest::addColumn<QByteArray>("raw");
        // Announces 500 bytes but sends only the start of the XML. A client that took the closed
        // connection for the end would work with half a list.
        QTest::newRow("drop mid-body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<?xml version=\"1.0\"?><Zeiten>");
        QTest::newRow("garbage") << QByteArray("\x16\x03 nonsense\r\n\r\n");
        QTest::newRow("500 page") << FakeHttpService::answer("<br>Fatal error", 500);
        // 3000 bytes against the limit of 2000 that the test sets below; a normal status alone
        // does not make the answer acceptable.
        QTest::newRow("oversize") << FakeHttpService::answer(QByteArray(3000, 'x'));
    }
    void brokenServiceLeavesTables()
    {
        QFETCH(QByteArray, raw);
        // A sent row of MU inside the period asked for, which starts in 2019. It is the kind of
        // row the mirror deletes when the service no longer lists it, so a failure taken for an
        // empty list would show.
        ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM, IdMobile, Gesendet) VALUES ('1', '2020-01-01 08:00:00', 4, 1)"));
        const QStringList before = allRecordTables(db());
        m_fake.setAnswer(QString(), raw);
        TPellix client(QStringLiteral("F"), QStringLiteral("MU"), QStringLiteral("pw"), m_fake.baseUrl());
        client.HTTP().MaxAnswerBytes = 2000;
        // Keeps the case of the dropped connection short, should the client wait for the bytes
        // still announced.
        client.HTTP().IdleTimeoutMs = 1000;
        TPellixZeitList zeiten;
        // Time entries and master data take different ways to the tables, so each is tried against
        // the broken answer before the tables are compared.
        QVERIFY_THROWS_EXCEPTION(VarodanError, zeiten.LoadFromServer(client, db(), QStringLiteral("MU"), QDate(2019, 1, 1)));
        TPellixProjektList prj;
        QVERIFY_THROWS_EXCEPTION(VarodanError, prj.LoadFromServer(client, db()));
        QCOMPARE(allRecordTables(db()), before);
    }

    void timeEntryWithPause()
    {
        TPellixZeitList list;
        // One entry with a pause and one whose pause element is missing altogether.
        QVERIFY(loadXml(list, zeitXml(zeitEntry(11, QStringLiteral("2024-03-05"), QStringLiteral("08:00"), QStringLiteral("17:00"), QStringLiteral("00:30")) +
                                         zeitEntry(12, QStringLiteral("2024-03-06"), QStringLiteral("09:00"), QStringLiteral("10:00"), QString()))));
        QCOMPARE(int(list.Items.size()), 2);
        QVERIFY(list.Items.at(0).gesendet);
        QVERIFY(list.Items.at(0).BesLeist);
        list.SaveToDB(db(), true, QStringLiteral("MU"), QDate(2024, 1, 1));
        QCOMPARE(list.AnzNeu, 2);
        const QString zsql = QStringLiteral("SELECT IdMobile, NR, ANZAHL, DATUM, ENDDAT, PROJ_NR, TEILLEIST, BEZEICH, Gesendet FROM Zeiten ORDER BY IdMobile");
        // From 08:00 to 17:00 are 9 hours, less the pause of 0.5 makes ANZAHL 8.5. ENDDAT is the
        // start plus these net hours, so 16:30 is stored instead of 17:00, and the pause gets a
        // row of its own.
        const QStringList zeiten{"11|1|8.5|2024-03-05 08:00|2024-03-05 16:30|P1|T1|Planen|1",
                                 "12|1|1|2024-03-06 09:00|2024-03-06 10:00|P1|T1|Planen|1"};
        QCOMPARE(MobileTableRows(db(), zsql), zeiten);
        const QString psql = QStringLiteral("SELECT Zeiten.IdMobile, Pausen.ANZAHL FROM Pausen JOIN Zeiten ON Zeiten.ID = Pausen.ID_Zeiten");
        QCOMPARE(MobileTableRows(db(), psql), QStringList{"11|0.5"});
        // the real end comes back as stored end plus pause
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Zeiten.ENDDAT, Pausen.ANZAHL FROM Zeiten JOIN Pausen ON Zeiten.ID = Pausen.ID_Zeiten"));
        QVERIFY(q.next());
        // The pause is stored in hours: 0.5 * 3600 = 1800 seconds, and 16:30 plus half an hour is
        // 17:00 again.
        QCOMPARE(SqlDialect::toDateTime(q.value(0)).addSecs(qint64(q.value(1).toDouble() * 3600)).time(), QTime(17, 0));
        // Ends the open result before the next save writes to the same tables.
        q.finish();

        // the same answer again changes nothing and writes nothing
        const QStringList before = allRecordTables(db());
        const QString written = writeMark({QStringLiteral("Zeiten"), QStringLiteral("Pausen")});
        TPellixZeitList again;
        QVERIFY(loadXml(again, zeitXml(zeitEntry(11, QStringLiteral("2024-03-05"), QStringLiteral("08:00"), QStringLiteral("17:00"), QStringLiteral("00:30")) +
                                          zeitEntry(12, QStringLiteral("2024-03-06"), QStringLiteral("09:00"), QStringLiteral("10:00"), QString()))));
        again.SaveToDB(db(), true, QStringLiteral("MU"), QDate(2024, 1, 1));
        QCOMPARE(again.AnzNeu, 0);
        QCOMPARE(again.AnzDel, 0);
        QCOMPARE(allRecordTables(db()), before);
        // Equal rows alone would not reveal an update that writes the same values again; the mark
        // would change with it.
        QCOMPARE(writeMark({QStringLiteral("Zeiten"), QStringLiteral("Pausen")}), written);

        // a pause of 0 removes the pause row
        TPellixZeitList noPause;
        // Entry 12 is sent along unchanged because the mirror would delete it if it were missing.
        // Entry 11 now has 9 net hours, so its stored end moves back to 17:00.
        QVERIFY(loadXml(noPause, zeitXml(zeitEntry(11, QStringLiteral("2024-03-05"), QStringLiteral("08:00"), QStringLiteral("17:00"), QStringLiteral("00:00")) +
                                            zeitEntry(12, QStringLiteral("2024-03-06"), QStringLiteral("09:00"), QStringLiteral("10:00"), QString()))));
        noPause.SaveToDB(db(), true, QStringLiteral("MU"), QDate(2024, 1, 1));
        QVERIFY(MobileTableRows(db(), psql).isEmpty());
        QCOMPARE(MobileTableRows(db(), zsql).first(), QStringLiteral("11|1|9|2024-03-05 08:00|2024-03-05 17:00|P1|T1|Planen|1"));
    }

    // Only the account user's sent rows of the period that the service no longer lists go.
    void timeMirrorDeletesOnlyItsScope()
    {
        // Adds a row to Zeiten and a pause of 0.5 to go with it, so that the count of pauses at
        // the end shows which rows took theirs along.
        const auto add = [this](const QString& nr, const QString& datum, const QVariant& idMobile, const QVariant& gesendet) {
            const qint64 id = [&] {
                // The query lives inside the inner lambda and is gone before the insert into
                // Pausen runs.
                QSqlQuery q = PrepareQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM, IdMobile, Gesendet) VALUES (:n, :d, :m, :g) RETURNING ID"));
                m_fixture.dialect().bindValue(q, QStringLiteral(":n"), nr);
                m_fixture.dialect().bindValue(q, QStringLiteral(":d"), QDateTime(QDate::fromString(datum, Qt::ISODate), QTime(8, 0)));
                m_fixture.dialect().bindValue(q, QStringLiteral(":m"), idMobile);
                m_fixture.dialect().bindValue(q, QStringLiteral(":g"), gesendet);
                return ExecInsertReturningId(q);
            }();
            ExecQuery(db(), QStringLiteral("INSERT INTO Pausen (ID_Zeiten, ANZAHL, NR) VALUES (:z, 0.5, :n)"),
                      {{QStringLiteral(":z"), id}, {QStringLiteral(":n"), nr}});
        };
        const QString day = today();
        add(QStringLiteral("1"), day, 21, 1);                       // gone from the service: deleted
        add(QStringLiteral("1"), day, 22, 1);                       // still listed: kept
        // A null of the ID's type stands for an entry the service has never numbered. It is
        // printed as "-" in the comparison below.
        add(QStringLiteral("1"), day, QVariant(QMetaType::fromType<qint64>()), 0);  // unsent: kept
        add(QStringLiteral("1"), day, 23, 0);                       // changed locally, not sent: kept
        add(QStringLiteral("2"), day, 24, 1);                       // another employee: kept
        add(QStringLiteral("1"), QStringLiteral("2000-01-01"), 25, 1);  // before the period: kept
        TPellixZeitList list;
        QVERIFY(loadXml(list, zeitXml(zeitEntry(22, day, QStringLiteral("08:00"), QStringLiteral("09:00"), QStringLiteral("00:00")))));
        // The period starts seven days back and MU stands for employee 1. Rows of NR 2 and the row
        // from 2000 are outside the scope even though they are marked as sent and not listed.
        list.SaveToDB(db(), true, QStringLiteral("MU"), QDate::currentDate().addDays(-7));
        QCOMPARE(list.AnzDel, 1);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT IdMobile FROM Zeiten ORDER BY ID")),
                 (QStringList{"22", "-", "23", "24", "25"}));
        // the deleted row's pause went with it; entry 22's pause ended with its pause of 0
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Pausen")), QStringList{"4"});
    }

    // Syncing as MU takes only MU's entries of the period asked for: one hostile entry beside a
    // good one changes no local row and is named in the run's messages.
    void foreignEntriesChangeNoRow_data()
    {
        // "named" ends with a blank so that the number is compared as a whole: "Zeit 3 " would not
        // match entry 32.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("named");
        const QString day = today();
        const QString von = QStringLiteral("08:00"), bis = QStringLiteral("09:00");
        // XY is a known employee, so the entry is valid in itself and is refused only because the
        // sync runs for MU.
        QTest::newRow("another employee's short name") << zeitEntry(32, day, von, bis, QString(), QStringLiteral("XY")) << "Zeit 32 ";
        // Carries MU's short name but the ID 30, which the test stores for employee 2. The owner
        // of the stored row has to be checked too, not just the name in the entry.
        QTest::newRow("another employee's id") << zeitEntry(30, day, von, bis, QString()) << "Zeit 30 ";
        QTest::newRow("unknown short name") << zeitEntry(33, day, von, bis, QString(), QStringLiteral("ZZ")) << "Zeit 33 ";
        QTest::newRow("empty short name") << zeitEntry(34, day, von, bis, QString(), QString()) << "Zeit 34 ";
        // Before the start of the period, which is seven days back; the next case lies after its
        // end, which is today.
        QTest::newRow("dated 1900") << zeitEntry(35, QStringLiteral("1900-01-01"), von, bis, QString()) << "Zeit 35 ";
        QTest::newRow("dated tomorrow")
            << zeitEntry(36, QDate::currentDate().addDays(1).toString(Qt::ISODate), von, bis, QString()) << "Zeit 36 ";
    }
    void foreignEntriesChangeNoRow()
    {
        QFETCH(QString, entry);
        QFETCH(QString, named);
        // Two rows that must not change: 30 belongs to employee 2, and 31 is MU's own but has a
        // local change that is not sent yet.
        ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM, IdMobile, Gesendet, Bemerk) VALUES "
                                     "('2', '%1 08:00:00', 30, 1, 'Chef')").arg(today()));
        ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM, IdMobile, Gesendet, Bemerk) VALUES "
                                     "('1', '%1 10:00:00', 31, 0, 'hier geaendert')").arg(today()));
        const QStringList before = allRecordTables(db());
        // Entry 37 is good and comes after the refused one, so the test also shows that a refused
        // entry is skipped and does not end the run.
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"),
                         FakeHttpService::answer(zeitXml(entry + zeitEntry(37, today(), QStringLiteral("11:00"), QStringLiteral("12:00"), QString()))));
        TPellix client(QStringLiteral("F"), QStringLiteral("MU"), QStringLiteral("pw"), m_fake.baseUrl());
        TPellixZeitList list;
        list.LoadFromServer(client, db(), QStringLiteral("MU"), QDate::currentDate().addDays(-7));
        QCOMPARE(list.AnzNeu, 1);
        // Neither stored row is in the service's list, yet none is deleted: 30 is another
        // employee's and 31 is unsent.
        QCOMPARE(list.AnzDel, 0);
        QCOMPARE(client.MessageList.size(), 1);
        QVERIFY2(client.MessageList.front().startsWith(named), qPrintable(client.MessageList.front()));
        // the good entry is MU's; nothing else changed
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT NR, Gesendet FROM Zeiten WHERE IdMobile = 37")), QStringList{"1|1"});
        // The good entry is taken out again so that the rest can be compared with the snapshot
        // from before the run.
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten WHERE IdMobile = 37"));
        QCOMPARE(allRecordTables(db()), before);
    }

    // A local entry goes up with its real end and pause; sent ones are not loaded.
    void unsentEntriesLoadForUpload()
    {
        // Only there for the description: the time entry holds the number P1, and PrjBez is looked
        // up when it is loaded.
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P1', 'Bau')"));
        TPellixZeitList local;
        QVERIFY(loadXml(local, zeitXml(zeitEntry(31, QStringLiteral("2024-03-05"), QStringLiteral("08:00"), QStringLiteral("17:00"), QStringLiteral("00:30")) +
                                       zeitEntry(32, QStringLiteral("2024-03-05"), QStringLiteral("18:00"), QStringLiteral("19:00"), QString()) +
                                       zeitEntry(33, QStringLiteral("2024-03-05"), QStringLiteral("18:00"), QStringLiteral("19:00"), QString(), QStringLiteral("XY")))));
        // Entries read from XML count as sent, so the flag is taken back to make them look like
        // local ones. The first also loses its mobile ID, as if it had never been uploaded. The
        // second stays sent, and the third belongs to XY.
        local.Items.at(0).gesendet = false;
        local.Items.at(0).MobileID = -1;
        local.Items.at(2).gesendet = false;
        // Saves without mirroring: no user or period is given.
        local.SaveToDB(db(), false);
        TPellixZeitList unsent;
        // With true only unsent entries are loaded. That rules out the second entry, and the user
        // rules out the third, which leaves one.
        unsent.LoadFromDB(db(), QStringLiteral("MU"), true);
        QCOMPARE(int(unsent.Items.size()), 1);
        const TPellixZeit& z = unsent.Items.front();
        QCOMPARE(z.MobileID, qint64(-1));
        QCOMPARE(z.PrjBez, QStringLiteral("Bau"));
        const TPellixUpload u = z.ToUpload();
        // The upload turns the stored form back: the end of 16:30 plus the pause gives 17:00, and
        // the 0.5 hours become the text "00:30".
        QCOMPARE(QStringList({u.Datum.toString(Qt::ISODate), u.ZeitVon, u.ZeitBis, u.Pause, u.Projekt, u.Teillst, u.Taetig}),
                 QStringList({"2024-03-05", "08:00", "17:00", "00:30", "P1", "T1", "Planen"}));
        QVERIFY(u.BesLeist);
        TPellixZeitList all;
        all.LoadFromDB(db(), QStringLiteral("MU"), false);
        // Without the filter both entries of MU are loaded; the one of XY still is not.
        QCOMPARE(int(all.Items.size()), 2);
    }

    // Parameter names from the service only pick defined time parameters; the values go and
    // come with their entry.
    void timeParametersByKnownNamesOnly()
    {
        TAllParams params(true);
        // The list belongs to params and is passed on as a plain pointer, so params has to outlive
        // the entry lists below.
        TProjektParamList* list = params.ZeitParams();
        TProjektParam* p = list->Add();
        p->SetDisplayName(QStringLiteral("Ort"));
        p->Typ = iftString;
        p->ID = 1;
        p->SortNr = 1;
        // This table is not among those of initTestCase(), because its columns come from the
        // defined parameters. The check allows for a table that is already there.
        if (!TableExists(db(), QStringLiteral("ZeitParam")))
            for (const QString& sql : list->CreateSQL())
                ExecSql(db(), sql);
        TPellixZeitList zeiten(list);
        QString entry = zeitEntry(41, QStringLiteral("2024-03-05"), QStringLiteral("08:00"), QStringLiteral("09:00"), QString());
        // Three lines of the form name=value, of which only "Ort" is a defined parameter. The
        // other two names must not reach the SQL, and "ID_Zeiten" in particular must not replace
        // the link to the entry.
        entry.replace(QStringLiteral("</Zeit>"), QStringLiteral("<Params>Ort=Halle 3\nID_Zeiten=999\nx) ; DROP TABLE Zeiten --=1\n</Params></Zeit>"));
        QVERIFY(loadXml(zeiten, zeitXml(entry)));
        zeiten.SaveToDB(db(), true, QStringLiteral("MU"), QDate(2024, 1, 1));
        // SaveToDB has filled in the local ID of the new row; the parameter's row must carry this
        // ID and not the 999 from the text.
        const qint64 id = zeiten.Items.front().ID;
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT ID_Zeiten, %1 FROM ZeitParam").arg(list->Items(0)->FieldName())),
                 QStringList{QStringLiteral("%1|Halle 3").arg(id)});
        TPellixZeitList back(list);
        back.LoadFromDB(db(), QStringLiteral("MU"), false);
        QVERIFY2(back.Items.front().Params.contains(QStringLiteral("Halle 3")), qPrintable(back.Items.front().Params));
        // the same value again is not written; a new one is
        const QString written = writeMark({QStringLiteral("ZeitParam")});
        TPellixZeitList same(list);
        QVERIFY(loadXml(same, zeitXml(entry)));
        same.SaveToDB(db(), true, QStringLiteral("MU"), QDate(2024, 1, 1));
        // On SQLite the mark covers the whole connection, so there the save may not have written
        // to any table.
        QCOMPARE(writeMark({QStringLiteral("ZeitParam")}), written);
        TPellixZeitList changed(list);
        // The copy is needed because replace() changes the string it is called on, and entry is
        // const here only by habit of use.
        QVERIFY(loadXml(changed, zeitXml(QString(entry).replace(QStringLiteral("Halle 3"), QStringLiteral("Halle 4")))));
        changed.SaveToDB(db(), true, QStringLiteral("MU"), QDate(2024, 1, 1));
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT ID_Zeiten, %1 FROM ZeitParam").arg(list->Items(0)->FieldName())),
                 QStringList{QStringLiteral("%1|Halle 4").arg(id)});
        // The parameter row goes with its entry, or it would be left pointing at an ID that no
        // longer exists.
        TPellixZeitList::DeleteFomDB(db(), {id});
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM ZeitParam")), QStringList{"0"});
    }

    void deleteFomDBTakesPausesAlong()
    {
        QList<qint64> ids;
        // Ten entries with one pause each, of which two that are not neighbours are deleted. The
        // eight left in each table show that the delete keeps to the IDs it was given.
        for (int i = 0; i < 10; ++i) {
            QSqlQuery q = PrepareQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR) VALUES ('1') RETURNING ID"));
            ids << ExecInsertReturningId(q);
            ExecQuery(db(), QStringLiteral("INSERT INTO Pausen (ID_Zeiten, ANZAHL) VALUES (:z, 1)"), {{QStringLiteral(":z"), ids.last()}});
        }
        TPellixZeitList::DeleteFomDB(db(), {ids.at(4), ids.at(8)});
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten")), QStringList{"8"});
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Pausen WHERE ID_Zeiten IN (%1, %2)").arg(ids.at(4)).arg(ids.at(8))),
                 QStringList{"0"});
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Pausen")), QStringList{"8"});
    }

    void refusedTimeAnswers_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("thrown");  // empty: collected quietly
        // A good entry that serves as the first one of "empty id" and as the pattern for "too
        // wide".
        const QString ok = zeitEntry(1, QStringLiteral("2024-03-05"), QStringLiteral("08:00"), QStringLiteral("09:00"), QString());
        QTest::newRow("error") << QByteArray("ERROR: Login") << "";
        QTest::newRow("php page") << QByteArray("<br />Fatal") << "";
        QTest::newRow("empty") << QByteArray() << "";
        // A document type is refused even though the list behind it is well formed, so no entity
        // it declares comes into play.
        QTest::newRow("dtd") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE z [<!ENTITY a \"b\">]><Zeiten></Zeiten>") << "Dokumenttyp";
        QTest::newRow("not xml") << QByteArray("<Zeiten><Zeit>") << "abgelehnt";
        // Entries are counted from 1, and the good first one does not get through either: the test
        // expects an empty list afterwards.
        QTest::newRow("empty id") << zeitXml(ok + zeitEntry(1, "2024-03-05", "08:00", "09:00", QString()).replace("<ID>1</ID>", "<ID></ID>")) << "Eintrag 2";
        // Well formed but not a day of the calendar, so a check of the pattern alone would let it
        // pass.
        QTest::newRow("bad date") << zeitXml(zeitEntry(1, "2024-02-30", "08:00", "09:00", QString())) << "Datum";
        QTest::newRow("bad time") << zeitXml(zeitEntry(1, "2024-03-05", "8.00", "09:00", QString())) << "Uhrzeit";
        QTest::newRow("hour 25") << zeitXml(zeitEntry(1, "2024-03-05", "08:00", "25:00", QString())) << "Uhrzeit";
        QTest::newRow("negative hours") << zeitXml(zeitEntry(1, "2024-03-05", "10:00", "09:00", QString())) << "negative";
        // One hour of work less a pause of one and a half gives -0.5. The start and end alone are
        // in order, so the check has to include the pause.
        QTest::newRow("pause past the end") << zeitXml(zeitEntry(1, "2024-03-05", "08:00", "09:00", "01:30")) << "negative";
        QTest::newRow("too wide") << zeitXml(QString(ok).replace(QStringLiteral("<Projekt>P1</Projekt>"),
                                                                 QStringLiteral("<Projekt>%1</Projekt>").arg(QString(31, QLatin1Char('P')))))
                                  << "Projekt";
    }
    void refusedTimeAnswers()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, thrown);
        // Lies inside the period from 2019 on, is marked as sent and is missing from the answers.
        // An answer wrongly taken for an empty list would delete it.
        ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM, IdMobile, Gesendet) VALUES ('1', '2020-01-01 08:00:00', 4, 1)"));
        const QStringList before = allRecordTables(db());
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(xml));
        TPellix client(QStringLiteral("F"), QStringLiteral("MU"), QStringLiteral("pw"), m_fake.baseUrl());
        TPellixZeitList list;
        if (thrown.isEmpty()) {
            list.LoadFromServer(client, db(), QStringLiteral("MU"), QDate(2019, 1, 1));
            QCOMPARE(client.MessageList.size(), 1);
        } else {
            try {
                list.LoadFromServer(client, db(), QStringLiteral("MU"), QDate(2019, 1, 1));
                QFAIL("accepted");
            } catch (const VarodanError& e) {
                QVERIFY2(e.message().contains(thrown), qPrintable(e.message()));
            }
        }
        // Holds for both kinds of refusal: entries read before the fault was found are not left in
        // the list.
        QVERIFY(list.Items.empty());
        QCOMPARE(allRecordTables(db()), before);
    }

    // Ten thousand rows: many of the booking's batches of 500 and a list far longer than one
    // statement's values.
    void manyEntriesFromTheService()
    {
        constexpr int count = 10000;
        QString entries;
        // Every third entry gets a pause of 15 minutes: i % 3 is 0 for 3, 6 and so on up to 9999,
        // which makes 3333 pauses.
        for (int i = 1; i <= count; ++i)
            entries += zeitEntry(i, today(), QStringLiteral("08:00"), QStringLiteral("09:00"), i % 3 ? QString() : QStringLiteral("00:15"));
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(zeitXml(entries)));
        TPellix client(QStringLiteral("F"), QStringLiteral("MU"), QStringLiteral("pw"), m_fake.baseUrl());
        TPellixZeitList list;
        list.LoadFromServer(client, db(), QStringLiteral("MU"), QDate::currentDate().addDays(-7));
        QCOMPARE(list.AnzNeu, count);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten")), QStringList{QString::number(count)});
        // The integer division gives 10000 / 3 = 3333, the same number the loop above produces.
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Pausen")), QStringList{QString::number(count / 3)});
        // The second run uses a new list against the filled table. No inserts shows that the
        // stored IDs are found again, and no deletes that the whole list is taken into account
        // when unlisted rows are looked for.
        TPellixZeitList again;
        again.LoadFromServer(client, db(), QStringLiteral("MU"), QDate::currentDate().addDays(-7));
        QCOMPARE(again.AnzNeu, 0);
        QCOMPARE(again.AnzDel, 0);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten")), QStringList{QString::number(count)});
    }
};

// As in the other test files, the generated code for the class above is included right behind this
// line and needs the complete class.
VARODAN_TEST_GUILESS_MAIN(TestPellixRecords)
#include "tst_PellixRecords.moc"
