#pragma once

#include <QString>

class QSqlDatabase;
struct TUpgradeOptions;

// The one-time data migrations of the schema upgrade. Each runs inside the upgrade's
// transaction; its caller raises the table version afterwards, so it runs once.

// Group "Standard" of the standard partial services, with the partial services of no project.
void StdTlGruppenAnlegen(const QSqlDatabase& db);
// Time entries on projects of kind 5 become absences of kind "U" (...2: kind 3, "A"); their
// parameter values and the entries go.
void UeberstAbbauUmbuchen(const QSqlDatabase& db, const TUpgradeOptions& options);
void UeberstAbbauUmbuchen2(const QSqlDatabase& db, const TUpgradeOptions& options);
// Memberships of PersGrpMa from the employees' group field, none twice.
void PersGrpMaFuellen(const QSqlDatabase& db);
// Of rows with one project number, ProjHierarch keeps the one of the smallest ID.
void ProjHierarchDoppelteLoeschen(const QSqlDatabase& db);
// Documents whose name ends in ".msg" or ".eml" (any case) move to EMail.
void EMailAusDokumenten(const QSqlDatabase& db);
// Old "FullName=" paths of Dokumente become file name (FullName) and folder (Path).
void DokumenteFullNameSetzen(const QSqlDatabase& db, const TUpgradeOptions& options);

// A stored path split at its last "\" or "/": the file name, and the folder with its final
// separator (empty when there is none). Windows paths, POSIX paths and URLs alike.
struct TDocumentPath {
    QString name;
    QString folder;
};
TDocumentPath SplitDocumentPath(const QString& path);
