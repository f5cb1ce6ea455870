#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

class QSqlDatabase;
class QSqlQuery;

// One Soll_Ist month of an employee as the balance walk reads it.
struct TKontoMonat {
    QString monat;  // "yyyymm"; "yyyy00" is the year's opening row
    double soll = 0.0;
    double ist = 0.0;
    double urlaub = 0.0;  // holiday taken; in an opening row the year's entitlement
    double abbau = 0.0;
    QVariant urlaubMan;  // null: no manual balance
    QVariant ueberstMan;
};

// The month of a query's row whose columns from first on are Monat, SollStunden, IStStunden,
// StdUrlaub, StdAbbau, UrlaubMan, UeberstMan.
TKontoMonat KontoMonatOf(const QSqlQuery& q, int first);

// The running holiday and overtime balances (UrlaubKum, UeberstKum) walked over one employee's
// months in month order, from the first stored month. The recalculation and every posting walk
// with it, so a balance is the same whatever wrote the entries.
class TKontoWalk final {
public:
    // nowKey: the current month; a later month without hours keeps the overtime.
    explicit TKontoWalk(const QString& nowKey) : m_nowKey(nowKey) {}

    // The balances (holiday, overtime) after month m.
    std::pair<double, double> Next(const TKontoMonat& m);

private:
    QString m_nowKey;
    QString m_jahr;
    double m_urlaub = 0.0;
    double m_ueberst = 0.0;
};

// Walks employee nr's stored months and writes the balances that differ from the walk (a
// balance never walked is null and differs), inside the caller's transaction, which holds the
// employee's months (LockSollIst). log, when set, gets each month written and the progress
// lines of the totals posting.
void WalkKontoSalden(const QSqlDatabase& db, const QString& nr,
                     const std::function<void(const QString&)>& log = {});
