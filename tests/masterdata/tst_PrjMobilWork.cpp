// The project window's pushes to the mobile service, as the calls a client makes of them; the
// status parameter and the closed flag of the customer option.
#include "PrjMobilWork.h"
#include "PrjPostWork.h"
#include "PrjQuarneWork.h"
#include "TestMain.h"

#include <QTest>

namespace {

// The client's calls the pushes come to, in their order.
QStringList prjMobilCalls(const TPrjMobilPushes& pushes)
{
    QStringList calls;
    // For a project push the text carries number, description and a closing 1, for example
    // "UploadPrj B Neu 1"; a kind not expected here turns into "other" and fails the comparison.
    for (const TPrjMobilPush& p : pushes)
        calls << (p.art == TPrjMobilPush::Art::Projekt ? QStringLiteral("UploadPrj %1 %2 1").arg(p.prjNr, p.bez)
                  : p.art == TPrjMobilPush::Art::Teilleistungen ? QString(QStringLiteral("UploadTeilleistAlle ") + p.prjNr)
                                                                : QString(QStringLiteral("other ") + p.prjNr));
    return calls;
}

}  // namespace

// Feeds plain values to the push and status functions and compares what they return; no database
// or tree is involved. Functions that return pushes go through prjMobilCalls, so both the kind of
// push and its order are checked.
class TstPrjMobilWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nachPost_data();
    void nachPost();
    void neu_data();
    void neu();
    void quarneAbschl_data();
    void quarneAbschl();
    void quarneStatus_data();
    void quarneStatus();
};

void TstPrjMobilWork::nachPost_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("altNr");
    QTest::addColumn<QString>("bezAlt");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("description changed") << true << "A" << "Alt" << QStringList{QStringLiteral("UploadPrj B Neu 1")};
    // The project goes from A to B here, yet a new number alone brings no push; the description
    // decides.
    QTest::newRow("only the number changed") << true << "A" << "Neu" << QStringList();
    // The marker in place of an old number means the record was just inserted. The description
    // differs as well, but the post pushes nothing for it.
    QTest::newRow("new project") << true << QString::fromLatin1(PrjNrInsertMarker) << "Alt" << QStringList();
    QTest::newRow("synchronisation off") << false << "A" << "Alt" << QStringList();
}

void TstPrjMobilWork::nachPost()
{
    QFETCH(bool, sync);
    QFETCH(QString, altNr);
    QFETCH(QString, bezAlt);
    QFETCH(QStringList, calls);
    QCOMPARE(prjMobilCalls(PrjMobilNachPost(sync, altNr, QStringLiteral("B"), bezAlt, QStringLiteral("Neu"))), calls);
}

void TstPrjMobilWork::neu_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QStringList>("calls");
    // The project comes before its partial services, and the list comparison fails if the order is
    // swapped.
    QTest::newRow("on") << true
                        << QStringList{QStringLiteral("UploadPrj N Rathaus 1"), QStringLiteral("UploadTeilleistAlle N")};
    QTest::newRow("off") << false << QStringList();
}

void TstPrjMobilWork::neu()
{
    QFETCH(bool, sync);
    QFETCH(QStringList, calls);
    QCOMPARE(prjMobilCalls(PrjMobilNeu(sync, QStringLiteral("N"), QStringLiteral("Rathaus"))), calls);
}

void TstPrjMobilWork::quarneAbschl_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("stored");
    // The return value of the call: whether the status in the grid differs from the stored one.
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("closed");  // after the call, starting from open
    QTest::newRow("set to done") << "Erledigt" << "Aktiv" << true << true;
    QTest::newRow("first status, done") << "Erledigt" << "" << true << true;
    QTest::newRow("set to active") << "Aktiv" << "Erledigt" << true << false;
    // The flag stays open although the status is "Erledigt", because without a change the call
    // leaves it alone.
    QTest::newRow("unchanged") << "Erledigt" << "Erledigt" << false << false;
    // Counts as a change against the empty stored status, but only the exact spelling "Erledigt"
    // closes the project.
    QTest::newRow("case matters") << "erledigt" << "" << true << false;
}

void TstPrjMobilWork::quarneAbschl()
{
    QFETCH(QString, grid);
    QFETCH(QString, stored);
    QFETCH(bool, changed);
    QFETCH(bool, closed);
    bool abgeschlossen = false;
    QCOMPARE(QuarneAbschlAusStatus(grid, stored, abgeschlossen), changed);
    QCOMPARE(abgeschlossen, closed);
}

void TstPrjMobilWork::quarneStatus_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("status");
    // The status to be written; empty means the present one stays.
    QTest::addColumn<QString>("write");
    QTest::newRow("closed") << true << "Aktiv" << "Erledigt";
    QTest::newRow("closed, already done") << true << "Erledigt" << "";
    QTest::newRow("reopened from done") << false << "Erledigt" << "Aktiv";
    // Reopening replaces only "Erledigt" by "Aktiv"; another status such as "Angebot" does not
    // contradict an open project and is kept.
    QTest::newRow("reopened, other status") << false << "Angebot" << "";
}

void TstPrjMobilWork::quarneStatus()
{
    QFETCH(bool, closed);
    QFETCH(QString, status);
    QFETCH(QString, write);
    QCOMPARE(QuarneStatusNachAbschl(closed, status), write);
}

VARODAN_TEST_GUILESS_MAIN(TstPrjMobilWork)
#include "tst_PrjMobilWork.moc"
