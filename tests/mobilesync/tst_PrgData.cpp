// Connection settings of the mobile account: addresses, download period, the settings file.
#include "IniFile.h"
#include "PrgData.h"
#include "ProgramInfo.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VarodanError.h"

#include <QFile>
#include <QTest>

// Checks TPrgData through its setters and through the settings file it loads and saves. Each data
// function supplies the rows its partner fetches. The file tests either write raw text and look at
// what Load() makes of it, or set fields, call Save() and read the result back as bytes and
// through a second object. All of it happens in a temporary settings directory chosen once, and
// init() deletes the file, so no case depends on what an earlier one stored.
class TestPrgData final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Set here because QTest runs initTestCase() before the first init(), and init() already
        // deletes a file by the name TPrgData gives it.
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
    }
    // QTest calls this before every test function and again before every data row, so the rows of
    // firstSyncDue also start without a file. Removing a missing file merely returns false, which
    // is ignored.
    void init() { QFile::remove(TPrgData().FileName()); }

    void urlSetter_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("allowPlain");
        QTest::addColumn<QString>("stored");  // "!" = refused
        // Differs from the stored address only in the empty row, where RealUrl() and Url() part.
        QTest::addColumn<QString>("readBack");
        // A missing scheme becomes https and a missing final slash is added.
        QTest::newRow("no scheme") << "host.example/p" << false << "https://host.example/p/" << "https://host.example/p/";
        QTest::newRow("https kept") << "https://h.example/x/" << false << "https://h.example/x/" << "https://h.example/x/";
        // Plain http needs no permission on the loopback address; the port survives and the slash
        // is appended.
        QTest::newRow("loopback http") << "http://127.0.0.1:8080/p" << false << "http://127.0.0.1:8080/p/" << "http://127.0.0.1:8080/p/";
        QTest::newRow("localhost http") << "http://localhost/p/" << false << "http://localhost/p/" << "http://localhost/p/";
        QTest::newRow("remote http refused") << "http://h.example/p/" << false << "!" << "";
        QTest::newRow("remote http allowed") << "http://h.example/p/" << true << "http://h.example/p/" << "http://h.example/p/";
        // Empty input is no error: RealUrl() gives the default address while Url() stays empty, so
        // the two remain distinguishable.
        QTest::newRow("empty is default") << "" << false << DefaultPellixUrl() << "";
    }
    void urlSetter()
    {
        QFETCH(QString, input);
        QFETCH(bool, allowPlain);
        QFETCH(QString, stored);
        QFETCH(QString, readBack);
        TPrgData d;
        // Must come before SetUrl(), which is where a plain remote address is refused.
        d.AllowPlainHttp = allowPlain;
        if (stored == QLatin1String("!")) {
            QVERIFY_THROWS_EXCEPTION(VarodanError, d.SetUrl(input));
            // A refused address leaves nothing behind: the fresh object still has no address after
            // the exception.
            QVERIFY(d.RealUrl().isEmpty());
            return;
        }
        d.SetUrl(input);
        QCOMPARE(d.RealUrl(), stored);
        QCOMPARE(d.Url(), readBack);
    }

    void firstSyncDate_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::newRow("week") << 0 << D(2024, 3, 31) << D(2024, 3, 24);
        QTest::newRow("two weeks") << 1 << D(2024, 3, 31) << D(2024, 3, 17);
        // One month before 31 March would be 31 February, so the day is clipped to the month's
        // last: 29 in 2024, 28 in 2023.
        QTest::newRow("month clipped") << 2 << D(2024, 3, 31) << D(2024, 2, 29);
        QTest::newRow("month clipped non-leap") << 2 << D(2023, 3, 31) << D(2023, 2, 28);
        QTest::newRow("two months") << 3 << D(2024, 3, 31) << D(2024, 1, 31);
        QTest::newRow("three months") << 4 << D(2024, 3, 31) << D(2023, 12, 31);
        // Clipped as well: September has 30 days.
        QTest::newRow("six months") << 5 << D(2024, 3, 31) << D(2023, 9, 30);
        // An index outside the list, too high or negative, gives a null date and not the nearest
        // period.
        QTest::newRow("out of range") << 7 << D(2024, 3, 31) << QDate();
        QTest::newRow("negative") << -1 << D(2024, 3, 31) << QDate();
    }
    void firstSyncDate()
    {
        QFETCH(int, index);
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        // The current day is passed in, so the result does not depend on the clock.
        QCOMPARE(TPrgData::FirstSyncDateFor(index, today), first);
    }

    void saveBeforeLoadWritesNothing()
    {
        TPrgData d;
        d.Firma = QStringLiteral("F");
        // Save() does nothing until Load() has run, even with a field set.
        d.Save();
        QVERIFY(!QFile::exists(d.FileName()));
        d.Load();  // no file: defaults, but loaded
        QVERIFY(d.Loaded());
        // Without a file the address stays empty, unlike after SetUrl(""), which puts the default
        // in place.
        QVERIFY(d.RealUrl().isEmpty());
        d.Save();
        QVERIFY(QFile::exists(d.FileName()));
    }

    void roundTripScramblesSecretsAndKeepsOtherKeys()
    {
        const QString file = TPrgData().FileName();
        // Seeds a key that the test never sets through TPrgData, and a date in day.month.year
        // form.
        WriteTestFile(file, "[Data]\nOther=keep me\n[Sync]\nLastSyncDate=05.04.2024\n");
        TPrgData d;
        d.Load();
        // 05.04.2024 is read as 5 April, not 4 May.
        QCOMPARE(d.LastSyncDate, D(2024, 4, 5));
        d.Firma = QStringLiteral("Firma GmbH");
        d.Username = QStringLiteral("MUELLER");
        // Holds characters that carry meaning in key=value text and one outside ASCII; all must
        // survive the round trip.
        d.Password = QStringLiteral("s3cr&t=ä");
        d.SetUrl(QStringLiteral("host.example/p"));
        d.ZeitraumIndex = 4;
        d.isVarodan = true;
        d.LastSyncDate = D(2024, 5, 6);
        d.UnconfirmedIds = {201, 205};
        d.Save();

        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        // The password is searched by its plain beginning, so it would be found even if only its
        // special characters were written differently.
        for (const char* secret : {"Firma GmbH", "MUELLER", "s3cr"})
            QVERIFY2(!raw.contains(secret), secret);
        QVERIFY(raw.contains("Other=keep me"));
        // The date was read in day.month.year form but is written back in ISO form.
        QVERIFY(raw.contains("LastSyncDate=2024-05-06"));
        // The file may carry no read or write permission for group or others.
        QCOMPARE(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

        TPrgData back;
        back.Load();
        QCOMPARE(back.Firma, d.Firma);
        QCOMPARE(back.Username, d.Username);
        QCOMPARE(back.Password, d.Password);
        QCOMPARE(back.RealUrl(), QStringLiteral("https://host.example/p/"));
        QCOMPARE(back.ZeitraumIndex, 4);
        QVERIFY(back.isVarodan);
        QCOMPARE(back.LastSyncDate, D(2024, 5, 6));
        QCOMPARE(back.UnconfirmedIds, (QList<qint64>{201, 205}));
    }

    // Only an account that never synchronised is sent to the synchronisation.
    void firstSyncDue_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QDate>("lastSync");
        QTest::addColumn<bool>("due");
        // A null date alone is not enough: without a user name no synchronisation is due.
        QTest::newRow("no account") << "" << QDate() << false;
        QTest::newRow("account never synchronised") << "NEU" << QDate() << true;
        QTest::newRow("account synchronised") << "NEU" << D(2024, 5, 6) << false;
    }
    void firstSyncDue()
    {
        QFETCH(QString, username);
        QFETCH(QDate, lastSync);
        QFETCH(bool, due);
        TPrgData stored;
        // Needed although there is no file yet, since Save() writes nothing on an object that was
        // never loaded.
        stored.Load();
        stored.Username = username;
        stored.LastSyncDate = lastSync;
        stored.Save();
        TPrgData d;  // read from the file
        // d was not loaded here, yet the second row expects true, so FirstSyncDue() has to fetch
        // the stored values itself.
        QCOMPARE(FirstSyncDue(d), due);
        QVERIFY(FirstSyncText().startsWith(QStringLiteral("Zunächst müssen die Stammdaten")));
    }

    void loadRefusesPlainRemoteAddressAndBadDate()
    {
        WriteTestFile(TPrgData().FileName(),
                      "[User]\nUrl=http://h.example/p/\n[Sync]\nLastSyncDate=garbage\nUnbestaetigt=3,x,-1,,7\n");
        TPrgData d;
        d.Load();
        // Load() does not throw for a plain remote address as SetUrl() does; it falls back to the
        // default.
        QCOMPARE(d.RealUrl(), DefaultPellixUrl());
        QVERIFY(d.LastSyncDate.isNull());
        // From "3,x,-1,,7" the text, the negative number and the empty part are dropped, and the
        // rest keeps its order.
        QCOMPARE(d.UnconfirmedIds, (QList<qint64>{3, 7}));
        // The permission stands after the address in the file, so the address cannot be judged
        // before the permission is read.
        WriteTestFile(TPrgData().FileName(), "[User]\nUrl=http://h.example/p/\n[Sync]\nAllowPlainHttp=1\n");
        d.Load();
        QCOMPARE(d.RealUrl(), QStringLiteral("http://h.example/p/"));
    }
};

VARODAN_TEST_GUILESS_MAIN(TestPrgData)
#include "tst_PrgData.moc"
