/*
 * Shows the employees in a grid beside pages for the selected one, and brings changes on those
 * pages back into the record, its two histories and its monthly target hours. The rules lie in
 * TPersonalKern and the Personal... functions; the window asks them and carries out their answers.
 * A change of row runs DoAfterScroll, which reads the record once and fills edits, histories and
 * year from it. On the way back DoBeforePost completes the histories, and save gathers everything
 * for one call of Speichern. m_filling and m_doOnChange mark values set by code, so that these do
 * not start an edit.
 */
#include "FrmPersonal.h"
#include "FrameRechte2.h"
#include "FrmPersonalRechte.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DatenKern.h"
#include "DlgCopyRechte.h"
#include "RechteWork.h"
#include "DlgUeberstKonto.h"
#include "DialogRunner.h"
#include "DlgNeuMA.h"
#include "DlgPersonal.h"
#include "DlgSollStd.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "FixedPopUpForms.h"
#include "FrameValueHist.h"
#include "FrmPersonalControls.h"
#include "Global.h"
#include "KalenderPopUpForms.h"
#include "ListPopUpForms.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "OutcomeBox.h"
#include "PersonalKern.h"
#include "PersonalSeiten.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "StaffControls.h"
#include "ShellMsg.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "UeberstAusglPopUpForm.h"
#include "DBPopUpForm.h"
#include "WindowTable.h"
#include "ZahlEdit.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDate>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <map>
#include <optional>
#include <utility>

namespace {

// Stepping through the records refills every edit; a spin box or edit already showing the value
// is left alone (setting it formats, validates and repaints all the same).
void persShow(QDoubleSpinBox* spin, double value)
{
    // The spin boxes round to two decimals, so a value such as 7.333 differs from the shown 7.33
    // and is set again each time; that is harmless, since the rounded value stays the same and no
    // change is signalled.
    if (spin->value() != value)
        spin->setValue(value);
}

void persShow(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// What the read-only right does to a control.
void persSperren(QWidget* w, TPersonalSperre sperre)
{
    switch (sperre) {
    case TPersonalSperre::NurLesen:
        // A read-only edit still lets its text be selected and copied, which a disabled one would
        // not. Widgets of other kinds stay as they are.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(true);
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            s->setReadOnly(true);
        else if (auto* f = qobject_cast<TFrameValueHistory*>(w))
            f->SetReadOnly(true);
        break;
    case TPersonalSperre::Aus: w->setEnabled(false); break;
    case TPersonalSperre::Verborgen: w->hide(); break;
    case TPersonalSperre::Nein: break;
    }
}

}  // namespace

// The base class receives the request's right modulo 100, so 101 arrives as 1. Right 1 means read
// only throughout this window.
TPersonalFenster::TPersonalFenster(const TWindowRequest& request)
    : TDatenFormular(request.iniFileName, nullptr, request.windowId, request.writeFilter, request.readFilter,
                     request.right % 100, request.name.isEmpty() ? QStringLiteral("FrmPers") : request.name,
                     request.serverLink),
      m_wochenStd(std::make_unique<TWochenStdList>()), m_stdSatz(std::make_unique<TStdSatzList>()),
      m_kern(std::make_unique<TPersonalKern>())
{
    setObjectName(QStringLiteral("PersonalFenster"));
    setWindowTitle(QStringLiteral("Personal"));
    setAccessibleName(QStringLiteral("Personal"));
    SetTableName(QStringLiteral("Kostenstellen"));
    DoNewRecordDefault = false;
    PostBeiDeactivate = false;
    ImmerFilter.Text = PersonalImmerFilter(SqlDialect::of(DatabaseConnection()));
    OrderString = QStringLiteral("ORDER BY NR");
    SetSuchenEnabled(true);
    // The pages come before the table's hooks below, because the answers to those hooks reach
    // updateButtons and DoAfterScroll, which use the controls made here.
    buildPages();

    TPersonalKern::Einrichten(MemTable());
    // the table's events: the core's answer after the hooks already set
    const auto tabelle = [this](TMemTable::Hook& hook, TPersonalTabelle ereignis) {
        // The hook already set is copied into the new one and runs first, so the base class's
        // reaction is kept. EreignisseIgnorieren is read at each event, which lets save switch the
        // core's reactions off for a while.
        hook = [this, before = hook, ereignis] {
            if (before)
                before();
            const TPersonalTabellenOutcome s = m_kern->Tabelle(ereignis, MemTable(), EreignisseIgnorieren);
            if (s.Zeigen)
                DoAfterScroll();
            if (s.Zustand)
                updateButtons();
        };
    };
    tabelle(MemTable().BeforeEdit, TPersonalTabelle::VorBearbeiten);
    tabelle(MemTable().BeforeInsert, TPersonalTabelle::VorEinfuegen);
    tabelle(MemTable().AfterInsert, TPersonalTabelle::NachEinfuegen);
    MemTable().AfterCancel = nullptr;  // a cancel shows the row, nothing before it
    tabelle(MemTable().AfterCancel, TPersonalTabelle::NachAbbruch);
    tabelle(MemTable().AfterEdit, TPersonalTabelle::NachBearbeiten);

    for (const QString& column : PersonalPickerSpalten(GlobalVars().OptZandrik))
        PopUpCols->Add(column, false, true);
    // The column is looked up when the button is pressed, so one button serves whichever column is
    // current.
    PopFormButton->OnCreatePopUpForm = [this](QWidget* owner) {
        return createPicker(PersonalGridPicker(MemTable(), DBGrid1->currentIndex().column()), owner);
    };
    PopupGrid->addSeparator();
    ActDuplizieren = PopupGrid->addAction(QStringLiteral("Mitarbeiter duplizieren"), this, [this] { Duplizieren(); });
    ActDuplizieren->setObjectName(QStringLiteral("ActDuplizieren"));
    ActRechteUebertragen = PopupGrid->addAction(QStringLiteral("Rechte übertragen"), this, [this] { RechteUebertragen(); });
    ActRechteUebertragen->setObjectName(QStringLiteral("ActRechteUebertragen"));
    ActDuplizieren->setEnabled(Recht != 1);
}

// Defined here, where the types behind the unique_ptr members are complete.
TPersonalFenster::~TPersonalFenster() = default;

int TPersonalFenster::AktJahr() const { return m_kern->AktJahr(); }

void TPersonalFenster::buildPages()
{
    // The grid leaves its page for the left side of a splitter; the pages stand to its right.
    QWidget* client = ClientWidget();
    SplitTab = new QSplitter(Qt::Horizontal, client);
    SplitTab->setObjectName(QStringLiteral("SplitTab"));
    auto* gridPanel = new QWidget(SplitTab);
    auto* gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // replaceWidget hands back the layout item of the replaced widget, and the caller has to
    // delete it. The tab widget itself lives on and moves into the splitter below.
    delete client->layout()->replaceWidget(PageControl1, SplitTab);
    gridLayout->addWidget(DBGrid1);
    DBGrid1->setAccessibleName(QStringLiteral("Tabelle"));
    SplitTab->addWidget(gridPanel);
    Pages = PageControl1;
    // removeTab takes a page out without deleting it. The grid has already moved to its own panel
    // by now.
    while (Pages->count() > 0)
        Pages->removeTab(0);
    SplitTab->addWidget(Pages);
    m_controls = std::make_unique<TControlBuilder>(this, this, [this](const TControlDescription& c, bool) {
        guarded([this, &c] { befehl(PersonalBefehlOf(c), PersonalFeldOf(c)); });
    });
    // Has to be set before the first Build, which asks it for the controls the builder does not
    // make itself.
    m_controls->SetMake([this](const TControlDescription& c, QWidget* box) { return ownControl(c, box); });
    for (const TPersonalPage& seite : PersonalPages(GlobalVars().OptZandrik)) {
        auto* page = new QWidget;
        page->setObjectName(seite.objectName);
        auto* grid = new QGridLayout(page);
        const std::vector<QWidget*> made = m_controls->Build(seite.controls, grid);
        // made runs parallel to seite.controls: the widget at index i was built from the
        // description at index i.
        for (size_t i = 0; i < made.size(); ++i)
            controlMade(seite.controls[i], made[i]);
        if (seite.stretchRow >= 0)
            grid->setRowStretch(seite.stretchRow, 1);
        if (seite.stretchColumn >= 0)
            grid->setColumnStretch(seite.stretchColumn, 1);
        // a page taller than the window scrolls instead of squeezing its controls; the area
        // sizes the page when it is laid out: no size hint of every page beforehand
        auto* area = new QScrollArea;
        page->setAttribute(Qt::WA_Resized);
        area->setWidget(page);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        // A page that is not shown is still built and gets its tab, so its edits exist and can be
        // filled like the others.
        Pages->setTabVisible(Pages->addTab(area, seite.title), seite.shown);
    }
    // Needs the two history frames, which ownControl creates during the loop above.
    setupHistories();
    addRechteAdresse();
    // Index 1 is the pages: they take the extra width when the window grows, while the grid keeps
    // its own.
    SplitTab->setStretchFactor(1, 1);
    SplitTab->setSizes({260, 600});
    resize(900, 640);
}

// The window's own controls of the pages: the hours boxes, the year, the histories, the pickers.
QWidget* TPersonalFenster::ownControl(const TControlDescription& c, QWidget* box)
{
    using F = TPersonalFeld;
    // The description's value picks the box within its group: for Tag the weekday counted from 0
    // for Monday, for Monat the month, for Satz the rate.
    const F feld = PersonalFeldOf(c);
    const size_t index = size_t(c.value);
    switch (feld) {
    case F::Tag:
    case F::Monat:
    case F::UrlaubStd:
    case F::Satz: {
        auto* s = new TZahlSpinBox(box);
        s->setDecimals(2);
        s->setRange(0.0, PersonalHoechstwert(feld, c.value));
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->setKeyboardTracking(true);
        if (feld == F::Tag) {
            EditStd[index] = s;
            // Typing only marks the field as changed. The week goes into the entry once editing is
            // finished, or at the latest in DoBeforePost.
            connect(s, &QDoubleSpinBox::valueChanged, this, [this, hist = PersonalHistorienFeld(feld, c.value)] {
                if (!m_filling)
                    FrameVHWochStd->EditItemChange(hist);
            });
            connect(s, &QDoubleSpinBox::editingFinished, this, [this] {
                if (!m_filling && Recht != 1 && FrameVHWochStd->ValueChanged())
                    controlsToWochenStd(FrameVHWochStd->GetAktHistoryItem());
            });
        } else if (feld == F::Satz) {
            EditSatz[index] = s;
            connect(s, &QDoubleSpinBox::valueChanged, this, [this, hist = PersonalHistorienFeld(feld, c.value)] {
                if (!m_filling)
                    FrameVHStdSatz->EditItemChange(hist);
            });
        } else {
            (feld == F::Monat ? EditMonat[index] : EditUrlaubStd) = s;
            // Months and holiday hours have no history; a change updates the sum and goes to the
            // core through monthEdited.
            connect(s, &QDoubleSpinBox::valueChanged, this, [this] { monthEdited(); });
        }
        return s;
    }
    case F::Jahr:
        SpinJahr = new QSpinBox(box);
        SpinJahr->setRange(TPersonalKern::ErstesJahr, TPersonalKern::LetztesJahr);
        // Set before the connection, so the initial year does not run yearChanged while the window
        // is still being built.
        SpinJahr->setValue(QDate::currentDate().year());
        connect(SpinJahr, &QSpinBox::valueChanged, this, [this](int year) { guarded([this, year] { yearChanged(year); }); });
        return SpinJahr;
    case F::WochenHistorie: return FrameVHWochStd = new TFrameValueHistory(box);
    case F::SatzHistorie: return FrameVHStdSatz = new TFrameValueHistory(box);
    default: break;
    }
    // What is left are picker buttons. The value of the description is the picker itself and is
    // cast back to its enum here.
    TPopFormButton* b = StaffPickerButton(box, c.accessibleName);
    b->OnCreatePopUpForm = [this, picker = TPersonalPicker(c.value)](QWidget* owner) { return createPicker(picker, owner); };
    return b;
}

// A control of a page made: tied to what it shows, locked for right 1.
void TPersonalFenster::controlMade(const TControlDescription& c, QWidget* w)
{
    const TPersonalFeld feld = PersonalFeldOf(c);
    const TPersonalBefehl befehl = PersonalBefehlOf(c);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // m_eingaben lets the rest of the window reach a line edit by its field, without a member
        // for each.
        m_eingaben[feld] = e;
        if (const std::optional<TPersonalEingabe> in = eingabeVon(feld)) {
            if (in->maxLength > 0)
                e->setMaxLength(in->maxLength);
            // textEdited comes from typing, not from setText. Filling the edits therefore starts
            // no edit, but code that sets a text on the user's behalf, as gewaehlt does, has to
            // pass the value on itself.
            connect(e, &QLineEdit::textEdited, this, [this, in = *in](const QString& text) { eingegeben(in.field, in.art, text); });
        }
    }
    // The label of the first weekday is remembered because weekdayTabChanged renames it.
    if (c.kind == TControlDescription::Kind::Label && feld == TPersonalFeld::Tag && c.value == 0)
        m_labelMontag = static_cast<QLabel*>(w);
    if (feld == TPersonalFeld::Summe)
        LabelSumme = static_cast<QLabel*>(w);
    if (befehl == TPersonalBefehl::Hilfe)
        w->setFixedWidth(24);
    if (PersonalNurWoche(befehl, feld, c.value))
        m_nurWoche.push_back(w);
    // These controls work only while no edit is in progress; updateButtons switches them.
    if (PersonalRuhend(befehl))
        m_ruhend.push_back(w);
    if (Recht == 1)
        persSperren(w, PersonalSperre(befehl, feld));
}

std::optional<TPersonalEingabe> TPersonalFenster::eingabeVon(TPersonalFeld feld) const
{
    for (const TPersonalEingabe& in : m_eingabenRegeln)
        if (in.id == feld)
            return in;
    return std::nullopt;
}

// Null when no line edit was made for the field. fillEdits and createPicker use the result
// directly, so each field the core names there needs an edit on one of the pages.
QLineEdit* TPersonalFenster::eingabe(TPersonalFeld feld) const
{
    const auto it = m_eingaben.find(feld);
    return it == m_eingaben.end() ? nullptr : it->second;
}

// The histories' frames on their lists and the edits of the shown entry.
void TPersonalFenster::setupHistories()
{
    // The frames keep these pointers for good: loadHistories refills the same list objects instead
    // of making new ones.
    FrameVHWochStd->SetList(m_wochenStd.get());
    FrameVHWochStd->OnHistoryitemToControls = [this](TValueHistoryItem* item) { wochenStdToControls(item); };
    FrameVHWochStd->OnControlsToHistoryitem = [this](TValueHistoryItem* item) { controlsToWochenStd(item); };
    // m_filling is passed along so that the core can tell a fill by code from an edit by the user.
    FrameVHWochStd->OnEdit = [this] { guarded([this] { TPersonalKern::BearbeitenBeginnen(MemTable(), m_filling); }); };
    FrameVHWochStd->OnTabChanged = [this](int tab) { weekdayTabChanged(tab); };
    FrameVHWochStd->setMinimumHeight(110);
    FrameVHStdSatz->SetShowTabs(false);
    FrameVHStdSatz->SetList(m_stdSatz.get());
    FrameVHStdSatz->OnHistoryitemToControls = [this](TValueHistoryItem* item) {
        const TPersonalSatz rate = PersonalSatz(item);
        for (size_t i = 0; i < EditSatz.size(); ++i)
            persShow(EditSatz[i], PersonalSatzWerte(rate)[i]);
        persShow(eingabe(TPersonalFeld::UeberstIncl), rate.ueberst);
    };
    FrameVHStdSatz->OnControlsToHistoryitem = [this](TValueHistoryItem* item) {
        // The order of the four rates matches EditSatz and the filling loop above; both places
        // have to change together.
        PersonalSatzSetzen(item, {EditSatz[0]->value(), EditSatz[1]->value(), EditSatz[2]->value(), EditSatz[3]->value(),
                                  eingabe(TPersonalFeld::UeberstIncl)->text()});
    };
    // Copies the callback, so it has to come after the assignment to FrameVHWochStd above.
    FrameVHStdSatz->OnEdit = FrameVHWochStd->OnEdit;
}

void TPersonalFenster::befehl(TPersonalBefehl befehl, TPersonalFeld feld)
{
    using B = TPersonalBefehl;
    switch (befehl) {
    case B::Hilfe:
        // A field without an input rule has no help text, and the button then does nothing.
        if (const std::optional<TPersonalEingabe> in = eingabeVon(feld))
            ShowInfoMsg(in->hilfe);
        break;
    case B::Standardwerte: standardwerte(); break;
    case B::AlsStandard: alsStandard(); break;
    case B::SollGenerieren: SollStundenGenerieren(); break;
    case B::Passwort: PasswortZuruecksetzen(); break;
    case B::Ueberstunden:
        // the employee's monthly overtime and holiday balances; read only with right 1
        if (const std::optional<TPersonalKonto> konto = TPersonalKern::UeberstundenKonto(MemTable()))
            RunDialogUeberstKonto(this, konto->nr, konto->name, Recht == 1);
        break;
    // A picker button opens its form through OnCreatePopUpForm, so there is nothing left to do
    // here.
    case B::Waehlen:
    case B::Keiner: break;
    }
}

// ---- query and columns

void TPersonalFenster::showEvent(QShowEvent* event)
{
    // The two calls bracket the base class's showing, so the core knows which loading belongs to
    // it.
    m_kern->ZeigenBeginn();
    TDatenFormular::showEvent(event);
    m_kern->ZeigenEnde();
}

bool TPersonalFenster::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's first paint after a partial load triggers the rest. The filter is removed at once
    // so that it happens one time, and the zero timer lets this paint finish before the rows are
    // replaced.
    if (m_kern->RestAusstehend() && watched == DBGrid1->viewport() && event->type() == QEvent::Paint) {
        DBGrid1->viewport()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { guarded([this] { loadRest(); }); });
    }
    return TDatenFormular::eventFilter(watched, event);
}

// The rows after the first screen, the shown record kept; an edit in progress is not
// disturbed: the rows come after it.
void TPersonalFenster::loadRest()
{
    // Three answers are possible: try again after RestWarten milliseconds because an edit is open,
    // load now, or do nothing. The search starts at row 1 because a reload stands on row 0 anyway.
    const TPersonalKern::Rest rest = m_kern->RestLaden(MemTable().Editing());
    if (rest == TPersonalKern::Rest::Spaeter)
        QTimer::singleShot(TPersonalKern::RestWarten, this, [this] { guarded([this] { loadRest(); }); });
    else if (rest == TPersonalKern::Rest::Jetzt)
        reloadAt(record().ID, 1);
}

// The rows read anew, the one with the ID current where it is at row firstRow or after.
void TPersonalFenster::reloadAt(qint64 id, int firstRow)
{
    // The ID is passed by value, as the record it came from is gone after the query. If it is not
    // found, the reload's first row stays current.
    SetSQL();
    if (const int row = TPersonalKern::ZeileVon(MemTable(), id, firstRow); row >= 0)
        MemTable().SetRecNo(row);
}

void TPersonalFenster::SetSQL()
{
    {
        // ladeOrder lives just for the base class's query; the block ends it before the rows are
        // counted below.
        const TPersonalLadeOrder ladeOrder(*m_kern, DatabaseConnection(), OrderString);
        TDatenFormular::SetSQL();
    }
    // True means that rows are still to come; eventFilter then waits for the paint of the ones
    // already here.
    if (m_kern->Geladen(MemTable().RecordCount()))
        DBGrid1->viewport()->installEventFilter(this);
    // a reload (a sort, a filter) starts at the first row: the pages follow it
    DoAfterScroll();
    if (!m_kern->SpaltenBeschriften(MemTable()))
        return;
    const TMemTable& t = MemTable();
    for (int f = 0; f < t.FieldCount(); ++f)
        DBGrid1->setColumnHidden(f, !t.Field(f).Visible);
    // The captions were changed in the table behind the model's back, so the header has to be told
    // to draw them again.
    Q_EMIT DBGrid1->model()->headerDataChanged(Qt::Horizontal, 0, t.FieldCount() - 1);
}

QString TPersonalFenster::CalcSortField(const QString& field) const { return PersonalSortFeld(field); }

void TPersonalFenster::applyDefaultColumns()
{
    for (const int f : PersonalStandardSpalten(MemTable())) {
        // The width is set before hiding, so the column has a sensible one when the user shows it
        // later.
        DBGrid1->setColumnWidth(f, PersonalColumnWidth(MemTable().Field(f).FieldName));
        DBGrid1->setColumnHidden(f, true);
    }
}

int TPersonalFenster::GetFilterFieldsCount() { return PersonalFilterFeldAnzahl(IsSmallEdition()); }

// release passes the new field to the caller, who owns it from then on.
TFilterField* TPersonalFenster::GetFilterField(int nr) { return PersonalFilterFeld(nr, IsSmallEdition()).release(); }

void TPersonalFenster::GroesseLesen(const QString& FileName)
{
    TDatenFormular::GroesseLesen(FileName);
    // Checked after the base class has read the file, so that the default columns replace an
    // outdated layout instead of being overwritten by it.
    if (m_kern->LayoutVeraltet())
        applyDefaultColumns();
}

void TPersonalFenster::GroesseLesen2(TExtIniFile& RegIniFile)
{
    TDatenFormular::GroesseLesen2(RegIniFile);
    const QString section = objectName();
    const QList<int> sizes = PersonalSplitSizes(m_kern->LayoutLesen(RegIniFile, section), SplitTab->width());
    // An empty list means there is no usable stored width, and the sizes from buildPages stay.
    if (!sizes.isEmpty())
        SplitTab->setSizes(sizes);
    if (m_seiteRechte)
        m_seiteRechte->GroesseLesen2(section, RegIniFile);
}

void TPersonalFenster::GroesseSpeichern2(TExtIniFile& RegIniFile)
{
    TDatenFormular::GroesseSpeichern2(RegIniFile);
    const QString section = objectName();
    // The grid's width is enough, since the pages take the rest; value(0) gives 0 if the splitter
    // has no sizes.
    TPersonalKern::LayoutSchreiben(RegIniFile, section, SplitTab->sizes().value(0));
    if (m_seiteRechte)
        m_seiteRechte->GroesseSpeichern2(section, RegIniFile);
}

// ---- the record and its edits

TPersonalRecord TPersonalFenster::record() const { return m_kern->Datensatz(MemTable()); }

void TPersonalFenster::DoAfterScroll()
{
    // Before the window is visible nothing is loaded into the pages; SetSQL may already call this.
    if (!Formvisible)
        return;
    // one read of the record: its dates are parsed from text
    const TPersonalRecord rec = record();
    fillEdits(rec);
    loadHistories(rec);
    const TSollJahr jahr = m_kern->JahrBeimSchritt(DatabaseConnection(), rec, true);
    m_filling = true;
    // The minimum goes first. If the previous employee's was 2015 and this one's year is 2012 with
    // a minimum of 2010, setting the value first would clamp it to 2015. Both calls can emit
    // valueChanged, which yearChanged ignores while m_filling is set.
    SpinJahr->setMinimum(TPersonalKern::MinJahr(rec));
    SpinJahr->setValue(jahr.Jahr);
    m_filling = false;
    showYear(jahr);
    updateButtons();
    seitenLaden();
}

void TPersonalFenster::fillEdits(const TPersonalRecord& rec)
{
    const std::vector<std::pair<TPersonalFeld, QString>> texte = m_kern->AnzeigeTexte(MemTable(), rec);
    m_filling = true;
    // The texts come as pairs of field and text, so a further field needs only the core's list and
    // an edit on a page.
    for (const auto& [feld, text] : texte)
        persShow(eingabe(feld), text);
    m_filling = false;
}


void TPersonalFenster::loadHistories(const TPersonalRecord& rec)
{
    m_filling = true;
    // The lists are refilled before the frames, whose rows still point to the previous entries
    // until FillListbox runs. FillListbox also clears the change flags, so the new record starts
    // unchanged.
    m_kern->LadeHistorien(DatabaseConnection(), rec, *m_wochenStd, *m_stdSatz);
    FrameVHWochStd->FillListbox();
    // The rate history can lack its table in the database; its frame is then left alone.
    if (m_stdSatz->HasTable())
        FrameVHStdSatz->FillListbox();
    m_filling = false;
}

void TPersonalFenster::wochenStdToControls(TValueHistoryItem* item)
{
    const std::array<double, 7> week = PersonalWoche(item);
    // Called both inside loadHistories, where m_filling is already on, and for a plain selection
    // in the grid. Restoring the old value instead of writing false keeps the outer fill
    // protected.
    const bool was = m_filling;
    m_filling = true;
    for (size_t d = 0; d < 7; ++d)
        persShow(EditStd[d], week[d]);
    m_filling = was;
}

// The item may be null, since callers pass the current entry unchecked; PersonalWocheSetzen has to
// cope with that.
void TPersonalFenster::controlsToWochenStd(TValueHistoryItem* item) { PersonalWocheSetzen(item, shownWeek()); }

std::array<double, 7> TPersonalFenster::shownWeek() const
{
    std::array<double, 7> week{};
    for (size_t d = 0; d < 7; ++d)
        week[d] = EditStd[d]->value();
    return week;
}

void TPersonalFenster::weekdayTabChanged(int tab)
{
    // The second tab needs one number of hours for a single date. It uses the Monday box,
    // relabelled "Sollstunden", and hides the controls that make sense only for a whole week.
    const bool single = tab == 1;
    for (QWidget* w : m_nurWoche)
        w->setVisible(!single);
    m_labelMontag->setText(single ? PersonalText(155, "Sollstunden") : PersonalText(6022, "Montag"));
}

void TPersonalFenster::eingegeben(const QString& field, TPersonalEingabe::Art art, const QString& text)
{
    guarded([&] { TPersonalKern::Eingegeben(MemTable(), field, art, text, m_filling); });
}

// The picker of a button or of the grid's button for the current column, as the core plans it.
TPopUpForm* TPersonalFenster::createPicker(TPersonalPicker picker, QWidget* owner)
{
    using F = TPersonalPickerOutcome::Form;
    // The core decides on the form, its region or entries, and where the choice goes; this method
    // only creates the matching widget.
    const TPersonalPickerOutcome plan = PersonalPickerOutcome(picker, DatabaseConnection());
    const TPersonalWahl& wahl = plan.wahl;
    TPopUpForm* p = nullptr;
    switch (plan.form) {
    case F::Region: p = new TPopUpFormWahlRegion(owner); break;
    case F::Gruppe: p = new TPopUpFormWahlGrp(owner, QString()); break;
    case F::Kalender: p = new TPopUpFormKalenderLeer(owner, plan.region); break;
    case F::Liste: {
        auto* list = new TPopUpFormWahlListe(owner);
        for (const QString& eintrag : plan.eintraege)
            list->Add(eintrag);
        // A list reports the chosen index instead of a text. wahl is captured by value because the
        // plan is gone by the time the form closes.
        list->PopUpClosedIndex = [this, wahl](TPopUpForm*, int mr, int index) { gewaehlt(wahl, mr == mrOk, QString(), index); };
        p = list;
        break;
    }
    case F::Ueberstunden: p = new TPopUpFormWahlUeberstAusgl(owner); break;
    case F::Keine: return nullptr;
    }
    // The form opens on what the edit shows now.
    p->SetIndex(eingabe(wahl.edit)->text());
    if (wahl.art != TPersonalWahl::Art::Index)
        p->PopUpClosed = [this, wahl](TPopUpForm*, int mr, const QString& result) { gewaehlt(wahl, mr == mrOk, result, -1); };
    return p;
}

// A picker's closing: its choice into its edit and the record (or the rate entry).
void TPersonalFenster::gewaehlt(const TPersonalWahl& wahl, bool chosen, const QString& result, int index)
{
    using A = TPersonalWahl::Art;
    // The core turns the closing into a result; without weiter neither the edit nor the record is
    // touched.
    const TPersonalWahlOutcome folge = PersonalWahlOutcome(wahl, chosen, result, index);
    if (!folge.weiter)
        return;
    QLineEdit* edit = eingabe(wahl.edit);
    if (folge.editText)
        edit->setText(*folge.editText);
    if (wahl.art == A::Datum) {
        // setText emits no textEdited, so the date is passed on by hand along the same path as a
        // typed one.
        eingegeben(wahl.field, TPersonalEingabe::Art::Datum, edit->text());
    } else if (wahl.art == A::Ueberstunden) {
        // The overtime rule belongs to the rate entry, not to the employee's row. It is written
        // into the entry first; the returned field name then marks the change and starts the edit.
        FrameVHStdSatz->EditItemChange(PersonalUeberstundenSetzen(FrameVHStdSatz->GetAktHistoryItem(), result));
    } else {
        DBGrid1->setFocus();
        guarded([&] { MemTable().SetFieldValue(wahl.field, folge.wert); });
        // The field holds the list index, while the edit shows the text that belongs to it.
        if (wahl.art == A::Index)
            persShow(edit, PersonalTypText(MemTable().FieldValue(wahl.field)));
    }
}

// "Passwort zurücksetzen": after the question the record is edited with an empty password.
void TPersonalFenster::PasswortZuruecksetzen()
{
    const TOutcome frage = m_kern->PasswortFrage(record(), Recht == 1);
    if (frage.kind != TOutcome::Kind::Question || ShowMessageDlg(frage.message, mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // The empty password stands in the edited row and reaches the database with the next post.
    ShowInfoMsg(TPersonalKern::PasswortLeeren(MemTable()));
}

void TPersonalFenster::standardwerte()
{
    const TPersonalStandardwoche standard = TPersonalKern::Standardwerte(FrameVHWochStd->GetAktHistoryItem() != nullptr);
    ShowOutcome(standard.pruefung);
    if (!standard.woche)
        return;
    // Seven boxes change here; m_filling keeps each of them from reporting an edit.
    // ChangeAktHistoryItem then writes the whole week into the entry and marks it once.
    m_filling = true;
    for (size_t d = 0; d < 7; ++d)
        EditStd[d]->setValue((*standard.woche)[d]);
    m_filling = false;
    FrameVHWochStd->ChangeAktHistoryItem();
}

// Takes the hours as shown, including those not yet copied into the entry.
void TPersonalFenster::alsStandard() { PersonalAlsFirmenWoche(shownWeek()); }

// ---- target hours of the shown year

void TPersonalFenster::showYear(const TSollJahr& jahr)
{
    // Thirteen boxes may change; with the flag off monthEdited ignores them, and the sum is formed
    // once at the end.
    m_doOnChange = false;
    for (size_t m = 0; m < 12; ++m)
        persShow(EditMonat[m], jahr.Monate[m]);
    persShow(EditUrlaubStd, jahr.UrlaubStd);
    m_doOnChange = true;
    updateSumme();
}

void TPersonalFenster::updateSumme()
{
    LabelSumme->setText(PersonalSummeText(shownMonths()));
    // its accessible name says what it is ("Summe"); a screen reader reads the sum from here
    LabelSumme->setAccessibleDescription(LabelSumme->text());
}

void TPersonalFenster::monthEdited()
{
    if (!m_doOnChange || m_filling)
        return;  // the filling shows the sum once at its end
    updateSumme();
    guarded([this] { m_kern->MonatBearbeitet(MemTable(), Recht == 1); });
}

TSollJahr TPersonalFenster::shownMonths() const
{
    // Jahr keeps its default here: the result carries the twelve months and the holiday hours, not
    // the year they belong to.
    TSollJahr jahr;
    for (size_t m = 0; m < 12; ++m)
        jahr.Monate[m] = EditMonat[m]->value();
    jahr.UrlaubStd = EditUrlaubStd->value();
    return jahr;
}

void TPersonalFenster::yearChanged(int year)
{
    if (m_filling)
        return;
    // The spin box already shows the new year while the month boxes still hold the old one's
    // hours. These are passed along before showYear replaces them; without a result the boxes stay
    // as they are.
    if (const std::optional<TSollJahr> jahr =
            m_kern->JahrWechseln(DatabaseConnection(), record(), year, shownMonths(), Formvisible))
        showYear(*jahr);
}

void TPersonalFenster::SollStundenGenerieren()
{
    const TPersonalSollBereich bereich = m_kern->SollGenerieren(record());
    if (!ShowOutcome(bereich.pruefung))
        return;
    TDialogSollStunden dlg(this);
    // The employee's own range is preset, with neither the whole period nor all employees chosen.
    dlg.Preset(bereich.von, bereich.bis, bereich.kuerzel, false, false);
    // The dialog writes the target hours to the database itself, so an accepted run makes the
    // shown months stale and they are read again.
    if (RunDialog(dlg) == QDialog::Accepted)
        showYear(m_kern->JahrNeuLesen(DatabaseConnection(), record(), Formvisible));
}

// ---- post

void TPersonalFenster::DoBeforePost()
{
    m_kern->VorPost(DatabaseConnection(), MemTable());
    // A post can start while the cursor is still in an hours box, before editingFinished has
    // copied the week into its entry. Without this step the last typed value would be missing from
    // the save.
    if (FrameVHWochStd->ValueChanged())
        controlsToWochenStd(FrameVHWochStd->GetAktHistoryItem());
    // The rate boxes have no editingFinished handler, so typed rates usually enter their entry
    // here.
    if (FrameVHStdSatz->ValueChanged() && FrameVHStdSatz->OnControlsToHistoryitem)
        FrameVHStdSatz->OnControlsToHistoryitem(FrameVHStdSatz->GetAktHistoryItem());
    seitenVorPost();
}

void TPersonalFenster::InsertRecordInTable() { save(true); }

void TPersonalFenster::UpdateRecordInTable() { save(false); }

void TPersonalFenster::save(bool isNew)
{
    TPersonalSave s;
    s.wochenStd = m_wochenStd.get();
    // The flags have to be read before loadHistories below, which clears them.
    s.wochenStdChanged = FrameVHWochStd->ValueChanged();
    s.stdSatz = m_stdSatz.get();
    s.stdSatzChanged = FrameVHStdSatz->ValueChanged();
    s.stdSatzValueChanged = FrameVHStdSatz->ValueFieldChanged(QStringLiteral("StdSatz"));
    // the row is written by the data window's core, not by the window
    s.writeRow = [&kern = Kern(), isNew] { isNew ? kern.InsertRow() : kern.UpdateRow(); };
    // the pages' values go into the save as data: nothing inside its transaction calls back
    // into a page
    s.rec = record();
    seitenZumSpeichern(s, isNew);
    const TPersonalPostOutcome o = m_kern->Speichern(DatabaseConnection(), MemTable(), s, isNew, shownMonths());
    // The core returns a failure as a stored exception instead of throwing it, which leaves room
    // to put the row back first.
    if (o.error) {
        // Taking the row back fires the table's hooks; the flag tells the core not to treat that
        // as the user's doing.
        EreignisseIgnorieren = true;
        PersonalPostZuruecknehmen(MemTable(), o);
        EreignisseIgnorieren = false;
        if (o.anzeigen)
            fillEdits(record());
        // Thrown on so that the calling post fails as well and does not take the record for saved.
        std::rethrow_exception(o.error);
    }
    seitenGespeichert(s, o.result);
    if (o.result.jahrNeu)
        showYear(o.result.jahr);
    // the histories as stored (IDs of new entries, deleted ones gone)
    loadHistories(record());
    // Other windows are told only after the save has succeeded.
    for (const TPersonalMeldung& m : o.meldungen())
        SendShellMsg(m.msg, m.wParam, m.lParam);
    updateButtons();
}

void TPersonalFenster::BuildRefreshMsgPost(qint64 ID) { MsgList = m_kern->RefreshLines(FensterName, ID); }

void TPersonalFenster::updateButtons()
{
    const bool editing = MemTable().Editing();
    for (QWidget* w : m_ruhend)
        w->setEnabled(!editing && Recht != 1);
}

void TPersonalFenster::Cancel()
{
    // The base class ends the edit first; updateButtons reads the editing state and would
    // otherwise leave the controls disabled.
    TDatenFormular::Cancel();
    updateButtons();
}

// ---- insert, delete, duplicate

void TPersonalFenster::Append()
{
    const TPersonalAnlegen anlegen = PersonalAnlegen(Recht == 1);
    if (anlegen == TPersonalAnlegen::Assistent) {
        // An open edit is posted before the assistant starts, because the reload afterwards
        // replaces the rows. If the post fails, the assistant does not open.
        if (!Post())
            return;
        if (const std::optional<qint64> id = PersonalAngelegt(ExecuteNeuMa(QString(), QString(), QString(), this)))
            reloadAt(*id, 0);
    } else if (anlegen == TPersonalAnlegen::Zeile) {
        TDatenFormular::Append();
    }
}

void TPersonalFenster::Insert()
{
    const TPersonalAnlegen anlegen = PersonalAnlegen(Recht == 1);
    // The assistant has no use for a position in the grid, so both ways of adding end in Append.
    if (anlegen == TPersonalAnlegen::Assistent)
        Append();
    else if (anlegen == TPersonalAnlegen::Zeile)
        TDatenFormular::Insert();
}

void TPersonalFenster::Delete(bool GanzeZeile)
{
    TOutcome o;
    // If the check itself throws, guarded returns false and nothing is deleted.
    if (!guarded([&] { o = TPersonalKern::LoeschenPruefen(MemTable(), FensterName); }))
        return;
    if (ShowOutcome(o) && o.allowed())
        TDatenFormular::Delete(GanzeZeile);
}

int TPersonalFenster::DeleteMsg(int msgId)
{
    const TPersonalLoeschFrage frage = TPersonalKern::LoeschenFrage(MemTable(), msgId);
    TDialogLoeschenKstSt dlg(AdvToolBarButtonDelete->toolTip(), frage.text, frage.haken, this);
    const int mr = RunDialog(dlg);
    // Kept in a member because DoDelete, which needs the choice, has no access to the dialog.
    m_aufwLoeschen = dlg.AufwLoeschen();
    return mr;
}

void TPersonalFenster::DoDelete()
{
    // Takes the record before anything is deleted; afterwards the current row is no longer this
    // employee.
    TPersonalLoeschung loeschung(record(), m_aufwLoeschen);
    try {
        // The dependent data goes first, then the row, and Abschliessen only when both worked. An
        // exception in between leads to Abbrechen.
        loeschung.Daten(DatabaseConnection());
        TDatenFormular::DoDelete();
        loeschung.Abschliessen();
    } catch (...) {
        // the database kept the employee: the rows shown as they are
        loeschung.Abbrechen();
        // A failing reload is swallowed here so that the error of the deletion, rethrown below, is
        // the one that reaches the caller.
        try {
            SetSQL();
        } catch (const std::exception&) {
            // the error box of the query was shown
        }
        throw;
    }
}

void TPersonalFenster::RechteUebertragen()
{
    if (MemTable().IsEmpty())
        return;
    // Declared before the dialog, which refers to it and therefore has to be destroyed first.
    TRechteWork rw;
    TDialogCopyRechte dlg(rw, this);
    dlg.SetVonMa(record().Kuerzel);
    RunDialog(dlg);
}

void TPersonalFenster::Duplizieren()
{
    // Post comes last, so it runs only when there is something to copy and the right allows it.
    // The copy is made in the database from the ID, so unsaved edits would otherwise be missing
    // from it.
    if (MemTable().IsEmpty() || Recht == 1 || !Post())
        return;
    const TPersonalRecord rec = record();
    const auto [vorNr, vorKuerzel, vorName] = TPersonalKern::DuplikatVorschlag(rec);
    TDialogNeuMASimple dlg(vorNr, vorKuerzel, vorName, this);
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    const auto copy = TPersonalKern::Duplizieren(DatabaseConnection(), rec.ID, dlg.Nr(), dlg.Kuerzel(), dlg.Name());
    if (!ShowOutcome(copy.second))
        return;
    // Loads the rows anew with the copy as the current one; row 0 is searched too, since the new
    // employee may sort to the top.
    guarded([&] { reloadAt(copy.first, 0); });
}

void RegisterMasterdataWindows()
{
    // Windows are created by name, so this has to run before the first request for "FrmPers".
    RegisterWindowFactory(QStringLiteral("FrmPers"),
                          [](const TWindowRequest& request) -> QWidget* { return new TPersonalFenster(request); });
    RegisterSollStundenDialog();
    // the rights editor lists the window's fields for the filters of "FrmPers"
    RegisterFilterFieldSource(QStringLiteral("FrmPers"), [](const TWindowRequest& request) -> TvroChildForm* {
        return new TPersonalFenster(request);  // never shown: it reads nothing
    });
}
