#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// Language text nr, or the German fallback when the program has none loaded (or lacks it).
QString MasterdataText(int nr, const char* fallback);

// The hourly-rate option: order sum, rate and budget hours of a partial service follow each
// other while it is on. Process-wide, off at every start.
bool StdSatzOptionOn();
void SetStdSatzOption(bool on);

// The three coupled values of one partial service.
struct TTlWerte {
    double AuftrSum = 0.0;
    double StdSatz = 0.0;
    double SollStd = 0.0;
};
enum class TTlFeld { AuftrSum, StdSatz, SollStd, Geleistet };

// The values after the user changed one of them (already in v). A changed rate gives hours
// from the order sum, else the order sum from the hours; changed hours give the rate from the
// order sum. Budget hours of 0 keep the rate (there is nothing to divide by). With the option
// off nothing follows.
TTlWerte TlKopplung(TTlWerte v, TTlFeld changed, bool optionOn);

// One row's order sum and percent done, for the roll-up into the project.
struct TTlSumme {
    double AuftrSum = 0.0;
    double Geleistet = 0.0;
};
// Total order sum and the order-sum weighted percent done (0 for a total of 0.001 or less).
TTlSumme TlRollUp(const QList<TTlSumme>& rows);

// The group picker's value: every key in single quotes, comma separated; and back.
QString TlGruppenWert(const QStringList& keys);
QStringList TlGruppenAusWert(const QString& value);

// What a project right level allows the page: 0 full, 1 read only, 2 none, 3 full without
// order sum, 4 read only without order sum.
struct TTlRecht {
    bool AuftrSumSichtbar = true;
    bool NurLesen = false;
};
TTlRecht TlRechtFlags(int level);

// A fee-scale order: AuftrArt 1, or with no AuftrArt a HOAIPara that is not empty.
bool IstHoaiAuftrag(const QVariant& auftrArt, const QVariant& hoaiPara);

// One row of Teilleistungen as the page edits it.
struct TTeilleistung {
    qint64 ID = -1;  // -1 until stored
    QString PrjNr;
    QString Kuerzel;
    QString Bezeich;
    QVariant AuftrSum;
    QVariant StdSatz;
    QVariant SollStd;
    QVariant Geleistet;
    bool InPopup = true;
};

// What a committed change of a partial service sends to the mobile service.
struct TTeillstPush {
    bool Geloescht = false;  // false: the row goes up under its key
    QString PrjNr;
    QString Kuerzel;
    QString Bez;
};

// The partial services of one project: read, and written with their key renamed through the
// time entries; each committed change answers what goes to the mobile service after it.
class TTeilleistungenWork {
public:
    explicit TTeilleistungenWork(const QString& prjNr);

    QString PrjNr() const { return m_prjNr; }
    QString PrjBesch() const;  // the project's description
    // The project's rows by key.
    QList<TTeilleistung> Load() const;

    // Writes the row: an ID of -1 inserts (never a rename) and sets the new ID. A key changed
    // from tlAlt is first checked against the project's other rows (VarodanError 9938 when
    // taken, nothing written), then renamed through the time entries and the row written, in
    // one transaction. A failing rename throws VarodanError 9937 and keeps nothing.
    TTeillstPush Post(TTeilleistung& row, const QString& tlAlt);
    TTeillstPush Delete(qint64 id, const QString& kuerzel);
    // InPopup of every row of the project.
    void AlleInPopup(bool on);
    // Adds the standard partial services of the groups (the picker's value) the project lacks.
    void StdTeilleistungenAnlegen(const QString& gruppen);
    // Writes the roll-up of the project's rows into the project; false when it has no rows.
    bool RollUpInsProjekt();

private:
    QString m_prjNr;
};

// The standard groups (key, description) by key; empty when the database has none.
QList<QPair<QString, QString>> LoadStdTlGruppen();
// The standard partial services (key, description) of the groups by key; none for no group.
QList<QPair<QString, QString>> LoadStdTl(const QStringList& gruppen);
