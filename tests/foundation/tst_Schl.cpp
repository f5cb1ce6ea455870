#include "Schl.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QStringDecoder>
#include <QTest>

class TestSchl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { SetSchlKey(DefaultSchlKey()); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("geheim123");
        QTest::newRow("umlauts and euro") << QStringLiteral("Größe€ß");
        QTest::newRow("longer than the key") << QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
        QString everyByte;  // every character of the code page, so scrambled bytes take every value
        QStringDecoder decoder("windows-1252");
        QByteArray all;
        for (int b = 1; b < 256; ++b)
            all += char(b);
        everyByte = decoder.decode(all);
        QTest::newRow("every code page character") << everyByte;
    }
    void roundTrip()
    {
        QFETCH(QString, password);
        const QString stored = TSchlWork::EncodeSchl(password);
        QVERIFY(stored.isEmpty() || stored.startsWith('#'));
        if (!password.isEmpty())
            QVERIFY(stored != TSchlWork::StringToChr(password));  // really scrambled
        QCOMPARE(TSchlWork::DecodeSchl(stored), password);

        QString text = password;
        TSchlWork::VerschluesselnExt(text);
        TSchlWork::VerschluesselnExt(text);
        QCOMPARE(text, password);
        QCOMPARE(TSchlWork::ChrToString(TSchlWork::StringToChr(password)), password);
    }

    void keyCyclesEveryTwentyBytes()
    {
        const QByteArray key = DefaultSchlKey();
        QCOMPARE(key.size(), 20);
        QByteArray bytes(21, 'x');
        TSchlWork::VerschluesselnAnsiString(bytes);
        QCOMPARE(bytes.at(0), char('x' ^ key.at(0)));
        QCOMPARE(bytes.at(19), char('x' ^ key.at(19)));
        QCOMPARE(bytes.at(20), bytes.at(0));
    }

    void codeText()
    {
        QCOMPARE(TSchlWork::StringToChr(QStringLiteral("abc")), QStringLiteral("#97#98#99"));
        QCOMPARE(TSchlWork::StringToChr(QStringLiteral("ä")), QStringLiteral("#228"));
        QCOMPARE(TSchlWork::ChrToString(QString()), QString());
    }

    void readCodeText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "#97#98#99" << "abc";
        QTest::newRow("no leading #") << "97#98" << "ab";
        QTest::newRow("text before first digit") << "xy#97" << "a";
        QTest::newRow("low 8 bits") << "#353" << "a";  // 353 = 256 + 97
        QTest::newRow("trailing #") << "#97#" << "a";
    }
    void readCodeText()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QCOMPARE(TSchlWork::ChrToString(code), text);
    }

    void errors()
    {
        QVERIFY_THROWS_EXCEPTION(VarodanError, TSchlWork::ChrToString(QStringLiteral("#97 #98")));
        QVERIFY_THROWS_EXCEPTION(VarodanError, TSchlWork::DecodeSchl(QStringLiteral("#9x")));
        // a stored text that is not exactly what EncodeSchl writes is damaged
        for (const char* damaged : {"#4#", "#", "4#5", "#256", "#045", "x#97", "#97\n"})
            QVERIFY_THROWS_EXCEPTION(VarodanError, TSchlWork::DecodeSchl(QString::fromLatin1(damaged)));
        QVERIFY_THROWS_EXCEPTION(VarodanError, TSchlWork::ChrToString(QStringLiteral("#99999999999")));
        // a character the code page lacks would silently become another password
        QVERIFY_THROWS_EXCEPTION(VarodanError, TSchlWork::EncodeSchl(QStringLiteral("Łódź")));
        QVERIFY_THROWS_EXCEPTION(VarodanError, SetSchlKey(QByteArray()));
    }

    void replacedKey()
    {
        const QString storedWithDefault = TSchlWork::EncodeSchl(QStringLiteral("geheim"));
        SetSchlKey(QByteArray("\x01\x02\x03", 3));
        const QString stored = TSchlWork::EncodeSchl(QStringLiteral("geheim"));
        QVERIFY(stored != storedWithDefault);
        QCOMPARE(stored, QStringLiteral("#102#103#107#100#107#110"));  // g^1 e^2 h^3 e^1 i^2 m^3
        QCOMPARE(TSchlWork::DecodeSchl(stored), QStringLiteral("geheim"));
        QVERIFY(TSchlWork::DecodeSchl(storedWithDefault) != QStringLiteral("geheim"));
    }
};

VARODAN_TEST_GUILESS_MAIN(TestSchl)
#include "tst_Schl.moc"
