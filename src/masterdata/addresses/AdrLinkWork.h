#pragma once

#include <QHash>
#include <QString>

#include <vector>

class QSqlDatabase;

// The address linked to an employee (Kostenstellen.Adresse_DATA = Adress.ID) as the employee
// window's address pages show and edit it, without widgets.

// One field of those pages: the column of table Adress, its caption, its page (0 "Name /
// Anschrift", 1 "Kommunikation", 2 "Sonstiges") and its length (0: long text).
struct TAdrSeitenFeld {
    const char* feld;
    const char* titel;
    int seite;
    int laenge;
};
const std::vector<TAdrSeitenFeld>& AdrSeitenFelder();

struct TAdrVerknuepfung {
    qint64 id = -1;                 // -1: nothing linked or found
    QHash<QString, QString> werte;  // by the page fields' column names
    bool gefunden() const { return id >= 0; }
};

// The row whose ID the link holds; nothing when the link is no whole number, the row is gone or
// the database has no table Adress.
TAdrVerknuepfung AdrVerknuepfungLesen(const QSqlDatabase& db, const QString& adresseData);
// Writes the page fields of the row (values bound); joins a running transaction.
void AdrVerknuepfungSchreiben(const QSqlDatabase& db, const TAdrVerknuepfung& adr);
