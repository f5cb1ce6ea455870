/*
 * Talks to the PHP scripts of the mobile service: BuildUrl puts account and values into the
 * address, the owned THttp sends it, and the answer text is read as success, id or error. Uploads
 * and deletes of master data go through okOrError, which fills LastError and calls OnError;
 * queryCollect hands the text back and adds error answers to MessageList. Exceptions from THttp
 * pass through both to the caller. TPellixSync gets its account from a server connection, and
 * PellixSyncInstance holds the shared object.
 */
#include "Pellix.h"

#include "ConnectionFactory.h"
#include "Global.h"
#include "NetUtil.h"
#include "PrgData.h"
#include "ProxyWork.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "VarodanError.h"

#include <QHostInfo>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTcpSocket>

namespace {

using Keys = QList<QPair<QString, QString>>;

// Encodes one code point at a time, so a character without a place in the code page becomes
// exactly one question mark, even when it takes two UTF-16 units. The letter a, a euro sign and an
// emoji give the bytes 61 80 3F.
QByteArray cp1252Bytes(const QString& v)
{
    QByteArray out;
    for (const uint cp : v.toUcs4()) {
        // A new encoder for each character keeps the error state of one from marking the next.
        QStringEncoder enc("windows-1252");
        const QByteArray b = enc.encode(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1));
        out += enc.hasError() || b.size() != 1 ? QByteArray("?") : b;
    }
    return out;
}

}  // namespace

// Proxy settings and the plain-http permission are copied into the client once; a later change in
// the program's settings does not reach an existing object.
TPellix::TPellix(const QString& firma, const QString& username, const QString& password, const QString& url)
    : Firma(firma), Password(password), Username(username), m_http(std::make_unique<THttp>(false))
{
    SetPellixUrl(url);
    m_http->AllowPlainHttp = PrgData().AllowPlainHttp;
    const TProxy& p = GetProxy();
    if (p.UseProxy()) {
        m_http->ProxyServer = p.ProxyServer;
        m_http->ProxyPort = p.ProxyPort;
        m_http->ProxyUserName = p.ProxyUsername;
        m_http->ProxyPassword = p.ProxyPassword;
        m_http->ProxyBasicAuthentication = !p.ProxyUsername.isEmpty();
    }
}

TPellix::~TPellix() = default;

void TPellix::SetPellixUrl(const QString& s) { m_url = NormalizePellixUrl(s, PrgData().AllowPlainHttp); }

// The same ü becomes %FC as Ansi and %C3%BC as UTF-8, so the choice changes the bytes the script
// gets. Characters such as &, = and # are escaped as well, which keeps a value from ending early
// and lets RedactUrl cover a whole password.
QString TPellix::EncodeValue(const QString& v, TPellixEnc enc)
{
    const QByteArray bytes = enc == TPellixEnc::Ansi ? cp1252Bytes(v) : v.toUtf8();
    return QString::fromLatin1(bytes.toPercentEncoding());
}

// With account set, the three account keys come first. Callers pass false when a script takes
// other account keys or other values, since the keys would otherwise appear twice. Key names are
// not encoded and must be plain ASCII; the script name is joined to m_url without a separator.
QString TPellix::BuildUrl(const QString& script, const Keys& keys, TPellixEnc enc, bool account) const
{
    Keys all;
    if (account)
        all = {{QStringLiteral("Firma"), Firma}, {QStringLiteral("Pass"), Password}, {QStringLiteral("Username"), Username}};
    all += keys;
    QString url = m_url + script;
    for (qsizetype i = 0; i < all.size(); ++i)
        url += (i ? QLatin1Char('&') : QLatin1Char('?')) + all.at(i).first + QLatin1Char('=') + EncodeValue(all.at(i).second, enc);
    return url;
}

// Compares the whole text, so an OK followed by other words is no success. The last two forms
// carry a byte order mark: as one character, or as three when the answer was read one byte per
// character.
bool TPellix::IsOkAnswer(const QString& a)
{
    static const QStringList ok{QStringLiteral("OK"), QStringLiteral("OK\r\n"), QStringLiteral("OK\n"),
                                QStringLiteral("\uFEFFOK"), QStringLiteral("\u00EF\u00BB\u00BFOK")};
    return ok.contains(a);
}

// "ID=42" with a line end gives 42; a missing prefix or anything but a number after it gives -1.
qint64 TPellix::AnswerId(const QString& a)
{
    if (!a.startsWith(QStringLiteral("ID=")))
        return -1;
    bool ok = false;
    const qint64 id = a.mid(3).trimmed().toLongLong(&ok);
    return ok ? id : -1;
}

// Changes the caller's text: the leading "ERROR:" is cut off, so whoever reads it afterwards no
// longer sees the marker. A text starting with "<br" is kept whole. Other answers are left alone
// and not recorded.
void TPellix::CollectError(QString& a)
{
    if (!a.startsWith(QStringLiteral("<br")) && !a.startsWith(QStringLiteral("ERROR:")))
        return;
    if (a.startsWith(QStringLiteral("ERROR:")))
        a.remove(0, 6);
    // An error text may quote the requested address, and with it the password.
    MessageList << THttp::RedactUrl(a);
}

QString TPellix::get(const QString& url) { return m_http->Get(url); }

// Call it before the request, as THttp reads the text while waiting. An empty text makes THttp
// show its general one.
void TPellix::waitText(int textId)
{
    const TSprachStringsTxt* s = SprachStrings();
    m_http->WaitText = s ? s->LoadStr(textId) : QString();
}

// LastError is cleared before the request, so it is also empty when the request throws. After a
// refusal it holds the prefix and the service's answer.
bool TPellix::okOrError(const QString& url, const QString& prefix)
{
    LastError.clear();
    // The error goes out after the call (and its wait window) has ended.
    const QString a = get(url);
    if (IsOkAnswer(a))
        return true;
    LastError = prefix.isEmpty() ? a : prefix + QStringLiteral("\n\r") + a;
    if (OnError)
        OnError(LastError);
    return false;
}

QString TPellix::queryCollect(const QString& url)
{
    QString a = get(url);
    CollectError(a);
    return a;
}

// Tries the account given in the arguments, not the stored one, so entered data can be tested
// without changing the members.
bool TPellix::CheckLogin(const QString& firma, const QString& user, const QString& password)
{
    const QString url = BuildUrl(QStringLiteral("checklogin.php"),
                                 {{QStringLiteral("Firma"), firma}, {QStringLiteral("Username"), user}, {QStringLiteral("Pass"), password}},
                                 TPellixEnc::Ansi, false);
    waitText(14172);
    return okOrError(url, QString());
}

namespace {
const QString kDelFehler = QStringLiteral("Fehler beim Löschen:");
const QString kUpFehler = QStringLiteral("Fehler beim Upload:");

// Language text 9200 about the thing (text what) named name; without ask nothing is asked.
bool askDeleteOnService(const TPellixAsk& ask, int what, const QString& name)
{
    // Without a callback the answer counts as yes. Without loaded language texts the bare name is
    // the question.
    if (!ask)
        return true;
    const TSprachStringsTxt* s = SprachStrings();
    return ask(s ? s->GetMsgString2(9200, s->LoadStr(what), name) : name);
}

}  // namespace

// False means either a No or a refusal by the service; LastError tells them apart, being empty
// after a No.
bool TPellix::DeletePrj(const QString& prjNr, const TPellixAsk& ask)
{
    LastError.clear();  // a No is no failure
    if (!askDeleteOnService(ask, 9201, prjNr))
        return false;
    waitText(14176);
    return okOrError(BuildUrl(QStringLiteral("delprojekt.php"), {{QStringLiteral("PROJ_NR"), prjNr}}, TPellixEnc::Ansi), kDelFehler);
}

bool TPellix::DeleteTeillst(const QString& prjNr, const QString& kuerzel, const TPellixAsk& ask)
{
    LastError.clear();  // a No is no failure
    if (!askDeleteOnService(ask, 9202, kuerzel))
        return false;
    Keys keys{{QStringLiteral("PROJ_NR"), prjNr}};
    // With an empty kuerzel the key is left out, and the request is the same as that of
    // DeleteTeillstAlle.
    if (!kuerzel.isEmpty())
        keys << qMakePair(QStringLiteral("KUERZEL"), kuerzel);
    waitText(14176);
    return okOrError(BuildUrl(QStringLiteral("delteillst.php"), keys, TPellixEnc::Ansi), kDelFehler);
}

// Asks nothing, like DeleteTaetigAlle; a caller that wants a confirmation has to get it first.
bool TPellix::DeleteTeillstAlle(const QString& prjNr)
{
    waitText(14176);
    return okOrError(BuildUrl(QStringLiteral("delteillst.php"), {{QStringLiteral("PROJ_NR"), prjNr}}, TPellixEnc::Ansi), kDelFehler);
}

bool TPellix::DeleteTaetigAlle()
{
    waitText(14176);
    return okOrError(BuildUrl(QStringLiteral("deltaetig.php"), {}, TPellixEnc::Ansi), kDelFehler);
}

bool TPellix::UploadPrj(const QString& prjNr, const QString& bez, bool tlSpec)
{
    waitText(14173);
    return okOrError(BuildUrl(QStringLiteral("addprojekt.php"),
                              {{QStringLiteral("PROJ_NR"), prjNr}, {QStringLiteral("PROJ_BESCH"), bez},
                               {QStringLiteral("TlSpec"), tlSpec ? QStringLiteral("1") : QStringLiteral("0")}},
                              TPellixEnc::Ansi),
                     kUpFehler);
}

bool TPellix::UploadTeillst(const QString& prjNr, const QString& kuerzel, const QString& bez)
{
    waitText(14174);
    return okOrError(BuildUrl(QStringLiteral("addteillst.php"),
                              {{QStringLiteral("PROJ_NR"), prjNr}, {QStringLiteral("KUERZEL"), kuerzel}, {QStringLiteral("BEZEICH"), bez}},
                              TPellixEnc::Ansi),
                     kUpFehler);
}

// All rows are read before the first upload, because each upload runs an event loop and the query
// would otherwise stay half read meanwhile. A refused row is reported through OnError and the next
// one still goes out; an exception ends the run.
void TPellix::UploadTeilleistAlle(const QSqlDatabase& db, const QString& prjNr)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR, KUERZEL, BEZEICH FROM Teilleistungen WHERE PROJ_NR = :p ORDER BY KUERZEL"),
                            {{QStringLiteral(":p"), prjNr}});
    QList<QStringList> rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    for (const QStringList& r : rows)
        UploadTeillst(r.at(0), r.at(1), r.at(2));
}

bool TPellix::UploadTaetig(const QString& kuerzel, const QString& bez, int sort)
{
    waitText(14175);
    return okOrError(BuildUrl(QStringLiteral("addtaetig.php"),
                              {{QStringLiteral("KUERZEL"), kuerzel}, {QStringLiteral("BEZEICH"), bez},
                               {QStringLiteral("SORT"), QString::number(sort)}},
                              TPellixEnc::Ansi),
                     kUpFehler);
}

// An error answer lands in MessageList; LastError and OnError are not involved.
bool TPellix::WriteLog()
{
    const QString a = queryCollect(BuildUrl(QStringLiteral("writelog.php"),
                                            {{QStringLiteral("ComputerName"), QHostInfo::localHostName()}}, TPellixEnc::Utf8));
    return IsOkAnswer(a);
}

QString TPellix::QueryPrj() { return queryCollect(BuildUrl(QStringLiteral("projekte.php"), {}, TPellixEnc::Utf8)); }

QString TPellix::QueryTeillst(const QString& prjNr)
{
    QString url = BuildUrl(QStringLiteral("teillst.php"), {{QStringLiteral("PROJ_NR"), prjNr}}, TPellixEnc::Utf8);
    // Without a project number the address ends in PROJ_NR=&alle=1. Appending with & works because
    // BuildUrl has already written the question mark.
    if (prjNr.isEmpty())
        url += QStringLiteral("&alle=1");
    return queryCollect(url);
}

// Handles an empty project number the same way as QueryTeillst.
QString TPellix::QueryVorg(const QString& prjNr)
{
    QString url = BuildUrl(QStringLiteral("vorgaenge.php"), {{QStringLiteral("PROJ_NR"), prjNr}}, TPellixEnc::Utf8);
    if (prjNr.isEmpty())
        url += QStringLiteral("&alle=1");
    return queryCollect(url);
}

QString TPellix::QueryTaetig()
{
    return queryCollect(BuildUrl(QStringLiteral("taetig.php"), {{QStringLiteral("mitKuerzel"), QStringLiteral("1")}}, TPellixEnc::Utf8));
}

// Sends company and password without a user name, hence its own key list. Only the exact answer
// "1" is true; an error text goes to MessageList and counts as false.
bool TPellix::QueryBesleist()
{
    Keys keys{{QStringLiteral("Firma"), Firma}, {QStringLiteral("Pass"), Password}};
    return queryCollect(BuildUrl(QStringLiteral("besleist.php"), keys, TPellixEnc::Utf8, false)) == QLatin1String("1");
}

// Skips CollectError, so an error answer reaches the caller with its marker and leaves no entry in
// MessageList.
QString TPellix::QueryZeitparam() { return get(BuildUrl(QStringLiteral("GetZeitparam.php"), {}, TPellixEnc::Utf8)); }

// Returns the raw bytes and leaves the decoding to the reader of the answer. CollectError works on
// a copy of the text, so an error answer keeps its "ERROR:" in the bytes. An invalid date is sent
// as an empty value.
QByteArray TPellix::QueryZeitenByDate(const QDate& from, const QDate& to)
{
    const QString fmt = QStringLiteral("yyyy-MM-dd");
    const QString url = BuildUrl(QStringLiteral("zeiten_prjxml.php"),
                                 {{QStringLiteral("DateVon"), from.toString(fmt)}, {QStringLiteral("DateBis"), to.toString(fmt)},
                                  {QStringLiteral("UTF8"), QStringLiteral("1")}, {QStringLiteral("Version"), QStringLiteral("3")}},
                                 TPellixEnc::Utf8);
    const THttpAnswer a = m_http->GetAnswer(url);
    QString text = a.Text;
    CollectError(text);
    return a.Bytes;
}

// The account travels in the address, with the user under "Ma", and the record in the form body.
// An answer without a readable id gives -1, while a broken connection throws; the form is not sent
// again by itself.
qint64 TPellix::UploadZeit(const TPellixUpload& z)
{
    const QString url = BuildUrl(QStringLiteral("uploadzeit.php"),
                                 {{QStringLiteral("Firma"), Firma}, {QStringLiteral("Pass"), Password}, {QStringLiteral("Ma"), Username}},
                                 TPellixEnc::Utf8, false);
    const THttpForm form{{QStringLiteral("ID"), QString::number(z.ID)},
                         {QStringLiteral("Datum"), z.Datum.toString(QStringLiteral("yyyy-MM-dd"))},
                         {QStringLiteral("ZeitVon"), z.ZeitVon},
                         {QStringLiteral("ZeitBis"), z.ZeitBis},
                         {QStringLiteral("Pause"), z.Pause},
                         {QStringLiteral("Projekt"), z.Projekt},
                         {QStringLiteral("Teillst"), z.Teillst},
                         {QStringLiteral("Vorgang"), z.Vorgang},
                         {QStringLiteral("Taetig"), z.Taetig},
                         {QStringLiteral("BesLeist"), z.BesLeist ? QStringLiteral("1") : QStringLiteral("0")},
                         {QStringLiteral("Bemerk"), z.Bemerk},
                         {QStringLiteral("Params"), z.Params}};
    QString a = m_http->Post(url, form);
    CollectError(a);
    return AnswerId(a);
}

bool TPellix::DeleteZeitenById(const QList<qint64>& ids)
{
    // Nothing to delete is a success; no request with an empty ID goes out.
    if (ids.isEmpty())
        return true;
    QStringList list;
    for (const qint64 id : ids)
        list << QString::number(id);
    // The ids 3 and 7 travel as ID=3%2C7. A refusal shows only in the return value.
    return IsOkAnswer(get(BuildUrl(QStringLiteral("delzeiten.php"), {{QStringLiteral("ID"), list.join(QLatin1Char(','))}}, TPellixEnc::Utf8)));
}

// Fetches the account only while neither company nor user is set, so a known account is kept.
// DoSync is both condition and result: while it is false no server is asked, so after a failed try
// it must be set again before another call can succeed.
void TPellixSync::CheckMobileData(QTcpSocket* client)
{
    if (!Firma.isEmpty() || !Username.isEmpty())
        return;
    try {
        GetPellixDataFromServer(client);
    } catch (const VarodanError&) {
        // No account from the server: nothing is pushed.
        Firma.clear();
        Username.clear();
        Password.clear();
    }
    // All three parts are required; a partly filled account switches the synchronisation off.
    DoSync = !Firma.isEmpty() && !Username.isEmpty() && !Password.isEmpty();
}

// Without DoSync or a connected socket, or when the line cannot be sent, the members stay as they
// are. An answer with fewer than six fields clears them.
void TPellixSync::GetPellixDataFromServer(QTcpSocket* client)
{
    if (!DoSync || !client || client->state() != QAbstractSocket::ConnectedState)
        return;
    if (!SendServerLine(client, QStringLiteral("GETMOBILEDATA")))
        return;
    const QString line = ReadServerLine(client);
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() < 6) {
        Firma.clear();
        Username.clear();
        Password.clear();
        return;
    }
    Firma = f.at(3);
    Username = f.at(4);
    // A password may contain commas, so everything from the sixth field on is joined again:
    // a,b,c,F,U,p,q gives the company F, the user U and the password "p,q". Trimming removes the
    // line end along with outer blanks.
    Password = f.mid(5).join(QLatin1Char(',')).trimmed();
}

// The object is created on the first call, with the address and database name of that moment;
// later changes have to be set on it.
TPellixSync& PellixSyncInstance()
{
    static std::unique_ptr<TPellixSync> instance = [] {
        const QString url = Global() ? Global()->PellixUrl : QString();
        std::unique_ptr<TPellixSync> s;
        try {
            s = std::make_unique<TPellixSync>(QString(), QString(), QString(), url);
        } catch (const VarodanError&) {
            // A refused address must not keep the shared object from existing, so it is built with
            // an empty one instead.
            s = std::make_unique<TPellixSync>(QString(), QString(), QString(), QString());
        }
        s->PellixDatDir = CurrentDatabaseName();
        return s;
    }();
    return *instance;
}
