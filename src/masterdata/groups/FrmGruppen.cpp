/*
 * Shows and edits the cost groups of table Gruppen in a data window and carries a changed group
 * key into the other tables. The constructor checks once whether the table exists and keeps the
 * answer in m_tabelleFehlt, which then guards reading, posting and the type picker. A post relies
 * on three overrides in turn: DoBeforePost checks the key and puts it in GrNeu,
 * UpdateRecordInTable writes the row through GruppeSchreiben and sets m_renamed, and
 * BuildRefreshMsgPost uses that flag up for the refresh lines.
 */
#include "FrmGruppen.h"

#include "DataWindowRules.h"
#include "ExceptionText.h"
#include "GruppenWork.h"
#include "ListPopUpForms.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "PopFormButton.h"
#include "Sprache.h"
#include "VarodanError.h"
#include "WindowTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Stands in GrAlt while a new row is being entered, since such a row has no earlier key.
const QString kInsertMarker = QStringLiteral("@@@INSERT");

}  // namespace

TGruppenFenster::TGruppenFenster(const TWindowRequest& request)
    : TDatenFormular(request.iniFileName, nullptr, request.windowId, request.writeFilter, request.readFilter,
                     request.right, request.name.isEmpty() ? QStringLiteral("FrmKsGr") : request.name,
                     request.serverLink)
{
    setObjectName(QStringLiteral("GruppenFenster"));
    setWindowTitle(QStringLiteral("Kostengruppen"));
    setAccessibleName(windowTitle());
    SetTableName(QStringLiteral("Gruppen"));
    OrderString = QStringLiteral("ORDER BY GRUPPE");

    auto* layout = qobject_cast<QVBoxLayout*>(ClientWidget()->layout());
    LabelKeineGruppen = new QLabel(
        QStringLiteral("Diese Datenbank enthält keine Kostengruppen; die Liste bleibt leer und kann nicht bearbeitet werden."),
        ClientWidget());
    LabelKeineGruppen->setObjectName(QStringLiteral("LabelKeineGruppen"));
    LabelKeineGruppen->setAccessibleName(LabelKeineGruppen->text());
    LabelKeineGruppen->setWordWrap(true);
    LabelKeineGruppen->hide();
    auto* typBar = new QHBoxLayout;
    typBar->setContentsMargins(4, 2, 4, 2);
    BtnTyp = new TPopFormButton(ClientWidget());
    BtnTyp->setObjectName(QStringLiteral("BtnTyp"));
    BtnTyp->setText(QStringLiteral("Typ"));
    BtnTyp->setAccessibleName(QStringLiteral("Typ"));
    BtnTyp->SetShowDropdownArrow(true);
    BtnTyp->OnCreatePopUpForm = [this](QWidget* owner) { return createTypPicker(owner); };
    LabelTypName = new QLabel(ClientWidget());
    LabelTypName->setObjectName(QStringLiteral("LabelTypName"));
    typBar->addWidget(BtnTyp);
    typBar->addWidget(LabelTypName, 1);
    // The note goes to position 0, which moves the base's first item to 1, so the type bar at 2
    // lands directly below that item.
    if (layout) {
        layout->insertWidget(0, LabelKeineGruppen);
        layout->insertLayout(2, typBar);
    }

    // A check that fails with an error is shown and then treated like a missing table, so the
    // window still opens, but empty and read only.
    try {
        m_tabelleFehlt = !GruppenTabelleVorhanden();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
        m_tabelleFehlt = true;
    }
    if (m_tabelleFehlt) {
        // nothing to read or write: the window only says so
        LabelKeineGruppen->show();
        DBGrid1->SetReadOnly(true);
        BtnTyp->setEnabled(false);
        AdvToolBarButtonDelete->setEnabled(false);
        PageControl1->setTabEnabled(1, false);
    }
    resize(480, 360);
}

QString TGruppenFenster::feld(const char* name) const
{
    const int f = MemTable().FieldIndex(QString::fromLatin1(name));
    return f >= 0 ? MemTable().Value(f).toString() : QString();
}

void TGruppenFenster::SetSQL()
{
    if (!m_tabelleFehlt)
        TDatenFormular::SetSQL();
}

void TGruppenFenster::DoAfterSetSQL()
{
    TMemTable& t = MemTable();
    const int typ = t.FieldIndex(QStringLiteral("TYP"));
    if (typ >= 0)
        DBGrid1->setColumnHidden(typ, true);  // set through the picker, its name shown beside it
    const int id = t.FieldIndex(QStringLiteral("ID"));
    if (id >= 0)
        DBGrid1->setColumnHidden(id, true);
    // Sets the type label and GrAlt for the row the fresh data stands on, even if no scroll
    // follows.
    DoAfterScroll();
}

void TGruppenFenster::DoAfterScroll()
{
    const int typ = MemTable().FieldIndex(QStringLiteral("TYP"));
    const bool row = !m_tabelleFehlt && typ >= 0 && MemTable().RecordCount() > 0;
    LabelTypName->setText(row ? GruppenTypName(MemTable().Value(typ).toInt()) : QString());
    LabelTypName->setAccessibleName(LabelTypName->text());
    // Remembers the key for display state only; the key that decides about a rename is read from
    // the database in GruppeSchreiben.
    GrAlt = MemTable().State() == TDataSetState::dsInsert ? kInsertMarker : feld("GRUPPE");
}

void TGruppenFenster::DoBeforePost()
{
    if (m_tabelleFehlt)
        throw VarodanError(LabelKeineGruppen->text());
    // Trimmed first, so a key of blanks alone is refused as empty and the duplicate check compares
    // the bare key.
    GrNeu = feld("GRUPPE").trimmed();
    if (GrNeu.isEmpty())
        throw VarodanError(QStringLiteral("Bitte geben Sie eine Gruppe ein."));
    const int idField = MemTable().FieldIndex(QStringLiteral("ID"));
    // A missing or null ID reads as 0, so for a row that has no ID yet the stored rows count as
    // other rows.
    const qint64 id = idField >= 0 ? MemTable().Value(idField).toLongLong() : 0;
    // a key another group holds is refused before anything is written
    if (GruppeVorhanden(GrNeu, id))
        throw VarodanError(
            (SprachStrings() && !SprachStrings()->LoadStr(9939).isEmpty()
                 ? SprachStrings()->LoadStr(9939)
                 : QStringLiteral("Die Gruppe \"%s\" ist bereits vorhanden."))
                .replace(QStringLiteral("%s"), GrNeu));
}

// Needs the GrNeu that DoBeforePost set. The base's own write is passed in as a callback, so that
// it runs inside the same transaction as the rename. The flag is cleared first: if GruppeSchreiben
// throws, no rename is reported later.
void TGruppenFenster::UpdateRecordInTable()
{
    m_renamed = false;
    GrAlt = GruppeSchreiben(UpdateID, GrNeu, [this] { TDatenFormular::UpdateRecordInTable(); });
    m_renamed = GrAlt != GrNeu;
}

// An insert never asks for the extra refreshes, even if m_renamed is set. The flag is cleared
// after use so that the next post starts without it.
void TGruppenFenster::BuildRefreshMsgPost(qint64 ID)
{
    MsgList = GruppenRefreshLines(FensterName, RefreshLineComputer(), ID, m_renamed && !UpdateInsert);
    m_renamed = false;
}

int TGruppenFenster::DeleteMsg(int msgId)
{
    // Question 101 stays with the base; for the other numbers the question names the group of the
    // current row.
    if (msgId == 101)
        return TDatenFormular::DeleteMsg(msgId);
    QString text = SprachStrings() ? SprachStrings()->LoadStr(2306) : QString();
    if (text.isEmpty())
        text = QStringLiteral("Soll die Gruppe \"%s\" gelöscht werden?");
    return AskYesNo(text.replace(QStringLiteral("%s"), feld("GRUPPE")), 0);
}

// Returns null when there is nothing to pick for: no table, no TYP column, no row, or a read-only
// grid. The current type is preselected by its name, not by its number.
TPopUpForm* TGruppenFenster::createTypPicker(QWidget* owner)
{
    const int typ = MemTable().FieldIndex(QStringLiteral("TYP"));
    if (m_tabelleFehlt || typ < 0 || MemTable().RecordCount() == 0 || DBGrid1->ReadOnly())
        return nullptr;
    auto* picker = new TPopUpFormWahlListe(owner);
    for (const QString& name : GruppenTypNamen())
        picker->Add(name);
    picker->SetIndex(GruppenTypName(MemTable().Value(typ).toInt()));
    // The list position is one below the stored type: picking the second name gives index 1 and
    // stores TYP 2. The row is put into edit state before the value is set, and no post happens
    // here. DoAfterScroll then renews the type label, because the change of a value moves no row.
    picker->PopUpClosedIndex = [this, typ](TPopUpForm*, int mResult, int index) {
        if (mResult != mrOk || index < 0)
            return;
        DBGrid1->setFocus();
        guarded([this, typ, index] {
            TMemTable& t = MemTable();
            if (!t.Editing())
                t.Edit();
            t.SetValue(typ, index + 1);
        });
        DoAfterScroll();
    };
    return picker;
}

void RegisterMasterdataGroups()
{
    // The same name the constructor falls back to when the request brings none.
    RegisterWindowFactory(QStringLiteral("FrmKsGr"), [](const TWindowRequest& request) -> QWidget* {
        return new TGruppenFenster(request);
    });
}
