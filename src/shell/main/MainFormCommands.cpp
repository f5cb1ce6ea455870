// The command surface of the main window: menus, tool bars, the task panel, their states by
// edition, rights, busy phase and target, the kept layout, and the help menu.
#include "CommandStates.h"
#include "ConnectionGlobals.h"
#include "DlgInfo.h"
#include "ExtIniFile.h"
#include "FormList.h"
#include "FrameAufgaben.h"
#include "Global.h"
#include "HelpSystem.h"
#include "HelpWork.h"
#include "MainForm.h"
#include "MainGuard.h"
#include "MainKern.h"
#include "MyComboBox.h"
#include "ProgramInfo.h"
#include "ReportCommands.h"
#include "Sprache.h"
#include "VroChildForm.h"
#include "WindowDispatcher.h"
#include "WindowList.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>

using mainform::guardedCall;

namespace {

const int kToolBarStateVersion = 1;
const char* const kHint = "hint";
const char* const kBar = "bar";

QIcon commandIcon(const QString& resource) { return QIcon(QStringLiteral(":/icons/") + resource + QStringLiteral(".svg")); }

QString productKey(const QString& sub = QString())
{
    QString key = QStringLiteral("Software\\") + RegistryProductName();
    if (!sub.isEmpty())
        key += QLatin1Char('\\') + sub;
    return key;
}

QString withoutAmp(QString text) { return text.remove(QLatin1Char('&')); }

QMenu* subMenu(QMenu* parent, const QString& name, const QString& caption)
{
    auto* m = new QMenu(caption, parent);
    m->setObjectName(name + QStringLiteral("Menu"));
    m->menuAction()->setObjectName(name);
    m->menuAction()->setProperty(kHint, withoutAmp(caption));
    m->setToolTipsVisible(true);
    parent->addMenu(m);
    return m;
}

bool readRegBool(TExtIniFile& reg, const QString& section, const QString& ident, bool def)
{
    try {
        return reg.ReadBool(section, ident, def);
    } catch (const VarodanError&) {
        return def;  // a value that is no number
    }
}

}  // namespace

// Commands that show a modal dialog run queued, so the menu (or a screen reader's click)
// returns before the dialog's own event loop starts.
QAction* TVarodanMainForm::command(const QString& name, const QString& caption, QMenu* menu)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setProperty(kHint, withoutAmp(caption));
    a->setToolTip(withoutAmp(caption));
    if (const TCommandDef* def = FindCommand(name)) {
        m_tableCommands.append(a);
        const QString target = QString::fromUtf8(def->target);
        if (def->need == TCmdNeed::Window)
            connect(a, &QAction::triggered, this, [this, target] { openCommand(target); });
        else if (def->need == TCmdNeed::Dialog)
            connect(a, &QAction::triggered, this, [this, target] { runDialogCommand(target); }, Qt::QueuedConnection);
    }
    if (menu)
        menu->addAction(a);
    return a;
}

void TVarodanMainForm::createMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto top = [bar](const QString& name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name + QStringLiteral("Menu"));
        m->menuAction()->setObjectName(name);
        m->setToolTipsVisible(true);
        return m;
    };
    // A routed command of the table waits, like the others, for what it needs.
    auto routed = [this](QMenu* m, const char* name) {
        QAction* a = Action(QLatin1String(name));
        if (FindCommand(a->objectName()) && !m_tableCommands.contains(a)) {
            a->setProperty(kHint, a->toolTip());
            m_tableCommands.append(a);
        }
        m->addAction(a);
    };

    QMenu* datei = top(QStringLiteral("Datei1"), QStringLiteral("&Datei"));
    QMenu* projekte = subMenu(datei, QStringLiteral("Projekte1"), QStringLiteral("&Projekte"));
    m_tableCommands.append(projekte->menuAction());
    projekte->menuAction()->setIcon(commandIcon(QStringLiteral("TB_PROJEKT")));
    command(QStringLiteral("ProjekteBearbeiten1"), QStringLiteral("&Bearbeiten"), projekte);
    command(QStringLiteral("ProjekteNeu1"), QStringLiteral("&Neu"), projekte);
    connect(command(QStringLiteral("ProjekteSpeichern1"), QStringLiteral("&Speichern"), projekte), &QAction::triggered,
            this, [this] { runOnActive(TChildCommand::Post); });
    connect(command(QStringLiteral("ProjekteLoeschen1"), QStringLiteral("&Löschen"), projekte), &QAction::triggered,
            this, [this] { runOnActive(TChildCommand::Delete); });
    QMenu* tlst = subMenu(datei, QStringLiteral("Teilleistungen2"), QStringLiteral("Teilleistungen"));
    m_tableCommands.append(tlst->menuAction());
    tlst->menuAction()->setIcon(commandIcon(QStringLiteral("TB_TEILLST2")));
    command(QStringLiteral("TeilleistungenBearbeiten1"), QStringLiteral("Bearbeiten"), tlst);
    command(QStringLiteral("TeilleistungenNeu1"), QStringLiteral("&Neu"), tlst);
    QMenu* zeiten = subMenu(datei, QStringLiteral("Zeiten1"), QStringLiteral("Arbeits&zeiten"));
    m_tableCommands.append(zeiten->menuAction());
    zeiten->menuAction()->setIcon(commandIcon(QStringLiteral("TB_KALENDER")));
    command(QStringLiteral("ZeitenBearbeiten1"), QStringLiteral("&Bearbeiten"), zeiten);
    // "&Neu" opens the calendar (through its table entry) and appends an entry there.
    connect(command(QStringLiteral("ZeitenNeu1"), QStringLiteral("&Neu"), zeiten), &QAction::triggered, this, [this] {
        if (QWidget* cal = m_dispatcher->Instance(QStringLiteral("FrmKlnd")))
            runOn(cal, TChildCommand::Append);
    });
    connect(command(QStringLiteral("ZeitenSpeichern1"), QStringLiteral("&Speichern"), zeiten), &QAction::triggered,
            this, [this] { runOnActive(TChildCommand::Post); });
    connect(command(QStringLiteral("ZeitenLoeschen1"), QStringLiteral("&Löschen"), zeiten), &QAction::triggered, this,
            [this] { runOnActive(TChildCommand::Delete); });
    m_mnuStammdaten = subMenu(datei, QStringLiteral("Stammdaten1"), QStringLiteral("&Stammdaten"));
    command(QStringLiteral("Kostenstellen1"), QStringLiteral("&Kostenstellen"), m_mnuStammdaten);
    command(QStringLiteral("Kostengruppen1"), QStringLiteral("Kosten&gruppen"), m_mnuStammdaten);
    command(QStringLiteral("Personal1"), QStringLiteral("&Personal"), m_mnuStammdaten)
        ->setIcon(commandIcon(QStringLiteral("TB_PERSONAL")));
    command(QStringLiteral("Teilleistungen1"), QStringLiteral("Standard-&Teilleistungen"), m_mnuStammdaten);
    command(QStringLiteral("tigkeiten1"), QStringLiteral("T&ätigkeiten"), m_mnuStammdaten);
    command(QStringLiteral("StandardVorgnge1"), QStringLiteral("Stan&dard-Vorgänge"), m_mnuStammdaten);
    datei->addSeparator();
    auto* quit = command(QStringLiteral("Beenden1"), QStringLiteral("&Beenden"), datei);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = top(QStringLiteral("Bearbeiten1"), QStringLiteral("B&earbeiten"));
    routed(edit, "Filterdefinieren1");
    routed(edit, "TB_ApplyFilter");
    edit->addSeparator();
    for (const char* n : {"ausschneiden1", "kopieren1", "einfgen1", "Allesmarkieren1"})
        routed(edit, n);
    edit->addSeparator();
    routed(edit, "Suchen1");

    QMenu* reports = top(QStringLiteral("Auswertungen1"), QStringLiteral("&Auswertungen"));
    command(QStringLiteral("AlleBerichte1"), QStringLiteral("&Berichte ..."), reports)
        ->setIcon(commandIcon(QStringLiteral("TB_REPORT")));
    command(QStringLiteral("Stundenbersicht1"), QStringLiteral("Übersicht &Stunden"), reports)
        ->setIcon(commandIcon(QStringLiteral("TB_STDUEBERS")));
    command(QStringLiteral("Projektbersicht2"), QStringLiteral("Übersicht Proje&kte"), reports);
    reports->addSeparator();
    routed(reports, "Drucken1");
    m_reportCommands->AddMenuItems(reports);

    QMenu* view = top(QStringLiteral("Ansicht1"), QStringLiteral("An&sicht"));
    QString preDef = SprachStrings() ? SprachStrings()->LoadStr(5305) : QString();
    if (preDef.isEmpty())
        preDef = QStringLiteral("&Kalenderansicht");
    // Opens the calendar by itself (placed and sized), so no automatic window command.
    auto* preDefAction = new QAction(preDef, this);
    preDefAction->setObjectName(QStringLiteral("PreDefAnsicht1"));
    preDefAction->setProperty(kHint, withoutAmp(preDef));
    m_tableCommands.append(preDefAction);
    view->addAction(preDefAction);
    connect(preDefAction, &QAction::triggered, this, [this] { guardedCall([this] { PreDefAnsicht1(); }); });
    m_aufgabenleiste = command(QStringLiteral("Aufgabenleiste1"), QStringLiteral("Aufgabenleiste"), view);
    m_aufgabenleiste->setCheckable(true);
    m_aufgabenleiste->setChecked(true);
    connect(m_aufgabenleiste, &QAction::triggered, this, [this] { toggleToolPanel(); });
    auto* manager = command(QStringLiteral("AnsichtenManager1"), QStringLiteral("Ansichten-Manager ..."), view);
    manager->setIcon(commandIcon(QStringLiteral("TB_ANSICHTMANAGER")));
    connect(manager, &QAction::triggered, this, [this] { guardedCall([this] { AnsichtenManager(); }); }, Qt::QueuedConnection);
    subMenu(view, QStringLiteral("Symbolleisten1"), QStringLiteral("Symbolleisten"));
    view->addSeparator();
    connect(command(QStringLiteral("allezurcksetzen1"), QStringLiteral("alle Fenster zurücksetzen"), view),
            &QAction::triggered, this, [this] { guardedCall([this] { ResetAllWindows(); }); }, Qt::QueuedConnection);
    connect(command(QStringLiteral("aktuelleszurcksetzen1"), QStringLiteral("aktuelles Fenster zurücksetzen"), view),
            &QAction::triggered, this, [this] { guardedCall([this] { ResetActiveWindow(); }); });
    auto* closeAll = command(QStringLiteral("allesschliessen1"), QStringLiteral("alle Fenster schließen"), view);
    closeAll->setProperty("tag", 807);
    connect(closeAll, &QAction::triggered, this, [this] { CloseAllWindows(); });

    QMenu* extras = top(QStringLiteral("Extras1"), QStringLiteral("E&xtras"));
    command(QStringLiteral("Optionen1"), QStringLiteral("&Optionen ..."), extras);
    command(QStringLiteral("Synchronisieren1"), QStringLiteral("Synchronisieren ..."), extras)
        ->setIcon(commandIcon(QStringLiteral("TB_SYNC")));
    QMenu* exportMenu = subMenu(extras, QStringLiteral("Export1"), QStringLiteral("&Export"));
    m_tableCommands.append(exportMenu->menuAction());
    command(QStringLiteral("Exportallgemein1"), QStringLiteral("&allgemein"), exportMenu);
    command(QStringLiteral("ExportZeiten1"), QStringLiteral("&Zeiten ..."), exportMenu);
    command(QStringLiteral("ExportTabelle1"), QStringLiteral("aktive &Tabelle"), exportMenu);
    command(QStringLiteral("Favoriten1"), QStringLiteral("&Favoriten ..."), extras);
    connect(command(QStringLiteral("BenutzerWechseln1"), QStringLiteral("Benutzer &wechseln"), extras),
            &QAction::triggered, this, [this] { benutzerWechseln(); }, Qt::QueuedConnection);

    QMenu* help = top(QStringLiteral("Hilfe1"), QStringLiteral("&Hilfe"));
    connect(command(QStringLiteral("Inhalt1"), QStringLiteral("&Inhalt"), help), &QAction::triggered, this,
            [] { ShowHelpContext(100); }, Qt::QueuedConnection);
    connect(command(QStringLiteral("Handbuch1"), QStringLiteral("&Handbuch"), help), &QAction::triggered, this,
            [this] { showManual(int(TManual::Handbuch)); }, Qt::QueuedConnection);
    connect(command(QStringLiteral("ErsteSchritte1"), QStringLiteral("&Erste Schritte"), help), &QAction::triggered,
            this, [this] { showManual(int(TManual::ErsteSchritte)); }, Qt::QueuedConnection);
    help->addSeparator();
    connect(command(QStringLiteral("Fernwartung1"), QStringLiteral("&Fernwartung (Teamviewer)"), help),
            &QAction::triggered, this, [this] { remoteSupport(); }, Qt::QueuedConnection);
    connect(command(QStringLiteral("FernwartungAnyDesk1"), QStringLiteral("Fernwartung (&AnyDesk)"), help),
            &QAction::triggered, this, [this] { remoteSupport(); }, Qt::QueuedConnection);
    connect(command(QStringLiteral("Homepage1"), QStringLiteral("&Homepage anzeigen"), help), &QAction::triggered, this,
            [this] { showHomepage(); }, Qt::QueuedConnection);
    help->addSeparator();
    connect(command(QStringLiteral("HelpAboutItem"), QStringLiteral("&Info"), help), &QAction::triggered, this,
            [this] { ShowAboutBox(nullptr, QStringLiteral("2023"), QStringLiteral("02"), QString(), QString(), this); }, Qt::QueuedConnection);
}

void TVarodanMainForm::createToolBars()
{
    auto bar = [this](const QString& name, const QString& title) {
        auto* t = new QToolBar(title, this);
        t->setObjectName(name);
        t->setAccessibleName(title);
        t->setIconSize(QSize(16, 16));
        // the button that shows the symbols a narrow bar hides is a checkable tool button
        if (auto* more = t->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            more->setAccessibleName(QStringLiteral("weitere Symbole"));
        addToolBar(Qt::TopToolBarArea, t);
        m_toolBars.append(t);
        connect(t, &QToolBar::visibilityChanged, this, [this] { updateSymbolChecks(); });
        return t;
    };
    auto tool = [this](QToolBar* t, const QString& name, const QString& hint, const QString& icon) {
        QAction* a = command(name, hint);
        a->setIcon(commandIcon(icon));
        t->addAction(a);
        return a;
    };
    auto shared = [this](QToolBar* t, const char* name, const QString& icon) {
        QAction* a = Action(QLatin1String(name));
        a->setIcon(commandIcon(icon));
        t->addAction(a);
    };

    QToolBar* standard = bar(QStringLiteral("atbStandard"), QStringLiteral("Standard"));
    tool(standard, QStringLiteral("Tb_Aufw"), QStringLiteral("Aufwendungen"), QStringLiteral("TB_AUFW"));
    tool(standard, QStringLiteral("Tb_Kalender"), QStringLiteral("Arbeitszeiten"), QStringLiteral("TB_KALENDER"));
    tool(standard, QStringLiteral("Tb_Rechnung"), QStringLiteral("Rechnungen"), QStringLiteral("TB_RECHNUNG"));
    tool(standard, QStringLiteral("Tb_projekt"), QStringLiteral("Projekte"), QStringLiteral("TB_PROJEKT"));
    tool(standard, QStringLiteral("tb_UmsPlan"), QStringLiteral("Umsatzplanung"), QStringLiteral("TB_UMSPLAN"));
    tool(standard, QStringLiteral("tb_ResPlan"), QStringLiteral("Einsatzplanung"), QStringLiteral("TB_RESPLAN"));
    tool(standard, QStringLiteral("tb_Vorg"), QStringLiteral("Vorgänge / Dokumentenverwaltung"), QStringLiteral("TB_VORG"));
    tool(standard, QStringLiteral("Tb_Angebot"), QStringLiteral("Angebote"), QStringLiteral("TB_ANGEBOT"));
    tool(standard, QStringLiteral("tb_Termine"), QStringLiteral("Termine"), QStringLiteral("TB_TERMINE"));
    tool(standard, QStringLiteral("Tb_Teillst2"), QStringLiteral("Teilleistungen"), QStringLiteral("TB_TEILLST2"));
    tool(standard, QStringLiteral("tb_Gantt"), QStringLiteral("Projektzeitplan (Gantt-Diagramm)"), QStringLiteral("TB_GANTT"));

    QToolBar* basic = bar(QStringLiteral("atbBasicData"), QStringLiteral("Stammdaten"));
    tool(basic, QStringLiteral("Tb_Personal"), QStringLiteral("Personal"), QStringLiteral("TB_PERSONAL"));
    tool(basic, QStringLiteral("TB_Adress"), QStringLiteral("Adressen"), QStringLiteral("TB_ADRESS"));
    // The menu button shows the "&Stammdaten" submenu itself, so both always agree.
    m_stammdatenAction = new QAction(commandIcon(QStringLiteral("TB_STAMMDATEN")), QStringLiteral("Stammdaten"), this);
    m_stammdatenAction->setObjectName(QStringLiteral("AdvToolBarMenuButton1"));
    m_stammdatenAction->setMenu(m_mnuStammdaten);
    basic->addAction(m_stammdatenAction);
    m_stammdatenButton = qobject_cast<QToolButton*>(basic->widgetForAction(m_stammdatenAction));
    if (m_stammdatenButton) {
        m_stammdatenButton->setPopupMode(QToolButton::InstantPopup);
        m_stammdatenButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

    QToolBar* filter = bar(QStringLiteral("atbFilter"), QStringLiteral("Filter"));
    shared(filter, "Filterdefinieren1", QStringLiteral("TB_DEFINEFILTER"));
    shared(filter, "TB_ApplyFilter", QStringLiteral("TB_APPLYFILTER"));

    QToolBar* report = bar(QStringLiteral("atbReport"), QStringLiteral("Berichte"));
    tool(report, QStringLiteral("TB_Report"), QStringLiteral("Berichte"), QStringLiteral("TB_REPORT"));
    tool(report, QStringLiteral("TB_LastReport"), QStringLiteral("zuletzt benutzter Report"), QStringLiteral("TB_LASTREPORT"));
    tool(report, QStringLiteral("Tb_RepBenutzer"), QStringLiteral("allgemeiner Report"), QStringLiteral("TB_REPBENUTZER"));
    tool(report, QStringLiteral("Tb_RgDesign"), QStringLiteral("Rechnungsdokument bearbeiten"), QStringLiteral("TB_RGDESIGN"));
    tool(report, QStringLiteral("TB_PrjUebers"), QStringLiteral("Projektübersicht"), QStringLiteral("TB_PRJUEBERS"));
    tool(report, QStringLiteral("TB_StdUebers"), QStringLiteral("Stundenübersicht"), QStringLiteral("TB_STDUEBERS"));
    tool(report, QStringLiteral("TB_Pep"), QStringLiteral("Kennzahlen"), QStringLiteral("TB_PEP"));
    shared(report, "Drucken1", QStringLiteral("TB_PRINT"));
    m_reportCommands->AttachToolBar(report);

    QToolBar* view = bar(QStringLiteral("atbView"), QStringLiteral("Ansicht"));
    connect(tool(view, QStringLiteral("TB_AnsichtManager"), QStringLiteral("Ansichten-Manager"),
                 QStringLiteral("TB_ANSICHTMANAGER")),
            &QAction::triggered, this, [this] { guardedCall([this] { AnsichtenManager(); }); }, Qt::QueuedConnection);
    m_comboAnsicht = new TMyComboBox(view);
    m_comboAnsicht->setObjectName(QStringLiteral("TB_ComboAnsicht"));
    m_comboAnsicht->setAccessibleName(QStringLiteral("Ansicht wählen"));
    m_comboAnsicht->lineEdit()->setAccessibleName(QStringLiteral("Ansicht wählen"));
    m_comboAnsicht->setToolTip(QStringLiteral("Ansicht wählen"));
    m_comboAnsicht->setMaxVisibleItems(12);
    m_comboAnsicht->setMinimumContentsLength(16);
    m_comboAnsicht->SetSeperatorItem(0);
    view->addWidget(m_comboAnsicht);
    connect(m_comboAnsicht, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { guardedCall([this, index] { comboAnsichtActivated(index); }); });

    QToolBar* editBar = bar(QStringLiteral("atbEdit"), QStringLiteral("Bearbeiten"));
    shared(editBar, "ausschneiden1", QStringLiteral("TB_CUT"));
    shared(editBar, "kopieren1", QStringLiteral("TB_COPY"));
    shared(editBar, "einfgen1", QStringLiteral("TB_PASTE"));
    shared(editBar, "Suchen1", QStringLiteral("TB_FIND"));
    shared(editBar, "TB_Neu", QStringLiteral("TB_NEU"));
    shared(editBar, "tb_Delete", QStringLiteral("TB_DELETE"));
    shared(editBar, "tb_Save", QStringLiteral("TB_SAVE"));
    shared(editBar, "tb_Cancel", QStringLiteral("TB_CANCEL"));
    editBar->hide();

    QToolBar* sync = bar(QStringLiteral("atbSync"), QStringLiteral("Synchronisieren"));
    tool(sync, QStringLiteral("tb_Sync"), QStringLiteral("jetzt synchronisieren"), QStringLiteral("TB_SYNC"));

    for (QToolBar* t : m_toolBars)
        for (QAction* a : t->actions())
            if (QWidget* w = t->widgetForAction(a); w && w->accessibleName().isEmpty())
                w->setAccessibleName(a->property(kHint).toString().isEmpty() ? withoutAmp(a->text())
                                                                             : a->property(kHint).toString());

    fillSymbolMenu(findChild<QMenu*>(QStringLiteral("Symbolleisten1Menu")), QStringLiteral("1"));
}

void TVarodanMainForm::fillSymbolMenu(QMenu* menu, const QString& suffix)
{
    if (!menu)
        return;
    struct Sym {
        const char* name;
        const char* caption;
        const char* bar;
    };
    const Sym syms[] = {
        {"symbDaten", "&Daten", "atbStandard"},         {"symbStammdaten", "&Stammdaten", "atbBasicData"},
        {"symbFilter", "&Filter", "atbFilter"},         {"symbAuswertungen", "Aus&wertungen", "atbReport"},
        {"symbAnsicht", "&Ansicht", "atbView"},         {"symbBearbeiten", "&Bearbeiten", "atbEdit"},
    };
    for (const Sym& s : syms) {
        auto* a = menu->addAction(QString::fromUtf8(s.caption));
        a->setObjectName(QLatin1String(s.name) + suffix);
        a->setCheckable(true);
        a->setProperty(kBar, QLatin1String(s.bar));
        QToolBar* t = ToolBar(QLatin1String(s.bar));
        connect(a, &QAction::triggered, this, [this, t] {
            if (!t)
                return;
            t->setVisible(t->isHidden());
            m_hiddenByRights.removeAll(t);
            if (!t->isHidden())
                SetLargeSymbols(m_largeSymbols);  // a bar shown again takes the current size
            updateSymbolChecks();
        });
        m_symbolChecks.append(a);
    }
    menu->addSeparator();
    auto* gross = menu->addAction(QStringLiteral("große Symbole"));
    gross->setObjectName(QStringLiteral("symbGross") + suffix);
    gross->setCheckable(true);
    connect(gross, &QAction::triggered, this, [this] { SetLargeSymbols(!m_largeSymbols); });
    m_symbolChecks.append(gross);
    if (suffix == QLatin1String("1"))
        m_tbLargeSymbols = gross;
    updateSymbolChecks();
}

QMenu* TVarodanMainForm::createPopupMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmSymbol"));
    fillSymbolMenu(menu, QStringLiteral("2"));
    return menu;
}

void TVarodanMainForm::updateSymbolChecks()
{
    m_symbolChecks.removeAll(nullptr);
    for (const QPointer<QAction>& a : std::as_const(m_symbolChecks)) {
        const QString barName = a->property(kBar).toString();
        if (barName.isEmpty()) {
            a->setChecked(m_largeSymbols);
        } else if (QToolBar* t = ToolBar(barName)) {
            a->setChecked(!t->isHidden());
        }
    }
}

QToolBar* TVarodanMainForm::ToolBar(const QString& name) const
{
    for (QToolBar* t : m_toolBars)
        if (t->objectName() == name)
            return t;
    return nullptr;
}

void TVarodanMainForm::SetLargeSymbols(bool large)
{
    m_largeSymbols = large;
    const int size = large ? 24 : 16;
    for (QToolBar* t : std::as_const(m_toolBars))
        t->setIconSize(QSize(size, size));
    updateSymbolChecks();
}

void TVarodanMainForm::createToolPanel()
{
    m_toolPanel = new QDockWidget(QStringLiteral("Aufgaben"), this);
    m_toolPanel->setObjectName(QStringLiteral("ToolPanelAufgaben"));
    m_toolPanel->setAccessibleName(QStringLiteral("Aufgaben"));
    m_frameAufgaben = new TFrameAufgaben(m_toolPanel);
    m_frameAufgaben->CreateAufgList();
    m_frameAufgaben->setEnabled(false);
    m_toolPanel->setWidget(m_frameAufgaben);
    addDockWidget(Qt::LeftDockWidgetArea, m_toolPanel);
    resizeDocks({m_toolPanel}, {220}, Qt::Horizontal);
    connect(m_frameAufgaben, &TFrameAufgaben::TaskChosen, this, [this](int id) { RunTask(id); });
    connect(m_toolPanel, &QDockWidget::visibilityChanged, this, [this] {
        if (m_aufgabenleiste)
            m_aufgabenleiste->setChecked(!m_toolPanel->isHidden());
    });
}

void TVarodanMainForm::toggleToolPanel()
{
    m_toolPanel->setVisible(m_toolPanel->isHidden());
    m_aufgabenleiste->setChecked(!m_toolPanel->isHidden());
}

// ---- states

TCommandContext TVarodanMainForm::CommandContext() const
{
    TCommandContext ctx;
    ctx.rechteAusblenden = GlobalVars().RechteAusblenden;
    if (TFormList* list = FormList())
        for (int i = 0; i < list->Count(); ++i)
            if (const TFormItem* item = list->GetItem(i); item && !item->Name.isEmpty())
                ctx.formListNames << item->Name;
    ctx.windowRegistered = [](const QString& name) { return HasWindowFactory(name); };
    ctx.dialogRegistered = [](const QString& name) { return HasDialog(name); };
    ctx.addressSet = [](const QString& what) {
        if (what == QLatin1String("Homepage"))
            return WebLinkOf(HomepageUrl(Global() ? Global()->LangCode : QString(), ProjectContact())).isValid();
        return false;
    };
    ctx.reportReady = [this](const QString& report) { return m_reportCommands->ReportReady(report); };
    ctx.lastReportSet = [this] { return m_reportCommands->LastReportSet(); };
    ctx.activeWindow = activeChild() != nullptr;
    ctx.anyWindow = WindowList() && WindowList()->Count() > 0;
    return m_kern->CommandContext(std::move(ctx));
}

void TVarodanMainForm::ApplyCommandStates()
{
    const TCommandContext ctx = CommandContext();
    const bool busy = m_kern->Busy();
    for (QAction* a : std::as_const(m_tableCommands)) {
        const TCommandState st = CommandState(a->objectName(), ctx);
        a->setVisible(st.visible);
        a->setEnabled(st.enabled);
        a->setToolTip(st.toolTip.isEmpty() ? a->property(kHint).toString() : st.toolTip);
        a->setStatusTip(st.enabled ? QString() : st.toolTip);
    }
    // The table's tool buttons tell a screen reader what they wait for.
    for (QToolBar* t : std::as_const(m_toolBars))
        for (QAction* a : t->actions())
            if (QWidget* w = t->widgetForAction(a); w && m_tableCommands.contains(a))
                w->setAccessibleDescription(a->isEnabled() ? QString() : a->toolTip());
    const bool stammdaten = AnyVisible(StammdatenCommands(), ctx);
    m_mnuStammdaten->menuAction()->setVisible(stammdaten);
    m_stammdatenAction->setVisible(stammdaten);
    m_stammdatenAction->setEnabled(!busy);
    for (int id : {102, 202, 301, 302}) {
        const TCommandState st = CommandState(TaskCommandName(id), ctx);
        if (TAufgData* d = m_frameAufgaben->FindItemByID(id))
            d->Visible = st.visible;
        m_frameAufgaben->SetTaskState(id, st.enabled, st.toolTip);
    }
    m_frameAufgaben->AufgabenEinlesen();
    m_frameAufgaben->setEnabled(!busy);  // stays off until the first busy phase ended
    for (QAction* topItem : menuBar()->actions())
        topItem->setEnabled(!busy);
    m_comboAnsicht->setEnabled(!busy);
    if (m_comboAnsicht->count() > 0) {
        const TCommandState st = CommandState(QStringLiteral("TB_ComboAnsicht0"), ctx);
        if (auto* model = qobject_cast<QStandardItemModel*>(m_comboAnsicht->model()))
            if (QStandardItem* first = model->item(0)) {
                first->setEnabled(st.visible && st.enabled);
                first->setToolTip(st.toolTip);
            }
    }
    if (m_tbWarningAction)
        m_tbWarning->setEnabled(HasWindowFactory(QStringLiteral("FrmSync")));
    m_reportCommands->ApplyStates(busy);
}

void TVarodanMainForm::ApplyMenuRights()
{
    m_kern->RightsApplied();
    ApplyCommandStates();
    if (GlobalVars().RechteAusblenden) {
        const TCommandContext ctx = CommandContext();
        const QList<QPair<QToolBar*, QStringList>> bars = {
            {ToolBar(QStringLiteral("atbStandard")), StandardBarCommands()},
            {ToolBar(QStringLiteral("atbBasicData")), BasicDataBarCommands()},
        };
        for (const auto& [t, names] : bars) {
            if (!AnyVisible(names, ctx)) {
                if (!t->isHidden()) {
                    t->hide();
                    m_hiddenByRights.append(t);
                }
            } else if (m_hiddenByRights.removeAll(t) > 0) {
                // Shown again only when the rights had hidden it; the user's choice stays.
                t->show();
            }
        }
    }
    guardedCall([this] { LoadToolPanelState(); });
    FillViewCombo();
}

// ---- kept layout

void TVarodanMainForm::LoadToolBarLayout()
{
    if (RegistryFileName().isEmpty())
        return;
    TExtIniFile reg(RegistryFileName(), productKey(), TExtIniTyp::teRegistry);
    const QByteArray state = DecodeToolBarState(reg.ReadString(QStringLiteral("ToolBarsTop"), QStringLiteral("State"), QString()));
    if (!state.isEmpty() && restoreState(state, kToolBarStateVersion))
        return;
    // The default: every bar in the order built, the edit bar hidden, the sync bar last.
    for (QToolBar* t : std::as_const(m_toolBars)) {
        addToolBar(Qt::TopToolBarArea, t);
        t->setVisible(t->objectName() != QLatin1String("atbEdit"));
    }
}

void TVarodanMainForm::SaveToolBarLayout()
{
    if (RegistryFileName().isEmpty())
        return;
    // Bars the rights hid are kept as the user left them.
    for (QToolBar* t : std::as_const(m_hiddenByRights))
        t->show();
    TExtIniFile reg(RegistryFileName(), productKey(), TExtIniTyp::teRegistry);
    reg.WriteString(QStringLiteral("ToolBarsTop"), QStringLiteral("State"),
                    QString::fromLatin1(saveState(kToolBarStateVersion).toBase64()));
    reg.UpdateFile();
}

void TVarodanMainForm::LoadToolPanelState()
{
    if (RegistryFileName().isEmpty())
        return;
    TExtIniFile reg(RegistryFileName(), productKey(QStringLiteral("Windows")), TExtIniTyp::teRegistry);
    const QString section = objectName();
    TToolPanelKeys keys;
    keys.locked = readRegBool(reg, section, QStringLiteral("ToolPanelLocked"), true);
    keys.hidden = readRegBool(reg, section, QStringLiteral("ToolPanelHidden"), false);
    keys.width = reg.ReadInteger(section, QStringLiteral("ToolPanelWidth"), 220);
    m_lastReport = reg.ReadInteger(section, QStringLiteral("LastReport"), 701);
    m_reportCommands->RestoreLastReport(m_lastReport);
    const bool large = readRegBool(reg, section, QStringLiteral("LargeSymbols"), false);
    const TToolPanelDock dock = ToolPanelDockOf(keys);
    m_toolPanel->setFloating(dock.floating);
    if (dock.floating) {
        const QPoint topLeft = m_panelWindows->mapToGlobal(QPoint(0, 0));
        m_toolPanel->setGeometry(QRect(topLeft, QSize(dock.width >= 0 ? dock.width : m_toolPanel->width(),
                                                      qMax(200, m_panelWindows->height()))));
    } else if (dock.width >= 0) {
        resizeDocks({m_toolPanel}, {dock.width}, Qt::Horizontal);
    }
    m_toolPanel->setVisible(dock.visible);
    m_aufgabenleiste->setChecked(dock.visible);
    SetLargeSymbols(large);
}

void TVarodanMainForm::SaveToolPanelState()
{
    if (RegistryFileName().isEmpty())
        return;
    TToolPanelDock dock;
    dock.visible = !m_toolPanel->isHidden();
    dock.floating = m_toolPanel->isFloating();
    dock.width = m_toolPanel->width();
    const TToolPanelKeys keys = ToolPanelKeysOf(dock);
    TExtIniFile reg(RegistryFileName(), productKey(QStringLiteral("Windows")), TExtIniTyp::teRegistry);
    const QString section = objectName();
    reg.WriteBool(section, QStringLiteral("ToolPanelLocked"), keys.locked);
    reg.WriteBool(section, QStringLiteral("ToolPanelHidden"), keys.hidden);
    reg.WriteInteger(section, QStringLiteral("ToolPanelWidth"), keys.width);
    reg.WriteBool(section, QStringLiteral("LargeSymbols"), m_largeSymbols);
    m_lastReport = m_reportCommands->Road().LastReportID();
    reg.WriteInteger(section, QStringLiteral("LastReport"), m_lastReport);
    reg.UpdateFile();
}

// ---- commands

void TVarodanMainForm::runDialogCommand(const QString& name)
{
    guardedCall([this, &name] {
        if (!extrasRefused(name))
            RunDialog(name, this);
    });
}

void TVarodanMainForm::closeAllBut(const QString& name)
{
    for (const QString& open : RegisteredWindowNames())
        if (open != name)
            CloseWindow(open);
}

void TVarodanMainForm::fitToPanel(const QString& name)
{
    QWidget* w = m_dispatcher->Instance(name);
    if (!w)
        return;
    if (auto* child = qobject_cast<TvroChildForm*>(w))
        child->SetBoundsRelToParent(0, 0, m_panelWindows->width(), m_panelWindows->height());
    else if (QWidget* sub = w->parentWidget(); sub && sub->parentWidget())
        sub->setGeometry(QRect(QPoint(0, 0), m_panelWindows->viewport()->size()));
}

void TVarodanMainForm::RunTask(int id)
{
    guardedCall([this, id] {
        const TTaskPlan plan = TMainKern::TaskPlan(id);
        if (!plan.dialog.isEmpty())
            runDialogCommand(plan.dialog);
        if (!plan.keepOnly.isEmpty())
            closeAllBut(plan.keepOnly);
        if (!plan.open.isEmpty())
            openCommand(plan.open);
        if (plan.fit)
            fitToPanel(plan.open);
    });
}

void TVarodanMainForm::benutzerWechseln()
{
    CloseAllWindows();
    // Cancelling the switch leaves the current user logged in.
    if (OpenDatabase(true, true))
        ApplyMenuRights();
}

// ---- help

void TVarodanMainForm::showHomepage()
{
    const QUrl url = WebLinkOf(HomepageUrl(Global() ? Global()->LangCode : QString(), ProjectContact()));
    if (url.isValid())
        OpenUrl(url);
}

void TVarodanMainForm::remoteSupport()
{
    // Nothing is downloaded or started: the support page, or the plain answer.
    const QUrl support = WebLinkOf(ProjectContact().support);
    if (!support.isValid() || !OpenUrl(support))
        ShowMessageDlg(RemoteSupportNotAvailableText(), mtInformation, mbOK);
}

void TVarodanMainForm::showManual(int kind)
{
    const QString path = ManualFileName(ProgramDir(), ProductName(), TManual(kind), Global() ? Global()->LangCode : QString());
    if (!path.isEmpty() && QFileInfo(path).isFile())
        OpenUrl(QUrl::fromLocalFile(path));
    else
        ShowMessageDlg(QStringLiteral("Das Handbuch ist nicht vorhanden."), mtInformation, mbOK);
}
