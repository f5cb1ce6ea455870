/*
 * Lets the user edit a window's filter as condition rows, in three layers: the base embeds the
 * grid and ties it to settings profiles, the next adds value pickers, the last manages a standard
 * filter. Edits arrive through the grid's OnFilterChange callback and detach the current profile,
 * while OK runs CheckFilter, which builds the condition and accepts the dialog if that works.
 * Profiles flow the other way: EinstellungenLesen clears the grid, lets the base class read, and
 * falls back to the SQL text. FormName has to be set before the first showing, because showEvent
 * builds the dialog name from it once.
 */
#include "FilterDialog.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBPopUpForm.h"
#include "DialogEinstSave.h"
#include "EinstFrame.h"
#include "EinstWork.h"
#include "ExceptionText.h"
#include "FavWork.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "FilterFrame.h"
#include "FixedPopUpForms.h"
#include "KalenderPopUpForms.h"
#include "ListPopUpForms.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PopupFormWahlMAMulti.h"
#include "PrjPopUpForms.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "Sprache.h"
#include "TaetigItem.h"
#include "TaetigPopUpForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QVBoxLayout>

#include <exception>

namespace {

// Falls back to the number itself when no string table is loaded or the text is empty, so a
// message box still shows something, such as "132".
QString filterDlgMsg(int id, const QString& repl = QString())
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = s ? s->GetMsgString(id, repl) : QString();
    return text.isEmpty() ? QString::number(id) : text;
}

// The accessible name drops the "&" shortcut marker, which a screen reader would otherwise get.
// Auto-default is off so that Enter on a focused button does not move the default role away from
// OK.
QPushButton* filterDlgButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ---- TFilterDialog

TFilterDialog::TFilterDialog(QWidget* parent)
    : TDialogEinstCustom(QStringLiteral("Filter"), QStringLiteral("Filter definieren"), parent)
{
    EinstWork().ShowPublicPrivate = sppAll;
    // profiles of the older format stored the grid's cells
    AddTranslationItem(QStringLiteral("fg"), QStringLiteral("cells[*,0]"), true, true, tt_ignore);
    // Column 3 holds the condition word, and ">0" leaves out the heading in row 0.
    AddTranslationItem(QStringLiteral("fg"), QStringLiteral("cells[3,>0]"), true, false, tt_dictionary);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProfileBar());
    // Two widgets share the job: the host, named "FilterFrame", is the frame that profiles are
    // stored under, and the grid inside it, named "fg", does the work. The Frame... overrides
    // below compare against the host pointer and pass on to the grid.
    auto* host = new TFrame(this);
    host->setObjectName(QStringLiteral("FilterFrame"));
    FilterFrameHost = host;
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    FilterFrame = new TFilterFrame(host);
    hostLayout->addWidget(FilterFrame);
    FilterFrame->setMinimumSize(480, 200);  // the columns and the vertical scroll bar, without a horizontal one
    layout->addWidget(host, 1);

    ButtonRow = new QHBoxLayout();
    BtnZeileLoeschen = filterDlgButton(QStringLiteral("BtnZeileLoeschen"), QStringLiteral("-"), this);
    BtnZeileLoeschen->setToolTip(QStringLiteral("Zeile löschen"));
    BtnZeileLoeschen->setAccessibleName(QStringLiteral("Zeile löschen"));
    BtnZeileEinf = filterDlgButton(QStringLiteral("BtnZeileEinf"), QStringLiteral("+"), this);
    BtnZeileEinf->setToolTip(QStringLiteral("Zeile einfügen"));
    BtnZeileEinf->setAccessibleName(QStringLiteral("Zeile einfügen"));
    OKBtn = filterDlgButton(QStringLiteral("OKBtn"), QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = filterDlgButton(QStringLiteral("CancelBtn"), QStringLiteral("Abbrechen"), this);
    HelpBtn = filterDlgButton(QStringLiteral("HelpBtn"), QStringLiteral("&Hilfe"), this);
    ButtonRow->addWidget(BtnZeileLoeschen);
    ButtonRow->addWidget(BtnZeileEinf);
    ButtonRow->addStretch(1);
    ButtonRow->addWidget(OKBtn);
    ButtonRow->addWidget(CancelBtn);
    ButtonRow->addWidget(HelpBtn);
    layout->addLayout(ButtonRow);

    FilterFrame->OnFilterChange = [this] { filterChange(); };
    FilterFrame->Init();
    // ZeileLoeschen and ZeileEinfuegen do not call OnFilterChange themselves, so both buttons
    // report the change explicitly.
    connect(BtnZeileLoeschen, &QPushButton::clicked, this, [this] { FilterFrame->ZeileLoeschen(); filterChange(); });
    connect(BtnZeileEinf, &QPushButton::clicked, this, [this] { FilterFrame->ZeileEinfuegen(); filterChange(); });
    // A failed check leaves the dialog open with the rows as they are, so the user can correct
    // them.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (CheckFilter())
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TFilterDialog::~TFilterDialog() = default;

QString TFilterDialog::FilterName() const
{
    const TEinstData* akt = AktEinst();
    return akt ? akt->Name : QString();
}

void TFilterDialog::SetFilterName(const QString& name) { EditEinst->setText(name); }

void TFilterDialog::SetRootName(const QString& name)
{
    EinstWork().SetCaption(name);
}

void TFilterDialog::AddFilterField(TFilterField* field) { FilterFrame->AddFilterField(field); }
TFilterConditions& TFilterDialog::Conditions() const { return FilterFrame->Conditions(); }
QString TFilterDialog::Filter() const { return FilterFrame->Filter(); }
QString TFilterDialog::FilterDisplay() const { return FilterFrame->FilterDisplay(); }
void TFilterDialog::SetFilter(const QString& filter) { FilterFrame->SetFilter(filter); }
void TFilterDialog::SetFilterDisplay(const QString& display) { FilterFrame->SetFilterDisplay(display); }
int TFilterDialog::SetFilterString() { return FilterFrame->SetFilterString(); }

// Reached from cell edits, the sub-projects box, the row buttons and the value picker. While
// OnChangeEnabled() is false the current profile stays attached.
void TFilterDialog::filterChange()
{
    // a changed condition is no longer the stored profile; "Speichern" asks for a name
    if (OnChangeEnabled())
        SetAktEinstDBID(-1);
}

bool TFilterDialog::CheckFilter()
{
    TFilterConditions& cond = FilterFrame->Conditions();
    // User and SQL dialect are set on the conditions object before SetFilterString, since that
    // same object builds the text. Taking them anew at each check keeps them in line with the
    // present connection.
    cond.SelfUser = CurrentUserName();
    cond.Dialect = SqlDialect::ofDriver(DatabaseConnection().driver());
    // Each error result shows its message and returns false. The value error has no fixed message
    // number; its text comes from LastError, which belongs to the build just done.
    switch (FilterFrame->SetFilterString()) {
    case sfsrKlammerError:
        ShowErrorMsg(filterDlgMsg(132));
        return false;
    case sfsrAndOrError:
        ShowErrorMsg(filterDlgMsg(133));
        return false;
    case sfsrValueError:
        ShowErrorMsg(FilterFrame->Conditions().LastError);
        return false;
    default:
        return true;
    }
}

// The readable text wins when both texts are set. With both blank, the rows stay untouched.
void TFilterDialog::FillGrid()
{
    if (!FilterFrame->FilterDisplay().trimmed().isEmpty())
        FilterFrame->SetFilterGridFromDisplay();
    else if (!FilterFrame->Filter().trimmed().isEmpty())
        FilterFrame->SetFilterGrid();
}

void TFilterDialog::showEvent(QShowEvent* event)
{
    if (!m_shownOnce) {
        m_shownOnce = true;
        // The profile id is remembered before SetDlgName and set again afterwards, so a profile
        // chosen before the first showing is kept. A FormName of "Liste" gives the dialog name
        // "FilterListe".
        const int akt = AktEinstDBID();
        SetDlgName(QStringLiteral("Filter") + FormName);
        // A profile that cannot be applied is reported, and the dialog opens all the same.
        try {
            SetAktEinstDBID(akt);
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));
        }
    }
    TDialogEinstCustom::showEvent(event);  // the standard profile unless read
    // Comes after the base class, which may have applied a profile and so replaced the texts that
    // the grid is filled from. It runs at every showing, not just the first.
    FillGrid();
}

// Rows, read flag and both texts are reset before the base class reads. A flag left over from the
// previous profile would suppress the SQL fallback below and leave the grid empty for a profile
// without readable text.
void TFilterDialog::EinstellungenLesen()
{
    FilterFrame->ClearGrid();
    FilterFrame->ResetDisplayGelesen();
    FilterFrame->SetFilter(QString());
    FilterFrame->SetFilterDisplay(QString());
    TDialogEinstCustom::EinstellungenLesen();
    if (!FilterFrame->DisplayGelesen() && !FilterFrame->Filter().trimmed().isEmpty())
        FilterFrame->SetFilterGrid();  // a profile stored only as SQL text
    FilterFrame->CheckLikeToDisplay();
    // Called last, so that a subclass sees the finished rows and the current profile id.
    ProfileApplied();
}

void TFilterDialog::FrameEinstellungenSpeichern(TFrame* frame, QStringList& lines)
{
    if (frame == FilterFrameHost)
        FilterFrame->EinstellungenSpeichern(frame->objectName(), lines);
}

void TFilterDialog::FrameEinstellungenLesen(TFrame* frame, const QString& prop, const QString& value)
{
    if (frame == FilterFrameHost)
        FilterFrame->EinstellungenLesen(prop, value);
}

// Resolves the name "fg", used by the translation items in the constructor, to the grid. Other
// names and other frames give null.
QWidget* TFilterDialog::GetFrameComponent(TFrame* frame, const QString& compo, const QString&)
{
    return frame == FilterFrameHost && compo == QLatin1String("fg") ? FilterFrame : nullptr;
}

// ---- TNKFilterDialog

TNKFilterDialog::TNKFilterDialog(QWidget* parent) : TFilterDialog(parent)
{
    // This button is only an anchor for the pop-up: one pixel in size, hidden, and clicked from
    // code. It is a child of the viewport because the cell rectangles it is moved to are in
    // viewport coordinates.
    PopFormBtnXg = new TPopFormButton(FilterFrame->viewport());
    PopFormBtnXg->setObjectName(QStringLiteral("PopFormBtnXg"));
    PopFormBtnXg->setAccessibleName(QStringLiteral("Wert wählen"));
    PopFormBtnXg->setFixedSize(1, 1);
    PopFormBtnXg->hide();
    // Moves the "UP" mark left by 20 pixels, the full width of the "..." button in the cell
    // editor, so the two do not overlap.
    FilterFrame->SetSubProjSymbolOffset(20);
    FilterFrame->SetValueEllipsisVisible(true);
    // The row is stored before Click(), because the creation callback receives the owner but no
    // row. For a cell whose right edge is at 347, the anchor goes to x = 327.
    FilterFrame->OnValueEllipsis = [this](int row, const QRect& cell) {
        // the picker opens beside the value cell
        m_pickerRow = row;
        PopFormBtnXg->move(cell.right() - 20, cell.top() + 2);
        PopFormBtnXg->Click();
    };
    PopFormBtnXg->OnCreatePopUpForm = [this](QWidget* owner) -> TPopUpForm* {
        return CreateValuePicker(m_pickerRow, owner);
    };
}

// Chooses in stages: a project parameter may supply a list or replace the name, then the field
// type decides, then the name. Null means that no picker is offered for the cell.
TPopUpForm* TNKFilterDialog::CreateValuePicker(int row, QWidget* owner)
{
    if (row < 1)
        return nullptr;
    TFilterFrame* fg = FilterFrame;
    // The condition word is read from the row list, so the cells are copied there first. The list
    // has no heading row: grid row 3 is entry 2.
    fg->GridToRows();
    const TFilterConditions& cond = fg->Conditions();
    const QString word = cond.BedingungInRow(row - 1);
    if (word == QLatin1String("is null"))
        return nullptr;
    const QString feld = fg->Cells(TFilterFrame::colFeld, row);
    const TFilterField* def = cond.FieldByDisplay(feld);
    if (!def)
        return nullptr;
    const QString value = fg->Cells(TFilterFrame::colWert, row);
    const bool in = word == QLatin1String("in");
    // The name is upper-cased and cut after its first dot, so "x.Proj_Nr" becomes "PROJ_NR". The
    // two KUERZEL fields named here are mapped before the cut; afterwards they would look like the
    // plain KUERZEL and open the employee picker.
    QString name = cond.DisplayToFieldName(feld).toUpper();
    if (name == QLatin1String("TEILLEISTUNGEN.KUERZEL"))
        name = QStringLiteral("TEILLEIST");
    else if (name == QLatin1String("TAETIGKEITEN.KUERZEL"))
        name = QStringLiteral("TAETIG");
    else if (const int dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name = name.mid(dot + 1);
    const QChar typ = def->FieldTyp;

    TPopUpForm* picker = nullptr;
    // Only ppwListe creates its picker here. The other choices just replace the name and go
    // through the chain below, where the types D, T, B and M still take precedence over that name.
    if (const TProjektParam* p = def->ProjektParam; p && p->Typ != iftAdress) {
        switch (p->Wahl) {
        case ppwListe: {
            auto* list = new TPopUpFormWahlListe(owner);
            for (const QString& item : p->List)
                list->Add(item);
            picker = list;
            break;
        }
        case ppwMa: name = QStringLiteral("KUERZEL"); break;
        case ppwRegion: name = QStringLiteral("REGION"); break;
        case ppwMaMulti: name = QStringLiteral("BETEILIGTE"); break;
        default: break;
        }
    }
    if (!picker) {
        if (typ == QLatin1Char('D')) {
            picker = KalenderToday ? static_cast<TPopUpForm*>(new TPopUpFormKalenderToday(owner))
                                   : static_cast<TPopUpForm*>(new TPopUpFormKalender(owner));
        } else if (typ == QLatin1Char('T')) {
            picker = new TPopUpFormKalenderZeit(owner);
        } else if (typ == QLatin1Char('B')) {
            picker = new TPopUpFormBoolean(owner);
        } else if (typ == QLatin1Char('M')) {
            picker = new TPopUpFormWahlMonat(owner);
        } else if (name == QLatin1String("PROJ_NR")) {
            // The word "in" takes several values, so it gets the multiple selection; other words
            // get the tree for a single project.
            if (in) {
                picker = new TPopUpFormWahlPrjTreeMulti(owner, QString());
            } else {
                auto* prj = new TPopUpFormWahlPrjTree(owner, QString());
                prj->SetShowCheckboxAbgeschl(true);
                prj->SetShowAbgeschl(false);
                picker = prj;
            }
        } else if (name == QLatin1String("NR")) {
            picker = new TPopUpFormWahlKst(owner, QString(), false);
        } else if (name == QLatin1String("GRUPPE")) {
            picker = new TPopUpFormWahlGrp(owner, QString());
        } else if (name == QLatin1String("TEILLEIST")) {
            picker = new TPopUpFormWahlTeillst(owner, QString(), QString());
        } else if (name == QLatin1String("KUERZEL")) {
            if (in) {
                auto* multi = new TPopupFormWahlMAMulti(owner);
                multi->SetBrackets(false);
                multi->SetQuoted(false);
                picker = multi;
            } else {
                picker = MaSelf ? static_cast<TPopUpForm*>(new TPopUpFormWahlMASelf(owner, QString(), false))
                                : static_cast<TPopUpForm*>(new TPopUpFormWahlMA(owner, QString(), false));
            }
        } else if (name == QLatin1String("REGION")) {
            picker = new TPopUpFormWahlRegion(owner);
        } else if (name == QLatin1String("RGNR")) {
            picker = new TPopupFormWahlRg(owner, QString(), QString());
        } else if (name == QLatin1String("BETEILIGTE")) {
            // Unlike KUERZEL, this opens the multiple selection whatever the condition word is.
            auto* multi = new TPopupFormWahlMAMulti(owner);
            multi->SetBrackets(false);
            multi->SetMaSelf(MaSelf);
            picker = multi;
        } else if (name == QLatin1String("TAETIG")) {
            auto* taetig = new TPopUpFormWahlTaetig(owner, QString());
            taetig->SetPopUpTaetigTyp(pttKuerzel);
            picker = taetig;
        }
    }
    // A type and name that match no branch end here, and the value can still be typed by hand.
    if (!picker)
        return nullptr;
    // The picker starts from the text now in the cell. Its result goes through the virtual
    // PopUpClosed, so an override in a subclass takes effect.
    picker->SetIndex(value);
    picker->PopUpClosed = [this](TPopUpForm* sender, int mResult, const QString& result) {
        PopUpClosed(sender, mResult, result);
    };
    return picker;
}

void TNKFilterDialog::PopUpClosed(TPopUpForm* picker, int modalResult, const QString& value)
{
    FilterFrame->setFocus();  // a refused focus changes nothing
    const TPopupAccept rule = picker ? picker->AcceptRule() : TPopupAccept::OnlyOk;
    // OK is accepted under either rule. A NotCancel picker also delivers its value when closed in
    // another way, as long as the result is not mrCancel. A null picker counts as OnlyOk.
    const bool take = modalResult == mrOk || (rule == TPopupAccept::NotCancel && modalResult != mrCancel);
    // The row was noted when the picker opened, so it is checked against the present row count:
    // with RowCount() 5, rows 1 to 4 are valid.
    if (!take || m_pickerRow < 1 || m_pickerRow >= FilterFrame->RowCount())
        return;
    // Picking the value already in the cell reports no change, so the profile stays attached.
    if (FilterFrame->Cells(TFilterFrame::colWert, m_pickerRow) != value) {
        FilterFrame->SetCells(TFilterFrame::colWert, m_pickerRow, value);
        FilterFrame->DoOnChange();
        if (FilterFrame->OnFilterChange)
            FilterFrame->OnFilterChange();
    }
}

// ---- TFilterDialogFrm

TFilterDialogFrm::TFilterDialogFrm(QWidget* parent) : TNKFilterDialog(parent)
{
    lbStandard = new QLabel(QStringLiteral("Standardfilter"), this);
    lbStandard->setObjectName(QStringLiteral("lbStandard"));
    lbStandard->hide();
    BtnSetStandard = filterDlgButton(QStringLiteral("BtnSetStandard"), QStringLiteral("als Standard setzen"), this);
    BtnDelStandard = filterDlgButton(QStringLiteral("BtnDelStandard"), QStringLiteral("als Standard löschen"), this);
    BtnDelStandard->setEnabled(false);
    BtnZeileLoeschen->setText(QStringLiteral("Zeile löschen"));
    BtnZeileEinf->setText(QStringLiteral("Zeile einfügen"));
    // The row already holds delete at 0, insert at 1 and the stretch at 2. Inserting at 2, 3 and 4
    // puts the new widgets after the row buttons and pushes the stretch and OK to the right.
    ButtonRow->insertWidget(2, lbStandard);
    ButtonRow->insertWidget(3, BtnSetStandard);
    ButtonRow->insertWidget(4, BtnDelStandard);
    // Exceptions are caught inside the handler because they must not pass through Qt's event loop.
    connect(BtnSetStandard, &QPushButton::clicked, this, [this] {
        try {
            SetStandard();
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));
        }
    });
    connect(BtnDelStandard, &QPushButton::clicked, this, [this] {
        try {
            DelStandard();
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));
        }
    });
}

void TFilterDialogFrm::RefreshStandard()
{
    // Both ids are -1 when there is neither a profile nor a standard. Without the first test, -1
    // == -1 would mark an unsaved filter as the standard.
    const bool isStandard = AktEinstDBID() >= 0 && AktEinstDBID() == fStandardFilterID;
    lbStandard->setVisible(isStandard);
    BtnDelStandard->setEnabled(isStandard);
}

void TFilterDialogFrm::SetStandard()
{
    if (EditEinst->text().trimmed().isEmpty()) {
        ShowInfoMsg(filterDlgMsg(300));
        return;
    }
    if (AskYesNo(filterDlgMsg(303), 0) != mrYes)
        return;
    if (!AktEinst()) {
        // saved first as a new profile, as "Speichern" does
        BtnSpeichern->click();
        if (!AktEinst())
            return;
    }
    const TEinstData* akt = AktEinst();
    TFavWorkDlgEinst fav;
    fav.SetBereich(DlgName());
    fav.SetUser(akt->User);
    fav.SetEinstID(akt->DBID);
    fav.SetUserFilter(QString());
    fav.SetUserFilterDisplay(QString());
    fav.SaveToDB();
    // Set after SaveToDB, so an exception there leaves the previous standard in place. The
    // favourite's own id is then looked up, because DelStandard deletes by that id and not by the
    // profile's.
    fStandardFilterID = akt->DBID;
    TFavWorkDlgEinst find;
    find.FindStandardFilterID(CurrentUserName(), FormName);
    fStandardFilterFavID = find.StandardFilterFavID();
    RefreshStandard();
}

void TFilterDialogFrm::DelStandard()
{
    const TEinstData* akt = AktEinst();
    if (AskYesNo(filterDlgMsg(304, akt ? akt->Name : EditEinst->text()), 0) != mrYes)
        return;
    // Without a known favourite there is nothing to delete, and just the ids are reset. If the
    // deletion throws, both ids keep their values and the button handler shows the error.
    if (fStandardFilterFavID >= 0) {
        TFavWorkDlgEinst fav;
        fav.DeleteFromDBByID(fStandardFilterFavID);
    }
    fStandardFilterID = -1;
    fStandardFilterFavID = -1;
    RefreshStandard();
}
