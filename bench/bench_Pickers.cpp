// The popup pickers. The cost-centre picker over 5,000 Kostenstellen: one search keystroke
// (query, record set, grid repainted) against the same SELECT with its bound values read into
// a vector by a plain forward-only QSqlQuery. Alternating rounds, best of each; the ratio must
// stay at or below 2.

#include "BulkStatement.h"
#include "DBPopUpForm.h"
#include "Global.h"
#include "MemTable.h"
#include "MyJvDBGrid.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>

#include <cstdio>
#include <vector>

namespace {

constexpr int kKostenstellen = 5000;
constexpr double kKstLimit = 2.0;

void fillKostenstellen(const QSqlDatabase& db)
{
    for (const QString& sql : SqlDialect::of(db).createTableStatements(*FindTableDef(u"Kostenstellen"), false))
        ExecSql(db, sql);
    Transaction t(db);
    {
        const auto insert = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Kostenstellen (NR, BEZEICH, Personal) VALUES (?, ?, ?)"));
        for (int i = 0; i < kKostenstellen; ++i) {
            // a tenth of them start with "k", in the other case
            insert->bind(0, QStringLiteral("%1%2").arg(i % 10 == 0 ? QStringLiteral("k") : QStringLiteral("K")).arg(i, 5, 10, QLatin1Char('0')));
            insert->bind(1, QStringLiteral("Kostenstelle Abteilung %1").arg(i % 97));
            insert->bind(2, SqlDialect::of(db).toColumnValue(false, ColumnType::Boolean));
            insert->exec();
        }
        insert->finish();
    }
    t.commit();
}

double plainSelect(const QSqlDatabase& db, const TDBPopupQuery& query, qint64& count)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(query.Sql());
    for (const auto& [name, value] : query.Binds)
        SqlDialect::of(db).bindValue(q, name, value);
    q.exec();
    std::vector<std::pair<QString, QString>> rows;
    while (q.next())
        rows.emplace_back(q.value(0).toString(), q.value(1).toString());
    count = qint64(rows.size());
    return double(timer.nsecsElapsed()) / 1e6;
}

double keystroke(TPopUpFormWahlKst& picker, qint64& count)
{
    picker.EditSuch->clear();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    QApplication::sendEvent(picker.EditSuch, &press);
    picker.DBGrid1->viewport()->repaint();
    count = picker.Table().RecordCount();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Returns picker / plain, or -1 on a fault.
double runKst(const char* engine, const QSqlDatabase& db, int rounds)
{
    fillKostenstellen(db);
    QWidget owner;
    owner.resize(300, 40);
    owner.show();
    auto* picker = new TPopUpFormWahlKst(&owner, QString(), false);
    picker->resize(400, 500);
    picker->show();
    QApplication::processEvents();
    double bestPlain = 1e18, bestPicker = 1e18;
    qint64 plainCount = 0, pickerCount = 0;
    for (int r = 0; r < rounds; ++r) {
        bestPicker = std::min(bestPicker, keystroke(*picker, pickerCount));
        bestPlain = std::min(bestPlain, plainSelect(db, picker->LastQuery(), plainCount));
    }
    picker->close();
    const double ratio = bestPicker / bestPlain;
    std::printf("%s: cost-centre picker, one search keystroke over %d Kostenstellen: %lld rows; picker %.2f ms, "
                "plain SELECT into a vector %.2f ms (%lld rows); ratio %.2f\n",
                engine, kKostenstellen, pickerCount, bestPicker, bestPlain, plainCount, ratio);
    if (pickerCount != plainCount || pickerCount != kKostenstellen)
        return -1;
    return ratio;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetSettingsDir(UseTemporaryConfigDir());
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    int status = 0;
    try {
        {
            TestDatabase sqlite;
            if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
                std::printf("SQLite: %s\n", qPrintable(sqlite.message()));
                return 2;
            }
            const double ratio = runKst("SQLite", sqlite.db(), 7);
            if (ratio < 0 || ratio > kKstLimit) {
                std::printf("SQLite: %s\n", ratio < 0 ? "row counts differ" : "cost-centre ratio above the limit of 2");
                status = 1;
            }
        }
        if (!qEnvironmentVariable("VARODAN_TEST_PG").isEmpty()) {
            TestDatabase pg;
            if (pg.create(QStringLiteral("pg")) == TestDatabase::Outcome::Ready) {
                if (runKst("PostgreSQL", pg.db(), 3) < 0)
                    status = 1;
            } else {
                std::printf("PostgreSQL: %s\n", qPrintable(pg.message()));
            }
        }
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
    return status;
}
