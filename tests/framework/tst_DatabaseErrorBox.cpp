// A database error as the user meets it, on both engines: the engine's own text only under
// "Details" and in the log, the German summary on top; a refusal of the database layer as it is.
#include "DatabaseErrorBox.h"
#include "DriverError.h"
#include "EngineErrorNotice.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <exception>
#include <optional>

namespace {

QStringList& logged()
{
    static QStringList lines;
    return lines;
}

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        logged() << text;
}

}  // namespace

class TstDatabaseErrorBox : public QObject {
    Q_OBJECT
    TestDatabase m_db;
    QStringList m_messages;
    TMsgDlgPresenter m_previous;

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_db);
        m_previous = SetMsgDlgPresenter(RecordMessages(m_messages));
    }
    void cleanupTestCase()
    {
        SetMsgDlgPresenter(m_previous);
        SetDatabaseErrorResponder(nullptr);
    }
    void init()
    {
        m_messages.clear();
        logged().clear();
    }

    // A statement the engine refuses: the box leads with German words; the engine's text and
    // the statement wait under "Details" and go to the log.
    void engineErrorInGerman()
    {
        bool thrown = false;
        try {
            ExecSql(m_db.db(), QStringLiteral("SELECT Gibts FROM KeineSolcheTabelle"));
        } catch (const DatabaseError& e) {
            thrown = true;
            QString summary, details;
            bool detailsHidden = false;
            SetDatabaseErrorResponder([&](TDatabaseErrorBox& box) {
                box.show();
                summary = driver::Child<QLabel>(&box, "LabelSummary")->text();
                detailsHidden = !driver::Child<QPlainTextEdit>(&box, "MemoDetails")->isVisible();
                QTest::mouseClick(driver::Child<QPushButton>(&box, "BtnDetails"), Qt::LeftButton);
                QVERIFY(driver::Child<QPlainTextEdit>(&box, "MemoDetails")->isVisible());
                details = driver::Child<QPlainTextEdit>(&box, "MemoDetails")->toPlainText();
                box.grab().save(TestPicturePath(QStringLiteral("database-error.png")));
                QTest::mouseClick(driver::Child<QPushButton>(&box, "BtnOK"), Qt::LeftButton);
            });
            const QtMessageHandler old = qInstallMessageHandler(keepWarnings);
            ShowDatabaseError(e);
            qInstallMessageHandler(old);
            QVERIFY(detailsHidden);
            QCOMPARE(summary, DatabaseErrorSummary(e.kind()));
            QVERIFY2(!summary.contains(QStringLiteral("KeineSolcheTabelle"), Qt::CaseInsensitive), qPrintable(summary));
            QVERIFY2(details.contains(QStringLiteral("KeineSolcheTabelle"), Qt::CaseInsensitive), qPrintable(details));
            const auto* driver = dynamic_cast<const DriverError*>(&e);
            QVERIFY(driver);
            QVERIFY(details.startsWith(driver->driverText().section(QLatin1Char('\n'), 0, 0)));
            QVERIFY2(logged().join(u'|').contains(QStringLiteral("KeineSolcheTabelle"), Qt::CaseInsensitive),
                     qPrintable(logged().join(u'|')));
            QVERIFY(m_messages.isEmpty());
        }
        QVERIFY(thrown);
    }

    // Every kind says what happened and what to do, without the engine's words.
    void summaries_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("part");
        QTest::newRow("connection") << int(DbErrorKind::Connection) << "Verbindung zum Datenbankserver";
        QTest::newRow("locked") << int(DbErrorKind::Locked) << "anderen Arbeitsplatz";
        QTest::newRow("other") << int(DbErrorKind::Other) << "Details an den Support";
    }
    void summaries()
    {
        QFETCH(int, kind);
        QFETCH(QString, part);
        const DriverError e(QStringLiteral("server closed the connection unexpectedly"), DbErrorKind(kind),
                            QStringLiteral("server closed the connection unexpectedly"));
        QString summary;
        SetDatabaseErrorResponder([&summary](TDatabaseErrorBox& box) {
            summary = driver::Child<QLabel>(&box, "LabelSummary")->text();
        });
        const QtMessageHandler old = qInstallMessageHandler(keepWarnings);
        ShowDatabaseError(e);
        qInstallMessageHandler(old);
        QVERIFY2(summary.contains(part), qPrintable(summary));
        QVERIFY(summary.contains(QStringLiteral("Bitte")));
        QVERIFY(!summary.contains(QStringLiteral("server closed")));
    }

    // The database layer's own refusal is already meant for the user: shown as it is.
    void ownRefusalAsItIs()
    {
        SetDatabaseErrorResponder([](TDatabaseErrorBox&) { QFAIL("no engine error"); });
        ShowDatabaseError(DatabaseError(QStringLiteral("Die Abfrage liefert zu viele Zeilen.")));
        QCOMPARE(m_messages, QStringList{QStringLiteral("Die Abfrage liefert zu viele Zeilen.")});
    }

    // A refusal after a failed step says that step first (the window then shows the refusal);
    // any other error, and no failure at all, says nothing here.
    void failedStepSaidFirst_data()
    {
        QTest::addColumn<int>("error");  // 0 plain refusal, 1 after a failed step, 2 after a step without failure
        QTest::addColumn<QStringList>("said");
        QTest::newRow("plain refusal") << 0 << QStringList{};
        QTest::newRow("after a failed step") << 1 << QStringList{QStringLiteral("Fehler beim Umbenennen: kaputt")};
        QTest::newRow("after a step without failure") << 2 << QStringList{};
    }
    void failedStepSaidFirst()
    {
        QFETCH(int, error);
        QFETCH(QStringList, said);
        const TActionFailure step{std::make_exception_ptr(VarodanError(QStringLiteral("kaputt"))),
                                  QStringLiteral("Das Umbenennen ist fehlgeschlagen."),
                                  QStringLiteral("Fehler beim Umbenennen: kaputt")};
        std::exception_ptr thrown;
        if (error == 0)
            thrown = std::make_exception_ptr(VarodanError(QStringLiteral("Abgelehnt"), 9936));
        else
            thrown = std::make_exception_ptr(
                TFailedStepError(QStringLiteral("Abgelehnt"), 9936, error == 1 ? std::optional(step) : std::nullopt));
        ShowFailedStep(thrown);
        QCOMPARE(m_messages, said);
        m_messages.clear();
        ShowActionFailure(std::optional<TActionFailure>{});
        QVERIFY(m_messages.isEmpty());
    }
};

VARODAN_TEST_MAIN(TstDatabaseErrorBox)
#include "tst_DatabaseErrorBox.moc"
