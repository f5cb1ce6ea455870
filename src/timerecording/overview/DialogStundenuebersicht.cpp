/*
 * Lets the user choose a period, a left column, employee or project filters and the cell content,
 * computes a table of hours or costs from them and shows it in a result grid with a sum grid
 * underneath. The constructor builds the controls; the first show restores the saved choices and
 * applies the user's rights, and closing writes the choices back. Compute turns the controls into
 * parameters through Params, lets RunStdUebers do the work and keeps tree, cells and m_kstNr of
 * the last successful run in members. The grids are filled from those cells, and PrintPreview
 * hands the same tree to a print hook shared by all windows.
 */
#include "DialogStundenuebersicht.h"

#include "ConnectionFactory.h"
#include "DBPopUpForm.h"
#include "DatabaseError.h"
#include "DatabaseErrorBox.h"
#include "DateFunctions.h"
#include "DialogEinstCustom.h"
#include "ExtIniFile.h"
#include "FrameZeitraum.h"
#include "Global.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PrjPopUpForms.h"
#include "SaveDlgValues.h"
#include "ShellMsg.h"
#include "StdUebersGrid.h"
#include "StdUebersRun.h"
#include "ZahlEdit.h"
#include "Drawing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace {

// The static inside the function is created on first use, so the hook can be set during startup
// whatever the order of static initialisation. It stays empty until SetStdUebersPrintHook is
// called.
TStdUebersPrintHook& printHook()
{
    static TStdUebersPrintHook hook;
    return hook;
}

// Sizes in this window are written for 96 dpi and converted here: 22 px become 33 at 144 dpi.
int scaled(const QWidget* w, int px) { return int(std::lround(w->logicalDpiX() * px / 96.0)); }

// Returns the widget itself, so that creating, naming and storing it fit in one expression. The
// name goes through Latin-1, while the accessible text may hold any characters.
template <typename T>
T* named(T* w, const char* name, const QString& accessible)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setAccessibleName(accessible);
    return w;
}

// Serves both grids, so Grid has to offer the interface of QTableView. The hidden vertical header
// still decides the row height, which buildControls sets through it.
template <typename Grid>
Grid* newGrid(QWidget* parent, const char* name, const QString& accessible)
{
    auto* g = named(new Grid(parent), name, accessible);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// The row and column counts must be set beforehand: the table takes over the new item only for a
// cell within its range. An item already in the cell is replaced.
void setCell(QTableWidget* grid, int row, int col, const QString& text, Qt::Alignment align)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    grid->setItem(row, col, item);
}

}  // namespace

// Replaces the hook for windows already open as well, because PrintPreview looks it up at each
// call. An empty function brings back the message that printing is not available.
void SetStdUebersPrintHook(TStdUebersPrintHook hook) { printHook() = std::move(hook); }

// Only the last two decimal digits of the right are passed on, so 201 arrives as 1. The tree
// starts out empty rather than null, because StdUebers() and PrintPreview dereference it even
// before the first computation.
TDialogStundenuebersicht::TDialogStundenuebersicht(const TWindowRequest& request)
    : TvroChildForm(request.name.isEmpty() ? QStringLiteral("FrmStd1") : request.name, request.right % 100,
                    request.readFilter, request.writeFilter, request.iniFileName),
      m_stdUebers(std::make_unique<TStdUebers>())
{
    // Comes first because objectName() is the key for the saved values and the settings profile
    // created below.
    setObjectName(QStringLiteral("DialogStundenuebersicht"));
    setWindowTitle(QStringLiteral("Stundenübersicht"));
    setAccessibleName(QStringLiteral("Stundenübersicht"));
    // Has to be set before buildControls, as the period frame created there calls back into it,
    // and calling an empty std::function throws.
    Today = [] { return QDate::currentDate(); };
    m_saveValues = std::make_unique<TSaveDlgValues>(objectName());
    buildControls();
    // the window's controls make up the settings profile; the grids' cells are not translated
    m_einst = std::make_unique<TDialogEinstCustom>(objectName(), windowTitle());
    // Needs PanelEinst, so it can only follow buildControls.
    m_einst->UseInOtherPanel(this, PanelEinst);
    for (const char* prop : {"cells[*,*]", "RowCount", "ColCount"})
        m_einst->AddTranslationItem(QStringLiteral("StringgridSum"), QLatin1String(prop), true, true, tt_ignore);
}

// Defined here because the header only forward-declares the types held by two of the unique_ptr
// members, and deleting them needs the complete types.
TDialogStundenuebersicht::~TDialogStundenuebersicht() = default;

// The members are plain pointers; the widgets belong to their Qt parents. The handlers of the
// choices are connected at the end, after the defaults are checked, so that setting up the radio
// buttons runs none of them.
void TDialogStundenuebersicht::buildControls()
{
    QWidget* client = ClientWidget();
    auto* main = new QVBoxLayout(client);
    PanelEinst = named(new QWidget(client), "PanelEinst", QStringLiteral("Einstellungen"));
    auto* einstLayout = new QHBoxLayout(PanelEinst);
    einstLayout->setContentsMargins(0, 0, 0, 0);
    einstLayout->addStretch();
    main->addWidget(PanelEinst);

    PageControl = named(new QTabWidget(client), "PageControl", QStringLiteral("Seiten"));
    main->addWidget(PageControl);
    auto* daten = new QWidget(PageControl);
    daten->setObjectName(QStringLiteral("TabDaten"));
    // two rows, so that the choices keep their width in a narrow area
    auto* dl = new QGridLayout(daten);
    FrameZeitraum = named(new TFrameWahlZeitraum(daten), "FrameZeitraum", QStringLiteral("Zeitraum"));
    FrameZeitraum->SetTyp(TWahlZeitraumTyp::twzMonths);
    // Forwards to the member at each call instead of copying it, so a function put into Today
    // later reaches the frame too.
    FrameZeitraum->Today = [this] { return Today(); };
    dl->addWidget(FrameZeitraum, 0, 0, 1, 2);

    GroupLinks = named(new QGroupBox(QStringLiteral("Linke Spalte"), daten), "GroupLinks", QStringLiteral("Linke Spalte"));
    auto* ll = new QVBoxLayout(GroupLinks);
    rbLeftColProj = named(new QRadioButton(QStringLiteral("Projekte"), GroupLinks), "rbLeftColProj", QStringLiteral("Projekte"));
    rbLeftColMa = named(new QRadioButton(QStringLiteral("Mitarbeiter"), GroupLinks), "rbLeftColMa", QStringLiteral("Mitarbeiter"));
    cbBezeich = named(new QCheckBox(QStringLiteral("mit Name / Bezeichnung"), GroupLinks), "cbBezeich",
                      QStringLiteral("mit Name / Bezeichnung"));
    rbLeftColProj->setChecked(true);
    ll->addWidget(rbLeftColProj);
    ll->addWidget(rbLeftColMa);
    ll->addWidget(cbBezeich);
    dl->addWidget(GroupLinks, 0, 2);

    // Builds the part that the project and employee boxes share and fills the caller's members
    // through the pointer references. Both radio buttons have the box as parent, which makes them
    // exclude each other within it. Rows 0 and 1 are taken; the returned grid lets the caller put
    // its check box in row 2.
    const auto choiceRow = [](QGroupBox* box, QRadioButton*& alle, QRadioButton*& ein, QLineEdit*& edit,
                                  TPopFormButton*& button, const char* names[5], const QString& alleText,
                                  const QString& einText) {
        auto* gl = new QGridLayout(box);
        // The shortcut mark is removed for screen readers: "alle &Projekte" is read as "alle
        // Projekte".
        alle = named(new QRadioButton(alleText, box), names[0], alleText.simplified().remove(QLatin1Char('&')));
        ein = named(new QRadioButton(einText, box), names[1], einText);
        edit = named(new QLineEdit(box), names[2], einText);
        button = named(new TPopFormButton(box), names[3], einText + QStringLiteral(" wählen"));
        button->SetShowDropdownArrow(true);
        button->setFixedWidth(26);
        // Keeps the keyboard focus out of the button, so tabbing passes it by and a click leaves
        // the focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        alle->setChecked(true);
        gl->addWidget(alle, 0, 0, 1, 3);
        gl->addWidget(ein, 1, 0);
        gl->addWidget(edit, 1, 1);
        gl->addWidget(button, 1, 2);
        return gl;
    };
    GroupProjekt = named(new QGroupBox(QStringLiteral("Projekt"), daten), "GroupProjekt", QStringLiteral("Projekt"));
    const char* prjNames[5] = {"rbAlleProj", "rbEinProj", "EditProjekt", "pfbPrj", nullptr};
    QGridLayout* pl = choiceRow(GroupProjekt, rbAlleProj, rbEinProj, EditProjekt, pfbPrj, prjNames,
                                QStringLiteral("alle &Projekte"), QStringLiteral("nur Projekt"));
    cbSubProj = named(new QCheckBox(QStringLiteral("mit Unterprojekten"), GroupProjekt), "cbSubProj",
                      QStringLiteral("mit Unterprojekten"));
    pl->addWidget(cbSubProj, 2, 0, 1, 3);
    dl->addWidget(GroupProjekt, 1, 0);

    GroupMa = named(new QGroupBox(QStringLiteral("Mitarbeiter"), daten), "GroupMa", QStringLiteral("Mitarbeiter"));
    const char* maNames[5] = {"rbAlleMa", "rbEinMa", "EditMa", "pfbMa", nullptr};
    QGridLayout* ml = choiceRow(GroupMa, rbAlleMa, rbEinMa, EditMa, pfbMa, maNames, QStringLiteral("alle Mitarbeiter"),
                                QStringLiteral("nur Mitarbeiter"));
    cbAusgeschiedene = named(new QCheckBox(QStringLiteral("mit ausgeschiedenen"), GroupMa), "cbAusgeschiedene",
                             QStringLiteral("mit ausgeschiedenen"));
    ml->addWidget(cbAusgeschiedene, 2, 0, 1, 3);
    dl->addWidget(GroupMa, 1, 1);

    GroupInhalt = named(new QGroupBox(QStringLiteral("Zellinhalt"), daten), "GroupInhalt", QStringLiteral("Zellinhalt"));
    auto* il = new QVBoxLayout(GroupInhalt);
    rbInhaltStd = named(new QRadioButton(QStringLiteral("Stunden"), GroupInhalt), "rbInhaltStd", QStringLiteral("Stunden"));
    rbInhaltKosten = named(new QRadioButton(QStringLiteral("Kosten"), GroupInhalt), "rbInhaltKosten", QStringLiteral("Kosten"));
    rbInhaltStd->setChecked(true);
    il->addWidget(rbInhaltStd);
    il->addWidget(rbInhaltKosten);
    dl->addWidget(GroupInhalt, 0, 3);
    btnStart = named(new QPushButton(QStringLiteral("Start Berechnung"), daten), "btnStart", QStringLiteral("Start Berechnung"));
    dl->addWidget(btnStart, 1, 2, 1, 2, Qt::AlignBottom | Qt::AlignLeft);
    // Column 4 holds no widget; it takes the spare width and keeps the boxes together on the left.
    dl->setColumnStretch(4, 1);
    PageControl->addTab(daten, QStringLiteral("Daten"));

    auto* texte = new QWidget(PageControl);
    texte->setObjectName(QStringLiteral("TabTexte"));
    auto* tl = new QGridLayout(texte);
    EditReportTitel = named(new QLineEdit(QStringLiteral("Stundenübersicht"), texte), "EditReportTitel", QStringLiteral("Reporttitel"));
    EditReportSubTitel = named(new QLineEdit(texte), "EditReportSubTitel", QStringLiteral("Untertitel"));
    tl->addWidget(new QLabel(QStringLiteral("Reporttitel:"), texte), 0, 0);
    tl->addWidget(EditReportTitel, 0, 1);
    tl->addWidget(new QLabel(QStringLiteral("Untertitel:"), texte), 1, 0);
    tl->addWidget(EditReportSubTitel, 1, 1);
    tl->setColumnStretch(2, 1);
    tl->setRowStretch(2, 1);
    PageControl->addTab(texte, QStringLiteral("Texte"));

    auto* layoutPage = new QWidget(PageControl);
    layoutPage->setObjectName(QStringLiteral("TabLayout"));
    auto* lg = new QGridLayout(layoutPage);
    // Adds one row of caption, number field and unit, with the value in millimetres and one
    // decimal place. The three calls below fill rows 0 to 2, which is why the orientation box
    // beside them spans three rows.
    const auto breite = [layoutPage, lg](const char* name, const QString& caption, double value, int row) {
        auto* e = named(new TZahlEdit(layoutPage), name, caption + QStringLiteral(" in mm"));
        e->SetZNachkomma(1);
        e->SetZNullAnzeigen(true);
        e->SetZahlReal(value);
        lg->addWidget(new QLabel(caption, layoutPage), row, 0);
        lg->addWidget(e, row, 1);
        lg->addWidget(new QLabel(QStringLiteral("mm"), layoutPage), row, 2);
        return e;
    };
    EditBreiteBez = breite("EditBreiteBez", QStringLiteral("Bezeichnung:"), 40.0, 0);
    EditBreiteMon = breite("EditBreiteMon", QStringLiteral("Monate:"), 15.0, 1);
    EditBreiteLinks = breite("EditBreiteLinks", QStringLiteral("linke Spalte:"), 20.0, 2);
    auto* ausrichtung = named(new QGroupBox(QStringLiteral("Ausrichtung"), layoutPage), "GroupAusrichtung", QStringLiteral("Ausrichtung"));
    auto* al = new QVBoxLayout(ausrichtung);
    RbHoch = named(new QRadioButton(QStringLiteral("Hochformat"), ausrichtung), "RbHoch", QStringLiteral("Hochformat"));
    RbQuer = named(new QRadioButton(QStringLiteral("Querformat"), ausrichtung), "RbQuer", QStringLiteral("Querformat"));
    RbQuer->setChecked(true);
    al->addWidget(RbHoch);
    al->addWidget(RbQuer);
    lg->addWidget(ausrichtung, 0, 3, 3, 1);
    lg->setColumnStretch(4, 1);
    PageControl->addTab(layoutPage, QStringLiteral("Layout"));
    PageControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // the choices keep their height

    Stringgrid = newGrid<TStdUebersGrid>(client, "Stringgrid", QStringLiteral("Stunden je Monat"));
    StringgridSum = newGrid<QTableWidget>(client, "StringgridSum", QStringLiteral("Summen je Monat"));
    StringgridSum->horizontalHeader()->hide();
    StringgridSum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = scaled(this, 22);
    Stringgrid->verticalHeader()->setDefaultSectionSize(rowHeight);
    StringgridSum->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Leaves room for three sum rows, the horizontal scroll bar and the frame: at 96 dpi 3 * 22 +
    // 4 = 70 px plus the height of the scroll bar. More rows would be cut off, since the vertical
    // scroll bar is switched off.
    StringgridSum->setFixedHeight(rowHeight * 3 + StringgridSum->horizontalScrollBar()->sizeHint().height() + 4);
    Stringgrid->horizontalHeader()->setDefaultSectionSize(scaled(this, 64));
    StringgridSum->horizontalHeader()->setDefaultSectionSize(scaled(this, 64));
    main->addWidget(Stringgrid, 1);
    main->addWidget(StringgridSum);
    // the sum grid leads sideways, the result grid follows
    connect(StringgridSum->horizontalScrollBar(), &QScrollBar::valueChanged, Stringgrid->horizontalScrollBar(),
            &QScrollBar::setValue);
    // The sum grid has no visible header to drag, so its widths follow those of the result grid.
    // The connection runs one way only and cannot loop.
    connect(Stringgrid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int size) { StringgridSum->setColumnWidth(col, size); });
    ProgressBar = named(new QProgressBar(client), "ProgressBar", QStringLiteral("Fortschritt"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    main->addWidget(ProgressBar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnDrucken = named(new QPushButton(QStringLiteral("&Drucken"), client), "BtnDrucken", QStringLiteral("Drucken"));
    BtnOK = named(new QPushButton(QStringLiteral("Schließen"), client), "BtnOK", QStringLiteral("Schließen"));
    buttons->addWidget(BtnDrucken);
    buttons->addSpacing(scaled(this, 10));
    buttons->addWidget(BtnOK);
    buttons->addStretch();
    main->addLayout(buttons);
    // narrower than the row of project and employee choices is refused
    setMinimumWidth(scaled(this, 35) + GroupProjekt->sizeHint().width() + GroupMa->sizeHint().width());

    // One button of each pair is enough: toggled fires when it is switched on and also when its
    // partner switches it off.
    connect(rbLeftColProj, &QRadioButton::toggled, this, [this] { enableChoices(); });
    connect(rbAlleMa, &QRadioButton::toggled, this, [this] { enableChoices(); });
    // With an interval of 0 the timer fires once control is back in the event loop. Calling
    // start() while it is waiting restarts it, so several changes in a row end in one Compute.
    m_typedCompute.setSingleShot(true);
    m_typedCompute.setInterval(0);
    connect(&m_typedCompute, &QTimer::timeout, this, [this] { Compute(); });
    // The m_shown test keeps formShow from computing when it restores the saved employee.
    // EditProjekt has no such connection, so a changed project takes effect with the next
    // computation started otherwise.
    connect(EditMa, &QLineEdit::textChanged, this, [this] {
        if (m_shown)
            m_typedCompute.start();
    });
    connect(btnStart, &QPushButton::clicked, this, [this] {
        // an explicit start says what keeps it from computing; the other roads stay silent
        const QString missing =
            StdUebersZeitraumFehlt(FrameZeitraum->TextVon(), FrameZeitraum->TextBis());
        if (!missing.isEmpty()) {
            ShowMessageDlg(missing, mtInformation, mbOK);
            FrameZeitraum->FocusVon();
            return;
        }
        Compute();
    });
    // Computing comes first because PrintPreview takes the tree from m_stdUebers and does not
    // compute itself.
    connect(BtnDrucken, &QPushButton::clicked, this, [this] {
        Compute();
        PrintPreview();
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] { close(); });
    pfbMa->OnCreatePopUpForm = [this](QWidget* owner) { return createMaPicker(owner); };
    pfbPrj->OnCreatePopUpForm = [this](QWidget* owner) { return createPrjPicker(owner); };
}

// The list opens on the employee now in EditMa, and only mrOk writes back. A different choice
// changes the text and so starts m_typedCompute just as typing does; choosing the same employee
// again changes nothing and computes nothing.
TPopUpForm* TDialogStundenuebersicht::createMaPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlMA(owner, RechteFilterR, true);
    p->SetIndexToPopupKey(EditMa->text(), QString());
    p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
        if (mr == mrOk)
            EditMa->setText(result);
    };
    return p;
}

// Works like createMaPicker, except that writing to EditProjekt starts no computation.
TPopUpForm* TDialogStundenuebersicht::createPrjPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlPrjTree(owner, QString());
    p->SetShowCheckboxAbgeschl(true);
    p->SetIndexToPopupKey(EditProjekt->text(), QString());
    p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
        if (mr == mrOk)
            EditProjekt->setText(result);
    };
    return p;
}

// Show events can come more than once in a window's life, for instance after it was hidden.
// m_shown lets formShow run for the first one only.
void TDialogStundenuebersicht::showEvent(QShowEvent* event)
{
    TvroChildForm::showEvent(event);
    if (!m_shown)
        formShow();
}

// Later steps override earlier ones: first the settings profile, then the values saved at the last
// close, then the limits from the user's rights. Keep the rights last, or a saved employee would
// replace the one preset from the filter.
void TDialogStundenuebersicht::formShow()
{
    try {
        m_einst->Init();
    } catch (const std::exception&) {
        // without a profile store the window still works with its defaults
    }
    try {
        m_saveValues->Open();
        // The present text is the default, so a value that was not saved leaves what is already in
        // the field.
        EditMa->setText(m_saveValues->ReadString(QStringLiteral("Ma"), EditMa->text()));
        EditProjekt->setText(m_saveValues->ReadString(QStringLiteral("PrjNr"), EditProjekt->text()));
        const QString von = m_saveValues->ReadString(QStringLiteral("MonatVon"), QString());
        const QString bis = m_saveValues->ReadString(QStringLiteral("MonatBis"), QString());
        // An empty saved month is skipped, and the frame keeps the month it has.
        if (!von.isEmpty())
            FrameZeitraum->SetMonatVon(von);
        if (!bis.isEmpty())
            FrameZeitraum->SetMonatBis(bis);
        (m_saveValues->ReadBool(QStringLiteral("LeftColProj"), true) ? rbLeftColProj : rbLeftColMa)->setChecked(true);
        cbBezeich->setChecked(m_saveValues->ReadBool(QStringLiteral("Bezeich"), false));
        cbSubProj->setChecked(m_saveValues->ReadBool(QStringLiteral("SubProj"), false));
        m_saveValues->Close();
    } catch (const std::exception&) {
        // a store that cannot be read leaves the defaults
    }
    const QString kuerzel = EinzigerKuerzelAusFilter(RechteFilterR);
    if (!kuerzel.isEmpty()) {
        // Set before the radio buttons change, because their toggled handlers call enableChoices,
        // which reads it. Later it keeps "alle Mitarbeiter" disabled whenever the left column is
        // switched or the choices are enabled anew.
        m_kuerzelFest = true;
        EditMa->setText(kuerzel);
        rbEinMa->setChecked(true);
        rbAlleMa->setEnabled(false);
        rbLeftColProj->setChecked(true);
        rbLeftColMa->setEnabled(false);
    }
    // Called explicitly, since toggled stays silent when the restored choices equal the defaults.
    enableChoices();
    // Right 1 sees hours only, so the choice between hours and costs goes away. Params checks the
    // right once more.
    if (Recht == 1) {
        GroupInhalt->hide();
        rbInhaltStd->setChecked(true);
    }
    // the main window switches off record, clipboard and filter commands while it is active
    if (QMdiArea* area = ParentPanel())
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            // The signal carries null when no subwindow is active any more; nothing is sent then,
            // nor when another window becomes active.
            if (sub && sub == SubWindow())
                sendCommandStates();
        });
    // Sent once directly, because this window may have been activated before the connection was
    // made.
    sendCommandStates();
    // Stays the last step: from here on a change in EditMa starts a computation.
    m_shown = true;
}

void TDialogStundenuebersicht::sendCommandStates()
{
    for (const TCommandStateKind kind : {cskRecordFocus, cskClipboard, cskRecordCommands, cskFilterCommands})
        SendShellMsg(ShellMsg::CommandState, int(kind), 0);
}

// The filters apply to what is not in the left column: with projects there the employee choices
// are enabled and the project choices are disabled and silver, with employees there it is the
// other way round. Leavers can be included only when all employees are counted, so that box also
// depends on rbAlleMa.
void TDialogStundenuebersicht::enableChoices()
{
    const bool proj = rbLeftColProj->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{rbEinMa, pfbMa, EditMa})
        w->setEnabled(proj);
    rbAlleMa->setEnabled(proj && !m_kuerzelFest);
    for (QWidget* w : std::initializer_list<QWidget*>{rbAlleProj, rbEinProj, pfbPrj, cbSubProj, EditProjekt})
        w->setEnabled(!proj);
    cbAusgeschiedene->setEnabled(proj && rbAlleMa->isChecked());
    EditMa->setStyleSheet(proj ? QString() : QStringLiteral("background: silver"));
    EditProjekt->setStyleSheet(proj ? QStringLiteral("background: silver") : QString());
}

// Only reads the controls. A period that is missing or cannot be converted is reported through an
// invalid dateVon, which Compute and PrintPreview test before going on.
TStdUebersParams TDialogStundenuebersicht::Params() const
{
    TStdUebersParams p;
    // an empty start month is no period: computing then does nothing
    if (!FrameZeitraum->TextVon().trimmed().isEmpty()) {
        try {
            p.dateVon = FrameZeitraum->DateVon();
            p.dateBis = FrameZeitraum->DateBis();
        } catch (const std::exception&) {
            // dateVon may already be set when DateBis throws, so it is cleared to mark the whole
            // period as invalid.
            p.dateVon = QDate();
        }
    }
    p.leftColProj = rbLeftColProj->isChecked();
    p.einMa = rbEinMa->isChecked();
    p.ma = EditMa->text().trimmed();
    p.mitAusgeschiedene = cbAusgeschiedene->isChecked();
    p.einProj = rbEinProj->isChecked();
    p.projekt = EditProjekt->text().trimmed();
    p.subProj = cbSubProj->isChecked();
    // The right is tested here as well, so right 1 gets hours whatever the radio button says.
    p.kosten = Recht != 1 && rbInhaltKosten->isChecked();
    // Without a global object the projects are not sorted by number.
    p.sortNr = Global() && Global()->PrjSortParams().UsePrjSort();
    p.rechteFilterR = RechteFilterR;
    p.today = Today();
    return p;
}

// Takes the larger of 1000 px at 96 dpi and the minimum size hint, but no more than the area
// offers. At 144 dpi 1500 px are wanted; in an area 1280 px wide the result is 1280.
int TDialogStundenuebersicht::GetDefaultWidth()
{
    const int wanted = qMax(scaled(this, 1000), minimumSizeHint().width());
    return ParentPanel() ? qMin(ParentPanel()->viewport()->width(), wanted) : wanted;
}

int TDialogStundenuebersicht::GetDefaultHeight()
{
    // the whole height of the area: what the choices leave is the result grid's room
    return ParentPanel() ? ParentPanel()->viewport()->height() : scaled(this, 560);
}

// The project number passed in is ignored; the window computes with its own choices.
void TDialogStundenuebersicht::Reload(const QString&) { Compute(); }

// RunStdUebers returns only when the result is there, yet events are handled in the meantime, so a
// reload, the typing timer or closing the window can come in halfway. m_computing stops a second
// run from nesting in the first, and m_computeAgain remembers that one was asked for.
void TDialogStundenuebersicht::Compute()
{
    if (m_computing) {
        // a reload while the statements run: once more after them, with the choices then
        m_computeAgain = true;
        return;
    }
    // Turns null when the window is destroyed. After each call that may handle events it has to be
    // tested before a member is touched, and the callbacks below hold their own copy.
    const QPointer<TDialogStundenuebersicht> self(this);
    m_computing = true;
    // also when a failure other than the engine's leaves here
    const auto computed = qScopeGuard([self] {
        if (self)
            self->m_computing = false;
    });
    // The flag is cleared before Params reads the controls, so a request arriving during the run
    // leads to another pass with the newer choices; several requests make one pass. A break leaves
    // the loop without a further pass.
    do {
        m_computeAgain = false;
        const TStdUebersParams p = Params();
        // Without a valid period the grids and the progress bar stay as they are.
        if (!p.dateVon.isValid() || !p.dateBis.isValid())
            break;
        showProgress(0);
        // off the GUI thread: over years the statements take seconds, and the window answers
        TStdUebersResult r = RunStdUebers(CurrentDatabaseName(), p, cbBezeich->isChecked(), [self](int percent) {
            if (self)
                self->showProgress(percent);
        }, WaitDelayMs);
        if (!self)
            return;  // closed meanwhile
        if (r.cancelled) {
            // the previous grids stay
            showProgress(0);
            break;
        }
        try {
            // The error arrives as a stored exception and is rethrown to be caught by its type. A
            // DatabaseError is shown; another type leaves Compute, and the scope guard resets
            // m_computing on the way.
            if (r.error)
                std::rethrow_exception(r.error);
        } catch (const DatabaseError& e) {
            // the previous grids stay; the engine's text and the statement (no values) go to the
            // box's details
            ShowDatabaseError(e);
            // The window may have been closed while the message box was open.
            if (!self)
                return;
            break;
        }
        // Tree, number and cells are replaced together and only after success, so all three come
        // from one run. A result without an error has to bring a tree, since PrintPreview
        // dereferences it.
        m_stdUebers = std::move(r.tree);
        m_kstNr = r.kstNr;
        m_cells = std::move(r.cells);
        showProgress(100);
        fillGrids();
    } while (m_computeAgain);
}

// The range is set at each call, so a percentage that follows a busy phase is shown on the scale
// up to 100 again.
void TDialogStundenuebersicht::showProgress(int percent)
{
    // a range of 0 .. 0 is the style's busy bar: the engine tells no share done
    ProgressBar->setRange(0, percent == StdUebersBusy ? 0 : 100);
    if (percent != StdUebersBusy)
        ProgressBar->setValue(percent);
}

// Shows m_cells in both grids with the same columns. Each sum row must hold colCount texts,
// because they are read with at(), which does not allow an index beyond the end.
void TDialogStundenuebersicht::fillGrids()
{
    const TStdUebersCells& c = m_cells;
    // the result grid shows the texts themselves: no item per cell over years of projects
    Stringgrid->SetCells(c.rows, c.leftCellCol, c.colCount);
    // Drops the old items together with the difference colours of the previous run.
    StringgridSum->clear();
    StringgridSum->setColumnCount(c.colCount);
    StringgridSum->setRowCount(int(c.sumRows.size()));
    const int defaultWidth = Stringgrid->horizontalHeader()->defaultSectionSize();
    for (int col = 0; col < c.colCount; ++col) {
        int w = defaultWidth;
        // A leftCellCol of 2 means a second text column on the left, which gets more room. With 15
        // columns at 96 dpi, column 0 is 64 px wide, column 1 200, columns 2 to 13 64 and the last
        // one 60.
        if (col == 1 && c.leftCellCol == 2)
            w = scaled(this, 200);
        else if (col == c.colCount - 1)
            w = scaled(this, 60);
        Stringgrid->setColumnWidth(col, w);
        // Set here too, because sectionResized is not sent for a column whose width stays the
        // same.
        StringgridSum->setColumnWidth(col, w);
    }
    for (int r = 0; r < c.sumRows.size(); ++r)
        for (int col = 0; col < c.colCount; ++col) {
            setCell(StringgridSum, r, col, c.sumRows.at(r).at(col), col == 0 ? Qt::AlignLeft : Qt::AlignRight);
            // The third sum row is the difference. Its colours follow the number in c.differenz,
            // not the text; column 0 and empty cells stay uncoloured.
            if (r == 2 && col >= 1 && !c.sumRows.at(r).at(col).isEmpty()) {
                const TStdUebersFarbe farbe = StdUebersDifferenzFarbe(c.differenz.value(col));
                StringgridSum->item(r, col)->setForeground(ColorToQColor(farbe.text));
                StringgridSum->item(r, col)->setBackground(ColorToQColor(farbe.hintergrund));
            }
        }
}

// Combines the tree of the last computation with the titles, widths and period now in the
// controls. Without a valid period it returns without a message.
void TDialogStundenuebersicht::PrintPreview()
{
    TStdUebersLayout l;
    l.titel = EditReportTitel->text();
    l.subTitel = EditReportSubTitel->text();
    l.querformat = RbQuer->isChecked();
    l.bezeich = cbBezeich->isChecked();
    // Keeps a width within 0 to 999 mm: an entry of 1200 becomes 999, a negative one 0.
    const auto mm = [](const TZahlEdit* e) { return std::clamp(e->ZahlReal(), 0.0, 999.0); };
    l.breiteBez = mm(EditBreiteBez);
    l.breiteMonat = mm(EditBreiteMon);
    l.breiteLinks = mm(EditBreiteLinks);
    l.monatVon = FrameZeitraum->MonatVon();
    l.monatBis = FrameZeitraum->MonatBis();
    const TStdUebersParams p = Params();
    if (!p.dateVon.isValid())
        return;
    // Without company data the currency falls back to the euro sign.
    const TStdUebersReportFelder felder =
        StdUebersReportFelder(*m_stdUebers, p, l, m_kstNr, Firma() ? Firma()->Waehrung : QStringLiteral("€"));
    if (!printHook()) {
        ShowInfoMsg(QStringLiteral("Noch nicht verfügbar: Drucken"));
        return;
    }
    // Both arguments are passed by reference. The fields end with this call and the next
    // successful Compute replaces the tree, so the hook must copy what it needs later.
    printHook()(*m_stdUebers, felder);
}

// This check box is kept with the window's size settings, not with the values formShow reads. In
// an area 800 px high, a window whose top is at 50 gets a height of 750. Outside an area the size
// is left alone.
void TDialogStundenuebersicht::GroesseLesen2(TExtIniFile& RegIniFile)
{
    cbAusgeschiedene->setChecked(RegIniFile.ReadBool(objectName(), QStringLiteral("mitAusgeschiedene"), false));
    // Down to the bottom of the area, whatever height was stored: below the fixed choices the
    // result grid gets the rest (a stored default height left it two rows).
    if (ParentPanel() && SubWindow())
        SetBoundsRelToParent(LeftRelToParent(), TopRelToParent(), SubWindow()->width(),
                             ParentPanel()->viewport()->height() - TopRelToParent());
}

// Section and key must match those in GroesseLesen2, which takes a missing entry as false.
void TDialogStundenuebersicht::GroesseSpeichern2(TExtIniFile& RegIniFile)
{
    RegIniFile.WriteBool(objectName(), QStringLiteral("mitAusgeschiedene"), cbAusgeschiedene->isChecked());
}

// The keys are the ones formShow reads, and the months are written in the form that SetMonatVon
// and SetMonatBis take back. A new saved choice needs a line in both places.
void TDialogStundenuebersicht::closeEvent(QCloseEvent* event)
{
    try {
        m_saveValues->Open();
        m_saveValues->WriteString(QStringLiteral("Ma"), EditMa->text());
        m_saveValues->WriteString(QStringLiteral("PrjNr"), EditProjekt->text());
        m_saveValues->WriteString(QStringLiteral("MonatVon"), FrameZeitraum->MonatVon());
        m_saveValues->WriteString(QStringLiteral("MonatBis"), FrameZeitraum->MonatBis());
        m_saveValues->WriteBool(QStringLiteral("LeftColProj"), rbLeftColProj->isChecked());
        m_saveValues->WriteBool(QStringLiteral("Bezeich"), cbBezeich->isChecked());
        m_saveValues->WriteBool(QStringLiteral("SubProj"), cbSubProj->isChecked());
        m_saveValues->Close();
    } catch (const std::exception&) {
        // the values are a convenience: closing goes on
    }
    TvroChildForm::closeEvent(event);
}

// Has to run before a window is requested by this name. Each request creates a new window, and the
// name is the same as the constructor's fallback.
void RegisterStundenuebersicht()
{
    RegisterWindowFactory(QStringLiteral("FrmStd1"), [](const TWindowRequest& request) -> QWidget* {
        return new TDialogStundenuebersicht(request);
    });
}
