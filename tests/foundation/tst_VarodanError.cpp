/*
 * Checks how exceptions turn into text for the user. VarodanError carries a message and a text
 * number; ExceptionText() takes any std::exception and picks that message, the UTF-8 text of
 * what(), or a general German sentence. raise() throws one exception for each kind number, and the
 * data rows pair that number with the expected text.
 */
#include "ExceptionText.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QTest>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// A kind of the system's errors whose what() is not its message.
class DetailError final : public VarodanError {
public:
    // The message and what() differ on purpose, so a test can tell which of the two
    // ExceptionText() used.
    DetailError() : VarodanError(QStringLiteral("Datei gesperrt")) {}
    const char* what() const noexcept override { return "SQLITE_BUSY: database is locked"; }
};

// The numbers match the "kind" column of exceptionText_data(), so a new case needs a row there. No
// branch returns, as [[noreturn]] demands.
[[noreturn]] void raise(int kind)
{
    switch (kind) {
    case 0:
        throw VarodanError(QStringLiteral("Größe ungültig"), 42);
    case 1:
        throw DetailError();
    case 2:
        throw std::runtime_error("Überlauf in Zeile 3");
    case 3:
        throw std::bad_alloc();
    case 4:
        throw std::bad_function_call();
    default:
        throw std::exception();
    }
}

}  // namespace

class TestVarodanError : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void carriesMessageAndTextNumber()
    {
        try {
            // Caught as std::runtime_error, so handlers written for standard errors also get this
            // one.
            throw VarodanError(QStringLiteral("Größe ungültig"), 42);
        } catch (const std::runtime_error& e) {
            // what() is UTF-8 so logs keep umlauts
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Größe ungültig"));
            const auto* v = dynamic_cast<const VarodanError*>(&e);
            QVERIFY(v);
            QCOMPARE(v->textNumber(), 42);
        }
    }

    void exceptionText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("system error") << 0 << QStringLiteral("Größe ungültig");
        QTest::newRow("system error: its message, not what()") << 1 << QStringLiteral("Datei gesperrt");
        QTest::newRow("standard error as UTF-8") << 2 << QStringLiteral("Überlauf in Zeile 3");
        // what() of these is their class name, which no box shows
        QTest::newRow("out of memory") << 3 << QStringLiteral("Nicht genug Arbeitsspeicher für diesen Vorgang; er wurde abgebrochen.");
        QTest::newRow("standard error named by its class") << 4 << QStringLiteral("Interner Programmfehler; der Vorgang wurde abgebrochen.");
        QTest::newRow("plain standard exception") << 5 << QStringLiteral("Interner Programmfehler; der Vorgang wurde abgebrochen.");
    }
    void exceptionText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        try {
            // Caught by reference to the base class, which keeps the real type of the exception; a
            // copy would lose it.
            raise(kind);
        } catch (const std::exception& e) {
            QCOMPARE(ExceptionText(e), text);
        }
    }
};

VARODAN_TEST_GUILESS_MAIN(TestVarodanError)
#include "tst_VarodanError.moc"
