#include "AllParams.h"
#include "NeuNr.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QTest>

namespace {

const QDateTime kDatum(QDate(2026, 3, 5), QTime(0, 0));

void createTable(const TestDatabase& tdb, const char* name)
{
    for (const QString& s : tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
        ExecSql(tdb.db(), s);
}

void insertNumbers(const TestDatabase& tdb, const QString& table, const QString& field, const QStringList& numbers)
{
    ExecSql(tdb.db(), QStringLiteral("DELETE FROM %1").arg(table));
    for (const QString& n : numbers)
        ExecQuery(tdb.db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (:n)").arg(table, field), {{QStringLiteral(":n"), n}});
}

void storeSetting(const TestDatabase& tdb, int id, int autoInt, const QString& prefix, const QString& suffix,
                  int digits, int next)
{
    ExecQuery(tdb.db(), QStringLiteral("DELETE FROM Steuerung WHERE ID = :id"), {{QStringLiteral(":id"), id}});
    ExecQuery(tdb.db(),
              QStringLiteral("INSERT INTO Steuerung (ID, NewRgAuto, NewRgPrefix, NewRgSuffix, NewRgDigits, NewRgZeros, "
                             "NextRgNr) VALUES (:id, :a, :p, :s, :d, :z, :n)"),
              {{QStringLiteral(":id"), id},
               {QStringLiteral(":a"), autoInt},
               {QStringLiteral(":p"), prefix},
               {QStringLiteral(":s"), suffix},
               {QStringLiteral(":d"), digits},
               {QStringLiteral(":z"), tdb.dialect().toColumnValue(false, ColumnType::Boolean)},
               {QStringLiteral(":n"), next}});
}

}  // namespace

// Numbers and document names from schemas, on both engines.
class TestNeuNr final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void numbers_data();
    void numbers();
    void wrongKinds();
    void oldSettings_data();
    void oldSettings();
    void saveAndReload();
    void position();
    void backSlashes();
    void fileNames_data();
    void fileNames();
    void withoutSteuerung();

private:
    TestDatabase m_tdb;
};

void TestNeuNr::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    SetProgramVariantFlags(EditionPellix);
    for (const char* name : {"Steuerung", "Rechnungen", "Projekte", "Vorgaenge", "Angebote", "VorgTyp", "ProjektParamDef", "ZeitParamDef", "TlParamDef"})
        createTable(m_tdb, name);
    {
        TAllParams writer(true);
        TProjektParam* p = writer.ProjParams()->Add();
        p->SetDisplayName(QStringLiteral("Kunde"));
        p->ID = 1;
        for (const QString& s : writer.ProjParams()->CreateSQL())
            ExecSql(m_tdb.db(), s);
        writer.ProjParams()->SaveParamDef();
    }
    auto params = std::make_unique<TAllParams>(true);
    params->LoadParamDefs();
    SetAllParams(std::move(params));
    ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P12345', 'Schule'), "
                                       "('P100', 'Halle')"));
    ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Kunde) VALUES ('P12345', 'Mueller')"));
    ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO VorgTyp (KUERZEL, Kennung) VALUES ('B', 'BR')"));
}

void TestNeuNr::cleanupTestCase() { SetAllParams(nullptr); }

void TestNeuNr::numbers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("unique");
    QTest::addColumn<QString>("prjNr");
    QTest::addColumn<QStringList>("stored");  // in the kind's target table
    QTest::addColumn<QString>("expected");    // "!": an error is expected

    const QString re = QStringLiteral("RE-{yyyy}-{000}");
    const QString y = QStringLiteral("{yyyy}");
    QTest::newRow("next after the highest") << 1 << re << y << "" << QStringList{"RE-2026-007", "RE-2026-012", "RE-2025-050"} << "RE-2026-013";
    QTest::newRow("first") << 1 << re << y << "" << QStringList{"RE-2025-050"} << "RE-2026-001";
    QTest::newRow("999 grows") << 1 << re << y << "" << QStringList{"RE-2026-999"} << "RE-2026-1000";
    QTest::newRow("1000 read whole") << 1 << re << y << "" << QStringList{"RE-2026-999", "RE-2026-1000"} << "RE-2026-1001";
    QTest::newRow("year not unique") << 1 << re << "" << "" << QStringList{"RE-2025-050"} << "RE-2026-051";
    QTest::newRow("from the end") << 2 << "{Prj}-{000}/{yy}" << "{Prj}{yy}" << "P12345"
                                  << QStringList{"P12345-009/26", "P12345-1000/26", "P100-2000/26"} << "P12345-1001/26";
    QTest::newRow("beside the project number") << 2 << "{Prj}{000}" << "{Prj}" << "P12345"
                                               << QStringList{"P12345001", "P12345002"} << "P12345003";
    QTest::newRow("letter") << 3 << "{Prj}-{a}" << "{Prj}" << "P100" << QStringList{"P100-b", "P100-c"} << "P100-d";
    QTest::newRow("first letter") << 3 << "{Prj}-{A}" << "{Prj}" << "P100" << QStringList{} << "P100-A";
    QTest::newRow("after z") << 3 << "{Prj}-{a}" << "{Prj}" << "P100" << QStringList{"P100-z"} << "!";
    QTest::newRow("after Z") << 3 << "{Prj}-{A}" << "{Prj}" << "P100" << QStringList{"P100-Z"} << "!";
    QTest::newRow("date parts") << 4 << "{yy}{mm}{dd}-{yyyy}" << "" << "" << QStringList{} << "260305-2026";
    QTest::newRow("partial text") << 4 << "{Prj:1:3}" << "" << "P12345" << QStringList{} << "P12";
    QTest::newRow("description") << 4 << "{PrjBez}" << "" << "P12345" << QStringList{} << "Schule";
    QTest::newRow("parameter cut") << 4 << "{Param:Kunde:2:3}" << "" << "P12345" << QStringList{} << "uel";
    QTest::newRow("parameter count 0") << 4 << "{Param:Kunde:2:0}" << "" << "P12345" << QStringList{} << "";
    QTest::newRow("parameter whole") << 4 << "K-{Param:Kunde}" << "" << "P12345" << QStringList{} << "K-Mueller";
    QTest::newRow("unknown code") << 4 << "X{foo}Y" << "" << "" << QStringList{} << "XY";
    QTest::newRow("no elements") << 4 << "ABC" << "" << "" << QStringList{} << "ABC";
    QTest::newRow("running number not locatable") << 1 << "{Prj}{000}{PrjBez}" << "" << "P100" << QStringList{} << "!";
    QTest::newRow("sub-project first") << 10 << ".{0}" << "" << "P100" << QStringList{"P100", "P1000.5"} << "P100.1";
    QTest::newRow("sub-project next") << 10 << ".{0}" << "" << "P100"
                                      << QStringList{"P100", "P100.1", "P100.1.1", "P100.9", "P100.10"} << "P100.11";
}

void TestNeuNr::numbers()
{
    QFETCH(int, kind);
    QFETCH(QString, schema);
    QFETCH(QString, unique);
    QFETCH(QString, prjNr);
    QFETCH(QStringList, stored);
    QFETCH(QString, expected);

    std::unique_ptr<TNeuNrCustom> gen;
    if (kind == 10)
        gen = std::make_unique<TNeuSubProj>(kind);
    else
        gen = std::make_unique<TNeuNr>(kind);
    if (kind != 4)
        insertNumbers(m_tdb, gen->TableName(), gen->FieldName(), stored);
    gen->SetSchema(schema);
    for (const TNeuNrElement& e : gen->Elements())
        gen->SetElementUniqueByCode(e.Code, unique.contains(e.Code));
    gen->SetSchema(schema);  // parse with the unique elements
    gen->SetPrjNr(prjNr);
    gen->SetDatum(kDatum);
    if (expected == QLatin1String("!"))
        QVERIFY_THROWS_EXCEPTION(VarodanError, gen->GenerateNeuPrjNr());
    else
        QCOMPARE(gen->GenerateNeuPrjNr(), expected);
    if (kind == 10) {
        ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM Projekte"));
        ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P12345', 'Schule'), "
                                           "('P100', 'Halle')"));
    }
}

void TestNeuNr::wrongKinds()
{
    QVERIFY_THROWS_EXCEPTION(VarodanError, TNeuNr(5));
    QVERIFY_THROWS_EXCEPTION(VarodanError, TNeuFileName(4));
    QVERIFY_THROWS_EXCEPTION(VarodanError, TNeuSubProj(9));
    try {
        TNeuNr gen(7);
        QFAIL("no exception");
    } catch (const VarodanError& e) {
        QCOMPARE(e.message(), QStringLiteral("falscher Typ für TNeuNr: 7"));
    }
}

void TestNeuNr::oldSettings_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("autoInt");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("unique");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<int>("posFix");  // negative: from the front

    QTest::newRow("kind 1, project and digits") << 1 << 1 << "" << "" << 4 << 0 << "{Prj}-{0000}" << "{Prj}" << true << 0;
    QTest::newRow("kind 2, prefix and year suffix") << 2 << 2 << "V" << "/2010" << 3 << 0 << "V{000}/{yyyy}" << "{yyyy}" << true << 0;
    QTest::newRow("kind 3, off") << 3 << 0 << "A" << "" << 3 << 7 << "" << "" << false << 0;
    QTest::newRow("kind 3, other value keeps the text") << 3 << 5 << "AN-2012" << "" << 2 << 0 << "AN-{yyyy}" << "{yyyy}" << false << 0;
    QTest::newRow("new style, fixed from the front") << 1 << 1 << "{Prj}{000}{PrjBez}" << "{Prj}" << 0 << -5
                                                     << "{Prj}{000}{PrjBez}" << "{Prj}" << true << -5;
    QTest::newRow("kind 4 is never converted") << 4 << 2 << "P" << "" << 3 << 4 << "P" << "" << false << 4;
}

void TestNeuNr::oldSettings()
{
    QFETCH(int, kind);
    QFETCH(int, autoInt);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(int, digits);
    QFETCH(int, next);
    storeSetting(m_tdb, kind, autoInt, prefix, suffix, digits, next);
    TNeuNr gen(kind);
    QTEST(gen.Schema(), "schema");
    QTEST(gen.UniqueElements(), "unique");
    QTEST(gen.NeuNrAuto(), "automatic");
    QFETCH(int, posFix);
    QCOMPARE(gen.LfdNrEndeFix() ? gen.LfdNrPosFix() : -gen.LfdNrPosFix(), posFix);
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM Steuerung"));
}

void TestNeuNr::saveAndReload()
{
    for (int round = 0; round < 2; ++round) {
        TNeuNr gen(1);
        gen.SetSchema(round == 0 ? QStringLiteral("{Prj}{000}{PrjBez}") : QStringLiteral("R{yy}-{00}"));
        gen.SetNeuNrAuto(true);
        gen.SetAenderbar(round == 1);
        gen.SetElementUnique(QStringLiteral("Projekt"), true);
        gen.SetLfdNrPosFix(round == 0 ? 3 : 0);
        gen.SetLfdNrEndeFix(true);
        gen.SaveNewNrParams();
    }
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT COUNT(*) FROM Steuerung WHERE ID = 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);  // the second save edits the row
    TNeuNr back(1);
    QCOMPARE(back.Schema(), QStringLiteral("R{yy}-{00}"));
    QVERIFY(back.NeuNrAuto());
    QVERIFY(back.Aenderbar());
    QCOMPARE(back.LfdNrPosFix(), 0);
    QCOMPARE(back.LfdNrPos(), 5);
    QVERIFY(!back.LfdNrEnde());

    TNeuNr fixed(1);
    fixed.SetSchema(QStringLiteral("{Prj}{000}{PrjBez}"));
    fixed.SetLfdNrPosFix(4);
    fixed.SetLfdNrEndeFix(false);
    fixed.SaveNewNrParams();
    TNeuNr fixedBack(1);
    QCOMPARE(fixedBack.LfdNrPosFix(), 4);
    QVERIFY(!fixedBack.LfdNrEndeFix());
    QVERIFY(fixedBack.LfdNrPosErf());
    QCOMPARE(fixedBack.LfdNrPos(), 4);
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM Steuerung"));
}

void TestNeuNr::position()
{
    TNeuNr gen(1);
    gen.SetSchema(QStringLiteral("RE-{yyyy}-{000}"));
    QCOMPARE(gen.LfdNrPos(), 9);
    QVERIFY(!gen.LfdNrEnde());
    gen.SetSchema(QStringLiteral("{Prj}-{000}/{yy}"));
    QCOMPARE(gen.LfdNrPos(), 6);
    QVERIFY(gen.LfdNrEnde());

    // Not locatable: the question gets the example and the proposal; its answer fixes it.
    gen.SetSchema(QStringLiteral("{Prj}-{000}-{PrjBez}"));
    gen.SetNeuNrAuto(true);
    QVERIFY(gen.LfdNrPosErf());
    QString asked;
    int proposed = -1;
    gen.CheckLfdNrPosFix([&](const QString& beispiel, int vorschlag, TLfdNrPosAnswer& answer) {
        asked = beispiel;
        proposed = vorschlag;
        answer.hinten = false;
        answer.pos = vorschlag;
        return true;
    });
    QCOMPARE(asked, QStringLiteral("P100-001-Halle"));
    QCOMPARE(proposed, 6);
    QCOMPARE(gen.LfdNrPosFix(), 6);
    insertNumbers(m_tdb, QStringLiteral("Rechnungen"), QStringLiteral("RECH_NR"), {"P100-041-Halle"});
    gen.SetPrjNr(QStringLiteral("P100"));
    QCOMPARE(gen.GenerateNeuPrjNr(), QStringLiteral("P100-042-Halle"));

    // Cancel changes nothing.
    TNeuNr other(1);
    other.SetSchema(QStringLiteral("{Prj}{000}{PrjBez}"));
    other.SetNeuNrAuto(true);
    other.CheckLfdNrPosFix([](const QString&, int, TLfdNrPosAnswer& a) {
        a.pos = 9;
        return false;
    });
    QCOMPARE(other.LfdNrPosFix(), 0);

    // The example of a date schema: today's year, the running number as 1.
    TNeuNr ex(1);
    ex.SetSchema(QStringLiteral("RE-{yyyy}-{000}"));
    QCOMPARE(ex.BeispielNr(), QStringLiteral("RE-%1-001").arg(QDate::currentDate().year()));
    QCOMPARE(ex.LfdNrPosVorschlag(), 9);
}

void TestNeuNr::backSlashes()
{
    TNeuFileName gen(5);
    QCOMPARE(gen.Schema(), QStringLiteral("{Prj}\\{VorgNr}"));
    int asked = 0;
    TBackSlashQuestion question;
    auto answer = [&](bool accept) {
        return [&, accept](const TBackSlashQuestion& q) {
            ++asked;
            question = q;
            return accept;
        };
    };
    QVERIFY(gen.CheckBackSlashes(answer(false)));
    QCOMPARE(asked, 0);
    gen.SetSchema(QStringLiteral("{Prj}{VorgNr}"));
    QVERIFY(gen.CheckBackSlashes(answer(true)));
    QCOMPARE(asked, 1);
    QCOMPARE(question.Title, QStringLiteral("Backslashes überprüfen"));
    QCOMPARE(question.AcceptButton, QStringLiteral("OK, Pfadangabe übernehmen"));
    QCOMPARE(question.EditButton, QStringLiteral("Nein, Pfadangabe bearbeiten"));
    QVERIFY(question.Content.startsWith(QStringLiteral("Beispiel: \nP100")));
    QVERIFY(!gen.CheckBackSlashes(answer(false)));
    QCOMPARE(asked, 2);
}

void TestNeuNr::fileNames_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("schema");  // empty: the kind's default
    QTest::addColumn<QString>("prjNr");
    QTest::addColumn<QString>("vorgNr");
    QTest::addColumn<QString>("expected");  // empty: refused

    QTest::newRow("invoice folder default") << 7 << "" << "P100" << "" << "P100/Rechnungen";
    QTest::newRow("offer folder default") << 9 << "" << "P100" << "" << "P100/Angebote";
    QTest::newRow("task folder") << 5 << "" << "P100" << "V 7" << "P100/V 7";
    QTest::newRow("value made valid") << 5 << "" << "A/B:C" << "x\\y" << "A_B_C/x_y";
    QTest::newRow("value cut to 45") << 11 << "{Prj}" << QString(60, QLatin1Char('p')) << "" << QString(45, QLatin1Char('p'));
    QTest::newRow("without backslash") << 11 << "{Prj}{VorgNr}" << "P1" << "V2" << "P1V2";
    QTest::newRow("empty part") << 5 << "" << "P100" << "" << "";
    QTest::newRow("value ..") << 7 << "" << ".." << "" << "";
    QTest::newRow("literal ..") << 11 << "{Prj}\\..\\x" << "P1" << "" << "";
    QTest::newRow("absolute") << 11 << "\\{Prj}" << "P1" << "" << "";
    QTest::newRow("absolute with slash") << 11 << "/tmp/{Prj}" << "P1" << "" << "";
    QTest::newRow("drive") << 11 << "C:\\{Prj}" << "P1" << "" << "";
}

void TestNeuNr::fileNames()
{
    QFETCH(int, kind);
    QFETCH(QString, schema);
    QFETCH(QString, prjNr);
    QFETCH(QString, vorgNr);
    QFETCH(QString, expected);
    TNeuFileName gen(kind);
    if (!schema.isEmpty())
        gen.SetSchema(schema);
    gen.SetPrjNr(prjNr);
    gen.SetVorgNr(vorgNr);
    if (expected.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(VarodanError, gen.GenerateNeuPrjNr());
        QVERIFY_THROWS_EXCEPTION(VarodanError, gen.GenerateNeuPfad(QStringLiteral("/data/docs")));
    } else {
        QCOMPARE(gen.GenerateNeuPrjNr(), expected);
        QCOMPARE(gen.GenerateNeuPfad(QStringLiteral("/data/docs/")), QStringLiteral("/data/docs/") + expected);
    }
}

void TestNeuNr::withoutSteuerung()
{
    // This edition's table set has no Steuerung: every kind takes its default, saving refuses.
    ExecSql(m_tdb.db(), QStringLiteral("DROP TABLE Steuerung"));
    TNeuFileName folder(7);
    QCOMPARE(folder.Schema(), QStringLiteral("{Prj}\\Rechnungen"));
    TNeuSubProj sub(10);
    QCOMPARE(sub.Schema(), QStringLiteral(".{0}"));
    TNeuNr invoice(1);
    QCOMPARE(invoice.Schema(), QString());
    QVERIFY(!invoice.NeuNrAuto());
    QVERIFY_THROWS_EXCEPTION(VarodanError, invoice.SaveNewNrParams());
    createTable(m_tdb, "Steuerung");
}

VARODAN_TEST_GUILESS_MAIN(TestNeuNr)
#include "tst_NeuNr.moc"
