// The calendar window's described controls: its bars, totals and planner menus, and the values
// the window sets on them, as the framework's builder makes them.
#include "KalenderFensterTeile.h"
#include "KalenderKern.h"
#include "KalenderKernForm.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

class TestKalenderFensterTeile final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The window's bars, totals and menus as described: what the generic builder relies on.
    // An operable control without a name or accessible name, a name twice, a buddy or box that
    // does not exist, an entry command in the cells' menu or a dead button fail here.
    void describedParts()
    {
        using Art = TControlDescription::Kind;
        QSet<QString> names;
        QSet<int> views;
        for (const TKalenderBereich bereich :
             {TKalenderBereich::Leisten, TKalenderBereich::Summen, TKalenderBereich::ZellenMenue, TKalenderBereich::EintragMenue}) {
            const std::vector<TControlDescription> teile = KalenderTeile(bereich);
            const bool menu = bereich == TKalenderBereich::ZellenMenue || bereich == TKalenderBereich::EintragMenue;
            // the window gives the two bars a box each, every other area one
            const int zeilen = bereich == TKalenderBereich::Leisten ? 2 : 1;
            QVERIFY(!teile.empty());
            for (const TControlDescription& t : teile) {
                const QString where = QStringLiteral("%1 in area %2").arg(t.objectName).arg(int(bereich));
                QVERIFY2(menu == (t.kind == Art::MenuEntry || t.kind == Art::Separator), qPrintable(where));
                QVERIFY2(t.place >= 0 && t.place < zeilen, qPrintable(where));
                const bool operable = t.kind == Art::ToolButton || t.kind == Art::LineEdit || t.kind == Art::ComboBox || t.kind == Art::MenuEntry;
                if (operable) {
                    QVERIFY2(!t.objectName.isEmpty(), qPrintable(where));
                    QVERIFY2(!(t.kind == Art::ToolButton || t.kind == Art::MenuEntry ? t.caption : t.accessibleName).isEmpty(), qPrintable(where));
                }
                // a tool button's caption is its hint and accessible name too
                if (t.kind == Art::ToolButton)
                    QVERIFY2(t.accessibleName == t.caption && t.tip == t.caption, qPrintable(where));
                if (!t.objectName.isEmpty()) {
                    QVERIFY2(!names.contains(t.objectName), qPrintable(where));
                    names.insert(t.objectName);
                }
                // a button or menu entry that starts nothing is dead
                QCOMPARE(t.kind == Art::ToolButton || t.kind == Art::MenuEntry, KalenderBefehlVon(t) != TKalenderBefehl::Keiner);
                QVERIFY2(!KalenderBefehlBrauchtEintrag(KalenderBefehlVon(t)) || bereich == TKalenderBereich::EintragMenue, qPrintable(where));
                QVERIFY2(t.checkable || (!t.checked && !t.clickOnly), qPrintable(where));
                if (KalenderBefehlVon(t) == TKalenderBefehl::Ansicht) {
                    QVERIFY2(t.checkable && !t.clickOnly, qPrintable(where));  // a screen reader toggles it
                    views.insert(t.value);
                }
                if (!t.buddy.isEmpty()) {
                    QCOMPARE(t.kind, Art::Label);
                    QVERIFY2(std::any_of(teile.begin(), teile.end(), [&](const TControlDescription& o) { return o.objectName == t.buddy; }),
                             qPrintable(where));
                }
            }
            const std::vector<std::size_t> order = ControlOrder(teile);
            QCOMPARE(QSet<std::size_t>(order.begin(), order.end()).size(), qsizetype(teile.size()));
        }
        QCOMPARE(views, (QSet<int>{0, 1, 2}));
        // the pause check's button is pressed by the window as well: its toggle must not start it
        const std::vector<TControlDescription> leisten = KalenderTeile(TKalenderBereich::Leisten);
        QVERIFY(std::any_of(leisten.begin(), leisten.end(),
                            [](const TControlDescription& t) { return KalenderBefehlVon(t) == TKalenderBefehl::CheckPausen && t.clickOnly && t.hidden; }));
    }

    // A dialog's widget read back: its value, or the dialog's own refusal of a text that is no
    // input in the words asked for; an error that is no input error is not taken for one.
    void readDialogValue()
    {
        QString refusal;
        QCOMPARE(ReadDialogValue<VarodanError>([] { return 7; }, &refusal), 7);
        QVERIFY(refusal.isEmpty());
        QCOMPARE(ReadDialogValue<VarodanError>([]() -> int { throw VarodanError(QStringLiteral("keine Zeit")); }, &refusal), 0);
        QCOMPARE(refusal, QStringLiteral("keine Zeit"));
        refusal.clear();
        ReadDialogValue<std::exception>([]() -> int { throw VarodanError(QStringLiteral("Wert fehlt")); }, &refusal,
                                        KalenderParamErrorText);
        QCOMPARE(refusal, QStringLiteral("Die Zeit konnte nicht gespeichert werden: Wert fehlt"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, ReadDialogValue<VarodanError>([]() -> QDateTime { throw std::logic_error("bug"); }, &refusal));
    }

    // The values the window sets on the described parts: each names a part that exists and can
    // take it; one view button pressed; the figures read with their labels.
    void partValues()
    {
        using Art = TControlDescription::Kind;
        std::vector<TControlDescription> teile = KalenderTeile(TKalenderBereich::Leisten);
        const std::vector<TControlDescription> summen = KalenderTeile(TKalenderBereich::Summen);
        teile.insert(teile.end(), summen.begin(), summen.end());
        const auto partOf = [&](const QString& name) -> const TControlDescription* {
            const auto it = std::find_if(teile.begin(), teile.end(), [&](const TControlDescription& t) { return t.objectName == name; });
            return it == teile.end() ? nullptr : &*it;
        };
        for (int ansicht = 0; ansicht < 3; ++ansicht) {
            int pressed = 0;
            for (const TControlValue& w : KalenderAnsichtWerte(ansicht, QStringLiteral("KW10"))) {
                const TControlDescription* t = partOf(w.objectName);
                QVERIFY2(t, qPrintable(w.objectName));
                if (QByteArray(w.property) == "checked") {
                    QVERIFY(t->checkable);
                    pressed += w.value.toBool();
                    QCOMPARE(w.value.toBool(), t->value == ansicht);
                } else {
                    QCOMPARE(QByteArray(w.property), QByteArray("text"));
                    QCOMPARE(t->kind, Art::LineEdit);
                    QCOMPARE(w.value.toString(), QStringLiteral("KW10"));
                }
            }
            QCOMPARE(pressed, 1);
        }
        TKalenderStatus status;
        status.line.gesamtStd = QStringLiteral("40,00");
        status.line.wochenStd = QStringLiteral("38,50");
        status.monthLabel = QStringLiteral("März:");
        status.monthSum = QStringLiteral("160,00");
        QStringList accessible;
        for (const TControlValue& w : KalenderSummenWerte(status, 3)) {
            const TControlDescription* t = partOf(w.objectName);
            QVERIFY2(t && t->kind == Art::Label, qPrintable(w.objectName));
            if (QByteArray(w.property) == "accessibleName")
                accessible << w.value.toString();
            if (QByteArray(w.property) == "month")
                QCOMPARE(w.value.toInt(), 3);
        }
        QCOMPARE(accessible, (QStringList{QStringLiteral("diese Woche: 38,50"), QStringLiteral("März: 160,00")}));
        // the kept state presses the navigator's and the zoom's buttons
        TKalenderWindowState state;
        state.zoom = false;
        state.toolPanelHidden = false;
        QStringList checked;
        for (const TControlValue& w : KalenderZustandWerte(state)) {
            const TControlDescription* t = partOf(w.objectName);
            QVERIFY2(t && t->checkable && QByteArray(w.property) == "checked", qPrintable(w.objectName));
            if (w.value.toBool())
                checked << (KalenderBefehlVon(*t) == TKalenderBefehl::Navigator ? "navigator" : KalenderBefehlVon(*t) == TKalenderBefehl::Zoom ? "zoom" : "other");
        }
        QCOMPARE(checked, QStringList{"navigator"});
        // the pause check's button: brought out when the check shows, never hidden again
        for (const bool show : {true, false}) {
            QStringList set;
            for (const TControlValue& w : CheckPausenKnopfWerte(show)) {
                const TControlDescription* t = partOf(w.objectName);
                QVERIFY2(t && t->checkable && KalenderBefehlVon(*t) == TKalenderBefehl::CheckPausen, qPrintable(w.objectName));
                QCOMPARE(w.value.toBool(), show);
                set << QString::fromLatin1(w.property);
            }
            QCOMPARE(set, show ? (QStringList{"visible", "checked"}) : QStringList{"checked"});
        }
    }
};

VARODAN_TEST_GUILESS_MAIN(TestKalenderFensterTeile)
#include "tst_KalenderFensterTeile.moc"
