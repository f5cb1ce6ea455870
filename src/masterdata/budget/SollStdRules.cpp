/*
 * Does the arithmetic and the database work behind budget hours. The free functions on a
 * distribution header change one row in memory and then have the header recompute its sums or
 * redistribute its percentages. TMaSollWork reads and writes the MaSoll rows of one project: a
 * write first checks that the table exists, then changes the row and, if asked, rebuilds the
 * partial service's total through writeTlSumme before the commit. The rest estimates remaining
 * hours, builds the sort line and reads the employees and groups on offer.
 */
#include "SollStdRules.h"

#include "ConnectionFactory.h"
#include "GlobalLookups.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TeilleistungenWork.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// Serves both as the number of the message text and as the code carried by the exception.
constexpr int kMaSollNoTableText = 3530;

const QString& maSollTable()
{
    static const QString name = QStringLiteral("MaSoll");
    return name;
}

// Runs before a write opens its transaction, so a database without the table gets a readable
// message instead of a failed SQL statement.
void refuseWithoutMaSoll(const QSqlDatabase& db)
{
    if (SqlDialect::of(db).tableExists(db, maSollTable()))
        return;
    QString text = MasterdataText(kMaSollNoTableText, "Die Budgetstunden können in dieser Datenbank nicht "
                                                      "gespeichert werden (die Tabelle \"%s\" fehlt).");
    throw VarodanError(text.replace(QLatin1String("%s"), maSollTable()), kMaSollNoTableText);
}

// Teilleistungen.SollStd := the partial service's MaSoll total, null below 0.01.
void writeTlSumme(const QSqlDatabase& db, const QString& prjNr, const QString& teilleist)
{
    const SqlBinds binds = {{QStringLiteral(":prj"), prjNr}, {QStringLiteral(":tl"), teilleist}};
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT SUM(SollStd) AS SumSollStd FROM MaSoll "
                                           "WHERE PROJ_NR = :prj AND TEILLEIST = :tl"),
                            binds);
    const double sum = q.next() ? q.value(0).toDouble() : 0.0;
    // Ends the read before the UPDATE runs on the same connection.
    q.finish();
    SqlBinds upd = binds;
    // The test uses the absolute value, so negative totals are kept: 0.004 becomes null, -2.5 is
    // written as it is.
    upd.append({QStringLiteral(":std"), std::abs(sum) < 0.01 ? QVariant(QMetaType::fromType<double>()) : QVariant(sum)});
    ExecQuery(db, QStringLiteral("UPDATE Teilleistungen SET SollStd = :std WHERE PROJ_NR = :prj AND KUERZEL = :tl"),
              upd);
}

}  // namespace

// An empty string means no estimate, which differs from "0.00". Results are not clamped, so a
// method can return negative hours.
QString RestStdSchaetzen(TRestStdArt art, const TRestStdEingabe& in)
{
    double std = 0.0;
    switch (art) {
    case TRestStdArt::Linear:
        if (in.Geleistet <= 0.0)
            return QString();
        // Scales the hours so far up to 100 percent and takes them off again: 40 hours at 25
        // percent give 40 / 0.25 - 40 = 120.
        std = in.GesStd / (in.Geleistet / 100.0) - in.GesStd;
        break;
    case TRestStdArt::Pauschal:
        // Counts 40 hours a week, so 2.5 weeks give 100.00.
        std = in.Wochen * 40.0;
        break;
    case TRestStdArt::AuftragSumme:
        if (in.GesStd <= 0.0 || in.GK <= 0.0)
            return QString();
        // Divides the money left by the cost per hour so far: with a sum of 10000, costs of 4000
        // and 80 hours it is 6000 / 50 = 120. Both divisors were checked above.
        std = (in.AuftrSum - in.GK) / (in.GK / in.GesStd);
        break;
    }
    return QString::number(std, 'f', 2);
}

TMultiRecItemCustom* SollStdAddMa(TMultiRecHeader& header, const QString& kuerzel, int typ, double stdSatz)
{
    // Adding first guarantees that the search below finds a row, provided Add lists it as an
    // stNode without a key. If an empty row was already there, that one is filled and the new one
    // stays empty for the next add.
    header.Add(std::make_unique<TSollStdMa>());
    TMultiRecItemCustom* item = nullptr;
    for (const auto& ma : header.MaList()) {
        if (ma->Typ == stNode && ma->Kuerzel.isEmpty()) {
            item = ma.get();
            break;
        }
    }
    item->Kuerzel = kuerzel;
    item->ItemTyp = typ;
    item->StdSatz = stdSatz;
    const double sum = header.SumPrz();
    // With 60 percent given so far the new row gets 40. The limit lies just under 100 so that
    // rounded shares such as 3 x 33.33 = 99.99 count as full.
    if (sum <= 99.9) {
        item->Prz = 100.0 - sum;
        item->SetSollStd();
        header.CalcSummen();
    } else {
        header.PrzVerteilen();
    }
    return item;
}

bool SollStdDeleteMa(TMultiRecItemCustom* item)
{
    // The header is fetched before Remove, because the header owns its rows and the item must not
    // be used afterwards.
    TMultiRecHeader* header = item ? item->ParentHeader() : nullptr;
    if (!header || item->Typ != stNode || item == header->Summe())
        return false;
    header->Remove(item);
    header->CalcSummen();
    return true;
}

void SollStdSetPrz(TMultiRecItemCustom& item, double prz)
{
    item.Prz = prz;
    // Without a rate the row's hours stay as they are, but the header is still recomputed because
    // the percentage changed.
    if (item.StdSatz != 0.0)
        item.SetSollStd();
    if (TMultiRecHeader* header = item.ParentHeader())
        header->CalcSummen();
}

// With exactly one header expanded the selection is ignored. With several, the result is null when
// nothing is selected, so callers must check it.
TMultiRecHeader* SollStdAddZiel(const QList<TMultiRecHeader*>& expanded, TMultiRecHeader* selected)
{
    if (expanded.size() == 1)
        return expanded.first();
    if (expanded.size() > 1)
        return selected;
    return nullptr;
}

// The field name only selects one of the fixed order texts and is never put into the SQL itself.
QString MaSollOrderLine(const QString& field, bool desc)
{
    // Empty keys (NULL) sort first on both engines.
    QString order;
    if (field.compare(QLatin1String("Kuerzel"), Qt::CaseInsensitive) == 0)
        order = QStringLiteral("COALESCE(Kuerzel, ''), TEILLEIST");
    else if (field.compare(QLatin1String("TEILLEIST"), Qt::CaseInsensitive) == 0)
        order = QStringLiteral("TEILLEIST, COALESCE(Kuerzel, '')");
    else if (field.compare(QLatin1String("PERSGRP"), Qt::CaseInsensitive) == 0)
        order = QStringLiteral("COALESCE(PERSGRP, '')");
    else
        order = QStringLiteral("Sollstd");  // the only other visible column
    return QStringLiteral("ORDER By ") + order + (desc ? QStringLiteral(" DESC") : QString());
}

bool TMaSollWork::HasTable() const
{
    const QSqlDatabase db = DatabaseConnection();
    return SqlDialect::of(db).tableExists(db, maSollTable());
}

// The inner query is wrapped as r so that the order line can use the aliases inside expressions
// such as COALESCE. The LEFT JOIN keeps group rows, which have no NR and so come back without a
// Kuerzel.
QStringList TMaSollWork::SelectLines(const QString& orderLine)
{
    return {QStringLiteral("SELECT * FROM (SELECT MaSoll.ID AS ID, Kostenstellen.Kuerzel AS Kuerzel, "
                           "MaSoll.PERSGRP AS PERSGRP, MaSoll.TEILLEIST AS TEILLEIST, MaSoll.SollStd AS Sollstd, "
                           "MaSoll.PROJ_NR AS PROJ_NR, MaSoll.NR AS NR"),
            QStringLiteral("FROM MaSoll LEFT JOIN Kostenstellen ON MaSoll.NR = Kostenstellen.NR"),
            QStringLiteral("WHERE MaSoll.PROJ_NR = :prj) r"),
            orderLine.isEmpty() ? MaSollOrderLine(QStringLiteral("Kuerzel"), false) : orderLine};
}

QList<TMaSollRow> TMaSollWork::Load(const QString& orderLine) const
{
    QList<TMaSollRow> rows;
    if (!HasTable())
        return rows;
    QSqlQuery q = ExecQuery(DatabaseConnection(), SelectLines(orderLine).join(QLatin1Char('\n')),
                            {{QStringLiteral(":prj"), m_prjNr}});
    while (q.next()) {
        TMaSollRow r;
        // Values are read by position, so this must follow the column order in SelectLines; index
        // 5, PROJ_NR, is skipped. SollStd stays a QVariant to tell null from 0.
        r.ID = q.value(0).toLongLong();
        r.Kuerzel = q.value(1).toString();
        r.PersGrp = q.value(2).toString();
        r.Teilleist = q.value(3).toString();
        r.SollStd = q.value(4);
        r.NR = q.value(6).toString();
        rows << r;
    }
    return rows;
}

void TMaSollWork::Post(TMaSollRow& row, const QString& teilleistAlt, bool aktualisieren)
{
    const QSqlDatabase db = DatabaseConnection();
    refuseWithoutMaSoll(db);
    // A group takes precedence: when PersGrp is set, the NR is cleared even if the row also has a
    // Kuerzel.
    if (!row.PersGrp.isEmpty()) {
        row.NR.clear();
    } else {
        const QString nr = GetNrByKuerzel(row.Kuerzel);
        if (!nr.isEmpty())
            row.NR = nr;
    }
    // Empty texts are stored as typed nulls, not as empty strings.
    const QVariant noText(QMetaType::fromType<QString>());
    const SqlBinds binds = {{QStringLiteral(":prj"), m_prjNr},
                            {QStringLiteral(":nr"), row.NR.isEmpty() ? noText : QVariant(row.NR)},
                            {QStringLiteral(":tl"), row.Teilleist},
                            {QStringLiteral(":grp"), row.PersGrp.isEmpty() ? noText : QVariant(row.PersGrp)},
                            {QStringLiteral(":std"), row.SollStd.isNull() ? QVariant(QMetaType::fromType<double>())
                                                                           : QVariant(row.SollStd.toDouble())}};
    Transaction transaction(db);
    qint64 id = row.ID;
    if (id < 0) {
        QSqlQuery ins = PrepareQuery(db, QStringLiteral("INSERT INTO MaSoll (PROJ_NR, NR, TEILLEIST, PERSGRP, SollStd) "
                                                        "VALUES (:prj, :nr, :tl, :grp, :std)")
                                             + SqlDialect::of(db).returning(QStringLiteral("ID")));
        for (const auto& [name, value] : binds)
            ins.bindValue(name, value);
        id = ExecInsertReturningId(ins);
    } else {
        SqlBinds upd = binds;
        upd.append({QStringLiteral(":id"), id});
        ExecQuery(db,
                  QStringLiteral("UPDATE MaSoll SET PROJ_NR = :prj, NR = :nr, TEILLEIST = :tl, PERSGRP = :grp, "
                                 "SollStd = :std WHERE ID = :id"),
                  upd);
    }
    if (aktualisieren) {
        writeTlSumme(db, m_prjNr, row.Teilleist);
        // A row moved from partial service A to B changes both totals: B's is written above, A's
        // here.
        if (!teilleistAlt.isEmpty() && teilleistAlt != row.Teilleist)
            writeTlSumme(db, m_prjNr, teilleistAlt);
    }
    transaction.commit();
    // Set only after the commit, so a new row whose write threw keeps -1 and is inserted again on
    // the next try.
    row.ID = id;
}

// The row is found by id alone, so teilleist must be the one it was stored under, or another
// partial service's total is recomputed.
void TMaSollWork::Delete(qint64 id, const QString& teilleist, bool aktualisieren)
{
    const QSqlDatabase db = DatabaseConnection();
    refuseWithoutMaSoll(db);
    Transaction transaction(db);
    ExecQuery(db, QStringLiteral("DELETE FROM MaSoll WHERE ID = :id"), {{QStringLiteral(":id"), id}});
    if (aktualisieren)
        writeTlSumme(db, m_prjNr, teilleist);
    transaction.commit();
}

TSollStdAuswahl SollStdAuswahlLesen()
{
    TSollStdAuswahl a;
    const QSqlDatabase db = DatabaseConnection();
    const auto lesen = [&db](const QString& table, const QString& sql, const SqlBinds& binds) {
        QList<QPair<QString, QString>> rows;
        if (!SqlDialect::of(db).tableExists(db, table))
            return rows;
        QSqlQuery q = ExecQuery(db, sql, binds);
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString()});
        return rows;
    };
    // The flag is bound as a bool, which leaves its SQL form to the database driver.
    a.Mitarbeiter = lesen(QStringLiteral("Kostenstellen"),
                          QStringLiteral("SELECT Kuerzel, BEZEICH FROM Kostenstellen WHERE Personal = :p ORDER BY BEZEICH"),
                          {{QStringLiteral(":p"), true}});
    a.Gruppen = lesen(QStringLiteral("PersGrp"), QStringLiteral("SELECT Kuerzel, BEZEICH FROM PersGrp ORDER BY BEZEICH"), {});
    return a;
}
