/*
 * Keeps the budget hours of a project as a tree of headers and rows and moves them between that
 * tree and the database. Money and hours are linked by the hourly rate: an edit or distribution
 * goes from percentage to amount to hours, while loading goes from stored hours back to amount and
 * percentage. Only hours are stored, so the other figures are derived again on each load. Sum rows
 * are not live: CalcSummen has to run after rows change, and saving writes the totals it last left
 * there.
 */
#include "SollStdWork.h"

#include "ConnectionFactory.h"
#include "GlobalLookups.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "TextFunctions.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Serves twice: as the number of the language text to look up and as the code handed to
// VarodanError.
constexpr int kSollStdNoTableText = 3530;
const QString kSollStdMaSoll = QStringLiteral("MaSoll");

bool sollStdHasTable(const QSqlDatabase& db, const QString& table)
{
    return SqlDialect::of(db).tableExists(db, table);
}

}  // namespace

// --- grid items ---

QString TMultiRecDataCustom::AuftrSumText() const
{
    return AuftrSum != 0.0 ? FloatToStrThousand(AuftrSum, 0, 2) : QString();
}

QString TMultiRecItemCustom::PrzText() const
{
    return Prz != 0.0 ? FloatToStrExt(Prz, 0, 1) : QString();
}

QString TMultiRecItemCustom::StdText() const
{
    return Std != 0.0 ? FloatToStrExt(Std, 0, 2) : QString();
}

// Example: 25 % of an order sum of 8000 gives 2000, which at a rate of 80 is 25 hours. A row not
// yet added to a header has no parent and gets 0. The header's sum row is not touched, so the
// caller must run CalcSummen afterwards.
void TMultiRecItemCustom::SetSollStd()
{
    AuftrSum = (m_parent ? m_parent->AuftrSum : 0.0) * Prz / 100.0;
    Std = StdSatz > 0.01 ? AuftrSum / StdSatz : 0.0;
}

// The sum row is held apart from the list of rows, so counting, summing, searching and saving the
// rows never meet it.
TMultiRecHeader::TMultiRecHeader() : m_summe(std::make_unique<TSollStdSumme>())
{
    Typ = stHeader;
    m_summe->Typ = stFooter;
    m_summe->m_parent = this;
}

TMultiRecHeader::~TMultiRecHeader() = default;

// Takes ownership; ssMa must not be null. The returned pointer stays valid while the list grows,
// because the vector moves only the owning pointers, and ends with Remove or ClearMa.
TMultiRecItemCustom* TMultiRecHeader::Add(std::unique_ptr<TMultiRecItemCustom> ssMa)
{
    ssMa->Typ = stNode;
    ssMa->m_parent = this;
    m_maList.push_back(std::move(ssMa));
    return m_maList.back().get();
}

// Destroys the row, so ssMa dangles afterwards. The stored record goes only at the next
// SaveSollStunden, which no longer finds its ID here. The sum row keeps its old values until
// CalcSummen.
void TMultiRecHeader::Remove(TMultiRecItemCustom* ssMa)
{
    std::erase_if(m_maList, [ssMa](const auto& item) { return item.get() == ssMa; });
}

int TMultiRecHeader::AnzMa() const
{
    return int(std::count_if(m_maList.begin(), m_maList.end(),
                             [](const auto& item) { return item->Typ == stNode && !item->Kuerzel.isEmpty(); }));
}

// Adds up the current percentages on each call, unlike the sum row, which shows the state of the
// last CalcSummen.
double TMultiRecHeader::SumPrz() const
{
    double sum = 0.0;
    for (const auto& item : m_maList)
        sum += item->Prz;
    return sum;
}

// The amount is the sum of the rows' amounts, not the header's own order sum; the two differ while
// the percentages do not add up to 100.
void TMultiRecHeader::CalcSummen()
{
    double prz = 0.0;
    double std = 0.0;
    double auftrSum = 0.0;
    for (const auto& item : m_maList) {
        prz += item->Prz;
        std += item->Std;
        auftrSum += item->AuftrSum;
    }
    m_summe->Prz = prz;
    m_summe->Std = std;
    m_summe->AuftrSum = auftrSum;
}

// Four named rows get 25 % each. With no named row the division is never reached, so anz = 0 does
// no harm. Rows without a short name keep their values and still enter the sums.
void TMultiRecHeader::PrzVerteilen()
{
    const int anz = AnzMa();
    for (const auto& item : m_maList) {
        if (item->Typ == stNode && !item->Kuerzel.isEmpty()) {
            item->Prz = 100.0 / anz;
            item->SetSollStd();
        }
    }
    CalcSummen();
}

// Meant for IDs read from the table: unsaved rows all carry -1, so a search for -1 would just give
// the first of them.
TMultiRecItemCustom* TMultiRecHeader::FindItemByMaSollID(int ID) const
{
    for (const auto& item : m_maList)
        if (item->MaSollID == ID)
            return item.get();
    return nullptr;
}

// --- lists ---

TMultiRecList::TMultiRecList(const QString& aPrjNr, bool aGesamt) : m_prjNr(aPrjNr), m_gesamt(aGesamt) {}

TMultiRecList::~TMultiRecList() = default;

TMultiRecHeader* TMultiRecList::Add(std::unique_ptr<TMultiRecHeader> ssTl)
{
    m_list.push_back(std::move(ssTl));
    return m_list.back().get();
}

// Exact comparison, first match. Loading and saving both tie stored rows to their header through
// this text alone.
TMultiRecHeader* TMultiRecList::FindHeader(const QString& Teillst) const
{
    for (const auto& header : m_list)
        if (header->Teillst == Teillst)
            return header.get();
    return nullptr;
}

TSollStdList::TSollStdList(const QString& aPrjNr, bool aGesamt) : TMultiRecList(aPrjNr, aGesamt) {}

// Rebuilds the tree from the database; pointers to earlier headers and rows are invalid
// afterwards. Headers come first because the stored rows are attached to them by code.
void TSollStdList::LoadSollStunden()
{
    Clear();
    const QSqlDatabase db = DatabaseConnection();
    const SqlBinds prj = {{QStringLiteral(":prj"), m_prjNr}};
    {
        QSqlQuery q = ExecQuery(db, m_gesamt ? QStringLiteral("SELECT PROJ_NR, PROJ_BESCH, AUFTR_SUM FROM Projekte WHERE PROJ_NR = :prj")
                                             : QStringLiteral("SELECT KUERZEL, AUFTR_SUM FROM Teilleistungen WHERE PROJ_NR = :prj"),
                                prj);
        while (q.next()) {
            auto header = std::make_unique<TMultiRecHeader>();
            if (m_gesamt) {
                header->Teillst = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
                header->AuftrSum = q.value(2).toDouble();
            } else {
                header->Teillst = q.value(0).toString();
                header->AuftrSum = q.value(1).toDouble();
            }
            Add(std::move(header));
        }
    }
    // Without the table the headers still load, just with no rows, and distributing a total stays
    // as permitted as before.
    if (!m_gesamt && sollStdHasTable(db, kSollStdMaSoll)) {
        QSqlQuery q = ExecQuery(db,
                                QStringLiteral("SELECT MaSoll.ID, MaSoll.PERSGRP, MaSoll.TEILLEIST, MaSoll.SollStd, "
                                               "Kostenstellen.Kuerzel FROM MaSoll LEFT JOIN Kostenstellen "
                                               "ON MaSoll.NR = Kostenstellen.NR WHERE MaSoll.PROJ_NR = :prj "
                                               "ORDER BY CASE WHEN Kostenstellen.Kuerzel IS NULL THEN 0 ELSE 1 END, "
                                               "Kostenstellen.Kuerzel, MaSoll.ID"),
                                prj);
        struct StoredRow {
            int id;
            QString grp;
            QString teillst;
            double std;
            QString kuerzel;
        };
        // Read whole before the rates are looked up: a second statement on the connection
        // would end this one's pending rows.
        QList<StoredRow> stored;
        while (q.next())
            stored.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                           q.value(4).toString()});
        QHash<QString, double> rates;  // by type and code: a group's average is one query
        for (const StoredRow& row : stored) {
            TMultiRecHeader* header = FindHeader(row.teillst);
            // A row whose partial service is not among the headers is left out of the tree, and
            // the next save deletes it.
            if (!header)
                continue;
            auto ma = std::make_unique<TSollStdMa>();
            ma->MaSollID = row.id;
            ma->Std = row.std;
            ma->ItemTyp = row.grp.isEmpty() ? 0 : 1;
            ma->Kuerzel = row.grp.isEmpty() ? row.kuerzel : row.grp;
            if (!ma->Kuerzel.isEmpty()) {
                // The leading type digit keeps an employee and a group with the same code apart,
                // as in 0AB and 1AB.
                const QString key = QString::number(ma->ItemTyp) + ma->Kuerzel;
                auto it = rates.constFind(key);
                if (it == rates.constEnd())
                    it = rates.insert(key, GetStdSatz(ma->Kuerzel, ma->ItemTyp));
                ma->StdSatz = it.value();
            }
            // Reached only for a row that found its header, so stored rows without one do not
            // block the distribution.
            m_verteilungErlaubt = false;
            // The reverse of SetSollStd: the stored hours are the given value. 20 hours at 80 make
            // 1600, which is 20 % of an order sum of 8000. A rate changed since the last save
            // therefore shifts amount and percentage, not the hours. The 0.1 limit avoids dividing
            // by an empty order sum.
            ma->AuftrSum = ma->Std * ma->StdSatz;
            ma->Prz = header->AuftrSum > 0.1 ? ma->AuftrSum / header->AuftrSum * 100.0 : 0.0;
            header->Add(std::move(ma));
        }
    }
    for (const auto& header : m_list)
        header->CalcSummen();
}

// Runs statements of its own on the shared connection, so callers must have finished reading their
// own query first.
double TSollStdList::GetStdSatz(const QString& Kuerzel, int Typ) const
{
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    if (Typ == 1) {
        if (!d.tableExists(db, QStringLiteral("PersGrpMa")) || !d.tableExists(db, QStringLiteral("StdSatzHistory")))
            return 0.0;
        // Each member's latest rate; an undated row counts only when the member has no dated one.
        QSqlQuery q = ExecQuery(
            db,
            QStringLiteral("SELECT AVG(r.Stdsatz) FROM (SELECT (SELECT h.KOST_EIN FROM StdSatzHistory h "
                           "WHERE h.NR = Kostenstellen.NR ORDER BY CASE WHEN h.AbDatum IS NULL THEN 1 ELSE 0 END, "
                           "h.AbDatum DESC, h.ID DESC%1) AS Stdsatz FROM PersGrpMa LEFT JOIN Kostenstellen "
                           "ON PersGrpMa.MaKuerzel = Kostenstellen.Kuerzel WHERE PersGrpMa.GrpKuerzel = :grp) r")
                .arg(d.limit(1)),
            {{QStringLiteral(":grp"), Kuerzel}});
        // AVG skips NULL, so a member without a rate does not lower the result: 60, 80 and none
        // give 70. For a group without any rate AVG is NULL, which becomes 0.
        return q.next() ? q.value(0).toDouble() : 0.0;
    }
    const QString nr = GetNrByKuerzel(Kuerzel);
    if (nr.isEmpty())
        return 0.0;
    TStdSatzList rates(d.tableExists(db, QStringLiteral("StdSatzHistory")));
    rates.LoadFromDB(nr, db);
    return rates.AktStdSatz();
}

void TSollStdList::SaveSollStunden()
{
    const QSqlDatabase db = DatabaseConnection();
    // Checked before the whole-project exit, so such a list also raises the error when the table
    // is missing.
    if (!sollStdHasTable(db, kSollStdMaSoll)) {
        const TSprachStringsTxt* strings = SprachStrings();
        QString text = strings ? strings->LoadStr(kSollStdNoTableText) : QString();
        if (text.isEmpty())
            text = QStringLiteral("Die Budgetstunden können in dieser Datenbank nicht gespeichert werden "
                                  "(die Tabelle \"%s\" fehlt).");
        throw VarodanError(text.replace(QLatin1String("%s"), kSollStdMaSoll), kSollStdNoTableText);
    }
    if (m_gesamt)
        return;

    Transaction transaction(db);
    const SqlBinds prj = {{QStringLiteral(":prj"), m_prjNr}};
    // IDs that are in the table and stay there. It decides below between UPDATE and INSERT, so a
    // row whose remembered ID has vanished from the table is inserted anew.
    QSet<int> kept;
    {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID, TEILLEIST FROM MaSoll WHERE PROJ_NR = :prj"), prj);
        QList<int> gone;
        while (q.next()) {
            const int id = q.value(0).toInt();
            const TMultiRecHeader* header = FindHeader(q.value(1).toString());
            const TMultiRecItemCustom* item = header ? header->FindItemByMaSollID(id) : nullptr;
            // The same test as the skip in the write loop below; both must change together, or a
            // row could be deleted here and still be written, or kept with old values.
            if (item && !item->Kuerzel.isEmpty() && item->Std > 0.01)
                kept.insert(id);
            else
                gone.append(id);
        }
        // Prepared only now: preparing is a statement of its own, which would end the pending rows.
        QSqlQuery del = PrepareQuery(db, QStringLiteral("DELETE FROM MaSoll WHERE ID = :id"));
        for (int id : gone) {
            del.bindValue(QStringLiteral(":id"), id);
            ExecQuery(del);
        }
    }

    QHash<QString, QString> nrByKuerzel;
    QSqlQuery upd = PrepareQuery(db, QStringLiteral("UPDATE MaSoll SET TEILLEIST = :tl, NR = :nr, PERSGRP = :grp, "
                                                    "SollStd = :std WHERE ID = :id"));
    QSqlQuery ins = PrepareQuery(db, QStringLiteral("INSERT INTO MaSoll (PROJ_NR, TEILLEIST, NR, PERSGRP, SollStd) "
                                                    "VALUES (:prj, :tl, :nr, :grp, :std)")
                                         + SqlDialect::of(db).returning(QStringLiteral("ID")));
    // A typed null: NR is left NULL for a group and PERSGRP for an employee, and loading tells the
    // two apart by whether PERSGRP is empty.
    const QVariant noText(QMetaType::fromType<QString>());
    for (const auto& header : m_list) {
        for (const auto& item : header->MaList()) {
            if (item->Kuerzel.isEmpty() || item->Std <= 0.01)
                continue;
            QVariant nr = noText;
            QVariant grp = noText;
            if (item->ItemTyp == 1) {
                grp = item->Kuerzel;
            } else {
                auto it = nrByKuerzel.constFind(item->Kuerzel);
                if (it == nrByKuerzel.constEnd())
                    it = nrByKuerzel.insert(item->Kuerzel, GetNrByKuerzel(item->Kuerzel));
                if (!it.value().isEmpty())
                    nr = it.value();
            }
            const bool stored = kept.contains(item->MaSollID);
            QSqlQuery& q = stored ? upd : ins;
            q.bindValue(QStringLiteral(":tl"), header->Teillst);
            q.bindValue(QStringLiteral(":nr"), nr);
            q.bindValue(QStringLiteral(":grp"), grp);
            q.bindValue(QStringLiteral(":std"), item->Std);
            if (stored) {
                q.bindValue(QStringLiteral(":id"), item->MaSollID);
                ExecQuery(q);
            } else {
                q.bindValue(QStringLiteral(":prj"), m_prjNr);
                // The new ID is kept in the row, so the next save updates this record instead of
                // inserting a second one.
                item->MaSollID = int(ExecInsertReturningId(q));
                kept.insert(item->MaSollID);
            }
        }
    }

    QSqlQuery tl = PrepareQuery(db, QStringLiteral("UPDATE Teilleistungen SET SollStd = :std "
                                                   "WHERE PROJ_NR = :prj AND KUERZEL = :tl"));
    // Headers without rows are written too, so a total from earlier rows does not remain once they
    // are gone.
    for (const auto& header : m_list) {
        tl.bindValue(QStringLiteral(":std"), header->Summe()->Std);
        tl.bindValue(QStringLiteral(":prj"), m_prjNr);
        tl.bindValue(QStringLiteral(":tl"), header->Teillst);
        ExecQuery(tl);
    }
    transaction.commit();
}

// The percentages are carried over and the amounts recomputed: a 25 % row gives 2000 under a
// header of 8000 and 1000 under one of 4000. The new rows have no stored ID, so the next save
// deletes the old records and inserts these. An empty source changes nothing.
void TSollStdList::GesamtstundenVerteilen(const TMultiRecList& sslGes)
{
    if (sslGes.List().empty())
        return;
    const TMultiRecHeader* source = sslGes.List().front().get();
    const int n = std::min<int>(source->AnzMa(), int(source->MaList().size()));
    for (const auto& header : m_list) {
        header->ClearMa();
        for (int i = 0; i < n; ++i) {
            const TMultiRecItemCustom* from = source->MaList().at(size_t(i)).get();
            auto ma = std::make_unique<TSollStdMa>();
            ma->Kuerzel = from->Kuerzel;
            ma->ItemTyp = from->ItemTyp;
            ma->StdSatz = from->StdSatz;
            ma->Prz = from->Prz;
            header->Add(std::move(ma))->SetSollStd();
        }
        header->CalcSummen();
    }
    // The rows now stem from a distribution, not from the table, so it may be repeated.
    m_verteilungErlaubt = true;
}
