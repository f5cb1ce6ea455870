#include "PersonalKern.h"

#include "SollIst.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"

#include <QSqlQuery>

TPersonalKern::TPersonalKern() = default;

TPersonalKern::~TPersonalKern() = default;

// A statement prepared on db once; prepared anew when the connection is another one.
QSqlQuery& TPersonalKern::prepared(std::unique_ptr<QSqlQuery>& query, const QSqlDatabase& db, const QString& sql)
{
    if (!query || query->driver() != db.driver())
        query = std::make_unique<QSqlQuery>(PrepareKeptQuery(db, sql));
    return *query;
}

void TPersonalKern::LoadHistories(const QSqlDatabase& db, const TPersonalRecord& rec, TWochenStdList& wochen,
                                  TStdSatzList& stdSatz, const std::optional<std::array<double, 7>>& companyWeek)
{
    if (rec.ID > 0) {
        wochen.LoadFromDB(rec.Nr, db, prepared(m_wochenQuery, db, wochen.LoadStatement()));
        if (stdSatz.HasTable())
            stdSatz.LoadFromDB(rec.Nr, db);
        return;
    }
    wochen.LoadFromDB(QString(), db);
    if (auto* w = static_cast<TWochenStd*>(wochen.GetItem(0)); w && companyWeek) {
        const std::array<double, 7>& c = *companyWeek;
        w->Std1 = c[0], w->Std2 = c[1], w->Std3 = c[2], w->Std4 = c[3], w->Std5 = c[4], w->Std6 = c[5], w->Std7 = c[6];
    }
    stdSatz.Clear();
}

TSollJahr TPersonalKern::ShownYear(const QSqlDatabase& db, const TPersonalRecord& rec, int year)
{
    if (rec.Nr.isEmpty() || rec.ID <= 0) {
        TSollJahr none;
        none.Jahr = year;
        return none;
    }
    return ShowSollJahr(db, rec, year, &prepared(m_jahrQuery, db, SollJahrStatement()));
}
