/*
 * Formats the rows of an hours account for two grid pages, parses typed balances and carries the
 * edits from load to save. Load records a snapshot of each row under its ID; SetBalance and
 * SetRemark then change only the rows in memory. Changed and Save take fresh snapshots and compare
 * them with the recorded ones, so no separate dirty flag has to be kept. Because a balance change
 * recomputes the sums, one edit may cause several rows to be written.
 */
#include "UeberstKontoEdit.h"

#include "ConnectionFactory.h"
#include "SqlExec.h"
#include "TextFunctions.h"
#include "Transaction.h"
#include "WriteUnits.h"

#include <QSqlQuery>

#include <cmath>

// These numbers must agree with the cases in KontoCellText: the overtime page has three figures in
// columns 2 to 4 before its balance, the holiday page only one in column 2.
int KontoBalanceColumn(TKontoSeite seite) { return seite == TKontoSeite::Ueberstunden ? 5 : 3; }

int KontoRemarkColumn(TKontoSeite seite) { return seite == TKontoSeite::Ueberstunden ? 6 : 4; }

QString KontoZahl(double value) { return FloatToStrExt(value, 0, 2); }

QString KontoCellText(const TUeberstMonat& m, TKontoSeite seite, int column)
{
    const bool yearRow = m.Typ == stHeader;
    // Month rows show the fifth and sixth characters of Monat, so a value beginning with 202403
    // gives 03.
    if (column == 1)
        return yearRow ? m.Jahr() : m.Monat.mid(4, 2);
    if (seite == TKontoSeite::Ueberstunden) {
        if (yearRow)
            return {};
        switch (column) {
        case 2:
            return KontoZahl(m.SollStd);
        case 3:
            return KontoZahl(m.IstStd);
        case 4:
            return KontoZahl(m.IstStd - m.SollStd);
        case 6:
            return m.BemerkUeberst;
        default:
            return {};
        }
    }
    // The plus sign marks the hours of a year row as a credit to the account; month rows show the
    // plain number.
    if (column == 2)
        return yearRow ? QStringLiteral("+") + KontoZahl(m.StdUrlaub) : KontoZahl(m.StdUrlaub);
    if (column == 4 && !yearRow)
        return m.BemerkUrlaub;
    return {};
}

QString KontoTotalText(const TUeberstMonat& m, TKontoSeite seite)
{
    // Year rows carry a total on the holiday page only; the overtime page leaves them blank.
    if (seite == TKontoSeite::Ueberstunden)
        return m.Typ == stHeader ? QString() : KontoZahl(m.UeberstKum);
    return KontoZahl(m.UrlaubKum);
}

bool KontoTotalIsManual(const TUeberstMonat& m, TKontoSeite seite)
{
    return seite == TKontoSeite::Ueberstunden ? m.UseUeberstMan() : m.UseUrlaubMan();
}

std::optional<double> ParseKontoZahl(const QString& text)
{
    QString t = text.trimmed();
    // Every comma becomes a point, so 7,5 reads as 7.5, while 1.234,5 turns into 1.234.5 and is
    // refused: a number may not have both a thousands and a decimal separator.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

TWahlUeberstErgebnis WahlUeberstErgebnis(TWahlUeberstModus modus, double aktStd, double wert)
{
    switch (modus) {
    case TWahlUeberstModus::Absolut:
        return {wert, true};
    case TWahlUeberstModus::Auszahlen:
        // With a total of 20 and 5 hours paid out, the new manual balance is 15.
        return {aktStd - wert, true};
    case TWahlUeberstModus::Zuruecksetzen:
        break;
    }
    // The total is handed back unchanged, and with the flag off SetBalance ignores the number.
    return {aktStd, false};
}

// A manual balance is copied only while its flag is on, so a manual 0 stays distinct from no
// manual balance.
TUeberstKontoEdit::Loaded TUeberstKontoEdit::snapshot(const TUeberstMonat& m)
{
    Loaded l;
    l.ueberstKum = m.UeberstKum;
    l.urlaubKum = m.UrlaubKum;
    if (m.UseUeberstMan())
        l.ueberstMan = m.UeberstMan();
    if (m.UseUrlaubMan())
        l.urlaubMan = m.UrlaubMan();
    l.bemerkUeberst = m.BemerkUeberst;
    l.bemerkUrlaub = m.BemerkUrlaub;
    return l;
}

bool TUeberstKontoEdit::same(const Loaded& a, const Loaded& b)
{
    // Totals are compared exactly, without a tolerance: even a tiny difference after recomputing
    // makes the row count as changed.
    return a.ueberstKum == b.ueberstKum && a.urlaubKum == b.urlaubKum && a.ueberstMan == b.ueberstMan
           && a.urlaubMan == b.urlaubMan && a.bemerkUeberst == b.bemerkUeberst && a.bemerkUrlaub == b.bemerkUrlaub;
}

void TUeberstKontoEdit::Load(const QString& ma)
{
    m_work.SetMA(ma);
    m_work.LoadFromDB();
    m_loaded.clear();
    for (const TUeberstMonat* m : m_work.Monate())
        m_loaded.insert(m->ID, snapshot(*m));
}

void TUeberstKontoEdit::SetBalance(TUeberstMonat* m, TKontoSeite seite, bool useMan, double value)
{
    if (seite == TKontoSeite::Ueberstunden) {
        if (useMan)
            m->SetUeberstMan(value);
        else
            m->SetUseUeberstMan(false);
    } else {
        if (useMan)
            m->SetUrlaubMan(value);
        else
            m->SetUseUrlaubMan(false);
    }
    // Needed after removing a manual balance as well as after setting one, since both alter what
    // the running totals build on.
    m_work.Rechnen();
}

void TUeberstKontoEdit::SetRemark(TUeberstMonat* m, TKontoSeite seite, const QString& text)
{
    (seite == TKontoSeite::Ueberstunden ? m->BemerkUeberst : m->BemerkUrlaub) = text;
}

bool TUeberstKontoEdit::Changed() const
{
    // Rows that are not stored are passed over, as Save has only an UPDATE and no row to apply it
    // to.
    for (const TUeberstMonat* m : m_work.Monate())
        if (m->IsStored() && !same(snapshot(*m), m_loaded.value(m->ID)))
            return true;
    return false;
}

void TUeberstKontoEdit::Save()
{
    if (!Changed())
        return;
    // The lock is taken inside the transaction and before the first UPDATE, so that it covers all
    // the writes.
    const QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    LockSollIst(db, m_work.MA());
    QSqlQuery q = PrepareQuery(db, QStringLiteral("UPDATE Soll_Ist SET UeberstKum = :ukum, UeberstMan = :uman, "
                                                  "UrlaubKum = :urlkum, UrlaubMan = :urlman, BemerkUeberst = :bu, "
                                                  "BemerkUrlaub = :burl WHERE ID = :id"));
    // A typed null writes NULL where there is no manual balance; binding 0 would store a manual
    // balance of zero.
    const QVariant nullDouble(QMetaType::fromType<double>());
    for (const TUeberstMonat* m : m_work.Monate()) {
        const Loaded now = snapshot(*m);
        if (!m->IsStored() || same(now, m_loaded.value(m->ID)))
            continue;
        q.bindValue(QStringLiteral(":ukum"), now.ueberstKum);
        q.bindValue(QStringLiteral(":uman"), now.ueberstMan ? QVariant(*now.ueberstMan) : nullDouble);
        q.bindValue(QStringLiteral(":urlkum"), now.urlaubKum);
        q.bindValue(QStringLiteral(":urlman"), now.urlaubMan ? QVariant(*now.urlaubMan) : nullDouble);
        q.bindValue(QStringLiteral(":bu"), now.bemerkUeberst);
        q.bindValue(QStringLiteral(":burl"), now.bemerkUrlaub);
        q.bindValue(QStringLiteral(":id"), m->ID);
        ExecQuery(q);  // a row deleted meanwhile updates nothing
    }
    transaction.commit();
    // The snapshots move on only after the commit. If an exception leaves earlier, the rows still
    // count as changed and another Save writes them again.
    for (const TUeberstMonat* m : m_work.Monate())
        m_loaded.insert(m->ID, snapshot(*m));
}
