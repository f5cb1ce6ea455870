// One employee's overtime and holiday account out of Soll_Ist of 200 employees over ten years:
// loaded, filled into both grid pages, one balance changed and the sums computed again,
// against the same SELECT read into a vector. Exits non-zero when the ratio exceeds the limit.

#include "BenchRatio.h"
#include "DlgUeberstKonto.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"
#include "VstGridModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <vector>

namespace {

// Numbers run from 1000 to 1199, and 13 rows a year for ten years make 200 * 10 * 13 = 26,000
// rows, of which one account holds 130.
constexpr int kEmployees = 200;
constexpr int kYears = 10;
constexpr double kLimit = 2.0;
// Must stay within the numbers Fill writes (here e = 100); outside them the account would be empty
// and the row check in main would exit with 2.
const QString kNr = QStringLiteral("1100");

struct PlainRow {
    int id = 0;
    QString monat;
    double soll = 0, ist = 0, abbau = 0, ukum = 0, uman = 0, url = 0, urlkum = 0, urlman = 0;
    QString bu, burl;
};

// Creates the table, then inserts all rows through one prepared statement. UeberstMan and
// UrlaubMan are left out of the INSERT, so they keep whatever the table gives an unset column.
void Fill(const QSqlDatabase& db)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const QString& sql : dialect.createTableStatements(*FindTableDef(QStringLiteral("Soll_Ist")), false))
        ExecSql(db, sql);
    // One transaction around the loop: without it SQLite would commit each of the 26,000 inserts
    // on its own, and the set-up would take far longer.
    Transaction transaction(db);
    QSqlQuery q = PrepareQuery(db, QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, IStStunden, StdAbbau, "
                                                  "UeberstKum, StdUrlaub, UrlaubKum, BemerkUeberst, BemerkUrlaub) "
                                                  "VALUES (:nr, :m, :s, :i, 0, 0, :u, 0, '', '')"));
    for (int e = 0; e < kEmployees; ++e) {
        for (int y = 0; y < kYears; ++y) {
            // Month 0 is a row of its own ahead of January: no hours, but 240 in StdUrlaub.
            for (int month = 0; month <= 12; ++month) {
                q.bindValue(QStringLiteral(":nr"), QString::number(1000 + e));
                // Zero-padded to six characters, so that sorting as text is sorting by time:
                // 201500, 201501 ... 201512, 201600.
                q.bindValue(QStringLiteral(":m"), QStringLiteral("%1%2").arg(2015 + y).arg(month, 2, 10, QLatin1Char('0')));
                q.bindValue(QStringLiteral(":s"), month ? 160.0 : 0.0);
                // Varies between 150 and 174 against a Soll of 160, so balances go both ways:
                // employee 1100 gets 151 in month 1 and 162 in month 12.
                q.bindValue(QStringLiteral(":i"), month ? 150.0 + (e + month) % 25 : 0.0);
                q.bindValue(QStringLiteral(":u"), month ? double(month % 3) * 8 : 240.0);
                ExecQuery(q);
            }
        }
    }
    transaction.commit();
}

// Appends to rows without emptying it, so the caller must clear between runs or each run adds
// another 130. Values are read by position: the indexes below follow the SELECT list, and a column
// added there shifts them.
void Plain(const QSqlDatabase& db, std::vector<PlainRow>& rows)
{
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT ID, Monat, SollStunden, IstStunden, StdAbbau, UeberstKum, UeberstMan, "
                                           "StdUrlaub, UrlaubKum, UrlaubMan, BemerkUeberst, BemerkUrlaub "
                                           "FROM Soll_Ist WHERE NR = :nr ORDER BY Monat"),
                            {{QStringLiteral(":nr"), kNr}});
    while (q.next()) {
        PlainRow r;
        r.id = q.value(0).toInt();
        r.monat = q.value(1).toString();
        r.soll = q.value(2).toDouble();
        r.ist = q.value(3).toDouble();
        r.abbau = q.value(4).toDouble();
        r.ukum = q.value(5).toDouble();
        r.uman = q.value(6).toDouble();
        r.url = q.value(7).toDouble();
        r.urlkum = q.value(8).toDouble();
        r.urlman = q.value(9).toDouble();
        r.bu = q.value(10).toString();
        r.burl = q.value(11).toString();
        rows.push_back(std::move(r));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Must exist before the dialog, since Qt widgets need a QApplication.
    QApplication app(argc, argv);
    int rc = 0;
    {
        TestDatabase tdb;
        // Any outcome but Ready, a skip included, exits with 2; 1 is kept for a ratio that fails.
        if (tdb.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
            std::printf("no database: %s\n", qPrintable(tdb.message()));
            return 2;
        }
        const QSqlDatabase db = tdb.db();
        QElapsedTimer fill;
        fill.start();
        Fill(db);
        std::printf("fixture: %.0f ms\n", fill.nsecsElapsed() / 1e6);

        // The dialog is made once; each run loads the account into both pages as opening it does.
        TDialogUeberstKonto dlg;
        // Set before the first Laden, which takes no argument for the employee.
        dlg.fMA = kNr;
        double total = 0;
        std::vector<PlainRow> rows;
        const BenchVerdict v = MeasureRatio(
            {QStringLiteral("SQLite: account dialog against the list"), kLimit,
             {QStringLiteral("account dialog"),
              [&] {
                  dlg.Laden();
                  TUeberstKontoEdit& konto = dlg.UeberstKto();
                  // With 13 rows a year in order of Monat, index 30 is 2 * 13 + 4, the row 201704.
                  // It is looked up after every Laden, so no pointer is carried from one run to
                  // the next.
                  TUeberstMonat* m = konto.Work().Monate().at(30);
                  konto.SetBalance(m, TKontoSeite::Ueberstunden, true, 12.5);
                  total = konto.Work().Monate().last()->UeberstKum;
              }},
             {QStringLiteral("plain query"), [&] { Plain(db, rows); }, {}, [&] { rows.clear(); }}});
        const int ueberst = dlg.findChild<TFrameKontoGrid*>(QStringLiteral("GridUeberst"))->Model()->NodeCount();
        const int urlaub = dlg.findChild<TFrameKontoGrid*>(QStringLiteral("GridUrlaub"))->Model()->NodeCount();
        // Guards the measurement: both pages must hold all 130 rows, otherwise the dialog was
        // timed on less work than the query. Exits with 2 even if the ratio passed.
        if (ueberst != kYears * 13 || urlaub != kYears * 13) {
            std::printf("mismatch: %d and %d rows in the pages\n", ueberst, urlaub);
            return 2;
        }
        std::printf("account: %d months, last total %.2f\n", kYears * 13, total);
        rc = v.pass ? 0 : 1;
    }
    return rc;
}
