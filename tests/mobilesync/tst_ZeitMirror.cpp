// Which side wins when the service's time list meets the local rows, and what goes: the plain
// rules without a database, one table of cases.
#include "TestMain.h"
#include "ZeitMirror.h"

#include <QTest>

namespace {

// Tests PlanZeitMirror and MatchSentZeit on lists built by hand. For the plan, cases are written
// as colon-separated strings; mirrorService() and mirrorLocal() turn them into records, and
// mirrorSteps() turns the resulting plan back into short codes, so a whole plan is compared as one
// list. For the matching, mirrorEntry() builds entries on one fixed day, and each row changes a
// single detail to see whether a listed entry still counts as the local one.
const QDate kFirst(2026, 12, 1);
// Both bounds belong to the period: entries of 1 and 16 December are accepted, those of 30
// November and 17 December refused.
const QDate kLast(2026, 12, 16);

// "id:short name:yyyy-MM-dd"
std::vector<TPellixZeit> mirrorService(const QStringList& specs)
{
    std::vector<TPellixZeit> out;
    for (const QString& s : specs) {
        // split() keeps empty parts, so "15::2026-12-02" yields an empty short name and the date
        // stays at index 2.
        const QStringList f = s.split(QLatin1Char(':'));
        TPellixZeit z;
        z.MobileID = f.at(0).toLongLong();
        z.Kuerzel = f.at(1);
        z.Datum = QDate::fromString(f.at(2), Qt::ISODate);
        out.push_back(z);
    }
    return out;
}

// "row id:service id:sent (0/1):yyyy-MM-dd"
std::vector<TZeitLocalRow> mirrorLocal(const QStringList& specs)
{
    std::vector<TZeitLocalRow> out;
    for (const QString& s : specs) {
        const QStringList f = s.split(QLatin1Char(':'));
        // The braces fill the members in the order of the spec. A service id of -1 means the row
        // has none yet, as in "4:-1:0:2026-12-05".
        out.push_back({f.at(0).toLongLong(), f.at(1).toLongLong(), f.at(2) == QLatin1String("1"),
                       QDate::fromString(f.at(3), Qt::ISODate)});
    }
    return out;
}

// Insert "I", update "U<row>", local copy kept "K<row>", refused "R".
QStringList mirrorSteps(const TZeitMirrorPlan& plan)
{
    QStringList out;
    // Order counts in the comparison. Deletions are not steps; they stand in plan.Delete and are
    // compared separately.
    for (const TZeitMirrorStep& s : plan.Steps) {
        switch (s.Action) {
        case TZeitMirrorAction::Insert: out << QStringLiteral("I"); break;
        case TZeitMirrorAction::Update: out << QStringLiteral("U%1").arg(s.RowId); break;
        case TZeitMirrorAction::KeepLocal: out << QStringLiteral("K%1").arg(s.RowId); break;
        case TZeitMirrorAction::Refuse: out << QStringLiteral("R"); break;
        }
    }
    return out;
}

// Without an id the entry is a local one that the service has not numbered yet.
TPellixZeit mirrorEntry(const QString& kuerzel, const QString& von, const QString& bis, const QString& projekt, qint64 id = -1)
{
    TPellixZeit z;
    z.MobileID = id;
    z.Kuerzel = kuerzel;
    // The same day for all entries, so the slots differ by their times only.
    z.Datum = QDate(2026, 12, 10);
    z.ZeitVon = QTime::fromString(von, QStringLiteral("HH:mm"));
    z.ZeitBis = QTime::fromString(bis, QStringLiteral("HH:mm"));
    z.Projekt = projekt;
    return z;
}

}  // namespace

class TestZeitMirror final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plan_data()
    {
        QTest::addColumn<QStringList>("service");
        QTest::addColumn<QStringList>("local");
        // Service ids that belong to another employee's rows.
        QTest::addColumn<QList<qint64>>("foreign");
        // Service ids that must not be deleted although the list lacks them, such as those just
        // uploaded.
        QTest::addColumn<QList<qint64>>("keep");
        QTest::addColumn<QStringList>("steps");
        // Local row ids, not service ids: the row "1:30:1:2026-12-05" appears here as 1.
        QTest::addColumn<QList<qint64>>("deleted");
        const QList<qint64> none;
        // Id 10 is unknown here and inserted. Id 11 belongs to row 1, which was sent, so the
        // service wins. Id 12 belongs to row 2, which has unsent changes, so the local copy stays.
        QTest::newRow("new, known, edited here")
            << QStringList{"10:ME:2026-12-02", "11:ME:2026-12-03", "12:ME:2026-12-04"}
            << QStringList{"1:11:1:2026-12-03", "2:12:0:2026-12-04"} << none << none << QStringList{"I", "U1", "K2"} << none;
        // Knowing the id does not help: the record is listed under BOSS while the plan is for ME.
        // Row 1 is neither updated nor deleted.
        QTest::newRow("another employee's short name")
            << QStringList{"13:BOSS:2026-12-02"} << QStringList{"1:13:1:2026-12-02"} << none << none << QStringList{"R"} << none;
        QTest::newRow("unknown and empty short name")
            << QStringList{"14:XY:2026-12-02", "15::2026-12-02"} << QStringList{} << none << none << QStringList{"R", "R"} << none;
        // The short name fits, but id 16 is in the foreign set, and that alone refuses it.
        QTest::newRow("another employee's id")
            << QStringList{"16:ME:2026-12-02"} << QStringList{} << QList<qint64>{16} << none << QStringList{"R"} << none;
        // The last two records lie exactly on the bounds and are inserted.
        QTest::newRow("dates outside the period")
            << QStringList{"17:ME:1900-01-01", "18:ME:2026-11-30", "19:ME:2026-12-17", "20:ME:2026-12-01", "21:ME:2026-12-16"}
            << QStringList{} << none << none << QStringList{"R", "R", "R", "I", "I"} << none;
        // The first record with an id wins; the second is refused even though its date is valid.
        QTest::newRow("an id twice") << QStringList{"22:ME:2026-12-02", "22:ME:2026-12-03"} << QStringList{} << none << none
                                     << QStringList{"I", "R"} << none;
        // Only row 1 is sent, missing from the list and inside the period. Row 2 lies before the
        // period, row 3 has unsent changes, and row 4 has no service id.
        QTest::newRow("sent and gone is deleted, within the period only")
            << QStringList{} << QStringList{"1:30:1:2026-12-05", "2:31:1:2026-11-20", "3:32:0:2026-12-05", "4:-1:0:2026-12-05"}
            << none << none << QStringList{} << QList<qint64>{1};
        QTest::newRow("sent and gone on the first and the last day is deleted, the day after is not")
            << QStringList{} << QStringList{"1:33:1:2026-12-01", "2:34:1:2026-12-16", "3:35:1:2026-12-17"} << none << none
            << QStringList{} << QList<qint64>{1, 2};
        // Without the keep set, all three rows would count as sent and gone, and an empty answer
        // would wipe the upload.
        QTest::newRow("empty list after an upload deletes none of it")
            << QStringList{} << QStringList{"1:40:1:2026-12-05", "2:41:1:2026-12-05", "3:42:1:2026-12-05"} << none
            << QList<qint64>{40, 41, 42} << QStringList{} << none;
        // Id 50 is listed and updated. Ids 51 and 52 are both missing, but 52 is in the keep set,
        // so only row 2 goes.
        QTest::newRow("lagging list: the older entry goes, the unconfirmed stay")
            << QStringList{"50:ME:2026-12-05"} << QStringList{"1:50:1:2026-12-05", "2:51:1:2026-12-05", "3:52:1:2026-12-05"}
            << none << QList<qint64>{52} << QStringList{"U1"} << QList<qint64>{2};
        // A refused record still counts as listed, so row 1 is not taken for one that the service
        // has deleted.
        QTest::newRow("an id still listed for someone else is no deletion")
            << QStringList{"60:BOSS:2026-12-05"} << QStringList{"1:60:1:2026-12-05"} << none << none << QStringList{"R"} << none;
    }
    void plan()
    {
        QFETCH(QStringList, service);
        QFETCH(QStringList, local);
        QFETCH(QList<qint64>, foreign);
        QFETCH(QList<qint64>, keep);
        QFETCH(QStringList, steps);
        QFETCH(QList<qint64>, deleted);
        TZeitMirrorInput in;
        // The employee the plan is made for; a record under another short name is refused.
        in.Kuerzel = QStringLiteral("ME");
        in.FirstDay = kFirst;
        in.LastDay = kLast;
        in.Local = mirrorLocal(local);
        in.Foreign = QSet<qint64>(foreign.cbegin(), foreign.cend());
        in.Keep = QSet<qint64>(keep.cbegin(), keep.cend());
        const TZeitMirrorPlan plan = PlanZeitMirror(mirrorService(service), in);
        QCOMPARE(mirrorSteps(plan), steps);
        QCOMPARE(plan.Delete, deleted);
        // every refused record is named with its id
        const qsizetype refused = steps.count(QStringLiteral("R"));
        // Each refused step has exactly one text in Refused.
        QCOMPARE(plan.Refused.size(), refused);
        // i runs over the service records, which share their positions with the steps; r moves on
        // only at a refusal. For "I", "R" with id 22 twice, i is 1 and r is 0, and the text must
        // start with "Zeit 22 ". The blank after the number keeps a longer id from passing for a
        // shorter one.
        for (qsizetype i = 0, r = 0; i < steps.size(); ++i)
            if (steps.at(i) == QLatin1String("R"))
                QVERIFY2(plan.Refused.at(r++).startsWith(QStringLiteral("Zeit %1 ").arg(service.at(i).section(u':', 0, 0))),
                         qPrintable(plan.Refused.join(u'\n')));
    }

    void matchSentEntry_data()
    {
        QTest::addColumn<QString>("kuerzel");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("projekt");
        // True puts id 70 among the ids already held by local rows.
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qint64>("id");
        QTest::newRow("same entry") << "ME" << "12:00" << "P1" << false << qint64(70);
        // The entry fits in every field, but its id already belongs to a local row, so it cannot
        // also be the copy of this one.
        QTest::newRow("id held locally") << "ME" << "12:00" << "P1" << true << qint64(-1);
        QTest::newRow("other end") << "ME" << "12:30" << "P1" << false << qint64(-1);
        QTest::newRow("other project") << "ME" << "12:00" << "P2" << false << qint64(-1);
        QTest::newRow("other employee") << "BOSS" << "12:00" << "P1" << false << qint64(-1);
    }
    void matchSentEntry()
    {
        QFETCH(QString, kuerzel);
        QFETCH(QString, bis);
        QFETCH(QString, projekt);
        QFETCH(bool, taken);
        QFETCH(qint64, id);
        // The first entry is a decoy of the same day, employee and project in another slot; its id
        // 69 must never come back.
        const std::vector<TPellixZeit> service{mirrorEntry(QStringLiteral("ME"), QStringLiteral("13:00"), QStringLiteral("14:00"), QStringLiteral("P1"), 69),
                                               mirrorEntry(kuerzel, QStringLiteral("08:00"), bis, projekt, 70)};
        const TPellixZeit local = mirrorEntry(QStringLiteral("ME"), QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("P1"));
        QCOMPARE(MatchSentZeit(local, QStringLiteral("ME"), service, taken ? QSet<qint64>{70} : QSet<qint64>{}).MobileID, id);
    }

    // The slot alone never makes a listed entry the local one: every field the user types must
    // agree, or the listed entry is another one in the same slot.
    void matchNeedsEveryTypedField_data()
    {
        QTest::addColumn<QString>("field");  // changed on the listed entry
        QTest::addColumn<qint64>("id");
        // Id of a listed entry that has the slot but differs in content, or -1.
        QTest::addColumn<qint64>("sameSlot");
        // Once the copy is found, no other entry is reported for the slot.
        QTest::newRow("every field the same") << "" << qint64(70) << qint64(-1);
        // Line breaks are compared by meaning, not by their bytes.
        QTest::newRow("remark with LF for CRLF") << "remark LF" << qint64(70) << qint64(-1);
        QTest::newRow("parameters with LF for CRLF") << "params LF" << qint64(70) << qint64(-1);
        // the service trims what it stores: blanks typed at either end are no other entry
        QTest::newRow("remark stored trimmed") << "remark trimmed" << qint64(70) << qint64(-1);
        QTest::newRow("activity stored trimmed") << "activity trimmed" << qint64(70) << qint64(-1);
        // Only blanks at the ends are forgiven; one before an inner line break makes it another
        // entry.
        QTest::newRow("other blanks inside the remark") << "remark inner blank" << qint64(-1) << qint64(70);
        QTest::newRow("other remark") << "remark" << qint64(-1) << qint64(70);
        QTest::newRow("other activity") << "activity" << qint64(-1) << qint64(70);
        QTest::newRow("other pause") << "pause" << qint64(-1) << qint64(70);
        QTest::newRow("other partial service") << "partial service" << qint64(-1) << qint64(70);
        QTest::newRow("other task") << "task" << qint64(-1) << qint64(70);
        QTest::newRow("other extra service") << "extra service" << qint64(-1) << qint64(70);
        QTest::newRow("other parameters") << "params" << qint64(-1) << qint64(70);
        // With another start the entry does not even share the slot, so both results are -1.
        QTest::newRow("other start: another slot") << "start" << qint64(-1) << qint64(-1);
    }
    void matchNeedsEveryTypedField()
    {
        QFETCH(QString, field);
        QFETCH(qint64, id);
        QFETCH(qint64, sameSlot);
        TPellixZeit local = mirrorEntry(QStringLiteral("ME"), QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("P1"));
        local.Bemerk = QStringLiteral("Zeile 1\r\nZeile 2");
        local.Taetig = QStringLiteral("Planen");
        local.PauseMinuten = 30;
        local.Teillst = QStringLiteral("T1");
        local.Vorgang = QStringLiteral("V1");
        local.Params = QStringLiteral("Ort=Halle\r\nKm=12\r\n");
        // Copied after all fields are set, so listed differs from local only by its id and by what
        // the branch below changes.
        TPellixZeit listed = local;
        listed.MobileID = 70;
        if (field == QLatin1String("remark LF"))
            listed.Bemerk = QStringLiteral("Zeile 1\nZeile 2");
        else if (field == QLatin1String("params LF"))
            listed.Params = QStringLiteral("Ort=Halle\nKm=12");
        else if (field == QLatin1String("remark"))
            listed.Bemerk = QStringLiteral("Zeile 1");
        else if (field == QLatin1String("remark trimmed")) {
            // Local changes too: it keeps the blanks as typed, while listed holds the text as the
            // service would store it.
            local.Bemerk = QStringLiteral(" Zeile 1\r\nZeile 2  \r\n");
            listed.Bemerk = QStringLiteral("Zeile 1\nZeile 2");
        } else if (field == QLatin1String("activity trimmed"))
            local.Taetig = QStringLiteral("Planen  ");
        else if (field == QLatin1String("remark inner blank"))
            listed.Bemerk = QStringLiteral("Zeile 1 \nZeile 2");
        else if (field == QLatin1String("activity"))
            listed.Taetig = QStringLiteral("Bauen");
        else if (field == QLatin1String("pause"))
            listed.PauseMinuten = 0;
        else if (field == QLatin1String("partial service"))
            listed.Teillst = QString();
        else if (field == QLatin1String("task"))
            listed.Vorgang = QStringLiteral("V2");
        else if (field == QLatin1String("extra service"))
            listed.BesLeist = true;
        else if (field == QLatin1String("params"))
            listed.Params = QStringLiteral("Ort=Hof\r\nKm=12\r\n");
        else if (field == QLatin1String("start"))
            listed.ZeitVon = QTime(8, 30);
        // The empty set means that no id is held locally, so only the fields decide.
        const TSentMatch match = MatchSentZeit(local, QStringLiteral("ME"), {listed}, {});
        QCOMPARE(match.MobileID, id);
        QCOMPARE(match.SameSlot, sameSlot);
        // the copy is found behind another entry of the same slot
        TPellixZeit other = local;
        // Taken from local after the branches, so this entry shares the slot in every row, also
        // where listed got another start.
        other.MobileID = 69;
        // This remark occurs nowhere else in the test, so the entry never matches as the copy.
        other.Bemerk = QStringLiteral("vom Telefon");
        const TSentMatch behind = MatchSentZeit(local, QStringLiteral("ME"), {other, listed}, {});
        QCOMPARE(behind.MobileID, id);
        // A match behind the first entry still suppresses SameSlot. Without a match the first
        // entry in the slot is reported: 69, even where 70 is in the slot too.
        QCOMPARE(behind.SameSlot, id > 0 ? qint64(-1) : qint64(69));
    }
};

VARODAN_TEST_GUILESS_MAIN(TestZeitMirror)
#include "tst_ZeitMirror.moc"
