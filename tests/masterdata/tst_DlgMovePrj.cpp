// The move dialog: OK only with a picked target, a typed key opens the picker, the result.
#include "DlgMovePrj.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "PrjTestTables.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProgramInfo.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TstDlgMovePrj : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void okNachWahl();
    void ergebnis_data();
    void ergebnis();
    void tasteOeffnetWahl();

private:
    TestDatabase m_db;
    std::unique_ptr<TPrjTree> m_tree;
};

void TstDlgMovePrj::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    PrjTestTablesCreate(m_db);
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Projekte"));
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, PROJ_BESCH) VALUES "
                                      "('A', NULL, 1, 'Rathaus'), ('B', NULL, 1, 'Schule')"));
    m_tree = std::make_unique<TPrjTree>();
    m_tree->LoadFromDB(true);
}

void TstDlgMovePrj::cleanupTestCase()
{
    m_tree.reset();
    PrjTestTablesRelease();
}

void TstDlgMovePrj::okNachWahl()
{
    TDialogMovePrj dlg;
    dlg.SetPrjAlt(m_tree->FindPrjByNr(QStringLiteral("A")));
    QCOMPARE(dlg.LabelPrj->text(), QStringLiteral("A  Rathaus"));
    QVERIFY(!dlg.BtnOK->isEnabled());
    dlg.SetPrjZiel(m_tree->FindPrjByNr(QStringLiteral("B")));
    QVERIFY(dlg.BtnOK->isEnabled());
    QCOMPARE(dlg.EditZiel->text(), QStringLiteral("B"));
    QCOMPARE(dlg.LabelZielBez->text(), QStringLiteral("Schule"));
    dlg.SetPrjZiel(nullptr);  // the picker closed without a project
    QVERIFY(!dlg.BtnOK->isEnabled());
}

void TstDlgMovePrj::ergebnis_data()
{
    QTest::addColumn<QString>("ziel");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    QTest::newRow("OK with a target") << "B" << true << "B";
    QTest::newRow("Abbrechen") << "B" << false << "";
    QTest::newRow("onto itself") << "A" << true << "";
}

void TstDlgMovePrj::ergebnis()
{
    QFETCH(QString, ziel);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    OnNextModal(this, [&](QWidget* w) {
        auto* dlg = static_cast<TDialogMovePrj*>(w);
        dlg->SetPrjZiel(m_tree->FindPrjByNr(ziel));
        QTest::mouseClick(ok ? dlg->BtnOK : dlg->BtnAbbrechen, Qt::LeftButton);
    });
    QCOMPARE(PrjVerschiebenDialog(nullptr, m_tree->FindPrjByNr(QStringLiteral("A"))), result);
}

// A character typed into the target edit opens the picker; editing keys do not.
void TstDlgMovePrj::tasteOeffnetWahl()
{
    TDialogMovePrj dlg;
    dlg.SetPrjAlt(m_tree->FindPrjByNr(QStringLiteral("A")));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClick(dlg.EditZiel, Qt::Key_Backspace);
    QVERIFY(!dlg.PopFormBtnZiel->PaletteDisplayed());
    QTest::keyClick(dlg.EditZiel, Qt::Key_B);
    QVERIFY(dlg.PopFormBtnZiel->PaletteDisplayed());
    QVERIFY(dlg.EditZiel->text().isEmpty());
    dlg.PopFormBtnZiel->Click();  // closes it again
}

VARODAN_TEST_MAIN(TstDlgMovePrj)
#include "tst_DlgMovePrj.moc"
