#pragma once

#include <QString>

#include <map>

class QSqlDatabase;

// A database as an older program left it, for the set-up tool's schema upgrade: the current
// tables of the edition minus what the upgrade steps add (tables dropped, columns taken out,
// text columns narrower, RtfData as text, ProjHierarch without its unique key, the view and
// the trigger on Projekte gone), low table versions, IniData.Version "2019.01", and rows for
// each data migration.
struct OldSchemaVolume {
    // Bulk time entries for timings: employees x days x entries per day over projects, one
    // project in twenty of kind 3 or 5 (their entries move to Pausen). Zero adds none.
    int employees = 0;
    int days = 0;
    int entriesPerDay = 0;
    int projects = 0;
};

// editionFlags: 1 the full edition, 13 the Pellix (mobile, smaller) edition. Makes it the
// program's edition (SetProgramVariantFlags) and registers the edition's parameter lists.
void BuildOldSchemaDatabase(const QString& databaseName, unsigned char editionFlags,
                            const OldSchemaVolume& volume = {});

// Makes the edition the program's, as BuildOldSchemaDatabase does: for a test working on a
// copy of a database that function built before.
void PrepareOldSchemaEdition(unsigned char editionFlags);

// A fresh database of the edition as the schema creator makes it today (tables, parameter
// value tables, functions, triggers, view), for comparison.
void BuildCurrentDatabase(const QString& databaseName, unsigned char editionFlags);

// Text of the catalogue: per table its columns (name, type, size; in name order) and indexes, the stored
// functions and the program's triggers that exist, the views. Tables listed in the order of
// their lower-case names.
QString CatalogueText(const QSqlDatabase& db, unsigned char editionFlags);
// The same from the tables' texts read before by CatalogueTables, so that a test comparing
// single tables reads the catalogue once.
QString CatalogueText(const QSqlDatabase& db, unsigned char editionFlags, const std::map<QString, QString>& tables);
// The catalogue text of one table (empty when the database lacks it).
QString TableCatalogueText(const QSqlDatabase& db, const QString& table);
// Every table's catalogue text by its lower-case name.
std::map<QString, QString> CatalogueTables(const QSqlDatabase& db);
// A checksum of the rows of every table (the table versions and IniData included), in any
// order. Without IDs: PostgreSQL does not take back the identity numbers a rolled-back run drew.
QString RowChecksums(const QSqlDatabase& db, bool withIds = true);
