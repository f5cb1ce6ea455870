#pragma once

#include <QDateTime>

#include <memory>

class TSollStdBerechnung;
class TWaitDialog;
struct ReadOnlyResult;

// The figures of the two runs. A run works on a copy and keeps it only when it ends normally.
struct TRiz7Werte {
    double Umsatz = 0.0;
    double GK = 0.0;
    double AnzMa = 0.0;
    double GehaltJahr = 0.0;
    double SozLast = 0.0;
    double EKausPK = 0.0;
    double GesFH = 0.0;
    double ArbKost = 0.0;
    double PrjStdGes = 0.0;
    double PrjStd[5] = {};
    double GesStdGes = 0.0;
    double GesStd[5] = {};
    double EK = 0.0;
    double P1 = 0.0, P2 = 0.0, P3 = 0.0, P4 = 0.0, P5 = 0.0, P6 = 0.0, P7 = 0.0;
    double P4_[5] = {};
    double GesFHSonst = 0.0, GesPKSonst = 0.0, GesSKSonst = 0.0, GKSonst = 0.0, PrjStdSonst = 0.0;
    double PK_Anteil = 0.0, FH_Anteil = 0.0, SK_Anteil = 0.0;
    double AuftrSum = 0.0;
    double AuftrBestand = 0.0;
    double SelbstkostenBisher = 0.0;
    bool Riz7Berechnet = false;
    bool SonstigeBerechnet = false;
};

// The office's key figures from the monthly totals (Gesamt), invoices, projects and the
// employees' weekly-hour and salary histories. Tables this database lacks count as empty.
class TRiz7 final {
public:
    TRiz7();
    ~TRiz7();
    TRiz7(const TRiz7&) = delete;
    TRiz7& operator=(const TRiz7&) = delete;

    const TRiz7Werte& Werte() const { return m_w; }
    double Umsatz() const { return m_w.Umsatz; }
    double GK() const { return m_w.GK; }
    double AnzMa() const { return m_w.AnzMa; }
    double ArbKost() const { return m_w.ArbKost; }
    double PrjStdGes() const { return m_w.PrjStdGes; }
    double GesStdGes() const { return m_w.GesStdGes; }
    double PrjStdOfTyp(int MaTyp) const { return inKind(MaTyp) ? m_w.PrjStd[MaTyp] : 0.0; }
    double GesStdOfTyp(int MaTyp) const { return inKind(MaTyp) ? m_w.GesStd[MaTyp] : 0.0; }
    double EK() const { return m_w.EK; }
    double P1() const { return m_w.P1; }
    double P2() const { return m_w.P2; }
    double P3() const { return m_w.P3; }
    double P4() const { return m_w.P4; }
    double P4OfTyp(int MaTyp) const { return inKind(MaTyp) ? m_w.P4_[MaTyp] : 0.0; }
    double P5() const { return m_w.P5; }
    double P6() const { return m_w.P6; }
    double P7() const { return m_w.P7; }
    double PK_Anteil() const { return m_w.PK_Anteil; }
    double FH_Anteil() const { return m_w.FH_Anteil; }
    double SK_Anteil() const { return m_w.SK_Anteil; }
    double AuftrSum() const { return m_w.AuftrSum; }
    double AuftrBestand() const { return m_w.AuftrBestand; }
    double SelbstkostenBisher() const { return m_w.SelbstkostenBisher; }
    bool Riz7Berechnet() const { return m_w.Riz7Berechnet; }
    bool SonstigeBerechnet() const { return m_w.SonstigeBerechnet; }
    QDateTime VonDatum() const { return m_von; }
    QDateTime BisDatum() const { return m_bis; }
    bool MitFeiertage() const { return m_mitFeiertage; }
    void SetMitFeiertage(bool on) { m_mitFeiertage = on; }

    // The period figures; both ends included. A cancel in the wait window leaves the figures
    // of before, as does an error (which passes to the caller). Answers the information for
    // the caller to show when nothing was computed (CheckStandardStd), else empty.
    QString Riz7Berechnen(const QDateTime& von, const QDateTime& bis);
    // The figures without a period; not cancellable.
    void SonstigeBerechnen();

    // Sums (NurSumme) or detail rows over the period VonDatum..BisDatum.
    void SetRgSQL(ReadOnlyResult& Query, bool NurSumme);
    void SetGKSQL(ReadOnlyResult& Query, bool NurSumme);
    void SetFHSQL(ReadOnlyResult& Query, bool NurSumme);
    void SetEkOhnePKSQL(ReadOnlyResult& Query, bool NurSumme);
    // One row per employee with booked hours; also sets the employee figures.
    void SetMaSQL(ReadOnlyResult& Query, bool NurSumme);
    // The bookings of employees of one kind (kind 0 includes none; a negative kind all), with a
    // "_Feiertage" row of holiday hours per employee who booked project hours.
    void SetPrjStdSQL(ReadOnlyResult& Query, int MaTyp);

    void QueryProgress(int PercentDone);
    void WaitBoxCancel() { m_abgebrochen = true; }
    // The information that the company's weekly standard hours are below 0.1; empty when
    // they are not.
    static QString CheckStandardStd();

private:
    static bool inKind(int MaTyp) { return MaTyp >= 0 && MaTyp < 5; }
    bool abgebrochen();
    void processMessages();
    // Costs of Gesamt in the period, itemised or summed as sumName; fromWhere holds the joins
    // and the condition after "FROM Gesamt".
    void gesamtKostenSQL(ReadOnlyResult& Query, bool NurSumme, const QString& sumName, const QString& fromWhere);

    TRiz7Werte m_w;
    QDateTime m_von;
    QDateTime m_bis;
    int m_gesProgress = 0;
    int m_aktProgress = 0;
    int m_anzQueries = 0;
    bool m_abgebrochen = false;
    bool m_mitFeiertage = true;
    std::unique_ptr<TWaitDialog> m_waitBox;
    std::unique_ptr<TSollStdBerechnung> m_sollStdBer;
};
