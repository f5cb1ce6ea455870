/*
 * Checks how a window's geometry and state are stored and restored. The table test feeds PlaceForm
 * with made-up screens, so the placement rules are tested without depending on the real desktop.
 * The other tests save real widgets and load them again, through the registry store or an ini
 * file, with the widget's object name as section. A callback can add values of its own to the same
 * store. Window states are numbers throughout: 0 normal, 1 minimised, 2 maximised, and -1 for
 * nothing stored.
 */
#include "ExtIniFile.h"
#include "FormPosition.h"
#include "IniFile.h"
#include "ProgramInfo.h"
#include "TestMain.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

Q_DECLARE_METATYPE(QList<QRect>)

class TestFormPosition : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<int>("storedState");
        QTest::addColumn<bool>("resetMaximized");
        QTest::addColumn<bool>("keepOnDesktop");
        QTest::addColumn<int>("defaultState");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("state");
        const QList<QRect> one{QRect(0, 0, 1920, 1080)};
        const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        // The main screen starts at 0, so a screen to its left has negative coordinates. A
        // negative position alone is therefore no sign of a lost window.
        const QList<QRect> leftOfMain{QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1920, 1080)};
        // Stands for the designed geometry. It must equal the rectangle written out in
        // placement(), or the rows that expect it will fail.
        const QRect current(10, 20, 300, 200);
        // With state -1 the current rectangle is kept and the default state, here 2, is used.
        QTest::newRow("nothing stored: default state")
            << one << current << -1 << false << true << 2 << current << 2;
        QTest::newRow("on the second screen, both attached")
            << two << QRect(2000, 100, 400, 300) << 0 << true << true << 0 << QRect(2000, 100, 400, 300) << 0;
        // The window starts at 2000, right of the 1920 wide desktop, so it moves left until the
        // right edges meet: 1920 - 400 = 1520.
        QTest::newRow("second screen gone: right edges meet")
            << one << QRect(2000, 100, 400, 300) << 0 << true << true << 0 << QRect(1520, 100, 400, 300) << 0;
        // The same rule downwards: 1200 lies below the desktop, so the top becomes 1080 - 300 =
        // 780.
        QTest::newRow("below the desktop")
            << one << QRect(100, 1200, 400, 300) << 0 << true << true << 0 << QRect(100, 780, 400, 300) << 0;
        // From -900 with a width of 400 the window ends at -500, wholly outside, so it moves to
        // the left edge at 0.
        QTest::newRow("left screen gone")
            << one << QRect(-900, 100, 400, 300) << 0 << true << true << 0 << QRect(0, 100, 400, 300) << 0;
        // From -300 with a width of 400, 100 pixels are still visible, and the window is left
        // alone.
        QTest::newRow("partly left of the desktop stays")
            << one << QRect(-300, 100, 400, 300) << 0 << true << true << 0 << QRect(-300, 100, 400, 300) << 0;
        QTest::newRow("on a screen left of the main one")
            << leftOfMain << QRect(-900, 100, 400, 300) << 0 << true << true << 0 << QRect(-900, 100, 400, 300) << 0;
        // The top edge may be up to 50 above the desktop; at 51, in the next row, it is set to 0,
        // even though most of the window would still be visible.
        QTest::newRow("50 above the top stays")
            << one << QRect(100, -50, 400, 300) << 0 << true << true << 0 << QRect(100, -50, 400, 300) << 0;
        QTest::newRow("51 above the top moves down")
            << one << QRect(100, -51, 400, 300) << 0 << true << true << 0 << QRect(100, 0, 400, 300) << 0;
        QTest::newRow("off desktop, not kept")
            << one << QRect(5000, 100, 400, 300) << 0 << true << false << 0 << QRect(5000, 100, 400, 300) << 0;
        QTest::newRow("maximised kept")
            << one << QRect(0, 0, 1920, 1080) << 2 << false << true << 0 << QRect(0, 0, 1920, 1080) << 2;
        // Resetting gives up the stored rectangle as well as the state. Keeping it would leave a
        // normal window as large as the screen.
        QTest::newRow("maximised reset to designed geometry")
            << one << QRect(0, 0, 1920, 1080) << 2 << true << true << 0 << current << 0;
        // A window never opens minimised: the default state takes over and the stored rectangle
        // stays. Resetting applies to a stored state of 2, so it does not stop the default from
        // being 2.
        QTest::newRow("minimised opens in the default state")
            << one << QRect(50, 60, 400, 300) << 1 << true << true << 2 << QRect(50, 60, 400, 300) << 2;
    }
    void placement()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, stored);
        QFETCH(int, storedState);
        QFETCH(bool, resetMaximized);
        QFETCH(bool, keepOnDesktop);
        QFETCH(int, defaultState);
        QFETCH(QRect, rect);
        QFETCH(int, state);
        const TFormPlacement p = PlaceForm(stored, storedState, QRect(10, 20, 300, 200), screens, resetMaximized,
                                           keepOnDesktop, defaultState);
        QCOMPARE(p.rect, rect);
        QCOMPARE(p.state, state);
    }

    void saveAndLoadThroughTheRegistry()
    {
        // These calls set global state for the whole process, and it is not put back afterwards.
        // The product name shows up in the section path checked below.
        SetSettingsDir(m_dir.path());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        QWidget form;
        form.setObjectName(QStringLiteral("FrmTest"));
        form.move(40, 50);
        form.resize(320, 240);
        int callbackCalls = 0;
        // The callback receives the open store. Splitter comes last in the section below, so the
        // callback must run after the geometry has been written.
        SaveFormPosition(TExtIniTyp::teRegistry, QString(), &form,
                         [&](TExtIniFile& store) {
                             ++callbackCalls;
                             store.WriteInteger(QStringLiteral("FrmTest"), QStringLiteral("Splitter"), 77);
                         },
                         true, true);
        {
            const TIniFile file(RegistryFileName());
            const QString section = QStringLiteral("Software\\Pellix\\Windows\\FrmTest");
            QCOMPARE(file.ReadSection(section), (QStringList{QStringLiteral("Left"), QStringLiteral("Top"),
                                                             QStringLiteral("Width"), QStringLiteral("Height"),
                                                             QStringLiteral("State"), QStringLiteral("Splitter")}));
            QCOMPARE(file.ReadString(section, QStringLiteral("State"), QString()), QStringLiteral("0"));
        }

        QWidget other;
        // The same object name as the saved form, so this widget finds that form's section. Its
        // different size makes sure that the values compared later were really loaded.
        other.setObjectName(QStringLiteral("FrmTest"));
        other.resize(100, 100);
        int splitter = 0;
        LoadFormPosition(TExtIniTyp::teRegistry, QString(), &other,
                         [&](TExtIniFile& store) {
                             ++callbackCalls;
                             splitter = store.ReadInteger(QStringLiteral("FrmTest"), QStringLiteral("Splitter"), 0);
                         },
                         true, 0, true, true);
        QCOMPARE(other.pos(), QPoint(40, 50));
        QCOMPARE(other.size(), QSize(320, 240));
        QCOMPARE(splitter, 77);
        // One call came from saving and one from loading.
        QCOMPARE(callbackCalls, 2);
    }

    void sizeOnlyLeavesStoredPosition()
    {
        const QString ini = m_dir.filePath(QStringLiteral("view.view"));
        QWidget form;
        form.setObjectName(QStringLiteral("Main"));
        form.move(5, 6);
        form.resize(200, 150);
        SaveFormPosition(TExtIniTyp::teInifile, ini, &form, nullptr, true, true);
        form.move(300, 300);
        form.resize(250, 180);
        // Differs from the first save in the last argument, which leaves the position out: Width
        // changes from 200 to 250, while Left must remain 5 although the form now stands at 300.
        SaveFormPosition(TExtIniTyp::teInifile, ini, &form, nullptr, true, false);
        const TIniFile file(ini);
        QCOMPARE(file.ReadInteger(QStringLiteral("Main"), QStringLiteral("Left"), 0), 5);
        QCOMPARE(file.ReadInteger(QStringLiteral("Main"), QStringLiteral("Width"), 0), 250);

        QWidget fresh;
        // Nothing was saved under this name, so the size must stay and the default state 2 must
        // maximise the window.
        fresh.setObjectName(QStringLiteral("Nothing"));
        fresh.move(7, 8);
        fresh.resize(111, 99);
        LoadFormPosition(TExtIniTyp::teInifile, ini, &fresh, nullptr, false, 2, true, true);
        QCOMPARE(fresh.size(), QSize(111, 99));
        QVERIFY(fresh.windowState() & Qt::WindowMaximized);
    }

    void outOfRangeGeometryIsIgnored()
    {
        // Values near the int limits overflowed when the window was placed.
        const QString ini = m_dir.filePath(QStringLiteral("damaged.view"));
        {
            // The values are written as plain text because a save of a real widget would not
            // produce them. 2147483647 is the largest int, so adding a width to such a Left
            // overflows.
            TIniFile file(ini);
            file.WriteString(QStringLiteral("Main"), QStringLiteral("Left"), QStringLiteral("2147483647"));
            file.WriteString(QStringLiteral("Main"), QStringLiteral("Top"), QStringLiteral("-2147483648"));
            file.WriteString(QStringLiteral("Main"), QStringLiteral("Width"), QStringLiteral("2147483647"));
            file.WriteString(QStringLiteral("Main"), QStringLiteral("Height"), QStringLiteral("-5"));
            file.UpdateFile();
        }
        QWidget form;
        form.setObjectName(QStringLiteral("Main"));
        form.move(7, 8);
        form.resize(111, 99);
        LoadFormPosition(TExtIniTyp::teInifile, ini, &form, nullptr, false, 0, true, true);
        // The stored geometry is dropped as a whole and not clamped: the widget keeps the position
        // and size it had before loading.
        QCOMPARE(form.size(), QSize(111, 99));
        QCOMPARE(form.pos(), QPoint(7, 8));
    }
};

// The tests create widgets, and Qt needs a QApplication before the first QWidget.
VARODAN_TEST_MAIN(TestFormPosition)
#include "tst_FormPosition.moc"
