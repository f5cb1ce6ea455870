#include "TestMain.h"
#include "VarodanError.h"

#include <QTest>

class TestVarodanError : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void carriesMessageAndTextNumber()
    {
        try {
            throw VarodanError(QStringLiteral("Größe ungültig"), 42);
        } catch (const std::runtime_error& e) {
            // what() is UTF-8 so logs keep umlauts
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Größe ungültig"));
            const auto* v = dynamic_cast<const VarodanError*>(&e);
            QVERIFY(v);
            QCOMPARE(v->textNumber(), 42);
        }
    }
};

VARODAN_TEST_GUILESS_MAIN(TestVarodanError)
#include "tst_VarodanError.moc"
