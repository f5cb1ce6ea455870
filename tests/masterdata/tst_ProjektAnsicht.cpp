// The project window's view without widgets: what a view mode shows, the stored layout it opens
// with, and what drags on the tree's header do.
#include "ExtIniFile.h"
#include "PrjColumnWork.h"
#include "PrjTreeModel.h"
#include "ProjektAnsicht.h"
#include "ProjektIds.h"
#include "ProjektWork.h"
#include "SqlExec.h"
#include "TestMain.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <optional>

namespace {

// An unset value prints as "-", so the expected strings tell "not stored" from a stored 0.
QString paOpt(const std::optional<int>& v)
{
    return v ? QString::number(*v) : QStringLiteral("-");
}

// One outcome as text: g swallowed, a/r the drag accepted/refused, m<x> the marker shown at x,
// w marker and name away, h<s> section s leaves the tree, i<n> the dropped column shown at n.
QString paFolge(const TProjektKopfOutcome& f)
{
    // The parts are added in a fixed order, g, w, a or r, m, h, i, and the expected strings rely
    // on it: a drop of a column reads "g w a i2", never "g a w i2".
    QStringList parts;
    if (f.Geschluckt)
        parts << QStringLiteral("g");
    if (f.marke == TProjektKopfOutcome::Marke::Weg)
        parts << QStringLiteral("w");
    // Keins adds no letter, so a drag that leaves reads just "g w": swallowed, marker away, and
    // nothing said about accepting.
    if (f.ziehen != TProjektKopfOutcome::Ziehen::Keins)
        parts << (f.ziehen == TProjektKopfOutcome::Ziehen::Annehmen ? QStringLiteral("a") : QStringLiteral("r"));
    if (f.marke == TProjektKopfOutcome::Marke::Zeigen)
        parts << QStringLiteral("m%1").arg(f.MarkeX);
    // The test is for presence, not for a value above zero, as section 0 is a valid one: "P0 R25"
    // has to give "h0".
    if (f.Ausblenden)
        parts << QStringLiteral("h%1").arg(*f.Ausblenden);
    if (f.EinfuegenAn)
        parts << QStringLiteral("i%1").arg(*f.EinfuegenAn);
    return parts.join(u' ');
}

// A script token as the event: P<s>/p<s> a left/right press on section s, R<y> a release at
// height y, E<x>/M<x> a column dragged in/over at x (m<x> other data), L the drag leaving,
// D<x>/d<x> a drop with a column/other data, O any other event.
TProjektKopfEreignis paEreignis(const QString& token)
{
    TProjektKopfEreignis e;
    const QChar c = token.at(0);
    // The number is the rest of the token and may be negative or fractional, as in "P-1" and
    // "R20.5". A lone letter such as "L" or "O" leaves an empty rest, which converts to 0.
    const double n = token.mid(1).toDouble();
    // The letter's case carries two meanings: for E, M and D it tells a column from other data,
    // for P the left button from the right one. That is why c is kept as written and only the
    // switch folds it to upper case.
    e.Spalte = c.isUpper();
    switch (c.toUpper().toLatin1()) {
    case 'P':
        e.Typ = QEvent::MouseButtonPress;
        e.Links = c == u'P';
        e.Abschnitt = int(n);
        break;
    // Only the height varies for a release, x stays at 30. For the drag tokens it is the other way
    // round: y stays at 5, inside the header of height 20, and x varies.
    case 'R': e.Typ = QEvent::MouseButtonRelease, e.Pos = QPointF(30, n); break;
    case 'E': e.Typ = QEvent::DragEnter, e.Pos = QPointF(n, 5); break;
    case 'M': e.Typ = QEvent::DragMove, e.Pos = QPointF(n, 5); break;
    case 'L': e.Typ = QEvent::DragLeave; break;
    case 'D': e.Typ = QEvent::Drop, e.Pos = QPointF(n, 5); break;
    // A mouse move stands for the events the header leaves alone; the row "other events pass"
    // expects an empty outcome for it.
    default: e.Typ = QEvent::MouseMove; break;
    }
    return e;
}

}  // namespace

// Qt Test runs each private slot once, or once per row where a slot of the same name ending in
// _data supplies a table. The view's functions are called with plain values, and their results are
// mostly flattened to text, so that a row holds the whole expectation and a failure shows it at a
// glance.
class TstProjektAnsicht : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Header drags over columns 100, 0 (hidden) and 60 wide, scrolled by 10, 20 high.
    void kopfZug_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("sichtbar");
        QTest::addColumn<QString>("folgen");
        // With a header 20 high, a release at 25 hides the pressed section, while exactly 20 still
        // counts as on the header. The row with 20.5 shows that the height is compared unrounded.
        QTest::newRow("dragged out below the header") << "P1 R25" << 2 << " | h1";
        QTest::newRow("let go on the header's edge") << "P1 R20" << 2 << " | ";
        QTest::newRow("half a pixel below") << "P2 R20.5" << 2 << " | h2";
        QTest::newRow("the last shown column stays") << "P1 R25" << 1 << " | ";
        QTest::newRow("right button") << "p1 R25" << 2 << " | ";
        QTest::newRow("pressed beside the sections") << "P-1 R25" << 2 << " | ";
        QTest::newRow("one press, one drag") << "P0 R25 R25" << 2 << " | h0 | ";
        // One outcome is expected per token, empty ones included, so three silent events join to "
        // |  | " with nothing between the separators.
        QTest::newRow("a right press ends a left one") << "P0 p0 R25" << 2 << " |  | ";
        // Adding the scroll of 10 turns 5, 55 and 125 into 15, 65 and 135 along the columns, whose
        // edges lie at 0, 100 and 160. The marker goes to 0, 100 and 160, shown 10 further left:
        // -10, 90 and 150.
        QTest::newRow("column over the header, scrolled")
            << "E5 M55 M125" << 2 << "g a m-10 | g a m90 | g a m150";
        QTest::newRow("other data refused") << "m5" << 2 << "g r";
        QTest::newRow("the drag leaves") << "E5 L" << 2 << "g a m-10 | g w";
        // 110 plus the scroll of 10 is 120, in the left half of the last column (100 to 160), so
        // the column goes before index 2. In the next row 135 lies in the right half and gives 3,
        // the number of columns, which means the end.
        QTest::newRow("dropped before the last") << "D110" << 2 << "g w a i2";
        QTest::newRow("dropped past the end") << "D125" << 2 << "g w a i3";
        QTest::newRow("other data dropped") << "d50" << 2 << "g w";
        QTest::newRow("other events pass") << "O" << 2 << "";
    }
    void kopfZug()
    {
        QFETCH(QString, script);
        QFETCH(int, sichtbar);
        QFETCH(QString, folgen);
        // The count of shown columns is handed over on its own and not taken from the widths; the
        // row with 1 keeps the same three widths and still expects nothing to be hidden.
        const TProjektKopfLage lage{{100, 0, 60}, 10, 20, sichtbar};
        // One object serves the whole script, because the press has to be remembered until the
        // release. A new one per token would lose it, and no row could hide a column.
        TProjektKopfZug zug;
        QStringList got;
        for (const QString& token : script.split(u' '))
            got << paFolge(zug.Ereignis(paEreignis(token), lage));
        QCOMPARE(got.join(QStringLiteral(" | ")), folgen);
    }

    // Mode: details below, tree part and details shown, grid shown, tree open, grid shares,
    // heading of all projects, grid read.
    void plan_data()
    {
        QTest::addColumn<int>("modus");
        QTest::addColumn<int>("wird");
        QTest::addColumn<QString>("flags");
        QTest::newRow("tree, details beside, grid") << 1 << 1 << "0111101";
        QTest::newRow("tree over the details") << 2 << 2 << "1101000";
        QTest::newRow("all projects in the grid") << 3 << 3 << "0010011";
        // Modes outside 1 to 3 go to the nearest valid one: 0 becomes 1 and 7 becomes 3, with that
        // mode's flags.
        QTest::newRow("below the modes") << 0 << 1 << "0111101";
        QTest::newRow("above the modes") << 7 << 3 << "0010011";
    }
    void plan()
    {
        QFETCH(int, modus);
        QFETCH(int, wird);
        QFETCH(QString, flags);
        const TProjektAnsichtOutcome p = TProjektAnsicht::Plan(modus);
        QCOMPARE(p.Modus, wird);
        QString got;
        // The order here is the order of the digits in the rows. Mode 2, "1101000", thus means
        // details below, upper part shown and tree open, with the four others off.
        for (bool b : {p.DetailsUnten, p.ObenZeigen, p.GridZeigen, p.BaumOffen, p.GridTeilen, p.Ueberschrift, p.GridLesen})
            got += b ? u'1' : u'0';
        QCOMPARE(got, flags);
    }

    // The stored layout for a window of 3 pages and 4 search entries:
    // page, upper split, tree split, compact, mode, search entry.
    void layoutLesen_data()
    {
        QTest::addColumn<bool>("registry");
        QTest::addColumn<int>("varianten");
        QTest::addColumn<QString>("stored");  // key=value;...
        QTest::addColumn<QString>("layout");
        QTest::newRow("nothing stored") << false << 0 << "" << "-,-,-,0,1,0";
        QTest::newRow("all stored") << false << 0 << "TabSheet2=2;Split=240;Split2=310;ViewMode=3;SuchFeldIndex=3"
                                    << "2,240,310,0,3,3";
        // Three pages have the indexes 0 to 2, so a stored 3 is left unset and not cut down to the
        // last page.
        QTest::newRow("a page the window lacks") << false << 0 << "TabSheet2=3" << "-,-,-,0,1,0";
        QTest::newRow("mode 2 keeps the tree's split") << false << 0 << "Split2=310;ViewMode=2" << "-,-,-,0,2,0";
        // Four entries have the indexes 0 to 3. A stored 4 or -1 gives no entry at all, while a
        // missing key gives entry 0 as in the first row.
        QTest::newRow("search entry beyond the list") << false << 0 << "SuchFeldIndex=4" << "-,-,-,0,1,-";
        QTest::newRow("search entry below the list") << false << 0 << "SuchFeldIndex=-1" << "-,-,-,0,1,-";
        // Compact brings mode 2 although no mode is stored, and here the tree's split of 310 is
        // handed over, unlike in the row above where mode 2 itself was stored.
        QTest::newRow("smaller edition, registry: compact") << true << 4 << "Split2=310" << "-,-,310,1,2,0";
        QTest::newRow("smaller edition with a grid layout") << true << 4 << "Col0=80;ViewMode=3" << "-,-,-,0,3,0";
        // This row and the next each lack one half of the condition, the registry or the smaller
        // edition, and neither becomes compact.
        QTest::newRow("smaller edition, settings file") << false << 4 << "" << "-,-,-,0,1,0";
        QTest::newRow("full edition, registry") << true << 0 << "" << "-,-,-,0,1,0";
    }
    void layoutLesen()
    {
        QFETCH(bool, registry);
        QFETCH(int, varianten);
        QFETCH(QString, stored);
        QFETCH(QString, layout);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("layout.ini"));
        // The two kinds take their arguments differently: the registry form gets the file first
        // and then the key path, the settings file form an empty first argument and the file
        // second.
        TExtIniFile ini = registry ? TExtIniFile(file, QStringLiteral("Software\\Pellix\\Windows"), TExtIniTyp::teRegistry)
                                   : TExtIniFile(QString(), file, TExtIniTyp::teInifile);
        const QString sec = QStringLiteral("FrmProj");
        // Skipping empty parts makes an empty row write nothing, which is the "nothing stored"
        // case. The key ends at the first "="; everything after it is the value.
        for (const QString& entry : stored.split(u';', Qt::SkipEmptyParts))
            ini.WriteString(sec, entry.section(u'=', 0, 0), entry.section(u'=', 1));
        const TProjektLayout l = TProjektAnsicht::LayoutLesen(ini, sec, 3, 4, varianten);
        QCOMPARE(QStringList({paOpt(l.Seite), paOpt(l.Oben), paOpt(l.Baum), QString::number(l.Kompakt),
                              QString::number(l.Modus), paOpt(l.SuchFeld)})
                     .join(u','),
                 layout);
    }

    // The search menu's entries take the stored options, the two kinds of search exclusive
    // (tst_FrmProjektControls: each is a checkable entry of the search menu).
    void suchoptionen_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("geprueft");
        QTest::newRow("nothing stored") << "" << "Suchen im gesamten Text";
        QTest::newRow("from the start, sub-projects")
            << "SearchOnlyFromStart=1;AllwaysShowSubProj=1" << "Suchen am Textanfang,Unterprojekte immer anzeigen";
        QTest::newRow("anywhere, sub-projects") << "SearchOnlyFromStart=0;AllwaysShowSubProj=1"
                                                << "Suchen im gesamten Text,Unterprojekte immer anzeigen";
    }
    void suchoptionen()
    {
        QFETCH(QString, stored);
        QFETCH(QString, geprueft);
        QTemporaryDir dir;
        TExtIniFile ini(QString(), dir.filePath(QStringLiteral("layout.ini")), TExtIniTyp::teInifile);
        const QString sec = QStringLiteral("FrmProj");
        for (const QString& entry : stored.split(u';', Qt::SkipEmptyParts))
            ini.WriteString(sec, entry.section(u'=', 0, 0), entry.section(u'=', 1));
        const TProjektLayout l = TProjektAnsicht::LayoutLesen(ini, sec, 3, 4, 0);
        const QHash<TProjektFeld, QString> eintraege{{TProjektFeld::SuchAnfang, QStringLiteral("Suchen am Textanfang")},
                                                     {TProjektFeld::SuchGanz, QStringLiteral("Suchen im gesamten Text")},
                                                     {TProjektFeld::Unterprojekte, QStringLiteral("Unterprojekte immer anzeigen")}};
        QStringList an;
        for (const auto& [feld, checked] : l.Suchoptionen) {
            // Without this check an unknown field would yield an empty caption from the hash and
            // be harder to recognise in the comparison below.
            QVERIFY(eintraege.contains(feld));
            if (checked)
                an << eintraege.value(feld);
        }
        // Unchecked entries are returned too. The joined captions hold the checked ones only, so
        // the count is what notices a missing unchecked entry.
        QCOMPARE(l.Suchoptionen.size(), 3);
        QCOMPARE(an.join(u','), geprueft);
    }

    // The window's part of the layout is stored, the rest of the section stays as it was.
    void layoutSchreiben_data()
    {
        QTest::addColumn<int>("modus");
        QTest::addColumn<QString>("breiten");  // of the tree's columns by logical index
        QTest::addColumn<int>("gelesenModus");
        QTest::addColumn<QString>("spalten");  // as read back: width caption,...
        QTest::newRow("two columns") << 3 << "120,80" << 3 << "120 Nummer,80 Beschreibung";
        QTest::newRow("a column fewer drops the stale one") << 2 << "90" << 2 << "90 Nummer";
        // The mode -1 reads back as 1, and without any widths no column is left of the three
        // stored before.
        QTest::newRow("mode not chosen yet") << -1 << "" << 1 << "";
    }
    void layoutSchreiben()
    {
        QFETCH(int, modus);
        QFETCH(QString, breiten);
        QFETCH(int, gelesenModus);
        QFETCH(QString, spalten);
        QTemporaryDir dir;
        TExtIniFile ini(QString(), dir.filePath(QStringLiteral("layout.ini")), TExtIniTyp::teInifile);
        const QString sec = QStringLiteral("FrmProj");
        // An older layout is written first, with three columns and two values the window does not
        // own. Without it the test could prove neither that stale columns go nor that foreign
        // values stay.
        TPrjWindowSettings alt;
        alt.TabSheet3 = 4;
        alt.RollOutSuchCollapsed = true;
        alt.Columns = {{10, QStringLiteral("a")}, {20, QStringLiteral("b")}, {30, QStringLiteral("c")}};
        WritePrjWindowSettings(ini, sec, alt);
        // The window passes widths alone; the captions stored beside them come from this model, so
        // 120 at index 0 is read back as "120 Nummer".
        TPrjTreeModel model;
        model.SetModelColumns({{0, QStringLiteral("Nummer"), QStringLiteral("PROJ_NR"), false},
                               {1, QStringLiteral("Beschreibung"), QStringLiteral("PROJ_BESCH"), false}});
        TProjektLayoutStand stand;
        stand.Seite = 2;
        stand.Oben = 240;
        stand.Modus = modus;
        stand.Baum = 310;
        stand.SuchFeld = 1;
        stand.NurAmAnfang = true;
        stand.SortRichtung = 1;
        stand.SortSpalte = 1;
        for (const QString& w : breiten.split(u',', Qt::SkipEmptyParts))
            stand.Breiten << w.toInt();
        // The state says open and the stored setting says collapsed, so true here has to be read
        // back as false.
        stand.ParamOffen = true;
        stand.Teillst = false;
        TProjektAnsicht::LayoutSchreiben(ini, sec, stand, model);
        const TPrjWindowSettings s = ReadPrjWindowSettings(ini, sec);
        QCOMPARE(s.ViewMode, gelesenModus);
        QStringList cols;
        for (const TPrjWindowSettings::Column& c : s.Columns)
            cols << QStringLiteral("%1 %2").arg(c.Width).arg(c.Caption);
        QCOMPARE(cols.join(u','), spalten);
        QCOMPARE(QList<int>({s.TabSheet2, s.Split, s.Split2, s.SuchFeldIndex, s.PrjSortDirection, s.SortColumn}),
                 QList<int>({2, 240, 310, 1, 1, 1}));
        QVERIFY(s.SearchOnlyFromStart && !s.AllwaysShowSubProj);
        QVERIFY(!s.RollOutParamCollapsed && !s.TabTeillstVisible);
        QVERIFY(s.RollOutSuchCollapsed);  // not the window's: kept
        QCOMPARE(s.TabSheet3, 4);
    }

    // The stored widths reach the definitions by the captions the model gives its columns.
    void spaltenbreitenDesModells()
    {
        QTemporaryDir dir;
        TPrjColumnDefList defs(dir.filePath(QStringLiteral("PrjCols.txt")));
        // No such file exists in the fresh folder, yet the definitions with the IDs 0 and 1 are
        // there after this call, and the test builds on them.
        defs.ReadFromFile(true);
        TPrjTreeModel model;
        model.SetModelColumns({{0, QStringLiteral("Nummer"), QStringLiteral("PROJ_NR"), false},
                               {1, QStringLiteral("Beschreibung"), QStringLiteral("PROJ_BESCH"), false}});
        TPrjWindowSettings s;
        // Beschreibung stands first here but second in the model, so a match by position would
        // widen the wrong column. Ort is no column of the model, and its 90 must not end up on
        // Nummer.
        s.Columns = {{240, QStringLiteral("Beschreibung")}, {90, QStringLiteral("Ort")}};
        // The width is remembered before the call, so the test does not depend on what the default
        // happens to be.
        const int nummer = defs.FindColDefByID(0)->Width;
        QVERIFY(TProjektAnsicht::Spaltenbreiten(defs, model, s));
        QCOMPARE(defs.FindColDefByID(1)->Width, 240);
        QCOMPARE(defs.FindColDefByID(0)->Width, nummer);
    }

    // The grid reads the current project's sub-projects in mode 1 and all projects in mode 3;
    // in mode 2, or while the search dialog holds its table, it reads nothing.
    void gridBedingung_data()
    {
        QTest::addColumn<int>("modus");
        QTest::addColumn<bool>("suchenLaeuft");
        QTest::addColumn<QString>("bedingung");  // "-": none, the grid reads nothing
        QTest::newRow("sub-projects") << 1 << false << "Projekte.VORG = :prjvorg";
        // An empty text and "-" are different answers: empty is a condition without restriction,
        // which reads all projects, and "-" is no condition, so nothing is read.
        QTest::newRow("all projects") << 3 << false << "";
        QTest::newRow("no grid") << 2 << false << "-";
        QTest::newRow("the search holds the table") << 1 << true << "-";
        QTest::newRow("the search holds the table, all") << 3 << true << "-";
    }
    void gridBedingung()
    {
        QFETCH(int, modus);
        QFETCH(bool, suchenLaeuft);
        QFETCH(QString, bedingung);
        const std::optional<TPrjCondition> c = TProjektAnsicht::GridBedingung(modus, suchenLaeuft, QStringLiteral("A.1"));
        QCOMPARE(c ? c->Text : QStringLiteral("-"), bedingung);
        // The bind is expected only together with the text that names it; the unrestricted
        // condition must come without binds.
        const SqlBinds binds = c && !c->Text.isEmpty() ? SqlBinds{{QStringLiteral(":prjvorg"), QStringLiteral("A.1")}} : SqlBinds{};
        QVERIFY(!c || c->Binds == binds);
    }

    // The chosen entry is an index into the list of field names. No choice (-1) and an index past
    // the end both give an empty name, not the first field.
    void suchfeld_data()
    {
        QTest::addColumn<int>("eintrag");
        QTest::addColumn<QString>("feld");
        QTest::newRow("the first") << 0 << "PROJ_NR";
        QTest::newRow("the last") << 1 << "PROJ_BESCH";
        QTest::newRow("none chosen") << -1 << "";
        QTest::newRow("beyond the fields") << 2 << "";
    }
    void suchfeld()
    {
        QFETCH(int, eintrag);
        QFETCH(QString, feld);
        QCOMPARE(TProjektAnsicht::Suchfeld({QStringLiteral("PROJ_NR"), QStringLiteral("PROJ_BESCH")}, eintrag), feld);
    }

    // What the first showing hides by right: the order sum's label, the new and delete
    // commands (tst_FrmProjektControls: each names a described control, so that a renamed
    // control cannot stay visible unnoticed).
    void verborgenBeiRecht_data()
    {
        QTest::addColumn<int>("recht");
        QTest::addColumn<QList<int>>("felder");
        QTest::addColumn<QList<int>>("befehle");
        const QList<int> summe{int(TProjektFeld::KopfSumme)};
        const QList<int> befehle{int(TProjektBefehl::NeuesProjekt), int(TProjektBefehl::Loeschen)};
        // The two restrictions are independent: rights 1 and 4 hide the commands, rights 3 and 4
        // the sum, and right 2 hides nothing. The lists are compared in order, so the new command
        // has to come before the delete.
        QTest::newRow("1 read only") << 1 << QList<int>() << befehle;
        QTest::newRow("2 full") << 2 << QList<int>() << QList<int>();
        QTest::newRow("3 without order sums") << 3 << summe << QList<int>();
        QTest::newRow("4 read only without order sums") << 4 << summe << befehle;
    }
    void verborgenBeiRecht()
    {
        QFETCH(int, recht);
        QFETCH(QList<int>, felder);
        QFETCH(QList<int>, befehle);
        QList<int> gotFelder, gotBefehle;
        // The enum values are compared as plain numbers, which lets the rows hold them in a
        // QList<int>.
        for (TProjektFeld f : TProjektAnsicht::VerborgenBeiRecht(recht))
            gotFelder << int(f);
        for (TProjektBefehl b : TProjektAnsicht::BefehleVerborgenBeiRecht(recht))
            gotBefehle << int(b);
        QCOMPARE(gotFelder, felder);
        QCOMPARE(gotBefehle, befehle);
    }

    // The details keep their 300 and the upper part gets the rest: 700 - 300 = 400. At a height of
    // 200 the rest would be -100 and is held at 0, so the parts then add up to more than the
    // height.
    void teilungKompakt_data()
    {
        QTest::addColumn<int>("hoehe");
        QTest::addColumn<QList<int>>("teilung");
        QTest::newRow("room for both") << 700 << QList<int>{400, 0, 300};
        QTest::newRow("lower than the details") << 200 << QList<int>{0, 0, 300};
    }
    void teilungKompakt()
    {
        QFETCH(int, hoehe);
        QFETCH(QList<int>, teilung);
        QCOMPARE(TProjektAnsicht::TeilungKompakt(hoehe, 300), teilung);
    }

    // Changed definitions are written as the window goes; unchanged ones leave the file alone,
    // and one that cannot be written is answered without an exception.
    void spaltenSichern_data()
    {
        QTest::addColumn<bool>("geaendert");
        QTest::addColumn<bool>("schreibbar");
        QTest::addColumn<bool>("gesichert");
        QTest::addColumn<bool>("datei");
        QTest::newRow("changed") << true << true << true << true;
        QTest::newRow("unchanged") << false << true << true << false;
        // The answer tells whether anything was lost: a failed write gives false, whereas the
        // unchanged case below gives true for the same folder, as there was nothing to write.
        QTest::newRow("changed, folder gone") << true << false << false << false;
        QTest::newRow("unchanged, folder gone") << false << false << true << false;
    }
    void spaltenSichern()
    {
        QFETCH(bool, geaendert);
        QFETCH(bool, schreibbar);
        QFETCH(bool, gesichert);
        QFETCH(bool, datei);
        QTemporaryDir dir;
        // The subfolder is never created, so a file in it cannot be opened for writing.
        const QString name = dir.filePath(schreibbar ? QStringLiteral("PrjCols.txt") : QStringLiteral("weg/PrjCols.txt"));
        TPrjColumnDefList defs(name);
        defs.ReadFromFile(true);
        QCOMPARE(TProjektAnsicht::SpaltenSichern(defs, geaendert), gesichert);
        // Reading alone must not create the file, otherwise the "unchanged" row would find one
        // here.
        QCOMPARE(QFile::exists(name), datei);
    }
};

// The include after this line brings in the code moc generates for the class; it is needed because
// a class with Q_OBJECT is defined in a .cpp file.
VARODAN_TEST_MAIN(TstProjektAnsicht)
#include "tst_ProjektAnsicht.moc"
