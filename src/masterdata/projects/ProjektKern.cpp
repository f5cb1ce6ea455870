/*
 * Holds the working core of the project window: it loads and posts the open record, accompanies a
 * post made in the grid, and keeps the tree and the grid rows in step with the database. The open
 * record lives in m_record, its state before the last post in m_vorher, and the numbers and
 * descriptions of a grid post in m_grid; later steps read what earlier ones left there. In the
 * methods that write and then update the tree or the record, the database comes first, so an
 * exception leaves the memory side as it was. Beside this stand stateless helpers for filters,
 * pickers, splitter sizes, columns and the gross sum.
 */
#include "ProjektKern.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DriverError.h"
#include "EngineErrorNotice.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "Global.h"
#include "GlobalFunctions.h"
#include "MemTable.h"
#include "PrjColumnWork.h"
#include "PrjMoveWork.h"
#include "PrjQuarneWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProgramInfo.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "ProjektWork.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TeilleistungenWork.h"
#include "Transaction.h"
#include "VarodanError.h"
#include "VroTypes.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QLocale>
#include <QMimeData>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <iterator>

TOutcome TProjektKern::Schreibrecht() const
{
    if (NurLesen())
        return TOutcome::Refuse(2277, MasterdataText(2277, "Sie haben für dieses Fenster nur Leserechte."));
    return {};
}

// The returned reference is the member itself and changes with the next load or post. An empty or
// unknown number leaves an empty record, for which PostRecord answers Nothing.
const TProjektRecord& TProjektKern::LoadRecord(const QString& prjNr)
{
    const QVariantMap row = prjNr.isEmpty() ? QVariantMap()
                                            : PrjErsteZeile(DatabaseConnection(),
                                                            QStringLiteral("SELECT ID, PROJ_NR, PROJ_BESCH, Abgeschlossen, "
                                                                           "Abschl_Datum, AuftrArt, HOAIPara, Locked FROM Projekte "
                                                                           "WHERE PROJ_NR = :nr"),
                                                            {{QStringLiteral(":nr"), prjNr}});
    // Cleared only after the query, so prjNr may even refer to m_record.Nr.
    m_record = {};
    if (row.isEmpty())
        return m_record;
    // The row's keys are upper case, whatever spelling the SELECT uses.
    m_record.Id = row.value(QStringLiteral("ID")).toLongLong();
    m_record.Nr = row.value(QStringLiteral("PROJ_NR")).toString();
    m_record.Bez = row.value(QStringLiteral("PROJ_BESCH")).toString();
    m_record.Abgeschlossen = row.value(QStringLiteral("ABGESCHLOSSEN")).toBool();
    m_record.AbschlDatum = SqlDialect::toDateTime(row.value(QStringLiteral("ABSCHL_DATUM"))).date();
    m_record.AuftrArt = row.value(QStringLiteral("AUFTRART")).toInt();
    m_record.Hoai = row.value(QStringLiteral("HOAIPARA")).toString();
    // Only 1 means locked; null and other numbers read as not locked.
    m_record.Locked = row.value(QStringLiteral("LOCKED")).toInt() == 1;
    return m_record;
}

// m_record and m_vorher change only after PrjPosten has returned, so a refused or failed post can
// be repeated with the same record. The checks run in a fixed order: no record, no change, no
// right, no number.
TProjektPostOutcome TProjektKern::PostRecord(const TProjektEingabe& in, const QDate& heute)
{
    if (m_record.Nr.isEmpty())
        return TOutcome::Of(TOutcome::Kind::Nothing);
    // with the customer option a changed status parameter decides the closed flag
    bool abgeschlossen = in.Abgeschlossen;
    bool durchStatus = false;
    if (in.Status) {
        // The status shown on the page is weighed against the stored one, which is therefore read
        // afresh here. QuarneAbschlAusStatus works on abgeschlossen itself; durchStatus becomes
        // true only if the flag then differs from the loaded record.
        TProjParamValues stored(in.Params);
        stored.LoadFromDB(m_record.Nr);
        const TProjParamValue* v = stored.FindByName(in.Status->FieldName());
        durchStatus = QuarneAbschlAusStatus(in.StatusAngezeigt, v ? v->AsString() : QString(), abgeschlossen)
                      && abgeschlossen != m_record.Abgeschlossen;
    }
    // A closed flag moved by the status is posted even when no field of the form was edited.
    if (!in.Bearbeitet && !durchStatus)
        return TOutcome::Of(TOutcome::Kind::Nothing);
    // Asked only once there is something to write, so a reader who changed nothing gets no
    // message.
    if (const TOutcome recht = Schreibrecht(); recht.refused())
        return recht;
    TPrjPostRow row;
    row.ID = m_record.Id;
    row.AltNr = m_record.Nr;
    row.ProjNr = in.Nr.trimmed();
    row.ProjBesch = in.Bez;
    row.Abgeschlossen = abgeschlossen;
    // Order type and HOAI text come from the loaded record, not from the input.
    row.AbschlDatum = m_record.AbschlDatum;
    row.AuftrArt = m_record.AuftrArt;
    row.HOAIPara = m_record.Hoai;
    row.Locked = in.Gesperrt ? 1 : 0;
    if (row.ProjNr.isEmpty())
        return TOutcome::Refuse(470, MasterdataText(470, "Bitte geben Sie eine Projektnummer ein."));
    TPrjPostRow done;
    // The specific handlers must stay ahead of std::exception, which would otherwise take each
    // type derived from it and lose the text number or the engine error.
    try {
        done = PrjPosten(row, RechteFilterW, heute);
    } catch (const PrjNrRenameError& e) {
        TOutcome o = TOutcome::Refuse(9931, e.message(), row.ProjNr);
        // The cause is copied into an exception_ptr of its own, because e ends with this handler
        // while the outcome travels on.
        if (e.engine())
            o.error = std::make_exception_ptr(*e.engine());
        return o;
    } catch (const DriverError&) {
        TOutcome o = TOutcome::Refuse(0, QString(), row.ProjNr);
        // The message stays empty here; the caller gets the driver's exception itself.
        o.error = std::current_exception();
        return o;
    } catch (const VarodanError& e) {
        return TOutcome::Refuse(e.textNumber(), e.message(), row.ProjNr);
    } catch (const std::exception& e) {
        return TOutcome::Refuse(0, ExceptionText(e), row.ProjNr);
    }
    // The state before the post is kept for KnotenNachPost, which finds the node by its old
    // number, and for link 102, which takes the closed flag and date back.
    m_vorher = m_record;
    m_durchStatus = durchStatus;
    // Taken from the row PrjPosten returned, not from the input, so the record follows what the
    // post made of it.
    m_record.Nr = done.ProjNr;
    m_record.Bez = done.ProjBesch;
    m_record.Abgeschlossen = done.Abgeschlossen;
    m_record.AbschlDatum = done.AbschlDatum;
    m_record.Hoai = done.HOAIPara;
    m_record.Locked = done.Locked == 1;
    TProjektPostOutcome o = TOutcome::Of(TOutcome::Kind::Done);
    // The sub-projects become a question only when the flag really flipped: saving a closed
    // project again with a new description stays Done.
    if (done.Abgeschlossen != m_vorher.Abgeschlossen && in.HatUnterprojekte) {
        o.kind = TOutcome::Kind::Question;
        o.question = PrjAbschlFrage(done.ProjNr, done.Abgeschlossen);
        o.message = o.question.Frage;
        o.field = done.ProjNr;
    }
    return o;
}

// The answer for the sub-projects and the restored closing date share one transaction, and
// m_record follows only after the commit. True means link 102 was chosen and the record is back at
// its former closed state.
bool TProjektKern::AnswerAbschlFrage(int link)
{
    const QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    PrjAbschlAntwort(m_record.Nr, link, m_record.Abgeschlossen);
    if (link == 102) {
        // the record as before the post: its closing date too
        ExecQuery(db, QStringLiteral("UPDATE Projekte SET Abschl_Datum = :d WHERE ID = :id"),
                  {{QStringLiteral(":d"), m_vorher.AbschlDatum.isValid() ? QVariant(QDateTime(m_vorher.AbschlDatum, QTime(0, 0)))
                                                                        : QVariant(QMetaType(QMetaType::QDateTime))},
                   {QStringLiteral(":id"), m_record.Id}});
    }
    transaction.commit();
    if (link != 102)
        return false;
    m_record.AbschlDatum = m_vorher.AbschlDatum;
    m_record.Abgeschlossen = m_vorher.Abgeschlossen;
    return true;
}

namespace {

// The tree's node of a project; nullptr when the tree does not hold it.
TPrjTreeItem* prjKnoten(const TPrjTree& tree, const QString& prjNr)
{
    TPrjTreeItem* pti = tree.FindPrjByNr(prjNr);
    // A lookup that ends at the root counts as not found, so callers never change the root as if
    // it were a project.
    return pti == tree.Root() ? nullptr : pti;
}

// The node under a new number: the sub-projects keep theirs, the index takes them and the new
// number again.
void prjKnotenNeuRegistrieren(TPrjTree& tree, TPrjTreeItem* pti, const std::function<void()>& change)
{
    // The node must leave the index while it still carries its old number and return only after
    // change has set the new one.
    tree.UnregisterNode(pti);
    change();
    tree.RegisterNode(pti);
    for (TPrjTreeItem* d = pti->FirstChild(); d; d = d->NextSubOf(pti))
        tree.RegisterNode(d);
}

QVariant prjFeld(const TMemTable& mem, const char* name)
{
    const int f = mem.FieldIndex(QString::fromLatin1(name));
    // A missing column gives an invalid QVariant, which the callers read as an empty text, 0 or
    // false.
    return f >= 0 ? mem.Value(f) : QVariant();
}

void prjFeldSetzen(TMemTable& mem, const char* name, const QVariant& value)
{
    const int f = mem.FieldIndex(QString::fromLatin1(name));
    // Writes to the current record; a column the grid does not have is passed over silently.
    if (f >= 0)
        mem.SetValueDirect(mem.RecNo(), f, value);
}

}  // namespace

const TProjektParam* TProjektKern::StatusParam(const TProjektParamList* list)
{
    // The first parameter whose display name is exactly "Status", case included; without a list
    // there is none.
    if (list)
        for (int i = 0; i < list->Count(); ++i)
            if (list->Items(i)->DisplayName() == QLatin1String("Status"))
                return list->Items(i);
    return nullptr;
}

// Takes the input by value because it fills in HatUnterprojekte itself. After a successful post it
// gathers what the window has to follow up: renamed number, new status, reload of the tree.
TProjektPostOutcome TProjektKern::PostProjekt(TProjektEingabe in, const TPrjTree& tree, const QDate& heute)
{
    // Looked up before the post, while m_record still has the number the tree knows.
    const TPrjTreeItem* knoten = prjKnoten(tree, m_record.Nr);
    in.HatUnterprojekte = knoten && knoten->FirstChild() != nullptr;
    TProjektPostOutcome o = PostRecord(in, heute);
    if (!o.done())
        return o;
    TProjektPostDone& n = o.posted;
    n.AltNr = m_vorher.Nr;
    n.NeuNr = m_record.Nr;
    n.BezAlt = m_vorher.Bez;
    n.BezNeu = m_record.Bez;
    if (in.Grid)  // the grid's next post must not write the old number back
        GridFolgtUmbenennung(*in.Grid, n.AltNr, n.NeuNr);
    m_grid.AltNr = n.AltNr;  // the refresh lines name the project as a grid post would
    m_grid.NeuNr = n.NeuNr;
    m_grid.BezAlt = n.BezAlt;
    m_grid.BezNeu = n.BezNeu;
    n.Id = m_record.Id;
    n.Abgeschlossen = m_record.Abgeschlossen;
    n.NummerMelden = n.AltNr != n.NeuNr && GlobalVars().ProjectLinkActive;
    n.AbschlGeaendert = m_record.Abgeschlossen != m_vorher.Abgeschlossen;
    if (!n.AbschlGeaendert)
        return o;
    // a closed flag the user changed takes the status along; one the status changed keeps it
    if (in.Status && knoten && !m_durchStatus)
        n.StatusNeu = QuarneStatusNachAbschl(m_record.Abgeschlossen, in.StatusAngezeigt);
    // With closed projects not shown, a flipped flag changes which nodes belong in the tree, so
    // updating the one node is not enough.
    n.BaumNeuLaden = Global() && !Global()->AbgeschlProjZeigen;
    return o;
}

// Belongs after a successful post and before the tree is reloaded: the node is searched by the
// number in m_vorher. False tells the caller that the tree has no such node.
bool TProjektKern::KnotenNachPost(TPrjTree& tree)
{
    TPrjTreeItem* pti = prjKnoten(tree, m_vorher.Nr);
    if (!pti)
        return false;
    prjKnotenNeuRegistrieren(tree, pti, [&] {
        // The post does not touch the sums and the special function, so the node gets its own
        // values back.
        pti->SetMainValues(m_record.Nr, m_record.Bez, m_record.Abgeschlossen, pti->AuftrSum(), pti->Geleistet(), pti->Sonder);
        pti->Locked = m_record.Locked;
    });
    return true;
}

bool TProjektKern::AbschlFrageBeantworten(int link, TPrjTree& tree)
{
    // Read before the answer, because link 102 resets the flag in m_record.
    const bool gepostet = m_record.Abgeschlossen;
    const bool zurueck = AnswerAbschlFrage(link);
    if (TPrjTreeItem* pti = prjKnoten(tree, m_record.Nr)) {
        if (zurueck)
            pti->SetAbgeschl(m_record.Abgeschlossen, false);
        else if (link == 100)
            pti->SetAbgeschl(gepostet, true);
    }
    return zurueck;
}

// Parent and level are set only for a new row: below a parent of level 2 it gets level 3, without
// a parent an empty VORG and level 1. The sort number is renewed at each post, since the project
// number may have changed.
void TProjektKern::ZeileVorPost(TMemTable& mem, bool insert, const TPrjTreeItem* vorg)
{
    if (insert) {
        prjFeldSetzen(mem, "VORG", vorg ? QVariant(vorg->PrjNr()) : QVariant());
        prjFeldSetzen(mem, "Ebene", vorg ? vorg->Level() + 1 : 1);
    }
    const QString nr = prjFeld(mem, "PROJ_NR").toString();
    // Without the global settings the number itself serves as sort key.
    prjFeldSetzen(mem, "SortNr", Global() ? Global()->PrjSortParams().GetPrjSortNr(nr) : nr);
}

// Rows that name the renamed project as their parent must follow, or their next post would write
// the old number back. A new row carries the insert marker as old number, which no child can refer
// to.
void TProjektKern::GridFolgtUmbenennung(TMemTable& mem, const QString& altNr, const QString& neuNr)
{
    if (altNr == neuNr || altNr == QLatin1String(PrjNrInsertMarker))
        return;
    const int vorg = mem.FieldIndex(QStringLiteral("VORG"));
    if (vorg < 0)
        return;
    for (int r = 0; r < mem.RecordCount(); ++r)
        if (mem.Value(r, vorg).toString() == altNr)
            mem.SetValueDirect(r, vorg, neuNr);
}

// Brings the tree in line with the row just posted. A known node is updated in place; otherwise
// one is added below its parent, and if that parent is not in the tree, knoten keeps its default
// and nothing is added.
TProjektBaumOutcome TProjektKern::BaumNachGridPost(TPrjTree& tree, const TMemTable& mem, const QString& altNr,
                                                 const QString& neuNr)
{
    TProjektBaumOutcome folge;
    const bool neu = altNr == QLatin1String(PrjNrInsertMarker);
    const auto mainValues = [&](TPrjTreeItem& item, bool abgeschlossen) {
        item.SetMainValues(neuNr, prjFeld(mem, "PROJ_BESCH").toString(), abgeschlossen, prjFeld(mem, "AUFTR_SUM").toDouble(),
                           prjFeld(mem, "Geleistet").toDouble(), prjFeld(mem, "Sonder").toInt());
    };
    // After an insert altNr is only the marker, so the search uses the new number.
    if (TPrjTreeItem* pti = prjKnoten(tree, neu ? neuNr : altNr)) {
        prjKnotenNeuRegistrieren(tree, pti, [&] { mainValues(*pti, prjFeld(mem, "Abgeschlossen").toBool()); });
        folge.knoten = TProjektBaumOutcome::Knoten::Geaendert;
    } else {
        const QString vorgNr = prjFeld(mem, "VORG").toString();
        TPrjTreeItem* vorg = prjFeld(mem, "Ebene").toInt() != 1 ? tree.FindPrjByNr(vorgNr) : tree.Root();
        // A row with a VORG must not land at the top: when the search for "A1" ends at the root,
        // the node is left out rather than hung in the wrong place.
        if (!vorgNr.isEmpty() && vorg == tree.Root())
            vorg = nullptr;  // the parent is not in the tree: the next reload shows the row
        if (vorg) {
            auto item = std::make_unique<TPrjTreeItem>();
            item->SetPrjNr(neuNr);
            // The parent takes ownership; added is only a pointer into the tree.
            TPrjTreeItem* added = vorg->AddChild(std::move(item));
            tree.RegisterNode(added);
            folge.ladeFehler = tree.LoadFromDB(false, {}, added);  // its columns and figures as stored
            // Must follow the load, so that the values of the posted row win over those just read,
            // and precede the sort, which needs the final ones.
            mainValues(*added, false);
            vorg->Sort();
            folge.knoten = TProjektBaumOutcome::Knoten::Neu;
        }
    }
    // Needed for a new project or a changed number, and only with the project link active; a new
    // one is reported with 0 instead of an old number.
    folge.NummerMelden = GlobalVars().ProjectLinkActive && (neu || altNr != neuNr);
    folge.MeldeNr = neu ? QVariant(0) : QVariant(altNr);
    return folge;
}

namespace {

// The grid's steps are stopped by an exception, while the record's methods return the same text
// 2277 as a refusal.
void prjGridSchreibrecht(const TProjektKern& kern)
{
    if (kern.NurLesen())
        throw VarodanError(MasterdataText(2277, "Sie haben für dieses Fenster nur Leserechte."), 2277);
}

}  // namespace

// Remembers number and description before the user types over them; GridSchreiben needs the old
// number to rename, GridRefreshZeilen the old description to see a change. A grid that is not
// ready leaves m_grid as it was.
void TProjektKern::GridVorBearbeiten(const TMemTable& mem, bool bereit)
{
    if (!bereit)
        return;
    prjGridSchreibrecht(*this);
    m_grid.AltNr = prjFeld(mem, "PROJ_NR").toString();
    m_grid.BezAlt = prjFeld(mem, "PROJ_BESCH").toString();
}

bool TProjektKern::GridVorEinfuegen(bool bereit) const
{
    if (!bereit)
        return false;
    prjGridSchreibrecht(*this);
    return true;
}

// Starts the insert sequence: the marker set here as old number is what GridVorPost, GridNachPost
// and the tree update recognise a new row by. It must therefore come before GridNeueZeile, which
// puts the proposal into the row.
void TProjektKern::GridVorschlag(const QString& nr)
{
    m_grid.Vorschlag = nr;
    m_grid.AltNr = QLatin1String(PrjNrInsertMarker);
    m_grid.BezAlt.clear();
}

void TProjektKern::GridNeueZeile(TMemTable& mem, bool bereit) const
{
    if (bereit)
        prjFeldSetzen(mem, "PROJ_NR", m_grid.Vorschlag);
}

// Must run before GridSchreiben, which takes the new number from m_grid and not from the row.
void TProjektKern::GridVorPost(TMemTable& mem, const TPrjTreeItem* vorg)
{
    ZeileVorPost(mem, m_grid.AltNr == QLatin1String(PrjNrInsertMarker), vorg);
    m_grid.NeuNr = prjFeld(mem, "PROJ_NR").toString();
    m_grid.BezNeu = prjFeld(mem, "PROJ_BESCH").toString();
}

// The rename and the row's own write run together in PrjUmbenennenUndSchreiben. When the rename
// fails, the row gets its old number back and the error goes on to the caller; other errors pass
// through with the row as typed. The child rows follow only after success.
void TProjektKern::GridSchreiben(TMemTable& mem, const std::function<void()>& write)
{
    try {
        PrjUmbenennenUndSchreiben(m_grid.AltNr, m_grid.NeuNr, write);
    } catch (const PrjNrRenameError&) {
        prjFeldSetzen(mem, "PROJ_NR", m_grid.AltNr);  // the record shows the number that stays
        throw;
    }
    GridFolgtUmbenennung(mem, m_grid.AltNr, m_grid.NeuNr);
}

TProjektBaumOutcome TProjektKern::GridNachPost(TPrjTree& tree, const TMemTable& mem, QString& aktProj) const
{
    const TProjektBaumOutcome folge = BaumNachGridPost(tree, mem, m_grid.AltNr, m_grid.NeuNr);
    // The window's current project follows a rename, but an insert leaves it where it is.
    if (aktProj == m_grid.AltNr && m_grid.AltNr != QLatin1String(PrjNrInsertMarker))
        aktProj = m_grid.NeuNr;
    return folge;
}

QStringList TProjektKern::GridRefreshZeilen(const QStringList& base, const QString& computer) const
{
    // The last argument says whether the description changed, so a post that left the number alone
    // can still be announced.
    return PrjRefreshLinesPost(base, computer, m_grid.AltNr, m_grid.NeuNr, m_grid.BezNeu != m_grid.BezAlt);
}

// Does nothing without a current record or without the column. The change stays in the grid's edit
// state, to be posted by the caller.
void TProjektKern::SonderSetzen(TMemTable& grid, int sonder)
{
    if (grid.RecNo() < 0 || grid.FieldIndex(QStringLiteral("Sonder")) < 0)
        return;
    if (!grid.Editing())
        grid.Edit();
    grid.SetFieldValue(QStringLiteral("Sonder"), sonder);
}

QPair<QString, int> TProjektKern::ZeileNrSonder(const TMemTable& grid)
{
    if (grid.RecNo() < 0)
        return {QString(), 0};
    return {grid.FieldValue(QStringLiteral("PROJ_NR")).toString(), grid.FieldValue(QStringLiteral("Sonder")).toInt()};
}

QString TProjektKern::AdressDaten(const TMemTable& grid, const QString& field)
{
    // The address data of a column sits in a companion column: for "Bauherr" that is
    // "Bauherr_Data".
    return grid.FieldValue(field + QStringLiteral("_Data")).toString();
}

void TProjektKern::AdresseSetzen(TMemTable& grid, const QString& field, const QString& name, const QString& data)
{
    const QString dataField = field + QStringLiteral("_Data");
    if (!grid.Editing())
        grid.Edit();
    // Name and data are set within the same edit, so they are posted together; a grid without the
    // companion column keeps just the name.
    grid.SetFieldValue(field, name);
    if (grid.FieldIndex(dataField) >= 0)
        grid.SetFieldValue(dataField, data);
}

namespace {

// The window's own filterable fields, before the parameters.
struct PrjOwnField {
    const char* field;
    const char* label;
    char type;
};
// The position is the field number less one, and the parameters are numbered behind the last
// entry, so inserting a row here shifts each number after it.
constexpr PrjOwnField kPrjOwnFields[] = {
    {"PROJ_NR", "Projekt-Nr.", 'S'},         {"PROJ_BESCH", "Beschreibung", 'S'},
    {"AUFTR_SUM", "Auftragssumme", 'F'},     {"Abgeschlossen", "Abgeschlossen", 'B'},
    {"Beginn_Datum", "Datum Beginn", 'D'},   {"Abschl_Datum", "Datum Abschl.", 'D'},
};
constexpr int kPrjOwnFieldCount = int(std::size(kPrjOwnFields));

}  // namespace

int TProjektKern::FilterFelderAnzahl(const TProjektParamList* params)
{
    return PrjFilterFieldsCount(params, kPrjOwnFieldCount);
}

// The caller owns the returned field and must delete it, as Suchfelder does. Numbers count from 1:
// 1 is PROJ_NR, 6 is Abschl_Datum, and 7 is the first one handed on to PrjParamFilterField.
TFilterField* TProjektKern::FilterFeld(const TProjektParamList* params, int nr)
{
    if (nr >= 1 && nr <= kPrjOwnFieldCount) {
        const PrjOwnField& own = kPrjOwnFields[nr - 1];
        auto* f = new TFilterField;
        f->FieldName = QString::fromLatin1(own.field);
        f->TableName = QStringLiteral("Projekte");
        f->DisplayName = QString::fromUtf8(own.label);
        f->FieldTyp = QLatin1Char(own.type);
        f->Index = nr;
        return f;
    }
    return PrjParamFilterField(params, kPrjOwnFieldCount, nr);
}

// Builds two parallel lists, display names and field names, in the order PrjSearchFieldNames
// gives. The fields live only during this call.
TProjektSuchfelder TProjektKern::Suchfelder(const TProjektParamList* params)
{
    QList<TFilterField*> fields;
    const int n = FilterFelderAnzahl(params);
    for (int nr = 1; nr <= n; ++nr)
        if (TFilterField* f = FilterFeld(params, nr))
            fields << f;
    TProjektSuchfelder out;
    for (const QString& name : PrjSearchFieldNames(fields))
        for (const TFilterField* f : fields)
            if (f->DisplayName == name) {
                out.Namen << name;
                out.Felder << f->FieldName;
                // One field per name: when two fields share a display name the first is taken, and
                // both lists keep the same length.
                break;
            }
    // The names were copied as strings above, so the fields can go now.
    qDeleteAll(fields);
    // indexOf gives -1 when the description is not among the fields; the search then starts with
    // the first entry.
    out.Start = std::max(0, int(out.Felder.indexOf(QStringLiteral("PROJ_BESCH"))));
    return out;
}

QList<TProjektPickerSpalte> TProjektKern::PickerSpalten(const TProjektParamList* params)
{
    QList<TProjektPickerSpalte> spalten;
    for (const char* f : {"Abgeschlossen", "Beginn_Datum", "Abschl_Datum"})
        spalten.append({QString::fromLatin1(f), false});
    for (int i = 0; params && i < params->Count(); ++i) {
        const TProjektParam* p = params->Items(i);
        // Date, memo and address parameters get a picker by their type, the others only when a
        // choice is defined for them. The flag handed along is the parameter's NurLst; the three
        // own columns above have it false.
        if (p->Wahl != ppwNone || p->Typ == iftDate || p->Typ == iftMemo || p->Typ == iftAdress)
            spalten.append({p->FieldName(), p->NurLst});
    }
    return spalten;
}

// Without a node the three labels are empty and the title stands for all projects. The sum follows
// the default locale: 1234.5 reads "1.234,50" in a German one.
TProjektKopf TProjektKern::Kopf(const TPrjTreeItem* pti)
{
    if (!pti)
        return {{}, {}, {}, MasterdataText(2001, "alle Projekte")};
    return {QStringLiteral("Projekt-Nr.: ") + pti->PrjNr(), QStringLiteral("Bezeichnung: ") + pti->PrjBez(),
            QStringLiteral("Auftragssumme: ") + QLocale().toString(pti->AuftrSum(), 'f', 2),
            MasterdataText(2000, "Unterprojekte von %s").replace(QLatin1String("%s"), pti->GetTreeNodeName())};
}

QList<QPair<TProjektFeld, QString>> TProjektKopf::Beschriftungen() const
{
    return {{TProjektFeld::KopfNummer, Nr}, {TProjektFeld::KopfBezeichnung, Bez}, {TProjektFeld::KopfSumme, Summe}};
}

bool TProjektKern::Gesperrt(TProjektFeld feld) const
{
    // The enumerators are listed without a default, so that a compiler which warns about unhandled
    // ones points here when TProjektFeld grows.
    switch (feld) {
    case TProjektFeld::Nummer:
    case TProjektFeld::Bezeichnung:
    case TProjektFeld::Abgeschlossen:
    case TProjektFeld::Gesperrt:
    case TProjektFeld::Sonder:
    case TProjektFeld::SonderDatensatz: return NurLesen();
    case TProjektFeld::Keins:
    case TProjektFeld::KopfNummer:
    case TProjektFeld::KopfBezeichnung:
    case TProjektFeld::KopfSumme:
    case TProjektFeld::SuchAnfang:
    case TProjektFeld::SuchGanz:
    case TProjektFeld::Unterprojekte: break;
    }
    return false;
}

TProjektParam* TProjektKern::BruttoParam(TProjektParamList* params, bool option, int recht)
{
    TProjektParam* brutto = nullptr;
    // The loop has no break: should several parameters bear the name, the last is returned and
    // each of them is hidden. A hidden parameter is still returned, so the sum goes on being
    // calculated for rights above 2.
    if (option && params)
        for (int i = 0; i < params->Count(); ++i)
            if (params->Items(i)->FieldName().compare(QLatin1String("AsumBrutto"), Qt::CaseInsensitive) == 0) {
                brutto = params->Items(i);
                if (recht > 2)
                    brutto->Visible = false;  // order sums are not shown to these levels
            }
    return brutto;
}

namespace {

// A project number dragged inside the tree.
constexpr char kPrjDragMime[] = "application/x-varodan-prjnr";

}  // namespace

// Returns a new object that the caller has to own or hand to the drag. GezogenesProjekt is the
// counterpart and reads the same format as UTF-8.
QMimeData* TProjektKern::ProjektZiehen(const QString& prjNr)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kPrjDragMime), prjNr.toUtf8());
    return mime;
}

std::optional<QString> TProjektKern::GezogenesProjekt(const QMimeData& data)
{
    // The format decides, not its content: nullopt means the data is no project, while an empty
    // number would still come back as a value.
    if (!data.hasFormat(QString::fromLatin1(kPrjDragMime)))
        return std::nullopt;
    return QString::fromUtf8(data.data(QString::fromLatin1(kPrjDragMime)));
}

// The outer loop sets the preference: an object descriptor wins over a file group descriptor even
// if the latter is listed first. A matching format without content is passed over, and the result
// is empty when none has any.
QByteArray TProjektKern::DropBeschreibung(const QMimeData& data)
{
    QByteArray descriptor;
    for (const char* kind : {"Object Descriptor", "FileGroupDescriptor"})
        for (const QString& f : data.formats())
            if (descriptor.isEmpty() && f.contains(QLatin1String(kind), Qt::CaseInsensitive))
                descriptor = data.data(f);
    return descriptor;
}

namespace {

TExtIniFile prjLayoutStore()
{
    return TExtIniFile(RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"),
                       TExtIniTyp::teRegistry);
}

}  // namespace

bool TProjektKern::LayoutGespeichert(const QString& section)
{
    return prjLayoutStore().KeyExists(section);
}

int TProjektKern::GespeicherteAnsicht(const QString& section)
{
    TExtIniFile store = prjLayoutStore();
    return ReadPrjWindowSettings(store, section).ViewMode;
}

namespace {

int prjSumme(const QList<int>& sizes)
{
    int total = 0;
    for (int size : sizes)
        total += size;
    return total;
}

}  // namespace

// Gives new splitter sizes for showing or hiding the tree, or nullopt when it is already open and
// the user's division should stay. Sizes 0, 300, 100 with only the second pane shown become 200,
// 200, 0.
std::optional<QList<int>> TProjektKern::TeilungBaum(const QList<int>& sizes, const QList<bool>& shown, bool show)
{
    const int total = prjSumme(sizes);
    if (!show)
        return QList<int>{0, total};
    if (sizes.value(0) > 1)
        return std::nullopt;
    QList<int> neu = sizes;
    // the upper half for the tree, the rest for what shows below it
    for (int i = 1; i < neu.size(); ++i)
        neu[i] = shown.value(i) ? total - total / 2 : 0;
    if (!neu.isEmpty())
        neu[0] = total / 2;
    return neu;
}

// The upper pane keeps its size and one lower pane takes the rest: 200, 300, 100 become 200, 0,
// 400 with unten and 200, 400 without.
QList<int> TProjektKern::TeilungDetails(const QList<int>& sizes, bool unten)
{
    const int upper = sizes.value(0);
    const int rest = std::max(0, prjSumme(sizes) - upper);
    return unten ? QList<int>{upper, 0, rest} : QList<int>{upper, rest};
}

std::optional<QList<int>> TProjektKern::TeilungGrid(const QList<int>& sizes)
{
    // Only a collapsed second pane is opened, with half the room: 401, 0 become 200, 201. A
    // missing second size reads as 0 and counts as collapsed.
    if (sizes.value(1) != 0)
        return std::nullopt;
    return QList<int>{sizes.value(0) / 2, sizes.value(0) - sizes.value(0) / 2};
}

QList<int> TProjektKern::TeilungAb(const QList<int>& sizes, int first)
{
    // The sum is kept: 100, 300 with first 150 become 150, 250. If first exceeds the sum, the
    // second size is 0 and never negative.
    return {first, std::max(0, sizes.value(0) + sizes.value(1) - first)};
}

// Position of the index when the tree is counted from the top, each node before its children,
// starting at 1; 0 means not found. With A, its child A1 and then B, B has position 3. Collapsed
// branches count too, since the model and not the view is walked.
int TProjektKern::BaumPosition(const QAbstractItemModel& model, const QModelIndex& index)
{
    // The walk compares indexes of column 0, so one from another column has to be moved there
    // first.
    const QModelIndex cur = index.siblingAtColumn(0);
    if (!cur.isValid())
        return 0;
    int pos = 0;
    const std::function<bool(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < model.rowCount(parent); ++r) {
            const QModelIndex i = model.index(r, 0, parent);
            ++pos;
            if (i == cur || walk(i))
                return true;
        }
        return false;
    };
    return walk({}) ? pos : 0;
}

// An empty zielNr means the top level. False is returned before anything is written when a node is
// missing or source and target are the same.
bool TProjektKern::Verschieben(TPrjTree& tree, const QString& prjNr, const QString& zielNr) const
{
    TPrjTreeItem* pti = tree.FindPrjByNr(prjNr);
    TPrjTreeItem* ziel = zielNr.isEmpty() ? tree.Root() : tree.FindPrjByNr(zielNr);
    if (!pti || !ziel || prjNr == zielNr)
        return false;
    // Stored first: if this throws, the tree still shows the old place.
    PrjVerschieben(prjNr, zielNr, RechteFilterW);
    pti->MoveTo(ziel, mpLast);
    ziel->Sort();
    return true;
}

// The new parent is the grandparent. From level 2 that is the root, given as an empty number,
// which Verschieben reads as the top level; a project on level 1 cannot go higher.
std::optional<TProjektZug> TProjektKern::ZugEbeneHoeher(const TPrjTree& tree, const QString& prjNr)
{
    const TPrjTreeItem* pti = prjNr.isEmpty() ? nullptr : tree.FindPrjByNr(prjNr);
    if (!pti || pti->Level() <= 1 || !pti->PrjParent())
        return std::nullopt;
    const TPrjTreeItem* neu = pti->PrjParent()->PrjParent();
    return TProjektZug{pti->PrjNr(), neu && neu != tree.Root() ? neu->PrjNr() : QString()};
}

std::optional<TProjektZug> TProjektKern::ZugEbeneTiefer(const TPrjTree& tree, const QString& prjNr, bool mitAbgeschl)
{
    const TPrjTreeItem* pti = prjNr.isEmpty() ? nullptr : tree.FindPrjByNr(prjNr);
    if (!pti)
        return std::nullopt;
    QList<TPrjGeschwister> vorher;
    // Collected backwards, so the nearest sibling above comes first; PrjEbeneTieferZiel picks the
    // new parent from this list, and an empty answer means there is none.
    for (auto* g = static_cast<TPrjTreeItem*>(pti->GetPrevSibling()); g; g = static_cast<TPrjTreeItem*>(g->GetPrevSibling()))
        vorher.append({g->PrjNr(), g->abgeschlossen});
    const QString ziel = PrjEbeneTieferZiel(vorher, mitAbgeschl);
    if (ziel.isEmpty())
        return std::nullopt;
    return TProjektZug{pti->PrjNr(), ziel};
}

TOutcome TProjektKern::Duplizieren(TPrjTree& tree, const QString& prjNr, const QString& neuNr, bool mitUnterPrj,
                                          TActionFailure* failure)
{
    const TPrjTreeItem* pti = prjKnoten(tree, prjNr);
    // The copy is made with the original's own parent, so it becomes a sibling.
    if (!pti || !pti->Projektduplizieren(neuNr, pti->Vorg(), mitUnterPrj, {}, failure))
        return TOutcome::Refuse(0, QStringLiteral("Das Projekt %1 konnte nicht dupliziert werden.").arg(prjNr), prjNr);
    // views let go of the old nodes through the reload listener; the copy stands even when the
    // tree cannot be read again
    if (auto ladeFehler = tree.LoadFromDB(true)) {
        // A caller that passed failure shows the error itself; without it the error is reported
        // here, so it does not get lost. The outcome is Done in both cases.
        if (failure)
            *failure = std::move(*ladeFehler);
        else
            ShowEngineFailureOrLog(ladeFehler);
    }
    return TOutcome::Of(TOutcome::Kind::Done);
}

TOutcome TProjektKern::SetSonder(TPrjTree& tree, const QString& prjNr, int sonder) const
{
    if (const TOutcome recht = Schreibrecht(); recht.refused())
        return recht;
    // The work may run more than once when the database is locked, so it holds just the write,
    // which can be repeated; the node follows after it has succeeded.
    RunRetryingWhenLocked([&] { SavePrjSonder(DatabaseConnection(), prjNr, sonder); }, {});
    if (TPrjTreeItem* pti = tree.FindPrjByNr(prjNr))
        pti->Sonder = sonder;
    return TOutcome::Of(TOutcome::Kind::Done);
}

// Writes the sum through the overload without a grid and then copies it into each row of that
// project, so the grid need not be read again.
TOutcome TProjektKern::SetAuftragssumme(const QString& prjNr, double value, TMemTable& grid)
{
    TOutcome o = SetAuftragssumme(prjNr, value);
    if (o.refused())
        return o;
    const int nr = grid.FieldIndex(QStringLiteral("PROJ_NR"));
    const int fremd = grid.FieldIndex(QStringLiteral("Fremdleistg"));
    if (nr >= 0 && fremd >= 0)
        for (int r = 0; r < grid.RecordCount(); ++r)
            if (grid.Value(r, nr).toString() == prjNr)
                grid.SetValueDirect(r, fremd, value);
    return o;
}

// Decides which picker a cell opens and what it starts on. The project's own columns are settled
// first and leave param empty; otherwise the first parameter with that field name decides by its
// type. A column that matches neither keeps the default art.
TProjektPickerWahl TProjektKern::PickerFuer(const TMemTable& grid, int column, const TProjektParamList* params,
                                             const QDate& heute)
{
    using Art = TProjektPickerWahl::Art;
    TProjektPickerWahl w;
    if (column < 0 || column >= grid.FieldCount() || grid.RecNo() < 0)
        return w;
    w.field = grid.Field(column).FieldName;
    w.start = grid.DisplayText(grid.RecNo(), column);
    if (w.field == QLatin1String("Beginn_Datum") || w.field == QLatin1String("Abschl_Datum")) {
        w.art = Art::Datum;
        return w;
    }
    if (w.field == QLatin1String("Abgeschlossen")) {
        w.art = Art::JaNein;
        return w;
    }
    for (int i = 0; params && i < params->Count() && !w.param; ++i)
        if (params->Items(i)->FieldName().compare(w.field, Qt::CaseInsensitive) == 0)
            w.param = params->Items(i);
    if (!w.param)
        return w;
    switch (w.param->Typ) {
    case iftDate:
        w.art = Art::Datum;
        // An empty cell gives an invalid QDate, which sorts before each valid one, and 1899-12-30
        // is day zero of OLE dates; both start the calendar on today instead.
        if (grid.Value(column).toDateTime().date() <= QDate(1899, 12, 30))
            w.start = heute.toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case iftAdress: w.art = Art::Adresse; break;
    // A memo keeps the default art but still carries its parameter, so the caller can tell it from
    // an unknown column.
    case iftMemo: break;
    default: w.art = Art::Auswahl; break;
    }
    return w;
}

QStringList TProjektKern::ZeilenNummern(const TMemTable& grid, const std::vector<int>& marked)
{
    QStringList nummern;
    const int nr = grid.FieldIndex(QStringLiteral("PROJ_NR"));
    // No marks mean the current row, so the list then has exactly one number; the caller must make
    // sure that the grid is not empty.
    if (marked.empty())
        nummern << grid.Value(grid.RecNo(), nr).toString();
    for (int r : marked)
        nummern << grid.Value(r, nr).toString();
    return nummern;
}

void TProjektKern::PickerWert(TMemTable& grid, const QString& field, const QString& text)
{
    const int idx = grid.FieldIndex(field);
    if (idx < 0 || grid.RecNo() < 0)
        return;
    if (!grid.Editing())
        grid.Edit();
    // Only the text "Ja" closes the project; other text, an empty one included, gives false.
    if (field == QLatin1String("Abgeschlossen"))
        grid.SetValue(idx, text == QStringLiteral("Ja"));
    else
        grid.SetValue(idx, grid.ValueFromText(idx, text));
}

QString TProjektKern::UmbenennenFrage(const QString& altNr, const QString& neuNr)
{
    QString text = MasterdataText(2320, "Soll die Projektnummer %s in %s geändert werden?");
    text.replace(text.indexOf(QLatin1String("%s")), 2, altNr);
    // the second placeholder after the old number, which may hold "%s" itself
    const qsizetype second = text.indexOf(QLatin1String("%s"), text.indexOf(altNr) + altNr.size());
    if (second >= 0)
        text.replace(second, 2, neuNr);
    return text;
}

QString TProjektKern::VerlassenFrage(const QString& prjNr)
{
    return MasterdataText(2321, "Die Daten des Projekts %s wurden geändert. Sollen die Änderungen gespeichert werden?")
        .replace(QLatin1String("%s"), prjNr);
}

// Saved widths are kept by caption, while the definitions go by id; the model's columns link the
// two. A width of 0 or less is ignored, so such a column keeps its present one. True means that at
// least one width was taken over.
bool TProjektKern::Spaltenbreiten(TPrjColumnDefList& defs, const QList<QPair<int, QString>>& modelColumns,
                                  const TPrjWindowSettings& settings)
{
    bool gelesen = false;
    for (const TPrjWindowSettings::Column& c : settings.Columns)
        for (const auto& [id, caption] : modelColumns)
            if (caption == c.Caption) {
                if (TPrjColumnDef* def = defs.FindColDefByID(id); def && c.Width > 0) {
                    def->Width = c.Width;
                    gelesen = true;
                }
                break;
            }
    return gelesen;
}

// Returns the insert position and the left edge of that place: for widths 50, 80, 60 and position
// 2 the edge is at 130.
QPair<int, int> TProjektKern::SpaltenEinfuegeStelle(const QList<int>& widths, int x)
{
    const int at = PrjColumnInsertPos(widths, x);
    int left = 0;
    for (int v = 0; v < at; ++v)
        left += widths.at(v);
    return {at, left};
}

void TProjektKern::SpalteEinfuegen(TPrjColumnDefList& defs, int id, int at)
{
    // A column already shown is hidden first, so that showing it again moves it to the new place.
    if (const TPrjColumnDef* def = defs.FindColDefByID(id); def && def->visible)
        defs.HideColumn(id);
    defs.ShowColumn(id, at);
}

std::optional<TActionFailure> TProjektKern::SpalteZeigen(TPrjTree& tree, int id, int at)
{
    SpalteEinfuegen(tree.ColumnDefs(), id, at);
    // The columns are changed before the reload and stay changed when it fails; the failure is
    // handed to the caller.
    return tree.LoadFromDB(true);
}

std::optional<TActionFailure> TProjektKern::SpaltenZuruecksetzen(TPrjTree& tree)
{
    tree.ColumnDefs().ReadFromFile(true);
    return tree.LoadFromDB(true);
}

std::optional<QString> TProjektKern::BruttoGespeichert(const QString& prjNr, const QString& format)
{
    const TQuarneGespeichert g = QuarneGespeichert(prjNr);
    if (!g.Vorhanden)
        return std::nullopt;
    return QuarneBruttoText(g.AuftrSum, g.Nebenkost, g.MwSt, format);
}

std::optional<QString> TProjektKern::BruttoNachParam(const QString& prjNr, const QString& name, const QString& neu,
                                                     const QString& format)
{
    const QString n = name.toUpper();
    if (n != QLatin1String("MWST") && n != QLatin1String("NEBENKOST"))
        return std::nullopt;
    const TQuarneGespeichert g = QuarneGespeichert(prjNr);
    const bool mwst = n == QLatin1String("MWST");
    // neu replaces the stored percentage of the same name, while the other one and the order sum
    // come from the database, so the sum can be shown before the parameter itself is saved.
    return QuarneBruttoText(g.AuftrSum, mwst ? g.Nebenkost : neu, mwst ? neu : g.MwSt, format);
}

QString TProjektKern::PrjNrOfId(qint64 id)
{
    QSqlQuery q = ExecQuery(DatabaseConnection(), QStringLiteral("SELECT PROJ_NR FROM Projekte WHERE ID = :id"),
                            {{QStringLiteral(":id"), id}});
    return q.next() ? q.value(0).toString() : QString();
}

QDateTime TProjektKern::BeginnDatum(const QString& prjNr)
{
    QSqlQuery q = ExecQuery(DatabaseConnection(), QStringLiteral("SELECT Beginn_Datum FROM Projekte WHERE PROJ_NR = :nr"),
                            {{QStringLiteral(":nr"), prjNr}});
    // A missing project and an empty date both give an invalid QDateTime.
    return q.next() ? q.value(0).toDateTime() : QDateTime();
}

TOutcome TProjektKern::SetAuftragssumme(const QString& prjNr, double value)
{
    if (const TOutcome recht = Schreibrecht(); recht.refused())
        return recht;
    RunRetryingWhenLocked(
        [&] {
            ExecQuery(DatabaseConnection(), QStringLiteral("UPDATE Projekte SET Fremdleistg = :v WHERE PROJ_NR = :nr"),
                      {{QStringLiteral(":v"), value}, {QStringLiteral(":nr"), prjNr}});
        },
        {});
    return TOutcome::Of(TOutcome::Kind::Done);
}

// id is a function because the new row's ID is known only after insert has run. Both writes share
// one transaction, so an exception from either keeps the commit from being reached.
void TProjektKern::InsertOwnRow(const std::function<void()>& insert, const std::function<QVariant()>& id)
{
    const QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    insert();
    // partial services of a project made here are its own
    ExecQuery(db, QStringLiteral("UPDATE Projekte SET TlSpec = :tl WHERE ID = :id"),
              {{QStringLiteral(":tl"), true}, {QStringLiteral(":id"), id()}});
    transaction.commit();
}

// Recalculates the gross sum from the stored order sum and percentages and writes it to the
// parameter table. False means that nothing was written: a parameter, the project or its parameter
// row is missing. percent turns a percentage stored as text into a number.
bool PrjBruttoSummeSchreiben(const QString& prjNr, const std::function<double(const QString&)>& percent)
{
    const TProjektParamList* list = AllParams() ? AllParams()->ProjParams() : nullptr;
    if (!list)
        return false;
    const TProjektParam* brutto = list->ParamByFieldName(QStringLiteral("AsumBrutto"));
    const TProjektParam* neben = list->ParamByFieldName(QStringLiteral("Nebenkost"));
    const TProjektParam* mwst = list->ParamByFieldName(QStringLiteral("MwSt"));
    if (!brutto || !neben || !mwst)
        return false;
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    // Column names cannot be bound like values, so they are checked here and quoted before they go
    // into the SQL text.
    for (const TProjektParam* p : {brutto, neben, mwst})
        CheckParamFieldName(p->FieldName());
    const QString table = d.quoteIdentifier(list->DatName());
    const QString link = d.quoteIdentifier(list->LinkDetail());
    const SqlBinds nr{{QStringLiteral(":nr"), prjNr}};
    const QVariantMap prj = PrjErsteZeile(db, QStringLiteral("SELECT AUFTR_SUM FROM Projekte WHERE PROJ_NR = :nr"), nr);
    // The aliases give the result fixed keys, whatever the parameter columns are called.
    const QVariantMap werte = PrjErsteZeile(db,
                                            QStringLiteral("SELECT %1 AS neben, %2 AS mwst FROM %3 WHERE %4 = :nr")
                                                .arg(d.quoteIdentifier(neben->FieldName()), d.quoteIdentifier(mwst->FieldName()),
                                                     table, link),
                                            nr);
    if (prj.isEmpty() || werte.isEmpty())
        return false;
    // a stored percentage: a number as it is, a text by the tolerant reading, none as 0
    const auto prozent = [&percent](const QVariant& value) -> double {
        if (value.isNull())
            return 0;
        if (value.typeId() == QMetaType::QString) {
            try {
                return percent(value.toString());
            } catch (const std::exception&) {
                // A text that cannot be read counts as 0 percent, so one bad entry does not stop
                // the calculation.
                return 0;
            }
        }
        return value.toDouble();
    };
    // the row's names come upper-cased
    const double summe = ApplyPercents(prj.value(QStringLiteral("AUFTR_SUM")).toDouble(), prozent(werte.value(QStringLiteral("NEBEN"))),
                                       prozent(werte.value(QStringLiteral("MWST"))));
    // The stored form follows the parameter's type: a number for iftFloat, otherwise a text with
    // two decimals in the default locale.
    const QVariant gespeichert = brutto->Typ == iftFloat ? QVariant(summe) : QVariant(QLocale().toString(summe, 'f', 2));
    ExecQuery(db, QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3 = :nr").arg(table, d.quoteIdentifier(brutto->FieldName()), link),
              {{QStringLiteral(":v"), gespeichert}, {QStringLiteral(":nr"), prjNr}});
    return true;
}
