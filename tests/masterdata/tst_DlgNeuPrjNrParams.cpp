// The numbering-parameters dialog: only the parameters the schema uses, OK hands their values
// to the generator, Cancel hands nothing.
#include "AllParams.h"
#include "DlgNeuPrjNrParams.h"
#include "FrameProjektparameter.h"
#include "NeuNr.h"
#include "NextModal.h"
#include "PrjTestTables.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QPushButton>
#include <QTest>

// Checks two halves of the numbering dialog: which parameters NeuPrjNrParamsKopieren picks for a
// schema, and what NeuPrjNrParamsDialog leaves in the generator when it closes. Both tests rely on
// the global parameter list that initTestCase fills and cleanupTestCase drops. Each test builds
// its own TNeuNr, so no schema or value carries over.
class TstDlgNeuPrjNrParams : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void nurSchemaParameter();
    void ergebnis_data();
    void ergebnis();

private:
    TestDatabase m_db;
};

void TstDlgNeuPrjNrParams::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    PrjTestTablesCreate(m_db);
    SetAllParams(std::make_unique<TAllParams>(true));
    for (const char* name : {"Kunde", "Ort"}) {
        TProjektParam* p = AllParams()->ProjParams()->Add();
        p->SetDisplayName(QString::fromLatin1(name));
        // The count is read after Add, so Kunde gets ID 1 and Ort gets ID 2. The order matters
        // too, as ergebnis takes Kunde from index 0.
        p->ID = AllParams()->ProjParams()->Count();
    }
}

void TstDlgNeuPrjNrParams::cleanupTestCase()
{
    SetAllParams(nullptr);
    PrjTestTablesRelease();
}

void TstDlgNeuPrjNrParams::nurSchemaParameter()
{
    TNeuNr nn(4);
    nn.SetNeuNrAuto(true);
    nn.SetSchema(QStringLiteral("{Param:Kunde}-{000}"));
    const auto list = NeuPrjNrParamsKopieren(nn);
    QVERIFY(list);
    QCOMPARE(list->Count(), 1);
    QCOMPARE(list->Items(0)->DisplayName(), QStringLiteral("Kunde"));
    nn.SetNeuNrAuto(false);  // numbering by hand asks nothing
    QCOMPARE(NeuPrjNrParamsKopieren(nn)->Count(), 0);
}

void TstDlgNeuPrjNrParams::ergebnis_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("wert");
    QTest::newRow("OK") << true << "Meyer";
    QTest::newRow("Abbrechen") << false << "";
}

void TstDlgNeuPrjNrParams::ergebnis()
{
    QFETCH(bool, ok);
    QFETCH(QString, wert);
    TNeuNr nn(4);
    nn.SetNeuNrAuto(true);
    nn.SetSchema(QStringLiteral("{Param:Kunde}-{000}"));
    QVERIFY(nn.NeuNrParamList().FindByName(QStringLiteral("Kunde")));
    // Registered before the dialog call, which returns only once the dialog is closed. "Meyer" is
    // entered in both rows, so the empty value expected after "Abbrechen" shows that an entry was
    // dropped, not that none was made.
    OnNextModal(this, [&](QWidget* w) {
        auto* dlg = static_cast<TDialoggNeuPrjNrParams*>(w);
        driver::Child<TFrameProjektparameter>(dlg, "FrameParams")->SetValueByName(*AllParams()->ProjParams()->Items(0), QStringLiteral("Meyer"));
        QTest::mouseClick(ok ? driver::Child<QPushButton>(dlg, "BtnOK") : driver::Child<QPushButton>(dlg, "BtnAbbrechen"), Qt::LeftButton);
    });
    QCOMPARE(NeuPrjNrParamsDialog(nullptr, nn), ok);
    QCOMPARE(nn.NeuNrParamList().FindByName(QStringLiteral("Kunde"))->OriValue(), wert);
}

VARODAN_TEST_MAIN(TstDlgNeuPrjNrParams)
#include "tst_DlgNeuPrjNrParams.moc"
