#pragma once

#include "TableDef.h"

#include <QStringView>
#include <vector>

// The table descriptions of the whole schema and the table sets of the schema creator.

// Every table the schema creator can make, each once.
const std::vector<TableDef>& SchemaTableDefs();

// The description of a table, matched without regard to case; nullptr when unknown.
const TableDef* FindTableDef(QStringView name);

// The tables of one set in the order its creator makes them (SetMobile, SetBase, SetFull or
// SetArchive). The archive set lists its tables without the archive parameter tables.
std::vector<const TableDef*> TablesOfSet(TableSet set);

// The tables of a new database of an edition (edition flags), in creation order: the mobile set
// with bit 3, else the base set with bit 2, else the base set followed by the full-only set.
std::vector<const TableDef*> EditionTables(unsigned char editionFlags);

// Table "SchemaTables" (TableName, Version): the schema version of every table as it was
// created, one row per table, filled by the schema creator. Later upgrades read it to skip
// steps that a freshly created table already has.
const TableDef& SchemaVersionTableDef();

// The time entries not yet sent to the mobile service (table Zeiten, mobile edition). The partial
// index "IUnsent" holds exactly these rows, so a count with this condition reads the index only.
extern const char* const kZeitenUnsentCondition;
extern const char* const kZeitenUnsentIndex;
const IndexDef& ZeitenUnsentIndexDef();
