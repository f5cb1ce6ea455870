// The synchronisation run against a loopback fake service on both engines: which scripts each
// choice calls, the counters, uploads committed one by one, drops and garbage in every step
// followed by a rerun that ends where an uninterrupted run ends, and a large download.
#include "AllParams.h"
#include "EDBUtils.h"
#include "FakeHttpService.h"
#include "MobileTestRows.h"
#include "PellixSynchronize.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>

namespace {

const QString kSyncPassword = QStringLiteral("geheim&1");

// Everything a run may write, without the local IDs (a rerun numbers new rows anew).
QStringList syncState(const QSqlDatabase& db)
{
    QStringList all;
    for (const char* sql :
         {"SELECT PROJ_NR, PROJ_BESCH FROM Projekte ORDER BY PROJ_NR",
          "SELECT PROJ_NR, KUERZEL, BEZEICH FROM Teilleistungen ORDER BY PROJ_NR, KUERZEL",
          "SELECT PROJ_NR, VORG_NR, BEZEICH FROM Vorgaenge ORDER BY PROJ_NR, VORG_NR",
          "SELECT BEZEICH, KUERZEL FROM Taetigkeiten ORDER BY BEZEICH",
          "SELECT IdMobile, NR, DATUM, ENDDAT, PROJ_NR, BEZEICH, Bemerk, Gesendet, Geloescht FROM Zeiten "
          "ORDER BY IdMobile, Bemerk",
          "SELECT Zeiten.IdMobile, Pausen.ANZAHL FROM Pausen JOIN Zeiten ON Zeiten.ID = Pausen.ID_Zeiten ORDER BY 1"})
        all << QStringLiteral("--") << MobileTableRows(db, QString::fromLatin1(sql));
    return all;
}

QDate syncDay() { return QDate::currentDate().addDays(-2); }

QString syncXmlEntry(qint64 id, const QString& von, const QString& bis, const QString& bemerk)
{
    return QStringLiteral("<Zeit><ID>%1</ID><Kuerzel>MU</Kuerzel><Projekt>P1</Projekt><Taetig>Planen</Taetig>"
                          "<Datum>%2</Datum><ZeitVon>%3</ZeitVon><ZeitBis>%4</ZeitBis><Pause>00:30</Pause>"
                          "<Bemerk>%5</Bemerk></Zeit>")
        .arg(id)
        .arg(syncDay().toString(QStringLiteral("yyyy-MM-dd")), von, bis, bemerk);
}

// What the service holds after it took the two uploads: the new entry as 50, the changed one
// as 5, and 60 from another device.
QByteArray syncServiceXml()
{
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Zeiten>" + syncXmlEntry(50, "08:00", "12:30", "neu") +
            syncXmlEntry(5, "13:00", "17:30", "geaendert") + syncXmlEntry(60, "18:00", "19:00", "mobil") + "</Zeiten>")
        .toUtf8();
}

struct SyncOutcome {
    TSyncCounter counter;
    bool failed = false;
    bool cancelled = false;
    bool finished = false;
    QString error;
    QStringList messages;
    bool isVarodan = false;
};

}  // namespace

class TestPellixSynchronize final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    FakeHttpService m_fake;
    QSqlDatabase db() const { return m_fixture.db(); }

    TSyncAccount account() const
    {
        return {QStringLiteral("Firma"), QStringLiteral("MU"), kSyncPassword, m_fake.baseUrl(),
                QDate::currentDate().addDays(-30), m_unconfirmed};
    }

    // Static answers of every script; the uploads take their ids from the queue.
    void answerAll()
    {
        m_fake.clearAnswers();
        const auto ok = [](const QByteArray& body) { return FakeHttpService::answer(body); };
        m_fake.setAnswer(QString(), ok("OK"));
        m_fake.setAnswer(QStringLiteral("projekte.php"), ok("PROJ_NR|PROJ_BESCH\nP1|Eins|1\nP2|Zwei|0\n"));
        m_fake.setAnswer(QStringLiteral("besleist.php"), ok("1"));
        m_fake.setAnswer(QStringLiteral("teillst.php"), ok("h\nP1|T1|Teil eins\n"));
        m_fake.setAnswer(QStringLiteral("vorgaenge.php"), ok("h\nP1|V1|Vorgang\n"));
        m_fake.setAnswer(QStringLiteral("taetig.php"), ok("h\n1.1|Planen\n"));
        m_fake.setAnswer(QStringLiteral("GetZeitparam.php"), ok("<?xml version=\"1.0\"?><Params Name=\"Zeiten\"></Params>"));
        m_fake.setAnswer(QStringLiteral("uploadzeit.php"), ok("ERROR: keine ID"));
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(syncServiceXml(), 200, "text/xml"));
    }

    // The client sends a request again (up to three times) when the line closes early; a drop
    // fails every try.
    void queueDrop(const QString& script, const QByteArray& raw)
    {
        for (int i = 0; i < 5; ++i)
            m_fake.queueAnswer(script, raw);
    }

    void queueUploadIds(const QList<qint64>& ids)
    {
        for (const qint64 id : ids)
            m_fake.queueAnswer(QStringLiteral("uploadzeit.php"), FakeHttpService::answer("ID=" + QByteArray::number(id)));
    }

    qint64 addZeit(const QVariant& idMobile, int gesendet, int geloescht, const QString& bemerk, int vonH = 8,
                   const QDate& day = syncDay())
    {
        const SqlDialect& d = m_fixture.dialect();
        QSqlQuery q = PrepareQuery(db(), QStringLiteral("INSERT INTO Zeiten (IdMobile, NR, DATUM, ENDDAT, ANZAHL, PROJ_NR, "
                                                        "BEZEICH, Bemerk, Gesendet, Geloescht) VALUES (:idm, '1', :von, "
                                                        ":bis, 4, 'P1', 'Planen', :bem, :ges, :gel) RETURNING ID"));
        d.bindValue(q, QStringLiteral(":idm"), idMobile);
        d.bindValue(q, QStringLiteral(":von"), QDateTime(day, QTime(vonH, 0)));
        d.bindValue(q, QStringLiteral(":bis"), QDateTime(day, QTime(vonH + 4, 0)));
        d.bindValue(q, QStringLiteral(":bem"), bemerk);
        d.bindValue(q, QStringLiteral(":ges"), gesendet);
        d.bindValue(q, QStringLiteral(":gel"), geloescht);
        return ExecInsertReturningId(q);
    }

    // A: new; B: known and changed; C: known and marked deleted; D: marked deleted, never
    // sent; E: sent before and no longer on the service.
    void seedStandard()
    {
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P1', 'Alt')"));
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P9', 'Weg')"));
        addZeit(QVariant(), 0, 0, QStringLiteral("neu"), 8);
        addZeit(5, 0, 0, QStringLiteral("geaendert"), 13);
        addZeit(9, 0, 1, QStringLiteral("weg am Server"), 6);
        addZeit(QVariant(), 0, 1, QStringLiteral("nie gesendet"), 1);
        addZeit(7, 1, 0, QStringLiteral("am Server weg"), 2);
    }

    // The ids the previous run left unconfirmed, handed to the next as the settings do.
    QList<qint64> m_unconfirmed;

    // Deadlines of the runs: short, so that a drop or a slow answer ends a case quickly.
    QHash<bool, QStringList> m_uninterrupted;  // tables after an uninterrupted run, by "clear"
    // far beyond what the fake service takes, also on a busy machine
    int m_idleTimeoutMs = 10000;
    int m_totalTimeoutMs = 30000;
    int m_finishWaitMs = 60000;  // how long a run is awaited

    SyncOutcome runSync(bool download, bool zeiten, bool clear, const std::function<void(TDownLoadThread&)>& during = {})
    {
        SyncOutcome out;
        TDownLoadThread run(download, zeiten, clear, account());
        run.HttpIdleTimeoutMs = m_idleTimeoutMs;
        run.HttpTotalTimeoutMs = m_totalTimeoutMs;
        QSignalSpy done(&run, &TDownLoadThread::Finished);
        run.Start();
        if (during)
            during(run);
        out.finished = done.count() > 0 || done.wait(std::max(m_finishWaitMs, 2 * m_totalTimeoutMs));
        out.counter = run.SyncCounter();
        out.failed = run.Failed();
        out.cancelled = run.Cancelled();
        out.error = run.ErrorText();
        out.messages = run.MessageList();
        out.isVarodan = run.isVarodan();
        m_unconfirmed = run.Unconfirmed();
        return out;
    }

    QStringList scriptsCalled() const
    {
        QStringList s;
        for (const QByteArray& t : m_fake.targets()) {
            const QByteArray path = t.left(t.indexOf('?') < 0 ? t.size() : t.indexOf('?'));
            s << QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
        }
        return s;
    }

    void resetTables()
    {
        for (const char* t : {"Projekte", "Teilleistungen", "Vorgaenge", "Taetigkeiten", "Zeiten", "Pausen", "ZeitParamDef"})
            ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const char* name :
             {"Projekte", "Teilleistungen", "Vorgaenge", "Taetigkeiten", "Zeiten", "Pausen", "Kostenstellen", "ZeitParamDef",
              "Soll_Ist", "WochenStd", "IniData"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), true))
                ExecSql(db(), s);
        SetAllParams(std::make_unique<TAllParams>(true));
        // the project parameters too: the download's postings read the project tree
        for (const TProjektParamList* list : {AllParams()->ZeitParams(), AllParams()->ProjParams()})
            for (const QString& sql : list->CreateSQL())
                ExecSql(db(), sql);
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('1', 'MU')"));
        QVERIFY(m_fake.listen());
    }
    void cleanupTestCase() { SetAllParams(nullptr); }
    void init()
    {
        resetTables();
        AllParams()->ZeitParams()->Clear();
        answerAll();
        m_fake.clearRequests();
        m_unconfirmed.clear();
    }

    void onlyTimesFetchNoMasterData()
    {
        const SyncOutcome out = runSync(false, true, false);
        QVERIFY(out.finished);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(scriptsCalled(), (QStringList{"zeiten_prjxml.php", "writelog.php"}));
        QCOMPARE(out.counter.SyncUrl, m_fake.baseUrl());
    }

    // Emptied first, so every downloaded row counts as appended and nothing as deleted.
    void clearBeforeCountsEveryRow()
    {
        seedStandard();
        ExecSql(db(), QStringLiteral("INSERT INTO Taetigkeiten (BEZEICH, KUERZEL) VALUES ('Alt', '9.9')"));
        const SyncOutcome out = runSync(true, false, true);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(out.counter.PrjEmpfNeu, 2);
        QCOMPARE(out.counter.PrjEmpfDel, 0);
        QCOMPARE(out.counter.TaetigEmpfNeu, 1);
        QCOMPARE(out.counter.TeillstEmpfNeu, 1);
        QCOMPARE(out.counter.VorgangEmpfNeu, 1);
        QVERIFY(out.isVarodan);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT PROJ_NR, PROJ_BESCH FROM Projekte ORDER BY PROJ_NR")),
                 (QStringList{"P1|Eins", "P2|Zwei"}));
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT BEZEICH FROM Taetigkeiten")), QStringList{"Planen"});
        QVERIFY(!scriptsCalled().contains(QStringLiteral("uploadzeit.php")));
        QVERIFY(scriptsCalled().contains(QStringLiteral("writelog.php")));
    }

    // A list refused while everything is to be reloaded leaves all four tables as they were.
    void clearBeforeNeedsEveryList()
    {
        seedStandard();
        m_fake.setAnswer(QStringLiteral("vorgaenge.php"), FakeHttpService::answer("ERROR: gesperrt"));
        const QStringList before = syncState(db());
        const SyncOutcome out = runSync(true, false, true);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(out.messages, QStringList{" gesperrt"});
        QCOMPARE(syncState(db()), before);
    }

    void uploadsDeletionsAndDownload()
    {
        seedStandard();
        queueUploadIds({50, 5});
        const SyncOutcome out = runSync(false, true, false);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(out.counter.ZeitSendNeu, 1);
        QCOMPARE(out.counter.ZeitSendEdit, 1);
        QCOMPARE(out.counter.ZeitSendDel, 1);
        QCOMPARE(out.counter.ZeitEmpfNeu, 1);
        QCOMPARE(out.counter.ZeitEmpfDel, 1);
        const QList<QByteArray> targets = m_fake.targets();
        QByteArray del;
        for (const QByteArray& t : targets)
            if (t.contains("delzeiten.php"))
                del = t;
        QVERIFY2(del.contains("ID=9") && !del.contains("%2C"), del.constData());  // only the entry the service has
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT IdMobile, Bemerk, Gesendet FROM Zeiten ORDER BY IdMobile")),
                 (QStringList{"5|geaendert|1", "50|neu|1", "60|mobil|1"}));
        QVERIFY(out.messages.isEmpty());
    }

    void noMarkedEntryNoDeletion()
    {
        addZeit(QVariant(), 0, 0, QStringLiteral("neu"));
        queueUploadIds({50});
        const SyncOutcome out = runSync(false, true, false);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QVERIFY(!scriptsCalled().contains(QStringLiteral("delzeiten.php")));
        QCOMPARE(out.counter.ZeitSendDel, 0);
    }

    // The deletion the service refuses keeps the rows marked for the next run.
    void refusedDeletionKeepsRows()
    {
        addZeit(9, 0, 1, QStringLiteral("weg"));
        m_fake.setAnswer(QStringLiteral("delzeiten.php"), FakeHttpService::answer("ERROR: nein"));
        const SyncOutcome out = runSync(false, true, false);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT IdMobile, Geloescht FROM Zeiten WHERE Bemerk = 'weg'")), QStringList{"9|1"});
    }

    // A stop aborts the call under way at once: the run ends as cancelled, the step the call
    // belonged to writes nothing (the whole reload included), no further call goes out.
    void stopAbortsTheCallUnderWay_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QStringList>("called");
        QTest::newRow("projects") << "projekte.php" << true << false << QStringList{"projekte.php"};
        QTest::newRow("reload all, last list")
            << "taetig.php" << true << true
            << QStringList{"projekte.php", "besleist.php", "teillst.php", "vorgaenge.php", "taetig.php"};
        QTest::newRow("times list before the uploads") << "zeiten_prjxml.php" << false << false << QStringList{"zeiten_prjxml.php"};
        QTest::newRow("first upload") << "uploadzeit.php" << false << false
                                      << QStringList{"zeiten_prjxml.php", "uploadzeit.php"};
    }
    void stopAbortsTheCallUnderWay()
    {
        QFETCH(QString, script);
        QFETCH(bool, download);
        QFETCH(bool, clear);
        QFETCH(QStringList, called);
        seedStandard();
        constexpr int slowMs = 60000;  // a stop that waited for the answer misses slowMs / 2 by far
        m_fake.setTimedAnswer(script, SlowHttpAnswer("OK", slowMs));
        const QStringList before = syncState(db());
        // the deadlines must not be what ends the call
        m_idleTimeoutMs = 2 * slowMs;
        m_totalTimeoutMs = 2 * slowMs;
        QElapsedTimer t;
        const SyncOutcome out = runSync(download, !download, clear, [&](TDownLoadThread& run) {
            QTRY_VERIFY(scriptsCalled().contains(script));
            t.start();
            run.Terminate();
        });
        m_idleTimeoutMs = 10000;
        m_totalTimeoutMs = 30000;
        QVERIFY(out.finished);
        QVERIFY2(t.elapsed() < slowMs / 2, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(!out.failed, qPrintable(out.error));
        QVERIFY(out.cancelled);
        QCOMPARE(scriptsCalled(), called);
        QCOMPARE(syncState(db()), before);
    }

    // A stop between two uploads keeps the first one's id and ends the run there.
    void stopBetweenUploads()
    {
        addZeit(QVariant(), 0, 0, QStringLiteral("eins"), 8);
        addZeit(QVariant(), 0, 0, QStringLiteral("zwei"), 13);
        m_fake.setTimedAnswer(QStringLiteral("uploadzeit.php"), {{0, QByteArray()}, {300, FakeHttpService::answer("ID=50")}});
        const SyncOutcome out = runSync(false, true, false, [this](TDownLoadThread& run) {
            QTRY_VERIFY(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten WHERE Gesendet = 1")) == QStringList{"1"});
            run.Terminate();
        });
        QVERIFY2(!out.failed, qPrintable(out.error));
        QVERIFY(out.cancelled);
        QVERIFY(!scriptsCalled().contains(QStringLiteral("writelog.php")));
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT IdMobile, Gesendet FROM Zeiten WHERE ID = (SELECT MIN(ID) FROM Zeiten)")),
                 QStringList{"50|1"});
    }

    // Each answer id is committed at once: a drop after three of ten uploads keeps their ids,
    // and the rerun sends only the other seven.
    void dropInsideUploadsKeepsWhatWasSent()
    {
        for (int i = 0; i < 10; ++i)
            addZeit(QVariant(), 0, 0, QStringLiteral("Z%1").arg(i), 1 + i);
        queueUploadIds({101, 102, 103});
        queueDrop(QStringLiteral("uploadzeit.php"), "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nID=");
        SyncOutcome out = runSync(false, true, false);
        QVERIFY(out.failed);
        QVERIFY2(!out.error.contains(kSyncPassword), qPrintable(out.error));
        // the run says what happened: the line broke off inside the answer, nothing is lost
        QVERIFY2(out.error.contains(QStringLiteral("Die Verbindung brach ab, bevor die Antwort vollständig war. Es ist nichts "
                                                   "verloren gegangen")),
                 qPrintable(out.error));
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT IdMobile, Gesendet FROM Zeiten WHERE IdMobile IS NOT NULL ORDER BY ID")),
                 (QStringList{"101|1", "102|1", "103|1"}));
        m_fake.clearRequests();
        answerAll();
        queueUploadIds({104, 105, 106, 107, 108, 109, 110});
        QByteArray listed = "<Zeiten>";
        for (int i = 101; i <= 110; ++i) {
            listed += syncXmlEntry(i, QStringLiteral("%1:00").arg(i - 100, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("%1:00").arg(i - 96, 2, 10, QLatin1Char('0')), QStringLiteral("Z%1").arg(i - 101))
                          .toUtf8();
            // before the uploads the service lists the three it took
            if (i == 103)
                m_fake.queueAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(listed + "</Zeiten>", 200, "text/xml"));
        }
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(listed + "</Zeiten>", 200, "text/xml"));
        out = runSync(false, true, false);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(out.counter.ZeitSendNeu, 7);
        QCOMPARE(int(scriptsCalled().count(QStringLiteral("uploadzeit.php"))), 7);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(DISTINCT IdMobile), MIN(IdMobile), MAX(IdMobile), MIN(Gesendet) FROM Zeiten")),
                 QStringList{"10|101|110|1"});
    }

    // The uploads of a run are the service's newest: a list that lacks them (empty, or lagging
    // behind) deletes none of them, neither in that run nor, after a run whose list did not
    // come, in the next.
    void uploadsSurviveAListWithoutThem_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<bool>("listFailsFirst");
        QTest::addColumn<int>("oldGone");  // the entry sent long ago goes when the list lacks it
        const QByteArray empty = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Zeiten></Zeiten>";
        const QByteArray lagging = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Zeiten>" + syncXmlEntry(7, "02:00", "06:00", "alt").toUtf8() + "</Zeiten>";
        QTest::newRow("empty list") << empty << false << 1;
        QTest::newRow("lagging list") << lagging << false << 0;
        QTest::newRow("empty list after a run without list") << empty << true << 1;
        QTest::newRow("lagging list after a run without list") << lagging << true << 0;
    }
    void uploadsSurviveAListWithoutThem()
    {
        QFETCH(QByteArray, list);
        QFETCH(bool, listFailsFirst);
        QFETCH(int, oldGone);
        addZeit(7, 1, 0, QStringLiteral("alt"), 2);
        for (int i = 0; i < 5; ++i)
            addZeit(QVariant(), 0, 0, QStringLiteral("Z%1").arg(i), 8 + 2 * i);
        queueUploadIds({201, 202, 203, 204, 205});
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(list, 200, "text/xml"));
        if (listFailsFirst) {
            // the list before the uploads comes; the one after them fails
            m_fake.queueAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(list, 200, "text/xml"));
            queueDrop(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer("Service Unavailable", 503));
        }
        SyncOutcome out = runSync(false, true, false);
        QCOMPARE(out.failed, listFailsFirst);
        QCOMPARE(out.counter.ZeitSendNeu, 5);
        if (listFailsFirst) {
            answerAll();
            m_fake.clearRequests();
            m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(list, 200, "text/xml"));
            out = runSync(false, true, false);
            QVERIFY2(!out.failed, qPrintable(out.error));
            QVERIFY(!scriptsCalled().contains(QStringLiteral("uploadzeit.php")));
        }
        QCOMPARE(out.counter.ZeitEmpfDel, oldGone);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT IdMobile, Gesendet FROM Zeiten WHERE Bemerk LIKE 'Z%' ORDER BY IdMobile")),
                 (QStringList{"201|1", "202|1", "203|1", "204|1", "205|1"}));
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten")), QStringList{QString::number(6 - oldGone)});
        QVERIFY(m_unconfirmed.isEmpty());  // a complete list came
    }

    // A run that ends while an upload's answer is on its way (the service took the entry, the
    // client never learnt its id) and is run again leaves the entry once on the service and
    // once here: the service's list names it and its id is taken instead of sending it twice.
    void uploadCutOffThenRerunSendsOnce()
    {
        addZeit(QVariant(), 0, 0, QStringLiteral("neu"), 8);
        const QByteArray before = "<?xml version=\"1.0\"?><Zeiten></Zeiten>";
        const QByteArray after = "<?xml version=\"1.0\"?><Zeiten><Zeit><ID>70</ID><Kuerzel>MU</Kuerzel><Projekt>P1</Projekt>"
                                 "<Taetig>Planen</Taetig><Datum>" + syncDay().toString(Qt::ISODate).toUtf8() +
                                 "</Datum><ZeitVon>08:00</ZeitVon><ZeitBis>12:00</ZeitBis><Bemerk>neu</Bemerk></Zeit></Zeiten>";
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(before, 200, "text/xml"));
        queueDrop(QStringLiteral("uploadzeit.php"), QByteArray());
        SyncOutcome out = runSync(false, true, false);
        QVERIFY(out.failed);
        QVERIFY(scriptsCalled().contains(QStringLiteral("uploadzeit.php")));
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT IdMobile, Gesendet FROM Zeiten")), QStringList{"-|0"});

        answerAll();
        m_fake.clearRequests();
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(after, 200, "text/xml"));
        queueUploadIds({71});
        out = runSync(false, true, false);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QVERIFY(!scriptsCalled().contains(QStringLiteral("uploadzeit.php")));
        QCOMPARE(out.counter.ZeitEmpfNeu, 0);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT IdMobile, Bemerk, Gesendet FROM Zeiten")), QStringList{"70|neu|1"});
    }

    // The service stores a remark without the blanks typed at its end. When the answer to the
    // upload was lost, the rerun still knows the listed copy as its own: nothing goes up again,
    // the entry stays one row here, and the message names that copy, not another entry of the
    // same slot listed before it.
    void lostAnswerOfATrimmedEntry_data()
    {
        QTest::addColumn<bool>("otherInSlot");
        QTest::newRow("alone in its slot") << false;
        QTest::newRow("behind another entry of the slot") << true;
    }
    void lostAnswerOfATrimmedEntry()
    {
        QFETCH(bool, otherInSlot);
        const qint64 id = addZeit(QVariant(), 0, 0, QStringLiteral("Mittag  "), 12);
        ExecQuery(db(), QStringLiteral("UPDATE Zeiten SET ENDDAT = :e, ANZAHL = 1 WHERE ID = :id"),
                  {{QStringLiteral(":e"), QDateTime(syncDay(), QTime(13, 0))}, {QStringLiteral(":id"), id}});
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"),
                         FakeHttpService::answer("<?xml version=\"1.0\"?><Zeiten></Zeiten>", 200, "text/xml"));
        queueDrop(QStringLiteral("uploadzeit.php"), QByteArray());
        SyncOutcome out = runSync(false, true, false);
        QVERIFY(out.failed);
        QVERIFY(scriptsCalled().contains(QStringLiteral("uploadzeit.php")));

        // what the service took, trimmed, and maybe an entry from the phone in the same slot
        QByteArray listed = "<?xml version=\"1.0\"?><Zeiten>";
        if (otherInSlot)
            listed += syncXmlEntry(69, QStringLiteral("12:00"), QStringLiteral("13:00"), QStringLiteral("vom Telefon")).toUtf8();
        listed += syncXmlEntry(70, QStringLiteral("12:00"), QStringLiteral("13:00"), QStringLiteral("Mittag")).toUtf8() + "</Zeiten>";
        // the local row has no pause, the listed copies half an hour
        listed.replace("<Pause>00:30</Pause>", "");
        answerAll();
        m_fake.clearRequests();
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(listed, 200, "text/xml"));
        queueUploadIds({71});
        out = runSync(false, true, false);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QVERIFY(!scriptsCalled().contains(QStringLiteral("uploadzeit.php")));
        QCOMPARE(out.counter.ZeitSendNeu, 0);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT ID, IdMobile, Bemerk, Gesendet FROM Zeiten WHERE Bemerk LIKE 'Mittag%'")),
                 QStringList{QStringLiteral("%1|70|Mittag|1").arg(id)});
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT SUM(ANZAHL) FROM Zeiten WHERE Bemerk LIKE 'Mittag%'")), QStringList{"1"});
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten")), QStringList{otherInSlot ? "2" : "1"});
        QCOMPARE(out.messages.size(), 1);
        const QString& msg = out.messages.front();
        QVERIFY2(msg.contains(syncDay().toString(QStringLiteral("dd.MM.yyyy"))) && msg.contains(QStringLiteral("12:00 bis 13:00")) &&
                     msg.contains(QStringLiteral("Eintrag 70")) && !msg.contains(QStringLiteral("69")) &&
                     !msg.contains(QStringLiteral("anderen Angaben")),
                 qPrintable(msg));
    }

    // A new entry in the slot of a listed one (same day, start, end and project) whose other
    // typed values differ is another entry: it goes up beside the listed one, keeps every value
    // typed here and is named in the run's messages; the listed one comes down as well.
    void newEntryInAListedSlotIsSent_data()
    {
        QTest::addColumn<QString>("field");  // changed on the local row
        QTest::addColumn<QString>("kept");   // Bemerk|BEZEICH|TEILLEIST|end time|pause hours of the local row
        QTest::addColumn<QByteArray>("sent");  // a field of the upload form
        QTest::newRow("remark") << "Bemerk" << "im Büro|Planen|-|12:00|-" << QByteArray("name=\"Bemerk\"\r\n\r\nim B\xC3\xBCro\r\n");
        QTest::newRow("activity") << "BEZEICH" << "neu|Zeichnen|-|12:00|-" << QByteArray("name=\"Taetig\"\r\n\r\nZeichnen\r\n");
        QTest::newRow("partial service") << "TEILLEIST" << "neu|Planen|T1|12:00|-" << QByteArray("name=\"Teillst\"\r\n\r\nT1\r\n");
        // 08:00 to 12:00 with half an hour's pause: the stored end is 11:30
        QTest::newRow("pause") << "Pause" << "neu|Planen|-|11:30|0.5" << QByteArray("name=\"Pause\"\r\n\r\n00:30\r\n");
    }
    void newEntryInAListedSlotIsSent()
    {
        QFETCH(QString, field);
        QFETCH(QString, kept);
        QFETCH(QByteArray, sent);
        const qint64 id = addZeit(QVariant(), 0, 0, QStringLiteral("neu"), 8);
        const SqlBinds byId{{QStringLiteral(":id"), id}};
        if (field == QLatin1String("Bemerk"))
            ExecQuery(db(), QStringLiteral("UPDATE Zeiten SET Bemerk = 'im Büro' WHERE ID = :id"), byId);
        else if (field == QLatin1String("BEZEICH"))
            ExecQuery(db(), QStringLiteral("UPDATE Zeiten SET BEZEICH = 'Zeichnen' WHERE ID = :id"), byId);
        else if (field == QLatin1String("TEILLEIST"))
            ExecQuery(db(), QStringLiteral("UPDATE Zeiten SET TEILLEIST = 'T1' WHERE ID = :id"), byId);
        else {
            ExecQuery(db(), QStringLiteral("UPDATE Zeiten SET ENDDAT = :e, ANZAHL = 3.5 WHERE ID = :id"),
                      {{QStringLiteral(":e"), QDateTime(syncDay(), QTime(11, 30))}, {QStringLiteral(":id"), id}});
            ExecQuery(db(), QStringLiteral("INSERT INTO Pausen (ID_Zeiten, ANZAHL, NR) VALUES (:id, 0.5, '1')"), byId);
        }
        // the service lists 70 in that slot: Planen, no partial service, no pause, "neu"
        const QByteArray listed = "<?xml version=\"1.0\"?><Zeiten><Zeit><ID>70</ID><Kuerzel>MU</Kuerzel><Projekt>P1</Projekt>"
                                  "<Taetig>Planen</Taetig><Datum>" + syncDay().toString(Qt::ISODate).toUtf8() +
                                  "</Datum><ZeitVon>08:00</ZeitVon><ZeitBis>12:00</ZeitBis><Bemerk>neu</Bemerk></Zeit></Zeiten>";
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(listed, 200, "text/xml"));
        queueUploadIds({71});
        const SyncOutcome out = runSync(false, true, false);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(int(scriptsCalled().count(QStringLiteral("uploadzeit.php"))), 1);
        QByteArray upload;
        for (const QByteArray& r : m_fake.requests())
            if (r.contains("uploadzeit.php"))
                upload = r;
        QVERIFY2(upload.contains(sent), upload.constData());
        QCOMPARE(out.counter.ZeitSendNeu, 1);
        QCOMPARE(out.counter.ZeitEmpfNeu, 1);
        // the local row holds what was typed here, now under the new id
        const QStringList row = MobileTableRows(
            db(), QStringLiteral("SELECT Zeiten.IdMobile, Zeiten.Gesendet, Zeiten.Bemerk, Zeiten.BEZEICH, Zeiten.TEILLEIST, "
                                 "Zeiten.ENDDAT, Pausen.ANZAHL FROM Zeiten LEFT JOIN Pausen ON Pausen.ID_Zeiten = Zeiten.ID "
                                 "WHERE Zeiten.ID = %1").arg(id));
        QCOMPARE(row.size(), 1);
        QStringList f = row.front().split(QLatin1Char('|'));
        f[5] = f.at(5).right(5);
        QCOMPARE(f.join(QLatin1Char('|')), QStringLiteral("71|1|") + kept);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT Bemerk, BEZEICH FROM Zeiten WHERE IdMobile = 70")),
                 QStringList{"neu|Planen"});
        QCOMPARE(out.messages.size(), 1);
        const QString& msg = out.messages.front();
        QVERIFY2(msg.contains(syncDay().toString(QStringLiteral("dd.MM.yyyy"))) && msg.contains(QStringLiteral("08:00")) &&
                     msg.contains(QStringLiteral("70")),
                 qPrintable(msg));
    }

    // The list's silence deletes an entry sent before on every day of the period asked for,
    // the first and the last (today) included, and none before it.
    void sentEntryGoneFromTheListIsDeleted_data()
    {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<int>("deleted");
        QTest::newRow("today") << 0 << 1;
        QTest::newRow("first day") << 30 << 1;
        QTest::newRow("before the period") << 31 << 0;
    }
    void sentEntryGoneFromTheListIsDeleted()
    {
        QFETCH(int, daysBack);
        QFETCH(int, deleted);
        addZeit(7, 1, 0, QStringLiteral("am Server weg"), 8, QDate::currentDate().addDays(-daysBack));
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"),
                         FakeHttpService::answer("<?xml version=\"1.0\"?><Zeiten></Zeiten>", 200, "text/xml"));
        const SyncOutcome out = runSync(false, true, false);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(out.counter.ZeitEmpfDel, deleted);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten")), QStringList{QString::number(1 - deleted)});
    }

    // The service's refusal ("ID=-1") is no id: the entry stays unsent, is named in the run's
    // messages and goes out on the next run.
    void refusedUploadGoesNextRun_data()
    {
        QTest::addColumn<QByteArray>("refusal");
        QTest::newRow("ID=-1") << QByteArray("ID=-1");
        QTest::newRow("ID=0") << QByteArray("ID=0");
        QTest::newRow("ID=") << QByteArray("ID=");
    }
    void refusedUploadGoesNextRun()
    {
        QFETCH(QByteArray, refusal);
        addZeit(QVariant(), 0, 0, QStringLiteral("neu"), 8);
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer("<Zeiten></Zeiten>", 200, "text/xml"));
        m_fake.queueAnswer(QStringLiteral("uploadzeit.php"), FakeHttpService::answer(refusal));
        SyncOutcome out = runSync(false, true, false);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(out.counter.ZeitSendNeu, 0);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT IdMobile, Gesendet FROM Zeiten")), QStringList{"-|0"});
        QCOMPARE(out.messages.size(), 1);
        QVERIFY2(out.messages.front().contains(syncDay().toString(QStringLiteral("dd.MM.yyyy"))), qPrintable(out.messages.front()));

        m_fake.clearRequests();
        queueUploadIds({80});
        out = runSync(false, true, false);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(out.counter.ZeitSendNeu, 1);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT IdMobile, Gesendet FROM Zeiten")), QStringList{"80|1"});
    }

    // An entry changed while its upload is under way keeps the change and goes again.
    void entryEditedDuringUploadStaysUnsent()
    {
        const qint64 id = addZeit(QVariant(), 0, 0, QStringLiteral("neu"));
        m_fake.setTimedAnswer(QStringLiteral("uploadzeit.php"), {{0, QByteArray()}, {500, FakeHttpService::answer("ID=50")}});
        const SyncOutcome out = runSync(false, true, false, [this, id](TDownLoadThread&) {
            QTRY_VERIFY(scriptsCalled().contains(QStringLiteral("uploadzeit.php")));
            ExecSql(db(), QStringLiteral("UPDATE Zeiten SET Bemerk = 'neuer Text', Gesendet = 0 WHERE ID = %1").arg(id));
        });
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(out.counter.ZeitSendNeu, 1);
        // The downloaded copy of 50 does not overwrite the local change.
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT IdMobile, Bemerk, Gesendet FROM Zeiten WHERE ID = %1").arg(id)),
                 QStringList{"50|neuer Text|0"});
    }

    // A failing service, garbage or a slow answer in any step fails the run; the rerun then
    // gives the tables an uninterrupted run gives.
    void failedStepThenRerun_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<int>("goodUploadsBefore");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<bool>("slow");
        // A failing service; a line cut inside an answer is played by the upload test above.
        const QByteArray drop = FakeHttpService::answer("Service Unavailable", 503);
        for (const char* s : {"projekte.php", "besleist.php", "teillst.php", "vorgaenge.php", "taetig.php", "GetZeitparam.php",
                              "delzeiten.php", "zeiten_prjxml.php", "writelog.php"})
            QTest::addRow("failing %s", s) << QString::fromLatin1(s) << drop << 0 << false << false;
        QTest::newRow("failing first upload") << "uploadzeit.php" << drop << 0 << false << false;
        QTest::newRow("failing second upload") << "uploadzeit.php" << drop << 1 << false << false;
        QTest::newRow("failing activities, reload all") << "taetig.php" << drop << 0 << true << false;
        QTest::newRow("garbage projects") << "projekte.php" << FakeHttpService::answer("h\n|ohne Nummer\n") << 0 << false << false;
        QTest::newRow("garbage parameters") << "GetZeitparam.php" << FakeHttpService::answer("<Params><Parameter>") << 0 << false << false;
        QTest::newRow("garbage times") << "zeiten_prjxml.php" << FakeHttpService::answer("<Zeiten><Zeit><ID>x</ID></Zeit></Zeiten>") << 0 << false << false;
        QTest::newRow("slow times") << "zeiten_prjxml.php" << QByteArray() << 0 << false << true;
    }
    void failedStepThenRerun()
    {
        QFETCH(QString, script);
        QFETCH(QByteArray, bad);
        QFETCH(int, goodUploadsBefore);
        QFETCH(bool, clear);
        QFETCH(bool, slow);
        // The uninterrupted run, once for each way of running: every row starts from the same
        // tables, so its result is the same for all of them.
        if (!m_uninterrupted.contains(clear)) {
            seedStandard();
            queueUploadIds({50, 5});
            const SyncOutcome first = runSync(true, true, clear);
            QVERIFY2(!first.failed, qPrintable(first.error));
            m_uninterrupted.insert(clear, syncState(db()));
        }
        const QStringList reference = m_uninterrupted.value(clear);

        resetTables();
        seedStandard();
        answerAll();
        // Uploads answer in turn; a drop among them comes after the good ones.
        const bool inUpload = script == QLatin1String("uploadzeit.php");
        const QList<qint64> ids{50, 5};
        queueUploadIds(inUpload ? ids.mid(0, goodUploadsBefore) : ids);
        const QStringList before = syncState(db());
        // The slow answer ends by the idle deadline: a short one, since this run is to fail anyway.
        if (slow) {
            m_fake.setTimedAnswer(script, {{0, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n<"}, {4000, "Zeiten/>"}});
            m_idleTimeoutMs = 400;
        } else {
            queueDrop(script, bad);
        }
        SyncOutcome out = runSync(true, true, clear);
        m_idleTimeoutMs = 1500;
        QVERIFY(out.finished);
        QVERIFY2(out.failed, qPrintable(script));
        QVERIFY2(!out.error.contains(kSyncPassword), qPrintable(out.error));
        if (clear)
            QCOMPARE(syncState(db()), before);

        answerAll();
        queueUploadIds(inUpload ? ids.mid(goodUploadsBefore) : ids);
        out = runSync(true, true, clear);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(syncState(db()), reference);
    }

    // Ten thousand rows: many of the booking's batches of 500 and a list far longer than one
    // statement's values.
    void largeDownload()
    {
        constexpr int count = 10000;
        QByteArray prj = "PROJ_NR|PROJ_BESCH\n";
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Zeiten>";
        const QString day = syncDay().toString(QStringLiteral("yyyy-MM-dd"));
        for (int i = 1; i <= count; ++i) {
            prj += "P" + QByteArray::number(i) + "|Projekt " + QByteArray::number(i) + "\n";
            xml += QStringLiteral("<Zeit><ID>%1</ID><Kuerzel>MU</Kuerzel><Projekt>P%2</Projekt><Datum>%3</Datum>"
                                  "<ZeitVon>08:00</ZeitVon><ZeitBis>09:00</ZeitBis></Zeit>")
                       .arg(i)
                       .arg(i % 100 + 1)
                       .arg(day)
                       .toUtf8();
        }
        xml += "</Zeiten>";
        m_fake.setAnswer(QStringLiteral("projekte.php"), FakeHttpService::answer(prj));
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer(xml, 200, "text/xml"));
        // Large answers under the sanitizers on a busy machine: the short deadlines of the other
        // cases would cut them off.
        // Booking them took minutes on a machine kept busy: the run is awaited until it ends.
        m_idleTimeoutMs = 30000;
        m_totalTimeoutMs = 120000;
        m_finishWaitMs = 600000;
        const SyncOutcome out = runSync(true, true, false);
        m_idleTimeoutMs = 10000;
        m_totalTimeoutMs = 30000;
        m_finishWaitMs = 60000;
        QVERIFY2(out.finished, "the run did not end within ten minutes");
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(out.counter.PrjEmpfNeu, count);
        QVERIFY2(out.messages.isEmpty(), qPrintable(out.messages.join(QLatin1Char('\n')).left(300)));
        QCOMPARE(out.counter.ZeitEmpfNeu, count);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten WHERE Gesendet = 1")),
                 QStringList{QString::number(count)});
    }

    // Last: it leaves a column in the value table.
    void newTimeParameterReachesTableAndMainThread()
    {
        m_fake.setAnswer(QStringLiteral("GetZeitparam.php"),
                         FakeHttpService::answer("<?xml version=\"1.0\"?><Params Name=\"Zeiten\"><Parameter>"
                                                 "<Displayname>Ort</Displayname><Typ>0</Typ><ID>1</ID><Size>40</Size>"
                                                 "<SortNr>1</SortNr><Visible>1</Visible></Parameter></Params>"));
        const SyncOutcome out = runSync(true, false, false);
        QVERIFY2(!out.failed, qPrintable(out.error));
        QCOMPARE(out.counter.ZeitParamNeu, 1);
        QCOMPARE(out.counter.ZeitParamDel, 0);
        QVERIFY(m_fixture.dialect().tableColumns(db(), QStringLiteral("ZeitParam")).size() >= 2);
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM ZeitParamDef")), QStringList{"1"});
        QTRY_COMPARE(AllParams()->ZeitParams()->Count(), 1);
        // Unchanged definitions change nothing the next time.
        const SyncOutcome again = runSync(true, false, false);
        QCOMPARE(again.counter.ZeitParamNeu, 0);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestPellixSynchronize)
#include "tst_PellixSynchronize.moc"
