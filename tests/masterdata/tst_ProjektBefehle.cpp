// The project window's event and command decisions without widgets, on both engines: drags and
// drops on the tree, the record's edit state, the parameters' take-over, the grid's delete, the
// duplicate's outcome and the numbers that follow a post's rename.
#include "AllParams.h"
#include "DropTermineWork.h"
#include "MemTable.h"
#include "PrjPostWork.h"
#include "PrjTestTables.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProjektBefehle.h"
#include "ProjektKern.h"
#include "ProjektParam.h"
#include "SqlExec.h"
#include "TestAppointments.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QPair>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>

namespace {

using Kind = TOutcome::Kind;

void pbInsert(const QSqlDatabase& db, const QString& nr, const QString& vorg, int ebene)
{
    ExecQuery(db,
              QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, PROJ_BESCH, SortNr, Abgeschlossen, AuftrArt) "
                             "VALUES (:nr, :vorg, :e, :bez, :nr, :abg, 0)"),
              {{QStringLiteral(":nr"), nr},
               {QStringLiteral(":vorg"), vorg.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(vorg)},
               {QStringLiteral(":e"), ebene},
               {QStringLiteral(":bez"), QString(QStringLiteral("Projekt ") + nr)},
               {QStringLiteral(":abg"), false}});
}

}  // namespace

class TstProjektBefehle : public QObject {
    Q_OBJECT
    TestDatabase m_db;

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_db);
        PrjTestTablesCreate(m_db);
    }
    void cleanupTestCase() { PrjTestTablesRelease(); }

    // A > A.1, C; a partial service of "DUP" that a copy of A as "DUP" collides with.
    void init()
    {
        const QSqlDatabase db = m_db.db();
        for (const char* table : {"Projekte", "Teilleistungen", "ProjektParam"})
            ExecSql(db, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        pbInsert(db, QStringLiteral("A"), {}, 1);
        pbInsert(db, QStringLiteral("A.1"), QStringLiteral("A"), 2);
        pbInsert(db, QStringLiteral("C"), {}, 1);
        ExecSql(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES ('A', 'TL1'), ('DUP', 'TL1')"));
    }

    // What may be dropped on the tree: a project of the tree, or items of the mail program
    // (not a link to them) while its source is available; the dropped items are read through
    // the list.
    void annehmbar_data()
    {
        QTest::addColumn<bool>("projekt");
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<bool>("quelle");  // an available mail program
        QTest::addColumn<bool>("annehmbar");
        const QStringList mail{QStringLiteral("RenPrivateSourceFolder"), QStringLiteral("FileGroupDescriptor")};
        QTest::newRow("a project") << true << QStringList() << false << true;
        QTest::newRow("mail items") << false << mail << true << true;
        QTest::newRow("mail items, no mail program") << false << mail << false << false;
        QTest::newRow("a link to mail items") << false << (mail + QStringList{QStringLiteral("UniformResourceLocator")}) << true
                                              << false;
        QTest::newRow("plain text") << false << QStringList{QStringLiteral("text/plain")} << true << false;
    }
    void annehmbar()
    {
        QFETCH(bool, projekt);
        QFETCH(QStringList, formats);
        QFETCH(bool, quelle);
        QFETCH(bool, annehmbar);
        TProjektBaumZiehen z;
        QVERIFY(!z.Liste());
        if (quelle)
            z.SetQuelle(TTestAppointments::OneMeeting());
        QCOMPARE(z.Annehmbar(projekt ? std::optional<QString>(QStringLiteral("A.1")) : std::nullopt, formats), annehmbar);
        if (!annehmbar || projekt)
            return;
        QVERIFY(z.Liste());
        // the mail program's description of the items
        QVERIFY(bool(z.TerminePruefen(QByteArray("Kalender"))));
        QCOMPARE(z.Liste()->Items().size(), std::size_t(1));
    }

    // The tree's viewport as the window read it: the mouse gone the drag distance starts a drag
    // of the pressed node, data it may take is accepted and swallowed, a drop is a project or
    // appointments (only with a list to read them); other events stay the view's.
    // The step as text: g swallowed, a accepted, z<nr> a drag of that project, p<nr> a project
    // dropped, t appointments dropped.
    void ereignis_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("knoten");  // the node there (of the press for a drag)
        QTest::addColumn<QString>("daten");  // projekt, mail, text or none
        QTest::addColumn<bool>("quelle");
        QTest::addColumn<bool>("nurLesen");
        QTest::addColumn<QString>("schritt");
        using Art = TProjektBaumEreignis::Art;
        const int zug = int(Art::Zug), over = int(Art::Ueber), drop = int(Art::Ablage), other = int(Art::Anderes);
        QTest::newRow("move held starts the drag") << zug << "A.1" << "" << false << false << "g zA.1";
        QTest::newRow("move not held") << other << "A.1" << "" << false << false << "";
        QTest::newRow("move read only") << zug << "A.1" << "" << false << true << "";
        QTest::newRow("move from no node") << zug << "" << "" << false << false << "";
        QTest::newRow("a project dragged in") << over << "B" << "projekt" << false << false << "g a";
        QTest::newRow("mail items dragged over") << over << "B" << "mail" << true << false << "g a";
        QTest::newRow("text dragged over") << over << "B" << "text" << true << false << "";
        QTest::newRow("nothing dragged over") << over << "B" << "" << true << false << "";
        QTest::newRow("a project dropped") << drop << "B" << "projekt" << false << false << "g a pA.1";
        QTest::newRow("mail items dropped") << drop << "B" << "mail" << true << false << "g a t";
        QTest::newRow("mail items dropped, no list") << drop << "B" << "mail" << false << false << "g a";
        QTest::newRow("a release") << other << "B" << "" << false << false << "";
    }
    void ereignis()
    {
        QFETCH(int, art);
        QFETCH(QString, knoten);
        QFETCH(QString, daten);
        QFETCH(bool, quelle);
        QFETCH(bool, nurLesen);
        QFETCH(QString, schritt);
        TProjektBaumZiehen z;
        if (quelle)
            z.SetQuelle(TTestAppointments::OneMeeting());
        TProjektBaumEreignis e;
        e.Typ = TProjektBaumEreignis::Art(art);
        e.Knoten = knoten;
        e.Daten = !daten.isEmpty();
        if (daten == QLatin1String("projekt"))
            e.Projekt = QStringLiteral("A.1");
        else if (daten == QLatin1String("mail"))
            e.Formate = QStringList{QStringLiteral("RenPrivateSourceFolder"), QStringLiteral("FileGroupDescriptor")};
        else if (daten == QLatin1String("text"))
            e.Formate = QStringList{QStringLiteral("text/plain")};
        const TProjektZiehOutcome s = z.Ereignis(e, nurLesen);
        QStringList parts;
        if (s.Geschluckt)
            parts << QStringLiteral("g");
        if (s.Annehmen)
            parts << QStringLiteral("a");
        if (s.Ziehen)
            parts << QStringLiteral("z") + *s.Ziehen;
        if (s.DragPrj)
            parts << QStringLiteral("p") + *s.DragPrj;
        if (s.Termine)
            parts << QStringLiteral("t");
        QCOMPARE(parts.join(u' '), schritt);
    }

    // A project dropped on another node asks before the move, under a writing right only; no
    // node, nothing dragged or the node itself is no drop.
    void ablegen_data()
    {
        QTest::addColumn<int>("recht");
        QTest::addColumn<QString>("drag");
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("textNumber");
        QTest::addColumn<QString>("message");
        const QString leser = QStringLiteral("Sie haben für dieses Fenster nur Leserechte.");
        QTest::newRow("onto another") << 2 << "A.1" << "C" << int(Kind::Question) << 2301
                                      << "Soll das Projekt A.1 unter das Projekt C verschoben werden?";
        QTest::newRow("a number holding %s") << 2 << "X%s" << "C" << int(Kind::Question) << 2301
                                             << "Soll das Projekt X%s unter das Projekt C verschoben werden?";
        QTest::newRow("onto itself") << 2 << "A.1" << "A.1" << int(Kind::Nothing) << 0 << QString();
        QTest::newRow("no node") << 2 << "A.1" << QString() << int(Kind::Nothing) << 0 << QString();
        QTest::newRow("nothing dragged") << 2 << QString() << "C" << int(Kind::Nothing) << 0 << QString();
        QTest::newRow("right 1") << 1 << "A.1" << "C" << int(Kind::Refused) << 2277 << leser;
        QTest::newRow("right 4") << 4 << "A.1" << "C" << int(Kind::Refused) << 2277 << leser;
    }
    void ablegen()
    {
        QFETCH(int, recht);
        QFETCH(QString, drag);
        QFETCH(QString, ziel);
        QFETCH(int, kind);
        QFETCH(int, textNumber);
        QFETCH(QString, message);
        TProjektKern kern;
        kern.Recht = recht;
        const TOutcome o = ProjektAblegen(kern, drag, ziel);
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(o.textNumber, textNumber);
        QCOMPARE(o.message, message);
        if (o.kind == Kind::Question)
            QCOMPARE(o.field, ziel);
    }

    // A change of a field starts the edit once, unless the window shows values or there is no
    // record; the rename question comes when the edit gave a new number and none is open, the
    // leave question when the record was edited.
    void bearbeitung_data()
    {
        QTest::addColumn<bool>("zeigt");
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("beginnt");
        QTest::addColumn<QString>("neuNr");
        QTest::addColumn<bool>("fragt");
        QTest::addColumn<QString>("umbenennen");  // empty: no question
        const QString frage = QStringLiteral("Soll die Projektnummer A in B geändert werden?");
        QTest::newRow("new number") << false << "A" << true << " B " << false << frage;
        QTest::newRow("same number") << false << "A" << true << " A" << false << QString();
        QTest::newRow("question open") << false << "A" << true << "B" << true << QString();
        QTest::newRow("window shows values") << true << "A" << false << "B" << false << QString();
        QTest::newRow("no record") << false << QString() << false << "B" << false << QString();
    }
    void bearbeitung()
    {
        QFETCH(bool, zeigt);
        QFETCH(QString, record);
        QFETCH(bool, beginnt);
        QFETCH(QString, neuNr);
        QFETCH(bool, fragt);
        QFETCH(QString, umbenennen);
        TProjektBearbeitung b;
        b.Zeigen(zeigt);
        QCOMPARE(b.Geaendert(record), beginnt);
        QCOMPARE(b.Bearbeitet(), beginnt);
        QVERIFY(!b.Geaendert(record));  // the edit began once
        b.Zeigen(false);
        b.Fragt(fragt);
        QCOMPARE(b.UmbenennenFrage(record, neuNr).value_or(QString()), umbenennen);
        QCOMPARE(b.VerlassenFrage(record).has_value(), beginnt);
        if (beginnt)
            QCOMPARE(*b.VerlassenFrage(record),
                     QStringLiteral("Die Daten des Projekts %1 wurden geändert. Sollen die Änderungen gespeichert werden?")
                         .arg(record));
        b.Fertig();
        QVERIFY(!b.Bearbeitet());
        QVERIFY(!b.UmbenennenFrage(record, neuNr));
        QVERIFY(!b.VerlassenFrage(record));
    }

    // The take-over from the parent is offered to sub-projects only; without a choice the
    // parent is checked, a main project takes from another project; the source is never the
    // project itself.
    void uebernahme_data()
    {
        QTest::addColumn<QString>("akt");
        QTest::addColumn<bool>("vorg");
        QTest::addColumn<bool>("other");
        QTest::addColumn<QString>("anderes");
        QTest::addColumn<QString>("zustand");  // offered, check parent, check other, edit, clear label
        QTest::addColumn<QString>("quelle");
        QTest::newRow("sub-project, no choice") << "A.1" << false << false << "" << "1,1,0,0,1" << "A";
        QTest::newRow("sub-project, parent") << "A.1" << true << false << "C" << "1,0,0,0,0" << "A";
        QTest::newRow("sub-project, other") << "A.1" << false << true << " C " << "1,0,0,1,0" << "C";
        QTest::newRow("sub-project, itself") << "A.1" << false << true << "A.1" << "1,0,0,1,0" << "";
        QTest::newRow("main project") << "A" << true << false << "" << "0,0,1,1,1" << "";
        QTest::newRow("main project, other") << "A" << false << true << "C" << "0,0,0,1,0" << "C";
        QTest::newRow("no project") << "" << false << false << "C" << "0,0,1,1,0" << "C";
    }
    void uebernahme()
    {
        QFETCH(QString, akt);
        QFETCH(bool, vorg);
        QFETCH(bool, other);
        QFETCH(QString, anderes);
        QFETCH(QString, zustand);
        QFETCH(QString, quelle);
        TPrjTree tree;
        tree.LoadFromDB(true);
        const TProjektUebernahme u = ProjektUebernahme(tree, akt, vorg, other, anderes);
        QCOMPARE(QStringList({QString::number(u.VorgEnabled), QString::number(u.VorgPruefen), QString::number(u.AnderePruefen),
                              QString::number(u.EditEnabled), QString::number(u.LabelLeeren)})
                     .join(u','),
                 zustand);
        QCOMPARE(ProjektUebernahmeQuelle(tree, akt, vorg || u.VorgPruefen, anderes), quelle);
    }

    void bezeichnung()
    {
        TPrjTree tree;
        tree.LoadFromDB(true);
        QCOMPARE(ProjektBezeichnung(tree, QStringLiteral("A.1")), QStringLiteral("Projekt A.1"));
        QCOMPARE(ProjektBezeichnung(tree, QStringLiteral("X")), QString());
        QCOMPARE(ProjektBezeichnung(tree, QString()), QString());
        // the window's current project as it answers other windows: none for an empty number
        QCOMPARE(ProjektNrBez(tree, QStringLiteral("A.1")), qMakePair(QStringLiteral("A.1"), QStringLiteral("Projekt A.1")));
        const QPair<QString, QString> keins;
        QCOMPARE(ProjektNrBez(tree, QStringLiteral("X")), keins);
        QCOMPARE(ProjektNrBez(tree, QString()), keins);
    }

    // A delete in the grid: a cell without marks, or an empty grid, is the grid's own; rows
    // are projects, the current one asked by 100, marked ones by 101.
    void loeschPlan_data()
    {
        QTest::addColumn<bool>("leer");
        QTest::addColumn<bool>("ganzeZeile");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<bool>("zelle");
        QTest::addColumn<int>("frage");
        QTest::addColumn<QString>("nummern");
        QTest::newRow("a cell") << false << false << QList<int>() << true << 100 << "";
        QTest::newRow("a cell, rows marked") << false << false << QList<int>{0, 2} << false << 101 << "A,C";
        QTest::newRow("the current row") << false << true << QList<int>() << false << 100 << "A.1";
        QTest::newRow("marked rows") << false << true << QList<int>{0, 2} << false << 101 << "A,C";
        QTest::newRow("empty grid") << true << true << QList<int>() << true << 100 << "";
    }
    void loeschPlan()
    {
        QFETCH(bool, leer);
        QFETCH(bool, ganzeZeile);
        QFETCH(QList<int>, marked);
        QFETCH(bool, zelle);
        QFETCH(int, frage);
        QFETCH(QString, nummern);
        TMemTable mem;
        mem.LoadFromSql(m_db.db(),
                        QStringLiteral("SELECT ID, PROJ_NR FROM Projekte %1 ORDER BY PROJ_NR")
                            .arg(leer ? QStringLiteral("WHERE 1 = 0") : QString()),
                        {});
        if (!leer)
            mem.SetRecNo(1);
        const TProjektLoeschOutcome plan = ProjektLoeschPlan(mem, std::vector<int>(marked.begin(), marked.end()), ganzeZeile);
        QCOMPARE(plan.Zelle, zelle);
        QCOMPARE(plan.Frage, frage);
        QCOMPARE(plan.Nummern.join(u','), nummern);
    }

    // After a post renamed A to B: a number that was A is B now, others stay.
    void nummerFolgt_data()
    {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<bool>("folgt");
        QTest::addColumn<QString>("danach");
        QTest::newRow("the old number") << "A" << true << "B";
        QTest::newRow("another") << "C" << false << "C";
        QTest::newRow("none") << "" << false << "";
    }
    void nummerFolgt()
    {
        QFETCH(QString, nr);
        QFETCH(bool, folgt);
        QFETCH(QString, danach);
        TProjektPostDone nach;
        nach.AltNr = QStringLiteral("A");
        nach.NeuNr = QStringLiteral("B");
        QCOMPARE(ProjektNummerFolgt(nr, nach), folgt);
        QCOMPARE(nr, danach);
    }

    // The sub-project question's links as the task dialog reads them: one a line, each with its
    // caption and note parted by a written "\n".
    void abschlLinks()
    {
        const TPrjAbschlFrage frage = PrjAbschlFrage(QStringLiteral("A"), true);
        QVERIFY(!frage.Links.isEmpty());
        const QStringList zeilen = ProjektAbschlLinks(frage).split(u'\n');
        QCOMPARE(zeilen.size(), frage.Links.size());
        for (int i = 0; i < zeilen.size(); ++i)
            QCOMPARE(QString(zeilen[i]).replace(QStringLiteral("\\n"), QStringLiteral("\n")), frage.Links[i]);
    }

    // The status goes into the post with the customer option and the parameter only (the window
    // adds the value the page shows).
    void statusEingabe_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("angezeigt");  // "-": no status in the post
        QTest::newRow("option and status") << true << "Status" << "Abgeschlossen";
        QTest::newRow("no option") << false << "Status" << "-";
        QTest::newRow("no status parameter") << true << "Ort" << "-";
    }
    void statusEingabe()
    {
        QFETCH(bool, option);
        QFETCH(QString, param);
        QFETCH(QString, angezeigt);
        TAllParams params(true);
        TProjektParam* p = params.ProjParams()->Add();
        p->SetDisplayName(param);
        TProjektEingabe in;
        ProjektStatusEingabe(in, option, params.ProjParams());
        QCOMPARE(in.Status ? (in.Status->DisplayName() == QLatin1String("Status") ? QStringLiteral("Abgeschlossen") : QStringLiteral("?"))
                           : QStringLiteral("-"),
                 angezeigt);
        QCOMPARE(in.Params, in.Status ? params.ProjParams() : nullptr);
    }

    // The gross sum is computed only with its parameter and a project, and a changed cell
    // gives none while the window writes the sum into the cell itself or for a parameter that
    // is no percentage.
    void bruttoOhne_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<QString>("prj");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("schreibt");
        QTest::newRow("no option") << false << "A" << "MwSt" << false;
        QTest::newRow("no project") << true << "" << "Nebenkost" << true;
        QTest::newRow("another parameter") << true << "A" << "Status" << false;
        QTest::newRow("the window writes the sum") << true << "" << "MwSt" << true;
    }
    void bruttoOhne()
    {
        QFETCH(bool, option);
        QFETCH(QString, prj);
        QFETCH(QString, name);
        QFETCH(bool, schreibt);
        TAllParams params(true);
        TProjektParam* p = params.ProjParams()->Add();
        p->SetDisplayName(QStringLiteral("AsumBrutto"));
        TProjektBrutto b;
        b.Lesen(params.ProjParams(), option, 2);
        QCOMPARE(b.Param() == p, option);
        b.Schreibt(schreibt);
        QVERIFY(!b.Berechnet(prj));
        QVERIFY(!b.NachParam(prj, name, QStringLiteral("7")));
    }

    // The address dialog starts on the cell's name and its companion's data.
    void adresse()
    {
        TMemTable mem;
        mem.LoadFromSql(m_db.db(),
                        QStringLiteral("SELECT PROJ_NR AS Adr, PROJ_BESCH AS Adr_Data FROM Projekte WHERE PROJ_NR = 'C'"), {});
        TProjektPickerWahl w;
        w.art = TProjektPickerWahl::Art::Adresse;
        w.field = QStringLiteral("Adr");
        w.start = QStringLiteral("Müller");
        const TProjektAdresse a = ProjektAdresse(mem, w);
        QCOMPARE(a.Titel, QStringLiteral("Projektparameter Adresse"));
        QCOMPARE(a.Name, QStringLiteral("Müller"));
        QCOMPARE(a.Daten, QStringLiteral("Projekt C"));
        QCOMPARE(ProjektNrAbbruch(), QStringLiteral("Abbruch: es wurde keine neue Projektnummer vergeben."));
    }
};

VARODAN_TEST_MAIN(TstProjektBefehle)
#include "tst_ProjektBefehle.moc"
