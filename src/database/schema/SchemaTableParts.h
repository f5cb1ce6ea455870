#pragma once

#include "TableDef.h"

#include <vector>

// Internal to the schema data: the table descriptions of each area and short column makers that
// keep the column lists close to one line per column.

inline ColumnDef Ident(const char* name = "ID") { return {name, ColumnType::Identity}; }
inline ColumnDef Int(const char* name) { return {name, ColumnType::Integer}; }
inline ColumnDef Small(const char* name) { return {name, ColumnType::SmallInt}; }
inline ColumnDef Big(const char* name) { return {name, ColumnType::BigInt}; }
inline ColumnDef Flt(const char* name) { return {name, ColumnType::Float}; }
inline ColumnDef Bool(const char* name) { return {name, ColumnType::Boolean}; }
inline ColumnDef Ts(const char* name) { return {name, ColumnType::Timestamp}; }
inline ColumnDef Vc(const char* name, int size) { return {name, ColumnType::Varchar, size}; }
inline ColumnDef Clob(const char* name) { return {name, ColumnType::Clob}; }
inline ColumnDef Blob(const char* name) { return {name, ColumnType::Blob}; }

inline IndexDef Index(const char* name, std::vector<const char*> columns)
{
    return {name, std::move(columns), false};
}
inline IndexDef Unique(const char* name, std::vector<const char*> columns)
{
    return {name, std::move(columns), true};
}

std::vector<TableDef> ProjectTableDefs();
std::vector<TableDef> TimeTableDefs();
std::vector<TableDef> StaffTableDefs();
std::vector<TableDef> InvoiceTableDefs();
std::vector<TableDef> FeeScaleTableDefs();
std::vector<TableDef> AddressTableDefs();
std::vector<TableDef> ParamDefTableDefs();
