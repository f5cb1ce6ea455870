/*
 * Checks the key figures of TRiz7 against a small database whose sums can be redone by hand from
 * the inserted rows. initTestCase creates and fills the tables once through staff and booking, and
 * init gives each test new settings and no wait presenter. A test then builds its own TRiz7,
 * starts a run for a period or for all times, and reads the getters or the detail rows. Qt Test
 * calls the slots in declaration order over this shared data: sonstige puts back the flags it
 * changes, while withoutFullTables drops tables for good and has to stay last.
 */
#include "Global.h"
#include "MessageDlg.h"
#include "Riz7.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WaitDialog.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// A wait window whose cancel button is found pressed from the n-th time it is asked on.
class Riz7CancelWindow final : public TWaitWindow {
public:
    explicit Riz7CancelWindow(int cancelAt) : m_cancelAt(cancelAt) {}
    void SetText1(const QString&) override {}
    void SetText2(const QString&) override {}
    // The first argument is dropped, so Progress answers with the last position set, whatever
    // number it is asked about.
    void SetProgress(int, int position) override { m_progress = position; }
    int Progress(int) const override { return m_progress; }
    // The counter is mutable because asking is const. With m_cancelAt 2 the first question gets
    // false, the second and later ones true, so a cancel stays in force. With 0 or less the left
    // side already decides and the window never reports a cancel.
    bool Abgebrochen() const override { return m_cancelAt > 0 && ++m_asked >= m_cancelAt; }
    void SetAbgebrochen(bool) override {}
    bool IsVisible() const override { return true; }
    void SetCaption(const QString&) override {}
    void SetCancelButtonCaption(const QString&) override {}
    void SetPopupParent(QObject*) override {}
    QObject* PopupParent() const override { return nullptr; }
    void ProcessEvents() override {}

private:
    int m_cancelAt;
    mutable int m_asked = 0;
    int m_progress = 0;
};

class Riz7CancelPresenter final : public TWaitPresenter {
public:
    explicit Riz7CancelPresenter(int cancelAt) : m_cancelAt(cancelAt) {}
    std::unique_ptr<TWaitWindow> OpenWindow(const TWaitWindowSetup&) override
    {
        // A new window starts its count at 0, so questions are counted per window and not across
        // several windows of a run.
        return std::make_unique<Riz7CancelWindow>(m_cancelAt);
    }
    void RestoreCursor() override {}

private:
    int m_cancelAt;
};

// Given an invalid QTime, QDateTime takes midnight, so these are plain day values.
QDateTime riz7Day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime()); }

}  // namespace

// Key figures of cost rates over the monthly totals, invoices and the staff's histories, both
// engines.
class TestRiz7 final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void periodFigures_data();
    void periodFigures();
    void secondRunResets();
    void cancelKeepsFigures();
    void noStandardHours();
    void details();
    void sonstige();
    void withoutFullTables();

private:
    void staff(const QString& nr, const QString& kuerzel, int typ, const QDateTime& eintr, double dayHours,
               double gehalt);
    void booking(const QString& nr, const QString& prj, const QDateTime& monat, const QString& gruppe, double hours,
                 double kosten);

    TestDatabase m_tdb;
};

void TestRiz7::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    // The result of FindTableDef is dereferenced unchecked, so each name here has to exist in the
    // schema tables.
    for (const char* name : {"Projekte", "Kostenstellen", "WochenStd", "StdSatzHistory", "Gesamt", "Rechnungen", "Gruppen", "IniData"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(m_tdb.db(), s);
    const QSqlDatabase db = m_tdb.db();
    // P and Q are the ordinary projects. Q leaves Sonder NULL, which has to count like 0: sonstige
    // expects the mean order sum (100000 + 50000) / 2 = 75000. The 999 of U or A would pull that
    // mean down.
    ExecSql(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, Sonder, AUFTR_SUM, Restzeit) VALUES ('P', 0, 100000, 327)"));
    ExecSql(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, AUFTR_SUM, Restzeit) VALUES ('Q', 50000, 0)"));
    ExecSql(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, Sonder, AUFTR_SUM) VALUES ('U', 1, 999)"));
    ExecSql(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, Sonder, AUFTR_SUM) VALUES ('A', 5, 999)"));
    ExecSql(db, QStringLiteral("INSERT INTO Gruppen (GRUPPE, TYP) VALUES ('PK', 1)"));
    ExecSql(db, QStringLiteral("INSERT INTO Gruppen (GRUPPE, TYP) VALUES ('FH', 2)"));
    ExecSql(db, QStringLiteral("INSERT INTO Gruppen (GRUPPE, TYP) VALUES ('SK', 3)"));

    // The three differ in MaTyp (0, trainee 4, commercial 1), so figures by type can be told
    // apart. KF alone has an entry date, in the middle of the tested year.
    staff(QStringLiteral("001"), QStringLiteral("AB"), 0, QDateTime(), 8, 60000);
    staff(QStringLiteral("002"), QStringLiteral("AZ"), 4, QDateTime(), 4, 12000);
    staff(QStringLiteral("003"), QStringLiteral("KF"), 1, riz7Day(2024, 7, 1), 8, 30000);
    // Not personnel: neither counted nor in the order stock.
    ExecSql(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, Personal) VALUES ('900', 'EXT', %1)")
                    .arg(m_tdb.dialect().literal(false)));

    // In 2024 the staff book 100 + 50 + 10 = 160 hours on P. The absences on U add 16 + 20, which
    // makes 196 counted hours; the 8 hours on A belong to neither sum.
    booking(QStringLiteral("001"), QStringLiteral("P"), riz7Day(2024, 3, 1), QStringLiteral("PK"), 100, 5000);
    booking(QStringLiteral("001"), QStringLiteral("U"), riz7Day(2024, 4, 1), QStringLiteral("PK"), 16, 800);
    booking(QStringLiteral("001"), QStringLiteral("A"), riz7Day(2024, 5, 1), QStringLiteral("PK"), 8, 400);
    booking(QStringLiteral("002"), QStringLiteral("P"), riz7Day(2024, 6, 1), QStringLiteral("PK"), 50, 1000);
    booking(QStringLiteral("003"), QStringLiteral("P"), riz7Day(2024, 8, 1), QStringLiteral("PK"), 10, 500);
    booking(QStringLiteral("003"), QStringLiteral("U"), riz7Day(2024, 9, 1), QStringLiteral("PK"), 20, 600);
    // The 70 of this booking are part of the expected 10070, but its 7 hours are missing from the
    // expected 160, as 900 is not personnel.
    booking(QStringLiteral("900"), QStringLiteral("P"), riz7Day(2024, 3, 1), QStringLiteral("PK"), 7, 70);
    booking(QString(), QStringLiteral("P"), riz7Day(2024, 3, 1), QStringLiteral("FH"), 0, 2000);
    booking(QString(), QStringLiteral("P"), riz7Day(2024, 12, 1), QStringLiteral("SK"), 0, 1500);
    // Lies before the tested year, with amounts large enough to show in a 2024 sum that let it in.
    // The figures for all times in sonstige do include it.
    booking(QStringLiteral("001"), QStringLiteral("P"), riz7Day(2023, 12, 1), QStringLiteral("PK"), 999, 99999);

    // Invoice date and net sum, then payment date and net sum. Paid in 2024 are 25000 + 4000 =
    // 29000, invoiced in 2024 are 30000 + 10000 = 40000. The unpaid and the late paid invoice make
    // the two ways of counting differ.
    const QList<std::tuple<QDateTime, double, QDateTime, double>> invoices = {
        {riz7Day(2024, 2, 1), 30000, riz7Day(2024, 3, 1), 25000},
        {riz7Day(2024, 11, 1), 10000, QDateTime(), 0},
        {riz7Day(2023, 12, 1), 5000, riz7Day(2024, 1, 10), 4000}};
    for (const auto& [rech, netto, eing, eingNetto] : invoices)
        ExecQuery(db, QStringLiteral("INSERT INTO Rechnungen (RECH_DATUM, RECH_NETTO, EING_DATUM, EING_NETTO) "
                                     "VALUES (:r, :n, :e, :en)"),
                  {{QStringLiteral(":r"), rech}, {QStringLiteral(":n"), netto},
                   {QStringLiteral(":e"), eing.isValid() ? QVariant(eing) : QVariant()}, {QStringLiteral(":en"), eingNetto}});
    SetMsgDlgPresenter([](const TMsgDlgRequest&) { return int(mrOk); });
}

void TestRiz7::init()
{
    // Ends the settings a test has changed, such as StandardStd. The presenter left by
    // cancelKeepsFigures goes too, or later runs would be cancelled by it.
    SetFirma(std::make_unique<TFirma>());
    SetWaitPresenter(nullptr);
}

void TestRiz7::staff(const QString& nr, const QString& kuerzel, int typ, const QDateTime& eintr, double dayHours,
                     double gehalt)
{
    const QSqlDatabase db = m_tdb.db();
    ExecQuery(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, MaTyp, EintrDat, Personal) VALUES (:n, :k, :t, :e, :p)"),
              {{QStringLiteral(":n"), nr}, {QStringLiteral(":k"), kuerzel}, {QStringLiteral(":t"), typ},
               {QStringLiteral(":e"), eintr.isValid() ? QVariant(eintr) : QVariant()},
               {QStringLiteral(":p"), m_tdb.dialect().toColumnValue(true, ColumnType::Boolean)}});
    // Five days of dayHours and two free ones, so the target hours of a period are its weekdays
    // times dayHours: 262 * 8 = 2096 for 2024.
    ExecQuery(db, QStringLiteral("INSERT INTO WochenStd (NR, Std1, Std2, Std3, Std4, Std5, Std6, Std7, isSingle) "
                                 "VALUES (:n, :h, :h, :h, :h, :h, 0, 0, :s)"),
              {{QStringLiteral(":n"), nr}, {QStringLiteral(":h"), dayHours},
               {QStringLiteral(":s"), m_tdb.dialect().toColumnValue(false, ColumnType::Boolean)}});
    ExecQuery(db, QStringLiteral("INSERT INTO StdSatzHistory (NR, KOST_EIN, Gehalt, SozLast) VALUES (:n, 50, :g, :s)"),
              {{QStringLiteral(":n"), nr}, {QStringLiteral(":g"), gehalt}, {QStringLiteral(":s"), gehalt / 5}});
}

void TestRiz7::booking(const QString& nr, const QString& prj, const QDateTime& monat, const QString& gruppe, double hours,
                       double kosten)
{
    // An empty number is stored as NULL, for costs such as fees and material that belong to no
    // employee.
    ExecQuery(m_tdb.db(),
              QStringLiteral("INSERT INTO Gesamt (Nr, PROJ_NR, MONAT, GRUPPE, ANZAHL, KOSTEN) VALUES (:n, :p, :m, :g, :a, :k)"),
              {{QStringLiteral(":n"), nr.isEmpty() ? QVariant() : QVariant(nr)}, {QStringLiteral(":p"), prj},
               {QStringLiteral(":m"), monat}, {QStringLiteral(":g"), gruppe}, {QStringLiteral(":a"), hours},
               {QStringLiteral(":k"), kosten}});
}

void TestRiz7::periodFigures_data()
{
    QTest::addColumn<bool>("umsRgDat");
    QTest::addColumn<bool>("kfmGK");
    QTest::addColumn<bool>("azubiUmsMa");
    QTest::addColumn<double>("umsatz");
    QTest::addColumn<double>("gk");
    QTest::addColumn<double>("anzMaHours");  // target hours of the counted staff in 2024

    // 2024 has 262 weekdays: 8 hours a day each for AB and KF (KF's share from the weekly
    // hours alone, though he entered in July), 4 for the trainee.
    QTest::newRow("payment date, rates include overheads") << false << true << false << 29000.0 << 10070.0 << 2.0 * 2096;
    QTest::newRow("invoice date") << true << true << false << 40000.0 << 10070.0 << 2.0 * 2096;
    // The additional 600 are the costs of KF's 20 hours on U: 10070 + 600 = 10670. AB's 800 on U
    // stay out in either case, as AB is not commercial staff.
    QTest::newRow("absences of commercial staff are costs") << false << false << false << 29000.0 << 10670.0 << 2.0 * 2096;
    // The trainee adds 262 * 4 = 1048 target hours; the money figures do not move.
    QTest::newRow("trainees count") << false << true << true << 29000.0 << 10070.0 << 2.0 * 2096 + 1048;
}

void TestRiz7::periodFigures()
{
    QFETCH(bool, umsRgDat);
    QFETCH(bool, kfmGK);
    QFETCH(bool, azubiUmsMa);
    QFETCH(double, umsatz);
    QFETCH(double, gk);
    QFETCH(double, anzMaHours);
    Firma()->UmsRgDat = umsRgDat;
    Firma()->KfmGK = kfmGK;
    Firma()->AzubiUmsMa = azubiUmsMa;
    TRiz7 riz;
    riz.SetMitFeiertage(false);
    riz.Riz7Berechnen(riz7Day(2024, 1, 1), riz7Day(2024, 12, 31));
    QVERIFY(riz.Riz7Berechnet());
    QCOMPARE(riz.Umsatz(), umsatz);
    QCOMPARE(riz.GK(), gk);
    // The divisor is the year's hours of one full post: 366 days are 366 / 7 weeks of 40 hours,
    // about 2091.4. For 2 * 2096 hours the result is slightly above 2.
    QCOMPARE(riz.AnzMa(), anzMaHours / (366.0 / 7 * 40));
    // Overtime reduction counts in neither sum; absences only in the counted hours.
    QCOMPARE(riz.PrjStdGes(), 160.0);
    QCOMPARE(riz.GesStdGes(), 196.0);
    QCOMPARE(riz.PrjStdOfTyp(0), 100.0);
    QCOMPARE(riz.GesStdOfTyp(0), 116.0);
    QCOMPARE(riz.GesStdOfTyp(1), 30.0);
    QCOMPARE(riz.PrjStdOfTyp(4), 50.0);
    // The trainee has project hours and nothing else, 50 of 50. Type 2 has no hours at all and
    // must give 0 instead of the result of a division by zero.
    QCOMPARE(riz.P4OfTyp(4), 100.0);
    QCOMPARE(riz.P4OfTyp(2), 0.0);
    QCOMPARE(riz.P4(), 160.0 / 196 * 100);
    QCOMPARE(riz.P5(), gk / 160);
    QCOMPARE(riz.P1(), (umsatz - gk) / umsatz * 100);
    QCOMPARE(riz.P2(), umsatz / riz.AnzMa());
    QCOMPARE(riz.P7(), 0.0);
    QVERIFY(riz.ArbKost() > 2000);  // salaries, social charges and the fees
    // This check and the next take their operands from the same run, so they prove how the figures
    // relate, not their amounts.
    QCOMPARE(riz.P3(), riz.ArbKost() / gk * 100);
    QCOMPARE(riz.P6(), gk / riz.EK());
}

void TestRiz7::secondRunResets()
{
    TRiz7 riz;
    riz.SetMitFeiertage(false);
    riz.Riz7Berechnen(riz7Day(2024, 1, 1), riz7Day(2024, 12, 31));
    QCOMPARE(riz.P4OfTyp(4), 100.0);
    QCOMPARE(riz.Umsatz(), 29000.0);
    // March only: no hours of the trainee, no payment.
    riz.Riz7Berechnen(riz7Day(2024, 3, 1), riz7Day(2024, 3, 31));
    // The first run left 50 hours for type 4. No March booking touches that type, so its value
    // goes back to 0 only if the run clears the figures it does not fill.
    QCOMPARE(riz.P4OfTyp(4), 0.0);
    QCOMPARE(riz.PrjStdOfTyp(4), 0.0);
    QCOMPARE(riz.PrjStdGes(), 100.0);
    QCOMPARE(riz.Umsatz(), 25000.0);  // paid on 1 March: both ends are included
    // March holds 5000 of AB, 70 of 900 and 2000 of fees.
    QCOMPARE(riz.GK(), 7070.0);
    QCOMPARE(riz.VonDatum(), riz7Day(2024, 3, 1));
}

void TestRiz7::cancelKeepsFigures()
{
    TRiz7 riz;
    riz.SetMitFeiertage(false);
    riz.Riz7Berechnen(riz7Day(2024, 1, 1), riz7Day(2024, 12, 31));
    // Held by value, so the runs below cannot change what they are compared with.
    const TRiz7Werte before = riz.Werte();
    QVERIFY(before.Riz7Berechnet);
    // Stops the run at three different questions. A finished March run would give the trainee 0
    // hours and start on 1 March, so partly stored results would show against the 50 hours and 1
    // January.
    for (int cancelAt : {1, 2, 4}) {
        SetWaitPresenter(std::make_unique<Riz7CancelPresenter>(cancelAt));
        riz.Riz7Berechnen(riz7Day(2024, 3, 1), riz7Day(2024, 3, 31));
        QCOMPARE(riz.GK(), before.GK);
        QCOMPARE(riz.Umsatz(), before.Umsatz);
        QCOMPARE(riz.P5(), before.P5);
        QCOMPARE(riz.AnzMa(), before.AnzMa);
        QCOMPARE(riz.PrjStdOfTyp(4), 50.0);
        QCOMPARE(riz.VonDatum(), riz7Day(2024, 1, 1));
        QVERIFY(riz.Riz7Berechnet());
    }
    // A first run that is cancelled leaves nothing computed.
    TRiz7 fresh;
    fresh.SetMitFeiertage(false);
    SetWaitPresenter(std::make_unique<Riz7CancelPresenter>(2));
    fresh.Riz7Berechnen(riz7Day(2024, 1, 1), riz7Day(2024, 12, 31));
    QVERIFY(!fresh.Riz7Berechnet());
    QCOMPARE(fresh.GesStdGes(), 0.0);
    QCOMPARE(fresh.AnzMa(), 0.0);
}

void TestRiz7::noStandardHours()
{
    QString shown;
    SetMsgDlgPresenter([&shown](const TMsgDlgRequest& r) {
        shown = r.text;
        return int(mrOk);
    });
    // 0.05 has to be refused and 0.1 further down accepted, which places the limit between them.
    // The refused run computes nothing and returns the text of CheckStandardStd.
    Firma()->StandardStd = 0.05;
    TRiz7 riz;
    const QString notice = TRiz7::CheckStandardStd();
    QVERIFY(!notice.isEmpty());
    QCOMPARE(riz.Riz7Berechnen(riz7Day(2024, 1, 1), riz7Day(2024, 12, 31)), notice);
    QVERIFY(!riz.Riz7Berechnet());
    QCOMPARE(riz.GK(), 0.0);
    QVERIFY2(shown.isEmpty(), qPrintable(shown));  // said by the caller, not here
    SetMsgDlgPresenter([](const TMsgDlgRequest&) { return int(mrOk); });
    Firma()->StandardStd = 0.1;
    QVERIFY(TRiz7::CheckStandardStd().isEmpty());
}

void TestRiz7::details()
{
    TRiz7 riz;
    riz.SetMitFeiertage(false);
    riz.Riz7Berechnen(riz7Day(2024, 1, 1), riz7Day(2024, 12, 31));
    ReadOnlyResult r;
    riz.SetMaSQL(r, false);
    QCOMPARE(r.rows.size(), 3);
    const int kf = 2;  // ordered by number
    QCOMPARE(r.rows.at(kf).at(r.columnIndex(QStringLiteral("Kuerzel"))).toString(), QStringLiteral("KF"));
    // Entered on 1 July: the employed part of the year.
    QCOMPARE(r.rows.at(kf).at(r.columnIndex(QStringLiteral("JahrAnteil"))).toDouble(), 183.0 / 365);
    QCOMPARE(r.rows.at(kf).at(r.columnIndex(QStringLiteral("AllgStd"))).toDouble(), 20.0);
    QCOMPARE(r.rows.at(kf).at(r.columnIndex(QStringLiteral("PrjAnteil"))).toDouble(), 10.0 / 30);
    QCOMPARE(r.rows.at(1).at(r.columnIndex(QStringLiteral("MaAnteil"))).toDouble(), 0.0);  // trainee
    QCOMPARE(riz.PrjStdGes(), 160.0);  // a detail run sets the same figures

    riz.SetRgSQL(r, false);
    // By payment date: the unpaid invoice is left out, the one paid in January counts.
    QCOMPARE(r.rows.size(), 2);
    QCOMPARE(r.rows.at(0).at(r.columnIndex(QStringLiteral("Betrag"))).toDouble(), 4000.0);
    QCOMPARE(r.rows.at(1).at(r.columnIndex(QStringLiteral("Betrag"))).toDouble(), 25000.0);
    riz.SetFHSQL(r, true);
    QCOMPARE(r.rows.at(0).at(0).toDouble(), 2000.0);
    riz.SetEkOhnePKSQL(r, false);
    QCOMPARE(r.rows.size(), 2);  // the fees and the material, not the personnel costs

    riz.SetPrjStdSQL(r, 0);
    QCOMPARE(r.rows.size(), 3);  // AB's bookings in 2024
    riz.SetPrjStdSQL(r, 1);
    QCOMPARE(r.rows.size(), 2);
    // With -1 the staff type does not filter: 3 rows of AB, 1 of the trainee and 2 of KF. The
    // bookings of 900 and those without a number are left out.
    riz.SetPrjStdSQL(r, -1);
    QCOMPARE(r.rows.size(), 6);
    // With holidays (none defined here) each employee with project hours gets a holiday row.
    riz.SetMitFeiertage(true);
    riz.SetPrjStdSQL(r, -1);
    QCOMPARE(r.rows.size(), 9);
    // The holiday rows follow the bookings, 6 + 3 = 9, and the highest staff number comes last.
    QCOMPARE(r.rows.last().at(0).toString(), QStringLiteral("_Feiertage"));
    QCOMPARE(r.rows.last().at(1).toString(), QStringLiteral("003"));
    QCOMPARE(r.rows.last().at(8).toDouble(), 0.0);
}

void TestRiz7::sonstige()
{
    TRiz7 riz;
    riz.SonstigeBerechnen();
    QVERIFY(riz.SonstigeBerechnet());
    QVERIFY(!riz.Riz7Berechnet());
    // Ordinary projects at all times: personnel 106569 (1166 hours), fees 2000, material 1500.
    const double total = 106569.0 + 2000 + 1500;
    // 5000 + 1000 + 500 + 70 + 99999 make the 106569, so the booking of 2023 and that of 900 count
    // here. The hours are 100 + 50 + 10 + 7 + 999 = 1166.
    QCOMPARE(riz.PK_Anteil(), 106569.0 / total * 100);
    QCOMPARE(riz.FH_Anteil(), 2000.0 / total * 100);
    QCOMPARE(riz.SK_Anteil(), 1500.0 / total * 100);
    QCOMPARE(riz.AuftrSum(), 75000.0);
    // The 327 left on P are shared by three staff members, 109 each, before the last division.
    QCOMPARE(riz.AuftrBestand(), 327.0 / 3 / 163.5);
    QCOMPARE(riz.SelbstkostenBisher(), 1166.0 / 106569);

    // Without personnel the order stock stays 0.
    ExecQuery(m_tdb.db(), QStringLiteral("UPDATE Kostenstellen SET Personal = :f"),
              {{QStringLiteral(":f"), m_tdb.dialect().toColumnValue(false, ColumnType::Boolean)}});
    TRiz7 none;
    none.SonstigeBerechnen();
    // The flags are put back before the checks, because a failing QCOMPARE leaves the function at
    // once and the next test would find no personnel. 900 is excepted, as it had none of the flag
    // before.
    ExecQuery(m_tdb.db(), QStringLiteral("UPDATE Kostenstellen SET Personal = :t WHERE NR <> '900'"),
              {{QStringLiteral(":t"), m_tdb.dialect().toColumnValue(true, ColumnType::Boolean)}});
    QCOMPARE(none.AuftrBestand(), 0.0);
    QCOMPARE(none.AuftrSum(), 75000.0);
}

void TestRiz7::withoutFullTables()
{
    // This edition's database has no monthly totals, invoices, groups or rate histories.
    for (const char* t : {"Gesamt", "Rechnungen", "Gruppen", "StdSatzHistory"})
        ExecSql(m_tdb.db(), QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(t)));
    TRiz7 riz;
    riz.Riz7Berechnen(riz7Day(2024, 1, 1), riz7Day(2024, 12, 31));
    QVERIFY(riz.Riz7Berechnet());
    // With no data the quotients have to be 0 as well; a plain 0 / 0 would be NaN and fail the
    // comparison.
    for (double v : {riz.Umsatz(), riz.GK(), riz.AnzMa(), riz.PrjStdGes(), riz.P1(), riz.P4(), riz.P5(), riz.P6()})
        QCOMPARE(v, 0.0);
    ReadOnlyResult r;
    riz.SetMaSQL(r, false);
    QVERIFY(r.rows.isEmpty());
    // The result has no rows but still its columns, so callers can look them up by name.
    QVERIFY(r.columnIndex(QStringLiteral("MaAnteil")) >= 0);
    riz.SetPrjStdSQL(r, -1);
    QVERIFY(r.rows.isEmpty());
    riz.SonstigeBerechnen();
    QVERIFY(riz.SonstigeBerechnet());
    QCOMPARE(riz.PK_Anteil(), 0.0);
    QCOMPARE(riz.SelbstkostenBisher(), 0.0);
    // The order sum is unchanged because it comes from Projekte, which is still there.
    QCOMPARE(riz.AuftrSum(), 75000.0);
}

VARODAN_TEST_GUILESS_MAIN(TestRiz7)
#include "tst_Riz7.moc"
