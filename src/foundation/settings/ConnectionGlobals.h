#pragma once

#include <QString>
#include <QtGlobal>

// The active database and the connections to the database server and to the program's own
// server. Start values hold until the user settings are read (LoadUserOptions); the options
// window changes them, the database and server code reads them. Main thread only.

QString DatabaseName();  // the active database
void SetDatabaseName(const QString& name);
QString DatabaseID();    // [Daten] "DataBaseID" of the database-wide options
void SetDatabaseID(const QString& id);
bool IsRemote();         // reached through a remote database server (then RemoteUserDB names it)
void SetIsRemote(bool on);
bool DatabaseOnNetwork();  // set when a database is opened: remote or on a network drive
void SetDatabaseOnNetwork(bool on);

bool NewRecordDefault();
void SetNewRecordDefault(bool on);
bool AskBeforeSave();
void SetAskBeforeSave(bool on);

QString UserDatDir();
void SetUserDatDir(const QString& dir);
QString TestDatDir();
void SetTestDatDir(const QString& dir);
QString RemoteUserDB();
void SetRemoteUserDB(const QString& name);
QString RemoteTestDB();
void SetRemoteTestDB(const QString& name);
bool UseTestDatDir();  // work on the test database
void SetUseTestDatDir(bool on);
bool UseServer();      // use the program's server
void SetUseServer(bool on);
bool CalcServerZeiten();  // let the server recalculate times
void SetCalcServerZeiten(bool on);
QString ServerHost();  // host of the program's server
void SetServerHost(const QString& host);
QString ExportDir();
void SetExportDir(const QString& dir);
QString ImportDir();
void SetImportDir(const QString& dir);

QString CurrentUserName();  // the user of the login
void SetCurrentUserName(const QString& name);
QString UserPassword();     // as stored in the settings file
void SetUserPassword(const QString& password);

quint16 TCPPortEDB();       // program's server, TCP (start value 9090)
void SetTCPPortEDB(quint16 port);
quint16 UDPPortEDB();       // program's server, UDP notifications (0)
void SetUDPPortEDB(quint16 port);
quint16 RemotePortEDB();    // remote database server (13005)
void SetRemotePortEDB(quint16 port);
quint16 RemoteAdminPort();  // remote administration (13006)
void SetRemoteAdminPort(quint16 port);
QString BindingIP();
void SetBindingIP(const QString& ip);
quint16 RemoteTimeout();    // seconds (180)
void SetRemoteTimeout(quint16 seconds);

// Bounds of user-written SQL (filters, report and formula SQL): seconds a statement may run
// (60), rows it may return (1,000,000) and bytes its values may hold together (256 MB). Read
// by every thread; a value below 1 sets the start value.
int UserSqlTimeLimit();
void SetUserSqlTimeLimit(int seconds);
int UserSqlRowLimit();
void SetUserSqlRowLimit(int rows);
qint64 UserSqlByteLimit();
void SetUserSqlByteLimit(qint64 bytes);

// Puts every value back to its start value (program start, tests).
void ResetConnectionGlobals();
