// The project window's pushes to the mobile service, against a recording client.
#include "PrjMobilWork.h"
#include "PrjPostWork.h"
#include "TestMain.h"

#include <QTest>

namespace {

struct PrjMobilRecorder {
    bool sync = true;
    QStringList calls;
    TPrjMobil mobil()
    {
        TPrjMobil m;
        m.SyncOn = [this] { return sync; };
        m.UploadPrj = [this](const QString& nr, const QString& bez, bool tlSpec) {
            calls << QStringLiteral("UploadPrj %1 %2 %3").arg(nr, bez, tlSpec ? u"1" : u"0");
            return true;
        };
        m.UploadTeilleistAlle = [this](const QString& nr) { calls << QStringLiteral("UploadTeilleistAlle ") + nr; };
        return m;
    }
};

}  // namespace

class TstPrjMobilWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nachPost_data();
    void nachPost();
    void neu_data();
    void neu();
};

void TstPrjMobilWork::nachPost_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("altNr");
    QTest::addColumn<QString>("bezAlt");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("description changed") << true << "A" << "Alt" << QStringList{QStringLiteral("UploadPrj B Neu 1")};
    QTest::newRow("only the number changed") << true << "A" << "Neu" << QStringList();
    QTest::newRow("new project") << true << QString::fromLatin1(PrjNrInsertMarker) << "Alt" << QStringList();
    QTest::newRow("synchronisation off") << false << "A" << "Alt" << QStringList();
}

void TstPrjMobilWork::nachPost()
{
    QFETCH(bool, sync);
    QFETCH(QString, altNr);
    QFETCH(QString, bezAlt);
    QFETCH(QStringList, calls);
    PrjMobilRecorder rec;
    rec.sync = sync;
    PrjMobilNachPost(rec.mobil(), altNr, QStringLiteral("B"), bezAlt, QStringLiteral("Neu"));
    QCOMPARE(rec.calls, calls);
}

void TstPrjMobilWork::neu_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("on") << true
                        << QStringList{QStringLiteral("UploadPrj N Rathaus 1"), QStringLiteral("UploadTeilleistAlle N")};
    QTest::newRow("off") << false << QStringList();
}

void TstPrjMobilWork::neu()
{
    QFETCH(bool, sync);
    QFETCH(QStringList, calls);
    PrjMobilRecorder rec;
    rec.sync = sync;
    PrjMobilNeu(rec.mobil(), QStringLiteral("N"), QStringLiteral("Rathaus"));
    QCOMPARE(rec.calls, calls);
}

VARODAN_TEST_GUILESS_MAIN(TstPrjMobilWork)
#include "tst_PrjMobilWork.moc"
