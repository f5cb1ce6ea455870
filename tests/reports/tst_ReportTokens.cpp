/*
 * Checks how names in square brackets in report headers and footers are replaced.
 * ExpandReportTokens gets only the text and the export flag, so the language texts, the company
 * and the user name have to be in global state before the first row runs; they are taken back
 * after the last. Some names become ## markers and others their value at once, and for the date
 * the export flag decides which.
 */
#include "ConnectionGlobals.h"
#include "Global.h"
#include "ReportTokens.h"
#include "Sprache.h"
#include "TestMain.h"

#include <QDate>
#include <QTest>

// Header and footer tokens: the names are the German language texts of the shipped file.
class TestReportTokens final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        // Fails the whole run here when the language texts are not loaded; otherwise the rows
        // below would fail without showing the cause.
        QCOMPARE(SprachStrings()->LoadStr(3030), QStringLiteral("Seite"));
        SetFirma(std::make_unique<TFirma>());
        Firma()->name = QStringLiteral("Büro [Nord]");
        SetCurrentUserName(QStringLiteral("MS"));
    }
    void cleanupTestCase()
    {
        SetSprachStrings(nullptr);
        SetFirma(nullptr);
        SetCurrentUserName({});
    }

    void expand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("forExport");
        QTest::addColumn<QString>("expected");
        // the program's German date, whatever the machine's locale
        const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        QTest::newRow("page of pages") << "[Seite]/[Anz.Seiten]" << false << "##PAGE##/##ANZ##";
        QTest::newRow("second page-count name") << "[Seitenzahl]" << true << "##ANZ##";
        QTest::newRow("date for print") << "Stand [Datum]" << false << "Stand " + today;
        QTest::newRow("date for export") << "Stand [Datum]" << true << "Stand ##DATE##";
        QTest::newRow("time for export") << "[Uhrzeit]" << true << "##TIME##";
        // the company name holds brackets itself: they are not scanned again
        QTest::newRow("company and user") << "[Firma] - [Benutzer]" << false << "Büro [Nord] - MS";
        QTest::newRow("other letter case kept") << "[seite]" << false << "[seite]";
        QTest::newRow("unknown name kept, scan goes on") << "[Kunde] [Seite]" << false << "[Kunde] ##PAGE##";
        // Only the closed token is replaced; the open rest is copied as it stands.
        QTest::newRow("no closing bracket") << "[Seite] [Seite" << false << "##PAGE## [Seite";
        QTest::newRow("empty brackets") << "[]x" << false << "[]x";
        // The inner [Seite] is not picked out: the text comes back unchanged.
        QTest::newRow("nested opening") << "[[Seite]" << false << "[[Seite]";
        QTest::newRow("empty text") << "" << false << "";
    }
    void expand()
    {
        QFETCH(QString, text);
        QFETCH(bool, forExport);
        QTEST(ExpandReportTokens(text, forExport), "expected");
    }
};

VARODAN_TEST_GUILESS_MAIN(TestReportTokens)
#include "tst_ReportTokens.moc"
