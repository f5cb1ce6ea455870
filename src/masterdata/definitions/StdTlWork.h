#pragma once

#include <QString>

// A group of standard partial services saved under a new key and/or description; its partial
// services move to the new key with it, all in one transaction. A key already taken by
// another group is refused (VarodanError) before anything is written.
void StdTlGruppeUmbenennen(const QString& altGruppe, const QString& neuGruppe, const QString& bezeich);
// A group and its standard partial services deleted in one transaction.
void StdTlGruppeLoeschen(const QString& gruppe);
// A new group row; its ID. An empty key or one another group has is refused (VarodanError)
// before anything is written.
qint64 StdTlGruppeAnlegen(const QString& gruppe, const QString& bezeich);
// Both tables are there (a database made for this program alone has neither).
bool StdTlTabellenVorhanden();
