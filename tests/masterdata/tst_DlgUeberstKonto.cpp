// The account dialog under QTest with real keys and clicks, on both engines.
#include "DBUtil.h"
#include "DialogMemoParam.h"
#include "DlgUeberstKonto.h"
#include "Global.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "PopupWahlUeberst.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VstGridModel.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QLabel>

namespace {

// January 160/170 (+10), February 160/175 (+15); holiday entitlement 200.
void addDlgKontoRows(const QSqlDatabase& db)
{
    const QString sql = QStringLiteral(
        "INSERT INTO Soll_Ist (NR, Monat, SollStunden, IStStunden, StdAbbau, UeberstKum, StdUrlaub, UrlaubKum) "
        "VALUES ('001', :m, :s, :i, 0, :uk, :u, :uc)");
    ExecQuery(db, sql, {{":m", "202500"}, {":s", 0}, {":i", 0}, {":uk", 0}, {":u", 200}, {":uc", 200}});
    ExecQuery(db, sql, {{":m", "202501"}, {":s", 160}, {":i", 170}, {":uk", 10}, {":u", 8}, {":uc", 192}});
    ExecQuery(db, sql, {{":m", "202502"}, {":s", 160}, {":i", 175}, {":uk", 25}, {":u", 16}, {":uc", 176}});
}

TUeberstMonat* dlgMonat(TDialogUeberstKonto& dlg, const QString& monat)
{
    for (TUeberstMonat* m : dlg.UeberstKto().Work().Monate())
        if (m->Monat == monat)
            return m;
    return nullptr;
}

// Focuses a month's cell on a page.
QModelIndex focusKontoCell(TDialogUeberstKonto& dlg, TFrameKontoGrid* grid, const QString& monat, int column)
{
    dlg.findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentWidget(grid);
    const TVstGridDataCustom* item = grid->FindRecByID(dlgMonat(dlg, monat)->ID);
    const QModelIndex index = grid->Model()->IndexOfItem(item, column);
    grid->vst->setFocus();
    grid->vst->setCurrentIndex(index);
    return index;
}

QVariant dlgKontoValue(const QSqlDatabase& db, const QString& column, const QString& monat)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT %1 FROM Soll_Ist WHERE Monat = :m").arg(column),
                            {{QStringLiteral(":m"), monat}});
    return q.next() ? q.value(0) : QVariant();
}

// The pick button of the account grid with that object name.
TPopFormButton* gridPickButton(const QObject& dlg, const char* grid)
{
    return driver::Child<TPopFormButton>(driver::Child<QWidget>(&dlg, grid), "PopFormButton");
}

// Answers the next memo editor: checks its state, replaces its text (unless read only), OK.
void answerMemo(QString* seenText, bool* seenReadOnly, const QString& append)
{
    QTimer::singleShot(0, [=] {
        auto* memo = qobject_cast<TDialogMemoParam*>(QApplication::activeModalWidget());
        if (!memo)
            return;
        auto* edit = memo->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
        auto* ok = memo->findChild<QPushButton*>(QStringLiteral("OKBtn"));
        if (!edit || !ok)
            return;
        *seenText = edit->toPlainText();
        *seenReadOnly = memo->ReadOnly();
        if (!append.isEmpty())
            QTest::keyClicks(edit, append);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

}  // namespace

class TstDlgUeberstKonto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void typedBalanceAndRemark();
    void burstKeepsEveryKey();
    void pickerPaysOutAndResets();
    void readOnly();

private:
    TestDatabase m_db;
};

void TstDlgUeberstKonto::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    TGenerateDB(m_db.name()).CreateTables(false);
}

void TstDlgUeberstKonto::cleanupTestCase()
{
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
}

void TstDlgUeberstKonto::init()
{
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Soll_Ist"));
    addDlgKontoRows(m_db.db());
}

// A balance typed into "kumuliert" carries into February; F2 and a typed key edit remarks.
void TstDlgUeberstKonto::typedBalanceAndRemark()
{
    TDialogUeberstKonto dlg;
    dlg.fMA = QStringLiteral("001");
    dlg.fMaName = QStringLiteral("Nina Neu");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelName")->text(), QStringLiteral("Nina Neu"));

    auto* gridUeberst = driver::Child<TFrameKontoGrid>(&dlg, "GridUeberst");
    focusKontoCell(dlg, gridUeberst, QStringLiteral("202501"), 5);
    QTest::keyClick(gridUeberst->vst, '4');
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QTRY_VERIFY(!qobject_cast<QLineEdit*>(editor)->hasSelectedText());  // the typed key stays
    QTest::keyClicks(editor, QStringLiteral("0,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(dlgMonat(dlg, QStringLiteral("202501"))->UeberstMan(), 40.5);
    QVERIFY(dlg.isVisible());  // Enter in the cell does not close the dialog
    QCOMPARE(dlgMonat(dlg, QStringLiteral("202502"))->UeberstKum, 55.5);
    // the painted totals are the cells' texts for a screen reader
    const QModelIndex feb = focusKontoCell(dlg, gridUeberst, QStringLiteral("202502"), 5);
    QCOMPARE(feb.data(Qt::AccessibleTextRole).toString(), QStringLiteral("55,50"));
    QCOMPARE(feb.siblingAtColumn(4).data(Qt::AccessibleTextRole).toString(), feb.siblingAtColumn(4).data().toString());

    QString seen;
    bool readOnly = true;
    focusKontoCell(dlg, gridUeberst, QStringLiteral("202502"), 6);
    answerMemo(&seen, &readOnly, QStringLiteral("usbezahlt"));
    QTest::keyClick(gridUeberst->vst, 'a');  // the key starts the remark
    QCOMPARE(seen, QStringLiteral("a"));
    QVERIFY(!readOnly);
    QCOMPARE(dlgMonat(dlg, QStringLiteral("202502"))->BemerkUeberst, QStringLiteral("ausbezahlt"));
    answerMemo(&seen, &readOnly, QStringLiteral("!"));
    QTest::keyClick(gridUeberst->vst, Qt::Key_F2);
    QCOMPARE(seen, QStringLiteral("ausbezahlt"));
    dlg.grab().save(TestPicturePath(QStringLiteral("ueberstkonto-overtime.png")));

    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlgKontoValue(m_db.db(), QStringLiteral("UeberstMan"), QStringLiteral("202501")).toDouble(), 40.5);
    QCOMPARE(dlgKontoValue(m_db.db(), QStringLiteral("UeberstKum"), QStringLiteral("202502")).toDouble(), 55.5);
    QCOMPARE(dlgKontoValue(m_db.db(), QStringLiteral("BemerkUeberst"), QStringLiteral("202502")).toString(),
             QStringLiteral("ausbezahlt!"));
}

// "12,5" typed in one burst (no event processing between the keys, as typing through the
// accessibility bus sends them) is stored whole, not as the last three keys' 2,50.
void TstDlgUeberstKonto::burstKeepsEveryKey()
{
    TDialogUeberstKonto dlg;
    dlg.fMA = QStringLiteral("001");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    focusKontoCell(dlg, driver::Child<TFrameKontoGrid>(&dlg, "GridUeberst"), QStringLiteral("202501"), 5);
    QTest::keyClick(driver::Child<TFrameKontoGrid>(&dlg, "GridUeberst")->vst, '1');
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QTest::keyClicks(editor, QStringLiteral("2,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(dlgMonat(dlg, QStringLiteral("202501"))->UeberstMan(), 12.5);
}

// The holiday page's picker: 6 hours paid out of February's 176, then January reset; Cancel
// writes nothing.
void TstDlgUeberstKonto::pickerPaysOutAndResets()
{
    ExecSql(m_db.db(), QStringLiteral("UPDATE Soll_Ist SET UrlaubMan = 190 WHERE Monat = '202501'"));
    {
        TDialogUeberstKonto dlg;
        dlg.fMA = QStringLiteral("001");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        focusKontoCell(dlg, driver::Child<TFrameKontoGrid>(&dlg, "GridUrlaub"), QStringLiteral("202502"), 3);
        QTRY_VERIFY(gridPickButton(dlg, "GridUrlaub")->isVisible());
        QTest::mouseClick(gridPickButton(dlg, "GridUrlaub"), Qt::LeftButton);
        auto* picker = qobject_cast<TPopupFormWahlUeberst*>(gridPickButton(dlg, "GridUrlaub")->PaletteForm());
        QVERIFY(picker);
        QCOMPARE(driver::Child<QRadioButton>(picker, "RbAuszahlen")->text(), QStringLiteral("Urlaubsstunden ausbezahlen:"));
        QCOMPARE(driver::Child<QLineEdit>(picker, "EditAbsolut")->text(), QStringLiteral("176,00"));
        QTest::keyClicks(driver::Child<QLineEdit>(picker, "EditAuszahlen"), QStringLiteral("6"));
        QVERIFY(driver::Child<QRadioButton>(picker, "RbAuszahlen")->isChecked());
        QTest::mouseClick(driver::Child<QPushButton>(picker, "BtnOK"), Qt::LeftButton);
        QCOMPARE(dlgMonat(dlg, QStringLiteral("202502"))->UrlaubMan(), 170.0);
        dlg.grab().save(TestPicturePath(QStringLiteral("ueberstkonto-holiday.png")));

        focusKontoCell(dlg, driver::Child<TFrameKontoGrid>(&dlg, "GridUrlaub"), QStringLiteral("202501"), 3);
        QTRY_VERIFY(gridPickButton(dlg, "GridUrlaub")->isVisible());
        QTest::mouseClick(gridPickButton(dlg, "GridUrlaub"), Qt::LeftButton);
        picker = qobject_cast<TPopupFormWahlUeberst*>(gridPickButton(dlg, "GridUrlaub")->PaletteForm());
        QVERIFY(picker);
        QTest::mouseClick(driver::Child<QRadioButton>(picker, "RbReset"), Qt::LeftButton);
        QTest::keyClick(driver::Child<QRadioButton>(picker, "RbReset"), Qt::Key_Return);
        QVERIFY(!dlgMonat(dlg, QStringLiteral("202501"))->UseUrlaubMan());
        QCOMPARE(dlgMonat(dlg, QStringLiteral("202501"))->UrlaubKum, 192.0);
        QCOMPARE(dlgKontoValue(m_db.db(), QStringLiteral("UrlaubMan"), QStringLiteral("202501")).toDouble(), 190.0);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "CancelBtn"), Qt::LeftButton);  // writes nothing, keeps the page
        QCOMPARE(dlgKontoValue(m_db.db(), QStringLiteral("UrlaubMan"), QStringLiteral("202501")).toDouble(), 190.0);
    }
    TDialogUeberstKonto dlg;
    dlg.fMA = QStringLiteral("001");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(driver::Child<QTabWidget>(&dlg, "PageControl")->currentIndex(), 1);  // the page is remembered
    focusKontoCell(dlg, driver::Child<TFrameKontoGrid>(&dlg, "GridUrlaub"), QStringLiteral("202501"), 3);
    QTest::mouseClick(gridPickButton(dlg, "GridUrlaub"), Qt::LeftButton);
    auto* picker = qobject_cast<TPopupFormWahlUeberst*>(gridPickButton(dlg, "GridUrlaub")->PaletteForm());
    QVERIFY(picker);
    QTest::mouseClick(driver::Child<QRadioButton>(picker, "RbReset"), Qt::LeftButton);
    QTest::mouseClick(driver::Child<QPushButton>(picker, "BtnOK"), Qt::LeftButton);
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
    QVERIFY(dlgKontoValue(m_db.db(), QStringLiteral("UrlaubMan"), QStringLiteral("202501")).isNull());
}

// Read only: no typing, no picker in the balance column, the remark editor read only.
void TstDlgUeberstKonto::readOnly()
{
    TDialogUeberstKonto dlg;
    dlg.fMA = QStringLiteral("001");
    dlg.SetReadOnly(true);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* gridUeberst = driver::Child<TFrameKontoGrid>(&dlg, "GridUeberst");
    focusKontoCell(dlg, gridUeberst, QStringLiteral("202501"), 5);
    QTest::keyClick(gridUeberst->vst, '4');
    QVERIFY(!gridUeberst->vst->IsEditing());
    QVERIFY(!gridPickButton(dlg, "GridUeberst")->isVisible());
    QString seen;
    bool readOnly = false;
    focusKontoCell(dlg, gridUeberst, QStringLiteral("202501"), 6);
    answerMemo(&seen, &readOnly, QString());
    QTest::keyClick(gridUeberst->vst, Qt::Key_F2);
    QVERIFY(readOnly);
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
    QVERIFY(dlgKontoValue(m_db.db(), QStringLiteral("UeberstMan"), QStringLiteral("202501")).isNull());
}

VARODAN_TEST_MAIN(TstDlgUeberstKonto)
#include "tst_DlgUeberstKonto.moc"
