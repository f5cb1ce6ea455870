// The profile store on both engines with two users: tree shapes, the tree save that deletes
// only what the tree lost (in one transaction), new numbers, and import and export of files.

#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "EinstStore.h"
#include "EinstText.h"
#include "EinstWork.h"
#include "FormList.h"
#include "Global.h"
#include "RechteWork.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {

// Hides the times report and gives the user report read-only with a write filter.
class TEinstTestRechte final : public TRechteWork {
public:
    int GetRechteExt(const QString&, const QString& Bereich, QString&, QString& aFilterWrite, int, bool) override
    {
        // 2 hides a report altogether: in treeShapes the row Z1 exists and must not appear. 1
        // still shows the report, so U1 does.
        if (Bereich == QLatin1String("RepZeiten"))
            return 2;
        if (Bereich == QLatin1String("RepUser")) {
            aFilterWrite = QStringLiteral("PROJ_NR = '1'");
            return 1;
        }
        return 0;
    }
};

// Pre-order names below the top, one dot per depth.
QString einstShape(TEinstData& top)
{
    QStringList parts;
    // A std::function is used because the lambda has to call itself by name.
    std::function<void(THierarchieItem*, int)> walk = [&](THierarchieItem* item, int depth) {
        for (THierarchieItem* c = item->GetFirstChild(); c; c = c->GetNextSibling()) {
            // The dots come from the depth, so nodes directly below the top have none:
            // Test,.Ordner,..Alpha.
            parts << QString(depth, u'.') + c->Name;
            walk(c, depth + 1);
        }
    };
    walk(&top, 0);
    return parts.join(u',');
}

}  // namespace

// Exercises TEinstWork and TEinstStore on the table DlgSettings. A tree node carries two numbers:
// DBID is the row's ID, DlgId its number within the dialog, and the column Vorg of a child holds
// the DlgId of its folder. init refills the table with the same nine rows before every test
// function and data row. The cases then load a tree, change it, call TreeChanged and save, and
// compare the table through names() or dump() and single rows through m_ids.
class TestEinstWork final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_fixture);
        // The statements are generated from the schema definition, so the tests run with the real
        // columns and with the unique index that newNumbers drops for a while.
        for (const QString& sql : m_fixture.dialect().createTableStatements(*FindTableDef(u"DlgSettings"), false))
            ExecSql(db(), sql);
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        // Empty widgets are enough to stand for the report dialogs, as it is their object names
        // that match the DlgName column.
        for (const char* name : {"DlgReportPrjlis", "DlgReportZeiten", "DlgReportStdZ", "DlgReportUser"}) {
            auto* w = new QWidget;
            w->setObjectName(QLatin1String(name));
            m_dialogs.emplace_back(w);
        }
        // The list gets bare pointers; the widgets stay owned by m_dialogs and must outlive it.
        // That is why cleanupTestCase frees the list first.
        BuildReportList({m_dialogs[0].get(), m_dialogs[1].get(), m_dialogs[2].get(), m_dialogs[3].get()});
    }
    void cleanupTestCase()
    {
        FreeReportList();
        SetSprachStrings(nullptr);
    }
    void init()
    {
        // Rows left by the previous case go first; otherwise the same numbers would be inserted
        // twice and break the unique index.
        ExecSql(db(), QStringLiteral("DELETE FROM DlgSettings"));
        // ANNA is the current user throughout, so Mein is her own private row and Fremd belongs to
        // somebody else.
        SetCurrentUserName(QStringLiteral("ANNA"));
        GlobalVars().RechteAusblenden = true;
        m_ids.clear();
        // name, IdDlg, Vorg, folder, level, user, data
        row("DlgTest", "Ordner", 0, 0, true, 0, "", "");
        // Alpha lies in Ordner because its level is 1 and its Vorg 0 is Ordner's number.
        row("DlgTest", "Alpha", 1, 0, false, 1, "", "ReportTable0.TableName=Zeiten\r\n");
        // Beta has Vorg 0 as well but level 0, so it lies at the top. Since 0 is a valid folder
        // number, only the level tells the two cases apart.
        row("DlgTest", "Beta", 2, 0, false, 0, "", "ReportTable0.TableName=Projekte\r\n");
        row("DlgTest", "Mein", 3, 0, false, 0, "ANNA", "");
        row("DlgTest", "Fremd", 4, 0, false, 0, "BERT", "");
        // There is no folder 99, so this row never gets into a tree. It still occupies number 5
        // and must survive each save.
        row("DlgTest", "Waise", 5, 99, false, 1, "", "");
        row("DlgReportZeiten", "Z1", 0, 0, false, 0, "", "");
        row("DlgReportPrjlis", "P1", 0, 0, false, 0, "", "");
        row("DlgReportUser", "U1", 0, 0, false, 0, "", "");
    }

    void treeShapes_data()
    {
        QTest::addColumn<QString>("dlgName");
        QTest::addColumn<int>("spp");
        QTest::addColumn<bool>("emptyFolders");
        QTest::addColumn<QString>("shape");
        // The counts fit one query per level up to the first empty one: DlgTest has rows on levels
        // 0 and 1 and needs three, a dialog without rows needs one. A query per folder would show
        // up here.
        QTest::addColumn<int>("queries");
        QTest::newRow("public rows only; the orphan is dropped")
            << "DlgTest" << int(sppPublic) << true << "Test,.Ordner,..Alpha,.Beta" << 3;
        QTest::newRow("public and own private rows, another user's left out")
            << "DlgTest" << int(sppAll) << true
            << "Test,.Öffentlich,..Ordner,...Alpha,..Beta,.Privat für ANNA,..Mein" << 3;
        QTest::newRow("a dialog without rows: root, both folders, one query")
            << "DlgLeer" << int(sppAll) << true << "Test,.Öffentlich,.Privat für ANNA" << 1;
        // The percent sign selects a whole family of dialogs, grouped by the report list.
        // Stundenzettel has no profiles and stays only because empty folders are shown, and Zeiten
        // stays as its group although the times report itself is hidden.
        QTest::newRow("all reports with hidden rights")
            << "DlgReport%" << int(sppPublic) << true
            << "Projekte,.Projektliste,..P1,Zeiten,.Stundenzettel,Benutzerdefiniert,.Benutzerdefinierter Bericht,..U1" << 2;
    }
    void treeShapes()
    {
        QFETCH(QString, dlgName);
        QFETCH(int, spp);
        QFETCH(bool, emptyFolders);
        TEinstWork w(dlgName, QStringLiteral("Test"));
        TEinstTestRechte rechte;
        w.SetRechte(&rechte);
        w.ShowPublicPrivate = TShowPublicPrivateType(spp);
        w.ShowEmptyFolders = emptyFolders;
        // Rights and display options are set before this call, since they decide what the load
        // puts into the tree.
        w.LoadEinstListFromDB();
        QFETCH(QString, shape);
        QFETCH(int, queries);
        QCOMPARE(einstShape(w.EinstList()), shape);
        QCOMPARE(w.LevelQueryCount(), queries);
    }

    void findersAndFilter()
    {
        TEinstWork w(QStringLiteral("DlgTest"), QStringLiteral("Test"));
        w.ShowPublicPrivate = sppAll;
        // No load comes before this, so the finder has to fill the tree by itself.
        QCOMPARE(w.FindEinstByDBID(m_ids.value("Mein"))->Name, QStringLiteral("Mein"));
        // The user is part of the search: an empty one means public rows, so ANNA's private
        // profile is found only under her name.
        QVERIFY(!w.FindEinstByName(QStringLiteral("Mein"), QString()));
        QCOMPARE(w.FindEinstByName(QStringLiteral("Mein"), QStringLiteral("ANNA"))->DBID, m_ids.value("Mein"));
        QCOMPARE(w.FindEinstByDlgID(1)->Name, QStringLiteral("Alpha"));
        // -1 is the DBID of a node that has not been saved and must never match one.
        QVERIFY(!w.FindEinstByDBID(-1));
        // This search goes to the table instead of the tree, so it finds BERT's row, which ANNA's
        // tree leaves out. Case is ignored, and -1 means not found.
        QCOMPARE(w.FindEinstIDByName(QStringLiteral("dlgtest"), QStringLiteral("FREMD")), m_ids.value("Fremd"));
        QCOMPARE(w.FindEinstIDByName(QStringLiteral("DlgTest"), QStringLiteral("Nix")), -1);
        // A filter of row IDs keeps folders and the listed profiles.
        w.LoadEinstListFromDB(QString::number(m_ids.value("Alpha")) + QStringLiteral(";"));
        QCOMPARE(einstShape(w.EinstList()), QStringLiteral("Test,.Öffentlich,..Ordner,...Alpha,.Privat für ANNA"));
        // OnlyTable keeps the profiles of that report table.
        w.OnlyTable = QStringLiteral("Projekte");
        // The ID list belonged to the previous call only, so Beta can come back. Alpha names
        // another table and Mein names none, so both drop out.
        w.LoadEinstListFromDB();
        QCOMPARE(einstShape(w.EinstList()), QStringLiteral("Test,.Öffentlich,..Ordner,..Beta,.Privat für ANNA"));
        QCOMPARE(TEinstWork::GetDisplayName(QStringLiteral("DlgReportZeiten")), QStringLiteral("Bericht Zeiten"));
        QCOMPARE(TEinstWork::GetDisplayName(QStringLiteral("DlgX")), QStringLiteral("Dialog DlgX"));
    }

    // The store's single-row reads and writes and its numbers, without a tree.
    void storeRowsAndNumbers_data()
    {
        // The operation selects which store call is made, so that reads, writes, numbers and names
        // share one table of cases.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("dlgName");
        QTest::addColumn<QString>("rowName");  // empty: a row that is gone
        QTest::addColumn<QString>("expected");
        QTest::newRow("text of a row") << "read" << "" << "Alpha" << "ReportTable0.TableName=Zeiten\r\n";
        QTest::newRow("text of a gone row") << "read" << "" << "" << "<none>";
        QTest::newRow("text written") << "write" << "" << "Beta" << "true|neu";
        QTest::newRow("text written to a gone row") << "write" << "" << "" << "false|<none>";
        // The 5 comes from the orphan, so the number is taken from the rows and not from what a
        // tree shows.
        QTest::newRow("largest number of a dialog") << "max" << "dlgtest" << "" << "5";
        QTest::newRow("largest number of a dialog family") << "max" << "DlgReport%" << "" << "0";
        // -1 lets callers add 1 in every case: the first number of a new dialog is then 0. The row
        // above shows why 0 cannot mean empty, as it is a number in use.
        QTest::newRow("largest number without rows") << "max" << "DlgKeiner" << "" << "-1";
        QTest::newRow("row found by name, case ignored") << "find" << "DLGTEST" << "beta" << "Beta";
        QTest::newRow("name of another dialog") << "find" << "DlgReportZeiten" << "Beta" << "-1";
    }
    void storeRowsAndNumbers()
    {
        QFETCH(QString, op);
        QFETCH(QString, dlgName);
        QFETCH(QString, rowName);
        QFETCH(QString, expected);
        const TEinstStore store(db());
        // 99999 stands for a row that does not exist; init creates only a few rows per case.
        const int id = rowName.isEmpty() ? 99999 : m_ids.value(rowName.toUtf8(), -1);
        const auto text = [&store](int row) { return store.ReadData(row).value_or(QStringLiteral("<none>")); };
        QString got;
        if (op == QLatin1String("read")) {
            got = text(id);
        } else if (op == QLatin1String("write")) {
            const bool written = store.WriteData(id, QStringLiteral("neu"));  // before the read: operands of + are unsequenced
            got = QString::fromLatin1(written ? "true|" : "false|") + text(id);
        } else if (op == QLatin1String("max")) {
            got = QString::number(store.MaxIdDlg(dlgName));
        } else {
            const int found = store.FindIdByName(dlgName, rowName);
            // The ID is turned back into the name as stored, which shows that a search for beta
            // hit the row Beta.
            got = found < 0 ? QString::number(found) : QString::fromUtf8(m_ids.key(found));
        }
        QCOMPARE(got, expected);
    }

    // The save deletes the one row removed from the tree; rows the tree never held survive:
    // another user's, one hidden by OnlyTable, an orphan, and one added by another connection.
    void saveDeletesOnlyTheRemovedRow()
    {
        TEinstWork w(QStringLiteral("DlgTest"), QStringLiteral("Test"));
        w.ShowPublicPrivate = sppAll;
        // Beta belongs to another table and is left out of the tree. Its absence there must not be
        // taken for a deletion when saving.
        w.OnlyTable = QStringLiteral("Zeiten");
        w.LoadEinstListFromDB();
        QVERIFY(!w.FindEinstByName(QStringLiteral("Beta"), QString()));
        {
            // The handle lives in its own block because Qt wants no QSqlDatabase copies left when
            // a connection is removed.
            QSqlDatabase second = OpenConnection(m_fixture.params(), QStringLiteral("einst_second"));
            // This row arrives after the load, so the tree cannot know it. Number 9 is free, which
            // keeps the unique index satisfied.
            ExecQuery(second,
                      QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, MarkDelete) "
                                     "VALUES (9, 'DlgTest', 'Neu', 0, 0, 0, 0)")
                          .arg(m_fixture.dialect().quoteIdentifier(QStringLiteral("Level"))));
        }
        CloseConnection(QStringLiteral("einst_second"));
        w.FindEinstByName(QStringLiteral("Alpha"), QString())->Delete();
        // Delete changes only the tree in memory; the row goes with the save that follows.
        w.TreeChanged();
        w.EinstellungenTreeSpeichern();
        // Of the ten rows just Alpha is missing. The rows of the other dialogs are listed as well,
        // so a delete that reaches too far would be seen.
        QCOMPARE(names(), QStringLiteral("Beta,Fremd,Mein,Neu,Ordner,P1,U1,Waise,Z1"));
        QCOMPARE(userOf(m_ids.value("Fremd")), QStringLiteral("BERT"));
    }

    void failedSaveChangesNothing()
    {
        TEinstWork w(QStringLiteral("DlgTest"), QStringLiteral("Test"));
        w.ShowPublicPrivate = sppAll;
        w.LoadEinstListFromDB();
        // The snapshot is taken before the tree is changed and must match the table again after
        // the failed save.
        const QString before = dump();
        w.FindEinstByName(QStringLiteral("Alpha"), QString())->Delete();
        // Öffentlich is a heading that the tree builds for display and has no row in the table, so
        // the new folder becomes a public one at level 0.
        TEinstData* pub = w.FindEinstByName(QStringLiteral("Öffentlich"), QString());
        auto folder = std::make_unique<TEinstData>();
        folder->Name = QStringLiteral("Neuer Ordner");
        folder->DlgId = w.GetMaxId() + 1;
        // The tree takes over the node, and the returned pointer stays usable after the move.
        TEinstData* added = pub->AddChild(std::move(folder));
        // The private profile comes last in the walk, after the new folder's insert.
        w.FindEinstByName(QStringLiteral("Mein"), QStringLiteral("ANNA"))->Name = QString(41, u'x');
        w.TreeChanged();
        // Names may have 40 characters, so the one with 41 makes the database refuse the
        // statement. The folder was already inserted by then, so an unchanged table proves that
        // the transaction was rolled back.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, w.EinstellungenTreeSpeichern());
        QCOMPARE(dump(), before);
        // The node must not keep the ID of an insert that was undone, or the next save would take
        // it for an existing row.
        QCOMPARE(added->DBID, -1);
    }

    void newNumbers()
    {
        // Another user's private folder holds the highest number of the dialog.
        row("DlgTest", "BertsOrdner", 50, 0, true, 0, "BERT", "");
        // A repeated folder number (as a bulk import left them before the unique index) is
        // renumbered by the save; the index comes back once the numbers are unique again.
        const IndexDef unique{"IDlgIdDlg", {"DlgName", "IdDlg"}, true};
        ExecSql(db(), QStringLiteral("DROP INDEX %1").arg(m_fixture.dialect().quoteIdentifier(QStringLiteral("DlgSettings_IDlgIdDlg"))));
        // A failed comparison leaves the function early; the guard puts the index back then as
        // well.
        const auto restoreIndex = qScopeGuard([&] {
            ExecSql(db(), m_fixture.dialect().createIndexStatement(QStringLiteral("DlgSettings"), unique));
        });
        // Zweit gets number 0, which Ordner already has. Only the missing index allows this
        // insert.
        row("DlgTest", "Zweit", 0, 0, true, 0, "", "");
        TEinstWork w(QStringLiteral("DlgTest"), QStringLiteral("Test"));
        w.ShowPublicPrivate = sppAll;
        w.LoadEinstListFromDB();
        // The 50 belongs to BERT's folder, which ANNA's tree does not contain, so the maximum must
        // come from the table.
        QCOMPARE(w.GetMaxId(), 50);
        TEinstData* priv = w.FindEinstByName(QStringLiteral("Privat für ANNA"), QStringLiteral("ANNA"));
        auto folder = std::make_unique<TEinstData>();
        folder->Name = QStringLiteral("Neu");
        // The new folder asks for 51 and the profile in it for 52, one more than its folder.
        folder->DlgId = w.GetMaxId() + 1;
        TEinstData* f = priv->AddChild(std::move(folder));
        auto prof = std::make_unique<TEinstData>();
        prof->Name = QStringLiteral("Kind");
        prof->IsFolder = false;
        prof->DlgId = f->DlgId + 1;
        f->AddChild(std::move(prof));
        w.TreeChanged();
        w.EinstellungenTreeSpeichern();
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Name, IdDlg, Vorg, %1, %2 FROM DlgSettings WHERE Name IN "
                                                     "('Neu', 'Kind', 'Zweit', 'Ordner') ORDER BY Name")
                                          .arg(quser(), m_fixture.dialect().quoteIdentifier(QStringLiteral("Level"))));
        QStringList got;
        while (q.next())
            got << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(q.value(0).toString())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toInt())
                       .arg(q.value(3).toString())
                       .arg(q.value(4).toInt());
        // Ordner comes first and keeps 0, so the duplicate Zweit moves to 51, the next free
        // number. That pushes Neu from 51 to 52 and Kind from 52 to 53, and Kind's Vorg follows
        // its folder to 52. Ordner and Zweit have no user, hence the two blanks in a row.
        QCOMPARE(got, (QStringList{"Kind 53 52 ANNA 1", "Neu 52 0 ANNA 0", "Ordner 0 0  0", "Zweit 51 0  0"}));
        // The next save keeps everything as it is.
        const QString after = dump();
        w.EinstellungenTreeSpeichern();
        QCOMPARE(dump(), after);
    }

    void firstNumberIsZero()
    {
        TEinstWork w(QStringLiteral("DlgLeer"), QStringLiteral("Leer"));
        w.LoadEinstListFromDB();
        // No rows gives -1, so the first profile gets number 0, which must not be mistaken for a
        // missing number later on.
        QCOMPARE(w.GetMaxId(), -1);
        auto prof = std::make_unique<TEinstData>();
        prof->Name = QStringLiteral("Erste");
        prof->IsFolder = false;
        prof->DlgId = w.GetMaxId() + 1;
        // The profile goes below the first node under the top. If that node were missing, the null
        // pointer would fail the check below instead of crashing the test.
        TEinstData* p = w.EinstList().GetFirstChild() ? static_cast<TEinstData*>(w.EinstList().GetFirstChild())->AddChild(std::move(prof)) : nullptr;
        QVERIFY(p);
        w.TreeChanged();
        w.EinstellungenTreeSpeichern();
        // The save writes the new row's ID into the same node, which makes the following saves
        // treat it as an existing row.
        const int dbid = p->DBID;
        QVERIFY(dbid > 0);
        QCOMPARE(p->DlgId, 0);
        w.EinstellungenTreeSpeichern();
        // The tree is built anew from the table and saved once more; the profile with number 0
        // must still be there and keep its ID.
        w.ClearEinstList();
        w.LoadEinstListFromDB();
        w.EinstellungenTreeSpeichern();
        QVERIFY(w.FindEinstByDBID(dbid));
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT IdDlg, %1 FROM DlgSettings WHERE DlgName = 'DlgLeer'").arg(quser()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        // A public profile is stored with a null user, not with an empty string.
        QVERIFY(q.value(1).isNull());
    }

    void import_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        // Negative codes are -1 for an empty file, -2 for a file or name that cannot be used, -3
        // for a file of another dialog and -4 for a name that is taken.
        QTest::addColumn<int>("error");  // 0: a row was written
        QTest::addColumn<QString>("expName");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("desc");
        // The single byte 80 is no valid UTF-8, so the file is read as Windows-1252, where it is
        // the euro sign. The blanks around the description are cut off.
        QTest::newRow("Windows-1252 with the euro sign")
            << "kosten.ini"
            << QByteArray("[Properties]\r\nDlgName=DlgTest\r\nName=Kosten \x80\r\nDesc= Preis in \x80 \r\n[Data]\r\nEdit1=5 \x80\r\n")
            << 0 << QStringLiteral("Kosten €") << QStringLiteral("Edit1=5 €\r\n") << QStringLiteral("Preis in €");
        // The BOM must not become part of the first line, or the section would not be recognised.
        // The dialog's name matches regardless of case, and an empty memo line is kept as data.
        QTest::newRow("UTF-8 with BOM")
            << "kosten.ini"
            << QByteArray("\xEF\xBB\xBF[Properties]\r\nDlgName=dlgtest\r\nName=Grün\r\nDesc=\r\n[Data]\r\nEdit1=ä=ö\r\nMemo.Line0=\r\n")
            << 0 << QStringLiteral("Grün") << QStringLiteral("Edit1=ä=ö\r\nMemo.Line0=\r\n") << QString();
        // Line ends are unified: the file has LF, the stored text CR LF.
        QTest::newRow("UTF-8 without BOM, LF line ends")
            << "k.ini" << QByteArray("[Properties]\nDlgName=DlgTest\nName=Süd\nDesc=x\n[Data]\nA=1\n") << 0
            << QStringLiteral("Süd") << QStringLiteral("A=1\r\n") << QStringLiteral("x");
        // Without a properties section, dialog and profile name come from the file name, split at
        // the underscore. The bracket line has to repeat the profile name and stays in the stored
        // text.
        QTest::newRow("older form") << "DlgTest_Alter Stand.ini" << QByteArray("[Alter Stand]\r\nEdit1=x\r\n") << 0
                                    << QStringLiteral("Alter Stand") << QStringLiteral("[Alter Stand]\r\nEdit1=x\r\n")
                                    << QString();
        QTest::newRow("empty file") << "leer.ini" << QByteArray() << -1 << QString() << QString() << QString();
        QTest::newRow("no settings file") << "plain.ini" << QByteArray("Hallo\r\nWelt\r\n") << -2 << QString()
                                          << QString() << QString();
        // The bracket says Anders and the file name Alt, so this is not taken for the older form.
        QTest::newRow("older form, other bracket name") << "DlgTest_Alt.ini" << QByteArray("[Anders]\r\nA=1\r\n") << -2
                                                        << QString() << QString() << QString();
        QTest::newRow("another dialog") << "x.ini"
                                        << QByteArray("[Properties]\r\nDlgName=DlgAnders\r\nName=N\r\nDesc=\r\n[Data]\r\nA=1\r\n")
                                        << -3 << QString() << QString() << QString();
        // beta collides with the existing Beta because names are compared without regard to case.
        QTest::newRow("existing public name") << "x.ini"
                                              << QByteArray("[Properties]\r\nDlgName=DlgTest\r\nName=beta\r\nDesc=\r\n[Data]\r\nA=1\r\n")
                                              << -4 << QString() << QString() << QString();
        // One character above the limit is refused before anything is written; the next row shows
        // that exactly 40 are accepted.
        QTest::newRow("name of 41 characters")
            << "x.ini" << QByteArray("[Properties]\r\nDlgName=DlgTest\r\nName=" + QByteArray(41, 'n') + "\r\nDesc=\r\n[Data]\r\nA=1\r\n")
            << -2 << QString() << QString() << QString();
        QTest::newRow("name of 40 characters")
            << "x.ini" << QByteArray("[Properties]\r\nDlgName=DlgTest\r\nName=" + QByteArray(40, 'n') + "\r\nDesc=\r\n[Data]\r\nA=1\r\n")
            << 0 << QString(40, u'n') << QStringLiteral("A=1\r\n") << QString();
        // A name made of a blank is empty after trimming and is refused like a missing one.
        QTest::newRow("empty profile name") << "x.ini"
                                            << QByteArray("[Properties]\r\nDlgName=DlgTest\r\nName= \r\nDesc=\r\n[Data]\r\nA=1\r\n")
                                            << -2 << QString() << QString() << QString();
    }
    void import()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        const QString path = writeFile(fileName, bytes);
        TEinstWork w(QStringLiteral("DlgTest"), QStringLiteral("Test"));
        w.ShowPublicPrivate = sppAll;
        w.LoadEinstListFromDB();
        TEinstData* ordner = w.FindEinstByName(QStringLiteral("Ordner"), QString());
        const QString before = dump();
        QString dlg;
        QString name;
        int err = 99;
        // The two flags stand for overwriting an existing profile and for accepting a file of
        // another dialog. On success err holds the ID of the row, otherwise a negative code.
        TEinstData* node = w.EinstellungImportieren(path, ordner, false, false, dlg, name, err);
        if (error < 0) {
            QCOMPARE(err, error);
            QVERIFY(!node);
            // A refused file must leave neither a node nor a changed row behind.
            QCOMPARE(dump(), before);
            return;
        }
        QVERIFY(err > 0);
        QVERIFY(node);
        QCOMPARE(node->DBID, err);
        QCOMPARE(node->Parent(), static_cast<THierarchieItem*>(ordner));
        QFETCH(QString, expName);
        QCOMPARE(node->Name, expName);
        QCOMPARE(name, expName);
        QFETCH(QString, data);
        QFETCH(QString, desc);
        bool found = false;
        QCOMPARE(w.ReadData(err, found), data);
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Besch, IdDlg, Vorg, %1, %2 FROM DlgSettings WHERE ID = :id")
                                          .arg(quser(), m_fixture.dialect().quoteIdentifier(QStringLiteral("Level"))),
                                {{QStringLiteral(":id"), err}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), desc);
        QCOMPARE(q.value(1).toInt(), 6);  // above the orphan's 5, which the tree never held
        QCOMPARE(q.value(2).toInt(), 0);  // Ordner's number
        QVERIFY(q.value(3).isNull());
        // Ordner is at level 0, so its child is stored at level 1.
        QCOMPARE(q.value(4).toInt(), 1);
        // The same file again is refused without overwriting.
        QCOMPARE((w.EinstellungImportieren(path, ordner, false, false, dlg, name, err), err), -4);
    }

    void overwriteKeepsIdAndUser()
    {
        TEinstWork w(QStringLiteral("DlgTest"), QStringLiteral("Test"));
        w.ShowPublicPrivate = sppAll;
        w.LoadEinstListFromDB();
        QString dlg;
        QString name;
        int err = 0;
        const QString mein = writeFile(QStringLiteral("mein.ini"),
                                       "[Properties]\r\nDlgName=DlgTest\r\nName=Mein\r\nDesc=neu\r\n[Data]\r\nA=2\r\n");
        // ANNA's private Mein counts as taken for her, although the import would create a public
        // profile.
        QVERIFY(!w.EinstellungImportieren(mein, nullptr, false, false, dlg, name, err));
        QCOMPARE(err, -4);
        // Overwriting changes the contents of the row but neither its ID nor its owner, so the
        // profile stays private.
        w.EinstellungImportieren(mein, nullptr, true, false, dlg, name, err);
        QCOMPARE(err, m_ids.value("Mein"));
        QCOMPARE(userOf(err), QStringLiteral("ANNA"));
        bool found = false;
        QCOMPARE(w.ReadData(err, found), QStringLiteral("A=2\r\n"));
        // BERT's private profile of the same name is no match: a public one is added.
        const QString fremd = writeFile(QStringLiteral("fremd.ini"),
                                        "[Properties]\r\nDlgName=DlgTest\r\nName=Fremd\r\nDesc=\r\n[Data]\r\nA=3\r\n");
        w.EinstellungImportieren(fremd, nullptr, false, false, dlg, name, err);
        QVERIFY(err > 0 && err != m_ids.value("Fremd"));
        QVERIFY(userOf(err).isEmpty());
        QCOMPARE(w.ReadData(m_ids.value("Fremd"), found), QString());
        QCOMPARE(userOf(m_ids.value("Fremd")), QStringLiteral("BERT"));
        // Another dialog's file with IgnoreDlgName goes into that dialog.
        const QString other = writeFile(QStringLiteral("o.ini"),
                                        "[Properties]\r\nDlgName=DlgAnders\r\nName=X\r\nDesc=\r\n[Data]\r\nA=1\r\n");
        w.EinstellungImportieren(other, nullptr, false, true, dlg, name, err);
        QVERIFY(err > 0);
        // The caller learns from this output which dialog the profile went to, as it is not the
        // one the object was made for.
        QCOMPARE(dlg, QStringLiteral("DlgAnders"));
    }

    // An older profile loses its bracketed name line on export and keeps its values.
    void exportAndImportAgain()
    {
        // The bracket holds the profile's name in other case and is still recognised as the name
        // line that the export leaves out.
        const int id = row("DlgTest", "Alt", 7, 0, false, 0, "", "[ALT]\r\nEdit1=a=b\r\nGrid.cells[0,1]=x\\ny\r\n");
        TEinstWork w(QStringLiteral("DlgTest"), QStringLiteral("Test"));
        w.LoadEinstListFromDB();
        TEinstData* alt = w.FindEinstByDBID(id);
        // This is set on the node and not saved, so the export must take the description from the
        // tree. Its line break becomes a blank, because Desc has to fit on one line.
        alt->Besch = QStringLiteral("zwei\r\nZeilen");
        const QString path = m_dir.filePath(QStringLiteral("Alt.ini"));
        QVERIFY(w.EinstellungExportieren(path, alt));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file starts with the UTF-8 BOM, and the escaped break in the grid cell is written as
        // it is stored.
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF[Properties]\r\nDlgName=DlgTest\r\nName=Alt\r\nDesc=zwei Zeilen\r\n"
                                         "[Data]\r\nEdit1=a=b\r\nGrid.cells[0,1]=x\\ny\r\n"));
        QString dlg;
        QString name;
        int err = 0;
        // Overwriting brings the profile back into its own row. The text there is now without the
        // bracket line, as the file no longer had it.
        w.EinstellungImportieren(path, nullptr, true, false, dlg, name, err);
        QCOMPARE(err, id);
        bool found = false;
        QCOMPARE(w.ReadData(id, found), QStringLiteral("Edit1=a=b\r\nGrid.cells[0,1]=x\\ny\r\n"));
        // Nothing is written for a node without a row.
        TEinstData none;
        // A fresh node has no row ID, and a null pointer has no node at all; both are refused with
        // false.
        QVERIFY(!w.EinstellungExportieren(m_dir.filePath(QStringLiteral("n.ini")), &none));
        QVERIFY(!w.EinstellungExportieren(m_dir.filePath(QStringLiteral("n.ini")), nullptr));
    }

private:
    QSqlDatabase db() const { return m_fixture.db(); }
    // User is a reserved word in SQL, so the dialect has to quote it. Level is treated the same
    // way.
    QString quser() const { return m_fixture.dialect().quoteIdentifier(QStringLiteral("User")); }

    // Writes one row directly, without the code under test, and notes its ID under the name. A
    // second row with the same name would replace the first one's entry in m_ids.
    int row(const char* dlg, const char* name, int idDlg, int vorg, bool folder, int level, const char* user,
            const char* data)
    {
        const SqlDialect& d = m_fixture.dialect();
        // The dialect appends whatever its engine needs to hand back the new ID, which
        // ExecInsertReturningId then reads.
        QSqlQuery q = PrepareQuery(
            db(), QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, MarkDelete, %2, Data) "
                                 "VALUES (:i, :d, :n, :v, :f, :l, 0, :u, :data)")
                          .arg(d.quoteIdentifier(QStringLiteral("Level")), quser()) +
                      d.returning(QStringLiteral("ID")));
        d.bindValue(q, QStringLiteral(":i"), idDlg);
        d.bindValue(q, QStringLiteral(":d"), QString::fromUtf8(dlg));
        d.bindValue(q, QStringLiteral(":n"), QString::fromUtf8(name));
        d.bindValue(q, QStringLiteral(":v"), vorg);
        d.bindValue(q, QStringLiteral(":f"), folder ? 1 : 0);
        d.bindValue(q, QStringLiteral(":l"), level);
        // An empty user is bound as a typed null, the form in which public rows are stored.
        d.bindValue(q, QStringLiteral(":u"), *user ? QVariant(QString::fromUtf8(user)) : QVariant(QMetaType::fromType<QString>()));
        d.bindValue(q, QStringLiteral(":data"), QString::fromUtf8(data));
        const int id = int(ExecInsertReturningId(q));
        m_ids.insert(QByteArray(name), id);
        return id;
    }
    QString names() const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Name FROM DlgSettings"));
        QStringList n;
        while (q.next())
            n << q.value(0).toString();
        // Sorting happens here and not in SQL, so the order does not depend on the collation of
        // the engine.
        n.sort();
        return n.join(u',');
    }
    // Gives the table as text, one line per row in ID order, to show that a step changed nothing.
    // Besch and MarkDelete are not included, so a change to those would go unnoticed, and null
    // looks the same as an empty string.
    QString dump() const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT ID, IdDlg, DlgName, Name, Vorg, IsFolder, %1, %2, Data "
                                                     "FROM DlgSettings ORDER BY ID")
                                          .arg(m_fixture.dialect().quoteIdentifier(QStringLiteral("Level")), quser()));
        QStringList rows;
        while (q.next()) {
            QStringList cols;
            // The 9 is the number of selected columns; a column added to the query needs it
            // raised.
            for (int i = 0; i < 9; ++i)
                cols << q.value(i).toString();
            rows << cols.join(u'|');
        }
        return rows.join(u'\n');
    }
    QString userOf(int id) const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT %1 FROM DlgSettings WHERE ID = :id").arg(quser()),
                                {{QStringLiteral(":id"), id}});
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        // Truncating matters because several import cases use the same file name. If the file
        // cannot be opened, the returned path is empty.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(bytes);
        return path;
    }

    TestDatabase m_fixture;
    QTemporaryDir m_dir;
    // Refilled by init, as the IDs differ from case to case.
    QHash<QByteArray, int> m_ids;
    // Owns the widgets that the report list points to.
    std::vector<std::unique_ptr<QWidget>> m_dialogs;
};

VARODAN_TEST_MAIN(TestEinstWork)
#include "tst_EinstWork.moc"
