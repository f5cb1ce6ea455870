#include "TestMain.h"
#include "TranslateShortCutText.h"

#include <QAction>
#include <QMenu>
#include <QTest>

class TestShortCutText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("shortcut");  // QKeyCombination::toCombined
        QTest::addColumn<QString>("text");
        const int de = int(TLanguageType::lgSCGerman);
        const int en = int(TLanguageType::lgSCEnglish);
        QTest::newRow("de Ctrl+Delete") << de << QKeyCombination(Qt::ControlModifier, Qt::Key_Delete).toCombined() << "Strg+Entf";
        QTest::newRow("de Shift+F5") << de << QKeyCombination(Qt::ShiftModifier, Qt::Key_F5).toCombined() << "Umsch+F5";
        QTest::newRow("de Ctrl+Alt+A") << de << QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_A).toCombined()
                                       << "Strg+Alt+A";
        QTest::newRow("de modifier order") << de
            << QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Home).toCombined()
            << "Umsch+Strg+Alt+Pos1";
        QTest::newRow("de Page down") << de << QKeyCombination(Qt::Key_PageDown).toCombined() << "BildAb";
        QTest::newRow("de keypad Enter") << de << QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter).toCombined() << "Return";
        QTest::newRow("en keypad 7") << en << QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_7).toCombined()
                                     << "Ctrl+7";
        QTest::newRow("en F24") << en << QKeyCombination(Qt::Key_F24).toCombined() << "F24";
        QTest::newRow("en Space") << en << QKeyCombination(Qt::ShiftModifier, Qt::Key_Space).toCombined() << "Shift+Space";
        QTest::newRow("other key: toolkit name") << en << QKeyCombination(Qt::ControlModifier, Qt::Key_Comma).toCombined() << "Ctrl+,";
        QTest::newRow("no key") << en << QKeyCombination(Qt::ControlModifier, Qt::Key_unknown).toCombined() << "";
    }
    void texts()
    {
        QFETCH(int, language);
        QFETCH(int, shortcut);
        QFETCH(QString, text);
        TTranslateShortCutText t;
        t.SetLanguage(TLanguageType(language));
        QCOMPARE(t.ShortCutToText(QKeyCombination::fromCombined(shortcut)), text);
    }

    void defaultUsesTheToolkitNames()
    {
        TTranslateShortCutText t;
        const QKeyCombination key(Qt::ControlModifier, Qt::Key_Delete);
        QCOMPARE(t.ShortCutToText(key), QKeySequence(key).toString(QKeySequence::NativeText));
    }

    void menusShowTheTexts()
    {
        QMenu menu;
        QAction* del = menu.addAction(QStringLiteral("Löschen"));
        del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
        QAction* plain = menu.addAction(QStringLiteral("Ohne"));

        TTranslateShortCutText t;
        t.SetLanguage(TLanguageType::lgSCGerman);
        QCOMPARE(del->text(), QStringLiteral("Löschen\tStrg+Entf"));
        QCOMPARE(plain->text(), QStringLiteral("Ohne"));

        // items added later and changed shortcuts follow too
        QAction* later = menu.addAction(QStringLiteral("Neu"));
        later->setShortcut(QKeySequence(Qt::Key_Insert));
        QCOMPARE(later->text(), QStringLiteral("Neu\tEinfg"));
        del->setShortcut(QKeySequence(Qt::Key_F2));
        QCOMPARE(del->text(), QStringLiteral("Löschen\tF2"));

        t.SetEnabled(false);  // the toolkit's own texts again
        QCOMPARE(del->text(), QStringLiteral("Löschen"));
        QCOMPARE(later->text(), QStringLiteral("Neu"));
    }
};

VARODAN_TEST_MAIN(TestShortCutText)
#include "tst_ShortCutText.moc"
