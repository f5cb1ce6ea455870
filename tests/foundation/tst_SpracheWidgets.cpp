/*
 * Checks how loaded texts reach real widgets and menus. A small language file is written and
 * loaded, then a form and a menu bar are built whose parts carry a number in their "tag" property,
 * and the loader replaces each caption with the text of that number. The form's entries are chosen
 * by its object name, and entry 0 becomes the window title.
 */
#include "MessageDlg.h"
#include "Sprache.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

class TestSpracheWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionsByTag()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("strings_tst.txt"));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[MAINMENU]\n1\tDatei\n2\t&Öffnen\n3\tTiefer\n"
                "[FORMS]\nDlgTest\n0\t\tTitel\n1\t\tKnopf\n2\t\t<a href=\"x\">Beschriftung</a>\n3\t\tGruppe\n4\t\tSeite\n5\t\tHinweis\n"
                "6\t\tAuswahl\n");
        // Closing writes the buffered bytes to disk; the loader opens the file by name and would
        // otherwise find it empty.
        f.close();
        TSprachStringsTxt s;
        s.LoadFromFile(name);

        QWidget form;
        // This must equal the line "DlgTest" in the file, as it selects the group of entries.
        form.setObjectName(QStringLiteral("DlgTest"));
        auto* button = new QPushButton(QStringLiteral("x"), &form);
        button->setProperty("tag", 1);
        auto* label = new QLabel(QStringLiteral("x"), &form);
        label->setProperty("tag", 2);
        auto* group = new QGroupBox(QStringLiteral("x"), &form);
        group->setProperty("tag", 3);
        auto* tabs = new QTabWidget(&form);
        auto* page = new QWidget;
        // The tag sits on the page, but the text goes to the tab that the QTabWidget shows for it.
        page->setProperty("tag", 4);
        tabs->addTab(page, QStringLiteral("x"));
        // A combo box has no caption of its own, so its text becomes the tooltip.
        auto* combo = new QComboBox(&form);
        combo->setProperty("tag", 5);
        // A child of the group box, not of the form: nested widgets must be reached as well.
        auto* check = new QCheckBox(QStringLiteral("x"), group);
        check->setProperty("tag", 6);
        auto* missing = new QLabel(QStringLiteral("x"), &form);
        missing->setProperty("tag", 99);
        auto* untagged = new QLabel(QStringLiteral("keep"), &form);

        s.LoadFormStrings(&form);
        QCOMPARE(form.windowTitle(), QStringLiteral("Titel"));
        QCOMPARE(button->text(), QStringLiteral("Knopf"));
        // Text from the file is plain text: markup in it is no link.
        QCOMPARE(label->text(), QStringLiteral("<a href=\"x\">Beschriftung</a>"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(group->title(), QStringLiteral("Gruppe"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Seite"));
        QCOMPARE(combo->toolTip(), QStringLiteral("Hinweis"));
        QCOMPARE(check->text(), QStringLiteral("Auswahl"));
        // A tag without an entry clears the caption, whereas a widget without a tag keeps what it
        // had.
        QCOMPARE(missing->text(), QString());
        QCOMPARE(untagged->text(), QStringLiteral("keep"));

        QMenuBar bar;
        QMenu* file = bar.addMenu(QStringLiteral("x"));
        // For a menu the tag belongs on its menuAction, not on the QMenu object.
        file->menuAction()->setProperty("tag", 1);
        QAction* open = file->addAction(QStringLiteral("x"));
        open->setProperty("tag", 2);
        QMenu* deeper = file->addMenu(QStringLiteral("sub"));
        QAction* third = deeper->addAction(QStringLiteral("third level"));
        third->setProperty("tag", 3);
        s.LoadMainMenuStrings(&bar);
        QCOMPARE(file->title(), QStringLiteral("Datei"));
        QCOMPARE(open->text(), QStringLiteral("&Öffnen"));
        QCOMPARE(third->text(), QStringLiteral("third level"));  // two levels only
    }
};

VARODAN_TEST_MAIN(TestSpracheWidgets)
#include "tst_SpracheWidgets.moc"
