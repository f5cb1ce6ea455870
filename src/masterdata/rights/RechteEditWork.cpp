/*
 * Holds the logic of the rights editor without its widgets: level texts, picker conversions,
 * clipboard, and reading and writing the stored rights. A level is a number where 0 is full and a
 * negative one means not set; LoadFromDB fills the items from the table Rechte, the editor changes
 * them in memory, and RechteDatenSchreiben stores them together with the two project flags. A
 * person and a group share the same path, a group being marked by the prefix "GRP:" in its code.
 * Each level written for "FrmPers" first passes RechtFrmPersGeprueft, which can turn it back to 0
 * and add a note for the user.
 */
#include "RechteEditWork.h"

#include "ConnectionFactory.h"
#include "EDBUtils.h"
#include "ExceptionText.h"
#include "RechteWork.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSqlQuery>

namespace {

// The fallback is used both when no language strings are loaded and when the number has no text. A
// "%s" in the text is left for the caller to replace.
QString rechteText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

const QString kFrmPers = QStringLiteral("FrmPers");

bool isPrjArea(const QString& b) { return b == QLatin1String("FrmProj") || b == QLatin1String("FrmTlst2"); }

// One row (K, area) edited or appended, all values bound.
void schreibeRechtZeile(const QSqlDatabase& db, const QString& k, const QString& bereich, int recht,
                        const QString& filter, const QString& display, const QString& filterW, const QString& displayW)
{
    const SqlBinds keys{{QStringLiteral(":k"), k}, {QStringLiteral(":b"), bereich}};
    // The ID found here decides between UPDATE and INSERT, so saving the same area again changes
    // its row instead of adding a second one.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID FROM Rechte WHERE Kuerzel = :k AND Bereich = :b"), keys);
    SqlBinds v{{QStringLiteral(":r"), recht},          {QStringLiteral(":f"), filter},
               {QStringLiteral(":fd"), display},        {QStringLiteral(":fw"), filterW},
               {QStringLiteral(":fwd"), displayW}};
    if (q.next()) {
        v << qMakePair(QStringLiteral(":id"), QVariant(q.value(0).toLongLong()));
        ExecQuery(db,
                  QStringLiteral("UPDATE Rechte SET Recht = :r, Filter = :f, FilterDisplay = :fd, FilterWrite = :fw, "
                                 "FilterWriteDisplay = :fwd WHERE ID = :id"),
                  v);
    } else {
        // The key values are added only for the INSERT, since the UPDATE finds its row by :id and
        // has no :k or :b to bind.
        v += keys;
        ExecQuery(db,
                  QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht, Filter, FilterDisplay, FilterWrite, "
                                 "FilterWriteDisplay) VALUES (:k, :b, :r, :f, :fd, :fw, :fwd)"),
                  v);
    }
}

// A flag that was never set (NULL) counts as true.
bool boolOrTrue(const QVariant& v) { return v.isNull() || v.toBool(); }

}  // namespace

// Upper and lower case are treated alike, so "grp:X" is a group too. Callers cut the prefix off
// with mid(4).
bool IstGruppenKuerzel(const QString& kuerzel) { return kuerzel.left(4).toUpper() == QLatin1String("GRP:"); }

QString GruppenKuerzel(const QString& gruppe) { return QStringLiteral("GRP:") + gruppe; }

// Display text and row info share one database column, as first and second line. With an empty
// display and the info "X" the result starts with the line break, so RechtDisplaySplit still finds
// "X" in the second line.
QString RechtDisplayJoin(const QString& display, const QString& rowInfo)
{
    return rowInfo.isEmpty() ? display : display + QStringLiteral("\r\n") + rowInfo;
}

void RechtDisplaySplit(const QString& stored, QString& display, QString& rowInfo)
{
    QString s = stored;
    // The pair "\r\n" must be replaced before the single "\r"; the other way round one break would
    // become two and the row info would be read from an empty line. Lines after the second are
    // dropped.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = s.split(QLatin1Char('\n'));
    display = lines.value(0);
    rowInfo = lines.value(1);
}

// The index in the list is the level: 0 full, 1 restricted, 2 none.
QStringList RechteGridTexte(TRechteGridTyp typ)
{
    if (typ == TRechteGridTyp::trgReports)
        return {QStringLiteral("voll"), QStringLiteral("nur Einst."), QStringLiteral("nein")};
    return {QStringLiteral("voll"), QStringLiteral("nur Lesen"), QStringLiteral("nein")};
}

QStringList RechteEigeneTexte(const QString& bereich)
{
    if (bereich == QLatin1String("FrmStd1") || bereich == QLatin1String("FrmPrj1"))
        return {QStringLiteral("voll"), QStringLiteral("ohne Kosten"), QStringLiteral("nein")};
    return {};
}

// An unset level gives an empty text. The item's own list goes before the list of the grid, and a
// level beyond the end of the list that no special case catches gives an empty text as well.
QString RechtLevelText(const TRechtItem& item, TRechteGridTyp typ)
{
    const int v = item.fRecht;
    if (v < 0)
        return {};
    const QStringList list = item.fRechteList.isEmpty() ? RechteGridTexte(typ) : item.fRechteList;
    if (typ == TRechteGridTyp::trgForms) {
        if (isPrjArea(item.Name) && (v == 3 || v == 4))
            return v == 3 ? QStringLiteral("voll -AS") : QStringLiteral("nur Lesen -AS");
        if (item.Name == QLatin1String("FrmResPlan") && (v == 3 || v == 4))
            return v == 3 ? QStringLiteral("voll -ÜS") : QStringLiteral("nur Lesen -ÜS");
        // From 1000 on the level of this area is a coded set of parts, not an index. An empty set
        // reads like level 2, a mixed one as "diverse".
        if (item.Name == QLatin1String("FrmPrj1") && v >= 1000) {
            const unsigned set = PrjUebersDecode(v);
            if (set == 127u)
                return QStringLiteral("nur Einst.");
            return set == 0u ? list.value(2) : QStringLiteral("diverse");
        }
    }
    return v < list.size() ? list.at(v) : QString();
}

// Levels above 2 are the ticked forms of the first rows: 3 gives index 0 and 4 gives index 1, both
// ticked. The index is not limited here; the picker does that.
void PrjRechtPickerZeigen(int value, int& index, bool& ticked)
{
    ticked = value > 2;
    index = value < 0 ? 0 : (ticked ? value - 3 : value);
}

// Reverse of PrjRechtPickerZeigen: index 1 with a tick gives 4. For index 2 the tick is ignored
// and the value stays 2.
int PrjRechtPickerWert(int index, bool ticked) { return ticked && (index == 0 || index == 1) ? index + 3 : index; }

// The settings bit is tested first, since a set that holds it is not empty and would otherwise
// show as row 0.
int PrjUebersPickerIndex(int value)
{
    const unsigned set = PrjUebersDecode(value);
    if (set & (1u << voNurEinst))
        return 1;
    return set == 0u ? 2 : 0;
}

// Row 2 drops the boxes. Row 0 without a box ticked gives the same value, the encoded empty set.
int PrjUebersPickerWert(int index, unsigned boxes)
{
    if (index == 2)
        return PrjUebersEncode(0u);
    // The settings bit comes from the row alone, so it is removed from the boxes first and added
    // again only for row 1.
    boxes &= ~(1u << voNurEinst);
    return PrjUebersEncode(index == 1 ? boxes | (1u << voNurEinst) : boxes);
}

// Header rows and other columns have no filter. For reports just the read filter of "RepUser" is
// closed; for windows the area's Id decides, and 11 and 30 have a read filter (column 3) but no
// write filter.
bool RechtFilterZelleOffen(const TRechtItem& item, int column, TRechteGridTyp typ)
{
    if (item.fTyp != 1 || (column != 3 && column != 4))
        return false;
    if (typ == TRechteGridTyp::trgReports)
        return column == 4 || item.Name != QLatin1String("RepUser");
    static const QList<int> ids{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 13, 14, 18, 20, 22, 24, 30};
    if (!ids.contains(item.Id))
        return false;
    return column == 3 || (item.Id != 11 && item.Id != 30);
}

// For reports this needs level 1. "FrmPrj1" has two codings: below 1000 the level must be 1, from
// 1000 on the settings bit must be in the set. Other windows always allow it.
bool RechtEinstellungenErlaubt(const TRechtItem& item, TRechteGridTyp typ)
{
    if (typ == TRechteGridTyp::trgReports)
        return item.fRecht == 1;
    if (item.Name == QLatin1String("FrmPrj1"))
        return item.fRecht < 1000 ? item.fRecht == 1 : (PrjUebersDecode(item.fRecht) & (1u << voNurEinst)) != 0;
    return true;
}

// Filter cells are copied as display text, tab, condition, the form RechtEinfuegen splits again.
// The row info is not part of it.
QString RechtKopieText(const TRechtItem& item, int column)
{
    switch (column) {
    case 2:
        return QString::number(item.fRecht);
    case 3:
        return item.fFilterRDisplay + QLatin1Char('\t') + item.fFilterR;
    case 4:
        return item.fFilterWDisplay + QLatin1Char('\t') + item.fFilterW;
    default:
        return {};
    }
}

// Changes the item only when the text is accepted: a level that is no number, or a condition that
// fails the check, leaves it as it was.
TRechtEinfuegen RechtEinfuegen(TRechtItem& item, int column, const QString& text)
{
    if (column == 2) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok)
            item.fRecht = v;
        return {ok, {}};
    }
    if (column != 3 && column != 4)
        return {};
    // Only the first tab separates, so a condition may contain tabs itself. Text without a tab
    // becomes the display, with an empty condition.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QString display = tab < 0 ? text : text.left(tab);
    const QString filter = tab < 0 ? QString() : text.mid(tab + 1);
    if (!filter.trimmed().isEmpty()) {
        try {
            // A filter is only a condition, so it is wrapped into a whole SELECT for the check. A
            // refusal arrives as an exception and is turned into the message for the user.
            CheckReadOnlyStatement(QStringLiteral("SELECT 1 WHERE (") + filter + QStringLiteral(")"));
        } catch (const std::exception& e) {
            return {false, rechteText(1521, "Der eingefügte Filter ist keine gültige Bedingung.") + QLatin1Char('\n') +
                               ExceptionText(e)};
        }
    }
    (column == 3 ? item.fFilterRDisplay : item.fFilterWDisplay) = display;
    (column == 3 ? item.fFilterR : item.fFilterW) = filter;
    return {true, {}};
}

TRechtItem* TRechtItems::FindByName(const QString& name)
{
    for (TRechtItem& it : m_items)
        if (it.Name == name)
            return &it;
    return nullptr;
}

// Only area rows get the level; headers and all filters keep their values. Nothing is stored
// before SaveToDB.
void TRechtItems::SetAlleRechte(int value)
{
    for (TRechtItem& it : m_items)
        if (it.fTyp == 1)
            it.fRecht = value;
}

// Everything is reset first, because the query returns only areas that have a row. If only one of
// two areas is stored, the other ends at -1 instead of keeping the level of the user shown before.
void TRechtItems::LoadFromDB(const QString& kuerzel)
{
    for (TRechtItem& it : m_items) {
        it.fRecht = -1;
        it.fFilterR.clear();
        it.fFilterRDisplay.clear();
        it.fRowInfoR.clear();
        it.fFilterW.clear();
        it.fFilterWDisplay.clear();
        it.fRowInfoW.clear();
    }
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT Bereich, Recht, Filter, FilterWrite, FilterDisplay, FilterWriteDisplay "
                                           "FROM Rechte WHERE Kuerzel = :k"),
                            {{QStringLiteral(":k"), kuerzel}});
    while (q.next()) {
        // Stored areas that the list does not know are skipped; their rows stay in the table.
        TRechtItem* it = FindByName(q.value(0).toString());
        if (!it)
            continue;
        it->fRecht = q.value(1).toInt();
        it->fFilterR = q.value(2).toString();
        it->fFilterW = q.value(3).toString();
        RechtDisplaySplit(q.value(4).toString(), it->fFilterRDisplay, it->fRowInfoR);
        RechtDisplaySplit(q.value(5).toString(), it->fFilterWDisplay, it->fRowInfoW);
    }
}

// Returns the level to store, which is 0 when lowering it would leave nobody with full rights. For
// "AB" and value 1, the holders "AB" alone give 0 and a note, while "AB" and "CD" give 1.
int RechtFrmPersGeprueft(const QString& kuerzel, int value, TRechteWork& rw, QStringList& hinweise)
{
    if (value == 0)
        return value;
    // Rights are reloaded for each check, so that the holders are not taken from an earlier state.
    rw.LoadFromDB();
    QStringList holders;
    rw.GetMaMitRecht(kFrmPers, holders);
    if (holders.isEmpty()) {
        hinweise << rechteText(542, "Niemand hätte mehr volle Rechte für das Personalfenster; das Recht bleibt voll.");
        return 0;
    }
    if (holders.size() == 1 && holders.first() == kuerzel) {
        hinweise << rechteText(541, "%s ist der letzte Benutzer mit vollen Rechten für das Personalfenster; "
                                    "sein Recht dort bleibt voll.")
                        .replace(QStringLiteral("%s"), kuerzel);
        return 0;
    }
    return value;
}

// Writes each area with a level in one transaction and returns the guard's notes.
QStringList TRechtItems::SaveToDB(const QString& kuerzel, TRechteWork& rw)
{
    const QSqlDatabase db = DatabaseConnection();
    QStringList hinweise;
    Transaction t(db);
    for (TRechtItem& it : m_items) {
        // An unset level is skipped, not deleted: a row already stored for that area stays as it
        // is.
        if (it.fTyp != 1 || it.fRecht < 0)
            continue;
        // The checked level goes back into the item, so the editor can show what was really
        // written. The check runs before this row is changed.
        if (it.Name == kFrmPers)
            it.fRecht = RechtFrmPersGeprueft(kuerzel, it.fRecht, rw, hinweise);
        const QString display = RechtDisplayJoin(it.fFilterRDisplay, it.fRowInfoR);
        const QString displayW = RechtDisplayJoin(it.fFilterWDisplay, it.fRowInfoW);
        // A condition is stored only with something to display: if display and row info are both
        // empty, the filter is written empty too.
        schreibeRechtZeile(db, kuerzel, it.Name, it.fRecht, display.isEmpty() ? QString() : it.fFilterR, display,
                           displayW.isEmpty() ? QString() : it.fFilterW, displayW);
    }
    t.commit();
    return hinweise;
}

// On success kuerzel names the record the flags came from. On false the flags are untouched, but
// kuerzel may already be the group's code if the person was found and the group was not.
bool RechteFlagsLesen(QString& kuerzel, bool useGrpValues, bool& prjAndere, bool& prjAndereRep)
{
    const QSqlDatabase db = DatabaseConnection();
    QString gruppe;
    if (IstGruppenKuerzel(kuerzel)) {
        gruppe = kuerzel.mid(4);
    } else {
        QSqlQuery q = ExecQuery(db,
                                QStringLiteral("SELECT RechtePrjAndere, RechPrjAndereRep, RechteVonPersGrp, PersGrp "
                                               "FROM Kostenstellen WHERE Kuerzel = :k"),
                                {{QStringLiteral(":k"), kuerzel}});
        if (!q.next())
            return false;
        // The person's own flags apply unless the caller asks for group values and the record says
        // that its rights come from the group. NULL there means own rights.
        if (!(useGrpValues && !q.value(2).isNull() && q.value(2).toBool())) {
            prjAndere = boolOrTrue(q.value(0));
            prjAndereRep = boolOrTrue(q.value(1));
            return true;
        }
        gruppe = q.value(3).toString();
        kuerzel = GruppenKuerzel(gruppe);
    }
    QSqlQuery g = ExecQuery(db, QStringLiteral("SELECT RechtePrjAndere, RechPrjAndereRep FROM PersGrp WHERE Kuerzel = :g"),
                            {{QStringLiteral(":g"), gruppe}});
    if (!g.next())
        return false;
    prjAndere = boolOrTrue(g.value(0));
    prjAndereRep = boolOrTrue(g.value(1));
    return true;
}

// The prefix is cut off for the table PersGrp, while the table Rechte keeps the full "GRP:" code.
// Returns false when no record was changed.
bool RechteFlagsSchreiben(const QString& kuerzel, bool prjAndere, bool prjAndereRep)
{
    const bool grp = IstGruppenKuerzel(kuerzel);
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            grp ? QStringLiteral("UPDATE PersGrp SET RechtePrjAndere = :a, RechPrjAndereRep = :r WHERE Kuerzel = :k")
                                : QStringLiteral("UPDATE Kostenstellen SET RechtePrjAndere = :a, RechPrjAndereRep = :r "
                                                 "WHERE Kuerzel = :k"),
                            {{QStringLiteral(":a"), prjAndere},
                             {QStringLiteral(":r"), prjAndereRep},
                             {QStringLiteral(":k"), grp ? kuerzel.mid(4) : kuerzel}});
    return q.numRowsAffected() > 0;
}

// The flags and both grids are committed together. The items in daten may come back with a
// corrected "FrmPers" level, and hinweise is replaced by the notes of this run.
void RechteDatenSchreiben(const QString& kuerzel, TRechteDaten& daten, TRechteWork& rw)
{
    Transaction t(DatabaseConnection());
    RechteFlagsSchreiben(kuerzel, daten.prjAndereFrm, daten.prjAndereRep);
    daten.hinweise = daten.forms.SaveToDB(kuerzel, rw);
    daten.hinweise += daten.reports.SaveToDB(kuerzel, rw);
    t.commit();
}

// Copies the rows of one source to a comma-separated list of targets. Areas the source lacks keep
// their rows at the target, and the two project flags are not copied.
TRechteKopie RechteKopieren(const QString& von, const QString& nach, TRechteWork& rw)
{
    const QString quelle = von.trimmed();
    QStringList ziele;
    // Blank entries are dropped: "AB, ,CD" gives the targets AB and CD.
    for (const QString& z : nach.split(QLatin1Char(',')))
        if (!z.trimmed().isEmpty())
            ziele << z.trimmed();
    if (quelle.isEmpty() || ziele.isEmpty())
        return {};
    const QSqlDatabase db = DatabaseConnection();
    if (!TableExists(db, QStringLiteral("Rechte")))
        return {false, {rechteText(1522, "Diese Datenbank speichert keine Rechte; es wurde nichts übertragen.")}};
    TRechteKopie kopie;
    struct Zeile {
        QString bereich, filter, display, filterW, displayW;
        int recht = 0;
    };
    std::vector<Zeile> zeilen;
    Transaction t(db);
    {
        // The source rows are read once into memory, and the block ends the query before the first
        // row is written.
        QSqlQuery q = ExecQuery(db,
                                QStringLiteral("SELECT Bereich, Recht, Filter, FilterDisplay, FilterWrite, FilterWriteDisplay "
                                               "FROM Rechte WHERE Kuerzel = :k ORDER BY ID"),
                                {{QStringLiteral(":k"), quelle}});
        while (q.next())
            zeilen.push_back({q.value(0).toString(), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toString(), q.value(5).toString(), q.value(1).toInt()});
    }
    for (const QString& ziel : ziele) {
        // Only personnel records are valid targets. An unknown one throws before the commit, even
        // when earlier targets have already been written.
        QSqlQuery m = ExecQuery(db, QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Kuerzel = :k AND Personal = :p"),
                                {{QStringLiteral(":k"), ziel}, {QStringLiteral(":p"), true}});
        if (!m.next() || m.value(0).toLongLong() == 0)
            throw VarodanError(rechteText(1523, "Der Mitarbeiter \"%s\" ist nicht vorhanden; es wurden keine Rechte "
                                                "übertragen.")
                                   .replace(QStringLiteral("%s"), ziel));
        for (const Zeile& z : zeilen) {
            // The check runs for each target on its own: a target who is the last holder keeps
            // level 0 while the others get the source's level.
            const int recht = z.bereich == kFrmPers ? RechtFrmPersGeprueft(ziel, z.recht, rw, kopie.hinweise) : z.recht;
            schreibeRechtZeile(db, ziel, z.bereich, recht, z.filter, z.display, z.filterW, z.displayW);
        }
    }
    t.commit();
    kopie.kopiert = true;
    return kopie;
}
