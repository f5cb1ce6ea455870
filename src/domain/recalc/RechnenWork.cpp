/*
 * Runs a recalculation from start to end: it picks the steps by kind and edition, executes them in
 * order and turns an exception into a reported result. Titles go to one channel, in the order log
 * file, server client, handler, so the channel has to be set before Berechnung is called. The
 * steps share the cancel flag, which they poll or pass on, and the current step's title, which
 * error texts use to say where the run failed. The project tree steps work on a process-wide tree
 * and refuse to run outside the main thread.
 */
#include "RechnenWork.h"

#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "DateFunctions.h"
#include "EngineErrorNotice.h"
#include "ExceptionText.h"
#include "FormatSettings.h"
#include "Global.h"
#include "GlobalFunctions.h"
#include "GlobalLookups.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "UebStdAusgleich.h"
#include "VarodanError.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlDatabase>
#include <QDateTime>
#include <QFile>
#include <QStringEncoder>
#include <QThread>

#include <exception>

namespace {

// Gives the kind of error for the log line; an exception of neither class is logged as plain
// "Exception".
QString rechnenErrorClass(const std::exception& e)
{
    if (dynamic_cast<const DatabaseError*>(&e))
        return QStringLiteral("DatabaseError");
    if (dynamic_cast<const VarodanError*>(&e))
        return QStringLiteral("VarodanError");
    return QStringLiteral("Exception");
}

// Resets the "inside Berechnung" mark however the dispatcher ends.
class RechnenDispatchMark final {
public:
    explicit RechnenDispatchMark(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RechnenDispatchMark() { m_flag = false; }
    // Not copyable: the destructor of a copy would clear the mark while the dispatcher is still
    // running.
    RechnenDispatchMark(const RechnenDispatchMark&) = delete;
    RechnenDispatchMark& operator=(const RechnenDispatchMark&) = delete;

private:
    bool& m_flag;
};

}  // namespace

TRechnenWork::TRechnenWork() : m_logFileName(SettingsDir() + QStringLiteral("RechnenLog.txt")) {}

TRechnenWork::~TRechnenWork() = default;

// A server may run without the language file: the texts are then empty.
QString TRechnenWork::rechnenText(int id)
{
    const TSprachStringsTxt* texts = SprachStrings();
    return texts ? texts->LoadStr(id) : QString();
}

QString TRechnenWork::archivMonat()
{
    // never a null text: bound, that would be NULL and no month would lie after it
    const TGlobal* global = Global();
    return global && !global->ArchivMonat.isNull() ? global->ArchivMonat : QStringLiteral("");
}

// Inside Berechnung the cancel flag is left alone; otherwise a cancel arriving between two steps
// would be wiped out by the next step's start. A step called directly clears what an earlier run
// left behind.
void TRechnenWork::beginStep(const QString& titel)
{
    if (!m_inBerechnung)
        m_abbruch.store(false);
    // Set before SetTitel, which passes this member and not its argument to the title handler.
    m_aktBerechnung = titel;
    SetTitel(titel);
}

// The first channel that applies takes the title: a silent run writes to the log even if a client
// or a handler is set.
void TRechnenWork::SetTitel(const QString& titel)
{
    if (m_silent) {
        const FormatSettings& fs = formatSettings();
        const QString stamp =
            QDateTime::currentDateTime().toString(fs.shortDateFormat + QLatin1Char(' ') + fs.longTimeFormat);
        appendLog(stamp + QLatin1Char(' ') + titel + QStringLiteral("\r\n"));
    } else if (m_client) {
        writeClient(QStringLiteral("MSG1:") + titel);
    } else if (m_onSetTitel) {
        // the step's title, also when the step reports an intermediate one
        m_onSetTitel(this, m_aktBerechnung);
    }
}

// Reports to the handler and the client alike, while progress() below serves the handler alone;
// steps using the latter write their own "MSG2:" lines if the client is to see them.
void TRechnenWork::SetProgress(QObject* Sender, quint16 AktValue, quint16 MaxValue)
{
    if (m_onSetProgress)
        m_onSetProgress(Sender, AktValue, MaxValue);
    writeClient(QStringLiteral("MSG2:%1,%2").arg(AktValue).arg(MaxValue));
}

void TRechnenWork::progress(qint64 i, qint64 n)
{
    if (m_onSetProgress)
        m_onSetProgress(this, quint16(i), quint16(n));
}

void TRechnenWork::writeClient(const QString& line) const
{
    if (m_client)
        m_client->WriteLine(line);
}

void TRechnenWork::appendLog(const QString& text) const
{
    QFile file(m_logFileName);
    // The file is opened and closed for each text. If it cannot be opened, a warning is printed
    // and the run goes on without the log.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning().noquote() << QStringLiteral("Protokoll %1 nicht schreibbar: %2").arg(m_logFileName, file.errorString());
        return;
    }
    QStringEncoder encoder("windows-1252");
    file.write(encoder.encode(text));
}

void TRechnenWork::ClearLog()
{
    QFile file(m_logFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qWarning().noquote() << QStringLiteral("Protokoll %1 nicht schreibbar: %2").arg(m_logFileName, file.errorString());
}

// Carries the thread's interruption request over into the cancel flag, so that later calls of
// Abbruch(), such as those between the steps of Berechnung, see it as well.
bool TRechnenWork::pollAbbruch()
{
    if (m_thread && m_thread->isInterruptionRequested())
        m_abbruch.store(true);
    return m_abbruch.load();
}

void TRechnenWork::afterBerechnung(TBerechnungResult result)
{
    if (m_onAfterBerechnung)
        m_onAfterBerechnung(this, result);
}

// Reports a wrong thread by exception: within Berechnung this ends as brError, while a step called
// directly passes it on to its caller.
void TRechnenWork::requireMainThread() const
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        throw VarodanError(QStringLiteral("Die Projekthierarchie kann nur im Hauptprogramm berechnet werden."));
}

// Exceptions derived from std::exception stop here and become a report plus brError, so a caller
// learns the outcome through the channels and not from the call.
void TRechnenWork::Berechnung(bool alles, bool Varodan, TBerechnungTyp fBerechnungTyp, const QString& MaNr)
{
    Q_UNUSED(alles);
    RechnenDispatchMark mark(m_inBerechnung);
    try {
        // Cleared once for the whole run, so a cancel set before the call has no effect.
        m_abbruch.store(false);
        if (m_silent)
            ClearLog();
        // The kind alone does not decide: btKostenPrj without the full edition falls through to
        // the last branch and runs the holiday steps for all employees.
        if (fBerechnungTyp == btKostenPrj && Varodan) {
            RechneProjektKostenHierarchie(nullptr);
        } else if (fBerechnungTyp == btUrlaub) {
            RechneUrlaub(MaNr, Varodan);
        } else if (!Varodan) {
            // The order matters: this step inserts missing Soll_Ist rows, which RechneUrlaub then
            // merely updates and walks. The recalculation date is marked last, so a cancelled run
            // does not count as done.
            RechneUrlaubsStundenAusZeiten();
            // a cancelled step rolled back: the following ones must not run on
            if (!Abbruch())
                RechneUrlaub(QString(), Varodan);
            if (!Abbruch())
                MarkRecalcDate(false, QDate::currentDate());
        }
        // A silent run reports its normal end in the log alone; OnAfterBerechnung is not called
        // for it.
        if (m_silent)
            SetTitel(Abbruch() ? QStringLiteral("Berechnung abgebrochen") : QStringLiteral("Berechnung beendet"));
        else
            afterBerechnung(Abbruch() ? brCancel : brOK);
    } catch (const std::exception& e) {
        // the log file names the kind of error; what a user reads (the requesting workstation's
        // box, the details of this one's) does not
        const auto stepText = [this](const QString& kind) {
            return SprachStrings() ? SprachStrings()->GetMsgString2(5140, kind, m_aktBerechnung).simplified()
                                   : QString(kind + QLatin1Char(' ') + m_aktBerechnung).trimmed();
        };
        const QString line = QStringLiteral("ERROR:") + stepText(rechnenErrorClass(e)) + QStringLiteral(": ") + ExceptionText(e);
        // The empty kind would leave a gap at the front, which simplified() or trimmed() removes.
        const QString text = stepText(QString());
        // The report goes to one place, in the same order as the titles. The handler also receives
        // the exception itself, so it can examine the cause.
        if (m_silent)
            appendLog(line);
        else if (m_client)
            writeClient(QStringLiteral("ERROR:") + text + QStringLiteral(": ") + ExceptionText(e));
        else if (m_onFehler)
            m_onFehler(this, {std::current_exception(),
                              m_aktBerechnung.isEmpty()
                                  ? rechnenText(5130)
                                  : ActionFailedText(14213, "Bei der Berechnung ist im Schritt „%s“ ein Fehler "
                                                            "aufgetreten.")
                                        .replace(QLatin1String("%s"), m_aktBerechnung),
                              rechnenText(5130) + QLatin1Char('\n') + text + QStringLiteral(": ") + ExceptionText(e)});
        else
            qWarning("%s", qUtf8Printable(line));  // nobody to tell: not lost
        // Reached after each kind of report, and for a silent run too, unlike the normal end
        // above.
        afterBerechnung(brError);
    }
}

// Returns without a word when nothing failed or when ShowEngineFailure has already dealt with it.
void TRechnenWork::sayTreeLoadFailure(const std::optional<TActionFailure>& failure) const
{
    if (!failure || ShowEngineFailure(*failure))
        return;
    const QString line = QStringLiteral("ERROR:") + failure->text;
    if (m_silent)
        appendLog(line);
    else
        writeClient(line);
}

// A null ptiTop stands for the root. The partial services are loaded before the roll-up, and
// saving comes last.
void TRechnenWork::RechneProjektKostenHierarchie(TPrjTreeItem* ptiTop)
{
    requireMainThread();
    beginStep(rechnenText(5071));
    progress(0, 0);
    TPrjTree* tree = GetPrjTree();
    // in the desktop program the tree is loaded already; the server loads it afresh
    if (m_client || m_silent)
        sayTreeLoadFailure(tree->LoadFromDB(true));
    tree->LoadTeillstFromDB();
    TPrjTreeItem* top = ptiTop ? ptiTop : tree->Root();
    tree->HierarchieRechnen(top);
    // Set directly instead of through beginStep, which would clear a cancel when the step runs on
    // its own. An error while saving is then reported under this title.
    m_aktBerechnung = QStringLiteral("Projekte speichern");
    SetTitel(m_aktBerechnung);
    tree->SaveToDB3(true, true);
}

void TRechnenWork::RechneHierarchie(TPrjTreeItem* ptiTop, bool MitRechnungen)
{
    Q_UNUSED(MitRechnungen);
    requireMainThread();
    beginStep(rechnenText(5070));
    progress(0, 0);
    TPrjTree* tree = GetPrjTree();
    if (m_client || m_silent)
        sayTreeLoadFailure(tree->LoadFromDB(true));
    tree->LoadTeillstFromDB();
    TPrjTreeItem* top = ptiTop ? ptiTop : tree->Root();
    tree->HierarchieRechnen(top);
    // Called on the item itself, so it is skipped when there is neither a given item nor a root.
    if (top)
        top->GeleistetHierarchie(0);
    tree->SaveToDB(true, false, true);
    tree->ClearChanges();
}

void TRechnenWork::RechneUeberstAusgl(bool alles)
{
    beginStep(rechnenText(5110));
    progress(0, 0);
    TUebStdAusgleich ausgleich(DatabaseConnection());
    // Goes through SetProgress, so the server's client receives the progress as well.
    ausgleich.SetOnSetProgress([this](QObject* sender, quint16 i, quint16 n) { SetProgress(sender, i, n); });
    // The balancing reads this run's own flag, so SetAbbruch from another thread stops it before
    // its next month.
    ausgleich.SetCancelFlag(&m_abbruch);
    if (alles) {
        ausgleich.AusgleichRechnen(false, true, true, QString(), QString(), QString(), true);
    } else {
        // Without alles the range runs from the month of the recalculation date through the
        // current month, again for all employees.
        const QString von = DateToMonthKey(GetBerechnenAbDatum().date());
        const QString bis = DateToMonthKey(QDate::currentDate());
        ausgleich.AusgleichRechnen(false, false, true, von, bis, QString(), true);
    }
}
