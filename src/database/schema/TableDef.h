#pragma once

#include <initializer_list>
#include <vector>

// Tables are described as data; the dialect turns a description into the DDL of its engine.
// Names are kept in the spelling of the schema; both engines treat them case-insensitively.

enum class ColumnType {
    Identity,   // INTEGER key filled by the engine, starting at 1
    Integer,
    SmallInt,
    BigInt,
    Float,
    Boolean,
    Timestamp,
    Varchar,    // size = length
    Clob,
    Blob,
};

// Table sets of the schema creator (a table may belong to several).
enum TableSet : unsigned {
    SetMobile = 1u << 0,
    SetBase = 1u << 1,
    SetFull = 1u << 2,     // the full-only set
    SetArchive = 1u << 3,
    SetNone = 0,           // created outside every set (Files, Anwesenheit, ArchivInfo)
};

struct ColumnDef {
    const char* name = nullptr;
    ColumnType type = ColumnType::Integer;
    int size = 0;                  // VARCHAR length
    bool mobileOnly = false;       // exists only when edition bit 3 is set
};

struct IndexDef {
    const char* name = nullptr;    // name in the schema; made unique per database by the dialect
    std::vector<const char*> columns;
    bool unique = false;           // a UNIQUE constraint rather than a plain index
    const char* where = nullptr;   // a partial index over the rows matching this condition
    bool mobileOnly = false;       // over columns that exist only when edition bit 3 is set
};

struct TableDef {
    const char* name = nullptr;
    const char* version = "0.00";  // the table's schema version ("VERSION n.nn")
    unsigned sets = SetNone;
    const char* statusName = nullptr;  // progress text when it differs from the table name
    std::vector<ColumnDef> columns = {};
    std::vector<IndexDef> indexes = {};    // secondary indexes and unique keys, in creation order
    const char* primaryKey = "ID";     // column of the primary key (nullptr = none)
};
