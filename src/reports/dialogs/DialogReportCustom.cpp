/*
 * Provides the settings dialog that printable reports build on, and turns its layout page into a
 * TReportLayout. Four kinds of rows each have a height, font, frame and colour; a hidden edit
 * holds the frame as text, and a tag links frame button, popup and edit. Showing the dialog parses
 * the descendant's filter string into the field list; the filter dialog works on copies of that
 * list and hands back a display text and a filter text. Frame pictures follow the hidden edits, so
 * they are redrawn after settings are read.
 */
#include "DialogReportCustom.h"

#include "AllParams.h"
#include "DialogRunner.h"
#include "EinstWork.h"
#include "FilterDefs.h"
#include "FilterDialog.h"
#include "FilterFrame.h"
#include "FontButton.h"
#include "FrameDialogs.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "MyJvColorButton.h"
#include "PopFormButton.h"
#include "ReportDialogRules.h"
#include "ZahlEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int kWhite = 0xFFFFFF;

// A font given in pixels reports a point size of -1 and is taken as 10 points. The style is a set
// of bits, so bold and italic can be combined. QFont has no colour; it comes from the button.
TReportFont reportFontOf(const TFontButton* b)
{
    const QFont f = b->SelectedFont();
    TReportFont r;
    r.Name = f.family();
    r.Size = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
    r.Style = (f.bold() ? TReportFont::Bold : 0) | (f.italic() ? TReportFont::Italic : 0)
        | (f.underline() ? TReportFont::Underline : 0) | (f.strikeOut() ? TReportFont::StrikeOut : 0);
    r.Color = b->FontColor();
    return r;
}

}  // namespace

TDialogReportCustom::TDialogReportCustom(const QString& name, const QString& caption, QWidget* parent)
    : TDialogEinstCustom(name, caption, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProfileBar());
    // a tab bar over a plain stack: the settings walk does not enter a QTabWidget's own pages
    PageControl = new QTabBar(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAccessibleName(QStringLiteral("Seiten"));
    layout->addWidget(PageControl);
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(Pages);
    // Tab and page are matched by index, so pages must be added to Pages and PageControl in the
    // same order: 0 is the data page, 1 the layout page.
    connect(PageControl, &QTabBar::currentChanged, Pages, &QStackedWidget::setCurrentIndex);

    // -- page "Daten"
    auto* daten = new QWidget(Pages);
    auto* datenLayout = new QVBoxLayout(daten);
    CBAdvQuery = new QCheckBox(QStringLiteral("erweiterte Abfragedefinition"), daten);
    CBAdvQuery->setObjectName(QStringLiteral("CBAdvQuery"));
    CBAdvQuery->setAccessibleName(CBAdvQuery->text());
    datenLayout->addWidget(CBAdvQuery);
    Page95Control = new QStackedWidget(daten);
    TabNormal = new QWidget(Page95Control);
    TabNormal->setLayout(new QVBoxLayout);
    TabAdvanced = new QWidget(Page95Control);
    auto* adv = new QGridLayout(TabAdvanced);
    adv->addWidget(new QLabel(QStringLiteral("Filter:"), TabAdvanced), 0, 0);
    MemoFilter = new QPlainTextEdit(TabAdvanced);
    MemoFilter->setObjectName(QStringLiteral("MemoFilter"));
    MemoFilter->setAccessibleName(QStringLiteral("Filter"));
    // Read-only because this text only displays the filter kept in EditFilterString;
    // BtnFilterClick changes both together, and typing here would part them.
    MemoFilter->setReadOnly(true);
    adv->addWidget(MemoFilter, 1, 0);
    BtnFilter = new QPushButton(QStringLiteral("Wählen"), TabAdvanced);
    BtnFilter->setObjectName(QStringLiteral("BtnFilter"));
    BtnFilter->setAccessibleName(QStringLiteral("Filter wählen"));
    adv->addWidget(BtnFilter, 1, 1, Qt::AlignTop);
    EditFilterString = new QLineEdit(TabAdvanced);
    EditFilterString->setObjectName(QStringLiteral("EditFilterString"));
    EditFilterString->hide();  // saved with the settings, never shown
    Page95Control->addWidget(TabNormal);
    Page95Control->addWidget(TabAdvanced);
    datenLayout->addWidget(Page95Control);
    Pages->addWidget(daten);
    PageControl->addTab(QStringLiteral("Daten"));
    connect(CBAdvQuery, &QCheckBox::toggled, this,
            [this](bool on) { Page95Control->setCurrentWidget(on ? TabAdvanced : TabNormal); });
    connect(BtnFilter, &QPushButton::clicked, this, &TDialogReportCustom::BtnFilterClick);

    // -- page "Layout"
    auto* layoutPage = new QWidget(Pages);
    auto* pageLayout = new QVBoxLayout(layoutPage);
    auto* rows = new QGroupBox(QStringLiteral("Zeilen"), layoutPage);
    auto* grid = new QGridLayout(rows);
    const QStringList heads{QStringLiteral("Höhe (mm)"), QStringLiteral("Schriftart"), QStringLiteral("Rahmen"),
                            QStringLiteral("Farbe")};
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(heads[c], rows), 0, c + 1);
    struct RowSpec {
        const char* caption;
        const char* suffix;
        const char* font;
        const char* color;
        int tag;
    };
    // Same order as the pointer arrays below: index r picks the names here and the members to fill
    // there. The suffix builds three names, for r = 1 EditHGrp, EditRiGrp and pfBtnRahmGrp; font
    // and colour buttons do not follow that pattern (BtnFSumm, ColorButton) and are spelled out.
    const RowSpec specs[4] = {{"Daten", "Detail", "BtnFDetail", "ColorButton", 0},
                              {"Überschriften", "Grp", "BtnFGrp", "ColButtonGrp", 10},
                              {"Summen", "Sum", "BtnFSumm", "ColButtonSum", 20},
                              {"Ges.summe", "Ges", "BtnFGes", "ColButtonGes", 30}};
    TZahlEdit** heights[4] = {&EditHDetail, &EditHGrp, &EditHSum, &EditHGes};
    QLineEdit** frames[4] = {&EditRiDetail, &EditRiGrp, &EditRiSum, &EditRiGes};
    TPopFormButton** frameButtons[4] = {&pfBtnRahmDetail, &pfBtnRahmGrp, &pfBtnRahmSum, &pfBtnRahmGes};
    TFontButton** fonts[4] = {&BtnFDetail, &BtnFGrp, &BtnFSumm, &BtnFGes};
    TMyJvColorButton** colors[4] = {&ColorButton, &ColButtonGrp, &ColButtonSum, &ColButtonGes};
    for (int r = 0; r < 4; ++r) {
        const QString caption = QString::fromUtf8(specs[r].caption);
        const QString suffix = QLatin1String(specs[r].suffix);
        grid->addWidget(new QLabel(caption, rows), r + 1, 0);
        auto* h = new TZahlEdit(rows);
        h->setObjectName(QStringLiteral("EditH") + suffix);
        h->setAccessibleName(QStringLiteral("Höhe ") + caption);
        h->SetZNachkomma(1);
        h->setText(QStringLiteral("5,0"));
        *heights[r] = h;
        grid->addWidget(h, r + 1, 1);
        auto* f = new TFontButton(rows);
        f->setObjectName(QLatin1String(specs[r].font));
        f->setAccessibleName(QStringLiteral("Schriftart ") + caption);
        f->SetSelectedFont(QFont(QStringLiteral("Arial"), 10));
        *fonts[r] = f;
        grid->addWidget(f, r + 1, 2);
        // Hidden store of the row's frame. GetLayout reads the frame from here and not from the
        // button, which only shows its picture.
        auto* e = new QLineEdit(QStringLiteral("0"), rows);
        e->setObjectName(QStringLiteral("EditRi") + suffix);
        e->hide();
        *frames[r] = e;
        auto* b = new TPopFormButton(rows);
        b->setObjectName(QStringLiteral("pfBtnRahm") + suffix);
        b->setAccessibleName(QStringLiteral("Rahmen ") + caption);
        // The tag leads from the button to its frame edit through FrameEditOfTag. A further row
        // needs a case there as well, since RedrawFrameButtons uses the result without testing it.
        b->setProperty("tag", specs[r].tag);
        b->setIconSize(QSize(36, 13));
        b->OnCreatePopUpForm = [this](QWidget* owner) { return createFramePopup(owner); };
        *frameButtons[r] = b;
        grid->addWidget(b, r + 1, 3);
        auto* c = new TMyJvColorButton(rows);
        c->setObjectName(QLatin1String(specs[r].color));
        c->setAccessibleName(QStringLiteral("Farbe ") + caption);
        c->SetColor(kWhite);
        *colors[r] = c;
        grid->addWidget(c, r + 1, 4);
    }
    CBGrau = new QCheckBox(QStringLiteral("&abwechselnd farbig"), rows);
    CBGrau->setObjectName(QStringLiteral("CBGrau"));
    CBGrau->setAccessibleName(QStringLiteral("abwechselnd farbig"));
    grid->addWidget(CBGrau, 1, 5);
    // One way only: a new group colour is copied to the sum row, while a sum colour chosen
    // afterwards stays until the group colour changes again.
    ColButtonGrp->OnChange = [this](QObject*) { ColButtonSum->SetColor(ColButtonGrp->Color()); };
    pageLayout->addWidget(rows);

    auto* margins = new QGroupBox(QStringLiteral("Seitenränder [mm]"), layoutPage);
    auto* mg = new QGridLayout(margins);
    const struct {
        const char* name;
        const char* caption;
        int value;
    } marginSpecs[4] = {{"EditRandOben", "oben", 15}, {"EditRandUnten", "unten", 15}, {"EditRandLinks", "links", 20},
                        {"EditRandRechts", "rechts", 10}};
    TZahlEdit** marginEdits[4] = {&EditRandOben, &EditRandUnten, &EditRandLinks, &EditRandRechts};
    for (int i = 0; i < 4; ++i) {
        auto* e = new TZahlEdit(margins);
        e->setObjectName(QLatin1String(marginSpecs[i].name));
        e->setAccessibleName(QStringLiteral("Rand ") + QLatin1String(marginSpecs[i].caption));
        e->SetZahlInt(marginSpecs[i].value);
        *marginEdits[i] = e;
        // Labels and edits share one grid row: margin i uses columns 2i and 2i + 1, so the left
        // margin (i = 2) sits in columns 4 and 5.
        mg->addWidget(new QLabel(QLatin1String(marginSpecs[i].caption), margins), 0, i * 2);
        mg->addWidget(e, 0, i * 2 + 1);
    }
    pageLayout->addWidget(margins);
    pageLayout->addStretch();
    Pages->addWidget(layoutPage);
    PageControl->addTab(QStringLiteral("Layout"));

    QDialogButtonBox* box = ReportDialogButtons(this, OKBtn, CancelBtn, &HelpBtn);
    connect(OKBtn, &QPushButton::clicked, this, &TDialogReportCustom::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(box);

    Page95Control->setCurrentWidget(TabNormal);
    PageControl->setCurrentIndex(0);
    RedrawFrameButtons();
}

// Defined here, where TFilterField is a complete type; the header only declares it, and destroying
// the unique_ptrs in FieldList needs the full type.
TDialogReportCustom::~TDialogReportCustom() = default;

void TDialogReportCustom::showEvent(QShowEvent* event)
{
    TDialogEinstCustom::showEvent(event);
    // The public filter settings are read here, so a descendant must have set them by now; each
    // show rebuilds the list.
    RefreshFilterFields();
    pfBtnRahmGes->setText(QString());
    RedrawFrameButtons();
    FormVisible = true;
}

bool TDialogReportCustom::AdvFilter() const
{
    return Page95Control->currentWidget() == TabAdvanced;
}

void TDialogReportCustom::SetFilterFields(const QString& fields, bool mitParam)
{
    const TAllParams* params = AllParams();
    // This assignment destroys the old field objects, so pointers from GetReportFilterField do not
    // survive it. Project parameters are passed only when asked for and when AllParams returns an
    // object.
    FieldList = ParseReportFilterFields(fields, mitParam && params ? params->ProjParams() : nullptr);
}

void TDialogReportCustom::BtnFilterClick()
{
    TNKFilterDialog dlg(this);
    dlg.SetStandardGelesen(true);
    for (const auto& f : FieldList) {
        // The dialog gets copies, so nothing done there can change or delete the objects FieldList
        // owns.
        auto* copy = new TFilterField;
        copy->Assign(*f);
        dlg.AddFilterField(copy);  // the frame owns it
    }
    dlg.SetFilterDisplay(MemoFilter->toPlainText());
    dlg.SetFilter(EditFilterString->text());
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    // the SQL text is kept and shown only; the report runs the conditions rebuilt and bound
    MemoFilter->setPlainText(dlg.FilterDisplay());
    EditFilterString->setText(dlg.Filter());
}

TReportLayout& TDialogReportCustom::GetLayout()
{
    // The object is reused: a caller holding the returned reference sees its values overwritten by
    // the next call.
    TReportLayout& l = aLayout;
    l.ZeilenGrau = CBGrau->isChecked();
    l.Font(lbDetail) = reportFontOf(BtnFDetail);
    l.Font(lbGrp1) = reportFontOf(BtnFGrp);
    l.Font(lbSum1) = reportFontOf(BtnFSumm);
    l.Font(lbGes) = reportFontOf(BtnFGes);
    l.Height(lbDetail) = EditHDetail->ZahlReal();
    l.Height(lbGrp1) = EditHGrp->ZahlReal();
    l.Height(lbSum1) = EditHSum->ZahlReal();
    l.Height(lbGes) = EditHGes->ZahlReal();
    // The page edits a single group level, so levels 2 to 4 get height 0 and frame type 0. This is
    // done on every call because the object outlives it.
    for (TLayoutBand band : {lbGrp2, lbGrp3, lbGrp4, lbSum2, lbSum3, lbSum4}) {
        l.Height(band) = 0;
        l.Frame(band).SetRahmenTyp(0);
    }
    for (TLayoutBand band : {lbTitle, lbSubTitle, lbFooter, lbHeader})
        l.Frame(band).SetRahmenTyp(0);
    l.Frame(lbDetail).SetRahmenTyp(FrameOfText(EditRiDetail->text()));
    l.Frame(lbGrp1).SetRahmenTyp(FrameOfText(EditRiGrp->text()));
    l.Frame(lbSum1).SetRahmenTyp(FrameOfText(EditRiSum->text()));
    l.Frame(lbGes).SetRahmenTyp(FrameOfText(EditRiGes->text()));
    l.RandO = EditRandOben->ZahlReal();
    l.RandU = EditRandUnten->ZahlReal();
    l.RandL = EditRandLinks->ZahlReal();
    l.RandR = EditRandRechts->ZahlReal();
    l.Colors[lbDetail] = ColorButton->Color();
    l.Colors[lbGrp1] = ColButtonGrp->Color();
    l.Colors[lbSum1] = ColButtonSum->Color();
    l.Colors[lbGes] = ColButtonGes->Color();
    // The layout page has no edits for the titles; clearing them removes texts put into the object
    // after an earlier call.
    l.Titel.clear();
    l.SubTitel.clear();
    return l;
}

TReportSetup TDialogReportCustom::Setup() const
{
    TReportSetup setup;
    // GetLayout writes into aLayout and is not const, hence the cast. It is virtual, so a
    // descendant's own layout reaches the setup too.
    setup.Layout = const_cast<TDialogReportCustom*>(this)->GetLayout();
    return setup;
}

QLineEdit* TDialogReportCustom::FrameEditOfTag(int tag) const
{
    switch (tag) {
    case 0:
        return EditRiDetail;
    case 10:
        return EditRiGrp;
    case 20:
        return EditRiSum;
    case 30:
        return EditRiGes;
    default:
        return nullptr;
    }
}

TPopUpForm* TDialogReportCustom::createFramePopup(QWidget* owner)
{
    auto* popup = new TPopUpFormVRahmen(owner);
    popup->SetDefaultVertikal(false);
    // An owner without a tag property would read as 0 and be taken for the detail row. The popup
    // gets the same tag, so that RahmenPopUpClosed finds the same edit.
    const int tag = owner->property("tag").toInt();
    popup->setProperty("tag", tag);
    if (QLineEdit* edit = FrameEditOfTag(tag))
        popup->SetIndex(edit->text());
    popup->PopUpClosed = [this](TPopUpForm* sender, int mr, const QString& frame) { RahmenPopUpClosed(sender, mr, frame); };
    return popup;
}

// The modal result is ignored: the frame passed in is taken over either way, into both the button
// picture and the hidden edit, so the two agree.
void TDialogReportCustom::RahmenPopUpClosed(TPopUpForm* sender, int, const QString& frame)
{
    if (auto* button = qobject_cast<QAbstractButton*>(sender->Owner()))
        button->setIcon(QIcon(FrameButtonPicture(FrameOfText(frame))));
    if (QLineEdit* edit = FrameEditOfTag(sender->property("tag").toInt()))
        edit->setText(frame);
}

void TDialogReportCustom::RedrawFrameButtons()
{
    for (TPopFormButton* b : {pfBtnRahmDetail, pfBtnRahmGrp, pfBtnRahmSum, pfBtnRahmGes})
        b->setIcon(QIcon(FrameButtonPicture(FrameOfText(FrameEditOfTag(b->property("tag").toInt())->text()))));
}

int TDialogReportCustom::GetEinstByName(const QString& name)
{
    // The base lookup only tells whether the name was found; the id is then taken from the current
    // setting. -1 means not found.
    return TDialogEinstCustom::GetEinstByName(name, QString()) ? TDialogEinstCustom::AktEinstDBID() : -1;
}

void TDialogReportCustom::EinstellungenLesen()
{
    // The base must read first: the adjustment looks at the check box and the component list as
    // the setting left them.
    TDialogEinstCustom::EinstellungenLesen();
    AlteEinstellungAnpassen();
}

// A component list without "ColButtonGrp" marks a setting as old, so the object name given in the
// constructor must stay as it is.
void TDialogReportCustom::AlteEinstellungAnpassen()
{
    // a setting from before the group header colour existed, without alternating colours
    if (!CompoList().contains(QStringLiteral("ColButtonGrp")) && !CBGrau->isChecked())
        ColorButton->SetColor(kWhite);
    RedrawFrameButtons();
}

void TDialogReportCustom::OKBtnClick()
{
    SetProperties();
    accept();
}
