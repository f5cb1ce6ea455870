// The rights editor's rows: stored form, level texts, pickers and clipboard; loading, saving,
// the project-filter flags and the copy of rights on both engines.
#include "DBUtil.h"
#include "EDBUtils.h"
#include "Global.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "ProgramInfo.h"
#include "RechteEditWork.h"
#include "RechteWork.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Answers from the stored rows, as the set-up tool's service does; counts its reloads.
class RechteAusTabelle final : public TRechteWork {
public:
    int GetRechteExt(const QString& Kuerzel, const QString& Bereich, QString& aFilterRead, QString&, int Default,
                     bool) override
    {
        QSqlQuery q = ExecQuery(DatabaseConnection(), QStringLiteral("SELECT Recht, Filter FROM Rechte WHERE Kuerzel = :k AND Bereich = :b"),
                                {{QStringLiteral(":k"), Kuerzel}, {QStringLiteral(":b"), Bereich}});
        // With no stored row the caller's Default comes back and aFilterRead keeps whatever the
        // caller put in it.
        if (!q.next())
            return Default;
        aFilterRead = q.value(1).toString();
        return q.value(0).toInt();
    }
};

// Builds an item as the editor would hold it: name, level and the area's own list of level texts,
// which RechteEigeneTexte chooses by name. Id, filters and row info keep their defaults, so tests
// that depend on them set them afterwards.
TRechtItem rechtItem(const QString& name, int recht)
{
    TRechtItem it;
    it.Name = name;
    it.fRecht = recht;
    it.fRechteList = RechteEigeneTexte(name);
    return it;
}

}  // namespace

// All tests share one database whose tables are created once in initTestCase. Qt calls init before
// each test function and again before each data row, so every run starts with empty rights,
// employees and groups and has to add the rows it needs. addEmployee and addRecht write straight
// to the tables, and rowOf and countRechte read them back, so what the tested functions store is
// checked without going through their own loading code.
class TstRechteEditWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void displayRoundTrip_data();
    void displayRoundTrip();
    void gruppenKuerzel();
    void levelTexts_data();
    void levelTexts();
    void prjUebersCodes_data();
    void prjUebersCodes();
    void prjPicker_data();
    void prjPicker();
    void filterZellen_data();
    void filterZellen();
    void einstellungenErlaubt_data();
    void einstellungenErlaubt();
    void clipboard_data();
    void clipboard();
    void saveAndLoad();
    void frmPersGuard_data();
    void frmPersGuard();
    void flags();
    void copy();
    void copyFailureLeavesNothing();

private:
    void addEmployee(const QString& kuerzel, const QString& persGrp = {}, const QVariant& vonGrp = {});
    void addRecht(const QString& k, const QString& b, int recht, bool mitFilter = true);
    QString rowOf(const QString& k, const QString& b) const;
    int countRechte(const QString& k) const;
    QSqlDatabase db() const { return m_db.db(); }

    TestDatabase m_db;
    QStringList m_messages;
};

// The edition, product names, global object, language texts and message presenter are all in place
// before CreateTables runs. The expected notes are built from SprachStrings() too, so the tests
// compare text numbers rather than wording.
void TstRechteEditWork::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_db);
    SetProgramVariantFlags(EditionFull);
    InitProductNames();
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    // Messages go into m_messages instead of a dialog, which would wait for a click during an
    // unattended run.
    SetMsgDlgPresenter(RecordMessages(m_messages));
    TGenerateDB(m_db.name()).CreateTables(false);
}

// Takes the global state down in the reverse order of initTestCase. The edition is set to
// EditionPellix outright, not to a value remembered from before the run.
void TstRechteEditWork::cleanupTestCase()
{
    SetMsgDlgPresenter({});
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
    SetProgramVariantFlags(EditionPellix);
}

// Only rows are deleted; the tables themselves stay for the whole run. A test that writes to a
// further table must add it to this list, or its rows reach the next test. The name is joined into
// the statement because SQL can't bind a table name.
void TstRechteEditWork::init()
{
    for (const QString& t : {QStringLiteral("Rechte"), QStringLiteral("Kostenstellen"), QStringLiteral("PersGrp")})
        ExecSql(db(), QStringLiteral("DELETE FROM ") + t);
    m_messages.clear();
}

// One Kuerzel serves as number, short name and description, so it must be unique among the
// employees of a test. Without the optional arguments the group is a null string and
// RechteVonPersGrp an invalid QVariant, which Qt binds as NULL; flags() relies on such an employee
// having no group to follow.
void TstRechteEditWork::addEmployee(const QString& kuerzel, const QString& persGrp, const QVariant& vonGrp)
{
    ExecQuery(db(),
              QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, PersGrp, RechteVonPersGrp) "
                             "VALUES (:n, :k, :k, :p, :g, :v)"),
              {{QStringLiteral(":n"), kuerzel},
               {QStringLiteral(":k"), kuerzel},
               {QStringLiteral(":p"), true},
               {QStringLiteral(":g"), persGrp},
               {QStringLiteral(":v"), vonGrp}});
}

// With a read filter "x" (text "y"), or none (a full right without filter counts as full).
void TstRechteEditWork::addRecht(const QString& k, const QString& b, int recht, bool mitFilter)
{
    // FilterWrite and FilterWriteDisplay are not in the column list, so they stay unset. A row
    // added with level 2 and the default filter therefore reads "2|x|y||" in rowOf, and one
    // without a filter "2||||".
    ExecQuery(db(), QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht, Filter, FilterDisplay) VALUES (:k, :b, :r, :f, :d)"),
              {{QStringLiteral(":k"), k},
               {QStringLiteral(":b"), b},
               {QStringLiteral(":r"), recht},
               {QStringLiteral(":f"), mitFilter ? QStringLiteral("x") : QString()},
               {QStringLiteral(":d"), mitFilter ? QStringLiteral("y") : QString()}});
}

// "Recht|Filter|FilterDisplay|FilterWrite|FilterWriteDisplay", or empty without a row.
QString TstRechteEditWork::rowOf(const QString& k, const QString& b) const
{
    // NULL and empty text both turn into an empty part, so the result can't tell them apart. An
    // existing row has four bars even when nothing but the level is set, as in "0||||", which
    // keeps it distinct from the empty result for a missing row.
    QSqlQuery q = ExecQuery(db(),
                            QStringLiteral("SELECT Recht, Filter, FilterDisplay, FilterWrite, FilterWriteDisplay FROM Rechte "
                                           "WHERE Kuerzel = :k AND Bereich = :b"),
                            {{QStringLiteral(":k"), k}, {QStringLiteral(":b"), b}});
    if (!q.next())
        return {};
    QStringList parts;
    // The index follows the column order of the SELECT; changing one without the other shifts
    // every expected string in the tests.
    for (int i = 0; i < 5; ++i)
        parts << q.value(i).toString();
    return parts.join(QLatin1Char('|'));
}

// A failed fetch gives -1, so it can't pass for an employee without rights, who counts 0.
int TstRechteEditWork::countRechte(const QString& k) const
{
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Rechte WHERE Kuerzel = :k"), {{QStringLiteral(":k"), k}});
    return q.next() ? q.value(0).toInt() : -1;
}

// The display column holds two things: the visible text and, after a CR LF, the row info. The line
// break is written only when there is row info, so "Kunde = A" alone is stored unchanged, while
// flags without text start with the break: "\r\n1".
void TstRechteEditWork::displayRoundTrip_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("rowInfo");
    QTest::addColumn<QString>("stored");
    QTest::newRow("text and flags") << "Kunde = A" << "1;0" << "Kunde = A\r\n1;0";
    QTest::newRow("no flags") << "Kunde = A" << "" << "Kunde = A";
    QTest::newRow("no text, flags") << "" << "1" << "\r\n1";
    QTest::newRow("nothing") << "" << "" << "";
}

// Each row is checked in both directions, so the joining and the splitting function can't drift
// apart. An empty stored string has to split into two empty parts.
void TstRechteEditWork::displayRoundTrip()
{
    QFETCH(QString, display);
    QFETCH(QString, rowInfo);
    QFETCH(QString, stored);
    QCOMPARE(RechtDisplayJoin(display, rowInfo), stored);
    QString d, r;
    RechtDisplaySplit(stored, d, r);
    QCOMPARE(d, display);
    QCOMPARE(r, rowInfo);
}

// The colon belongs to the prefix, so "GRPX" is an ordinary short name, and the prefix is
// recognised in either case. GruppenKuerzel writes it in capitals.
void TstRechteEditWork::gruppenKuerzel()
{
    QVERIFY(IstGruppenKuerzel(QStringLiteral("GRP:Technik")));
    QVERIFY(IstGruppenKuerzel(QStringLiteral("grp:x")));
    QVERIFY(!IstGruppenKuerzel(QStringLiteral("GRPX")));
    QVERIFY(!IstGruppenKuerzel(QStringLiteral("ABC")));
    QCOMPARE(GruppenKuerzel(QStringLiteral("Technik")), QStringLiteral("GRP:Technik"));
}

// The same number reads differently by area: 3 is unknown for an ordinary window, "voll -AS" for
// projects and "voll -ÜS" for the resource plan. A level without a text in its area, like the
// unset -1, gives an empty string rather than a fallback.
void TstRechteEditWork::levelTexts_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<bool>("reports");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("window full") << "FrmAdr" << false << 0 << "voll";
    QTest::newRow("window read") << "FrmAdr" << false << 1 << "nur Lesen";
    QTest::newRow("window 3 unknown") << "FrmAdr" << false << 3 << "";
    QTest::newRow("unset") << "FrmAdr" << false << -1 << "";
    QTest::newRow("projects 3") << "FrmProj" << false << 3 << "voll -AS";
    QTest::newRow("partial services 4") << "FrmTlst2" << false << 4 << "nur Lesen -AS";
    QTest::newRow("resource plan 3") << "FrmResPlan" << false << 3 << "voll -ÜS";
    QTest::newRow("resource plan 4") << "FrmResPlan" << false << 4 << "nur Lesen -ÜS";
    QTest::newRow("hours own list") << "FrmStd1" << false << 1 << "ohne Kosten";
    QTest::newRow("overview 1") << "FrmPrj1" << false << 1 << "ohne Kosten";
    // From 2000 the rest of the number is a set of boxes, and the bit with value 2 stands for the
    // settings. 2127 leaves 127, which contains it, so the text is "nur Einst."; 2000 leaves
    // nothing and reads "nein"; 2005 leaves 5, without that bit, and reads "diverse".
    QTest::newRow("overview picker settings") << "FrmPrj1" << false << 2127 << "nur Einst.";
    QTest::newRow("overview picker empty") << "FrmPrj1" << false << 2000 << "nein";
    QTest::newRow("overview picker other") << "FrmPrj1" << false << 2005 << "diverse";
    // 1127 leaves the same 127 as 2127 but lies in the older range, so it reads "diverse" and not
    // "nur Einst.". 500 below fits neither range and has no text.
    QTest::newRow("overview older main") << "FrmPrj1" << false << 1127 << "diverse";
    QTest::newRow("overview 500") << "FrmPrj1" << false << 500 << "";
    QTest::newRow("report settings") << "RepZeiten" << true << 1 << "nur Einst.";
    QTest::newRow("report none") << "RepZeiten" << true << 2 << "nein";
}

// The bool column picks the grid type, because the same level has other texts among the reports: 1
// is "nur Einst." there and "nur Lesen" for an ordinary window.
void TstRechteEditWork::levelTexts()
{
    QFETCH(QString, area);
    QFETCH(bool, reports);
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(RechtLevelText(rechtItem(area, value), reports ? TRechteGridTyp::trgReports : TRechteGridTyp::trgForms), text);
}

// The picker's codes and the one reading of them; older rows from 1000 add "Budget-Stunden" to
// a set with the main table.
void TstRechteEditWork::prjUebersCodes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<unsigned>("boxes");
    QTest::addColumn<int>("value");
    QTest::addColumn<unsigned>("decoded");
    // 253 is 255 without the 2 for the settings. This set is stored as plain 0, not as 2253, and
    // 221, which also lacks the 32 for costs, as 1. Both short codes must decode to the same sets
    // again.
    QTest::newRow("all but settings") << 0 << 253u << 0 << 253u;
    QTest::newRow("all but settings, costs") << 0 << 221u << 1 << 221u;
    // Index 2 outranks the boxes: all 255 are ticked, yet the value is 2 and decodes to an empty
    // set.
    QTest::newRow("no") << 2 << 255u << 2 << 0u;
    QTest::newRow("only main") << 0 << 1u << 2001 << 1u;
    // Index 1 adds the settings bit to the boxes, 1 + 2 = 3, hence 2003. With index 0 the same bit
    // is taken out, so boxes 3 in the next row give 2001.
    QTest::newRow("settings with main") << 1 << 1u << 2003 << 3u;
    QTest::newRow("settings ticked in boxes ignored") << 0 << 3u << 2001 << 1u;
    // Nothing ticked is stored as the plain "no" code 2 and not as 2000, although both mean an
    // empty set.
    QTest::newRow("empty boxes with Voll") << 0 << 0u << 2 << 0u;
}

void TstRechteEditWork::prjUebersCodes()
{
    QFETCH(int, index);
    QFETCH(unsigned, boxes);
    QFETCH(int, value);
    QFETCH(unsigned, decoded);
    QCOMPARE(PrjUebersPickerWert(index, boxes), value);
    QCOMPARE(PrjUebersDecode(value), decoded);
    // The index has to follow from the decoded set alone: the settings bit gives 1, an empty set
    // 2, anything else 0. So 2003 decodes to 3 and shows index 1, while 1 decodes to 221, which
    // lacks the bit, and shows index 0.
    QCOMPARE(PrjUebersPickerIndex(value), decoded & 2u ? 1 : (decoded == 0u ? 2 : 0));
}

// The tick separates 3 from 0 and 4 from the plain reading level, so one number carries both the
// picker's index and its box. An unset right is shown like the full one, index 0 without a tick.
void TstRechteEditWork::prjPicker_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("full") << 0 << 0 << false;
    QTest::newRow("no") << 2 << 2 << false;
    QTest::newRow("full without order sum") << 3 << 0 << true;
    QTest::newRow("read without order sum") << 4 << 1 << true;
    QTest::newRow("unset") << -1 << 0 << false;
}

void TstRechteEditWork::prjPicker()
{
    QFETCH(int, value);
    QFETCH(int, index);
    QFETCH(bool, ticked);
    // Both start with values that can't be the expected ones, so an output that is left unwritten
    // fails the comparison.
    int i = -9;
    bool t = !ticked;
    PrjRechtPickerZeigen(value, i, t);
    QCOMPARE(i, index);
    QCOMPARE(t, ticked);
    // The picker has no entry for "unset", so -1 comes back as 0. Reading an unset right into the
    // picker and writing it back therefore makes it a full right; all the other values return
    // unchanged.
    QCOMPARE(PrjRechtPickerWert(i, t), qMax(value, 0));
}

// Column 3 is the read filter and column 4 the write filter, or the settings for reports; column 2
// holds the level and is never a filter cell. Windows can have both cells open (id 7), only the
// read filter (id 11) or not even that (id 8). User reports turn this round: no read filter, but
// open settings.
void TstRechteEditWork::filterZellen_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<bool>("reports");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("open");
    QTest::newRow("window id 7 read") << "FrmAdr" << false << 7 << 3 << true;
    QTest::newRow("window id 7 write") << "FrmAdr" << false << 7 << 4 << true;
    QTest::newRow("window id 8") << "FrmSync" << false << 8 << 3 << false;
    QTest::newRow("window id 11 read") << "FrmFav" << false << 11 << 3 << true;
    QTest::newRow("window id 11 write") << "FrmFav" << false << 11 << 4 << false;
    QTest::newRow("window id 30 write") << "FrmX" << false << 30 << 4 << false;
    QTest::newRow("window column 2") << "FrmAdr" << false << 7 << 2 << false;
    QTest::newRow("report read") << "RepZeiten" << true << 0 << 3 << true;
    QTest::newRow("user report read") << "RepUser" << true << 0 << 3 << false;
    QTest::newRow("user report settings") << "RepUser" << true << 0 << 4 << true;
}

void TstRechteEditWork::filterZellen()
{
    QFETCH(QString, area);
    QFETCH(bool, reports);
    QFETCH(int, id);
    QFETCH(int, column);
    QFETCH(bool, open);
    TRechtItem it = rechtItem(area, 0);
    // rechtItem leaves the Id at its default, so it has to be set before the call; the level is 0
    // throughout and plays no part in the expectations.
    it.Id = id;
    QCOMPARE(RechtFilterZelleOffen(it, column, reports ? TRechteGridTyp::trgReports : TRechteGridTyp::trgForms), open);
}

// For the overview, picker codes allow the settings when their set contains the bit 2: 2003 leaves
// 3 and is allowed, 2001 leaves 1 and is not. The short code 1 is allowed as well although it
// decodes to 221 without that bit, so the answer can't be taken from PrjUebersDecode alone.
void TstRechteEditWork::einstellungenErlaubt_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<bool>("reports");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("overview 1") << "FrmPrj1" << false << 1 << true;
    QTest::newRow("overview 0") << "FrmPrj1" << false << 0 << false;
    QTest::newRow("overview picker settings") << "FrmPrj1" << false << 2003 << true;
    QTest::newRow("overview picker main") << "FrmPrj1" << false << 2001 << false;
    QTest::newRow("report settings only") << "RepZeiten" << true << 1 << true;
    QTest::newRow("report full") << "RepZeiten" << true << 0 << false;
}

void TstRechteEditWork::einstellungenErlaubt()
{
    QFETCH(QString, area);
    QFETCH(bool, reports);
    QFETCH(int, value);
    QFETCH(bool, allowed);
    QCOMPARE(RechtEinstellungenErlaubt(rechtItem(area, value), reports ? TRechteGridTyp::trgReports : TRechteGridTyp::trgForms),
             allowed);
}

// A filter cell travels as its visible text, a TAB and the filter condition; the level cell is a
// bare number. The last column expects what copying the same cell gives after the paste, which
// also shows that a refused paste left the item alone.
void TstRechteEditWork::clipboard_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("copied");  // the cell's copy afterwards
    // Blanks around the number are dropped, so " 1 " is accepted and copied back as "1". Text that
    // is no number leaves the level at 0 and gives no error text either.
    QTest::newRow("value") << 2 << " 1 " << true << "1";
    QTest::newRow("not a number") << 2 << "abc" << false << "0";
    QTest::newRow("read filter") << 3 << "Kunde A\tKunde = 'A'" << true << "Kunde A\tKunde = 'A'";
    // Without a TAB the whole text becomes the visible part and the old condition is emptied, not
    // kept, which is why the copy ends in a bare TAB.
    QTest::newRow("no TAB: text only") << 4 << "nur Text" << true << "nur Text\t";
    // Only the first TAB divides the two parts; a later one belongs to the condition.
    QTest::newRow("second TAB kept in filter") << 3 << "t\ta = 1\tb" << true << "t\ta = 1\tb";
    // The condition goes into SQL statements, so one that closes the bracket and adds a second
    // statement is turned down. Neither part is taken over: the copy still reads "alt" and "old".
    QTest::newRow("statement refused") << 3 << "x\t1=1); DELETE FROM Rechte; --" << false << "alt\told";
}

void TstRechteEditWork::clipboard()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, changed);
    QFETCH(QString, copied);
    TRechtItem it = rechtItem(QStringLiteral("FrmAdr"), 0);
    // Both filter pairs start with known contents, so a paste into column 3 or 4 shows whether the
    // old text was replaced, emptied or kept.
    it.fFilterR = it.fFilterW = QStringLiteral("old");
    it.fFilterRDisplay = it.fFilterWDisplay = QStringLiteral("alt");
    const TRechtEinfuegen result = RechtEinfuegen(it, column, text);
    QCOMPARE(result.geaendert, changed);
    QCOMPARE(RechtKopieText(it, column), copied);
    // The error branch is picked by the word DELETE in the pasted text. A new refused example
    // without that word would be expected to give no error text, so this condition has to grow
    // with the data. The message starts with text 1521 and a line break; the detail after it is
    // not fixed here.
    if (text.contains(QLatin1String("DELETE")))
        QVERIFY2(result.fehler.startsWith(SprachStrings()->LoadStr(1521) + QLatin1Char('\n')), qPrintable(result.fehler));
    else
        QVERIFY2(result.fehler.isEmpty(), qPrintable(result.fehler));
}

// Load clears every item first; save writes bound values, leaves unset items and foreign rows.
void TstRechteEditWork::saveAndLoad()
{
    addEmployee(QStringLiteral("AB"));
    addRecht(QStringLiteral("AB"), QStringLiteral("PrjAndere"), 1);
    // The matching item below has level -1, so saving must neither overwrite nor delete this row.
    addRecht(QStringLiteral("AB"), QStringLiteral("FrmAdr"), 2);
    TRechtItems items;
    items.Items() = {rechtItem(QStringLiteral("FrmAdr"), -1), rechtItem(QStringLiteral("FrmFirm"), 1),
                     rechtItem(QStringLiteral("FrmKlnd"), 0)};
    TRechtItem& firm = items.Items()[1];
    firm.fFilterRDisplay = QStringLiteral("O'Neil");
    // Two layers of quoting meet here: the doubled quote belongs to the stored condition itself.
    // Only bound values bring it back unchanged; joined into the statement, the quotes would end
    // the literal early.
    firm.fFilterR = QStringLiteral("Name = 'O''Neil'");
    firm.fRowInfoR = QStringLiteral("1;0");
    // A write condition counts only together with its visible text, so the row for "FrmKlnd" ends
    // up as "0||||".
    items.Items()[2].fFilterW = QStringLiteral("a = 1");  // no text: not stored
    RechteAusTabelle rw;
    items.SaveToDB(QStringLiteral("AB"), rw);
    QCOMPARE(rowOf(QStringLiteral("AB"), QStringLiteral("FrmAdr")), QStringLiteral("2|x|y||"));
    // The visible text and the row info share the column FilterDisplay, joined by CR LF as in
    // displayRoundTrip.
    QCOMPARE(rowOf(QStringLiteral("AB"), QStringLiteral("FrmFirm")), QStringLiteral("1|Name = 'O''Neil'|O'Neil\r\n1;0||"));
    QCOMPARE(rowOf(QStringLiteral("AB"), QStringLiteral("FrmKlnd")), QStringLiteral("0||||"));
    // The four are the untouched "PrjAndere" and "FrmAdr" plus the new "FrmFirm" and "FrmKlnd"; a
    // save that deletes everything first would leave only two.
    QCOMPARE(countRechte(QStringLiteral("AB")), 4);

    TRechtItems loaded;
    // The starting levels differ from the stored ones on purpose. "FrmSync" has no row at all, so
    // its 0, a full right, must turn into -1 and its stale filter must go.
    loaded.Items() = {rechtItem(QStringLiteral("FrmAdr"), 0), rechtItem(QStringLiteral("FrmFirm"), -1),
                      rechtItem(QStringLiteral("FrmSync"), 0)};
    loaded.Items()[2].fFilterR = QStringLiteral("stale");
    loaded.LoadFromDB(QStringLiteral("AB"));
    QCOMPARE(loaded.Items()[0].fRecht, 2);
    // FindByName returns a null pointer for an unknown name; dereferencing it is fine here because
    // "FrmFirm" was put into the list above.
    const TRechtItem& f = *loaded.FindByName(QStringLiteral("FrmFirm"));
    QCOMPARE(f.fRecht, 1);
    QCOMPARE(f.fFilterRDisplay, QStringLiteral("O'Neil"));
    QCOMPARE(f.fRowInfoR, QStringLiteral("1;0"));
    QCOMPARE(f.fFilterR, QStringLiteral("Name = 'O''Neil'"));
    QCOMPARE(loaded.Items()[2].fRecht, -1);
    QVERIFY(loaded.Items()[2].fFilterR.isEmpty());
    // Loading fills the items already in the list and adds none, even though the database has a
    // row for this area.
    QVERIFY(!loaded.FindByName(QStringLiteral("PrjAndere")));
}

// The last user with full right on the employee window keeps it.
void TstRechteEditWork::frmPersGuard_data()
{
    QTest::addColumn<QStringList>("fullHolders");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("messageNr");
    QTest::newRow("another holder") << QStringList{QStringLiteral("CD")} << 2 << 0;
    QTest::newRow("only holder") << QStringList{QStringLiteral("AB")} << 0 << 541;
    QTest::newRow("nobody") << QStringList{} << 0 << 542;
}

void TstRechteEditWork::frmPersGuard()
{
    QFETCH(QStringList, fullHolders);
    QFETCH(int, stored);
    QFETCH(int, messageNr);
    addEmployee(QStringLiteral("AB"));
    addEmployee(QStringLiteral("CD"));
    // The rows are added without a filter, since a level 0 with a filter would not count as a full
    // right and every case would turn into "nobody".
    for (const QString& k : fullHolders)
        addRecht(k, QStringLiteral("FrmPers"), 0, false);
    TRechtItems items;
    items.Items() = {rechtItem(QStringLiteral("FrmPers"), 2)};
    RechteAusTabelle rw;
    const QStringList notes = items.SaveToDB(QStringLiteral("AB"), rw);
    // Only the first part, the level, is compared.
    QCOMPARE(rowOf(QStringLiteral("AB"), QStringLiteral("FrmPers")).section(QLatin1Char('|'), 0, 0), QString::number(stored));
    QCOMPARE(notes, messageNr ? QStringList{SprachStrings()->LoadStr(messageNr).replace(QStringLiteral("%s"), QStringLiteral("AB"))}
                              : QStringList());
}

// Null flags read true; an employee who takes his group's rights shows the group.
void TstRechteEditWork::flags()
{
    addEmployee(QStringLiteral("AB"), QStringLiteral("Technik"), true);
    addEmployee(QStringLiteral("CD"));
    // RechtePrjAndere is stored as false and the report flag is left NULL, so the group later
    // gives one flag of each kind.
    ExecQuery(db(), QStringLiteral("INSERT INTO PersGrp (Kuerzel, RechtePrjAndere) VALUES ('Technik', :f)"),
              {{QStringLiteral(":f"), false}});
    QString k = QStringLiteral("CD");
    // Starting with false proves that the true for a NULL flag was really written.
    bool frm = false, rep = false;
    QVERIFY(RechteFlagsLesen(k, true, frm, rep));
    QVERIFY(frm && rep);
    QCOMPARE(k, QStringLiteral("CD"));
    k = QStringLiteral("AB");
    // "AB" takes the group's rights, so k becomes "GRP:Technik" and the flags come from the
    // group's row: false for the windows, and true for the reports because that field is NULL.
    QVERIFY(RechteFlagsLesen(k, true, frm, rep));
    QCOMPARE(k, QStringLiteral("GRP:Technik"));
    QVERIFY(!frm && rep);
    k = QStringLiteral("AB");
    // With false as second argument the group is not followed: the employee's own flags are read,
    // both NULL and so both true.
    QVERIFY(RechteFlagsLesen(k, false, frm, rep));
    QVERIFY(frm && rep);
    // The prefix decides whether the group or the employee is written. The two calls store
    // opposite pairs, so swapped flags or the wrong target would show when they are read back.
    QVERIFY(RechteFlagsSchreiben(QStringLiteral("GRP:Technik"), true, false));
    QVERIFY(RechteFlagsSchreiben(QStringLiteral("CD"), false, true));
    k = QStringLiteral("GRP:Technik");
    QVERIFY(RechteFlagsLesen(k, true, frm, rep));
    QVERIFY(frm && !rep);
    k = QStringLiteral("CD");
    QVERIFY(RechteFlagsLesen(k, true, frm, rep));
    QVERIFY(!frm && rep);
    // A short name without an employee is reported by the return value, not by an exception.
    k = QStringLiteral("XY");
    QVERIFY(!RechteFlagsLesen(k, true, frm, rep));
}

// The copy replaces the targets' rows of the source's areas and keeps their others; "FrmPers"
// cannot be taken from the last holder.
void TstRechteEditWork::copy()
{
    for (const QString& k : {QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("B")})
        addEmployee(k);
    addRecht(QStringLiteral("S"), QStringLiteral("FrmAdr"), 1);
    addRecht(QStringLiteral("S"), QStringLiteral("FrmPers"), 2, false);
    addRecht(QStringLiteral("A"), QStringLiteral("FrmAdr"), 0);
    // "S" has no row for "FrmFirm", so this one must survive the copy.
    addRecht(QStringLiteral("A"), QStringLiteral("FrmFirm"), 0);
    // "S" has level 2 here and "A" no row, which leaves "B" as the sole holder as long as the row
    // has no filter.
    addRecht(QStringLiteral("B"), QStringLiteral("FrmPers"), 0, false);
    RechteAusTabelle rw;
    // The targets are one comma-separated text; the blank after the comma must not become part of
    // the name "B".
    const TRechteKopie kopie = RechteKopieren(QStringLiteral("S"), QStringLiteral("A, B"), rw);
    QVERIFY(kopie.kopiert);
    QCOMPARE(rowOf(QStringLiteral("A"), QStringLiteral("FrmAdr")), QStringLiteral("1|x|y||"));
    QCOMPARE(rowOf(QStringLiteral("A"), QStringLiteral("FrmFirm")), QStringLiteral("0|x|y||"));
    QCOMPARE(rowOf(QStringLiteral("A"), QStringLiteral("FrmPers")), QStringLiteral("2||||"));
    QCOMPARE(rowOf(QStringLiteral("B"), QStringLiteral("FrmAdr")), QStringLiteral("1|x|y||"));
    // Only this one area is held back for "B"; its "FrmAdr" was copied all the same, and the
    // refusal comes back as a note while kopiert stays true.
    QCOMPARE(rowOf(QStringLiteral("B"), QStringLiteral("FrmPers")), QStringLiteral("0||||"));
    QCOMPARE(kopie.hinweise, QStringList{SprachStrings()->LoadStr(541).replace(QStringLiteral("%s"), QStringLiteral("B"))});
    QCOMPARE(countRechte(QStringLiteral("S")), 2);
}

// "A" is valid and stands before the unknown name, so a copy that wrote target by target without
// undoing it would leave a row behind and the count would not be 0.
void TstRechteEditWork::copyFailureLeavesNothing()
{
    addEmployee(QStringLiteral("S"));
    addEmployee(QStringLiteral("A"));
    addRecht(QStringLiteral("S"), QStringLiteral("FrmAdr"), 1);
    RechteAusTabelle rw;
    QVERIFY_THROWS_EXCEPTION(VarodanError, RechteKopieren(QStringLiteral("S"), QStringLiteral("A,NIEMAND"), rw));
    QCOMPARE(countRechte(QStringLiteral("A")), 0);
    // An empty target list is no error: nothing is copied, kopiert is false and no exception is
    // thrown.
    QVERIFY(!RechteKopieren(QStringLiteral("S"), QString(), rw).kopiert);
    QCOMPARE(countRechte(QStringLiteral("A")), 0);
}

// The moc file is included after this because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
VARODAN_TEST_MAIN(TstRechteEditWork)
#include "tst_RechteEditWork.moc"
