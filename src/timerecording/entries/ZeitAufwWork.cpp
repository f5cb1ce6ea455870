/*
 * Defines the hook's operations as no-ops: arguments are ignored and nothing is stored.
 */
#include "ZeitAufwWork.h"

void TZeitAufw::SetAufwSQL(int) {}
void TZeitAufw::PostAufwendungen(const QString&, const QString&, bool, const QDate&) {}
void TZeitAufw::PostZeitAufw(int) {}
void TZeitAufw::DeleteZeitAufw(int) {}
void TZeitAufw::CreateFields() {}
