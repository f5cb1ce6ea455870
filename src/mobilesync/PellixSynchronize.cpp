#include "PellixSynchronize.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "EDBUtils.h"
#include "ExceptionText.h"
#include "Http.h"
#include "Pellix.h"
#include "PlannerStatistics.h"
#include "PellixRecords.h"
#include "PrgData.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"
#include "ZeitMirror.h"

#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <exception>

namespace {

QString syncText(int id)
{
    const TSprachStringsTxt* texts = SprachStrings();
    return texts ? texts->LoadStr(id) : QString();
}

// Downloads and checks one master list whole; false when the answer was refused (it is then in
// the client's message list).
template <class List, class Query>
bool downloadList(List& list, TPellix& client, Query query)
{
    list.Items.clear();
    const qsizetype collected = client.MessageList.size();
    const QString answer = query();
    return client.MessageList.size() == collected && list.LoadFromAnswer(answer, client.MessageList);
}

bool sameUpload(const TPellixUpload& a, const TPellixUpload& b)
{
    return a.Datum == b.Datum && a.ZeitVon == b.ZeitVon && a.ZeitBis == b.ZeitBis && a.Pause == b.Pause &&
           a.Projekt == b.Projekt && a.Teillst == b.Teillst && a.Vorgang == b.Vorgang && a.Taetig == b.Taetig &&
           a.BesLeist == b.BesLeist && a.Bemerk == b.Bemerk && a.Params == b.Params;
}

QString failureText(const std::exception& e)
{
    return THttp::RedactUrl(ExceptionText(e));
}

}  // namespace

int TPellixSynchronize::CountUnsentTimes(const QSqlDatabase& db)
{
    // the condition of the partial index, so that the count reads the index only
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT COUNT(ID) AS Anz FROM Zeiten WHERE %1")
                                    .arg(QLatin1String(kZeitenUnsentCondition)));
    return q.next() ? q.value(0).toInt() : 0;
}

int TPellixSynchronize::CountUnsentTimes() { return CountUnsentTimes(DatabaseConnection()); }

TSyncAccount TSyncAccount::FromPrgData()
{
    const TPrgData& p = PrgData();
    return {p.Firma, p.Username, p.Password, p.RealUrl(), p.FirstSyncDate(), p.UnconfirmedIds};
}

TDownLoadThread::TDownLoadThread(bool DoDownload, bool DoSyncZeiten, bool DoClearBefore, const TSyncAccount& account,
                                 QObject* parent)
    : QObject(parent), m_doDownload(DoDownload), m_doSyncZeiten(DoSyncZeiten), m_doClearBefore(DoClearBefore),
      m_account(account)
{
}

TDownLoadThread::~TDownLoadThread()
{
    if (m_thread) {
        m_thread->requestInterruption();
        m_thread->wait();
        delete m_thread;
    }
}

void TDownLoadThread::Start()
{
    if (m_started)
        return;
    m_started = true;
    m_running = true;
    m_thread = QThread::create([this] {
        try {
            ExecuteSync();
        } catch (const std::exception& e) {
            if (dynamic_cast<const THttpCancelled*>(&e) || stopped()) {
                m_cancelled = true;
            } else {
                m_error = failureText(e);
                if (m_error.isEmpty())
                    m_error = QStringLiteral("?");
            }
        }
        CloseThreadConnections();
    });
    connect(m_thread, &QThread::finished, this, &TDownLoadThread::finish);
    m_thread->start();
}

void TDownLoadThread::Terminate()
{
    if (m_thread && m_running)
        m_thread->requestInterruption();
}

bool TDownLoadThread::stopped() const { return QThread::currentThread()->isInterruptionRequested(); }

void TDownLoadThread::notify(int textId)
{
    const QString msg = syncText(textId);
    QMetaObject::invokeMethod(
        this,
        [this, msg] {
            m_notifyMsg = msg;
            Q_EMIT ThreadNotify(msg);
        },
        Qt::QueuedConnection);
}

void TDownLoadThread::finish()
{
    m_running = false;
    Q_EMIT Finished();
}

void TDownLoadThread::ExecuteSync()
{
    m_messages.clear();
    m_counter = TSyncCounter();
    m_unconfirmed = QSet<qint64>(m_account.Unconfirmed.cbegin(), m_account.Unconfirmed.cend());
    m_isVarodan = false;
    m_cancelled = false;
    TPellix client(m_account.Firma, m_account.Username, m_account.Password, m_account.Url);
    client.HTTP().IdleTimeoutMs = HttpIdleTimeoutMs;
    client.HTTP().TotalTimeoutMs = HttpTotalTimeoutMs;
    m_counter.SyncUrl = client.PellixUrl();
    const QSqlDatabase db = DatabaseConnection();
    m_params = std::make_unique<TAllParams>(true);
    // The time parameters as this connection reads them; the upload sends their values.
    TProjektParamList* zeitParams = m_params->ZeitParams();
    if (zeitParams && TableExists(db, zeitParams->DefDatName()))
        zeitParams->LoadParamDef();
    try {
        if (m_doDownload)
            downloadMasterData(client, db);
        if (m_doSyncZeiten && !stopped())
            syncZeiten(client, db);
        // Every step ran only when the stop did not come before the log.
        if (stopped())
            m_cancelled = true;
        else
            client.WriteLog();
    } catch (...) {
        m_messages = client.MessageList;
        throw;
    }
    m_messages = client.MessageList;
    // a mirror that emptied and filled the tables leaves new contents to plan for
    if (m_doClearBefore && !m_cancelled)
        RefreshPlannerStatistics(db);
}

void TDownLoadThread::downloadMasterData(TPellix& client, const QSqlDatabase& db)
{
    TPellixProjektList prj;
    TPellixTeillstList tl;
    TPellixVorgangList vg;
    TPellixTaetigList tt;
    // The counters of the lists mirrored so far, also when a stop ends the step.
    const auto count = [&] {
        m_counter.PrjEmpfNeu = prj.AnzNeu;
        m_counter.PrjEmpfDel = prj.AnzDel;
        m_counter.TeillstEmpfNeu = tl.AnzNeu;
        m_counter.TeillstEmpfDel = tl.AnzDel;
        m_counter.VorgangEmpfNeu = vg.AnzNeu;
        m_counter.VorgangEmpfDel = vg.AnzDel;
        m_counter.TaetigEmpfNeu = tt.AnzNeu;
        m_counter.TaetigEmpfDel = tt.AnzDel;
    };
    if (m_doClearBefore) {
        // All four lists first: the tables are emptied and filled only when every list came.
        notify(12304);
        bool complete = downloadList(prj, client, [&client] { return client.QueryPrj(); });
        notify(12305);
        m_isVarodan = client.QueryBesleist();
        if (stopped())
            return;
        notify(12306);
        complete = downloadList(tl, client, [&client] { return client.QueryTeillst(QString()); }) && complete;
        if (stopped())
            return;
        notify(12307);
        complete = downloadList(vg, client, [&client] { return client.QueryVorg(QString()); }) && complete;
        if (stopped())
            return;
        notify(12308);
        complete = downloadList(tt, client, [&client] { return client.QueryTaetig(); }) && complete;
        if (stopped())
            return;
        if (complete) {
            notify(12303);
            Transaction tx(db);
            for (const char* table : {"Projekte", "Teilleistungen", "Vorgaenge", "Taetigkeiten"})
                ExecSql(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            prj.SaveToDB(db);
            tl.SaveToDB(db);
            vg.SaveToDB(db);
            tt.SaveToDB(db);
            tx.commit();
            count();
        }
    } else {
        notify(12304);
        prj.LoadFromServer(client, db);
        count();
        notify(12305);
        m_isVarodan = client.QueryBesleist();
        if (stopped())
            return;
        notify(12306);
        tl.LoadFromServer(client, db);
        count();
        if (stopped())
            return;
        notify(12307);
        vg.LoadFromServer(client, db);
        count();
        if (stopped())
            return;
        notify(12308);
        tt.LoadFromServer(client, db);
        count();
    }
    if (stopped())
        return;
    notify(12317);
    syncZeitParams(client, db);
}

void TDownLoadThread::syncZeitParams(TPellix& client, const QSqlDatabase& db)
{
    TProjektParamList* oldList = m_params->ZeitParams();
    if (!oldList || !TableExists(db, oldList->DefDatName()))
        return;
    const QString xml = client.QueryZeitparam().trimmed();
    // An error page or an empty answer is no list: it would drop every time parameter.
    if (xml.isEmpty() || !xml.startsWith(QLatin1Char('<')) || xml.startsWith(QStringLiteral("<br"))) {
        QString a = xml;
        if (a.startsWith(QStringLiteral("ERROR:")))
            a.remove(0, 6);
        client.MessageList << THttp::RedactUrl(a.isEmpty() ? QStringLiteral("(leere Antwort)") : a);
        return;
    }
    auto fresh = std::make_unique<TAllParams>(true);
    TProjektParamList* newList = fresh->ZeitParams();
    newList->SetAsXML(xml);
    oldList->CheckChanges(*newList, m_counter.ZeitParamNeu, m_counter.ZeitParamEdit, m_counter.ZeitParamDel);
    if (m_counter.ZeitParamNeu == 0 && m_counter.ZeitParamEdit == 0 && m_counter.ZeitParamDel == 0)
        return;
    // Saves the definitions and reshapes the value table in one transaction.
    ConvertParamFields(*oldList, *newList);
    m_params = std::move(fresh);
    // The process-wide definitions belong to the main thread: it rereads them after the commit.
    QMetaObject::invokeMethod(
        this,
        [] {
            if (AllParams() && AllParams()->ZeitParams())
                AllParams()->ZeitParams()->LoadParamDef();
        },
        Qt::QueuedConnection);
}

void TDownLoadThread::syncZeiten(TPellix& client, const QSqlDatabase& db)
{
    notify(12309);
    const TProjektParamList* zeitParams = m_params->ZeitParams();
    if (zeitParams && !TableExists(db, zeitParams->DatName()))
        zeitParams = nullptr;
    TPellixZeitList unsent(zeitParams);
    unsent.LoadFromDB(db, m_account.Username, true);
    // An entry without a service id may have reached the service in a run that ended before
    // its answer came: a listed copy with every typed value the same tells, and its id is taken
    // instead of sending a second copy.
    const bool anyNew = std::any_of(unsent.Items.cbegin(), unsent.Items.cend(),
                                    [](const TPellixZeit& z) { return !z.geloescht && z.MobileID <= 0; });
    TPellixZeitList onService;
    bool newMayGo = true;
    QSet<qint64> taken;
    if (anyNew) {
        const qsizetype collected = client.MessageList.size();
        const QByteArray xml = client.QueryZeitenByDate(m_account.FirstSyncDate, QDate::currentDate());
        // Without the list a new entry could go twice: it waits for the next run.
        newMayGo = client.MessageList.size() == collected && onService.LoadFromXML(xml, client.MessageList);
        // An id a local row holds already is another entry.
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT DISTINCT IdMobile FROM Zeiten WHERE IdMobile > 0"));
        while (q.next())
            taken.insert(q.value(0).toLongLong());
    }
    QList<qint64> delMobile, delLocal, delNeverSent;
    for (const TPellixZeit& z : unsent.Items) {
        if (z.geloescht) {
            if (z.MobileID < 0) {
                delNeverSent << z.ID;  // the service never had it
            } else {
                delMobile << z.MobileID;
                delLocal << z.ID;
            }
            continue;
        }
        if (stopped())
            return;
        // A listed entry in the same slot with other values is another entry: this one goes
        // up beside it and the run says so, so that neither replaces the other unseen.
        qint64 sameSlot = -1;
        if (z.MobileID <= 0) {
            if (!newMayGo)
                continue;
            const TSentMatch known = MatchSentZeit(z, m_account.Username, onService.Items, taken);
            if (known.MobileID > 0) {
                taken.insert(known.MobileID);
                m_unconfirmed.insert(known.MobileID);
                commitUpload(db, z, known.MobileID);
                client.MessageList << QStringLiteral("Zeit vom %1, %2 bis %3, war schon beim mobilen Dienst angekommen "
                                                     "(Eintrag %4); sie wurde nicht noch einmal gesendet")
                                          .arg(z.Datum.toString(QStringLiteral("dd.MM.yyyy")),
                                               z.ZeitVon.toString(QStringLiteral("HH:mm")),
                                               z.ZeitBis.toString(QStringLiteral("HH:mm")))
                                          .arg(known.MobileID);
                continue;
            }
            sameSlot = known.SameSlot;
        }
        const qsizetype collected = client.MessageList.size();
        const qint64 id = client.UploadZeit(z.ToUpload());
        if (id <= 0) {
            // Refused (an error or "ID=-1"): left unsent, tried again next run.
            if (client.MessageList.size() == collected)
                client.MessageList << QStringLiteral("Zeit vom %1, %2 bis %3, vom mobilen Dienst abgelehnt")
                                          .arg(z.Datum.toString(QStringLiteral("dd.MM.yyyy")),
                                               z.ZeitVon.toString(QStringLiteral("HH:mm")),
                                               z.ZeitBis.toString(QStringLiteral("HH:mm")));
            continue;
        }
        if (z.MobileID < 0)
            ++m_counter.ZeitSendNeu;
        else
            ++m_counter.ZeitSendEdit;
        taken.insert(id);
        m_unconfirmed.insert(id);
        commitUpload(db, z, id);
        if (sameSlot > 0)
            client.MessageList << QStringLiteral("Zeit vom %1, %2 bis %3, als neuer Eintrag gesendet: der mobile Dienst "
                                                 "führt zur selben Zeit den Eintrag %4 mit anderen Angaben; beide bleiben erhalten")
                                      .arg(z.Datum.toString(QStringLiteral("dd.MM.yyyy")),
                                           z.ZeitVon.toString(QStringLiteral("HH:mm")),
                                           z.ZeitBis.toString(QStringLiteral("HH:mm")))
                                      .arg(sameSlot);
    }
    if (stopped())
        return;
    TPellixZeitList::DeleteFomDB(db, delNeverSent);
    if (!delMobile.isEmpty()) {
        m_counter.ZeitSendDel = int(delMobile.size());
        notify(12310);
        if (client.DeleteZeitenById(delMobile))
            TPellixZeitList::DeleteFomDB(db, delLocal);
    }
    if (stopped())
        return;
    notify(12311);
    TPellixZeitList received(zeitParams);
    // What was confirmed since the last complete list may be missing from a lagging one.
    received.KeepMobileIDs = m_unconfirmed;
    received.LoadFromServer(client, db, m_account.Username, m_account.FirstSyncDate);
    if (received.Complete)
        m_unconfirmed.clear();
    m_counter.ZeitEmpfNeu = received.AnzNeu;
    m_counter.ZeitEmpfDel = received.AnzDel;
}

void TDownLoadThread::commitUpload(const QSqlDatabase& db, const TPellixZeit& sent, qint64 mobileId)
{
    const SqlDialect& d = SqlDialect::of(db);
    Transaction tx(db);
    // Writing first takes the row (and, in SQLite, the database) before it is compared.
    QSqlQuery upd = PrepareQuery(db, QStringLiteral("UPDATE Zeiten SET IdMobile = :idm WHERE ID = :id"));
    d.bindValue(upd, QStringLiteral(":idm"), mobileId);
    d.bindValue(upd, QStringLiteral(":id"), sent.ID);
    ExecQuery(upd);
    const TProjektParamList* zeitParams = m_params->ZeitParams();
    if (zeitParams && !TableExists(db, zeitParams->DatName()))
        zeitParams = nullptr;
    TPellixZeitList now(zeitParams);
    now.LoadFromDB(db, m_account.Username, false, sent.ID);
    // Sent only while the row holds what went out: an entry edited meanwhile goes again.
    if (now.Items.size() == 1 && !now.Items.front().geloescht && sameUpload(now.Items.front().ToUpload(), sent.ToUpload())) {
        QSqlQuery ges = PrepareQuery(db, QStringLiteral("UPDATE Zeiten SET Gesendet = 1 WHERE ID = :id"));
        d.bindValue(ges, QStringLiteral(":id"), sent.ID);
        ExecQuery(ges);
    }
    tx.commit();
}
