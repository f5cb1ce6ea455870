#pragma once

#include "SollStdWork.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// A percent painted bold red in the distribution tree.
inline bool SollStdPrzZuHoch(double prz)
{
    return prz > 100.05;
}

// The remaining-hours estimator's methods and inputs.
enum class TRestStdArt { Linear, Pauschal, AuftragSumme };
struct TRestStdEingabe {
    double GK = 0.0;         // costs so far
    double GesStd = 0.0;     // hours so far
    double Geleistet = 0.0;  // percent done
    double AuftrSum = 0.0;
    double Wochen = 0.0;
};
// Two decimals; empty where the method has nothing to go on.
QString RestStdSchaetzen(TRestStdArt art, const TRestStdEingabe& in);

// Adds an employee (typ 0) or person group (typ 1) to the header: the first row without a key
// takes it, after a fresh empty row is added. While the header's percentages sum to 99.9 or
// less the new row takes the rest, else every named row gets an equal share.
TMultiRecItemCustom* SollStdAddMa(TMultiRecHeader& header, const QString& kuerzel, int typ, double stdSatz);
// Removes the row and recomputes the header's sums; sum rows and headers are not removable.
bool SollStdDeleteMa(TMultiRecItemCustom* item);
// A percent typed into a named row: the row is recomputed when it has a rate.
void SollStdSetPrz(TMultiRecItemCustom& item, double prz);

// Where the add button puts a new row on the partial-services page: the only expanded header,
// or with several the selected row's header; nullptr (message 5502) otherwise.
TMultiRecHeader* SollStdAddZiel(const QList<TMultiRecHeader*>& expanded, TMultiRecHeader* selected);

// The employees (Personal set) and the person groups the order-sum dialog offers, each as short
// name and name, sorted by name; a table the database lacks gives none.
struct TSollStdAuswahl {
    QList<QPair<QString, QString>> Mitarbeiter;
    QList<QPair<QString, QString>> Gruppen;
};
TSollStdAuswahl SollStdAuswahlLesen();

// "ORDER By " line of the budget-hours page for a title click.
QString MaSollOrderLine(const QString& field, bool desc);

// One MaSoll row as the budget-hours page shows it.
struct TMaSollRow {
    qint64 ID = -1;  // -1 until stored
    QString Kuerzel;  // employee short name (from Kostenstellen by NR)
    QString PersGrp;
    QString Teilleist;
    QVariant SollStd;
    QString NR;
};

// The budget-hours rows of one project. A write and the recomputed Teilleistungen.SollStd of
// the partial services it touches are one transaction. A database without MaSoll reads no
// rows and refuses writes (VarodanError 3530).
class TMaSollWork {
public:
    explicit TMaSollWork(const QString& prjNr) : m_prjNr(prjNr) {}

    bool HasTable() const;
    // The page's query (value ":prj"): ID, Kuerzel, PERSGRP, TEILLEIST, Sollstd, PROJ_NR, NR.
    // orderLine: MaSollOrderLine's; empty: by short name and partial service.
    static QStringList SelectLines(const QString& orderLine);
    QList<TMaSollRow> Load(const QString& orderLine = QString()) const;
    // Inserts (ID -1, then set) or updates the row. A group row has no NR; an employee row the
    // NR of its short name (unchanged when none). With aktualisieren the totals of the row's
    // partial service and of teilleistAlt (when it differs) are written.
    void Post(TMaSollRow& row, const QString& teilleistAlt, bool aktualisieren);
    void Delete(qint64 id, const QString& teilleist, bool aktualisieren);

private:
    QString m_prjNr;
};
