#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Cost groups (table Gruppen): type names, the refresh lines of a post, and the checked rename
// of a group key.

// The type name of a group: language text 159 + TYP (0 or an unknown type: 159).
QString GruppenTypName(int typ);
// The three type names of the picker (texts 160 to 162), in TYP order.
QStringList GruppenTypNamen();
// TYP of a picked name: its position 1 to 3; 0 for any other text.
int GruppenTypAusName(const QString& name);

// Refresh lines after a post of the row id; a renamed key also refreshes the windows that show
// group keys (cost entries, cost centres).
QStringList GruppenRefreshLines(const QString& fenster, const QString& computer, qint64 id, bool keyRenamed);

// Whether this database has the table at all (editions without it show the window empty).
bool GruppenTabelleVorhanden();
// Whether another row (not id) holds the key.
bool GruppeVorhanden(const QString& gruppe, qint64 exceptId);
// Before the row with the new key is written (the caller's transaction): refuses a key another
// group holds (VarodanError 9936), then carries the key into every table; a failed cascade
// throws VarodanError 9936 and the caller's transaction rolls back.
void GruppeUmbenennenGeprueft(qint64 id, const QString& alt, const QString& neu);
// The post of row id with the key neu, in one transaction: the key as stored (the one the other
// tables hold, whatever the grid showed before; neu when the row has none), a changed key
// carried through by GruppeUmbenennenGeprueft, then write. Returns the stored key.
QString GruppeSchreiben(qint64 id, const QString& neu, const std::function<void()>& write);
