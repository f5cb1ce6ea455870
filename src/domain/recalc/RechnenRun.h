#pragma once

#include "EngineErrorNotice.h"
#include "VroTypes.h"

#include <QObject>
#include <QString>

#include <memory>

class QTcpSocket;
class QThread;
class QTimer;
class TRechnenWork;

// What the progress window shows for record i of n: n = 0 hides the counters.
struct TRechnenAnzeige {
    int position = 0;  // percent, halves to even
    bool zaehlerSichtbar = false;
    QString datensatz;
    QString anzahl;
    QString prz;  // "3 %"
};
TRechnenAnzeige RechnenAnzeige(quint16 i, quint16 n);

// The line that asks the program's server for a recalculation. Empty when the database name
// or the employee number holds a blank, CR or LF: the server splits its command at blanks.
QString RechnenServerCommand(TDlgRechnenAutoStart kind, bool fullRun, bool fullEdition, bool flag1, bool flag2,
                             const QString& database, const QString& maNr);

// The answer lines of a server run, one at a time. After "ERROR:" the rest up to an end line,
// another "ERROR:" or an empty line is read without acting; the run then ends as brError.
class TRechnenServerLines final {
public:
    enum class Action { None, Titel, Progress, Problem, Ende };
    struct Step {
        Action action = Action::None;
        QString text;  // Titel: the title; Problem: the text behind "ERROR:"
        quint16 i = 0;
        quint16 n = 0;
        TBerechnungResult result = brOK;  // Ende
    };
    Step Feed(const QString& line);
    bool Ended() const { return m_ended; }

private:
    bool m_error = false;
    bool m_ended = false;
};

// One recalculation of the progress window: locally, on a worker thread with its own
// connection (steps over the process-wide project tree on the calling thread), or on the
// program's server over a connected client. One run per object; the signals arrive on the
// thread that created it, progress at most every 100 ms.
class TRechnenRun final : public QObject {
    Q_OBJECT
public:
    explicit TRechnenRun(QObject* parent = nullptr);
    ~TRechnenRun() override;

    void SetAutoStart(TDlgRechnenAutoStart kind) { m_autoStart = kind; }
    void SetMaNr(const QString& nr) { m_maNr = nr; }
    // Connected client of the program's server; none runs locally. Not owned.
    void SetClient(QTcpSocket* client) { m_client = client; }

    // False when nothing starts: asNone or a second call. A refused command says why by Fehler
    // and ends with brError.
    bool Start();
    // Local: sets the engine's cancel flag; server: sends "RECHNENABBRUCH" and reads on.
    void Cancel();
    bool Running() const { return m_running; }

Q_SIGNALS:
    void Titel(const QString& titel);
    void Progress(quint16 i, quint16 n);
    // A problem to show with ShowRechenfehler.
    void Problem(const QString& text, int helpContext);
    // A failed run for the window to say, before Finished(brError).
    void Fehler(const TActionFailure& failure);
    void Finished(TBerechnungResult result);

private:
    void startLocal(bool fullEdition);
    void startServer(const QString& command);
    void readServer();
    void serverTimeout();
    void finish(TBerechnungResult result);
    void queueProgress(quint16 i, quint16 n);

    TDlgRechnenAutoStart m_autoStart = asNone;
    QString m_maNr;
    QTcpSocket* m_client = nullptr;
    bool m_started = false;
    bool m_running = false;
    std::unique_ptr<TRechnenWork> m_work;
    QThread* m_thread = nullptr;
    QTimer* m_readTimer = nullptr;
    TRechnenServerLines m_lines;
    qint64 m_lastProgressMs = -1;
};
