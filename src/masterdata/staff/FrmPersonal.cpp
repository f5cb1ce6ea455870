#include "FrmPersonal.h"
#include "FrameRechte2.h"
#include "FrmPersonalRechte.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "DriverError.h"
#include "DateFunctions.h"
#include "DatenKern.h"
#include "DlgCopyRechte.h"
#include "RechteWork.h"
#include "DlgUeberstKonto.h"
#include "DialogRunner.h"
#include "Diverse.h"
#include "DlgNeuMA.h"
#include "DlgPersonal.h"
#include "DlgSollStd.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "FixedPopUpForms.h"
#include "FrameValueHist.h"
#include "Global.h"
#include "GlobalLookups.h"
#include "HistoryDb.h"
#include "KalenderPopUpForms.h"
#include "ListPopUpForms.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "PersonalKern.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "StaffControls.h"
#include "ShellMsg.h"
#include "SollIst.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "UeberstAusglPopUpForm.h"
#include "DBOptions.h"
#include "DBPopUpForm.h"
#include "VarodanError.h"
#include "WaitDialog.h"
#include "WindowTable.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace {

constexpr int kPersFirstYear = 1900;
// rows read when the window opens: more than a screen of the grid
constexpr int kPersFirstRows = 100;

QString persText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

QString persMsg(int nr, const char* fallback, const QString& a1 = {}, const QString& a2 = {})
{
    QString t = persText(nr, fallback);
    t.replace(QLatin1String("%s1"), a1).replace(QLatin1String("%s2"), a2).replace(QLatin1String("%s"), a1);
    return t.replace(QLatin1String("/n"), QLatin1String("\n"));
}

// Stepping through the records refills every edit; a spin box or edit already showing the value
// is left alone (setting it formats, validates and repaints all the same).
void persShow(QDoubleSpinBox* spin, double value)
{
    if (spin->value() != value)
        spin->setValue(value);
}

void persShow(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

QString persErrorText(const std::exception& e)
{
    if (const auto* v = dynamic_cast<const VarodanError*>(&e))
        return v->message();
    return QString::fromUtf8(e.what());
}

QDoubleSpinBox* persHours(QWidget* parent, const QString& name, double max = 9999.99)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setDecimals(2);
    s->setRange(0.0, max);
    s->setAccessibleName(name);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setKeyboardTracking(true);
    return s;
}

// A date edit's text that holds only separators and blanks means "no date".
bool persOnlySeparators(const QString& text)
{
    for (QChar c : text)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

const std::array<const char*, 7> kPersDays{"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
const std::array<const char*, 5> kPersTypes{"Angestellter", "Inhaber", "Freier Mitarbeiter", "Aushilfe",
                                            "Auszubildender"};
const std::array<const char*, 12> kPersMonths{"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                              "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

struct PersColumn {
    const char* field;
    const char* title;
    int defaultWidth;  // the layout of stored versions before 2017.06; 0: left as it is
};
const PersColumn kPersColumns[] = {
    {"NR", "Nr.", 0},          {"BEZEICH", "Name", 0},           {"Kuerzel", "Kürzel", 0},
    {"PersGrpZeit", "Pers.-Gruppe", 74}, {"GRUPPE", "Kst.-Gruppe", 62}, {"Region", "Region", 88},
    {"EintrDat", "Eintrittsdatum", 88},  {"AustrDat", "Austrittsdatum", 88},
    {"MaTypDisplay", "Typ Mitarbeiter", 144}, {"UeberstInclDisplay", "Überstunden inclusive", 74},
};

// The grid's calculated fields: texts made from stored fields, computed when shown.
const QLatin1String kPersMaTypDisplay("MaTypDisplay");
const QLatin1String kPersUeberstInclDisplay("UeberstInclDisplay");

}  // namespace

TPersonalFenster::TPersonalFenster(const TWindowRequest& request)
    : TDatenFormular(request.iniFileName, nullptr, request.windowId, request.writeFilter, request.readFilter,
                     request.right % 100, request.name.isEmpty() ? QStringLiteral("FrmPers") : request.name,
                     request.serverLink),
      m_wochenStd(std::make_unique<TWochenStdList>()), m_stdSatz(std::make_unique<TStdSatzList>()),
      m_kern(std::make_unique<TPersonalKern>())
{
    m_fieldPos.fill(-1);
    setObjectName(QStringLiteral("PersonalFenster"));
    setWindowTitle(QStringLiteral("Personal"));
    setAccessibleName(QStringLiteral("Personal"));
    SetTableName(QStringLiteral("Kostenstellen"));
    DoNewRecordDefault = false;
    PostBeiDeactivate = false;
    const SqlDialect& dialect = SqlDialect::of(DatabaseConnection());
    ImmerFilter.Text = dialect.booleanTest(QStringLiteral("Kostenstellen.Personal"), true);
    OrderString = QStringLiteral("ORDER BY NR");
    SetSuchenEnabled(true);
    TMemTable& mem = MemTable();
    for (const QLatin1String name : {kPersMaTypDisplay, kPersUeberstInclDisplay}) {
        TMemField calc;
        calc.FieldName = name;
        calc.Size = 30;
        mem.CalcFields.push_back(calc);
    }
    mem.CalcValue = [this](int row, int field) { return calcValue(row, field); };
    buildPages();

    TMemTable& t = MemTable();
    const auto chain = [](TMemTable::Hook& hook, std::function<void()> after) {
        TMemTable::Hook before = hook;
        hook = [before, after] {
            if (before)
                before();
            after();
        };
    };
    chain(t.BeforeEdit, [this] {
        if (EreignisseIgnorieren)
            return;
        m_nrAlt = MemTable().FieldValue(QStringLiteral("NR")).toString();
        m_krzAlt = MemTable().FieldValue(QStringLiteral("Kuerzel")).toString();
    });
    chain(t.BeforeInsert, [this] {
        m_nrAlt = kPersInsert;
        m_krzAlt = kPersInsert;
    });
    chain(t.AfterInsert, [this] {
        if (EreignisseIgnorieren)
            return;
        MemTable().SetFieldValue(QStringLiteral("Personal"), true);
        DoAfterScroll();
    });
    t.AfterCancel = [this] {
        // unsaved history changes are dropped
        DoAfterScroll();
    };
    const auto stateChanged = [this] { updateButtons(); };
    chain(t.AfterEdit, stateChanged);

    for (const char* f : {"GRUPPE", "Region", "EintrDat", "AustrDat", "MaTypDisplay"})
        PopUpCols->Add(QString::fromLatin1(f), false, true);
    if (GlobalVars().OptZandrik)
        PopUpCols->Add(kPersUeberstInclDisplay, false, true);
    PopFormButton->OnCreatePopUpForm = [this](QWidget* owner) { return createGridPicker(owner); };
    PopupGrid->addSeparator();
    ActDuplizieren = PopupGrid->addAction(QStringLiteral("Mitarbeiter duplizieren"), this, [this] { Duplizieren(); });
    ActDuplizieren->setObjectName(QStringLiteral("ActDuplizieren"));
    ActRechteUebertragen = PopupGrid->addAction(QStringLiteral("Rechte übertragen"), this, [this] { RechteUebertragen(); });
    ActRechteUebertragen->setObjectName(QStringLiteral("ActRechteUebertragen"));
    if (Recht == 1)
        setReadOnlyMode();
}

TPersonalFenster::~TPersonalFenster() = default;

void TPersonalFenster::buildPages()
{
    // The grid leaves its page for the left side of a splitter; the pages stand to its right.
    QWidget* client = ClientWidget();
    SplitTab = new QSplitter(Qt::Horizontal, client);
    SplitTab->setObjectName(QStringLiteral("SplitTab"));
    auto* gridPanel = new QWidget(SplitTab);
    auto* gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    delete client->layout()->replaceWidget(PageControl1, SplitTab);
    gridLayout->addWidget(DBGrid1);
    DBGrid1->setAccessibleName(QStringLiteral("Tabelle"));
    SplitTab->addWidget(gridPanel);
    Pages = PageControl1;
    while (Pages->count() > 0)
        Pages->removeTab(0);
    SplitTab->addWidget(Pages);
    TabAllgemein = buildAllgemein();
    TabArbeitszeit = buildArbeitszeit();
    TabGehalt = buildGehalt();
    // a page taller than the window scrolls instead of squeezing its controls
    const auto scrolled = [](QWidget* page) {
        auto* area = new QScrollArea;
        // the area sizes the page when it is laid out: no size hint of every page beforehand
        page->setAttribute(Qt::WA_Resized);
        area->setWidget(page);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        return area;
    };
    Pages->addTab(scrolled(TabAllgemein), QStringLiteral("Allgemein"));
    Pages->addTab(scrolled(TabArbeitszeit), QStringLiteral("Arbeitszeit"));
    Pages->addTab(scrolled(TabGehalt), QStringLiteral("Gehalt/Stundensatz"));
    Pages->setTabVisible(2, false);  // not in this edition
    addRechteAdresse();
    SplitTab->setStretchFactor(1, 1);
    SplitTab->setSizes({260, 600});
    resize(900, 640);
}

QWidget* TPersonalFenster::buildAllgemein()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabAllgemein"));
    auto* form = new QFormLayout(page);
    const auto edit = [&](const QString& caption, const QString& name, const QString& field, int maxLength,
                          TPopFormButton** button) {
        auto* e = new QLineEdit(page);
        e->setAccessibleName(name);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        auto* label = new QLabel(caption, page);
        label->setBuddy(e);
        if (button) {
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            *button = StaffPickerButton(page, name + QStringLiteral(" wählen"));
            row->addWidget(*button);
            form->addRow(label, row);
        } else {
            form->addRow(label, e);
        }
        if (!field.isEmpty())
            connect(e, &QLineEdit::textEdited, this, [this, field](const QString& text) { fieldEdited(field, text); });
        return e;
    };
    EditNr = edit(QStringLiteral("Nr."), QStringLiteral("Nr."), QStringLiteral("NR"), 10, nullptr);
    EditNr->setObjectName(QStringLiteral("EditNr"));
    EditName = edit(QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("BEZEICH"), 50, nullptr);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditKuerzel = edit(QStringLiteral("Kürzel"), QStringLiteral("Kürzel"), QStringLiteral("Kuerzel"), 6, nullptr);
    EditKuerzel->setObjectName(QStringLiteral("EditKuerzel"));
    EditRegion = edit(QStringLiteral("Region:"), QStringLiteral("Region"), QStringLiteral("Region"), 10, &BtnRegion);
    EditRegion->setObjectName(QStringLiteral("EditRegion"));
    EditEintrDat = edit(QStringLiteral("Eintrittsdatum:"), QStringLiteral("Eintrittsdatum"), QString(), 0, &BtnEintrDat);
    EditEintrDat->setObjectName(QStringLiteral("EditEintrDat"));
    EditAustrDat = edit(QStringLiteral("Austrittsdatum:"), QStringLiteral("Austrittsdatum"), QString(), 0, &BtnAustrDat);
    EditAustrDat->setObjectName(QStringLiteral("EditAustrDat"));
    connect(EditEintrDat, &QLineEdit::textEdited, this, [this] { dateEdited(EditEintrDat, QStringLiteral("EintrDat")); });
    connect(EditAustrDat, &QLineEdit::textEdited, this, [this] { dateEdited(EditAustrDat, QStringLiteral("AustrDat")); });
    BtnRegion->OnCreatePopUpForm = [this](QWidget* owner) { return createRegionPicker(owner); };
    BtnEintrDat->OnCreatePopUpForm = [this](QWidget* owner) { return createDatePicker(owner, EditEintrDat); };
    BtnAustrDat->OnCreatePopUpForm = [this](QWidget* owner) { return createDatePicker(owner, EditAustrDat); };

    auto* row = new QHBoxLayout;
    EditWindowsUser = new QLineEdit(page);
    EditWindowsUser->setAccessibleName(QStringLiteral("Windows-Benutzer"));
    EditWindowsUser->setMaxLength(50);
    connect(EditWindowsUser, &QLineEdit::textEdited, this,
            [this](const QString& text) { fieldEdited(QStringLiteral("WindowsUser"), text); });
    BtnWindowsUserHilfe = new QPushButton(QStringLiteral("?"), page);
    BtnWindowsUserHilfe->setAccessibleName(QStringLiteral("Hilfe Windows-Benutzer"));
    BtnWindowsUserHilfe->setFixedWidth(24);
    connect(BtnWindowsUserHilfe, &QPushButton::clicked, this, [] {
        ShowInfoMsg(persText(8433, "Windows-Benutzer, mit dem sich der Mitarbeiter ohne Passwort anmelden kann."));
    });
    row->addWidget(EditWindowsUser);
    row->addWidget(BtnWindowsUserHilfe);
    auto* wuLabel = new QLabel(QStringLiteral("Windows-Benutzer"), page);
    wuLabel->setBuddy(EditWindowsUser);
    form->addRow(wuLabel, row);

    // Not in this edition: the cost group and the type (chosen from pickers), the person group
    // for times and budget (no picker of its own, typing does not change it) and the password
    // reset.
    const auto pickerRow = [&](const QString& caption, const QString& name, QLineEdit** e, TPopFormButton** b) {
        *e = new QLineEdit(page);
        (*e)->setAccessibleName(name);
        (*e)->setReadOnly(true);
        *b = StaffPickerButton(page, name + QStringLiteral(" wählen"));
        auto* r = new QHBoxLayout;
        r->addWidget(*e);
        r->addWidget(*b);
        auto* label = new QLabel(caption, page);
        label->setBuddy(*e);
        form->addRow(label, r);
        return r;
    };
    QHBoxLayout* grpKstRow = pickerRow(QStringLiteral("Kostengruppe"), QStringLiteral("Kostengruppe"), &EditGruppe, &BtnGruppe);
    EditGruppe->setObjectName(QStringLiteral("EditGruppe"));
    BtnGruppe->setObjectName(QStringLiteral("BtnGruppe"));
    BtnGruppe->OnCreatePopUpForm = [this](QWidget* owner) { return createGruppePicker(owner); };
    QHBoxLayout* typRow = pickerRow(QStringLiteral("Typ"), QStringLiteral("Typ"), &EditTyp, &BtnTyp);
    EditTyp->setObjectName(QStringLiteral("EditTyp"));
    BtnTyp->setObjectName(QStringLiteral("BtnTyp"));
    BtnTyp->OnCreatePopUpForm = [this](QWidget* owner) { return createTypPicker(owner); };
    QHBoxLayout* grpRow = pickerRow(QStringLiteral("Personalgruppe für Zeiten und Budget"),
                                    QStringLiteral("Personalgruppe für Zeiten und Budget"), &EditPersGrpZeit, &BtnPersGrpZeit);
    EditPersGrpZeit->setObjectName(QStringLiteral("EditPersGrpZeit"));
    BtnPersGrpZeit->setObjectName(QStringLiteral("BtnPersGrpZeit"));
    BtnPersGrpZeit->OnCreatePopUpForm = [](QWidget*) -> TPopUpForm* { return nullptr; };
    BtnPersGrpZeitHilfe = new QPushButton(QStringLiteral("?"), page);
    BtnPersGrpZeitHilfe->setObjectName(QStringLiteral("BtnPersGrpZeitHilfe"));
    BtnPersGrpZeitHilfe->setAccessibleName(QStringLiteral("Hilfe Personalgruppe"));
    BtnPersGrpZeitHilfe->setFixedWidth(24);
    connect(BtnPersGrpZeitHilfe, &QPushButton::clicked, this, [] {
        ShowInfoMsg(persText(8430, "Mitarbeiter einer Personalgruppe werden gemeinsam ausgewertet.") + QLatin1Char(' ')
                    + persText(8431, "Die Gruppe für Zeiten und Budget wird in Berichten und Filtern verwendet."));
    });
    grpRow->addWidget(BtnPersGrpZeitHilfe);
    form->setRowVisible(grpKstRow, false);
    form->setRowVisible(typRow, false);
    form->setRowVisible(grpRow, false);

    GroupPasswort = new QGroupBox(QStringLiteral("Passwort"), page);
    GroupPasswort->setObjectName(QStringLiteral("GroupPasswort"));
    auto* pl = new QHBoxLayout(GroupPasswort);
    BtnPasswortReset = new QPushButton(QStringLiteral("Passwort zurücksetzen"), GroupPasswort);
    BtnPasswortReset->setObjectName(QStringLiteral("BtnPasswortReset"));
    BtnPasswortReset->setAccessibleName(QStringLiteral("Passwort zurücksetzen"));
    connect(BtnPasswortReset, &QPushButton::clicked, this, [this] { guarded([this] { PasswortZuruecksetzen(); }); });
    pl->addWidget(BtnPasswortReset);
    pl->addStretch();
    form->addRow(GroupPasswort);
    form->setRowVisible(GroupPasswort, false);
    return page;
}

QWidget* TPersonalFenster::buildArbeitszeit()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabArbeitszeit"));
    auto* layout = new QVBoxLayout(page);

    auto* hist = new QGroupBox(QStringLiteral("Arbeitszeit - Historie"), page);
    auto* hl = new QHBoxLayout(hist);
    auto* days = new QFormLayout;
    for (int d = 0; d < 7; ++d) {
        QDoubleSpinBox* s = persHours(hist, QString::fromUtf8(kPersDays[size_t(d)]), 24.0);
        auto* label = new QLabel(QString::fromUtf8(kPersDays[size_t(d)]), hist);
        label->setBuddy(s);
        if (d == 0)
            LabelMontag = label;
        m_dayLabels[size_t(d)] = label;
        days->addRow(label, s);
        EditStd[size_t(d)] = s;
        s->setObjectName(QStringLiteral("EditStd_%1").arg(d));
        connect(s, &QDoubleSpinBox::valueChanged, this, [this, d] {
            if (!m_filling)
                FrameVHWochStd->EditItemChange(QStringLiteral("Std%1").arg(d + 1));
        });
        connect(s, &QDoubleSpinBox::editingFinished, this, [this] {
            if (!m_filling && Recht != 1 && FrameVHWochStd->ValueChanged())
                controlsToWochenStd(FrameVHWochStd->GetAktHistoryItem());
        });
    }
    hl->addLayout(days);
    auto* right = new QVBoxLayout;
    FrameVHWochStd = new TFrameValueHistory(hist);
    FrameVHWochStd->setObjectName(QStringLiteral("FrameVHWochStd"));
    FrameVHWochStd->SetList(m_wochenStd.get());
    FrameVHWochStd->OnHistoryitemToControls = [this](TValueHistoryItem* item) { wochenStdToControls(item); };
    FrameVHWochStd->OnControlsToHistoryitem = [this](TValueHistoryItem* item) { controlsToWochenStd(item); };
    FrameVHWochStd->OnEdit = [this] {
        if (!m_filling && !MemTable().Editing() && MemTable().RecNo() >= 0)
            guarded([this] { MemTable().Edit(); });
    };
    FrameVHWochStd->OnTabChanged = [this](int tab) { weekdayTabChanged(tab); };
    FrameVHWochStd->setMinimumHeight(110);
    right->addWidget(FrameVHWochStd, 1);
    BtnStandardwerte = new QPushButton(QStringLiteral("Standardwerte einsetzen"), hist);
    BtnStandardwerte->setAccessibleName(QStringLiteral("Standardwerte einsetzen"));
    BtnAlsStandard = new QPushButton(QStringLiteral("als Standard übernehmen"), hist);
    BtnAlsStandard->setAccessibleName(QStringLiteral("als Standard übernehmen"));
    connect(BtnStandardwerte, &QPushButton::clicked, this, [this] { guarded([this] { standardwerte(); }); });
    connect(BtnAlsStandard, &QPushButton::clicked, this, [this] { guarded([this] { alsStandard(); }); });
    right->addWidget(BtnStandardwerte);
    right->addWidget(BtnAlsStandard);
    hl->addLayout(right, 1);
    layout->addWidget(hist);

    auto* soll = new QGroupBox(QStringLiteral("Sollstunden"), page);
    auto* sl = new QGridLayout(soll);
    auto* jahrLabel = new QLabel(QStringLiteral("Jahr"), soll);
    SpinJahr = new QSpinBox(soll);
    SpinJahr->setObjectName(QStringLiteral("SpinJahr"));
    SpinJahr->setAccessibleName(QStringLiteral("Jahr"));
    SpinJahr->setRange(kPersFirstYear, 2099);
    SpinJahr->setValue(QDate::currentDate().year());
    jahrLabel->setBuddy(SpinJahr);
    sl->addWidget(jahrLabel, 0, 0);
    sl->addWidget(SpinJahr, 0, 1);
    for (int m = 0; m < 12; ++m) {
        const QString name = QString::fromUtf8(kPersMonths[size_t(m)]);
        QDoubleSpinBox* s = persHours(soll, name);
        auto* label = new QLabel(name, soll);
        label->setBuddy(s);
        sl->addWidget(label, 1 + m % 6, (m / 6) * 2);
        sl->addWidget(s, 1 + m % 6, (m / 6) * 2 + 1);
        EditMonat[size_t(m)] = s;
        s->setObjectName(QStringLiteral("EditMonat_%1").arg(m));
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { monthEdited(); });
    }
    auto* urlaubLabel = new QLabel(QStringLiteral("Urlaubsstunden:"), soll);
    EditUrlaubStd = persHours(soll, QStringLiteral("Urlaubsstunden"));
    urlaubLabel->setBuddy(EditUrlaubStd);
    connect(EditUrlaubStd, &QDoubleSpinBox::valueChanged, this, [this] { monthEdited(); });
    sl->addWidget(urlaubLabel, 7, 0);
    sl->addWidget(EditUrlaubStd, 7, 1);
    sl->addWidget(new QLabel(QStringLiteral("Summe"), soll), 7, 2);
    LabelSumme = new QLabel(soll);
    LabelSumme->setObjectName(QStringLiteral("LabelSumme"));
    LabelSumme->setAccessibleName(QStringLiteral("Summe"));
    sl->addWidget(LabelSumme, 7, 3);
    BtnSollGenerieren = new QPushButton(QStringLiteral("Sollstunden generieren"), soll);
    BtnSollGenerieren->setObjectName(QStringLiteral("BtnSollGenerieren"));
    BtnSollGenerieren->setAccessibleName(QStringLiteral("Sollstunden generieren"));
    connect(BtnSollGenerieren, &QPushButton::clicked, this, [this] { guarded([this] { SollStundenGenerieren(); }); });
    sl->addWidget(BtnSollGenerieren, 8, 0, 1, 2);
    cbUrlaubErmitteln = new QCheckBox(QStringLiteral("Urlaubsstunden ermitteln"), soll);
    cbUrlaubErmitteln->setAccessibleName(QStringLiteral("Urlaubsstunden ermitteln"));
    sl->addWidget(cbUrlaubErmitteln, 8, 2, 1, 2);
    connect(SpinJahr, &QSpinBox::valueChanged, this, [this](int year) { guarded([this, year] { yearChanged(year); }); });
    layout->addWidget(soll);

    auto* konto = new QGroupBox(QStringLiteral("Überstunden- / Urlaubskonto"), page);
    auto* kl = new QHBoxLayout(konto);
    BtnUeberstunden = new QPushButton(QStringLiteral("Überstunden / Urlaub bearbeiten"), konto);
    BtnUeberstunden->setAccessibleName(QStringLiteral("Überstunden / Urlaub bearbeiten"));
    // the employee's monthly overtime and holiday balances; read only with right 1
    connect(BtnUeberstunden, &QPushButton::clicked, this, [this] {
        const QString nr = MemTable().FieldValue(QStringLiteral("NR")).toString();
        if (!nr.isEmpty())
            RunDialogUeberstKonto(this, nr, MemTable().FieldValue(QStringLiteral("BEZEICH")).toString(), Recht == 1);
    });
    kl->addWidget(BtnUeberstunden);
    kl->addStretch();
    layout->addWidget(konto);
    layout->addStretch();
    return page;
}

QWidget* TPersonalFenster::buildGehalt()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabGehalt"));
    auto* layout = new QHBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Stundensatz - Historie"), page);
    auto* form = new QFormLayout;
    EditStdSatz = persHours(group, QStringLiteral("Std.-Satz"));
    EditGehalt = persHours(group, QStringLiteral("Jahresgehalt"), 99999999.99);
    EditGehalt->setObjectName(QStringLiteral("EditGehalt"));
    EditSozLast = persHours(group, QStringLiteral("Soziallasten"), 99999999.99);
    EditSozLast->setObjectName(QStringLiteral("EditSozLast"));
    EditJahresurlaub = persHours(group, QStringLiteral("Jahresurlaub"));
    EditUeberstIncl = new QLineEdit(group);
    EditUeberstIncl->setObjectName(QStringLiteral("EditUeberstIncl"));
    EditUeberstIncl->setAccessibleName(QStringLiteral("Überstunden inclusive"));
    EditUeberstIncl->setReadOnly(true);  // set by its picker
    BtnUeberstIncl = StaffPickerButton(group, QStringLiteral("Überstunden inclusive wählen"));
    BtnUeberstIncl->setObjectName(QStringLiteral("BtnUeberstIncl"));
    BtnUeberstIncl->OnCreatePopUpForm = [this](QWidget* owner) { return createUeberstPicker(owner); };
    auto* ueberstRow = new QHBoxLayout;
    ueberstRow->addWidget(EditUeberstIncl);
    ueberstRow->addWidget(BtnUeberstIncl);
    form->addRow(QStringLiteral("Std.-Satz:"), EditStdSatz);
    form->addRow(QStringLiteral("Jahresgehalt:"), EditGehalt);
    form->addRow(QStringLiteral("Soziallasten:"), EditSozLast);
    form->addRow(QStringLiteral("Überstunden inclusive:"), ueberstRow);
    form->addRow(QStringLiteral("Jahresurlaub:"), EditJahresurlaub);
    // salary and social charges belong to other editions; the overtime choice to OptZandrik
    form->setRowVisible(EditGehalt, false);
    form->setRowVisible(EditSozLast, false);
    form->setRowVisible(ueberstRow, GlobalVars().OptZandrik);
    auto* gl = new QHBoxLayout(group);
    gl->addLayout(form);
    FrameVHStdSatz = new TFrameValueHistory(group);
    FrameVHStdSatz->setObjectName(QStringLiteral("FrameVHStdSatz"));
    FrameVHStdSatz->SetShowTabs(false);
    FrameVHStdSatz->SetList(m_stdSatz.get());
    FrameVHStdSatz->OnHistoryitemToControls = [this](TValueHistoryItem* item) {
        const auto* rate = static_cast<TStdSatzHistoryItem*>(item);
        persShow(EditStdSatz, rate ? rate->StdSatz : 0.0);
        persShow(EditGehalt, rate ? rate->Gehalt : 0.0);
        persShow(EditSozLast, rate ? rate->SozLast : 0.0);
        persShow(EditJahresurlaub, rate ? rate->Urlaub : 0.0);
        persShow(EditUeberstIncl, rate ? rate->UeberstBezAsText() : QString());
    };
    FrameVHStdSatz->OnControlsToHistoryitem = [this](TValueHistoryItem* item) {
        if (auto* rate = static_cast<TStdSatzHistoryItem*>(item)) {
            rate->StdSatz = EditStdSatz->value();
            rate->Gehalt = EditGehalt->value();
            rate->SozLast = EditSozLast->value();
            rate->Urlaub = EditJahresurlaub->value();
            if (!EditUeberstIncl->text().isEmpty())
                rate->SetUeberstBezAsText(EditUeberstIncl->text());
        }
    };
    FrameVHStdSatz->OnEdit = FrameVHWochStd->OnEdit;
    connect(EditStdSatz, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            FrameVHStdSatz->EditItemChange(QStringLiteral("StdSatz"));
    });
    connect(EditJahresurlaub, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            FrameVHStdSatz->EditItemChange(QStringLiteral("Urlaub"));
    });
    for (QDoubleSpinBox* e : {EditGehalt, EditSozLast})
        connect(e, &QDoubleSpinBox::valueChanged, this, [this] {
            if (!m_filling)
                FrameVHStdSatz->EditItemChange(QString());
        });
    gl->addWidget(FrameVHStdSatz, 1);
    layout->addWidget(group);
    return page;
}

void TPersonalFenster::setReadOnlyMode()
{
    FrameVHWochStd->SetReadOnly(true);
    FrameVHStdSatz->SetReadOnly(true);
    for (QDoubleSpinBox* s : EditStd)
        s->setReadOnly(true);
    for (QDoubleSpinBox* s : EditMonat)
        s->setReadOnly(true);
    EditUrlaubStd->setReadOnly(true);
    for (QDoubleSpinBox* e : {EditStdSatz, EditGehalt, EditSozLast, EditJahresurlaub})
        e->setReadOnly(true);
    BtnUeberstIncl->hide();
    BtnTyp->setEnabled(false);
    BtnGruppe->setEnabled(false);
    for (QLineEdit* e : {EditNr, EditName, EditKuerzel, EditRegion, EditEintrDat, EditAustrDat, EditWindowsUser})
        e->setReadOnly(true);
    for (TPopFormButton* b : {BtnRegion, BtnEintrDat, BtnAustrDat})
        b->setEnabled(false);
    BtnStandardwerte->setEnabled(false);
    BtnSollGenerieren->setEnabled(false);
    ActDuplizieren->setEnabled(false);
}

// ---- query and columns

void TPersonalFenster::showEvent(QShowEvent* event)
{
    m_firstRowsOnly = !m_opened;
    m_opened = true;
    TDatenFormular::showEvent(event);
    m_firstRowsOnly = false;
}

bool TPersonalFenster::eventFilter(QObject* watched, QEvent* event)
{
    if (m_restPending && watched == DBGrid1->viewport() && event->type() == QEvent::Paint) {
        DBGrid1->viewport()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { guarded([this] { loadRest(); }); });
    }
    return TDatenFormular::eventFilter(watched, event);
}

// The rows after the first screen, the shown record kept; an edit in progress is not
// disturbed: the rows come after it.
void TPersonalFenster::loadRest()
{
    if (!m_restPending)
        return;
    if (MemTable().Editing()) {
        QTimer::singleShot(200, this, [this] { guarded([this] { loadRest(); }); });
        return;
    }
    const qint64 id = record().ID;
    SetSQL();
    TMemTable& t = MemTable();
    const int f = t.FieldIndex(QStringLiteral("ID"));
    const int row = f >= 0 ? t.LocateValue(f, id) : -1;
    if (row > 0)
        t.SetRecNo(row);
}

void TPersonalFenster::SetSQL()
{
    const bool firstRows = m_firstRowsOnly;
    m_restPending = false;
    if (firstRows) {
        const QString order = OrderString;
        OrderString += SqlDialect::of(DatabaseConnection()).limit(kPersFirstRows);
        try {
            TDatenFormular::SetSQL();
        } catch (...) {
            OrderString = order;
            throw;
        }
        OrderString = order;
        if (MemTable().RecordCount() >= kPersFirstRows) {
            m_restPending = true;
            DBGrid1->viewport()->installEventFilter(this);
        }
    } else {
        TDatenFormular::SetSQL();
    }
    // a reload (a sort, a filter) starts at the first row: the pages follow it
    DoAfterScroll();
    if (m_columnsLabelled || MemTable().FieldCount() == 0)
        return;
    m_columnsLabelled = true;
    TMemTable& t = MemTable();
    for (int f = 0; f < t.FieldCount(); ++f) {
        TMemField& field = t.FieldRef(f);
        field.Visible = false;
        for (const PersColumn& c : kPersColumns)
            if (field.FieldName.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0) {
                field.DisplayLabel = QString::fromUtf8(c.title);
                // cost group and person group belong to other editions
                field.Visible = c.defaultWidth == 0 || QLatin1String(c.field) == QLatin1String("EintrDat")
                                || QLatin1String(c.field) == QLatin1String("AustrDat");
            }
        DBGrid1->setColumnHidden(f, !field.Visible);
    }
    if (t.FieldCount() > 0)
        Q_EMIT DBGrid1->model()->headerDataChanged(Qt::Horizontal, 0, t.FieldCount() - 1);
}

QVariant TPersonalFenster::calcValue(int row, int field) const
{
    const TMemTable& t = MemTable();
    const QString& name = t.Field(field).FieldName;
    if (name == kPersMaTypDisplay) {
        const QVariant typ = t.Value(row, t.FieldIndex(QStringLiteral("MaTyp")));
        const int k = typ.isNull() ? -1 : typ.toInt();
        if (k < 0 || k >= int(kPersTypes.size()))
            return {};
        return persText(1500 + k, kPersTypes[size_t(k)]);
    }
    if (name == kPersUeberstInclDisplay) {
        TStdSatzHistoryItem rate;
        rate.UeberStdIncl = t.Value(row, t.FieldIndex(QStringLiteral("UeberStdIncl"))).toDouble();
        rate.UeberstBez = t.Value(row, t.FieldIndex(QStringLiteral("UeberstBez"))).toBool();
        return rate.UeberstBezAsText();
    }
    return {};
}

// The type's text sorts by the stored type.
QString TPersonalFenster::CalcSortField(const QString& field) const
{
    return field.compare(kPersMaTypDisplay, Qt::CaseInsensitive) == 0 ? QStringLiteral("MaTyp") : QString();
}

void TPersonalFenster::applyDefaultColumns()
{
    TMemTable& t = MemTable();
    for (const PersColumn& c : kPersColumns) {
        if (c.defaultWidth == 0)
            continue;
        const int f = t.FieldIndex(QString::fromLatin1(c.field));
        if (f < 0)
            continue;
        DBGrid1->setColumnWidth(f, c.defaultWidth);
        DBGrid1->setColumnHidden(f, true);
    }
}

// The filter fields are the titled grid fields; the cost group and the person group only where
// the edition has them.
namespace {

std::vector<const PersColumn*> persFilterColumns()
{
    std::vector<const PersColumn*> columns;
    for (const PersColumn& c : kPersColumns)
        if (!IsSmallEdition() || (QLatin1String(c.field) != QLatin1String("GRUPPE")
                                  && QLatin1String(c.field) != QLatin1String("PersGrpZeit")))
            columns.push_back(&c);
    return columns;
}

}  // namespace

int TPersonalFenster::GetFilterFieldsCount() { return int(persFilterColumns().size()); }

TFilterField* TPersonalFenster::GetFilterField(int nr)
{
    const std::vector<const PersColumn*> columns = persFilterColumns();
    if (nr < 1 || nr > int(columns.size()))
        return nullptr;
    const PersColumn& c = *columns[size_t(nr - 1)];
    auto* f = new TFilterField;
    f->FieldName = QString::fromLatin1(c.field);
    f->DisplayName = QString::fromUtf8(c.title);
    f->FieldTyp = f->FieldName.endsWith(QLatin1String("Dat")) ? QLatin1Char('D') : QLatin1Char('S');
    f->Index = nr;
    return f;
}

void TPersonalFenster::GroesseLesen(const QString& FileName)
{
    TDatenFormular::GroesseLesen(FileName);
    if (PersonalLayoutVeraltet(m_storedVersion))
        applyDefaultColumns();
}

void TPersonalFenster::GroesseLesen2(TExtIniFile& RegIniFile)
{
    TDatenFormular::GroesseLesen2(RegIniFile);
    const QString section = objectName();
    m_storedVersion = RegIniFile.ReadString(section, QStringLiteral("Version"), QString());
    const int width = RegIniFile.ReadInteger(section, QStringLiteral("SplitTab"), -100);
    if (width >= -99 && width > 0)
        SplitTab->setSizes({width, qMax(100, SplitTab->width() - width)});
    if (m_seiteRechte)
        m_seiteRechte->GroesseLesen2(section, RegIniFile);
}

void TPersonalFenster::GroesseSpeichern2(TExtIniFile& RegIniFile)
{
    TDatenFormular::GroesseSpeichern2(RegIniFile);
    const QString section = objectName();
    RegIniFile.WriteInteger(section, QStringLiteral("SplitTab"), SplitTab->sizes().value(0));
    RegIniFile.WriteString(section, QStringLiteral("Version"), kPersonalLayoutVersion);
    if (m_seiteRechte)
        m_seiteRechte->GroesseSpeichern2(section, RegIniFile);
}

// ---- the record and its edits

namespace {
// The fields every record step reads, in the order of TPersonalFenster::m_fieldPos.
enum PersField { pfID, pfNR, pfBEZEICH, pfKuerzel, pfRegion, pfEintrDat, pfAustrDat, pfUrlaub, pfRechteVonPersGrp,
                 pfPersGrp, pfWindowsUser, pfPersGrpZeit, pfMaTyp, pfGRUPPE, pfCount };
const std::array<QLatin1String, pfCount> kPersFieldNames{
    QLatin1String("ID"),     QLatin1String("NR"),       QLatin1String("BEZEICH"),          QLatin1String("Kuerzel"),
    QLatin1String("Region"), QLatin1String("EintrDat"), QLatin1String("AustrDat"),         QLatin1String("Urlaub"),
    QLatin1String("RechteVonPersGrp"), QLatin1String("PersGrp"), QLatin1String("WindowsUser"), QLatin1String("PersGrpZeit"),
    QLatin1String("MaTyp"),  QLatin1String("GRUPPE")};
static_assert(pfCount == 14, "TPersonalFenster::m_fieldPos holds one position per field");
}  // namespace

// A field of the current record by its position, looked up again only when the position no
// longer holds that field (a query with other columns).
QVariant TPersonalFenster::fieldValue(int field) const
{
    const TMemTable& t = MemTable();
    int& pos = m_fieldPos[size_t(field)];
    const QLatin1String name = kPersFieldNames[size_t(field)];
    if (pos < 0 || pos >= t.FieldCount() || t.Field(pos).FieldName.compare(name, Qt::CaseInsensitive) != 0)
        pos = t.FieldIndex(name);
    return t.Value(pos);
}

TPersonalRecord TPersonalFenster::record() const
{
    TPersonalRecord rec;
    rec.ID = fieldValue(pfID).toLongLong();
    rec.Nr = fieldValue(pfNR).toString();
    rec.Name = fieldValue(pfBEZEICH).toString();
    rec.Kuerzel = fieldValue(pfKuerzel).toString();
    rec.Region = fieldValue(pfRegion).toString();
    rec.EintrDat = HistoryDb::ToDate(fieldValue(pfEintrDat));
    rec.AustrDat = HistoryDb::ToDate(fieldValue(pfAustrDat));
    rec.Urlaub = fieldValue(pfUrlaub).toDouble();
    rec.RechteVonPersGrp = fieldValue(pfRechteVonPersGrp).toBool();
    rec.PersGrp = fieldValue(pfPersGrp).toString();
    return rec;
}

void TPersonalFenster::DoAfterScroll()
{
    if (!Formvisible)
        return;
    // one read of the record: its dates are parsed from text
    const TPersonalRecord rec = record();
    fillEdits(rec);
    loadHistories(rec);
    m_filling = true;
    SpinJahr->setMinimum(rec.EintrDat.isValid() ? rec.EintrDat.year() : kPersFirstYear);
    if (m_aktJahr == 0)
        m_aktJahr = QDate::currentDate().year();
    SpinJahr->setValue(qMax(m_aktJahr, SpinJahr->minimum()));
    m_aktJahr = SpinJahr->value();
    m_filling = false;
    showYear(m_aktJahr, rec);
    updateButtons();
    seitenLaden();
}

void TPersonalFenster::fillEdits(const TPersonalRecord& rec)
{
    m_filling = true;
    persShow(EditNr, rec.Nr);
    persShow(EditName, rec.Name);
    persShow(EditKuerzel, rec.Kuerzel);
    persShow(EditRegion, rec.Region);
    persShow(EditEintrDat, rec.EintrDat.isValid() ? DateToStrLocal(rec.EintrDat) : QString());
    persShow(EditAustrDat, rec.AustrDat.isValid() ? DateToStrLocal(rec.AustrDat) : QString());
    persShow(EditWindowsUser, fieldValue(pfWindowsUser).toString());
    persShow(EditPersGrpZeit, fieldValue(pfPersGrpZeit).toString());
    persShow(EditGruppe, fieldValue(pfGRUPPE).toString());
    showTyp();
    m_filling = false;
}

// The type's text is language text 1500 + MaTyp; none for a type outside 0 to 4.
void TPersonalFenster::showTyp()
{
    const QVariant typ = fieldValue(pfMaTyp);
    const int t = typ.isNull() ? -1 : typ.toInt();
    persShow(EditTyp, t >= 0 && t < int(kPersTypes.size()) ? persText(1500 + t, kPersTypes[size_t(t)]) : QString());
}

void TPersonalFenster::loadHistories(const TPersonalRecord& rec)
{
    std::optional<std::array<double, 7>> week;
    if (const TFirma* f = Firma())
        week = std::array<double, 7>{f->StdMo, f->StdDi, f->StdMi, f->StdDo, f->StdFr, f->StdSa, f->StdSo};
    m_filling = true;
    m_kern->LoadHistories(DatabaseConnection(), rec, *m_wochenStd, *m_stdSatz, week);
    FrameVHWochStd->FillListbox();
    if (m_stdSatz->HasTable())
        FrameVHStdSatz->FillListbox();
    m_filling = false;
}

void TPersonalFenster::wochenStdToControls(TValueHistoryItem* item)
{
    const auto* w = static_cast<TWochenStd*>(item);
    const bool was = m_filling;
    m_filling = true;
    for (int d = 0; d < 7; ++d)
        persShow(EditStd[size_t(d)], w ? w->StdOfWeekDay(d + 1) : 0.0);
    m_filling = was;
}

void TPersonalFenster::controlsToWochenStd(TValueHistoryItem* item)
{
    auto* w = static_cast<TWochenStd*>(item);
    if (!w)
        return;
    double* days[] = {&w->Std1, &w->Std2, &w->Std3, &w->Std4, &w->Std5, &w->Std6, &w->Std7};
    for (int d = 0; d < 7; ++d)
        *days[d] = w->isSingle ? EditStd[0]->value() : EditStd[size_t(d)]->value();
}

void TPersonalFenster::weekdayTabChanged(int tab)
{
    const bool single = tab == 1;
    for (int d = 1; d < 7; ++d) {
        EditStd[size_t(d)]->setVisible(!single);
        m_dayLabels[size_t(d)]->setVisible(!single);
    }
    LabelMontag->setText(single ? persText(155, "Sollstunden") : persText(6022, "Montag"));
    BtnStandardwerte->setVisible(!single);
    BtnAlsStandard->setVisible(!single);
}

void TPersonalFenster::fieldEdited(const QString& field, const QString& text)
{
    if (m_filling)
        return;
    guarded([&] { MemTable().SetFieldValue(field, text); });
}

void TPersonalFenster::dateEdited(QLineEdit* edit, const QString& field)
{
    if (m_filling)
        return;
    const QString text = edit->text();
    if (persOnlySeparators(text)) {
        guarded([&] { MemTable().SetFieldValue(field, QVariant()); });
        return;
    }
    try {
        const QDate d = DecodeDateStr(text);
        if (d.isValid())
            guarded([&] { MemTable().SetFieldValue(field, QDateTime(d, QTime(0, 0))); });
    } catch (const ConvertError&) {
        // not yet a date: the field keeps its value
    }
}

TPopUpForm* TPersonalFenster::createDatePicker(QWidget* owner, QLineEdit* edit)
{
    QString region;
    try {
        region = GetKuerzelRegion(CurrentUserName());
    } catch (const DatabaseError&) {
        // without the region the calendar shows no holidays
    }
    auto* p = new TPopUpFormKalenderLeer(owner, region);
    p->SetIndex(edit->text());
    p->PopUpClosed = [this, edit](TPopUpForm*, int mr, const QString& result) {
        if (mr != mrOk)
            return;
        edit->setText(result);
        dateEdited(edit, edit == EditEintrDat ? QStringLiteral("EintrDat") : QStringLiteral("AustrDat"));
    };
    return p;
}

// A picker whose choice goes into its edit and field; the grid gets the focus.
TPopUpForm* TPersonalFenster::pickInto(TPopUpForm* p, QLineEdit* edit, const QString& field)
{
    p->SetIndex(edit->text());
    p->PopUpClosed = [this, edit, field](TPopUpForm*, int mr, const QString& result) {
        if (mr != mrOk || result.isEmpty())
            return;
        edit->setText(result);
        DBGrid1->setFocus();
        guarded([&] { MemTable().SetFieldValue(field, result); });
    };
    return p;
}

TPopUpForm* TPersonalFenster::createRegionPicker(QWidget* owner)
{
    return pickInto(new TPopUpFormWahlRegion(owner), EditRegion, QStringLiteral("Region"));
}

// The cost-group picker; nothing opens on a database without cost groups.
TPopUpForm* TPersonalFenster::createGruppePicker(QWidget* owner)
{
    const QSqlDatabase db = DatabaseConnection();
    if (!SqlDialect::of(db).tableExists(db, QStringLiteral("Gruppen")))
        return nullptr;
    return pickInto(new TPopUpFormWahlGrp(owner, QString()), EditGruppe, QStringLiteral("GRUPPE"));
}

TPopUpForm* TPersonalFenster::createTypPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlListe(owner);
    for (int t = 0; t < int(kPersTypes.size()); ++t)
        p->Add(persText(1500 + t, kPersTypes[size_t(t)]));
    p->SetIndex(EditTyp->text());
    p->PopUpClosedIndex = [this](TPopUpForm*, int mr, int index) {
        if (mr != mrOk || index < 0)
            return;
        DBGrid1->setFocus();
        guarded([&] { MemTable().SetFieldValue(QStringLiteral("MaTyp"), index); });
        showTyp();
    };
    return p;
}

// "Überstunden inclusive:": the choice goes into the edit and the current rate entry.
TPopUpForm* TPersonalFenster::createUeberstPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlUeberstAusgl(owner);
    p->SetIndex(EditUeberstIncl->text());
    p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
        if (mr != mrOk || result.isEmpty())
            return;
        EditUeberstIncl->setText(result);
        if (auto* rate = static_cast<TStdSatzHistoryItem*>(FrameVHStdSatz->GetAktHistoryItem()))
            rate->SetUeberstBezAsText(result);
        FrameVHStdSatz->EditItemChange(QStringLiteral("UeberStdIncl"));
    };
    return p;
}

// The grid's picker button, by the current column.
TPopUpForm* TPersonalFenster::createGridPicker(QWidget* owner)
{
    const QModelIndex cur = DBGrid1->currentIndex();
    if (!cur.isValid())
        return nullptr;
    const QString field = MemTable().Field(cur.column()).FieldName;
    if (field.compare(QLatin1String("Region"), Qt::CaseInsensitive) == 0)
        return createRegionPicker(owner);
    if (field.compare(QLatin1String("GRUPPE"), Qt::CaseInsensitive) == 0)
        return createGruppePicker(owner);
    if (field.compare(QLatin1String("EintrDat"), Qt::CaseInsensitive) == 0)
        return createDatePicker(owner, EditEintrDat);
    if (field.compare(QLatin1String("AustrDat"), Qt::CaseInsensitive) == 0)
        return createDatePicker(owner, EditAustrDat);
    if (field.compare(kPersMaTypDisplay, Qt::CaseInsensitive) == 0)
        return createTypPicker(owner);
    if (field.compare(kPersUeberstInclDisplay, Qt::CaseInsensitive) == 0)
        return createUeberstPicker(owner);
    return nullptr;
}

// "Passwort zurücksetzen": after the question the record is edited with an empty password.
void TPersonalFenster::PasswortZuruecksetzen()
{
    const TPersonalRecord rec = record();
    if (rec.ID <= 0 || Recht == 1)
        return;
    if (ShowMessageDlg(persMsg(2290, "Soll das Passwort von %s zurückgesetzt werden?", rec.Kuerzel + QStringLiteral(", ") + rec.Name),
                       mtConfirmation, mbYes | mbNo)
        != mrYes)
        return;
    TMemTable& t = MemTable();
    if (!t.Editing())
        t.Edit();
    t.SetFieldValue(QStringLiteral("Password"), QStringLiteral(""));
    ShowInfoMsg(persMsg(2291, "Das Passwort wurde zurückgesetzt. Es wird beim Speichern wirksam."));
}

void TPersonalFenster::standardwerte()
{
    TValueHistoryItem* item = FrameVHWochStd->GetAktHistoryItem();
    if (!item) {
        ShowInfoMsg(QStringLiteral("Bitte erst einen gültigen Arbeitszeit-Historien-Eintrag wählen."));
        return;
    }
    if (!Firma())
        return;
    const TFirma& f = *Firma();
    const double values[] = {f.StdMo, f.StdDi, f.StdMi, f.StdDo, f.StdFr, f.StdSa, f.StdSo};
    m_filling = true;
    for (int d = 0; d < 7; ++d)
        EditStd[size_t(d)]->setValue(values[d]);
    m_filling = false;
    FrameVHWochStd->ChangeAktHistoryItem();
}

void TPersonalFenster::alsStandard()
{
    TFirma* f = Firma();
    if (!f)
        return;
    double* days[] = {&f->StdMo, &f->StdDi, &f->StdMi, &f->StdDo, &f->StdFr, &f->StdSa, &f->StdSo};
    for (int d = 0; d < 7; ++d)
        *days[d] = EditStd[size_t(d)]->value();
    f->SetStandardStd();
    SaveFirmaToDB();
}

// ---- target hours of the shown year

void TPersonalFenster::showYear(int year, const TPersonalRecord& rec)
{
    TSollJahr jahr;
    jahr.Jahr = year;
    if (Formvisible)
        jahr = m_kern->ShownYear(DatabaseConnection(), rec, year);
    m_jahr = jahr;
    m_doOnChange = false;
    for (int m = 0; m < 12; ++m)
        persShow(EditMonat[size_t(m)], jahr.Monate[size_t(m)]);
    persShow(EditUrlaubStd, jahr.UrlaubStd);
    m_doOnChange = true;
    m_monthsChanged = false;
    updateSumme();
}

void TPersonalFenster::updateSumme()
{
    double sum = 0.0;
    for (QDoubleSpinBox* s : EditMonat)
        sum += s->value();
    LabelSumme->setText(QLocale().toString(sum, 'f', 2));
}

void TPersonalFenster::monthEdited()
{
    if (!m_doOnChange || m_filling)
        return;  // the filling shows the sum once at its end
    updateSumme();
    if (Recht == 1)
        return;
    m_monthsChanged = true;
    if (!MemTable().Editing() && MemTable().RecNo() >= 0)
        guarded([this] { MemTable().Edit(); });
}

void TPersonalFenster::storeShownYear()
{
    const TPersonalRecord rec = record();
    if (rec.ID <= 0 || !m_monthsChanged)
        return;
    TSollJahr jahr = m_jahr;
    for (int m = 0; m < 12; ++m)
        jahr.Monate[size_t(m)] = EditMonat[size_t(m)]->value();
    jahr.UrlaubStd = EditUrlaubStd->value();
    StoreSollJahr(DatabaseConnection(), rec.Nr, rec.EintrDat, jahr);
    m_monthsChanged = false;
}

void TPersonalFenster::yearChanged(int year)
{
    if (m_filling || year == m_aktJahr)
        return;
    storeShownYear();
    m_aktJahr = year;
    showYear(year, record());
}

void TPersonalFenster::SollStundenGenerieren()
{
    const TPersonalRecord rec = record();
    if (!rec.EintrDat.isValid()) {
        ShowInfoMsg(persMsg(2266, "Bitte geben Sie zuerst ein Eintrittsdatum ein."));
        return;
    }
    if (m_aktJahr < rec.EintrDat.year()) {
        ShowInfoMsg(persMsg(2267, "Das Jahr liegt vor dem Eintrittsdatum."));
        return;
    }
    if (rec.Region.trimmed().isEmpty()) {
        ShowInfoMsg(persMsg(2269, "Bitte geben Sie zuerst eine Region ein."));
        return;
    }
    const QString m1 = DateToMMYY(QDate(m_aktJahr, 1, 1));
    const QString m2 = DateToMMYY(QDate(m_aktJahr, 12, 1));
    TDialogSollStunden dlg(this);
    dlg.Preset(m1, m2, rec.Kuerzel, false, false);
    if (RunDialog(dlg) == QDialog::Accepted)
        showYear(m_aktJahr, record());
}

// ---- post

void TPersonalFenster::DoBeforePost()
{
    TMemTable& t = MemTable();
    if (!t.FieldValue(QStringLiteral("Personal")).toBool())
        t.SetFieldValue(QStringLiteral("Personal"), true);
    try {
        CheckPersonalPost(DatabaseConnection(), record(), m_nrAlt, m_krzAlt);
    } catch (const DriverError&) {
        throw;  // shown by its German sentence, the engine's text under "Details"
    } catch (const VarodanError& e) {
        throw VarodanError(e.message());  // shown as it is, with its values
    }
    if (FrameVHWochStd->ValueChanged())
        controlsToWochenStd(FrameVHWochStd->GetAktHistoryItem());
    if (FrameVHStdSatz->ValueChanged() && FrameVHStdSatz->OnControlsToHistoryitem)
        FrameVHStdSatz->OnControlsToHistoryitem(FrameVHStdSatz->GetAktHistoryItem());
    seitenVorPost();
}

void TPersonalFenster::InsertRecordInTable() { save(true); }

void TPersonalFenster::UpdateRecordInTable() { save(false); }

void TPersonalFenster::save(bool isNew)
{
    TPersonalSave s;
    s.rec = record();
    s.NrAlt = isNew ? kPersInsert : m_nrAlt;
    s.KrzAlt = isNew ? kPersInsert : m_krzAlt;
    s.wochenStd = m_wochenStd.get();
    s.wochenStdChanged = FrameVHWochStd->ValueChanged();
    s.stdSatz = m_stdSatz.get();
    s.stdSatzChanged = FrameVHStdSatz->ValueChanged();
    s.stdSatzValueChanged = FrameVHStdSatz->ValueFieldChanged(QStringLiteral("StdSatz"));
    s.jahr = m_jahr;
    s.jahr.Jahr = m_aktJahr;
    for (int m = 0; m < 12; ++m)
        s.jahr.Monate[size_t(m)] = EditMonat[size_t(m)]->value();
    s.jahr.UrlaubStd = EditUrlaubStd->value();
    // the row is written by the data window's core, not by the window
    s.writeRow = [&kern = Kern(), isNew] {
        if (isNew)
            kern.InsertRow();
        else
            kern.UpdateRow();
    };
    // the pages' values go into the save as data: nothing inside its transaction calls back
    // into a page
    seitenZumSpeichern(s, isNew);
    TMemTable& t = MemTable();
    const int row = t.RecNo();
    const int idField = t.FieldIndex(QStringLiteral("ID"));
    TPersonalSaveResult result;
    try {
        result = SavePersonal(DatabaseConnection(), s);
    } catch (const VarodanError& e) {
        EreignisseIgnorieren = true;
        if (isNew && idField >= 0)
            t.SetValueDirect(row, idField, QVariant());  // the row was rolled back
        if (e.textNumber() == 9934)
            t.SetValueDirect(row, t.FieldIndex(QStringLiteral("NR")), m_nrAlt);
        if (e.textNumber() == 9935)
            t.SetValueDirect(row, t.FieldIndex(QStringLiteral("Kuerzel")), m_krzAlt);
        EreignisseIgnorieren = false;
        fillEdits(record());
        if (dynamic_cast<const DriverError*>(&e))
            throw;  // shown by its German sentence, the engine's text under "Details"
        throw VarodanError(e.message());  // shown as it is, with its values
    } catch (...) {
        if (isNew && idField >= 0) {
            EreignisseIgnorieren = true;
            t.SetValueDirect(row, idField, QVariant());
            EreignisseIgnorieren = false;
        }
        throw;
    }
    seitenGespeichert(s, result);
    m_nrChanged = !isNew && m_nrAlt != s.rec.Nr;
    m_monthsChanged = false;
    if (result.jahrNeu) {
        m_jahr = result.jahr;
        m_doOnChange = false;
        for (int m = 0; m < 12; ++m)
            EditMonat[size_t(m)]->setValue(result.jahr.Monate[size_t(m)]);
        EditUrlaubStd->setValue(result.jahr.UrlaubStd);
        m_doOnChange = true;
        updateSumme();
    }
    // the histories as stored (IDs of new entries, deleted ones gone)
    loadHistories(record());
    if (result.kostenNeu) {
        SendShellMsg(ShellMsg::RecalcHook, 1, 4);
        SendShellMsg(ShellMsg::CostsRecalculated, 0, 0);
    }
    updateButtons();
}

void TPersonalFenster::BuildRefreshMsgPost(qint64 ID)
{
    QString computer;
    try {
        computer = GetComputerNameStr();
    } catch (const std::exception&) {
        computer = QStringLiteral("localhost");
    }
    MsgList = PersonalRefreshLines(FensterName, computer, ID, m_nrChanged);
    m_nrChanged = false;
}

void TPersonalFenster::updateButtons()
{
    const bool editing = MemTable().Editing();
    BtnSollGenerieren->setEnabled(!editing && Recht != 1);
    BtnPasswortReset->setEnabled(!editing && Recht != 1);
}

void TPersonalFenster::Cancel()
{
    TDatenFormular::Cancel();
    updateButtons();
}

// ---- insert, delete, duplicate

void TPersonalFenster::Append()
{
    if (Recht == 1)
        return;
    if (Global() && Global()->PersAssi && Recht != 1) {
        if (!Post())
            return;
        const QString id = ExecuteNeuMa(QString(), QString(), QString(), this);
        if (id.isEmpty())
            return;
        SetSQL();
        const int f = MemTable().FieldIndex(QStringLiteral("ID"));
        const int row = f >= 0 ? MemTable().LocateValue(f, id.toLongLong()) : -1;
        if (row >= 0)
            MemTable().SetRecNo(row);
        return;
    }
    TDatenFormular::Append();
}

void TPersonalFenster::Insert()
{
    if (Recht == 1)
        return;
    if (Global() && Global()->PersAssi && Recht != 1) {
        Append();
        return;
    }
    TDatenFormular::Insert();
}

void TPersonalFenster::Delete(bool GanzeZeile)
{
    if (MemTable().IsEmpty())
        return;
    const QString kuerzel = MemTable().FieldValue(QStringLiteral("Kuerzel")).toString();
    bool last = false;
    if (!guarded([&] { last = LetzterMitVollemRecht(kuerzel, FensterName); }))
        return;
    if (last) {
        ShowInfoMsg(persMsg(540, "Der letzte Benutzer mit Rechten für das Personalfenster kann nicht gelöscht werden."));
        return;
    }
    TDatenFormular::Delete(GanzeZeile);
}

int TPersonalFenster::DeleteMsg(int msgId)
{
    const QString text = msgId == 101
                             ? persText(101, "Sollen die markierten Datensätze gelöscht werden?")
                             : persMsg(2308, "Soll der Mitarbeiter %s wirklich gelöscht werden?",
                                       MemTable().FieldValue(QStringLiteral("BEZEICH")).toString());
    TDialogLoeschenKstSt dlg(AdvToolBarButtonDelete->toolTip(), text,
                             persText(2312, "&Einschließlich Arbeitszeiten"), this);
    const int mr = RunDialog(dlg);
    m_aufwLoeschen = dlg.AufwLoeschen();
    return mr;
}

void TPersonalFenster::DoDelete()
{
    const TPersonalRecord rec = record();
    TWaitDialog wait;
    wait.BeginWait(persMsg(2309, "Mitarbeiter %s wird gelöscht ...", rec.Name));
    struct EndWait {
        TWaitDialog& w;
        ~EndWait() { w.EndWait(); }
    } endWait{wait};
    try {
        DeletePersonal(DatabaseConnection(), rec.Nr, rec.Kuerzel, m_aufwLoeschen, [this] { TDatenFormular::DoDelete(); });
    } catch (...) {
        // the database kept the employee: show the rows as they are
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
    TRechteWork rw;
    TDialogCopyRechte dlg(rw, this);
    dlg.SetVonMa(record().Kuerzel);
    dlg.exec();
}

void TPersonalFenster::Duplizieren()
{
    if (MemTable().IsEmpty() || Recht == 1 || !Post())
        return;
    const TPersonalRecord rec = record();
    TDialogNeuMASimple dlg(QStringLiteral("_") + rec.Nr, QStringLiteral("_") + rec.Kuerzel,
                           QStringLiteral("_") + rec.Name, this);
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    const QString nr = dlg.Nr();
    const QString kuerzel = dlg.Kuerzel();
    const QString name = dlg.Name();
    qint64 id = 0;
    try {
        id = DuplicatePersonal(DatabaseConnection(), rec.ID, nr, kuerzel, name);
    } catch (const std::exception& e) {
        ShowErrorMsg(QStringLiteral("Mitarbeiter kann nicht dupliziert werden: ") + persErrorText(e));
        return;
    }
    guarded([&] {
        SetSQL();
        const int f = MemTable().FieldIndex(QStringLiteral("ID"));
        const int row = f >= 0 ? MemTable().LocateValue(f, id) : -1;
        if (row >= 0)
            MemTable().SetRecNo(row);
    });
}

void RegisterMasterdataWindows()
{
    RegisterWindowFactory(QStringLiteral("FrmPers"),
                          [](const TWindowRequest& request) -> QWidget* { return new TPersonalFenster(request); });
    RegisterSollStundenDialog();
    // the rights editor lists the window's fields for the filters of "FrmPers"
    RegisterFilterFieldSource(QStringLiteral("FrmPers"), [](const TWindowRequest& request) -> TvroChildForm* {
        return new TPersonalFenster(request);  // never shown: it reads nothing
    });
}
