/*
 * Keeps one employee's hours and holiday account as a tree of month rows, filled from the
 * database, recalculated in memory and written back. LoadFromDB reads the rows in month order and
 * hands them to AddMonat, which groups them under year nodes. Rechnen and SaveToDB both walk the
 * flat list from Monate, so the running balances depend on the tree order matching the month
 * order. Rechnen changes memory only; its results reach the table when SaveToDB runs afterwards.
 */
#include "UeberstKontoWork.h"

#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "WriteUnits.h"

#include <QDate>
#include <QSqlQuery>

// Setting a value also switches the manual balance on, even for 0.0, so a manual balance of zero
// differs from having none.
void TUeberstMonat::SetUeberstMan(double value)
{
    m_ueberstMan = value;
    m_useUeberstMan = true;
}

void TUeberstMonat::SetUrlaubMan(double value)
{
    m_urlaubMan = value;
    m_useUrlaubMan = true;
}

TUeberstKtoWork::TUeberstKtoWork() : m_ustList(std::make_unique<THierarchieItem>()) {}

TUeberstKtoWork::~TUeberstKtoWork() = default;

// The tree takes ownership; the returned pointer belongs to it. Only the last year node is
// compared, so a row of 2023 arriving after the node of 2024 would open a second node for 2023.
TUeberstMonat* TUeberstKtoWork::AddMonat(std::unique_ptr<TUeberstMonat> monat)
{
    auto* yearNode = static_cast<TUeberstMonat*>(m_ustList->GetLastChild());
    if (yearNode && yearNode->Jahr() == monat->Jahr()) {
        monat->Typ = stNode;
        return yearNode->AddChild(std::move(monat));
    }
    // The year begins with a month: "202403" first gets an opening row "202400" above it. That row
    // keeps ID 0, which makes SaveToDB pass over it.
    if (!monat->IsOpeningRow()) {
        auto opening = std::make_unique<TUeberstMonat>();
        opening->Monat = monat->Jahr() + QStringLiteral("00");
        opening->Typ = stHeader;
        auto* node = static_cast<TUeberstMonat*>(m_ustList->AddChild(std::move(opening)));
        monat->Typ = stNode;
        return node->AddChild(std::move(monat));
    }
    monat->Typ = stHeader;
    return m_ustList->AddChild(std::move(monat));
}

// The pointers belong to the tree and must not be used after the list is cleared or loaded again.
// The cast relies on the tree holding nothing but TUeberstMonat items, as AddMonat builds it.
QList<TUeberstMonat*> TUeberstKtoWork::Monate() const
{
    QList<THierarchieItem*> items;
    m_ustList->GetAllSubItemsList(items);
    QList<TUeberstMonat*> result;
    result.reserve(items.size());
    for (THierarchieItem* item : items)
        result.append(static_cast<TUeberstMonat*>(item));
    return result;
}

void TUeberstKtoWork::LoadFromDB()
{
    m_ustList->Clear();
    // Sorting by Monat puts "202400" before "202401", so a stored opening row arrives ahead of its
    // months, as AddMonat requires.
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT ID, Monat, SollStunden, IstStunden, StdAbbau, UeberstKum, UeberstMan, "
                                           "StdUrlaub, UrlaubKum, UrlaubMan, BemerkUeberst, BemerkUrlaub "
                                           "FROM Soll_Ist WHERE NR = :nr ORDER BY Monat"),
                            {{QStringLiteral(":nr"), m_ma}});
    while (q.next()) {
        auto m = std::make_unique<TUeberstMonat>();
        m->ID = q.value(0).toInt();
        m->Monat = q.value(1).toString();
        m->SollStd = q.value(2).toDouble();
        m->IstStd = q.value(3).toDouble();
        m->StdAbbau = q.value(4).toDouble();
        m->UeberstKum = q.value(5).toDouble();
        // NULL means no manual balance. Passing it to the setter as 0 would switch the flag on and
        // restart the sum at zero in Rechnen.
        if (!q.value(6).isNull())
            m->SetUeberstMan(q.value(6).toDouble());
        m->StdUrlaub = q.value(7).toDouble();
        m->UrlaubKum = q.value(8).toDouble();
        if (!q.value(9).isNull())
            m->SetUrlaubMan(q.value(9).toDouble());
        m->BemerkUeberst = q.value(10).toString();
        m->BemerkUrlaub = q.value(11).toString();
        AddMonat(std::move(m));
    }
}

// Both sums run on across year boundaries. With a manual overtime balance of 10 on the opening
// row, a month with 170 hours worked, 160 owed and 4 taken off ends at 10 + 170 - 160 - 4 = 16.
void TUeberstKtoWork::Rechnen()
{
    double o = 0.0;
    double h = 0.0;
    // as the recalculation counts: a month up to the current one owes its target hours even
    // without an entry; a later month counts once it holds hours
    const QString nowKey = DateToMonthKey(QDate::currentDate());
    // A year node comes before its months here, so its opening values are in the sums before the
    // first month is counted.
    for (TUeberstMonat* m : Monate()) {
        if (m->UseUeberstMan())
            o = m->UeberstMan();
        else if (!m->IsOpeningRow() && (m->IstStd > 0 || m->Monat <= nowKey))
            o += m->IstStd - m->SollStd - m->StdAbbau;
        m->UeberstKum = o;

        // An opening row adds its entitlement to what is left from the year before, and a month
        // takes its hours off: 20 left plus 240 gives 260, and a month with 16 hours leaves 244.
        if (m->UseUrlaubMan())
            h = m->UrlaubMan();
        else if (m->IsOpeningRow())
            h += m->StdUrlaub;
        else
            h -= m->StdUrlaub;
        m->UrlaubKum = h;
    }
}

void TUeberstKtoWork::SaveToDB()
{
    const QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    // The lock call belongs inside the transaction and ahead of the first update.
    LockSollIst(db, m_ma);
    QSqlQuery q = PrepareQuery(db, QStringLiteral("UPDATE Soll_Ist SET Monat = :monat, SollStunden = :soll, "
                                                  "IstStunden = :ist, StdAbbau = :abbau, UeberstKum = :ukum, "
                                                  "UeberstMan = :uman, StdUrlaub = :url, UrlaubKum = :urlkum, "
                                                  "UrlaubMan = :urlman, BemerkUeberst = :bu, BemerkUrlaub = :burl "
                                                  "WHERE ID = :id"));
    // A typed null is stored when the flag is off, so that LoadFromDB finds NULL again and leaves
    // the manual balance off.
    const QVariant nullDouble(QMetaType::fromType<double>());
    for (const TUeberstMonat* m : Monate()) {
        if (!m->IsStored())
            continue;
        q.bindValue(QStringLiteral(":monat"), m->Monat);
        q.bindValue(QStringLiteral(":soll"), m->SollStd);
        q.bindValue(QStringLiteral(":ist"), m->IstStd);
        q.bindValue(QStringLiteral(":abbau"), m->StdAbbau);
        q.bindValue(QStringLiteral(":ukum"), m->UeberstKum);
        q.bindValue(QStringLiteral(":uman"), m->UseUeberstMan() ? QVariant(m->UeberstMan()) : nullDouble);
        q.bindValue(QStringLiteral(":url"), m->StdUrlaub);
        q.bindValue(QStringLiteral(":urlkum"), m->UrlaubKum);
        q.bindValue(QStringLiteral(":urlman"), m->UseUrlaubMan() ? QVariant(m->UrlaubMan()) : nullDouble);
        q.bindValue(QStringLiteral(":bu"), m->BemerkUeberst);
        q.bindValue(QStringLiteral(":burl"), m->BemerkUrlaub);
        q.bindValue(QStringLiteral(":id"), m->ID);
        ExecQuery(q);  // a row deleted meanwhile updates nothing and is skipped
    }
    transaction.commit();
}
