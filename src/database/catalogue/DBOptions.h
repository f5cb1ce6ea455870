#pragma once

#include <QString>

class TPrjSortParams;
class TProxy;

// The database-wide options: the ini text in memo Data of the first row of table IniData.
// The text is always read again, changed and written back in one transaction, so sections and
// keys the program does not name survive, and so do other workstations' changes: saving the
// options writes only the keys changed here since they were loaded (and keys not stored yet).
// Engine errors pass to the caller as DatabaseError.

// Reads the options of the current database (DatabaseName(), else the current connection)
// and sets DBOptionsLoaded.
void LoadDBOptions();
// Writes them back; does nothing before LoadDBOptions ran.
void SaveDBOptions();
// Writes only section "Firma" from Firma(), whether or not the options were loaded.
void SaveFirmaToDB();

// The proxy section on its own, of a named database (empty: the current one).
void ReadProxyFromDB(TProxy& proxy, const QString& databaseName);
void WriteProxyToDB(const TProxy& proxy, const QString& databaseName);

// Column SortNr of table Projekte from GetPrjSortNr: of the project PrjNr, or of every project
// when PrjNr is empty; one transaction.
void SavePrjSortNrToDB(const TPrjSortParams& params, const QString& PrjNr);
