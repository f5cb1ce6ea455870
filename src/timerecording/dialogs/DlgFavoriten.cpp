/*
 * Lets a user choose, separately for projects and activities, which favourites the selection boxes
 * offer: none, by filter, ticked individually or last used. Each area has its own work list; kind,
 * filter and ticks go there at once, the maximum counts only on saving, and the preview is
 * refilled from the lists. The first show loads the project tree, the activities and then the
 * user's lists, switching the user reloads the lists, and OK saves both areas in one transaction.
 * The flags m_shown and m_suppressChecks keep loading apart from the user's own edits, which
 * m_changed records.
 */
#include "DlgFavoriten.h"

#include "CheckFilter.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBPopUpForm.h"
#include "DatabaseErrorBox.h"
#include "DialogRunner.h"
#include "DialogTaetig.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "FilterDialog.h"
#include "FilterFrame.h"
#include "FormList.h"
#include "FormPosition.h"
#include "FrameGridTaetigkeiten.h"
#include "FrameWahlProjekt.h"
#include "GlobalLookups.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "PrjTree.h"
#include "PrjTreeHeader.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "PrjTreePopup.h"
#include "RechteWork.h"
#include "SqlDialect.h"
#include "Sprache.h"
#include "TaetigItem.h"
#include "Transaction.h"
#include "VstGridModel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Hands the widget back with its own type, so that creating, naming and assigning fit into one
// expression.
template <typename T>
T* favNamed(T* w, const QString& name, const QString& accessible)
{
    w->setObjectName(name);
    w->setAccessibleName(accessible);
    return w;
}

// Suppresses the check handlers while the dialog sets ticks itself.
class TFavChecksOff final {
public:
    // The destructor clears the flag instead of restoring its earlier value, so two guards on the
    // same flag must not be nested: the inner one would switch the handlers back on too early.
    explicit TFavChecksOff(bool& flag) : m_flag(flag) { m_flag = true; }
    ~TFavChecksOff() { m_flag = false; }
    TFavChecksOff(const TFavChecksOff&) = delete;
    TFavChecksOff& operator=(const TFavChecksOff&) = delete;

private:
    bool& m_flag;
};

}  // namespace

// Builds the controls and connects them but loads no lists, because the caller sets the filters
// only after construction; loading waits for showEvent. The pages must be built before the
// handlers at the end are set, as buildPage creates FrameWahlProjekt and fgtAlle.
TDialogFavoriten::TDialogFavoriten(QWidget* parent)
    : QDialog(parent),
      m_ma(CurrentUserName()),
      m_fwPrj(std::make_unique<TFavWorkPrj>()),
      m_fwTaetig(std::make_unique<TFavWorkTaetig>()),
      m_preview(std::make_unique<TPrjTreePopup>()),
      m_previewModel(std::make_unique<TPrjTreeModel>())
{
    setObjectName(QStringLiteral("DialogFavoriten"));
    setWindowTitle(QStringLiteral("Favoriten"));
    auto* main = new QVBoxLayout(this);
    auto* userRow = new QHBoxLayout;
    userRow->addWidget(new QLabel(QStringLiteral("Favoriten für"), this));
    EditMa = favNamed(new QLineEdit(this), QStringLiteral("EditMa"), QStringLiteral("Favoriten für"));
    // Typed characters go through eventFilter first, which opens the user picker instead of
    // changing the text.
    EditMa->installEventFilter(this);
    PopFormBtnUser = favNamed(new TPopFormButton(this), QStringLiteral("PopFormBtnUser"), QStringLiteral("Benutzer wählen"));
    PopFormBtnUser->SetShowDropdownArrow(true);
    PopFormBtnUser->setFixedWidth(26);
    PopFormBtnUser->OnCreatePopUpForm = [this](QWidget* owner) { return createUserPicker(owner); };
    LabelName = favNamed(new QLabel(this), QStringLiteral("LabelName"), QStringLiteral("Name"));
    userRow->addWidget(EditMa);
    userRow->addWidget(PopFormBtnUser);
    userRow->addWidget(LabelName, 1);
    main->addLayout(userRow);

    PageControlFavBereich = favNamed(new QTabWidget(this), QStringLiteral("PageControlFavBereich"), QStringLiteral("Bereich"));
    // The tabs are added in the order of the area numbers, because the currentChanged handler
    // takes the tab index as the area.
    for (int area : {int(fbPrj), int(fbTaetig)}) {
        auto* page = new QWidget(PageControlFavBereich);
        buildPage(area, page);
        PageControlFavBereich->addTab(page, area == fbPrj ? QStringLiteral("Projekte") : QStringLiteral("Tätigkeiten"));
    }
    main->addWidget(PageControlFavBereich, 2);

    auto* vorschau = new QGroupBox(QStringLiteral("Vorschau"), this);
    vorschau->setObjectName(QStringLiteral("GroupVorschau"));
    auto* vl = new QVBoxLayout(vorschau);
    auto* previewLabel = new QLabel(QStringLiteral("Ihre Projekt-Auswahlbox enthält diese Projekte:"), vorschau);
    vl->addWidget(previewLabel);
    vstPrjFav = favNamed(new QTreeView(vorschau), QStringLiteral("vstPrjFav"), QStringLiteral("Vorschau Projekte"));
    vstPrjFav->setModel(m_previewModel.get());
    vl->addWidget(vstPrjFav);
    fgtFav = new TFrameGridTaetigkeiten(vorschau);
    fgtFav->setObjectName(QStringLiteral("fgtFav"));
    fgtFav->vst->setAccessibleName(QStringLiteral("Vorschau Tätigkeiten"));
    fgtFav->DoGenerateKuerzel = false;
    fgtFav->PopupEnabled = false;
    vl->addWidget(fgtFav);
    // The tab widget starts on the projects page, so only the project preview is visible at first;
    // currentChanged swaps the two.
    fgtFav->hide();
    main->addWidget(vorschau, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = favNamed(new QPushButton(QStringLiteral("&OK"), this), QStringLiteral("BtnOK"), QStringLiteral("OK"));
    BtnAbbrechen = favNamed(new QPushButton(QStringLiteral("&Abbrechen"), this), QStringLiteral("BtnAbbrechen"), QStringLiteral("Abbrechen"));
    BtnHilfe = favNamed(new QPushButton(QStringLiteral("&Hilfe"), this), QStringLiteral("BtnHilfe"), QStringLiteral("Hilfe"));
    BtnOK->setDefault(true);
    for (QPushButton* b : {BtnOK, BtnAbbrechen, BtnHilfe})
        buttons->addWidget(b);
    main->addLayout(buttons);
    resize(640, 640);

    // accept is virtual, so the click runs the override below, which saves before it closes.
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(241); });
    connect(PageControlFavBereich, &QTabWidget::currentChanged, this, [this, previewLabel](int area) {
        const bool prj = area == fbPrj;
        previewLabel->setText(prj ? QStringLiteral("Ihre Projekt-Auswahlbox enthält diese Projekte:")
                                  : QStringLiteral("Ihre Auswahlbox enthält diese Tätigkeiten:"));
        vstPrjFav->setVisible(prj);
        fgtFav->setVisible(!prj);
    });

    // the preview shows the project tree's favourites only
    m_preview->SetSource(GetPrjTree());
    // The work list is asked at each call, so the preview follows later ticks, filters and user
    // changes without being connected again.
    m_preview->OnIsFavorit = [this](const QString& nr, bool& isFavorit) { isFavorit = m_fwPrj->isFavorit(nr); };
    fgtAlle->SetMultiSelect(true);
    fgtAlle->DoGenerateKuerzel = false;
    fgtAlle->PopupEnabled = false;
    // Ticks that showTyp sets while loading must not come back as edits: without the flag they
    // would change the work list again and mark the dialog as changed. The handler of the project
    // tree follows the same rule.
    fgtAlle->OnChecked = [this](const QString& kuerzel, bool on) {
        if (m_suppressChecks)
            return;
        on ? m_fwTaetig->AddFavIndiv(kuerzel) : m_fwTaetig->DeleteFavIndiv(kuerzel);
        m_changed = true;
        fillTaetigPreview();
    };
    FrameWahlProjekt->SetHeaderPopupEnabled(false);
    FrameWahlProjekt->SetMultiSelect(true);
    FrameWahlProjekt->OnChecked = [this](const TPrjTreeItem* pti, bool on) {
        if (m_suppressChecks || !pti)
            return;
        on ? m_fwPrj->AddFavIndiv(pti->PrjNr()) : m_fwPrj->DeleteFavIndiv(pti->PrjNr());
        fillPrjPreview();
        m_changed = true;
    };
}

// The preview model is a member and is destroyed before the base class deletes the child widgets,
// so the view has to let go of it first.
TDialogFavoriten::~TDialogFavoriten() { vstPrjFav->setModel(nullptr); }

// Builds the tab of one area: a row of radio buttons and below it a stack with one page per kind.
// The number of a kind is at once its button index, its TFavtyp value and its stack page (0 none,
// 1 filter, 2 individual, 3 last used), so names, captions, pages and the enum must stay in the
// same order.
void TDialogFavoriten::buildPage(int area, QWidget* page)
{
    const bool prj = area == fbPrj;
    const QString prefix = prj ? QStringLiteral("Prj") : QStringLiteral("Taetig");
    auto* pl = new QVBoxLayout(page);
    auto* kinds = new QHBoxLayout;
    const char* names[4] = {"None", "Filter", "Indiv", "Last"};
    const QString captions[4] = {QStringLiteral("keine Favoriten"), QStringLiteral("über Filter"), QStringLiteral("individuell"),
                                 QStringLiteral("zuletzt benutzte")};
    for (int k = 0; k < 4; ++k) {
        auto* rb = favNamed(new QRadioButton(captions[k], page), QStringLiteral("rb") + prefix + QStringLiteral("Fav") + QLatin1String(names[k]),
                            captions[k] + (prj ? QStringLiteral(" (Projekte)") : QStringLiteral(" (Tätigkeiten)")));
        rbFav[area][k] = rb;
        kinds->addWidget(rb);
        // clicked comes only from the user, not from setChecked, so showTyp can set the button
        // without calling itself again through kindClicked.
        connect(rb, &QRadioButton::clicked, this, [this, area, k] { kindClicked(area, TFavtyp(k)); });
    }
    kinds->addStretch();
    pl->addLayout(kinds);
    auto* stack = new QStackedWidget(page);
    stack->setObjectName(QStringLiteral("PageControl") + prefix + QStringLiteral("Typ"));
    PageControlTyp[area] = stack;
    // An empty page for the kind without favourites; without it the indexes of the following pages
    // would no longer match the kinds.
    stack->addWidget(new QWidget(stack));
    auto* filterSheet = new QWidget(stack);
    auto* fl = new QHBoxLayout(filterSheet);
    MemoFilter[area] = favNamed(new QPlainTextEdit(filterSheet), QStringLiteral("Memo") + prefix + QStringLiteral("Filter"),
                                QStringLiteral("Filter"));
    // The memo shows only the readable form of the filter, so it cannot be edited here; waehlen
    // replaces it together with the condition behind it.
    MemoFilter[area]->setReadOnly(true);
    BtnWaehlen[area] = favNamed(new QPushButton(QStringLiteral("Wählen"), filterSheet), QStringLiteral("BtnWaehlen") + prefix,
                                QStringLiteral("Filter wählen"));
    fl->addWidget(MemoFilter[area], 1);
    fl->addWidget(BtnWaehlen[area], 0, Qt::AlignTop);
    connect(BtnWaehlen[area], &QPushButton::clicked, this, [this, area] { waehlen(area); });
    stack->addWidget(filterSheet);
    auto* indivSheet = new QWidget(stack);
    auto* il = new QVBoxLayout(indivSheet);
    if (prj) {
        il->addWidget(new QLabel(QStringLiteral("markieren Sie die Projekte für Ihre Favoriten:"), indivSheet));
        FrameWahlProjekt = new TFrameWahlProjekt(indivSheet);
        FrameWahlProjekt->setObjectName(QStringLiteral("FrameWahlProjekt"));
        FrameWahlProjekt->SetTreeAccessibleName(QStringLiteral("Projekte markieren"));
        il->addWidget(FrameWahlProjekt);
    } else {
        fgtAlle = new TFrameGridTaetigkeiten(indivSheet);
        fgtAlle->setObjectName(QStringLiteral("fgtAlle"));
        fgtAlle->vst->setAccessibleName(QStringLiteral("Tätigkeiten markieren"));
        il->addWidget(fgtAlle);
    }
    stack->addWidget(indivSheet);
    auto* lastSheet = new QWidget(stack);
    auto* ll = new QHBoxLayout(lastSheet);
    const QString maxCaption = prj ? QStringLiteral("max. Anzahl anzuzeigender Projekte:") : QStringLiteral("max. Anzahl anzuzeigender Tätigkeiten:");
    ll->addWidget(new QLabel(maxCaption, lastSheet));
    EditMaxLast[area] = favNamed(new QSpinBox(lastSheet), prj ? QStringLiteral("EditMaxLastProjects") : QStringLiteral("EditMaxLastTaetig"),
                                 maxCaption);
    // The same limits as the clamp in showTyp; change both together.
    EditMaxLast[area]->setRange(1, 99);
    EditMaxLast[area]->setValue(10);
    ll->addWidget(EditMaxLast[area]);
    ll->addStretch();
    stack->addWidget(lastSheet);
    pl->addWidget(stack, 1);
}

// Gives the area's work list as the common base class, so that showTyp and waehlen can serve both
// areas with the same code. An area other than fbPrj means the activities.
TFavWorkList& TDialogFavoriten::fw(int area) const
{
    return area == fbPrj ? static_cast<TFavWorkList&>(*m_fwPrj) : static_cast<TFavWorkList&>(*m_fwTaetig);
}

// Loads on the first show only; hiding and showing the dialog again keeps its state. A failed load
// is reported and the dialog stays usable.
void TDialogFavoriten::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    int page = 0;
    // A window position that cannot be read must not keep the dialog from opening; page then stays
    // 0 unless the lambda has already set it.
    try {
        LoadFormPosition(TExtIniTyp::teRegistry, QString(), this,
                         [&page](TExtIniFile& ini) { page = ini.ReadInteger(QStringLiteral("DialogFavoriten"), QStringLiteral("ActivePage"), 0); },
                         false, fsNormal, true, true);
    } catch (const std::exception&) {
    }
    // The stored number may be out of range: 5 becomes 1 and -1 becomes 0, so one of the two tabs
    // is hit.
    PageControlFavBereich->setCurrentIndex(qBound(0, page, 1));
    // The project tree and the activity grid have to be filled before loadUser, because showTyp
    // ticks the favourites among the entries it finds there.
    try {
        if (TPrjTree* tree = GetPrjTree())
            ShowActionFailure(tree->EnsureLoaded());
        FrameWahlProjekt->Filter = PrjFilter;
        FrameWahlProjekt->TreeEinlesen();
        fgtAlle->LoadFromDB(TaetigFilter);
        fgtAlle->FillGrid();
        // room for the tick of an indented activity beside the tree lines
        fgtAlle->vst->header()->resizeSection(0, 72);
        m_preview->SetSource(GetPrjTree());
        auto* header = new TPrjTreeHeader(*m_preview, *m_previewModel, *vstPrjFav, this);
        header->SetVstHeaderColumns();
        loadUser();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    // From here on clicks on the kinds count as edits. This is also set after a failed load,
    // otherwise the clicks would stay without effect and the next show would load again.
    m_shown = true;
}

// Both work lists must know the user before showTyp reads kind, filter and maximum from them.
// Exceptions pass to the callers, showEvent and SwitchUser, which show them.
void TDialogFavoriten::loadUser()
{
    m_fwPrj->SetUser(m_ma);
    m_fwTaetig->SetUser(m_ma);
    m_fwTaetig->SetImmerFilter(TaetigFilter);
    showName();
    showTyp(fbPrj, m_fwPrj->Typ());
    showTyp(fbTaetig, m_fwTaetig->Typ());
}

void TDialogFavoriten::showName()
{
    EditMa->setText(m_ma);
    LabelName->setText(GetBezeichByKuerzel(m_ma));
}

// Brings one area to the given kind, the stored one when loading or the clicked one from
// kindClicked. The controls take their values from the work list, then the list gets the kind and
// is filled, and only after that come the preview and the ticks, since both read the filled list.
void TDialogFavoriten::showTyp(int area, TFavtyp typ)
{
    TFavWorkList& f = fw(area);
    MemoFilter[area]->setPlainText(f.UserFilterDisplay());
    // A stored 0 shows as 1 and 250 as 99; SaveFavoriten later hands the shown number back to the
    // list.
    EditMaxLast[area]->setValue(qBound(1, f.MaxLastProjects(), 99));
    rbFav[area][typ]->setChecked(true);
    PageControlTyp[area]->setCurrentIndex(int(typ));
    f.SetTyp(typ);
    f.FillFavList();
    if (area == fbPrj) {
        fillPrjPreview();
        if (typ == ftIndiv) {
            TFavChecksOff off(m_suppressChecks);
            // The loop below only sets ticks, so those of the previous user have to be removed
            // first.
            FrameWahlProjekt->CheckAll(false);
            for (const QString& nr : f.FavNrs())
                FrameWahlProjekt->CheckPrj(nr, true);
        }
    } else {
        fillTaetigPreview();
        if (typ == ftIndiv) {
            TFavChecksOff off(m_suppressChecks);
            TVstGridModel* model = fgtAlle->Model();
            // Each item gets its state here, ticked or not, so nothing needs clearing beforehand.
            // The cast requires that the grid's model holds only TTaetigItem rows.
            for (const TVstGridDataCustom* item : model->ItemsInViewOrder())
                model->SetChecked(model->IndexOfItem(item), f.isFavorit(static_cast<const TTaetigItem*>(item)->Kuerzel()), false);
        }
    }
}

// Fills the preview model from the project tree, where OnIsFavorit decides what belongs in it.
// ClearFiltered comes last, because that tree is the source the preview has just been read from.
void TDialogFavoriten::fillPrjPreview()
{
    m_preview->TreeNtEinlesen(*m_previewModel, true);
    // Branches left collapsed after the refill would hide the favourites below them.
    vstPrjFav->expandAll();
    if (TPrjTree* tree = GetPrjTree())
        tree->ClearFiltered();
}

void TDialogFavoriten::fillTaetigPreview()
{
    fgtFav->LoadFromFavoriten(m_fwTaetig.get(), TaetigFilter);
    fgtFav->FillGrid();
}

// Reads the project numbers from the preview's model, not from the work list, so the result is
// what the preview holds, in the order of the view.
QStringList TDialogFavoriten::PreviewPrj() const
{
    QStringList nrs;
    for (const TPrjTreeItem* pti : m_previewModel->ItemsInViewOrder())
        nrs << pti->PrjNr();
    return nrs;
}

// Does nothing until loading is over; SwitchUser resets m_shown for that purpose. A failed showTyp
// still counts as a change, since the work list may already have taken the new kind before the
// error.
void TDialogFavoriten::kindClicked(int area, TFavtyp typ)
{
    if (!m_shown)
        return;
    try {
        showTyp(area, typ);
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    m_changed = true;
}

// Opens the filter dialog with the area's current filter and takes the result over only on OK; on
// cancel the memo, the work list and m_changed stay as they were.
void TDialogFavoriten::waehlen(int area)
{
    const QString window = area == fbPrj ? QStringLiteral("FrmProj") : QStringLiteral("FrmTaet");
    TNKFilterDialog dlg(this);
    dlg.SetStandardGelesen(true);
    // Fields are added only if the form list knows the window they belong to; otherwise the dialog
    // runs without them.
    if (FormList() && FormList()->FormItemByName(window)) {
        const auto field = [](const QString& name, const QString& display) {
            auto* f = new TFilterField();
            f->FieldName = name;
            f->TableName = QStringLiteral("Projekte");
            f->DisplayName = display;
            f->FieldTyp = QLatin1Char('S');
            return f;
        };
        if (area == fbPrj) {
            dlg.AddFilterField(field(QStringLiteral("PROJ_NR"), QStringLiteral("Projektnummer")));
            dlg.AddFilterField(field(QStringLiteral("PROJ_BESCH"), QStringLiteral("Projektbeschreibung")));
        } else {
            // the activities window's fields, from a window made only to ask them
            TDialogTaetig taetig{TWindowRequest()};
            // The window counts its fields from 1, so the upper bound is included.
            for (int i = 1; i <= taetig.GetFilterFieldsCount(); ++i)
                dlg.AddFilterField(taetig.GetFilterField(i));
        }
    }
    TFavWorkList& f = fw(area);
    dlg.SetFilterDisplay(MemoFilter[area]->toPlainText());
    dlg.SetFilter(f.UserFilter());
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    // Display text and condition always move as a pair: the memo shows the first, the work list
    // keeps both. The reference points into dlg and is valid only as long as the dialog lives.
    const TFilterConditions& cond = dlg.Conditions();
    MemoFilter[area]->setPlainText(cond.FilterDisplay);
    f.SetUserFilterDisplay(cond.FilterDisplay);
    f.SetUserFilter(cond.Filter);
    // If refilling fails, the error is shown, but the new filter stays in the work list and counts
    // as a change.
    try {
        f.FillFavList();
        area == fbPrj ? fillPrjPreview() : fillTaetigPreview();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    m_changed = true;
}

// Returns false when the rights filter refuses the user or saving fails. The message has been
// shown by then, so accept and SwitchUser simply stop.
bool TDialogFavoriten::SaveFavoriten()
{
    try {
        // A blank filter means no restriction, so the check is skipped.
        if (!RechteFilterW.trimmed().isEmpty()) {
            TCheckFilter check;
            TCheckRecord row;
            // The rights filter is tested on a record with the single column KUERZEL holding m_ma.
            // With the filter (KUERZEL='AB') the favourites of AB may be saved, those of CD are
            // refused.
            row.Fields.append({QStringLiteral("KUERZEL"), ColumnType::Varchar, 10, m_ma, false});
            if (!check.ExecuteCheck(row, RechteFilterW)) {
                const TSprachStringsTxt* s = SprachStrings();
                // Without the text table the bare number 2278 is shown.
                ShowErrorMsg(s ? s->LoadStr(2278) : QStringLiteral("2278"));
                return false;
            }
        }
        // The spin boxes have no handler of their own, so their values reach the work lists only
        // here and must do so before SaveToDB.
        m_fwPrj->SetMaxLastProjects(EditMaxLast[fbPrj]->value());
        m_fwTaetig->SetMaxLastProjects(EditMaxLast[fbTaetig]->value());
        // both areas or neither
        Transaction t(DatabaseConnection());
        m_fwPrj->SaveToDB();
        m_fwTaetig->SaveToDB();
        // Reached only when both saves went through; an exception in either leaves the block
        // before the commit.
        t.commit();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
        return false;
    }
    return true;
}

// Moves the dialog to another user. An empty code or the current one counts as done without
// reloading; false comes only from a failed save, and then the old user and the changes stay.
bool TDialogFavoriten::SwitchUser(const QString& kuerzel)
{
    if (kuerzel.isEmpty() || kuerzel == m_ma)
        return true;
    if (m_changed) {
        // Only yes saves; any other answer drops the changes and goes on to the new user.
        if (AskYesNo(QStringLiteral("Sollen die Änderungen für Benutzer ") + m_ma + QStringLiteral(" gespeichert werden"), 0) == mrYes) {
            if (!SaveFavoriten())
                return false;
        }
        // Cleared before loading, so that the flag stands for the new user's edits alone.
        m_changed = false;
    }
    m_ma = kuerzel;
    m_shown = false;  // kind clicks while loading change nothing
    try {
        loadUser();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    // Set again even after a failed load, otherwise kindClicked would ignore the user from then
    // on.
    m_shown = true;
    return true;
}

// Called through OnCreatePopUpForm of the button. The picker offers the users under the read
// filter and starts at the current one, with m_popUpKey holding the typed character, or empty when
// the button was clicked with the mouse.
TPopUpForm* TDialogFavoriten::createUserPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlMA(owner, RechteFilterR, false);
    p->SetIndexToPopupKey(m_ma, m_popUpKey);
    // OK goes through SwitchUser, which may first ask about unsaved changes; on any other result
    // the field shows the current user again.
    p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
        if (mr == mrOk)
            SwitchUser(result);
        else
            EditMa->setText(m_ma);
    };
    return p;
}

// Turns typing in EditMa into a start of the picker: "m" opens it with that character. Keys that
// yield no single printable character, such as the arrow keys, go on to the line edit.
bool TDialogFavoriten::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditMa && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // any key but the control characters opens the picker on that key
        static const QList<ushort> control{3, 8, 9, 13, 22, 24, 27};
        if (text.size() == 1 && !control.contains(text.at(0).unicode()) && text.at(0).isPrint()) {
            // The key is set only around Click(), so the picker has to be created within that call
            // to see it; clearing it keeps a later mouse click from using an old character.
            m_popUpKey = text;
            PopFormBtnUser->Click();
            m_popUpKey.clear();
            // Returning true swallows the key, which would otherwise also be typed into the field.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A failed save keeps the dialog open with the user's entries.
void TDialogFavoriten::accept()
{
    if (!SaveFavoriten())
        return;
    QDialog::accept();
}

// QDialog brings accept, reject and closing the window through done, so position and tab are
// stored after a cancel as well. An error while storing them is ignored, because the dialog must
// still close.
void TDialogFavoriten::done(int result)
{
    try {
        const int page = PageControlFavBereich->currentIndex();
        SaveFormPosition(TExtIniTyp::teRegistry, QString(), this,
                         [page](TExtIniFile& ini) { ini.WriteInteger(QStringLiteral("DialogFavoriten"), QStringLiteral("ActivePage"), page); },
                         true, true);
    } catch (const std::exception&) {
    }
    QDialog::done(result);
}

// The filters are set between construction and running, since showEvent, the picker and
// SaveFavoriten read them only later. The dialog's result is turned into mrOk or mrCancel.
int RunDlgFavoriten(QWidget* parent, const QString& rechteFilterR, const QString& rechteFilterW, const QString& prjFilter,
                    const QString& taetigFilter)
{
    TDialogFavoriten dlg(parent);
    dlg.RechteFilterR = rechteFilterR;
    dlg.RechteFilterW = rechteFilterW;
    dlg.PrjFilter = prjFilter;
    dlg.TaetigFilter = taetigFilter;
    return RunDialog(dlg) == QDialog::Accepted ? mrOk : mrCancel;
}

// Starts the dialog for the logged-in user with the rights filters of the favourites, projects and
// activities windows.
int RunDlgFavoritenCommand(QWidget* parent)
{
    TRechteWork rechte;
    const QString user = CurrentUserName();
    QString favR, favW, prjR, taetigR, unused;
    // no entry (100): the user's own favourites only
    if (rechte.GetRechte(user, QStringLiteral("FrmFav"), favR, favW, 100) == 100) {
        // For the user AB both filters become (KUERZEL='AB'), so the picker offers only AB and
        // SaveFavoriten refuses anyone else. literal() does the quoting, so an apostrophe in the
        // code cannot break the condition.
        favW = QStringLiteral("(KUERZEL=") + SqlDialect::of(DatabaseConnection()).literal(user) + QLatin1Char(')');
        favR = favW;
    }
    // Only the read filters of these two windows matter here; the returned right and the write
    // filter are left unused.
    rechte.GetRechte(user, QStringLiteral("FrmProj"), prjR, unused, -1);
    rechte.GetRechte(user, QStringLiteral("FrmTaet"), taetigR, unused, -1);
    return RunDlgFavoriten(parent, favR, favW, prjR, taetigR);
}
