#pragma once

#include <QDate>
#include <QString>

class Transaction;

#include <array>
#include <memory>

// What the new-employee wizard writes: the general page and the weekly hours.
struct TNeuMaInput {
    QString Nr;
    QString Name;
    QString Kuerzel;
    QString Region;
    QDate EintrDat;  // null: none
    QString Gruppe;
    int MaTyp = 0;
    QString Password;  // plain; empty: none
    std::array<double, 7> Std{8.0, 8.0, 8.0, 8.0, 8.0, 0.0, 0.0};  // Monday ... Sunday
};

// Why the general page may not be left: a language text number with its arguments, or a text
// of its own (number 0). Empty (number 0, no text) when the page is complete.
struct TNeuMaRefusal {
    int textNumber = 0;
    QString arg1;
    QString arg2;
    QString text;
    bool isEmpty() const { return textNumber == 0 && text.isEmpty(); }
};

// The checks of the general page, in this order, stopping at the first: number (494), short
// name (472), name (491), region (572), a cost centre with the short name (413) or the number
// (410), the column lengths, then an empty password while the database has no staff (the first
// employee gets every right). Reads the database.
TNeuMaRefusal CheckNeuMaGeneral(const TNeuMaInput& in);
// The refusal of an empty password for the first employee.
QString FirstEmployeePasswordText();

// Writes the employee (Personal set, number and short name trimmed, the password's hash) and
// his first weekly hours, valid from the entry date, in one transaction; the checks of the
// general page run again inside it. Gives the new row's ID. Throws VarodanError (with the
// refusal's text number) or DatabaseError; nothing is kept then.
qint64 CreateNeuMa(const TNeuMaInput& in);

// CreateNeuMa in its two steps: the object opens the transaction, takes the turn of new staff
// rows (another workstation's wizard waits here until this one commits) and checks the general
// page again (throws as CreateNeuMa); Schreiben writes and commits and gives the ID. An object
// gone without Schreiben rolls back.
class TNeuMaAnlage final {
public:
    explicit TNeuMaAnlage(const TNeuMaInput& in);
    ~TNeuMaAnlage();
    TNeuMaAnlage(const TNeuMaAnlage&) = delete;
    TNeuMaAnlage& operator=(const TNeuMaAnlage&) = delete;

    qint64 Schreiben();

private:
    TNeuMaInput m_in;
    QString m_password;  // the hash; empty: none
    std::unique_ptr<Transaction> m_transaction;
};
