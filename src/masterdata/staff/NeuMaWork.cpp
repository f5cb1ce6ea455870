/*
 * Checks the data of a new employee and writes him as a row of Kostenstellen together with his
 * weekly hours, in one transaction. CheckNeuMaGeneral runs the checks alone, without a lock. A
 * TNeuMaAnlage opens the transaction and repeats them under a lock in its constructor; Schreiben
 * then inserts and commits. CreateNeuMa does both in one go.
 */
#include "NeuMaWork.h"

#include "ConnectionFactory.h"
#include "RechteWork.h"
#include "Schl.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Sprache.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSqlQuery>

namespace {

constexpr int kMaxKuerzel = 6;
constexpr int kMaxNr = 10;
constexpr int kMaxName = 50;

// The name of the first cost centre whose column holds the value; false when none does.
bool costCentreWith(const QSqlDatabase& db, const QString& column, const QString& value, QString& name)
{
    // A column name cannot be bound, so it is put into the SQL text; pass fixed names only, as the
    // callers here do. The value itself is bound. ORDER BY ID makes the reported name the same
    // each time if several rows match.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT BEZEICH FROM Kostenstellen WHERE %1 = :v ORDER BY ID").arg(column),
                            {{QStringLiteral(":v"), value}});
    if (!q.next())
        return false;
    name = q.value(0).toString();
    return true;
}

TNeuMaRefusal refusal(int nr, const QString& a1 = {}, const QString& a2 = {})
{
    return TNeuMaRefusal{nr, a1, a2, {}};
}

// Number 0 marks a refusal that carries its finished text instead of a number in the language
// file.
TNeuMaRefusal tooLong(const QString& field, int max)
{
    return TNeuMaRefusal{0, {}, {}, QStringLiteral("%1 darf höchstens %2 Zeichen lang sein.").arg(field).arg(max)};
}

bool hasStaff(const QSqlDatabase& db)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Personal = :p"),
                            {{QStringLiteral(":p"), true}});
    return q.next() && q.value(0).toLongLong() > 0;
}

// Returns the first refusal found, or an empty one when the data may be written: missing entries,
// then duplicates, then lengths, then the first employee's password.
TNeuMaRefusal checkGeneral(const QSqlDatabase& db, const TNeuMaInput& in)
{
    const QString nr = in.Nr.trimmed();
    const QString kuerzel = in.Kuerzel.trimmed();
    if (nr.isEmpty())
        return refusal(494);
    if (kuerzel.isEmpty())
        return refusal(472);
    if (in.Name.trimmed().isEmpty())
        return refusal(491);
    if (in.Region.trimmed().isEmpty())
        return refusal(572);
    QString name;
    // The search covers the whole table, not just staff, so an ordinary cost centre with this
    // short name or number blocks it as well.
    if (costCentreWith(db, QStringLiteral("Kuerzel"), kuerzel, name))
        return refusal(413, kuerzel, name);
    if (costCentreWith(db, QStringLiteral("NR"), nr, name))
        return refusal(410, nr, name);
    // Measured without outer blanks, as it is stored: six characters pass, seven are refused.
    if (kuerzel.size() > kMaxKuerzel)
        return tooLong(QStringLiteral("Das Kürzel"), kMaxKuerzel);
    if (nr.size() > kMaxNr)
        return tooLong(QStringLiteral("Die Nummer"), kMaxNr);
    // Measured as entered, because the name is stored untrimmed: 50 letters and a trailing blank
    // count as 51 and are refused.
    if (in.Name.size() > kMaxName)
        return tooLong(QStringLiteral("Der Name"), kMaxName);
    // The first employee gets every right: without a password anyone at the workstation
    // would log in as him.
    if (in.Password.isEmpty() && !hasStaff(db))
        return TNeuMaRefusal{0, {}, {}, FirstEmployeePasswordText()};
    return {};
}

QString refusalText(const TNeuMaRefusal& r)
{
    // A finished text wins; otherwise the numbered one is filled with the two arguments. Without
    // language strings the bare number is shown.
    if (!r.text.isEmpty())
        return r.text;
    if (TSprachStringsTxt* strings = SprachStrings())
        return strings->GetMsgString2(r.textNumber, r.arg1, r.arg2);
    return QString::number(r.textNumber);
}

// The null keeps the string type, so the parameter is bound as an empty text column rather than an
// untyped value.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

}  // namespace

QString FirstEmployeePasswordText()
{
    return QStringLiteral("Der erste Mitarbeiter erhält alle Rechte und braucht deshalb ein Passwort. "
                          "Bitte geben Sie ein Passwort ein.");
}

TNeuMaRefusal CheckNeuMaGeneral(const TNeuMaInput& in) { return checkGeneral(DatabaseConnection(), in); }

qint64 CreateNeuMa(const TNeuMaInput& in) { return TNeuMaAnlage(in).Schreiben(); }

TNeuMaAnlage::TNeuMaAnlage(const TNeuMaInput& in) : m_in(in)
{
    QSqlDatabase db = DatabaseConnection();
    // hashed before the transaction: it takes a while and holds no lock
    if (!in.Password.isEmpty())
        m_password = TRechteWork::MakePasswordHash(TSchlWork::EncodeSchl(in.Password));
    m_transaction = std::make_unique<Transaction>(db);
    // Two wizards finishing at once would both pass the check below before either row is
    // visible: new staff rows take turns from here to the commit.
    SqlDialect::of(db).lockUnit(db, QStringLiteral("Kostenstellen"), UnitLock::Exclusive);
    // again inside the write: another workstation may have taken the short name or number
    const TNeuMaRefusal r = checkGeneral(db, in);
    // Throwing from the constructor destroys the members already made, the uncommitted transaction
    // among them. The number is 0 for refusals with their own text.
    if (!r.isEmpty())
        throw VarodanError(refusalText(r), r.textNumber);
}

TNeuMaAnlage::~TNeuMaAnlage() = default;

// Expects the lock and checks of the constructor, and ends their transaction. Returns the new
// row's ID.
qint64 TNeuMaAnlage::Schreiben()
{
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    const TNeuMaInput& in = m_in;
    const QString nr = in.Nr.trimmed();
    const QString& password = m_password;
    QSqlQuery ins = PrepareQuery(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, GRUPPE, MaTyp, "
                                                    "Region, Password, EintrDat, Personal) "
                                                    "VALUES (:nr, :k, :b, :g, :typ, :reg, :pw, :eintr, :p)")
                                         + dialect.returning(QStringLiteral("ID")));
    // Number, short name and region are stored trimmed, in the form checkGeneral tested the first
    // two for duplicates.
    dialect.bindValue(ins, QStringLiteral(":nr"), nr);
    dialect.bindValue(ins, QStringLiteral(":k"), in.Kuerzel.trimmed());
    dialect.bindValue(ins, QStringLiteral(":b"), in.Name);
    dialect.bindValue(ins, QStringLiteral(":g"), textOrNull(in.Gruppe));
    dialect.bindValue(ins, QStringLiteral(":typ"), in.MaTyp);
    dialect.bindValue(ins, QStringLiteral(":reg"), in.Region.trimmed());
    dialect.bindValue(ins, QStringLiteral(":pw"), textOrNull(password));
    // A missing entry date is stored as null, a given one as midnight at the start of that day.
    dialect.bindValue(ins, QStringLiteral(":eintr"),
                      in.EintrDat.isValid() ? QVariant(in.EintrDat.startOfDay()) : QVariant(QMetaType::fromType<QDateTime>()));
    dialect.bindValue(ins, QStringLiteral(":p"), true);
    const qint64 id = ExecInsertReturningId(ins);

    TWochenStdList hours;
    auto item = hours.CreateValueHistoryItem();
    auto* ws = static_cast<TWochenStd*>(item.get());
    ws->AbDatum = QDate();  // from the entry date
    ws->isSingle = false;
    // The input counts weekdays from 0, the item from 1: Std[0] goes to Std1, Std[6] to Std7.
    ws->Std1 = in.Std[0];
    ws->Std2 = in.Std[1];
    ws->Std3 = in.Std[2];
    ws->Std4 = in.Std[3];
    ws->Std5 = in.Std[4];
    ws->Std6 = in.Std[5];
    ws->Std7 = in.Std[6];
    // The list takes ownership here, so the values are filled in beforehand.
    hours.Add(std::move(item));
    // The hours are filed under the trimmed number, not the new ID, and written on the same
    // connection, so the commit makes row and hours visible together.
    hours.SaveToDB(nr, db);
    m_transaction->commit();
    return id;
}
