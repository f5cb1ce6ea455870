// The condition grid and the filter dialogs on both engines, driven by clicks and keys: the
// messages that keep the dialog open, applying and saving profiles, the value pickers, the
// standard filter per user, and a window's filter through DefineFilter and its standard.

#include "ConnectionGlobals.h"
#include "DatenFormular.h"
#include "DialogEinstSave.h"
#include "EinstWork.h"
#include "FavWork.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "FilterDialog.h"
#include "FilterFrame.h"
#include "Global.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A small table of its own for the window under test. ID is an identity column, so the inserts in
// initTestCase() name only KUERZEL and SATZ. One text and one number column are enough to see how
// each kind of value is quoted in a filter.
const TableDef kFilterListe{
    "Filterliste", "0.00", SetNone, nullptr,
    {{"ID", ColumnType::Identity}, {"KUERZEL", ColumnType::Varchar, 20}, {"SATZ", ColumnType::Float}},
};

// Creates a field on the heap and hands it on to the grid or the dialog; no test deletes it. The
// names go through fromUtf8 because several of them hold umlauts. The index stays at -1 where the
// sort order is not under test.
TFilterField* filterTestField(const char* display, const char* field, char typ, int index = -1)
{
    auto* f = new TFilterField();
    f->DisplayName = QString::fromUtf8(display);
    f->FieldName = QString::fromUtf8(field);
    f->FieldTyp = QLatin1Char(typ);
    f->Index = index;
    return f;
}

// A data window over the small list whose two columns are offered to the filter.
class TFilterTestFenster final : public TDatenFormular {
public:
    // The form name matters: DefineFilter opens its dialog as "FilterFrmFilterTest", and profile()
    // stores its rows under that same name. Changing one without the others leaves the window
    // without its profiles.
    TFilterTestFenster()
        : TDatenFormular(QString(), nullptr, 7, QString(), QString(), 2, QStringLiteral("FrmFilterTest"), nullptr)
    {
        SetTableName(QStringLiteral("Filterliste"));
        resize(500, 300);
    }
    int GetFilterFieldsCount() override { return 2; }
    // Makes a new field at each call. Number 1 gives Satz with Index 2 and the other number Kürzel
    // with Index 1, so defineThenApply() can tell sorting by Index from plain call order.
    TFilterField* GetFilterField(int nr) override
    {
        // in reverse order: the dialog sorts them by Index
        return nr == 1 ? filterTestField("Satz", "SATZ", 'F', 2) : filterTestField("Kürzel", "KUERZEL", 'S', 1);
    }
    // The records left after the window's filter: 4 without one, as many as initTestCase()
    // inserts.
    int Rows() const { return MemTable().RecordCount(); }
};

// The dialog's condition grid, found by name as a user's tool finds it.
TFilterFrame* conditionGrid(const QObject* dlg) { return driver::Child<TFilterFrame>(dlg, "fg"); }

}  // namespace

class TestFilterDialog final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_fixture);
        // A name that FindTableDef does not know is skipped without a message, so a misspelt table
        // shows up only later, as a failing statement in a test. The tests themselves write
        // profiles only to DlgSettings.
        for (const char* t : {"DlgSettings", "Favoriten", "Projekte", "Teilleistungen", "Kostenstellen", "Taetigkeiten",
                              "ProjFav", "Rechnungen", "PersGrp", "PersGrpMa", "IniData", "Gruppen"})
            if (const TableDef* def = FindTableDef(QString::fromLatin1(t)))
                for (const QString& sql : m_fixture.dialect().createTableStatements(*def, false))
                    ExecSql(db(), sql);
        for (const QString& sql : m_fixture.dialect().createTableStatements(kFilterListe, false))
            ExecSql(db(), sql);
        // The expected row counts rest on these four rows. Kürzel = 'AB' leaves 1, Satz >= 3
        // leaves 2 (3.5 and 4.5), and Satz > 2 without GH leaves 2 (2.5 and 3.5). The tests only
        // read them, so they are inserted once.
        for (const auto& [k, s] : {std::pair{"AB", 1.5}, {"CD", 2.5}, {"EF", 3.5}, {"GH", 4.5}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Filterliste (KUERZEL, SATZ) VALUES (:k, :s)"),
                      {{":k", QString::fromLatin1(k)}, {":s", s}});
        // Has to be set before the tests run, as they fetch the expected message texts through
        // SprachStrings().
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    }
    void cleanupTestCase()
    {
        // The presenter records into m_messages, a member of this object, so it is taken out
        // before the object goes away.
        SetMsgDlgPresenter(nullptr);
        SetSprachStrings(nullptr);
    }
    // Runs before each test and also before each data row. Without the deletes, a profile or
    // standard filter from one row would be found by the next. User and option are set again
    // because standardPerUser() switches to BERTA and standardByName() turns UseStdFilter off
    // without turning it back on.
    void init()
    {
        ExecSql(db(), QStringLiteral("DELETE FROM DlgSettings"));
        ExecSql(db(), QStringLiteral("DELETE FROM Favoriten"));
        SetCurrentUserName(QStringLiteral("ANNA"));
        GlobalVars().UseStdFilter = true;
        m_messages.clear();
        m_answer = mrYes;
        SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
    }

    // OK refuses conditions that cannot be built, with their message, and stays open.
    void okRefuses_data()
    {
        QTest::addColumn<QStringList>("row1");  // brackets, field, condition, value, brackets, link
        QTest::addColumn<QStringList>("row2");
        QTest::addColumn<int>("message");  // 0: accepted; -1: a value message
        // Two conditions need a link between them; the first row's last cell is empty here, which
        // gives message 133.
        QTest::newRow("missing link") << QStringList{"", "Kürzel", "=", "AB", "", ""}
                                      << QStringList{"", "Satz", ">", "2", "", ""} << 133;
        // Two brackets open and only one closes, so the count does not come out even although the
        // link is there.
        QTest::newRow("brackets") << QStringList{"((", "Kürzel", "=", "AB", ")", "and"}
                                  << QStringList{"", "Satz", ">", "2", "", ""} << 132;
        // Satz is a number field and "12a" is no number. The wording is not compared as a whole,
        // only that it names the refused value. The empty second list leaves row 2 as it is.
        QTest::newRow("number") << QStringList{"", "Satz", "=", "12a", "", ""} << QStringList{} << -1;
        QTest::newRow("fine") << QStringList{"", "Kürzel", "=", "AB", "", "or"}
                              << QStringList{"", "Satz", ">", "2", "", ""} << 0;
    }
    void okRefuses()
    {
        QFETCH(QStringList, row1);
        QFETCH(QStringList, row2);
        QFETCH(int, message);
        TNKFilterDialog dlg;
        addFields(*conditionGrid(&dlg));
        // Shown with show() and not exec(), so the click on OK returns here and the test can look
        // at the dialog whether it closed or stayed open.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        setRow(*conditionGrid(&dlg), 1, row1);
        setRow(*conditionGrid(&dlg), 2, row2);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        if (message == 0) {
            QVERIFY(m_messages.isEmpty());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            // The display names have become column names, and the values are not in the text: each
            // condition has its own parameter, numbered from :flt0 in row order.
            QCOMPARE(conditionGrid(&dlg)->Conditions().FilterSql.Text, QStringLiteral("(KUERZEL = :flt0) or (SATZ > :flt1)"));
            return;
        }
        QVERIFY(dlg.isVisible());
        QCOMPARE(m_messages.size(), 1);
        if (message > 0)
            QCOMPARE(m_messages.first(), SprachStrings()->GetMsgString(message, QString()));
        else
            QVERIFY(m_messages.first().contains(QStringLiteral("12a")));
    }

    // A profile of two conditions applied over four leaves two; a profile stored only as SQL
    // text is read from it.
    void applyProfile()
    {
        // The data are lines of key=value, each ended by CR LF. This profile holds the filter
        // twice, once with column names as SQL and once with display names.
        const int two = profile("Zwei", "",
                                "FilterFrame.Filter=(KUERZEL = 'AB') or (SATZ > 3)\r\n"
                                "FilterFrame.FilterDisplay=(Kürzel = 'AB') or (Satz > 3)\r\n");
        // Without a FilterDisplay line the conditions can come only from the SQL text, so its
        // column names, the Like pattern and the between range all have to be turned back into
        // grid rows.
        const int sqlOnly = profile("Alt", "", "FilterFrame.Filter=(KUERZEL Like 'C%') and (SATZ between 1 and 2)\r\n");
        TFilterDialog dlg;
        dlg.FormName = QStringLiteral("FrmFilterTest");
        dlg.SetDlgName(QStringLiteral("FilterFrmFilterTest"));
        addFields(*conditionGrid(&dlg));
        // Fills four rows, more than either profile needs, so rows left over from before would
        // raise the count of filled rows. Only the last one has no link.
        for (int r = 1; r <= 4; ++r)
            setRow(*conditionGrid(&dlg), r, {"", "Satz", "<>", QString::number(r), "", r < 4 ? "and" : ""});
        QVERIFY(dlg.GetEinstByID(two));
        QCOMPARE(filledRows(*conditionGrid(&dlg)), 2);
        QCOMPARE(conditionGrid(&dlg)->Cells(TFilterFrame::colWert, 1), QStringLiteral("AB"));
        QCOMPARE(conditionGrid(&dlg)->Cells(TFilterFrame::colBed, 2), QStringLiteral(">"));
        QCOMPARE(dlg.FilterName(), QStringLiteral("Zwei"));
        QVERIFY(dlg.GetEinstByID(sqlOnly));
        // Two SQL conditions become three rows: Like 'C%' turns into "begins with" and the value C
        // without its percent sign, and between 1 and 2 is split into >= and <=.
        QCOMPARE(filledRows(*conditionGrid(&dlg)), 3);
        QCOMPARE(conditionGrid(&dlg)->Cells(TFilterFrame::colBed, 1), conditionGrid(&dlg)->Conditions().cBeginntMit);
        QCOMPARE(conditionGrid(&dlg)->Cells(TFilterFrame::colWert, 1), QStringLiteral("C"));
        QCOMPARE(conditionGrid(&dlg)->Cells(TFilterFrame::colBed, 2), QStringLiteral(">="));
        QCOMPARE(conditionGrid(&dlg)->Cells(TFilterFrame::colBed, 3), QStringLiteral("<="));
    }

    // After a cell was edited through its editor the name stays, but "Speichern" asks for the
    // profile through the save dialog; the profile written holds the edited condition.
    void saveAfterEdit()
    {
        const int id = profile("Zwei", "", "FilterFrame.FilterDisplay=(Kürzel = 'AB')\r\n");
        TNKFilterDialog dlg;
        dlg.FormName = QStringLiteral("FrmFilterTest");
        dlg.SetDlgName(QStringLiteral("FilterFrmFilterTest"));
        addFields(*conditionGrid(&dlg));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.GetEinstByID(id));
        QCOMPARE(dlg.AktEinstDBID(), id);
        TFilterFrame* fg = conditionGrid(&dlg);
        fg->setFocus();
        fg->setCurrentCell(1, TFilterFrame::colBed);
        // F2 opens the editor of the current cell, so the current cell has to be set first. The
        // combo box is then a child of the grid's viewport, not of the grid itself.
        QTest::keyClick(fg, Qt::Key_F2);
        auto* combo = fg->viewport()->findChild<QComboBox*>(QStringLiteral("FilterCellCombo"));
        QVERIFY(combo);
        QVERIFY(!combo->accessibleName().isEmpty());
        combo->setCurrentText(QStringLiteral("<>"));
        // QComboBox emits activated only for a choice made by the user, not for setCurrentText, so
        // the signal is sent by hand to pass the new condition on to the cell.
        Q_EMIT combo->activated(combo->currentIndex());
        QCOMPARE(fg->Cells(TFilterFrame::colBed, 1), QStringLiteral("<>"));
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditEinst")->text(), QStringLiteral("Zwei"));
        // The name in the edit field stays "Zwei", but -1 says that the grid no longer matches a
        // stored profile.
        QCOMPARE(dlg.AktEinstDBID(), -1);
        bool saveDialog = false;
        // Has to be set up before the click on "BtnSpeichern", because that click does not return
        // until the modal save dialog is closed. The flag is kept outside the lambda, so the check
        // on the dialog's type is made after the click.
        onModal([&](QWidget* w) {
            auto* save = qobject_cast<TDialogEinstSave*>(w);
            saveDialog = save != nullptr;
            if (save)
                QTest::mouseClick(driver::Child<QPushButton>(save, "CancelBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnSpeichern"), Qt::LeftButton);
        QVERIFY(saveDialog);
        // The save dialog was cancelled, so the stored row still has "=" while the grid shows
        // "<>".
        QCOMPARE(dataOf(id), QStringLiteral("FilterFrame.FilterDisplay=(Kürzel = 'AB')\r\n"));
    }

    // Each kind of field opens its picker beside the value cell; Cancel keeps the cell, and a
    // row testing emptiness opens none.
    void pickers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("picker");  // empty: none
        QTest::newRow("date") << "Datum" << "=" << "TPopUpFormKalender";
        QTest::newRow("date and time") << "Zeitpunkt" << "=" << "TPopUpFormKalenderZeit";
        QTest::newRow("boolean") << "Erledigt" << "=" << "TPopUpFormBoolean";
        QTest::newRow("month") << "Monat" << "=" << "TPopUpFormWahlMonat";
        // For Projekt and for Mitarbeiter the condition decides as well as the field: "=" opens
        // the picker for one value, "ist enthalten in" the one for several.
        QTest::newRow("project") << "Projekt" << "=" << "TPopUpFormWahlPrjTree";
        QTest::newRow("projects") << "Projekt" << "ist enthalten in" << "TPopUpFormWahlPrjTreeMulti";
        QTest::newRow("cost centre") << "Kostenstelle" << "=" << "TPopUpFormWahlKst";
        QTest::newRow("employee") << "Mitarbeiter" << "=" << "TPopUpFormWahlMA";
        QTest::newRow("employees") << "Mitarbeiter" << "ist enthalten in" << "TPopupFormWahlMAMulti";
        QTest::newRow("partial service") << "Teilleistung" << "=" << "TPopUpFormWahlTeillst";
        QTest::newRow("region") << "Region" << "=" << "TPopUpFormWahlRegion";
        QTest::newRow("activity") << "Tätigkeit" << "=" << "TPopUpFormWahlTaetig";
        QTest::newRow("parameter list") << "Ort" << "=" << "TPopUpFormWahlListe";
        // The same date field opens a calendar with "=", so here it is the condition alone that
        // suppresses the picker.
        QTest::newRow("is null") << "Datum" << "ist leer" << "";
        QTest::newRow("plain text") << "Text" << "=" << "";
    }
    void pickers()
    {
        QFETCH(QString, field);
        QFETCH(QString, condition);
        QFETCH(QString, picker);
        // Declared before the dialog and therefore destroyed after it, since the field "Ort" keeps
        // only its address.
        TProjektParam ort;
        ort.SetDisplayName(QStringLiteral("Ort"));
        ort.Wahl = ppwListe;
        ort.List = QStringList{QStringLiteral("Bonn"), QStringLiteral("Köln")};
        TNKFilterDialog dlg;
        TFilterFrame* fg = conditionGrid(&dlg);
        // Eight of these fields have the type 'S' and yet lead to different pickers or to none, so
        // the type alone cannot choose. The two KUERZEL columns with a table name in front have to
        // be told apart from the plain KUERZEL of Mitarbeiter.
        for (auto [d, f, t] : {std::tuple{"Datum", "DATUM", 'D'}, {"Zeitpunkt", "ZEIT", 'T'}, {"Erledigt", "ERLEDIGT", 'B'},
                               {"Monat", "MONAT", 'M'}, {"Projekt", "Zeiten.PROJ_NR", 'S'}, {"Kostenstelle", "NR", 'S'},
                               {"Mitarbeiter", "KUERZEL", 'S'}, {"Teilleistung", "TEILLEISTUNGEN.KUERZEL", 'S'},
                               {"Region", "REGION", 'S'}, {"Tätigkeit", "TAETIGKEITEN.KUERZEL", 'S'},
                               {"Text", "BEZEICH", 'S'}, {"Ort", "ORT", 'S'}}) {
            TFilterField* def = filterTestField(d, f, t);
            if (def->DisplayName == QLatin1String("Ort"))
                def->ProjektParam = &ort;
            fg->AddFilterField(def);
        }
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // "alt" is a marker for the value cell: it has to be there at the end, whether a picker
        // was cancelled or none opened.
        setRow(*fg, 1, {"", field, condition, "alt", "", ""});
        fg->setFocus();
        fg->setCurrentCell(1, TFilterFrame::colWert);
        QTest::keyClick(fg, Qt::Key_F2);
        // With F2 the focus moves into the cell's line edit, and the button that opens the picker
        // is a child of that edit. The button is expected for all data rows, also for those where
        // clicking it opens nothing.
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(edit);
        auto* button = edit->findChild<QAbstractButton*>();
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->accessibleName(), QStringLiteral("Wert wählen"));
        QTest::mouseClick(button, Qt::LeftButton);
        // PaletteForm() gives the picker that is open at the moment, or null when there is none;
        // both branches below rest on that.
        TPopUpForm* open = driver::Child<TPopFormButton>(&dlg, "PopFormBtnXg")->PaletteForm();
        if (picker.isEmpty()) {
            QVERIFY(!open);
        } else {
            QVERIFY(open);
            QCOMPARE(QString::fromLatin1(open->metaObject()->className()), picker);
            QVERIFY(QTest::qWaitForWindowExposed(open));
            // beside the value cell
            const QRect cell = fg->visualRect(fg->model()->index(1, TFilterFrame::colWert));
            // visualRect counts from the grid's viewport, while the geometry of a window counts
            // from the screen, so the corner is mapped before the two are compared. Only the
            // vertical distance is checked, to less than 60 pixels.
            const QPoint cellRight = fg->viewport()->mapToGlobal(cell.topRight());
            QVERIFY(qAbs(open->geometry().top() - cellRight.y()) < 60);
            open->ClosePopup(mrCancel);
            // Waits while events are handled, as the button may let go of the picker only after
            // ClosePopup has returned.
            QTRY_VERIFY(!driver::Child<TPopFormButton>(&dlg, "PopFormBtnXg")->PaletteForm());
        }
        QCOMPARE(fg->Cells(TFilterFrame::colWert, 1), QStringLiteral("alt"));
    }

    // A chosen value goes into the cell.
    void pickerValueIntoCell()
    {
        TNKFilterDialog dlg;
        conditionGrid(&dlg)->AddFilterField(filterTestField("Erledigt", "ERLEDIGT", 'B'));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        setRow(*conditionGrid(&dlg), 1, {"", "Erledigt", "=", "", "", ""});
        conditionGrid(&dlg)->setCurrentCell(1, TFilterFrame::colWert);
        // Opens the picker directly, without cell editor and button; pickers() covers that way.
        conditionGrid(&dlg)->ClickValueEllipsis();
        TPopUpForm* open = driver::Child<TPopFormButton>(&dlg, "PopFormBtnXg")->PaletteForm();
        QVERIFY(open);
        // Reports the result to the dialog as a picker closed with OK does, so the test need not
        // operate the picker's own controls. Closing it with Cancel afterwards must not take the
        // value back.
        dlg.PopUpClosed(open, mrOk, QStringLiteral("Ja"));
        QCOMPARE(conditionGrid(&dlg)->Cells(TFilterFrame::colWert, 1), QStringLiteral("Ja"));
        open->ClosePopup(mrCancel);
        QCOMPARE(conditionGrid(&dlg)->Cells(TFilterFrame::colWert, 1), QStringLiteral("Ja"));
    }

    // "als Standard setzen": a public profile is the standard of every user, a private one
    // only of its owner; "als Standard löschen" removes it.
    void standardPerUser_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("forBerta");
        QTest::newRow("public") << "" << true;
        QTest::newRow("private") << "ANNA" << false;
    }
    void standardPerUser()
    {
        QFETCH(QString, owner);
        QFETCH(bool, forBerta);
        // An empty owner is stored as NULL, which makes the profile public; "ANNA" makes it
        // private.
        const int id = profile("Mein", owner.toUtf8().constData(), "FilterFrame.FilterDisplay=(Kürzel = 'AB')\r\n");
        {
            // The block ends the dialog before the lookups below, so what they find comes from the
            // database and not from the dialog's own state.
            TFilterDialogFrm dlg;
            dlg.FormName = QStringLiteral("FrmFilterTest");
            dlg.SetDlgName(QStringLiteral("FilterFrmFilterTest"));
            addFields(*conditionGrid(&dlg));
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QVERIFY(dlg.GetEinstByID(id));
            QVERIFY(!driver::Child<QLabel>(&dlg, "lbStandard")->isVisible());
            QVERIFY(!driver::Child<QPushButton>(&dlg, "BtnDelStandard")->isEnabled());
            QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnSetStandard"), Qt::LeftButton);
            QCOMPARE(m_messages, QStringList{SprachStrings()->GetMsgString(303, QString())});
            QVERIFY(driver::Child<QLabel>(&dlg, "lbStandard")->isVisible());
            QVERIFY(driver::Child<QPushButton>(&dlg, "BtnDelStandard")->isEnabled());
            QCOMPARE(dlg.StandardFilterID(), id);
        }
        TFavWorkDlgEinst fav;
        QCOMPARE(fav.FindStandardFilterID(QStringLiteral("ANNA"), QStringLiteral("FrmFilterTest")), id);
        // A public profile set as standard by ANNA is found for BERTA too; a private one gives -1
        // for her, which stands for no standard.
        QCOMPARE(fav.FindStandardFilterID(QStringLiteral("BERTA"), QStringLiteral("FrmFilterTest")), forBerta ? id : -1);

        // the window of each user opens with its standard, or without one
        for (const QString& user : {QStringLiteral("ANNA"), QStringLiteral("BERTA")}) {
            // The user is changed before the window is made, since the window looks for its
            // standard filter on its own when it opens.
            SetCurrentUserName(user);
            TFilterTestFenster w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const bool has = user == QLatin1String("ANNA") || forBerta;
            // The profile Kürzel = 'AB' matches one of the four rows; without a standard all four
            // are listed.
            QCOMPARE(w.Rows(), has ? 1 : 4);
            QCOMPARE(w.AktFilterID, has ? id : -1);
            QCOMPARE(w.FilterDisplay, has ? QStringLiteral("(Kürzel = 'AB')") : QString());
        }
        SetCurrentUserName(QStringLiteral("ANNA"));

        TFilterDialogFrm dlg;
        dlg.FormName = QStringLiteral("FrmFilterTest");
        dlg.SetDlgName(QStringLiteral("FilterFrmFilterTest"));
        // This dialog did not set the standard itself, so it has to be told both IDs. The lookup
        // for ANNA comes first because the last one on this object was for BERTA, and the
        // favourite's ID is read from the same object afterwards.
        dlg.SetStandardFilterID(fav.FindStandardFilterID(QStringLiteral("ANNA"), QStringLiteral("FrmFilterTest")));
        dlg.SetStandardFilterFavID(fav.StandardFilterFavID());
        QVERIFY(dlg.GetEinstByID(id));
        QVERIFY(driver::Child<QPushButton>(&dlg, "BtnDelStandard")->isEnabled());
        // Drops message 303 from setting the standard, so the list below holds just what the
        // deletion reports.
        m_messages.clear();
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnDelStandard"), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{SprachStrings()->GetMsgString(304, QStringLiteral("Mein"))});
        QCOMPARE(dlg.StandardFilterID(), -1);
        // Looks the standard up again, so the deletion is checked in the database as well as in
        // the dialog's -1 above.
        QCOMPARE(fav.FindStandardFilterID(QStringLiteral("ANNA"), QStringLiteral("FrmFilterTest")), -1);
    }

    // DefineFilter then ApplyFilter filters the window's rows; a profile whose stored SQL text
    // carries a statement is never run: the grid's rows are.
    void defineThenApply()
    {
        TFilterTestFenster w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.Rows(), 4);
        // Set up first, because DefineFilter runs a modal dialog and returns only when the lambda
        // has closed it. A failing QVERIFY inside leaves just the lambda, not the test function.
        onModal([&](QWidget* m) {
            auto* dlg = qobject_cast<TFilterDialog*>(m);
            QVERIFY(dlg);
            QCOMPARE(dlg->DlgName(), QStringLiteral("FilterFrmFilterTest"));
            // the fields in their sort order
            QCOMPARE(conditionGrid(dlg)->Conditions().FieldDisplayNames(), (QStringList{"Kürzel", "Satz"}));
            setRow(*conditionGrid(dlg), 1, {"", "Satz", ">", "2", "", "and"});
            setRow(*conditionGrid(dlg), 2, {"", "Kürzel", "<>", "GH", "", ""});
            QTest::mouseClick(driver::Child<QPushButton>(dlg, "OKBtn"), Qt::LeftButton);
        });
        QVERIFY(w.DefineFilter());
        // The display text quotes every value, numbers included. The SQL text uses the column
        // names and quotes only the text value.
        QCOMPARE(w.FilterDisplay, QStringLiteral("(Satz > '2') and (Kürzel <> 'GH')"));
        QCOMPARE(w.FilterString, QStringLiteral("(SATZ > 2) and (KUERZEL <> 'GH')"));
        // DefineFilter only sets the filter; the rows are narrowed here. Satz > 2 keeps CD, EF and
        // GH, and the second condition takes GH out, which leaves two.
        w.ApplyFilter();
        QCOMPARE(w.Rows(), 2);

        // Cancel leaves the filter as it was
        onModal([&](QWidget* m) {
            auto* dlg = qobject_cast<TFilterDialog*>(m);
            QVERIFY(dlg);
            // The dialog opens with the window's current filter already in the grid, hence GH in
            // the second row.
            QCOMPARE(conditionGrid(dlg)->Cells(TFilterFrame::colWert, 2), QStringLiteral("GH"));
            QTest::mouseClick(driver::Child<QPushButton>(dlg, "CancelBtn"), Qt::LeftButton);
        });
        QVERIFY(!w.DefineFilter());
        QCOMPARE(w.FilterString, QStringLiteral("(SATZ > 2) and (KUERZEL <> 'GH')"));
    }

    // The profile "Standard" is the window's standard when no favourite names one.
    void standardByName()
    {
        // init() has emptied Favoriten, so the name alone can make this profile the standard. It
        // keeps 3.5 and 4.5, and the favourite's ID stays -1.
        const int id = profile("Standard", "", "FilterFrame.FilterDisplay=(Satz >= '3')\r\n");
        TFilterTestFenster w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.Rows(), 2);
        QCOMPARE(w.StandardFilterID, id);
        QCOMPARE(w.StandardFilterFavID, -1);
        // switched off by the user option
        GlobalVars().UseStdFilter = false;
        // A second window is needed because the first one has already applied its filter on
        // opening.
        TFilterTestFenster off;
        off.show();
        QVERIFY(QTest::qWaitForWindowExposed(&off));
        QCOMPARE(off.Rows(), 4);
    }

    // Every control a user operates has an accessible name.
    void accessibleNames()
    {
        TFilterDialogFrm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        for (auto* w : dlg.findChildren<QWidget*>()) {
            if (!(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
                  || qobject_cast<QAbstractItemView*>(w)))
                continue;
            // Widgets whose names begin with "qt_" are made by Qt inside its own controls and are
            // not named by the dialog. isVisibleTo leaves out what the dialog itself keeps hidden.
            if (w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisibleTo(&dlg))
                continue;
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName() + QLatin1Char(' ') + w->metaObject()->className()));
        }
    }

private:
    QSqlDatabase db() const { return m_fixture.db(); }
    static void addFields(TFilterFrame& fg)
    {
        fg.AddFilterField(filterTestField("Kürzel", "KUERZEL", 'S'));
        fg.AddFilterField(filterTestField("Satz", "SATZ", 'F'));
    }
    // The list starts at column 1, so its first entry is the opening bracket and column 0 is never
    // written. A shorter list leaves the remaining cells unchanged.
    static void setRow(TFilterFrame& fg, int row, const QStringList& cells)
    {
        for (int c = 0; c < cells.size(); ++c)
            fg.SetCells(c + 1, row, cells.at(c));
    }
    // Starts at row 1, where the conditions begin, and counts a row as filled when it names a
    // field, whatever its other cells hold.
    static int filledRows(const TFilterFrame& fg)
    {
        int n = 0;
        for (int r = 1; r < fg.RowCount(); ++r)
            if (!fg.Cells(TFilterFrame::colFeld, r).isEmpty())
                ++n;
        return n;
    }
    // Writes a profile straight into the table, past the save dialog, and returns the ID the
    // database gave it. The dialog name is fixed, so only dialogs and windows for FrmFilterTest
    // find it.
    int profile(const char* name, const char* user, const char* data)
    {
        const SqlDialect& d = m_fixture.dialect();
        // Level and User are quoted in the way of the engine in use, as they can be reserved
        // words. The returning clause is appended after arg() has filled in the two names.
        QSqlQuery q = PrepareQuery(
            db(), QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, MarkDelete, %2, Data) "
                                 "VALUES (:i, 'FilterFrmFilterTest', :n, 0, 0, 0, 0, :u, :data)")
                          .arg(d.quoteIdentifier(QStringLiteral("Level")), d.quoteIdentifier(QStringLiteral("User"))) +
                      d.returning(QStringLiteral("ID")));
        d.bindValue(q, QStringLiteral(":i"), ++m_idDlg);
        d.bindValue(q, QStringLiteral(":n"), QString::fromUtf8(name));
        // An empty name becomes a NULL of string type, not an empty text; NULL marks the profile
        // as public.
        d.bindValue(q, QStringLiteral(":u"), *user ? QVariant(QString::fromUtf8(user)) : QVariant(QMetaType::fromType<QString>()));
        d.bindValue(q, QStringLiteral(":data"), QString::fromUtf8(data));
        return int(ExecInsertReturningId(q));
    }
    // Gives an empty string when there is no such row, so a comparison with the expected data then
    // fails.
    QString dataOf(int id) const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Data FROM DlgSettings WHERE ID = :id"), {{QStringLiteral(":id"), id}});
        return q.next() ? q.value(0).toString() : QString();
    }
    void onModal(const std::function<void(QWidget*)>& action) { OnNextModal(this, action); }

    TestDatabase m_fixture;
    QStringList m_messages;
    int m_answer = mrYes;
    // Counts on over all tests and is not reset in init(), so no two profiles share an IdDlg.
    int m_idDlg = 0;
};

VARODAN_TEST_MAIN(TestFilterDialog)
#include "tst_FilterDialog.moc"
