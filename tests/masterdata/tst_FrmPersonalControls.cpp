// The employee window's pages as control descriptions, with the core's rules of their fields
// and commands: what the read-only right does, which values have boxes, where a picker's
// choice goes, the pages built later.
#include "FrmPersonalControls.h"
#include "MemTable.h"
#include "PersonalKern.h"
#include "PersonalSeiten.h"
#include "TestMain.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using PersCtlKind = TControlDescription::Kind;

const TControlDescription* persControl(const std::vector<TPersonalPage>& pages, const QString& name)
{
    for (const TPersonalPage& page : pages)
        for (const TControlDescription& c : page.controls)
            if (c.objectName == name)
                return &c;
    return nullptr;
}

TPersonalSperre persSperre(const TControlDescription& c) { return PersonalSperre(PersonalBefehlOf(c), PersonalFeldOf(c)); }

}  // namespace

class TstFrmPersonalControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesReadOnly_data();
    void pagesReadOnly();
    void pagesShowEveryValue();
    void pickerTargets_data();
    void pickerTargets();
    void laterPages_data();
    void laterPages();
    void yearBox();
    void splitSizes_data();
    void splitSizes();
    void columnWidths();
};

// What the read-only right does to the pages' controls: typed edits read only, pickers off
// (the person group's opens nothing anyway), the overtime choice hidden; the year and
// "als Standard übernehmen" stay usable.
void TstFrmPersonalControls::pagesReadOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("gesperrt");
    using G = TPersonalSperre;
    const std::pair<const char*, G> rows[] = {
        {"EditNr", G::NurLesen},          {"EditEintrDat", G::NurLesen},       {"EditWindowsUser", G::NurLesen},
        {"EditTyp", G::Nein},             {"BtnRegion", G::Aus},               {"BtnTyp", G::Aus},
        {"BtnPersGrpZeit", G::Nein},      {"BtnWindowsUserHilfe", G::Nein},    {"EditStd_6", G::NurLesen},
        {"FrameVHWochStd", G::NurLesen},  {"BtnStandardwerte", G::Aus},        {"BtnAlsStandard", G::Nein},
        {"SpinJahr", G::Nein},            {"EditMonat_11", G::NurLesen},       {"EditUrlaubStd", G::NurLesen},
        {"BtnSollGenerieren", G::Aus},    {"BtnUeberstunden", G::Nein},        {"EditJahresurlaub", G::NurLesen},
        {"BtnUeberstIncl", G::Verborgen}, {"FrameVHStdSatz", G::NurLesen},     {"BtnPasswortReset", G::Nein}};
    for (const auto& [name, gesperrt] : rows)
        QTest::newRow(name) << QString::fromLatin1(name) << int(gesperrt);
}

void TstFrmPersonalControls::pagesReadOnly()
{
    QFETCH(QString, name);
    QFETCH(int, gesperrt);
    const std::vector<TPersonalPage> pages = PersonalPages(true);
    const TControlDescription* c = persControl(pages, name);
    QVERIFY(c);
    QCOMPARE(int(persSperre(*c)), gesperrt);
}

// Every weekday, month and rate value has exactly one hours box (and each weekday a label the
// single-value tab renames), every name is unique, a picker sits beside an edit placed before it
// and a control in a box placed before it; a help button and a caption before a control name
// it for screen readers; the overtime choice shows with OptZandrik only.
void TstFrmPersonalControls::pagesShowEveryValue()
{
    using F = TPersonalFeld;
    for (const bool zandrik : {false, true}) {
        const std::vector<TPersonalPage> pages = PersonalPages(zandrik);
        QCOMPARE(int(pages.size()), 3);
        QMap<QPair<int, int>, int> boxes;  // (field, index): hours boxes
        QMap<int, int> dayLabels;
        QSet<QString> names;
        int helps = 0;
        for (const TPersonalPage& page : pages) {
            int groups = 0;
            for (size_t i = 0; i < page.controls.size(); ++i) {
                const TControlDescription& c = page.controls[i];
                if (!c.objectName.isEmpty()) {
                    QVERIFY2(!names.contains(c.objectName), qPrintable(c.objectName));
                    names.insert(c.objectName);
                }
                QVERIFY(c.place <= groups);
                if (c.kind == PersCtlKind::GroupBox) {
                    QCOMPARE(c.place, 0);
                    ++groups;
                }
                const F feld = PersonalFeldOf(c);
                if (c.kind == PersCtlKind::Own && (feld == F::Tag || feld == F::Monat || feld == F::UrlaubStd || feld == F::Satz))
                    ++boxes[qMakePair(c.field, c.value)];
                if (c.kind == PersCtlKind::Label && feld == F::Tag)
                    ++dayLabels[c.value];
                if (c.kind == PersCtlKind::Label && !c.buddy.isEmpty())
                    QVERIFY2(i + 1 < page.controls.size() && page.controls[i + 1].objectName == c.buddy, qPrintable(c.buddy));
                if (PersonalBefehlOf(c) == TPersonalBefehl::Hilfe) {
                    QVERIFY2(!c.accessibleName.isEmpty(), qPrintable(c.objectName));
                    ++helps;
                }
                if (PersonalBefehlOf(c) == TPersonalBefehl::Waehlen) {
                    const auto end = page.controls.begin() + qint64(i);
                    QVERIFY2(std::any_of(page.controls.begin(), end,
                                         [&](const TControlDescription& e) { return e.kind == PersCtlKind::LineEdit && e.field == c.field; }),
                             qPrintable(c.objectName));
                    QVERIFY(TPersonalPicker(c.value) != TPersonalPicker::Keiner);
                    QVERIFY(c.accessibleName.endsWith(QStringLiteral(" wählen")));
                }
            }
        }
        QCOMPARE(helps, 2);
        const std::pair<F, int> counts[] = {{F::Tag, 7}, {F::Monat, 12}, {F::UrlaubStd, 1}, {F::Satz, 4}};
        int total = 0;
        for (const auto& [feld, n] : counts)
            for (int i = 0; i < n; ++i, ++total)
                QVERIFY2(boxes.value(qMakePair(int(feld), i)) == 1, qPrintable(QStringLiteral("%1 %2").arg(int(feld)).arg(i)));
        QCOMPARE(int(boxes.size()), total);
        QCOMPARE(int(dayLabels.size()), 7);
        // the record's texts reach edits of the page; the single-value tab hides Tuesday to
        // Sunday and the standard week's buttons; generating and the password wait for a post
        for (const auto& [feld, text] : PersonalAnzeigeTexte(TPersonalAnzeige{})) {
            bool found = false;
            for (const TPersonalPage& page : pages)
                for (const TControlDescription& c : page.controls)
                    found = found || (c.kind == PersCtlKind::LineEdit && PersonalFeldOf(c) == feld);
            QVERIFY2(found, qPrintable(QString::number(int(feld))));
        }
        QStringList nurWoche, ruhend;
        for (const TPersonalPage& page : pages)
            for (const TControlDescription& c : page.controls) {
                if (PersonalNurWoche(PersonalBefehlOf(c), PersonalFeldOf(c), c.value))
                    nurWoche << (c.objectName.isEmpty() ? c.caption : c.objectName);
                if (PersonalRuhend(PersonalBefehlOf(c)))
                    ruhend << c.objectName;
            }
        QCOMPARE(nurWoche, (QStringList{"Dienstag", "EditStd_1", "Mittwoch", "EditStd_2", "Donnerstag", "EditStd_3", "Freitag",
                                        "EditStd_4", "Samstag", "EditStd_5", "Sonntag", "EditStd_6", "BtnStandardwerte",
                                        "BtnAlsStandard"}));
        QCOMPARE(ruhend, (QStringList{"BtnPasswortReset", "BtnSollGenerieren"}));
        QCOMPARE(!persControl(pages, QStringLiteral("BtnUeberstIncl"))->hidden, zandrik);
        QCOMPARE(!persControl(pages, QStringLiteral("EditUeberstIncl"))->hidden, zandrik);
        // the hours boxes' bounds and the history fields their changes mark
        QCOMPARE(PersonalHoechstwert(F::Tag, 3), 24.0);
        QCOMPARE(PersonalHoechstwert(F::Satz, 1), 99999999.99);
        QCOMPARE(PersonalHoechstwert(F::Monat, 0), 9999.99);
        QCOMPARE(PersonalHistorienFeld(F::Tag, 0), QStringLiteral("Std1"));
        QCOMPARE(PersonalHistorienFeld(F::Satz, 0), QStringLiteral("StdSatz"));
        QCOMPARE(PersonalHistorienFeld(F::Satz, 3), QStringLiteral("Urlaub"));
        QVERIFY(PersonalHistorienFeld(F::Satz, 1).isEmpty());
    }
}

// Where a picker's choice goes: the edit it shows in (one of the pages') and the record's field.
void TstFrmPersonalControls::pickerTargets_data()
{
    QTest::addColumn<int>("picker");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("art");
    using P = TPersonalPicker;
    using A = TPersonalWahl::Art;
    QTest::newRow("region") << int(P::Region) << "EditRegion" << "Region" << int(A::Text);
    QTest::newRow("cost group") << int(P::Gruppe) << "EditGruppe" << "GRUPPE" << int(A::Text);
    QTest::newRow("entry") << int(P::EintrDat) << "EditEintrDat" << "EintrDat" << int(A::Datum);
    QTest::newRow("leaving") << int(P::AustrDat) << "EditAustrDat" << "AustrDat" << int(A::Datum);
    QTest::newRow("type") << int(P::Typ) << "EditTyp" << "MaTyp" << int(A::Index);
    QTest::newRow("overtime") << int(P::Ueberst) << "EditUeberstIncl" << "" << int(A::Ueberstunden);
    QTest::newRow("person group") << int(P::Leer) << "" << "" << int(A::Keine);
}

void TstFrmPersonalControls::pickerTargets()
{
    QFETCH(int, picker);
    QFETCH(QString, edit);
    QFETCH(QString, field);
    QFETCH(int, art);
    const TPersonalWahl wahl = PersonalWahl(TPersonalPicker(picker));
    QCOMPARE(wahl.field, field);
    QCOMPARE(int(wahl.art), art);
    if (edit.isEmpty()) {
        QCOMPARE(wahl.edit, TPersonalFeld::Keins);
        return;
    }
    const std::vector<TPersonalPage> pages = PersonalPages(true);
    const TControlDescription* e = persControl(pages, edit);
    QVERIFY(e && e->kind == PersCtlKind::LineEdit);
    QCOMPARE(PersonalFeldOf(*e), wahl.edit);
}

// "Rechte" and "Adresse" follow the three pages in the larger editions only, under names of
// their own.
void TstFrmPersonalControls::laterPages_data()
{
    QTest::addColumn<bool>("small");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("larger edition") << false << QStringList{"Rechte", "Adresse"};
    QTest::newRow("smaller edition") << true << QStringList();
}

void TstFrmPersonalControls::laterPages()
{
    QFETCH(bool, small);
    QFETCH(QStringList, titles);
    QStringList seen;
    QSet<QString> names;
    for (const TPersonalPage& s : PersonalPages(true))
        names.insert(s.objectName);
    for (const TPersonalPage& s : PersonalLatePages(small)) {
        seen << s.title;
        QVERIFY2(!names.contains(s.objectName), qPrintable(s.objectName));
        names.insert(s.objectName);
        QCOMPARE(s.late, seen.size() == 1 ? TPersonalPage::Late::Rechte : TPersonalPage::Late::Adresse);
        QVERIFY(s.controls.empty());
    }
    QCOMPARE(seen, titles);

    // the window's table gets its calculated fields with the hooks
    TMemTable table;
    TPersonalKern::Einrichten(table);
    QCOMPARE(int(table.CalcFields.size()), 2);
    QCOMPARE(table.CalcFields[0].FieldName, kPersMaTypDisplay);
}

// The year box is the window's own, named for screen readers; its range is the core's
// (TstPersonalWork::yearBoxRange).
void TstFrmPersonalControls::yearBox()
{
    const std::vector<TPersonalPage> pages = PersonalPages(false);
    const TControlDescription* box = persControl(pages, QStringLiteral("SpinJahr"));
    QVERIFY(box && box->kind == PersCtlKind::Own);
    QCOMPARE(PersonalFeldOf(*box), TPersonalFeld::Jahr);
    QCOMPARE(box->accessibleName, QStringLiteral("Jahr"));
}

// The splitter's stored width: none or none left keeps the sizes, the pages keep 100 at least.
void TstFrmPersonalControls::splitSizes_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("none stored") << -100 << QList<int>();
    QTest::newRow("no width") << 0 << QList<int>();
    QTest::newRow("width") << 300 << QList<int>({300, 700});
    QTest::newRow("pages keep 100") << 950 << QList<int>({950, 100});
}

void TstFrmPersonalControls::splitSizes()
{
    QFETCH(int, stored);
    QFETCH(QList<int>, sizes);
    QCOMPARE(PersonalSplitSizes(stored, 1000), sizes);
}

// The old layout's default widths of the grid columns it puts back, whatever the engine's case
// of the field; none for the others.
void TstFrmPersonalControls::columnWidths()
{
    QCOMPARE(PersonalColumnWidth(QStringLiteral("REGION")), 88);
    QCOMPARE(PersonalColumnWidth(QStringLiteral("eintrdat")), 88);
    QCOMPARE(PersonalColumnWidth(kPersMaTypDisplay), 144);
    QCOMPARE(PersonalColumnWidth(QStringLiteral("NR")), 0);
    for (const TPersonalSpalte& c : PersonalSpalten())
        QCOMPARE(PersonalColumnWidth(c.field) > 0, c.standard);
}

VARODAN_TEST_MAIN(TstFrmPersonalControls)
#include "tst_FrmPersonalControls.moc"
