// The project window's controls as its widget library describes them: what the window and
// its tests find by key, how they nest, what the read-only right locks, and that each field
// and command its core names has its control.
#include "FrmProjektControls.h"
#include "ProjektAnsicht.h"
#include "ProjektIds.h"
#include "ProjektKern.h"
#include "TestMain.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>

#include <optional>

namespace {

using PrjCtlKind = TControlDescription::Kind;

// The described control of a field; nullopt for none.
std::optional<TControlDescription> prjCtlFeld(TProjektFeld feld)
{
    for (int b = int(TProjektBereich::Baum); b <= int(TProjektBereich::Seiten); ++b)
        for (const TControlDescription& c : ProjektControls(TProjektBereich(b)))
            if (c.field == int(feld))
                return c;
    return std::nullopt;
}

}  // namespace

class TstFrmProjektControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Where a described control goes in its box of 5 items: after its sibling, before the box's
    // last item, or at its position.
    void place_data()
    {
        QTest::addColumn<QString>("nach");
        QTest::addColumn<int>("nachIndex");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("stelle");
        QTest::newRow("after its sibling") << "x" << 2 << -1 << 3;
        QTest::newRow("after a sibling the box lacks") << "x" << -1 << -2 << 0;
        QTest::newRow("before the last") << "" << -1 << -2 << 4;
        QTest::newRow("at the end") << "" << -1 << -1 << -1;
        QTest::newRow("at its position") << "" << 1 << 0 << 0;
    }
    void place()
    {
        QFETCH(QString, nach);
        QFETCH(int, nachIndex);
        QFETCH(int, pos);
        QFETCH(int, stelle);
        TControlDescription t;
        t.after = nach;
        t.at = pos;
        QCOMPARE(t.Place(nachIndex, 5), stelle);
    }

    // The window's controls as described: what the window and its tests find by key, with its
    // kind and command, and what the read-only right locks.
    void controls_data()
    {
        using B = TProjektBefehl;
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("befehl");
        QTest::addColumn<bool>("schreibt");
        const auto row = [](const char* key, PrjCtlKind kind, B befehl = B::Keiner, bool schreibt = false) {
            QTest::newRow(key) << QString::fromUtf8(key) << int(kind) << int(befehl) << schreibt;
        };
        row("Suchen in:", PrjCtlKind::ComboBox);
        row("nach", PrjCtlKind::LineEdit);
        row("Suche beenden", PrjCtlKind::ToolButton, B::SucheBeenden);
        row("Suchoptionen", PrjCtlKind::ToolButton);
        row("Suchen am Textanfang", PrjCtlKind::MenuEntry, B::Suchart);
        row("neues Projekt", PrjCtlKind::ToolButton, B::NeuesProjekt);
        row("Projekt löschen", PrjCtlKind::ToolButton, B::Loeschen);
        row("Projektliste aktualisieren", PrjCtlKind::ToolButton, B::Aktualisieren);
        row("Projekt speichern", PrjCtlKind::ToolButton, B::Speichern);
        row("BtnBearbeitungAbbrechen", PrjCtlKind::ToolButton, B::Abbrechen);
        row("BtnDocDir", PrjCtlKind::ToolButton, B::Ordner);
        row("abgeschl. Projekte zeigen", PrjCtlKind::CheckBox);
        row("Ansicht umschalten", PrjCtlKind::ToolButton);
        row("PopupProjekt", PrjCtlKind::Menu);
        row("neues &Unterprojekt", PrjCtlKind::MenuEntry, B::NeuesUnterprojekt);
        row("verschieben nach ...", PrjCtlKind::MenuEntry, B::Verschieben);
        row("PopupHeader", PrjCtlKind::Menu);
        row("BtnHintSchliessen", PrjCtlKind::PushButton, B::HinweisSchliessen);
        row("Projekt-Nr.", PrjCtlKind::LineEdit, B::Keiner, true);
        row("Bezeichnung", PrjCtlKind::LineEdit, B::Keiner, true);
        row("Abgeschlossen", PrjCtlKind::CheckBox, B::Keiner, true);
        row("gesperrt", PrjCtlKind::CheckBox, B::Keiner, true);
        row("BtnBerechnen", PrjCtlKind::PushButton, B::Berechnen);
        row("Projektparameter", PrjCtlKind::Own);
        row("Optionen", PrjCtlKind::GroupBox);
        row("vom übergeordneten Projekt", PrjCtlKind::RadioButton);
        row("Projekt für die Übernahme", PrjCtlKind::LineEdit);
        row("Übernehmen", PrjCtlKind::PushButton, B::Uebernehmen);
        row("RgSonder", PrjCtlKind::Own, B::Sonder, true);
        row("RgSonderRecord", PrjCtlKind::Own, B::SonderDatensatz, true);
        row("Teilleistungen", PrjCtlKind::Own);
        row("eigenes Fenster ->", PrjCtlKind::PushButton, B::EigenesFenster);
        row("Budget-Stunden", PrjCtlKind::Own);
    }
    void controls()
    {
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(int, befehl);
        QFETCH(bool, schreibt);
        TProjektKern nurLesen;
        nurLesen.Recht = 1;
        TProjektKern voll;
        voll.Recht = 2;
        std::optional<TControlDescription> found;
        int locked = 0;
        for (int b = int(TProjektBereich::Baum); b <= int(TProjektBereich::Seiten); ++b)
            for (const TControlDescription& c : ProjektControls(TProjektBereich(b))) {
                if (c.Ref() == key)
                    found = c;
                locked += nurLesen.Gesperrt(TProjektFeld(c.field)) ? 1 : 0;
                QVERIFY(!voll.Gesperrt(TProjektFeld(c.field)));
            }
        QVERIFY(found);
        QCOMPARE(int(found->kind), kind);
        QCOMPARE(found->command, befehl);
        QCOMPARE(nurLesen.Gesperrt(TProjektFeld(found->field)), schreibt);
        QCOMPARE(locked, 6);  // the record's four and both special-function groups, nothing else
    }

    // Built in the window's order, every control goes into a container built before it (or the
    // window's tab widgets), after a sibling that is there; keys and object names are unique;
    // entries sit in menus and start a command.
    void controlsBuilt()
    {
        const TProjektBereich order[] = {TProjektBereich::Baum,      TProjektBereich::Spaltenhinweis, TProjektBereich::Knoten,
                                         TProjektBereich::Allgemein, TProjektBereich::Seiten,         TProjektBereich::Brutto,
                                         TProjektBereich::Datensatz};
        QHash<QString, PrjCtlKind> built{{QStringLiteral("Details"), PrjCtlKind::Page}, {QStringLiteral("PageControl1"), PrjCtlKind::Page}};
        QSet<QString> names;
        const QSet<PrjCtlKind> containers{PrjCtlKind::Row, PrjCtlKind::Bar, PrjCtlKind::Column, PrjCtlKind::Form, PrjCtlKind::Panel, PrjCtlKind::Page, PrjCtlKind::GroupBox};
        for (TProjektBereich b : order)
            for (const TControlDescription& t : ProjektControls(b)) {
                QVERIFY2(!t.Ref().isEmpty() && !built.contains(t.Ref()), qPrintable(t.Ref()));
                if (!t.parent.isEmpty()) {
                    QVERIFY2(built.contains(t.parent), qPrintable(t.Ref()));
                    const PrjCtlKind in = built.value(t.parent);
                    const bool inMenu = t.kind == PrjCtlKind::MenuEntry || t.kind == PrjCtlKind::Separator;
                    QVERIFY2(inMenu ? in == PrjCtlKind::Menu : (containers.contains(in) || t.kind == PrjCtlKind::Menu), qPrintable(t.Ref()));
                }
                if (!t.after.isEmpty())
                    QVERIFY2(built.contains(t.after), qPrintable(t.Ref()));
                if (t.kind == PrjCtlKind::MenuEntry)
                    QVERIFY2(t.command != int(TProjektBefehl::Keiner), qPrintable(t.Ref()));
                if (t.command == int(TProjektBefehl::Ansicht))
                    QVERIFY(t.value >= 1 && t.value <= 3);
                if (!t.objectName.isEmpty()) {
                    QVERIFY2(!names.contains(t.objectName), qPrintable(t.objectName));
                    names.insert(t.objectName);
                }
                built.insert(t.Ref(), t.kind);
            }
        // what the window sets on them and the pictures find their controls
        for (const TControlValue& v : ProjektControlWerte())
            QVERIFY2(built.contains(v.objectName), qPrintable(v.objectName));
        for (const auto& [key, bild] : ProjektBilder())
            QVERIFY2(built.value(key, PrjCtlKind::Label) == PrjCtlKind::ToolButton, qPrintable(key));
    }

    // On "Allgemein" the record's form shows number and description: their labels stay hidden,
    // the order sum's label shows.
    void allgemeinLabels()
    {
        QStringList shown;
        for (const TControlDescription& t : ProjektControls(TProjektBereich::Allgemein))
            if (t.kind == PrjCtlKind::Label && !t.hidden)
                shown << t.Ref();
        QCOMPARE(shown, QStringList{QStringLiteral("LabelAuftrSum")});
    }

    // Each field the core names has its control of the kind it takes, so that a renamed control
    // cannot stay unset or visible unnoticed: the current project's texts go to labels on
    // "Allgemein", the stored search options to checkable entries of the search menu, and what
    // the first showing hides by right is there to hide.
    void felder_data()
    {
        QTest::addColumn<int>("feld");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("checkable");
        const auto row = [](const char* name, TProjektFeld feld, PrjCtlKind kind, bool checkable = false) {
            QTest::newRow(name) << int(feld) << int(kind) << checkable;
        };
        TProjektKopf kopf;
        for (const auto& [feld, text] : kopf.Beschriftungen())
            row(qPrintable(QStringLiteral("label %1").arg(int(feld))), feld, PrjCtlKind::Label);
        for (const TProjektFeld feld : {TProjektFeld::SuchAnfang, TProjektFeld::SuchGanz, TProjektFeld::Unterprojekte})
            row(qPrintable(QStringLiteral("search %1").arg(int(feld))), feld, PrjCtlKind::MenuEntry, true);
        for (int recht = 1; recht <= 4; ++recht)
            for (const TProjektFeld feld : TProjektAnsicht::VerborgenBeiRecht(recht))
                row(qPrintable(QStringLiteral("hidden by right %1").arg(recht)), feld, PrjCtlKind::Label);
    }
    void felder()
    {
        QFETCH(int, feld);
        QFETCH(int, kind);
        QFETCH(bool, checkable);
        const std::optional<TControlDescription> c = prjCtlFeld(TProjektFeld(feld));
        QVERIFY(c);
        QCOMPARE(int(c->kind), kind);
        QCOMPARE(c->checkable, checkable);
        QCOMPARE(ProjektFeldKey(TProjektFeld(feld)), c->Ref());
    }
    // The commands the first showing hides by right are buttons of the tree's bar.
    void befehleVerborgen()
    {
        for (int recht = 1; recht <= 4; ++recht)
            for (const TProjektBefehl befehl : TProjektAnsicht::BefehleVerborgenBeiRecht(recht)) {
                int buttons = 0;
                for (const TControlDescription& c : ProjektControls(TProjektBereich::Baum))
                    buttons += c.kind == PrjCtlKind::ToolButton && c.command == int(befehl) && c.parent == QLatin1String("treeBar") ? 1 : 0;
                QCOMPARE(buttons, 1);
            }
    }
};

VARODAN_TEST_MAIN(TstFrmProjektControls)
#include "tst_FrmProjektControls.moc"
