#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

// Pages of the new-project wizard, in order.
enum TNeuPrjSeite { npsEbene, npsNrParams, npsNrName, npsParams, npsSonder, npsTl, npsVorg, npsSeitenAnzahl };

// The page "Weiter >>" leads to: the next enabled one, the last page always taken; -1 past it.
int NeuPrjNaechsteSeite(int aktuell, const QList<bool>& aktiv);
// The page "<< Zurück" leads to: the previous enabled one, the first page always taken.
int NeuPrjVorigeSeite(int aktuell, const QList<bool>& aktiv);
// Whether "Weiter >>" finishes on this page (no enabled page follows).
bool NeuPrjLetzteSeite(int aktuell, const QList<bool>& aktiv);

// Sonder of the special-function choice (0 "keine" .. 5 "Sonderurlaub"); -1 gives 0.
int NeuPrjSonderCode(int index);
// The overtime choice a special function implies: any but "keine" skips the overtime balance.
bool NeuPrjSkipUeA(int sonderIndex);
// Level of a new project: top 1; below a parent its level + 1, 2 when the parent is unknown.
int NeuPrjEbene(bool unterprojekt, int elternEbene);

// A failed finish check: language text number (412, 470, 471) and the message; 0 when the
// number and description may be written.
struct TNeuPrjFehler {
    int Nr = 0;
    QString Text;
};
// The number compares trimmed, against stored numbers without trailing blanks.
TNeuPrjFehler NeuPrjPruefen(const QString& prjNr, const QString& bez);

struct TNeuPrjDaten {
    QString ProjNr;
    QString Vorg;
    QString ProjBesch;
    int Ebene = 1;
    double AuftrSum = 0;
    QDate Beginn;
    int SonderIndex = 0;
    bool SkipUeA = false;
    int AuftrArt = 0;
    int Color = 0;  // 0: none stored
    QVariantMap Params;  // parameter column to value
};

// The colour of the last project row written (0 when there is none or it has none); the next
// project takes the one after it.
int NeuPrjLetzteFarbe();
// The first standard group of partial services, proposed for a new project; empty without one.
QString NeuPrjErsteTlGruppe();

// Writes the project row and its parameter row in one transaction, after the finish checks
// (VarodanError 412/470/471) and the write filter with the parameter values (VarodanError
// "Keine Rechte zum Schreiben dieser Daten"): a failure writes neither. Returns the new ID.
qint64 NeuPrjSpeichern(const TNeuPrjDaten& daten, const QString& rechteFilterW);
