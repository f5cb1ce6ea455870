/*
 * Runs a modal wizard that collects a new project's data page by page, stores it and then carries
 * out follow-up steps around the stored project. NeuesProjektAnlegen checks the right, presets the
 * parent or the project to preselect, shows the dialog and goes on after acceptance. Inside the
 * dialog weiter and zurueck change the page through seiteZeigen, while seiteBetreten fills a page
 * on the way forward. Finishing leads from fertigstellen to schreiben, and accept follows a
 * successful write. VORG and fEbene are shared state: the level buttons, the tree selection and
 * the page entry rewrite them before schreiben reads them.
 */
#include "DlgNeuProjekt.h"

#include "AllParams.h"
#include "ColorWork.h"
#include "DatabaseErrorBox.h"
#include "DialogRunner.h"
#include "DlgNeuPrjNrParams.h"
#include "ExceptionText.h"
#include "FrameProjektparameter.h"
#include "FrameTeillst.h"
#include "Global.h"
#include "HelpSystem.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "NeuNr.h"
#include "NeuPrjWizardWork.h"
#include "PrjBruttoSumme.h"
#include "PrjDuplizieren.h"
#include "PrjFolderWork.h"
#include "PrjMobilClient.h"
#include "PrjMobilWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProjektParam.h"
#include "SaveDlgValues.h"
#include "ShellMsg.h"
#include "Sprache.h"
#include "VarodanError.h"
#include "ZahlEdit.h"
#include "FormatSettings.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Falls back both when there is no string table and when the table yields an empty text, so a
// missing translation does not leave a blank caption. The fallback is decoded as UTF-8, which the
// umlauts in the literals need.
QString neuPrjDlgText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// Heading and description of each page, by its language texts.
struct NeuPrjSeitenText {
    // Number of the heading; seiteZeigen takes the description from the number after it. The level
    // page therefore uses 6650 and 6651, and a new page needs two neighbouring texts.
    int titel;
    const char* titelText;
    const char* beschText;
};
// Indexed by page number, so the rows must follow the order in which buildPages adds the pages to
// the stack. A surplus row does not compile, while a missing one would be filled with zero and
// null texts.
constexpr NeuPrjSeitenText kNeuPrjSeitenTexte[npsSeitenAnzahl] = {
    {6650, "Ebene", "Soll das neue Projekt auf der obersten Ebene oder als Unterprojekt angelegt werden?"},
    {6660, "Parameter der Projektnummer",
     "Die Projektnummer wird aus diesen Parametern gebildet. Bitte geben Sie ihre Werte ein."},
    {6652, "Projektnummer und Beschreibung", "Bitte geben Sie Nummer und Beschreibung des neuen Projekts ein."},
    {6654, "Parameter", "Bitte geben Sie die Parameter des neuen Projekts ein."},
    {6656, "Sonderfunktion", "Hat das Projekt eine Sonderfunktion?"},
    {6658, "Teilleistungen", "Mit welchen Teilleistungen soll das Projekt angelegt werden?"},
    {6662, "Vorgänge", "Mit welchen Vorgängen soll das Projekt angelegt werden?"},
};

// The position of a text becomes its button id and later SonderIndex, so reordering the texts
// changes which index a choice is saved with.
const char* const kNeuPrjSonderTexte[] = {"keine",
                                          "Allgemeines internes Projekt",
                                          "Projekt für Urlaub",
                                          "Projekt für Krankheit",
                                          "Projekt für Fortbildung",
                                          "Projekt für bezahlte Abwesenheit (Sonderurlaub)"};

// Passed to TSaveDlgValues for reading in the constructor and for writing in fertigstellen; both
// must use the same name for the remembered choice to be found again.
const QString kNeuPrjDlgName = QStringLiteral("DlgNeuesProjekt");

QLabel* neuPrjHinweis(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // Without wrapping, the longest hint would dictate the minimum width of the dialog.
    l->setWordWrap(true);
    return l;
}

}  // namespace

// The widgets are built first because the defaults below write into them. Work that depends on
// VORG or PROJ_NR waits for the first show event, since the caller sets these members after
// construction.
TDlgNeuesProjekt::TDlgNeuesProjekt(const QString& rechteFilterR, const QString& rechteFilterW, QWidget* parent)
    : QDialog(parent), fRechteFilterR(rechteFilterR), fRechteFilterW(rechteFilterW)
{
    setObjectName(kNeuPrjDlgName);
    setWindowTitle(QStringLiteral("Assistent: Neues Projekt"));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QWidget(this);
    kopf->setObjectName(QStringLiteral("PanelKopf"));
    // A plain child widget does not paint its background by default, so the white palette would
    // have no visible effect without this.
    kopf->setAutoFillBackground(true);
    QPalette pal = kopf->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    kopf->setPalette(pal);
    auto* kopfLayout = new QVBoxLayout(kopf);
    LabelTitel = new QLabel(kopf);
    LabelTitel->setObjectName(QStringLiteral("LabelTitel"));
    QFont bold = LabelTitel->font();
    bold.setBold(true);
    LabelTitel->setFont(bold);
    LabelBeschreibung = neuPrjHinweis(QString(), kopf);
    kopfLayout->addWidget(LabelTitel);
    kopfLayout->addWidget(LabelBeschreibung);
    layout->addWidget(kopf);
    Seiten = new QStackedWidget(this);
    layout->addWidget(Seiten, 1);
    buildPages();
    buildButtons();
    resize(560, 460);

    // the new record's defaults; the show step sets parent, level and colour
    EditBeginn->setDate(QDate::currentDate());
    FrameParams->Init(AllParams() ? AllParams()->ProjParams() : nullptr);
    nn = std::make_unique<TNeuNr>(4);
    nnSub = std::make_unique<TNeuSubProj>(10);
    // FrameNrParams edits a copy of the schema's parameters. The values typed there reach the
    // generator's own list when seiteBetreten posts them.
    NeuProjParams = NeuPrjNrParamsKopieren(*nn);
    if (NeuProjParams) {
        FrameNrParams->Init(NeuProjParams.get());
        FrameNrParams->GetParameterFromDefaults(QString());
    }
    // The page for numbering parameters takes part only if numbers are generated and the schema
    // has a parameter placeholder somewhere in its text. Otherwise aktiveSeiten reports it as
    // inactive.
    m_showNrParams = nn->NeuNrAuto() && nn->Schema().contains(QLatin1String("{Param:"));
    TSaveDlgValues saveDlg(kNeuPrjDlgName);
    try {
        saveDlg.Open();
        SetNeuPrjTLTyp(saveDlg.ReadInteger(QStringLiteral("NeuPrjTLTyp"), 0));
        saveDlg.Close();
    } catch (const VarodanError&) {
        SetNeuPrjTLTyp(0);  // an unreadable store keeps the default
    }
}

// Members are destroyed before the QDialog base deletes its child widgets, so without the explicit
// deletes FrameNrParams would outlive NeuProjParams. A deleted widget leaves its parent's child
// list and is not deleted a second time.
TDlgNeuesProjekt::~TDlgNeuesProjekt()
{
    // the frames refer to the parameter lists; they go first
    delete FrameNrParams;
    delete FrameParams;
}

// Each call of seite appends a page, and the stack index serves as the page number everywhere
// else. The calls must keep their order, and skipped pages are still created so that the indexes
// stay fixed.
void TDlgNeuesProjekt::buildPages()
{
    const auto seite = [this](const char* name) {
        auto* w = new QWidget(Seiten);
        w->setObjectName(QString::fromLatin1(name));
        Seiten->addWidget(w);
        return w;
    };
    const auto radio = [](const QString& text, QWidget* parent) {
        auto* rb = new QRadioButton(text, parent);
        // Removes the mnemonic marker, so assistive tools get "oberste Ebene" instead of "&oberste
        // Ebene".
        rb->setAccessibleName(QString(text).remove(QLatin1Char('&')));
        return rb;
    };
    const auto knopf = [](const QString& text, QWidget* parent) {
        auto* b = new QPushButton(text, parent);
        b->setAccessibleName(text);
        return b;
    };

    // level
    QWidget* ebene = seite("SeiteEbene");
    auto* ebeneLayout = new QVBoxLayout(ebene);
    RbOberste = radio(QStringLiteral("&oberste Ebene"), ebene);
    RbOberste->setObjectName(QStringLiteral("RbOberste"));
    RbUnterprojekt = radio(QStringLiteral("&Unterprojekt von:"), ebene);
    RbUnterprojekt->setObjectName(QStringLiteral("RbUnterprojekt"));
    // Checked before the toggled handlers are connected, so they do not run during construction.
    RbOberste->setChecked(true);
    TreePrj = new QTreeView(ebene);
    TreePrj->setObjectName(QStringLiteral("TreePrj"));
    TreePrj->setAccessibleName(QStringLiteral("Übergeordnetes Projekt"));
    TreePrj->setEnabled(false);
    TreePrj->setUniformRowHeights(true);
    m_model = new TPrjTreeModel(this);
    TreePrj->setModel(m_model);
    ebeneLayout->addWidget(RbOberste);
    ebeneLayout->addWidget(RbUnterprojekt);
    ebeneLayout->addWidget(TreePrj, 1);
    connect(RbOberste, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires when the button is switched off, and a parent already chosen in the
        // tree must survive that.
        if (!on)
            return;
        VORG.clear();
        fEbene = 1;
        TreePrj->setEnabled(false);
    });
    // Switching to the sub-project option only enables the tree. The parent comes from a selection
    // in it or, if the row stays as it is, from seiteBetreten.
    connect(RbUnterprojekt, &QRadioButton::toggled, this, [this](bool on) { TreePrj->setEnabled(on); });
    // The selection model comes into being with setModel, so this connection has to follow it.
    // Setting another model later would leave the handler on the old selection model.
    connect(TreePrj->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { knotenGewaehlt(); });

    const auto paramSeite = [&seite](const char* name, const QString& accessibleName) {
        QWidget* w = seite(name);
        auto* l = new QVBoxLayout(w);
        auto* frame = new TFrameProjektparameter(w);
        frame->setAccessibleName(accessibleName);
        l->addWidget(frame);
        return frame;
    };
    FrameNrParams = paramSeite("SeiteNrParams", QStringLiteral("Parameter der Projektnummer"));
    FrameNrParams->setObjectName(QStringLiteral("FrameNrParams"));

    // number and name
    QWidget* nrName = seite("SeiteNrName");
    auto* form = new QFormLayout(nrName);
    EditPrjNr = new QLineEdit(nrName);
    EditPrjNr->setObjectName(QStringLiteral("EditPrjNr"));
    EditPrjNr->setAccessibleName(QStringLiteral("Projekt-Nr."));
    EditBesch = new QLineEdit(nrName);
    EditBesch->setObjectName(QStringLiteral("EditBesch"));
    EditBesch->setAccessibleName(QStringLiteral("Beschreibung"));
    EditAuftrSum = new TZahlSpinBox(nrName);
    EditAuftrSum->setObjectName(QStringLiteral("EditAuftrSum"));
    EditAuftrSum->setAccessibleName(QStringLiteral("Auftragssumme"));
    // Negative sums are accepted too. A QDoubleSpinBox left at its own default range would stop at
    // 99.99.
    EditAuftrSum->setRange(-1e12, 1e12);
    EditAuftrSum->setDecimals(2);
    EditAuftrSum->setGroupSeparatorShown(true);
    EditBeginn = new QDateEdit(nrName);
    EditBeginn->setAccessibleName(QStringLiteral("Datum Beginn"));
    EditBeginn->setCalendarPopup(true);
    // the program's date form (dd.MM.yyyy); the locale's short one has a two-digit year
    EditBeginn->setDisplayFormat(formatSettings().shortDateFormat);
    form->addRow(QStringLiteral("Projekt-Nr."), EditPrjNr);
    form->addRow(QStringLiteral("Beschreibung"), EditBesch);
    form->addRow(QStringLiteral("Auftragssumme"), EditAuftrSum);
    form->addRow(QStringLiteral("Datum Beginn"), EditBeginn);

    FrameParams = paramSeite("SeiteParams", QStringLiteral("Parameter"));
    FrameParams->setObjectName(QStringLiteral("FrameParams"));

    // special function
    QWidget* sonder = seite("SeiteSonder");
    auto* sonderLayout = new QVBoxLayout(sonder);
    auto* gbSonder = new QGroupBox(QStringLiteral("Sonderfunktion"), sonder);
    auto* gbSonderLayout = new QVBoxLayout(gbSonder);
    RgSonder = new QButtonGroup(this);
    RgSonder->setObjectName(QStringLiteral("RgSonder"));
    for (int i = 0; i < int(std::size(kNeuPrjSonderTexte)); ++i) {
        QRadioButton* rb = radio(QString::fromUtf8(kNeuPrjSonderTexte[i]), gbSonder);
        // The explicit id keeps the button equal to its text's index, here 0 to 5. Without it
        // QButtonGroup would hand out negative ids, and schreiben would turn them into 0.
        RgSonder->addButton(rb, i);
        gbSonderLayout->addWidget(rb);
    }
    RgSonder->button(0)->setChecked(true);
    GbUeberstunden = new QGroupBox(QStringLiteral("Überstundenausgleich"), sonder);
    auto* ueaLayout = new QVBoxLayout(GbUeberstunden);
    RbUeADurchfuehren = radio(QStringLiteral("durchführen"), GbUeberstunden);
    RbUeANicht = radio(QStringLiteral("nicht durchführen"), GbUeberstunden);
    RbUeANicht->setObjectName(QStringLiteral("RbUeANicht"));
    RbUeADurchfuehren->setChecked(true);
    ueaLayout->addWidget(RbUeADurchfuehren);
    ueaLayout->addWidget(RbUeANicht);
    // Hidden, but its state still counts: a click on a special function sets these buttons, and
    // schreiben stores RbUeANicht as SkipUeA.
    GbUeberstunden->hide();
    sonderLayout->addWidget(gbSonder);
    sonderLayout->addWidget(GbUeberstunden);
    sonderLayout->addStretch(1);
    // idClicked reports clicks by the user, so checking a special function from code leaves the
    // overtime choice alone.
    connect(RgSonder, &QButtonGroup::idClicked, this,
            [this](int id) { (NeuPrjSkipUeA(id) ? RbUeANicht : RbUeADurchfuehren)->setChecked(true); });

    // partial services
    QWidget* tl = seite("SeiteTl");
    auto* tlLayout = new QVBoxLayout(tl);
    RbTlStandard = radio(QStringLiteral("Standard Teilleistungen"), tl);
    RbTlStandard->setObjectName(QStringLiteral("RbTlStandard"));
    tlLayout->addWidget(RbTlStandard);
    tlLayout->addWidget(neuPrjHinweis(
        QStringLiteral("Die in den Stammdaten festgelegten Standard-Teilleistungen werden automatisch erzeugt."), tl));
    auto* gruppeZeile = new QHBoxLayout;
    auto* gruppeLabel = new QLabel(QStringLiteral("Standard-Teilleistungs-Gruppe:"), tl);
    EditTlGruppe = new QLineEdit(tl);
    EditTlGruppe->setObjectName(QStringLiteral("EditTlGruppe"));
    EditTlGruppe->setAccessibleName(QStringLiteral("Standard-Teilleistungs-Gruppe"));
    gruppeLabel->setBuddy(EditTlGruppe);
    BtnTlGruppeWahl = knopf(QStringLiteral("..."), tl);
    BtnTlGruppeWahl->setObjectName(QStringLiteral("BtnTlGruppeWahl"));
    // Replaces the accessible name "..." that knopf took over from the caption.
    BtnTlGruppeWahl->setAccessibleName(QStringLiteral("Gruppe wählen"));
    BtnTlGruppeWahl->setFixedWidth(30);
    BtnTlGruppenBearbeiten = knopf(QStringLiteral("Teilleistg.gruppen bearbeiten"), tl);
    gruppeZeile->addWidget(gruppeLabel);
    gruppeZeile->addWidget(EditTlGruppe, 1);
    gruppeZeile->addWidget(BtnTlGruppeWahl);
    tlLayout->addLayout(gruppeZeile);
    tlLayout->addWidget(BtnTlGruppenBearbeiten, 0, Qt::AlignLeft);
    RbTlHoai = radio(QStringLiteral("HOAI-Leistungsphasen"), tl);
    // Not offered to the user, while GetNeuPrjTLTyp and SetNeuPrjTLTyp keep supporting it as type
    // 1.
    RbTlHoai->hide();
    tlLayout->addWidget(RbTlHoai);
    RbTlSelbst = radio(QStringLiteral("individuell"), tl);
    RbTlSelbst->setObjectName(QStringLiteral("RbTlSelbst"));
    tlLayout->addWidget(RbTlSelbst);
    tlLayout->addWidget(neuPrjHinweis(QStringLiteral("Das Projekt wird ohne Teilleistungen erzeugt. Sie können selbst "
                                                     "individuelle Teilleistungen anlegen."),
                                      tl));
    tlLayout->addStretch(1);
    auto* tlGruppe = new QButtonGroup(this);
    tlGruppe->addButton(RbTlStandard, 0);
    tlGruppe->addButton(RbTlHoai, 1);
    tlGruppe->addButton(RbTlSelbst, 2);
    connect(BtnTlGruppeWahl, &QPushButton::clicked, this, [this] { gruppeWaehlen(); });
    connect(BtnTlGruppenBearbeiten, &QPushButton::clicked, this, [] { SendShellMsg(ShellMsg::RunReport, 404, 0); });

    // activities: never reached, the page stays disabled
    QWidget* vorg = seite("SeiteVorg");
    auto* vorgLayout = new QVBoxLayout(vorg);
    RbVorgStandard = radio(QStringLiteral("Standard Vorgänge"), vorg);
    EditVorgGruppe = new QLineEdit(vorg);
    EditVorgGruppe->setAccessibleName(QStringLiteral("Vorgangsgruppe"));
    BtnVorgGruppenBearbeiten = knopf(QStringLiteral("Vorgangsgruppen bearbeiten"), vorg);
    RbVorgSelbst = radio(QStringLiteral("individuell"), vorg);
    // With this preset GetNeuPrjVorgTyp returns 2, and NeuesProjektAnlegen then inserts no
    // standard activities.
    RbVorgSelbst->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{RbVorgStandard, EditVorgGruppe, BtnVorgGruppenBearbeiten, RbVorgSelbst})
        vorgLayout->addWidget(w);
    vorgLayout->addStretch(1);
    // aktiveSeiten reads the enabled state of the page, so disabling it is what removes it from
    // the page sequence.
    vorg->setEnabled(false);
    connect(BtnVorgGruppenBearbeiten, &QPushButton::clicked, this, [] { SendShellMsg(ShellMsg::RunReport, 411, 0); });
}

void TDlgNeuesProjekt::buildButtons()
{
    auto* zeile = new QHBoxLayout;
    const auto knopf = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setAccessibleName(name);
        // Push buttons in a dialog are auto-default otherwise, and the one with the focus would
        // take the Enter key away from BtnWeiter.
        b->setAutoDefault(false);
        zeile->addWidget(b);
        return b;
    };
    BtnHilfe = knopf(QStringLiteral("Hilfe"), QStringLiteral("Hilfe"));
    zeile->addStretch(1);
    BtnZurueck = knopf(QStringLiteral("<< Zurück"), QStringLiteral("Zurück"));
    BtnZurueck->setObjectName(QStringLiteral("BtnZurueck"));
    BtnWeiter = knopf(neuPrjDlgText(2403, "&Weiter >>"), QStringLiteral("Weiter"));
    BtnWeiter->setObjectName(QStringLiteral("BtnWeiter"));
    BtnWeiter->setDefault(true);
    BtnAbbruch = knopf(QStringLiteral("Abbruch"), QStringLiteral("Abbruch"));
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    BtnZurueck->setEnabled(false);
    // The cast holds because the constructor installs a QVBoxLayout. The row lands at the bottom
    // only if the page stack has been added to that layout before.
    static_cast<QVBoxLayout*>(layout())->addLayout(zeile);
    connect(BtnHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(107); });
    connect(BtnZurueck, &QPushButton::clicked, this, [this] { zurueck(); });
    connect(BtnWeiter, &QPushButton::clicked, this, [this] { weiter(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
}

// Type 0 is also the answer when none of the three buttons is checked.
int TDlgNeuesProjekt::GetNeuPrjTLTyp() const
{
    if (RbTlHoai->isChecked())
        return 1;
    return RbTlSelbst->isChecked() ? 2 : 0;
}

// A value other than 1 or 2, such as an unexpected saved number, selects the standard services.
void TDlgNeuesProjekt::SetNeuPrjTLTyp(int typ)
{
    (typ == 1 ? RbTlHoai : typ == 2 ? RbTlSelbst : RbTlStandard)->setChecked(true);
}

QString TDlgNeuesProjekt::GetStdTlGrp() const { return EditTlGruppe->text(); }
int TDlgNeuesProjekt::GetNeuPrjVorgTyp() const { return RbVorgStandard->isChecked() ? 0 : 2; }
// Values other than 0 all select the individual choice, which reads back as 2; setting 1 and
// reading again therefore gives 2.
void TDlgNeuesProjekt::SetNeuPrjVorgTyp(int typ) { (typ == 0 ? RbVorgStandard : RbVorgSelbst)->setChecked(true); }
QString TDlgNeuesProjekt::GetStdVorgGrp() const { return EditVorgGruppe->text(); }
QDate TDlgNeuesProjekt::Beginn() const { return EditBeginn->date(); }
int TDlgNeuesProjekt::Seite() const { return Seiten->currentIndex(); }

// Worked out anew on each call, so caption and navigation follow the current state. The numbering
// page goes by m_showNrParams, the others by their enabled state. With a schema without parameters
// the list is true, false, true, true, true, true, false.
QList<bool> TDlgNeuesProjekt::aktiveSeiten() const
{
    QList<bool> aktiv;
    for (int s = 0; s < Seiten->count(); ++s)
        aktiv << (s == npsNrParams ? m_showNrParams : Seiten->widget(s)->isEnabled());
    return aktiv;
}

// Prepares the wizard on the first show only. The flag is set before the work starts, so a failure
// is reported once and not repeated when the dialog is shown again. Exceptions are caught here
// because they must not pass through Qt's event handling.
void TDlgNeuesProjekt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_vorbereitet)
        return;
    m_vorbereitet = true;
    try {
        vorbereiten();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

// Fills the tree, preselects a node and derives the level. FormVisible is still false meanwhile,
// so knotenGewaehlt ignores the selections made here; otherwise a project that is merely
// preselected would become the parent.
void TDlgNeuesProjekt::vorbereiten()
{
    seiteZeigen(npsEbene);
    // the colour after the one of the last row written
    TColorWork colors;
    m_color = colors.GetNextColor(NeuPrjLetzteFarbe());

    TPrjTree& tree = *GetPrjTree();
    ShowActionFailure(tree.EnsureLoaded());
    tree.VirtualTreeEinlesenFilter(*m_model, Global() ? Global()->AbgeschlProjZeigen : true, fRechteFilterR, false);
    // A given parent takes precedence over the project to preselect.
    const QString vorwahl = VORG.isEmpty() ? PROJ_NR : VORG;
    const QModelIndex knoten = vorwahl.isEmpty() ? QModelIndex() : m_model->FindTreeItemVst(vorwahl, true);
    int elternEbene = 0;
    if (knoten.isValid()) {
        // scrollTo opens collapsed ancestors, so the node becomes visible however deep it lies.
        TreePrj->scrollTo(knoten);
        TreePrj->collapse(knoten);
        TreePrj->setCurrentIndex(knoten);
        // Only a given parent switches to the sub-project option. A preselected PROJ_NR is a
        // suggestion, and the top level stays checked.
        if (!VORG.isEmpty()) {
            RbUnterprojekt->setChecked(true);
            elternEbene = m_model->PtiFromIndex(knoten)->Level();
        }
    } else if (m_model->index(0, 0).isValid()) {
        TreePrj->setCurrentIndex(m_model->index(0, 0));
    } else {
        // An empty tree offers no parent, which leaves the top level as the only choice.
        RbUnterprojekt->setEnabled(false);
    }
    FormVisible = true;
    fEbene = NeuPrjEbene(!VORG.isEmpty(), elternEbene);
    // With the parent given there is nothing left to choose on the level page, so the wizard moves
    // on by itself. The node must be current by now, because seiteBetreten reads the parent from
    // the tree.
    if (!VORG.isEmpty())
        weiter();
    TreePrj->resizeColumnToContents(0);
    if (const QString gruppe = NeuPrjErsteTlGruppe(); !gruppe.isEmpty())
        EditTlGruppe->setText(gruppe);
}

TPrjTreeItem* TDlgNeuesProjekt::gewaehlterKnoten() const { return m_model->PtiFromIndex(TreePrj->currentIndex()); }

void TDlgNeuesProjekt::knotenGewaehlt()
{
    if (!FormVisible)
        return;
    const TPrjTreeItem* pti = gewaehlterKnoten();
    if (!pti)
        return;
    // This also enables the tree through the toggled handler. It comes before VORG is set, so no
    // handler for the level buttons runs after the new parent is in place.
    RbUnterprojekt->setChecked(true);
    VORG = pti->PrjNr();
    fEbene = NeuPrjEbene(true, pti->Level());
    // A starting text for typing by hand: parent 100 gives "100.". seiteBetreten overwrites it
    // when a number is generated.
    EditPrjNr->setText(pti->PrjNr() + QLatin1Char('.'));
}

// Changes heading, buttons and visible page but no input, so it serves for going back and for
// showing a page with an error.
void TDlgNeuesProjekt::seiteZeigen(int seite)
{
    Seiten->setCurrentIndex(seite);
    const NeuPrjSeitenText& t = kNeuPrjSeitenTexte[seite];
    LabelTitel->setText(neuPrjDlgText(t.titel, t.titelText));
    LabelBeschreibung->setText(neuPrjDlgText(t.titel + 1, t.beschText));
    BtnZurueck->setEnabled(seite != npsEbene);
    // weiter asks the same function whether to finish, so the caption and the button's action
    // agree.
    BtnWeiter->setText(NeuPrjLetzteSeite(seite, aktiveSeiten()) ? neuPrjDlgText(2402, "&Fertigstellen")
                                                                 : neuPrjDlgText(2403, "&Weiter >>"));
}

// Advances, or finishes on the last active page. Errors from entering a page and from writing end
// here as a message, and the dialog stays open.
void TDlgNeuesProjekt::weiter()
{
    try {
        const int aktuell = Seiten->currentIndex();
        if (NeuPrjLetzteSeite(aktuell, aktiveSeiten())) {
            fertigstellen();
            return;
        }
        const int naechste = NeuPrjNaechsteSeite(aktuell, aktiveSeiten());
        seiteZeigen(naechste);
        seiteBetreten(naechste);
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

// Skips seiteBetreten, so the inputs of the earlier page stay as they are. Going forward again
// enters the next page anew and can generate the number again.
void TDlgNeuesProjekt::zurueck() { seiteZeigen(NeuPrjVorigeSeite(Seiten->currentIndex(), aktiveSeiten())); }

// Prepares a page on each way forward. The level is read from the buttons and the tree again,
// because the user may have gone back and changed it.
void TDlgNeuesProjekt::seiteBetreten(int seite)
{
    if (seite == npsNrName) {
        // An earlier pass may have locked the field, and without automatic numbering nothing below
        // would unlock it.
        EditPrjNr->setReadOnly(false);
        if (RbOberste->isChecked()) {
            VORG.clear();
            fEbene = 1;
            if (nn->NeuNrAuto()) {
                EditPrjNr->setReadOnly(!nn->Aenderbar());
                // The values must be in the parameter list before the number is generated from the
                // schema.
                if (m_showNrParams)
                    FrameNrParams->PostParameterValuesToNNParamList(nn->NeuNrParamList());
                EditPrjNr->setText(nn->GenerateNeuPrjNr());
            }
        } else if (const TPrjTreeItem* eltern = gewaehlterKnoten()) {
            // A user who only switches to the sub-project option leaves the preselected row
            // current. No selection change occurs then, so VORG has to be taken from the tree
            // here.
            VORG = eltern->PrjNr();
            fEbene = NeuPrjEbene(true, eltern->Level());
            if (nn->NeuNrAuto() || nnSub->NeuNrAuto())
                EditPrjNr->setReadOnly(!nn->Aenderbar());
            // Numbering for sub-projects comes first and the general numbering is the fallback.
            // With neither, the field keeps its text, for example the parent's number with a dot.
            if (nnSub->NeuNrAuto()) {
                nnSub->SetPrjNr(VORG);
                EditPrjNr->setText(nnSub->GenerateNeuPrjNr());
            } else if (nn->NeuNrAuto()) {
                if (m_showNrParams)
                    FrameNrParams->PostParameterValuesToNNParamList(nn->NeuNrParamList());
                EditPrjNr->setText(nn->GenerateNeuPrjNr());
            }
            EditBesch->setText(eltern->PrjBez());
        }
        (EditPrjNr->isReadOnly() ? EditBesch : EditPrjNr)->setFocus();
    } else if (seite == npsParams) {
        // Defaults go in first and the values from the numbering page after them, so what the user
        // typed there wins.
        FrameParams->GetParameterFromDefaults(QString());
        if (m_showNrParams) {
            // Posted again because the number page does not do it in every case, for instance when
            // the sub-project numbering supplied the number.
            FrameNrParams->PostParameterValuesToNNParamList(nn->NeuNrParamList());
            FrameParams->GetParameterFromNNParamList(nn->NeuNrParamList());
        }
    }
}

void TDlgNeuesProjekt::fertigstellen()
{
    PROJ_NR = EditPrjNr->text().trimmed();
    PROJ_BESCH = EditBesch->text();
    const TNeuPrjFehler fehler = NeuPrjPruefen(PROJ_NR, PROJ_BESCH);
    if (fehler.Nr) {
        // The page is switched first so that the field is visible when it gets the focus. Error
        // 471 leads to the description, the others to the number.
        seiteZeigen(npsNrName);
        ShowErrorMsg(fehler.Text);
        (fehler.Nr == 471 ? EditBesch : EditPrjNr)->setFocus();
        return;
    }
    if (!schreiben())
        return;
    // Reached after a successful write, so a cancelled or failed wizard leaves the remembered
    // choice as it was.
    TSaveDlgValues saveDlg(kNeuPrjDlgName);
    try {
        saveDlg.Open();
        saveDlg.WriteInteger(QStringLiteral("NeuPrjTLTyp"), GetNeuPrjTLTyp());
        saveDlg.Close();
    } catch (const VarodanError&) {
        // the project is written; only the remembered choice is lost
    }
    accept();
}

// Gathers the inputs of all pages into one record and passes it to NeuPrjSpeichern with the write
// filter. Failures leave as exceptions, which weiter shows.
bool TDlgNeuesProjekt::schreiben()
{
    TNeuPrjDaten d;
    d.ProjNr = PROJ_NR;
    d.Vorg = VORG;
    d.ProjBesch = PROJ_BESCH;
    d.Ebene = fEbene;
    d.AuftrSum = EditAuftrSum->value();
    d.Beginn = EditBeginn->date();
    // checkedId is -1 when no button is checked; that is stored as 0, the entry "keine".
    d.SonderIndex = std::max(0, RgSonder->checkedId());
    d.SkipUeA = RbUeANicht->isChecked();
    d.AuftrArt = GetNeuPrjTLTyp() == 1 ? 1 : 0;
    d.Color = m_color;
    // every cell converted and the mandatory ones checked before anything is written
    TMemTable werte;
    try {
        FrameParams->SaveParameter(werte);
    } catch (const EPflichtParam&) {
        // The missing value belongs to this page, so it is brought up before the rethrown error is
        // shown.
        seiteZeigen(npsParams);
        throw;
    }
    if (werte.Active() && werte.RecordCount() > 0) {
        // The link column is left out of the values, compared without regard to case. Row 0 is
        // enough, since a new project has one set of parameters.
        const QString link = AllParams()->ProjParams()->LinkDetail();
        for (int f = 0; f < werte.FieldCount(); ++f)
            if (werte.Field(f).FieldName.compare(link, Qt::CaseInsensitive) != 0)
                d.Params.insert(werte.Field(f).FieldName, werte.Value(0, f));
    }
    NeuPrjSpeichern(d, fRechteFilterW);
    return true;
}

void TDlgNeuesProjekt::gruppeWaehlen()
{
    TPopUpFormWahlStdTlGruppe2 picker(this);
    picker.SetValue(EditTlGruppe->text());
    // Opens directly below the button; a top-level window needs screen coordinates.
    picker.move(BtnTlGruppeWahl->mapToGlobal(QPoint(0, BtnTlGruppeWahl->height())));
    if (OnGruppenPicker)
        OnGruppenPicker(picker);
    else
        RunDialog(picker);
    // The callback returns nothing, so the dialog's own result is read, which works for both ways
    // of running it. On cancel the group stays unchanged.
    if (picker.result() == QDialog::Accepted)
        EditTlGruppe->setText(picker.Value());
}

namespace {

// The new project's item in the process-wide tree, below its parent, with its values from the
// database. A tree not read yet, or one without the parent, reads it when it is next filled.
void neuPrjInBaum(const QString& nr, const QString& bez, const QString& vorg)
{
    TPrjTree& tree = *GetPrjTree();
    if (!tree.Root()->FirstChild())
        return;
    TPrjTreeItem* eltern = tree.FindPrjByNr(vorg);
    if (!eltern)
        return;
    auto neu = std::make_unique<TPrjTreeItem>();
    neu->SetPrjNr(nr);
    neu->SetPrjBez(bez);
    // The tree takes over the item; the plain pointer serves the steps that follow.
    TPrjTreeItem* pti = eltern->AddChild(std::move(neu));
    tree.RegisterNode(pti);
    ShowActionFailure(tree.LoadFromDB(false, QString(), pti));
    eltern->Sort();
}

// Isolates one follow-up step: its error is shown and the next step still runs, because the
// project is stored by then.
void neuPrjSchritt(const std::function<void()>& schritt)
{
    try {
        schritt();
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}

}  // namespace

QString NeuesProjektAnlegen(QWidget* parent, const TNeuPrjAufruf& aufruf, const TPrjMobil& mobil)
{
    if (aufruf.Recht == 1 || aufruf.Recht == 4) {
        ShowInfoMsg(neuPrjDlgText(2277, "Sie haben für dieses Fenster nur Leserechte."));
        return {};
    }
    TDlgNeuesProjekt dlg(aufruf.RechteFilterR, aufruf.RechteFilterW, parent);
    // Just one of the two is set, because a parent makes the wizard leave the level page by
    // itself.
    if (!aufruf.Vorg.isEmpty())
        dlg.VORG = aufruf.Vorg;
    else
        dlg.PROJ_NR = aufruf.PrjNr;
    if (RunDialog(dlg) != QDialog::Accepted)
        return {};
    // fertigstellen has replaced the preselected number with the trimmed number of the new
    // project.
    const QString nr = dlg.PROJ_NR;
    // the project stays whatever of the following fails; each step says so itself
    if (GlobalVars().PrjOrdnerAnlegen)
        neuPrjSchritt([&] { CreatePrjOrdner(nr, QDateTime(dlg.Beginn(), QTime(0, 0))); });
    // The standard services need a group; with an empty one the project starts without any.
    if (dlg.GetNeuPrjTLTyp() == 0 && !dlg.GetStdTlGrp().isEmpty())
        neuPrjSchritt([&] { StdTeilleistungenEinfuegen(dlg.GetStdTlGrp(), nr); });
    if (dlg.GetNeuPrjVorgTyp() == 0 && !dlg.GetStdVorgGrp().isEmpty())
        neuPrjSchritt([&] { StdVorgaengeEinfuegen(dlg.GetStdVorgGrp(), nr); });
    neuPrjSchritt([&] { neuPrjInBaum(nr, dlg.PROJ_BESCH, dlg.VORG); });
    // Sent after the shared tree was given the new item, so a receiver that looks there can find
    // it.
    SendShellMsg(ShellMsg::ProjectNumberChanged, 0, 0);
    if (GlobalVars().OptQuarne)
        neuPrjSchritt([&] { PrjBruttoSummeSpeichern(nr); });
    // The message is put together inside the step, so an error in building it is caught like one
    // in sending it.
    neuPrjSchritt([&] { mobil.Senden(PrjMobilNeu(mobil.An(), nr, dlg.PROJ_BESCH)); });
    return nr;
}
