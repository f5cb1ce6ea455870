#pragma once

#include "UeberstKontoWork.h"

#include <QHash>
#include <optional>

// The two pages of the account dialog.
enum class TKontoSeite { Ueberstunden, Urlaub };

// The column that takes a typed or picked balance, and the remark column, per page.
int KontoBalanceColumn(TKontoSeite seite);
int KontoRemarkColumn(TKontoSeite seite);

// Cell text of a row on a page; the balance column is blank (its total is painted over it).
QString KontoCellText(const TUeberstMonat& m, TKontoSeite seite, int column);
// The painted running total, and whether it is a manual balance (drawn green and bold).
QString KontoTotalText(const TUeberstMonat& m, TKontoSeite seite);
bool KontoTotalIsManual(const TUeberstMonat& m, TKontoSeite seite);
// Two decimals with the local decimal separator.
QString KontoZahl(double value);
// A typed number, comma or point as decimal separator; nothing for any other text.
std::optional<double> ParseKontoZahl(const QString& text);

// The balance picker's choice.
enum class TWahlUeberstModus { Absolut, Auszahlen, Zuruecksetzen };
struct TWahlUeberstErgebnis {
    double aktStd = 0.0;
    bool useMan = false;
};
// aktStd: the row's running total; wert: the absolute or the paid-out hours.
TWahlUeberstErgebnis WahlUeberstErgebnis(TWahlUeberstModus modus, double aktStd, double wert);

// The account as the dialog edits it: manual balances and remarks change, the running sums
// are recomputed after every balance change. Saving writes only what the dialog owns (manual
// balances, running totals, remarks) and only for rows where it differs from the loaded state,
// so a recalculation of target and actual hours run meanwhile elsewhere is kept.
class TUeberstKontoEdit final {
public:
    TUeberstKtoWork& Work() { return m_work; }
    const TUeberstKtoWork& Work() const { return m_work; }

    void Load(const QString& ma);
    // Sets or removes the manual balance of a row and recomputes the sums.
    void SetBalance(TUeberstMonat* m, TKontoSeite seite, bool useMan, double value);
    void SetRemark(TUeberstMonat* m, TKontoSeite seite, const QString& text);
    bool Changed() const;
    // One transaction; nothing is written when nothing changed.
    void Save();

private:
    struct Loaded {
        double ueberstKum = 0.0, urlaubKum = 0.0;
        std::optional<double> ueberstMan, urlaubMan;
        QString bemerkUeberst, bemerkUrlaub;
    };
    static Loaded snapshot(const TUeberstMonat& m);
    static bool same(const Loaded& a, const Loaded& b);

    TUeberstKtoWork m_work;
    QHash<int, Loaded> m_loaded;  // by ID
};
