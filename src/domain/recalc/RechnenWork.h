#pragma once

#include "EngineErrorNotice.h"
#include "VroTypes.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

class QSqlDatabase;
class QThread;
class TPrjTreeItem;

// Where a run inside the program's server reports to: one line per call, without line end
// ("MSG1:" title, "MSG2:" progress, "ERROR:" failure). The server encodes and sends them.
class TRechnenClient {
public:
    virtual ~TRechnenClient() = default;
    virtual void WriteLine(const QString& line) = 0;
};

class TRechnenWork;
using TOnAfterBerechnung = std::function<void(TRechnenWork* sender, TBerechnungResult brResult)>;
using TOnSetTitel = std::function<void(TRechnenWork* sender, const QString& Titel)>;
using TOnFehler = std::function<void(TRechnenWork* sender, const TActionFailure& failure)>;

// Rebuilds the derived figures (monthly totals, project costs, holiday and overtime balances)
// from the recorded times. Works on the calling thread's connection to the current database,
// so a dialog may run it on a worker thread; Abbruch may be set from any thread. Each step
// that resets and re-sums figures runs in one transaction: a cancel or an error rolls it back.
class TRechnenWork final : public QObject {
public:
    TRechnenWork();
    ~TRechnenWork() override;

    // Chooses the steps by kind and edition (Varodan: the full edition), reports the end
    // through the log or OnAfterBerechnung and reports errors instead of raising them: to the
    // log (silent), to the server's client, else to OnFehler (before OnAfterBerechnung).
    void Berechnung(bool alles, bool Varodan, TBerechnungTyp fBerechnungTyp, const QString& MaNr);

    // Monthly totals: one group (AktNr with AktMon and AktYear), one employee (AktNr alone)
    // or everything.
    void RechneZeiten(const QString& AktNr, const QString& AktPrj, const QString& AktTeillst,
                      quint16 AktMon, quint16 AktYear);
    // Project and partial-service totals and the actual hours of Soll_Ist from Gesamt; with
    // alles false nothing is computed.
    void RechneProjektKosten(bool alles);
    void RechneUrlaubsStundenAusZeiten();
    // Hours of Soll_Ist and the running balances of one employee, or of all for an empty MaNr.
    void RechneUrlaub(const QString& MaNr, bool Varodan);
    // Roll-ups of the process-wide project tree (main thread only); nullptr: the whole tree.
    void RechneProjektKostenHierarchie(TPrjTreeItem* ptiTop);
    void RechneHierarchie(TPrjTreeItem* ptiTop, bool MitRechnungen);
    // Overtime balancing of all employees: every month, or from the recalculation date on.
    void RechneUeberstAusgl(bool alles);

    // Reporting channels.
    void SetTitel(const QString& titel);
    void SetProgress(QObject* Sender, quint16 AktValue, quint16 MaxValue);
    void ClearLog();

    bool Abbruch() const { return m_abbruch.load(); }
    void SetAbbruch(bool value) { m_abbruch.store(value); }
    QString AktBerechnung() const { return m_aktBerechnung; }
    bool OhneAbgeschlossen() const { return m_ohneAbgeschlossen; }
    void SetOhneAbgeschlossen(bool value) { m_ohneAbgeschlossen = value; }
    bool Silent() const { return m_silent; }
    void SetSilent(bool value) { m_silent = value; }
    QString LogFileName() const { return m_logFileName; }
    void SetLogFileName(const QString& name) { m_logFileName = name; }
    // The server's client of this run, or none; not owned.
    TRechnenClient* Client() const { return m_client; }
    void SetClient(TRechnenClient* client) { m_client = client; }
    // The server thread running the engine: its interruption request cancels the run.
    QThread* Thread() const { return m_thread; }
    void SetThread(QThread* thread) { m_thread = thread; }

    void SetOnAfterBerechnung(TOnAfterBerechnung handler) { m_onAfterBerechnung = std::move(handler); }
    void SetOnSetProgress(TOnSetProgress handler) { m_onSetProgress = std::move(handler); }
    void SetOnSetTitel(TOnSetTitel handler) { m_onSetTitel = std::move(handler); }
    void SetOnFehler(TOnFehler handler) { m_onFehler = std::move(handler); }

private:
    void beginStep(const QString& titel);
    void progress(qint64 i, qint64 n);  // to the event only, wrapped to 16 bits
    void writeClient(const QString& line) const;
    void appendLog(const QString& text) const;
    // A failed reload of the tree: an engine error through its presenter, else to the run's
    // log or client, as the run's other errors go; the run goes on with what was read.
    void sayTreeLoadFailure(const std::optional<TActionFailure>& failure) const;
    bool pollAbbruch();  // takes the thread's interruption request over
    void afterBerechnung(TBerechnungResult result);
    void requireMainThread() const;
    static QString archivMonat();
    static QString rechnenText(int id);

    std::atomic<bool> m_abbruch{false};
    bool m_inBerechnung = false;  // steps reset Abbruch only when called on their own
    QString m_aktBerechnung;
    bool m_ohneAbgeschlossen = true;
    bool m_silent = false;
    QString m_logFileName;
    TRechnenClient* m_client = nullptr;
    QThread* m_thread = nullptr;
    TOnAfterBerechnung m_onAfterBerechnung;
    TOnSetProgress m_onSetProgress;
    TOnSetTitel m_onSetTitel;
    TOnFehler m_onFehler;
};
