#pragma once

#include "VroTypes.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class TSollStdBerechnung;
class TStdSatzHistoryItem;

// One monthly total (Gesamt row) of the employee and month being balanced.
struct TProjAusgl {
    qint64 Id = 0;
    QString Nr;       // project
    QString Teillst;  // partial service
    double Std = 0.0;
    bool ausgl = false;  // takes part in the balancing
    double indsatz = 0.0;
};

// The cost-centre data a month's target hours need.
struct TUebStdMitarbeiter {
    QString Nr;
    QString Region;
    QDate EintrDat;
    QDate AustrDat;
};

// Overtime balancing: an employee whose overtime is not paid (or partly included in the
// salary) costs only his paid hours in a month, so the rates of the month's totals on projects
// that take part are lowered until the month costs exactly that. Each employee and month is
// written in one transaction; a cancel keeps the months already finished.
class TUebStdAusgleich final {
public:
    explicit TUebStdAusgleich(const QSqlDatabase& db);
    ~TUebStdAusgleich();
    TUebStdAusgleich(const TUebStdAusgleich&) = delete;
    TUebStdAusgleich& operator=(const TUebStdAusgleich&) = delete;

    // SollStunden of the employee's Soll_Ist row, else computed from his weekly hours and the
    // holidays of his region (0 when the region has none).
    double GetSollStd(const TUebStdMitarbeiter& ma, const QDate& Monat);
    // Balances one employee and month; shi is the rate entry valid in the month, or none.
    // Returns the rows with their rates as written.
    std::vector<TProjAusgl> MonatAusgleichen(const QString& Nr, const QDate& Monat, double SollStd,
                                             const TStdSatzHistoryItem* shi);
    // A range of months (AlleMon: every month of Gesamt; else EditMonat1text to EditMonat2text,
    // "yyyymm") for all staff (AlleMa) or the employee with the short name EditMatext. A run in
    // its own wait window answers its closing information for the caller to show (cancelled:
    // text 2261; done, with MitMsg: 2260); otherwise the answer is empty.
    QString AusgleichRechnen(bool MitWaitbox, bool AlleMon, bool AlleMa, const QString& EditMonat1text,
                          const QString& EditMonat2text, const QString& EditMatext, bool MitMsg);

    void SetOnSetProgress(TOnSetProgress handler) { m_onSetProgress = std::move(handler); }
    // A flag that cancels the run after the current month (not owned).
    void SetCancelFlag(const std::atomic<bool>* flag) { m_cancel = flag; }

private:
    QSqlDatabase m_db;
    std::unique_ptr<TSollStdBerechnung> m_sollStdBer;
    TOnSetProgress m_onSetProgress;
    const std::atomic<bool>* m_cancel = nullptr;
};
