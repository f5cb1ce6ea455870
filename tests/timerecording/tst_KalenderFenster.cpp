// The working-time calendar window under real keys and clicks: a selection and Enter open the
// entry dialog and save the entry, a double click edits it, Delete asks first, the period, view
// and unit change, and the main window's commands reach it by name.
#include "AllParams.h"
#include "ConnectionGlobals.h"
#include "DlgPlannerItemZeit.h"
#include "EntryFixture.h"
#include "Global.h"
#include "KalenderFenster.h"
#include "MessageDlg.h"
#include "MyPlanner.h"
#include "PlannerItem.h"
#include "ProjektParam.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

class TestKalenderFenster final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QStringList m_messages;
    int m_answer = mrYes;
    TMsgDlgPresenter m_previous;
    QSqlDatabase db() const { return m_fixture.db(); }

    std::unique_ptr<TKalenderFenster> openWindow()
    {
        TWindowRequest request;
        request.name = QStringLiteral("FrmKlnd");
        request.right = 2;
        auto w = std::make_unique<TKalenderFenster>(request);
        w->resize(1000, 700);
        w->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
        return w;
    }
    QPoint cellCenter(TKalenderFenster& w, int pos, int row) const
    {
        w.DayPlanner->SetTopRow(row - 4);
        return w.DayPlanner->Layout().CellRect(pos, row).center();
    }
    int zeitenCount() const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    int saveEntry(const QDate& day, int fromHour, int toHour)
    {
        TKalenderSave save(db());
        TItemData item;
        item.Kuerzel = QStringLiteral("AB");
        item.PrjNr = QStringLiteral("4711");
        item.StartTime = fromHour / 24.0;
        item.EndTime = toHour / 24.0;
        return save.Save(item, day, 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const char* name : {"Projekte", "Teilleistungen", "Kostenstellen", "WochenStd", "IniData", "Pausen", "Zeiten",
                                 "ZeitSerien", "Soll_Ist", "ProjektParamDef", "ZeitParamDef", "Taetigkeiten", "Vorgaenge"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), s);
        ExecSql(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES ('[T;Test]')"));
        SetAllParams(std::make_unique<TAllParams>(true));
        for (TProjektParamList* list : {AllParams()->ZeitParams(), AllParams()->ProjParams()})
            for (const QString& s : list->CreateSQL())
                ExecSql(db(), s);
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('4711', 'Bürobau')"));
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, EintrDat) VALUES ('M1', 'AB', 'Berta Anders', :e)"),
                  {{QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        AddEntryTestWeek(db(), QStringLiteral("M1"));
        SetCurrentUserName(QStringLiteral("AB"));
        m_previous = SetMsgDlgPresenter([this](const TMsgDlgRequest& r) {
            m_messages << r.text;
            return m_answer;
        });
    }
    void cleanupTestCase()
    {
        SetMsgDlgPresenter(m_previous);
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
    }
    void init()
    {
        SetGlobal(std::make_unique<TGlobal>());
        Global()->CalendarOptions.ShowStatusLine = cslSingle;
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten"));
        ExecSql(db(), QStringLiteral("DELETE FROM Pausen"));
        m_messages.clear();
        m_answer = mrYes;
    }

    // 08:00 to 12:00 selected by a click and Shift+Down, Enter: the dialog gets the times and
    // its OK saves the entry, which the planner and the day's total show.
    void selectionAndEnterSaveAnEntry()
    {
        auto w = openWindow();
        w->SetKalenderAnsicht(2);
        const int pos = int(w->FirstDay().daysTo(w->Day()));
        QCOMPARE(w->EinUser().einUser, QStringLiteral("AB"));
        QTest::mouseClick(w->DayPlanner->viewport(), Qt::LeftButton, {}, cellCenter(*w, pos, 32));
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(w->DayPlanner, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(w->DayPlanner->Selection(), (TPlannerSelection{pos, 32, 48}));
        QDateTime shownStart, shownEnd;
        w->ExecDialog = [&](TDialogPlannerItemZeit& dlg) {
            shownStart = dlg.StartDateTime();
            shownEnd = dlg.EndDateTime();
            dlg.SetPrjNr(QStringLiteral("4711"));
            dlg.SetTaetig(QStringLiteral("Planung"));
            return 1;
        };
        const QString footerBefore = w->DayPlanner->FooterCaption(pos);
        QTest::keyClick(w->DayPlanner, Qt::Key_Return);
        QCOMPARE(shownStart, QDateTime(w->Day(), QTime(8, 0)));
        QCOMPARE(shownEnd, QDateTime(w->Day(), QTime(12, 0)));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
        QCOMPARE(zeitenCount(), 1);
        QCOMPARE(w->DayPlanner->ItemCount(), 1);
        const TKalenderRow* row = w->RowOf(w->DayPlanner->Item(0));
        QVERIFY(row);
        QCOMPARE(row->data.PrjNr, QStringLiteral("4711"));
        QCOMPARE(w->DayPlanner->Item(0)->StartMinute(), 8 * 60);
        QVERIFY(footerBefore.startsWith(QStringLiteral("0,00 von")));
        QVERIFY2(w->DayPlanner->FooterCaption(pos).startsWith(QStringLiteral("4,00 von")), qPrintable(w->DayPlanner->FooterCaption(pos)));

        // a double click on the entry shows it; Cancel changes nothing
        QString shownPrj;
        w->ExecDialog = [&](TDialogPlannerItemZeit& dlg) {
            shownPrj = dlg.PrjNr();
            return 2;
        };
        w->DayPlanner->SetTopRow(28);
        QTest::mouseDClick(w->DayPlanner->viewport(), Qt::LeftButton, {}, w->DayPlanner->ItemRect(w->DayPlanner->Item(0)).center());
        QCOMPARE(shownPrj, QStringLiteral("4711"));
        QCOMPARE(zeitenCount(), 1);

        // an overlapping second entry is refused with 476
        w->ExecDialog = [&](TDialogPlannerItemZeit& dlg) {
            dlg.SetPrjNr(QStringLiteral("4711"));
            return 1;
        };
        w->DayPlanner->SetSelection({pos, 40, 44});
        QTest::keyClick(w->DayPlanner, Qt::Key_Enter);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(QStringLiteral("überschneidet")));
        QCOMPARE(zeitenCount(), 1);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("no keeps it") << int(mrNo) << 1;
        QTest::newRow("yes deletes it") << int(mrYes) << 0;
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        saveEntry(QDate::currentDate(), 8, 10);
        auto w = openWindow();
        w->SetKalenderAnsicht(0);
        QCOMPARE(w->DayPlanner->ItemCount(), 1);
        w->DayPlanner->SetTopRow(28);
        QTest::mouseClick(w->DayPlanner->viewport(), Qt::LeftButton, {}, w->DayPlanner->ItemRect(w->DayPlanner->Item(0)).center());
        QVERIFY(w->DayPlanner->SelectedItem());
        m_answer = answer;
        QTest::keyClick(w->DayPlanner, Qt::Key_Delete);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Soll der Eintrag wirklich gelöscht werden?")});
        QCOMPARE(zeitenCount(), left);
        QCOMPARE(w->DayPlanner->ItemCount(), left);
    }

    // Views, the period buttons and the time unit.
    void periodViewAndUnit()
    {
        const QDate today = QDate::currentDate();
        saveEntry(today.addDays(-7), 9, 10);
        auto w = openWindow();
        QTest::mouseClick(w->tbbKaWoche, Qt::LeftButton);
        QCOMPARE(w->DayPlanner->Positions(), 7);
        QCOMPARE(w->FirstDay().dayOfWeek(), 1);
        QVERIFY(w->EditDate->text().startsWith(QStringLiteral("KW%1: ").arg(w->FirstDay().weekNumber())));
        QCOMPARE(w->DayPlanner->ItemCount(), 0);
        QTest::mouseClick(w->DayPlanner->PrevButton(), Qt::LeftButton);
        QCOMPARE(w->Day(), today.addDays(-7));
        QCOMPARE(w->DayPlanner->ItemCount(), 1);
        QTest::mouseClick(w->tbbKaTag, Qt::LeftButton);
        QCOMPARE(w->DayPlanner->Positions(), 1);
        QCOMPARE(w->DayPlanner->ItemCount(), 1);
        QTest::mouseClick(w->DayPlanner->NextButton(), Qt::LeftButton);
        QCOMPARE(w->Day(), today.addDays(-6));
        QCOMPARE(w->DayPlanner->ItemCount(), 0);
        QTest::mouseClick(w->tbbKaArbWoche, Qt::LeftButton);
        QCOMPARE(w->DayPlanner->Positions(), 5);

        w->CBUnit->setFocus();
        QTest::keyClick(w->CBUnit, Qt::Key_Down);
        QCOMPARE(w->CBUnit->currentText(), QStringLiteral("30 min"));
        QCOMPARE(w->KalenderUnit(), 30);
        QCOMPARE(w->DayPlanner->DisplayUnit(), 30);
        // commands of later features say what they wait for
        QVERIFY(!w->tbbMa1->isEnabled());
        QVERIFY(w->tbbMa1->toolTip().startsWith(QStringLiteral("Noch nicht verfügbar: ")));
    }

    // The main window calls the calendar by method name.
    void commandsByName()
    {
        auto w = openWindow();
        QVERIFY(QMetaObject::invokeMethod(w.get(), "Append"));
        QCOMPARE(m_messages.size(), 1);
        saveEntry(QDate::currentDate(), 14, 15);
        QVERIFY(QMetaObject::invokeMethod(w.get(), "Reload", Q_ARG(QString, QString())));
        QCOMPARE(w->DayPlanner->ItemCount(), 1);
        w->DayPlanner->SelectItem(w->DayPlanner->Item(0));
        m_messages.clear();
        QVERIFY(QMetaObject::invokeMethod(w.get(), "Delete"));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(zeitenCount(), 0);
        QVERIFY(QMetaObject::invokeMethod(w.get(), "ProjectLinkChanged", Q_ARG(QObject*, nullptr), Q_ARG(QString, QStringLiteral("4711")),
                                          Q_ARG(QString, QStringLiteral("Bürobau"))));
        QVERIFY(QMetaObject::invokeMethod(w.get(), "ShowKalenderCheckPausen", Q_ARG(int, 0)));
        RegisterTimeRecordingWindows();
        QVERIFY(HasWindowFactory(QStringLiteral("FrmKlnd")));
        UnregisterWindowFactory(QStringLiteral("FrmKlnd"));
    }
};

VARODAN_TEST_MAIN(TestKalenderFenster)
#include "tst_KalenderFenster.moc"
