/*
 * Runs one recalculation for a window and reports it through signals, either in this process with
 * TRechnenWork or on a server that gets a command line and answers in text lines. Start chooses
 * the way by whether a client socket is set. Locally the callbacks of the work are passed on as
 * signals, mostly from a worker thread; on the server way each line goes through
 * TRechnenServerLines::Feed, which turns it into an action. Both ways end in finish, which emits
 * Finished once, and m_running makes later events and calls ineffective. An object can be started
 * only once.
 */
#include "RechnenRun.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "EngineErrorNotice.h"
#include "ExceptionText.h"
#include "NetUtil.h"
#include "ProgramInfo.h"
#include "RechnenWork.h"
#include "Sprache.h"
#include "TextFunctions.h"
#include "VarodanError.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr int kRechnenHelpContext = 170;
constexpr qint64 kProgressIntervalMs = 100;

// Without loaded texts only the inserted text comes back, so a server's message is still shown.
QString rechnenRunText(int id, const QString& repl = QString())
{
    const TSprachStringsTxt* texts = SprachStrings();
    return texts ? texts->GetMsgString(id, repl) : repl;
}

QString boolChar(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// A plain cast would wrap around: 70000 would become 4464, whereas here it stays at 65535.
quint16 clampCount(int v) { return quint16(std::clamp(v, 0, 65535)); }

}  // namespace

// A total of 0 returns the default display and avoids the division. Record 1 of 8 is 12.5 percent
// and shows as 12, record 3 of 8 is 37.5 and shows as 38.
TRechnenAnzeige RechnenAnzeige(quint16 i, quint16 n)
{
    TRechnenAnzeige a;
    if (n == 0)
        return a;
    a.position = int(std::nearbyint(double(i) / double(n) * 100.0));  // the default mode rounds halves to even
    a.zaehlerSichtbar = true;
    a.datensatz = QString::number(i);
    a.anzahl = QString::number(n);
    a.prz = QString::number(a.position) + QStringLiteral(" %");
    return a;
}

// The command is a list of words separated by spaces, so a value with a space or line break would
// shift the words or start a second line; an empty result reports that. The employee number is
// tested only for asUrlaub, the one command that carries it. asZeiten on database "Test" with
// flag1 set and flag2 not gives "RECHNENPERSONAL Test 1 0".
QString RechnenServerCommand(TDlgRechnenAutoStart kind, bool fullRun, bool fullEdition, bool flag1, bool flag2,
                             const QString& database, const QString& maNr)
{
    const auto splits = [](const QString& s) {
        return s.contains(QLatin1Char(' ')) || s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
    };
    if (splits(database) || (kind == asUrlaub && splits(maNr)))
        return {};
    const QString db = QLatin1Char(' ') + database + QLatin1Char(' ');
    if (kind == asZeiten)
        return QStringLiteral("RECHNENPERSONAL") + db + boolChar(flag1) + QLatin1Char(' ') + boolChar(flag2);
    if (kind == asProjektKosten && fullEdition)
        return QStringLiteral("RECHNENPRJKOSTEN") + db + boolChar(flag2);
    if (kind == asUrlaub)
        return QStringLiteral("RECHNENURLAUB") + db + maNr;
    // asAlles arrives here, as does asProjektKosten outside the full edition, which then ends at
    // the last command.
    if (fullEdition && fullRun)
        return QStringLiteral("RECHNEN") + db + boolChar(flag2);
    if (fullEdition)
        return QStringLiteral("RECHNENKURZ") + db + boolChar(flag2);
    return QStringLiteral("RECHNENTIMES") + db + boolChar(flag2);
}

// Keeps its state between lines: after an "ERROR:" line the run counts as failed, and after the
// end further lines give no action.
TRechnenServerLines::Step TRechnenServerLines::Feed(const QString& line)
{
    Step step;
    if (m_ended)
        return step;
    const bool end = line == QLatin1String("RECHNENFERTIG") || line == QLatin1String("RECHNENABBRUCH");
    const bool error = line.startsWith(QLatin1String("ERROR:"));
    // Even "RECHNENFERTIG" gives brError here, because the error reported before decides the
    // result.
    if (m_error) {
        // Only the end of the failed run is awaited.
        if (end || error || line.isEmpty()) {
            m_ended = true;
            step.action = Action::Ende;
            step.result = brError;
        }
        return step;
    }
    if (line.startsWith(QLatin1String("MSG1:"))) {
        step.action = Action::Titel;
        step.text = line.mid(5);
    } else if (line.startsWith(QLatin1String("MSG2:"))) {
        const QString rest = line.mid(5);
        // "MSG2:300,1200" gives record 300 of 1200; without a comma the total is 0, which clears
        // the display.
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        step.action = Action::Progress;
        step.i = clampCount(StrToIntSafe(comma < 0 ? rest : rest.left(comma)));
        step.n = comma < 0 ? 0 : clampCount(StrToIntSafe(rest.mid(comma + 1)));
    } else if (end) {
        m_ended = true;
        step.action = Action::Ende;
        step.result = line == QLatin1String("RECHNENABBRUCH") ? brCancel : brOK;
    } else if (error) {
        m_error = true;
        step.action = Action::Problem;
        step.text = line.mid(6);
    }
    return step;
}

TRechnenRun::TRechnenRun(QObject* parent) : QObject(parent) {}

TRechnenRun::~TRechnenRun()
{
    // The worker uses m_work and this object, so it has to be over before the members go. The wait
    // lasts until the work notices the cancel.
    if (m_thread) {
        m_work->SetAbbruch(true);
        m_thread->wait();
        delete m_thread;
    }
}

// True means only that the run was accepted; its outcome comes with Finished, even when no command
// could be built.
bool TRechnenRun::Start()
{
    if (m_started || m_autoStart == asNone)
        return false;
    m_started = true;
    const bool fullEdition = !IsSmallEdition();
    if (m_client) {
        const QString command = RechnenServerCommand(m_autoStart, false, fullEdition, true, false, DatabaseName(), m_maNr);
        if (command.isEmpty()) {
            Q_EMIT Fehler({{}, {},
                           QStringLiteral("Die Neuberechnung kann nicht gestartet werden: Der Datenbankname oder die "
                                          "Mitarbeiternummer enthält ein Leerzeichen oder einen Zeilenumbruch.")});
            // finish does nothing unless m_running is set. It is queued so that Finished arrives
            // after Start has returned.
            m_running = true;
            QMetaObject::invokeMethod(this, [this] { finish(brError); }, Qt::QueuedConnection);
            return true;
        }
        startServer(command);
    } else {
        startLocal(fullEdition);
    }
    return true;
}

// Only asks for the end. The run stays active until the server answers or the work returns, and
// Finished comes from there.
void TRechnenRun::Cancel()
{
    if (!m_running)
        return;
    if (m_client) {
        QStringEncoder encode("windows-1252");
        m_client->write(QByteArray(encode(QStringLiteral("RECHNENABBRUCH"))) + "\r\n");
    } else if (m_work) {
        m_work->SetAbbruch(true);
    }
}

void TRechnenRun::queueProgress(quint16 i, quint16 n)
{
    // Called on the worker thread; the queued call emits the signal in the thread of this object.
    QMetaObject::invokeMethod(this, [this, i, n] { Q_EMIT Progress(i, n); }, Qt::QueuedConnection);
}

void TRechnenRun::startLocal(bool fullEdition)
{
    m_running = true;
    m_work = std::make_unique<TRechnenWork>();
    // Shared, because the callback, the run and the closing handler all refer to it, and the last
    // of them runs after this method has returned.
    auto result = std::make_shared<TBerechnungResult>(brOK);
    m_work->SetOnAfterBerechnung([result](TRechnenWork*, TBerechnungResult r) { *result = r; });
    // from the worker thread: queued to the window, ahead of Finished
    m_work->SetOnFehler([this](TRechnenWork*, const TActionFailure& failure) { Q_EMIT Fehler(failure); });
    m_work->SetOnSetTitel([this](TRechnenWork*, const QString& titel) {
        QMetaObject::invokeMethod(this, [this, titel] { Q_EMIT Titel(titel); }, Qt::QueuedConnection);
    });
    auto clock = std::make_shared<QElapsedTimer>();
    m_work->SetOnSetProgress([this, clock](QObject*, quint16 i, quint16 n) {
        // The window needs no more than a few pictures a second; the first and last always go.
        if (clock->isValid() && clock->elapsed() < kProgressIntervalMs && n != 0 && i != 0 && i < n)
            return;
        clock->start();
        queueProgress(i, n);
    });

    const TDlgRechnenAutoStart kind = m_autoStart;
    const QString maNr = m_maNr;
    TRechnenWork* work = m_work.get();
    // Exceptions are caught inside, since one leaving the thread's function would end the program.
    const auto run = [=, this] {
        try {
            switch (kind) {
            case asAlles: work->Berechnung(false, fullEdition, btAllgemein, QString()); break;
            case asZeiten: work->RechneZeiten(QString(), QString(), QString(), 0, 0); break;
            case asUrlaub: work->RechneUrlaub(maNr, fullEdition); break;
            case asProjektKosten: work->RechneProjektKostenHierarchie(nullptr); break;
            case asNone: break;
            }
            // For asAlles the result has already come through the callback set above; the other
            // kinds have only the cancel flag to tell.
            if (kind != asAlles)
                *result = work->Abbruch() ? brCancel : brOK;
        } catch (const std::exception& e) {
            *result = brError;
            Q_EMIT Fehler({std::current_exception(), rechnenRunText(5130),
                           rechnenRunText(5130) + QLatin1Char('\n') + ExceptionText(e)});
        }
    };
    // The project tree belongs to the main thread; so do the full edition's roll-ups.
    if (kind == asProjektKosten || (kind == asAlles && fullEdition)) {
        // Blocks until the work is done. finish is queued behind the titles and progress posted
        // meanwhile, so Finished stays last.
        run();
        QMetaObject::invokeMethod(this, [this, result] { finish(*result); }, Qt::QueuedConnection);
        return;
    }
    m_thread = QThread::create([run] {
        run();
        // Qt allows a database connection to be used only in the thread that opened it, so the
        // worker closes its own before it ends.
        CloseThreadConnections();
    });
    connect(m_thread, &QThread::finished, this, [this, result] { finish(*result); });
    m_thread->start();
}

void TRechnenRun::startServer(const QString& command)
{
    m_running = true;
    m_readTimer = new QTimer(this);
    m_readTimer->setSingleShot(true);
    m_readTimer->setTimerType(Qt::PreciseTimer);
    connect(m_readTimer, &QTimer::timeout, this, &TRechnenRun::serverTimeout);
    connect(m_client, &QTcpSocket::readyRead, this, &TRechnenRun::readServer);
    connect(m_client, &QTcpSocket::disconnected, this, &TRechnenRun::serverTimeout);
    QStringEncoder encode("windows-1252");
    m_client->write(QByteArray(encode(command)) + "\r\n");
    // Started again with each line received, so it limits the silence between two lines and not
    // the length of the run.
    m_readTimer->start(kServerReadTimeoutMs);
    readServer();  // lines that came before the command are not ours, but a dead link shows at once
}

void TRechnenRun::readServer()
{
    if (!m_running || !m_client)
        return;
    QStringDecoder decode("windows-1252");
    // m_running is tested for each line, since a slot called by one of the signals may have ended
    // the run.
    while (m_running && m_client->canReadLine()) {
        QByteArray bytes = m_client->readLine();
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        m_readTimer->start(kServerReadTimeoutMs);
        const TRechnenServerLines::Step step = m_lines.Feed(decode(bytes));
        switch (step.action) {
        case TRechnenServerLines::Action::Titel:
            Q_EMIT Titel(step.text);
            Q_EMIT Progress(0, 0);
            break;
        case TRechnenServerLines::Action::Progress: Q_EMIT Progress(step.i, step.n); break;
        case TRechnenServerLines::Action::Problem:
            Q_EMIT Problem(rechnenRunText(2283, step.text), kRechnenHelpContext);
            break;
        case TRechnenServerLines::Action::Ende: finish(step.result); return;
        case TRechnenServerLines::Action::None: break;
        }
    }
    // A line without its end beyond any reply's size is no answer of the server.
    if (m_running && m_client->bytesAvailable() > kServerMaxReplyBytes) {
        // On a live connection abort emits disconnected, which already leads to serverTimeout; the
        // direct call then finds m_running cleared and reports nothing twice.
        m_client->abort();
        serverTimeout();
    }
}

void TRechnenRun::serverTimeout()
{
    if (!m_running)
        return;
    Q_EMIT Problem(rechnenRunText(2280), kRechnenHelpContext);
    finish(brError);
}

void TRechnenRun::finish(TBerechnungResult result)
{
    if (!m_running)
        return;
    // Cleared before the signal goes out, so a slot that gets back here cannot cause a second
    // Finished.
    m_running = false;
    if (m_readTimer)
        m_readTimer->stop();
    // The socket is not closed here; cutting the connections keeps its later lines or its closing
    // from reaching this object.
    if (m_client)
        disconnect(m_client, nullptr, this, nullptr);
    Q_EMIT Finished(result);
}
