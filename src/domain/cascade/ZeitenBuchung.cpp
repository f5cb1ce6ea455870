#include "ZeitenBuchung.h"

#include "DateFunctions.h"
#include "PrjTree.h"
#include "SaveStunden.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "WriteUnits.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// Below a thousandth of a minute a difference is rounding, not a change.
bool zeitenChanged(double v) { return std::abs(v) > 1e-9; }

}  // namespace

TZeitenBuchung::TZeitenBuchung(const QSqlDatabase& db, TPrjTreeCustom* tree) : m_db(db), m_tree(tree) {}

TZeitenBuchung::~TZeitenBuchung() = default;

TPrjTreeCustom* TZeitenBuchung::tree()
{
    if (m_tree)
        return m_tree;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        m_tree = GetPrjTree();
    } else {
        // the program's tree belongs to the main thread
        m_ownTree = std::make_unique<TPrjTree>();
        m_ownTree->LoadFromDB(true);
        m_tree = m_ownTree.get();
    }
    return m_tree;
}

void TZeitenBuchung::Vorher(const QList<int>& ids) { read(ids, -1.0); }

void TZeitenBuchung::Nachher(const QList<int>& ids) { read(ids, +1.0); }

void TZeitenBuchung::read(const QList<int>& ids, double sign)
{
    if (ids.isEmpty())
        return;
    QSqlQuery q = PrepareQuery(
        m_db, QStringLiteral("SELECT NR, PROJ_NR, TEILLEIST, GRUPPE, DATUM, ANZAHL, KOSTEN FROM Zeiten WHERE ID = :id"));
    for (const int id : ids) {
        if (id <= 0)
            continue;
        q.bindValue(QStringLiteral(":id"), id);
        ExecQuery(q);
        if (!q.next())
            continue;
        Summe row;
        row.nr = q.value(0).toString();
        row.prjNr = q.value(1).toString();
        row.teilleist = q.value(2).toString();
        row.gruppe = q.value(3).toString();
        row.datum = SqlDialect::toDateTime(q.value(4)).date();
        row.std = q.value(5).toDouble();
        row.kosten = q.value(6).toDouble();
        q.finish();
        if (!row.datum.isValid())
            continue;  // the recalculation counts no entry without a date either
        const QString key = QStringList{row.nr, row.prjNr, row.teilleist, row.gruppe, DateToMonthKey(row.datum)}.join(
            QLatin1Char('\x1f'));
        auto it = m_summen.find(key);
        if (it == m_summen.end()) {
            it = m_summen.insert(key, row);
            it->std = 0;
            it->kosten = 0;
            m_order.append(key);
        }
        it->std += sign * row.std;
        it->kosten += sign * row.kosten;
        if (sign > 0 || !it->datum.isValid())
            it->datum = row.datum;
    }
}

void TZeitenBuchung::Buchen()
{
    QList<Summe> summen;
    for (const QString& key : std::as_const(m_order)) {
        const Summe& s = m_summen.value(key);
        if (zeitenChanged(s.std) || zeitenChanged(s.kosten))
            summen.append(s);
    }
    m_summen.clear();
    m_order.clear();
    if (summen.isEmpty())
        return;
    // The units in the one order every writer keeps: the project totals, then each employee's
    // months by number.
    std::stable_sort(summen.begin(), summen.end(), [](const Summe& a, const Summe& b) { return a.nr < b.nr; });
    LockProjektSummen(m_db);
    QHash<QString, bool> personal;
    TSaveStunden save(m_db, tree());
    for (const Summe& s : std::as_const(summen)) {
        if (!personal.contains(s.nr)) {
            QSqlQuery k = ExecQuery(m_db, QStringLiteral("SELECT Personal FROM Kostenstellen WHERE NR = :nr"),
                                    {{QStringLiteral(":nr"), s.nr}});
            personal.insert(s.nr, k.next() && k.value(0).toBool());
        }
        int sonder = 0;
        save.SaveProjektGKSummenDiff(s.prjNr, s.teilleist, s.datum, 0, 0, s.std, s.kosten, personal.value(s.nr), sonder);
        if (!s.nr.isEmpty())
            save.SaveSollIstSummen(s.nr, s.datum, s.gruppe, sonder, 0, 0, s.std, s.kosten);
    }
}
