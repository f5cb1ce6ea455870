#include "ConnectionGlobals.h"

#include <atomic>

namespace {

struct ConnectionValues {
    QString databaseName;
    QString databaseID;
    bool isRemote = false;
    bool databaseOnNetwork = false;
    bool newRecordDefault = false;
    bool askBeforeSave = false;
    QString userDatDir;
    QString testDatDir;
    QString remoteUserDB;
    QString remoteTestDB;
    bool useTestDatDir = false;
    bool useServer = false;
    bool calcServerZeiten = false;
    QString serverHost;
    QString exportDir;
    QString importDir;
    QString currentUserName;
    QString userPassword;
    quint16 tcpPortEDB = 9090;
    quint16 udpPortEDB = 0;
    quint16 remotePortEDB = 13005;
    quint16 remoteAdminPort = 13006;
    QString bindingIP;
    quint16 remoteTimeout = 180;
};

ConnectionValues& values()
{
    static ConnectionValues v;
    return v;
}

constexpr int kUserSqlTimeLimit = 60;
constexpr int kUserSqlRowLimit = 1000000;
constexpr qint64 kUserSqlByteLimit = qint64(256) * 1024 * 1024;
// read by worker threads that run user SQL
std::atomic<int> userSqlTimeLimit{kUserSqlTimeLimit};
std::atomic<int> userSqlRowLimit{kUserSqlRowLimit};
std::atomic<qint64> userSqlByteLimit{kUserSqlByteLimit};

}  // namespace

#define VARODAN_ACCESSOR(Type, Name, field)                  \
    Type Name() { return values().field; }                   \
    void Set##Name(Type value) { values().field = value; }
#define VARODAN_TEXT_ACCESSOR(Name, field)                   \
    QString Name() { return values().field; }                \
    void Set##Name(const QString& value) { values().field = value; }

VARODAN_TEXT_ACCESSOR(DatabaseName, databaseName)
VARODAN_TEXT_ACCESSOR(DatabaseID, databaseID)
VARODAN_ACCESSOR(bool, IsRemote, isRemote)
VARODAN_ACCESSOR(bool, DatabaseOnNetwork, databaseOnNetwork)
VARODAN_ACCESSOR(bool, NewRecordDefault, newRecordDefault)
VARODAN_ACCESSOR(bool, AskBeforeSave, askBeforeSave)
VARODAN_TEXT_ACCESSOR(UserDatDir, userDatDir)
VARODAN_TEXT_ACCESSOR(TestDatDir, testDatDir)
VARODAN_TEXT_ACCESSOR(RemoteUserDB, remoteUserDB)
VARODAN_TEXT_ACCESSOR(RemoteTestDB, remoteTestDB)
VARODAN_ACCESSOR(bool, UseTestDatDir, useTestDatDir)
VARODAN_ACCESSOR(bool, UseServer, useServer)
VARODAN_ACCESSOR(bool, CalcServerZeiten, calcServerZeiten)
VARODAN_TEXT_ACCESSOR(ServerHost, serverHost)
VARODAN_TEXT_ACCESSOR(ExportDir, exportDir)
VARODAN_TEXT_ACCESSOR(ImportDir, importDir)
VARODAN_TEXT_ACCESSOR(CurrentUserName, currentUserName)
VARODAN_TEXT_ACCESSOR(UserPassword, userPassword)
VARODAN_ACCESSOR(quint16, TCPPortEDB, tcpPortEDB)
VARODAN_ACCESSOR(quint16, UDPPortEDB, udpPortEDB)
VARODAN_ACCESSOR(quint16, RemotePortEDB, remotePortEDB)
VARODAN_ACCESSOR(quint16, RemoteAdminPort, remoteAdminPort)
VARODAN_TEXT_ACCESSOR(BindingIP, bindingIP)
VARODAN_ACCESSOR(quint16, RemoteTimeout, remoteTimeout)

#undef VARODAN_ACCESSOR
#undef VARODAN_TEXT_ACCESSOR

int UserSqlTimeLimit() { return userSqlTimeLimit.load(); }
void SetUserSqlTimeLimit(int seconds) { userSqlTimeLimit.store(seconds < 1 ? kUserSqlTimeLimit : seconds); }
int UserSqlRowLimit() { return userSqlRowLimit.load(); }
void SetUserSqlRowLimit(int rows) { userSqlRowLimit.store(rows < 1 ? kUserSqlRowLimit : rows); }
qint64 UserSqlByteLimit() { return userSqlByteLimit.load(); }
void SetUserSqlByteLimit(qint64 bytes) { userSqlByteLimit.store(bytes < 1 ? kUserSqlByteLimit : bytes); }

void ResetConnectionGlobals()
{
    values() = ConnectionValues();
    SetUserSqlTimeLimit(0);
    SetUserSqlRowLimit(0);
    SetUserSqlByteLimit(0);
}
