// The number schema editor with real keys and clicks: choosing variables inserts tokens,
// clicking a token shows its options, and the write-back with its questions.
#include "AllParams.h"
#include "FrameNeuNr.h"
#include "NeuNr.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VariEdit.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>

namespace {

// Clicks into the schema edit on the character at pos (0-based).
void fnnClickAt(TVariEdit* edit, int pos)
{
    // A separate cursor on the same document finds the place without moving the edit's own cursor
    // or selection; only the click does that.
    QTextCursor c(edit->document());
    c.setPosition(pos);
    // cursorRect() gives the narrow caret in front of the character, in viewport coordinates. Two
    // pixels to the right put the click on the character itself.
    const QPoint at = edit->cursorRect(c).center() + QPoint(2, 0);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

class TstFrameNeuNr : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void choosingVariablesInsertsTokens();
    void clickingTokenShowsItsOptions();
    void controlsToValues();

private:
    TestDatabase m_db;
};

void TstFrameNeuNr::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_db);
    SetProgramVariantFlags(EditionPellix);
    for (const char* name : {"Steuerung", "Rechnungen", "Projekte", "Vorgaenge", "Angebote", "ProjektParamDef",
                             "ZeitParamDef", "TlParamDef"})
        for (const QString& s : m_db.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(m_db.db(), s);
    {
        // This set only writes the definitions. It ends with the block, and a second set then
        // loads them from the database, so the tests use parameters that have gone through
        // storage.
        TAllParams writer(true);
        for (const char* name : {"Kunde", "Ort"}) {
            TProjektParam* p = writer.ProjParams()->Add();
            p->SetDisplayName(QString::fromLatin1(name));
            // Count() is read after Add(), so successive parameters get successive IDs.
            p->ID = writer.ProjParams()->Count();
        }
        for (const QString& s : writer.ProjParams()->CreateSQL())
            ExecSql(m_db.db(), s);
        writer.ProjParams()->SaveParamDef();
    }
    // The set is loaded completely before it becomes the global one, so nobody sees it half
    // filled.
    auto params = std::make_unique<TAllParams>(true);
    params->LoadParamDefs();
    SetAllParams(std::move(params));
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P100', 'Halle')"));
}

// Releases the global parameters while the test database still exists.
void TstFrameNeuNr::cleanupTestCase() { SetAllParams(nullptr); }

void TstFrameNeuNr::choosingVariablesInsertsTokens()
{
    // Declared before the frame, which is given its address in Init(), so it outlives the frame.
    TNeuNr nn(1);
    nn.SetSchema(QStringLiteral("RE-"));
    TFrameNeueNr frame;
    frame.Init(&nn);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    auto* options = driver::Child<QStackedWidget>(&frame, "Options");
    QVERIFY(options->isHidden());
    auto* schemaEdit = driver::Child<TVariEdit>(&frame, "SchemaEdit");
    // A chosen variable is inserted at the text cursor, so it has to stand behind "RE-".
    schemaEdit->moveCursor(QTextCursor::End);

    // the first entry: the running number with its digits
    auto* variBox = driver::Child<QComboBox>(&frame, "VariBox");
    variBox->setFocus();
    // Nothing is selected at first, so Down reaches entry 0. That alone inserts the token with
    // four digits and opens options page 1, the one with the digits.
    QTest::keyClick(variBox, Qt::Key_Down);
    QCOMPARE(variBox->currentIndex(), 0);
    QCOMPARE(frame.GetSchema(), QStringLiteral("RE-{0000}"));
    QVERIFY(options->isVisible());
    QCOMPARE(options->currentIndex(), 1);
    driver::Child<QSpinBox>(&frame, "DigitsEdit")->setFocus();
    // One step up turns four digits into five. The token just inserted is still the selected one,
    // so it is rewritten in place and not added a second time.
    QTest::keyClick(driver::Child<QSpinBox>(&frame, "DigitsEdit"), Qt::Key_Up);
    QCOMPARE(frame.GetSchema(), QStringLiteral("RE-{00000}"));  // the token replaced

    // the parameter: name, then part of it
    schemaEdit->moveCursor(QTextCursor::End);
    // Without a selected token the next choice adds a new one behind the number instead of
    // replacing it.
    schemaEdit->DeselectVari();
    variBox->setFocus();
    // End jumps to the last entry, which is the parameter. Its caption is looked up through
    // ParamMessage, so the comparison follows the text in use. The token starts with the first
    // parameter, Kunde.
    QTest::keyClick(variBox, Qt::Key_End);
    QCOMPARE(variBox->currentText(), ParamMessage(7037, QString(), "Parameter"));
    QCOMPARE(frame.GetSchema(), QStringLiteral("RE-{00000}{Param:Kunde}"));
    auto* paramBox = driver::Child<QComboBox>(&frame, "ParamBox");
    QVERIFY(paramBox->isVisible());
    QVERIFY(driver::Child<QSpinBox>(&frame, "PosEdit")->isHidden());
    paramBox->setFocus();
    QTest::keyClick(paramBox, Qt::Key_Down);
    QCOMPARE(frame.GetSchema(), QStringLiteral("RE-{00000}{Param:Ort}"));
    // A check box reacts only on its indicator and label, and the widget may be wider than both.
    // The click therefore goes 5 pixels from the left, at half height.
    QTest::mouseClick(driver::Child<QCheckBox>(&frame, "TeilText"), Qt::LeftButton, {}, QPoint(5, driver::Child<QCheckBox>(&frame, "TeilText")->height() / 2));
    QVERIFY(driver::Child<QSpinBox>(&frame, "PosEdit")->isVisible());
    // Switching on the partial text appends start and length, both 1. Two steps up in AnzEdit then
    // raise only the length, giving 1:3.
    QCOMPARE(frame.GetSchema(), QStringLiteral("RE-{00000}{Param:Ort:1:1}"));
    auto* anzEdit = driver::Child<QSpinBox>(&frame, "AnzEdit");
    anzEdit->setFocus();
    QTest::keyClick(anzEdit, Qt::Key_Up);
    QTest::keyClick(anzEdit, Qt::Key_Up);
    QCOMPARE(frame.GetSchema(), QStringLiteral("RE-{00000}{Param:Ort:1:3}"));
    // the uniqueness list follows the schema: the parameter, not the running number
    QCOMPARE(driver::Child<QListWidget>(&frame, "UniqueList")->count(), 1);
}

void TstFrameNeuNr::clickingTokenShowsItsOptions()
{
    TNeuNr nn(2);
    const QString schema = QStringLiteral("{Param:Kunde:2:3}-{000000}-{Foo}");
    nn.SetSchema(schema);
    TFrameNeueNr frame;
    frame.Init(&nn);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    auto* schemaEdit = driver::Child<TVariEdit>(&frame, "SchemaEdit");
    // Position 3 lies inside the first token. Its parts must fill the controls: parameter Kunde,
    // start 2, length 3, with the partial text checked.
    fnnClickAt(schemaEdit, 3);
    QCOMPARE(driver::Child<QComboBox>(&frame, "VariBox")->currentText(), ParamMessage(7037, QString(), "Parameter"));
    auto* options = driver::Child<QStackedWidget>(&frame, "Options");
    QVERIFY(options->isVisible());
    QCOMPARE(options->currentIndex(), 0);
    QCOMPARE(driver::Child<QComboBox>(&frame, "ParamBox")->currentText(), QStringLiteral("Kunde"));
    QVERIFY(driver::Child<QCheckBox>(&frame, "TeilText")->isChecked());
    QCOMPARE(driver::Child<QSpinBox>(&frame, "PosEdit")->value(), 2);
    QCOMPARE(driver::Child<QSpinBox>(&frame, "AnzEdit")->value(), 3);
    QVERIFY(driver::Child<QSpinBox>(&frame, "PosEdit")->isVisible());
    // The result of saving isn't checked, so a picture that can't be written doesn't fail the
    // test.
    frame.grab().save(TestPicturePath(QStringLiteral("neunr-parameter.png")));

    // The first "000" starts at position 19, just behind the brace of the second token, whose six
    // zeros must appear as 6 digits.
    fnnClickAt(schemaEdit, int(schema.indexOf(QStringLiteral("000"))));
    QCOMPARE(options->currentIndex(), 1);
    QCOMPARE(driver::Child<QSpinBox>(&frame, "DigitsEdit")->value(), 6);
    QVERIFY(options->isVisible());

    // {Foo} is no known variable. The frame must then drop the earlier choice and hide the
    // options, not leave the digits of the previous token on show.
    fnnClickAt(schemaEdit, int(schema.indexOf(QStringLiteral("Foo"))));
    QVERIFY(options->isHidden());
    QCOMPARE(driver::Child<QComboBox>(&frame, "VariBox")->currentIndex(), -1);
    QCOMPARE(frame.GetSchema(), schema);  // showing changes nothing
}

void TstFrameNeuNr::controlsToValues()
{
    // Starts with an empty Steuerung, so rows from before can't influence the values read back
    // below.
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Steuerung"));
    int posAsked = 0;
    int slashAsked = 0;
    // Every frame needs these handlers before ControlsToValues(). They count the questions across
    // both blocks and answer them: the position question accepts the proposed value, the backslash
    // question declines.
    const auto prepare = [&](TFrameNeueNr& frame) {
        frame.LfdNrPosAsk = [&posAsked](const QString&, int vorschlag, TLfdNrPosAnswer& answer) {
            ++posAsked;
            answer.pos = vorschlag;
            return true;
        };
        frame.BackSlashAsk = [&slashAsked](const TBackSlashQuestion&) {
            ++slashAsked;
            return false;  // "edit the path"
        };
    };
    {
        // unchanged: stored without a question
        TNeuNr nn(1);
        nn.SetSchema(QStringLiteral("{Prj}-{000}-{PrjBez}"));
        nn.SetNeuNrAuto(true);
        TFrameNeueNr frame;
        prepare(frame);
        frame.Init(&nn);
        QTest::mouseClick(driver::Child<QCheckBox>(&frame, "AenderbarCheck"), Qt::LeftButton, {}, QPoint(5, driver::Child<QCheckBox>(&frame, "AenderbarCheck")->height() / 2));
        QVERIFY(frame.ControlsToValues(true));
        QCOMPARE(posAsked, 0);
        QVERIFY(!nn.Aenderbar());
        // A fresh object with the same number sees the schema and the cleared Aenderbar flag,
        // which shows that ControlsToValues(true) stored them and didn't just change nn.
        TNeuNr back(1);
        QCOMPARE(back.Schema(), QStringLiteral("{Prj}-{000}-{PrjBez}"));
        QVERIFY(!back.Aenderbar());
        // changed and not locatable: the position question
        driver::Child<TVariEdit>(&frame, "SchemaEdit")->moveCursor(QTextCursor::End);
        QTest::keyClicks(driver::Child<TVariEdit>(&frame, "SchemaEdit"), QStringLiteral("x"));
        // With false the values still reach nn. The 6 checked below is the proposal, which the
        // handler copied into answer.pos.
        QVERIFY(frame.ControlsToValues(false));
        QCOMPARE(posAsked, 1);
        QCOMPARE(nn.LfdNrPosFix(), 6);
    }
    {
        // folders: the backslash question decides
        TNeuFileName nn(5);
        nn.SetSchema(QStringLiteral("{Prj}"));
        TFrameNeueNr frame;
        prepare(frame);
        frame.Init(&nn);
        driver::Child<TVariEdit>(&frame, "SchemaEdit")->moveCursor(QTextCursor::End);
        QTest::keyClicks(driver::Child<TVariEdit>(&frame, "SchemaEdit"), QStringLiteral("-{VorgNr}"));
        // Declining the question makes the call return false, so the caller can keep the editor
        // open.
        QVERIFY(!frame.ControlsToValues(false));
        QCOMPARE(slashAsked, 1);
        // Still 1 from the block above: the position question isn't asked for this schema.
        QCOMPARE(posAsked, 1);
    }
}

VARODAN_TEST_MAIN(TstFrameNeuNr)
#include "tst_FrameNeuNr.moc"
