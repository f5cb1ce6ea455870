#include "ZeitenBuchung.h"

#include "DateFunctions.h"
#include "EngineErrorNotice.h"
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

// The day of an entry as the dialect's date expression answers it: a date, or its text on
// the local engine. No local time is made: that costs a time-zone lookup per row.
QDate dayOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    const QDate day = QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? day : SqlDialect::toDateTime(value).date();
}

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
        // no window waits on this thread: an engine error goes to its presenter, any other to the log
        ShowEngineFailureOrLog(m_ownTree->LoadFromDB(true));
        m_tree = m_ownTree.get();
    }
    return m_tree;
}

void TZeitenBuchung::Vorher(const QList<int>& ids)
{
    // A row written before and named again is read in its state after that write first.
    for (const int id : ids) {
        if (m_pendingSet.contains(id)) {
            readPending();
            break;
        }
    }
    read(ids, -1.0);
}

void TZeitenBuchung::Nachher(const QList<int>& ids)
{
    for (const int id : ids) {
        if (id <= 0 || m_pendingSet.contains(id))
            continue;
        m_pendingSet.insert(id);
        m_pending.append(id);
    }
    // the rows are in their state after the write until Vorher names them again
    if (m_pending.size() >= kBatch)
        readPending();
}

void TZeitenBuchung::readPending()
{
    const QList<int> ids = m_pending;
    m_pending.clear();
    m_pendingSet.clear();
    read(ids, +1.0);
}

QSqlQuery& TZeitenBuchung::batchQuery(int size)
{
    auto it = m_batchQueries.find(size);
    if (it == m_batchQueries.end()) {
        QString marks;
        for (int i = 0; i < size; ++i)
            marks += i ? QStringLiteral(", :i%1").arg(i) : QStringLiteral(":i0");
        const QString day = SqlDialect::of(m_db).dateOnly(QStringLiteral("DATUM"));
        it = m_batchQueries
                 .emplace(size, PrepareQuery(m_db, QStringLiteral("SELECT NR, PROJ_NR, TEILLEIST, GRUPPE, %1, ANZAHL, "
                                                                  "KOSTEN FROM Zeiten WHERE ID IN (%2)")
                                                       .arg(day, marks)))
                 .first;
    }
    return it->second;
}

void TZeitenBuchung::read(const QList<int>& ids, double sign)
{
    QList<int> wanted;
    wanted.reserve(ids.size());
    {
        QSet<int> seen;
        for (const int id : ids)
            if (id > 0 && !seen.contains(id)) {
                seen.insert(id);
                wanted.append(id);
            }
    }
    for (qsizetype from = 0; from < wanted.size(); from += kBatch) {
        const int n = int(std::min<qsizetype>(kBatch, wanted.size() - from));
        // A few statement sizes serve every batch: the rest of one is filled with its first id.
        int size = 1;
        while (size < n)
            size *= 8;
        size = std::min(size, kBatch);
        QSqlQuery& q = batchQuery(size);
        for (int i = 0; i < size; ++i)
            q.bindValue(i, wanted.at(from + (i < n ? i : 0)));
        ExecQuery(q);
        while (q.next()) {
            Summe row;
            row.nr = q.value(0).toString();
            row.prjNr = q.value(1).toString();
            row.teilleist = q.value(2).toString();
            row.gruppe = q.value(3).toString();
            row.datum = dayOf(q.value(4));
            row.std = q.value(5).toDouble();
            row.kosten = q.value(6).toDouble();
            if (!row.datum.isValid())
                continue;  // the recalculation counts no entry without a date either
            const QString key =
                QStringList{row.nr, row.prjNr, row.teilleist, row.gruppe, DateToMonthKey(row.datum)}.join(QLatin1Char('\x1f'));
            auto it = m_summen.find(key);
            if (it == m_summen.end()) {
                it = m_summen.insert(key, row);
                it->std = 0;
                it->kosten = 0;
                it->first = it->last = row.datum;
                m_order.append(key);
            }
            it->std += sign * row.std;
            it->kosten += sign * row.kosten;
            if (sign > 0 || !it->datum.isValid())
                it->datum = row.datum;
            it->first = std::min(it->first, row.datum);
            it->last = std::max(it->last, row.datum);
        }
        q.finish();
    }
}

void TZeitenBuchung::Buchen()
{
    readPending();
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

    // Each employee's months and each project total take the sum of their changed months, so
    // that a thousand entries of one month post once.
    QHash<QString, bool> personal;
    const auto personalOf = [&](const QString& nr) {
        auto it = personal.constFind(nr);
        if (it != personal.cend())
            return *it;
        QSqlQuery k = ExecQuery(m_db, QStringLiteral("SELECT Personal FROM Kostenstellen WHERE NR = :nr"),
                                {{QStringLiteral(":nr"), nr}});
        const bool p = k.next() && k.value(0).toBool();
        personal.insert(nr, p);
        return p;
    };
    struct Projekt {
        QString prjNr, teilleist;
        bool personal = false;
        QDate first, last;
        double std = 0;
        double kosten = 0;
    };
    QList<Projekt> projekte;
    QHash<QString, qsizetype> projektAt;
    for (const Summe& s : std::as_const(summen)) {
        const bool p = personalOf(s.nr);
        const QString key = QStringList{s.prjNr, s.teilleist, p ? QStringLiteral("1") : QStringLiteral("0")}.join(
            QLatin1Char('\x1f'));
        auto at = projektAt.constFind(key);
        if (at == projektAt.cend()) {
            at = projektAt.insert(key, projekte.size());
            projekte.append({s.prjNr, s.teilleist, p, s.first, s.last});
        }
        Projekt& pr = projekte[*at];
        pr.std += s.std;
        pr.kosten += s.kosten;
        pr.first = std::min(pr.first, s.first);
        pr.last = std::max(pr.last, s.last);
    }

    // The units in the one order every writer keeps: the project totals, then each employee's
    // months by number.
    LockProjektSummen(m_db);
    TSaveStunden save(m_db, tree());
    QHash<QString, int> sonderOf;  // the project's special function, which the months take
    for (const Projekt& p : std::as_const(projekte)) {
        int sonder = 0;
        save.SaveProjektGKSummenDiff(p.prjNr, p.teilleist, p.first, 0, 0, p.std, p.kosten, p.personal, sonder);
        if (p.last != p.first)  // the booking period reaches the latest day too
            save.SaveProjektGKSummenDiff(p.prjNr, p.teilleist, p.last, 0, 0, 0, 0, p.personal, sonder);
        sonderOf.insert(p.prjNr, sonder);
    }

    struct Monat {
        QString nr, gruppe;
        int sonder = 0;
        QDate datum;
        double std = 0;
        double kosten = 0;
    };
    QList<Monat> monate;
    QHash<QString, qsizetype> monatAt;
    for (const Summe& s : std::as_const(summen)) {
        if (s.nr.isEmpty())
            continue;
        const int sonder = sonderOf.value(s.prjNr);
        const QString key =
            QStringList{s.nr, DateToMonthKey(s.datum), s.gruppe, QString::number(sonder)}.join(QLatin1Char('\x1f'));
        auto at = monatAt.constFind(key);
        if (at == monatAt.cend()) {
            at = monatAt.insert(key, monate.size());
            monate.append({s.nr, s.gruppe, sonder, s.datum});
        }
        monate[*at].std += s.std;
        monate[*at].kosten += s.kosten;
    }
    std::stable_sort(monate.begin(), monate.end(), [](const Monat& a, const Monat& b) { return a.nr < b.nr; });
    for (const Monat& m : std::as_const(monate))
        save.SaveSollIstSummen(m.nr, m.datum, m.gruppe, m.sonder, 0, 0, m.std, m.kosten);
}
