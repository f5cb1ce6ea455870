/*
 * Runs two modal dialogs on top of the address tree: a picker that keeps the chosen address as
 * name, entry ID and folder, and a four-page wizard that creates an address. The caller fills the
 * picker's fields before it is shown; its first show event loads the tree and restores the
 * selection, and OK copies the selected row back into those fields. "Neu" runs the wizard on the
 * contact source the tree already uses. The wizard collects its input in the edit fields, writes a
 * row only on the last page and hands the new ID back, after which the picker reloads its tree and
 * selects that row.
 */
#include "DlgAdrParam.h"

#include "AdrTreeWork.h"
#include "Contacts.h"
#include "DialogRunner.h"
#include "ExceptionText.h"
#include "FormPosition.h"
#include "FrameAdrTree.h"
#include "Global.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "MyAdress.h"
#include "Sprache.h"
#include "VarodanError.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kAdrParamHelp = 173;
constexpr int kNeuAdrHelp = 516;

// Takes a text from the language table by number. The fallback is used both when there is no
// language table and when the entry comes back empty; it is decoded as UTF-8, so literals with
// umlauts work.
QString adrText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

QPushButton* adrButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // Screen readers get the caption without mnemonic and arrows: "<< &Zurück" is reduced to
    // "Zurück" and "&Weiter >>" to "Weiter". The ampersand goes first, but the blank next to the
    // arrows is part of the pattern and goes with them.
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("<< ")).remove(QStringLiteral(" >>")));
    return b;
}

// Adds a caption with an empty value label to the form. The text can be marked with the mouse so
// that a phone number or street can be copied, and the colon is dropped from the accessible name,
// so "Firma:" is announced as "Firma".
QLabel* adrDetail(QFormLayout* form, const QString& caption, QWidget* parent)
{
    auto* value = new QLabel(parent);
    value->setAccessibleName(QString(caption).remove(QLatin1Char(':')));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(caption, value);
    return value;
}

// Adds a captioned input line to the form and derives its accessible name from the caption. With
// an empty caption that name is empty too, and the caller has to set one.
QLineEdit* adrEdit(QFormLayout* form, const QString& caption, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setAccessibleName(QString(caption).remove(QLatin1Char(':')));
    form->addRow(caption, e);
    return e;
}

}  // namespace

// Builds the widgets and connections only; no address is loaded here. The tree gets its data in
// showEvent, so the caller can still set the public fields between construction and display.
TDialogAdrParam::TDialogAdrParam(TCustomContacts* contacts, QWidget* parent) : QDialog(parent), m_contacts(contacts)
{
    setObjectName(QStringLiteral("DialogAdrParam"));
    setWindowTitle(QStringLiteral("Projektparameter Adresse"));
    Tree = new TFrameAdressTree(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    auto* detailBox = new QWidget(this);
    detailBox->setMinimumWidth(280);
    auto* form = new QFormLayout(detailBox);
    LblVorname = adrDetail(form, QStringLiteral("Vorname:"), detailBox);
    LblNachname = adrDetail(form, QStringLiteral("Nachname:"), detailBox);
    LblNachname->setObjectName(QStringLiteral("LblNachname"));
    LblFirma = adrDetail(form, QStringLiteral("Firma:"), detailBox);
    LblStrasse = adrDetail(form, QStringLiteral("Strasse:"), detailBox);
    LblOrt = adrDetail(form, QStringLiteral("PLZ / Ort:"), detailBox);
    LblOrt->setObjectName(QStringLiteral("LblOrt"));
    LblTelGesch = adrDetail(form, QStringLiteral("Tel. gesch."), detailBox);
    LblTelPrivat = adrDetail(form, QStringLiteral("Tel. privat"), detailBox);
    LblFax = adrDetail(form, QStringLiteral("Fax."), detailBox);
    LblMobil = adrDetail(form, QStringLiteral("Mobil:"), detailBox);
    LblEmail = adrDetail(form, QStringLiteral("eMail:"), detailBox);
    LblEmail->setObjectName(QStringLiteral("LblEmail"));
    LblKategorie = adrDetail(form, QStringLiteral("Kategorie:"), detailBox);
    // Replaces the select-only flags from adrDetail, because the link could not be clicked with
    // them. External opening stays off so that a click arrives as linkActivated, where the address
    // is checked before the desktop gets it.
    LblEmail->setTextInteractionFlags(Qt::TextBrowserInteraction);
    LblEmail->setOpenExternalLinks(false);
    cbEmail = new QCheckBox(QStringLiteral("eMail anzeigen"), this);
    cbEmail->setAccessibleName(cbEmail->text());
    LabelEmailHinweis = new QLabel(QStringLiteral("(erzeugt evtl. Sicherheitsmeldungen von Outlook)"), this);
    // Source kind 2 is the one that shows the e-mail switch and its Outlook hint. With the other
    // kinds the box is hidden but still takes part: showEvent loads it from OutlookEMailNeeded and
    // OK writes the same value back, so the setting survives.
    const bool outlook = GlobalVars().AdrSource.AdrSource == 2;
    cbEmail->setVisible(outlook);
    LabelEmailHinweis->setVisible(outlook);

    BtnNeu = adrButton(QStringLiteral("Neu"), this);
    BtnBearbeiten = adrButton(QStringLiteral("Bearbeiten"), this);
    BtnBearbeiten->setObjectName(QStringLiteral("BtnBearbeiten"));
    BtnAktualisieren = adrButton(QStringLiteral("Aktualisieren"), this);
    BtnAktualisieren->setObjectName(QStringLiteral("BtnAktualisieren"));
    OKBtn = adrButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = adrButton(QStringLiteral("Abbrechen"), this);
    HelpBtn = adrButton(QStringLiteral("&Hilfe"), this);
    OKBtn->setDefault(true);
    OKBtn->setAutoDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(detailBox);
    right->addWidget(cbEmail);
    right->addWidget(LabelEmailHinweis);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(Tree, 1);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnNeu);
    buttons->addWidget(BtnBearbeiten);
    buttons->addWidget(BtnAktualisieren);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top, 1);
    lay->addLayout(buttons);
    resize(960, 480);

    if (GlobalVars().AdrSource.AdrSource != 0)
        Tree->SetFlach(true);
    // the wizard writes table Adress, which only the own source shows
    BtnNeu->setVisible(GlobalVars().AdrSource.AdrSource == 0);

    connect(Tree, &TFrameAdressTree::adressChanged, this, [this](TMyAdress* a) { details(a); });
    // The href holds the bare address, not a URL, so the same test that decided on showing a link
    // also builds the "mailto:" URL here. An empty or invalid result opens nothing.
    connect(LblEmail, &QLabel::linkActivated, this, [](const QString& link) {
        const QUrl url = AdrMailtoUrl(link);
        if (url.isValid() && !url.isEmpty())
            QDesktopServices::openUrl(url);
    });
    connect(cbEmail, &QCheckBox::toggled, this, [this](bool on) {
        if (Tree->Contacts())
            Tree->Contacts()->SetEMailNeeded(on);
    });
    // Opens the selected address through the contact source. With source 0 the picker then closes
    // as rejected, so fName, fEntryID and fFolderName keep their former values; with other sources
    // it stays open.
    connect(BtnBearbeiten, &QPushButton::clicked, this, [this] {
        TMyAdress* a = Tree->GetSelectedAdress();
        if (!a || !Tree->Contacts())
            return;
        Tree->Contacts()->ShowAdress(a);
        if (GlobalVars().AdrSource.AdrSource == 0)
            reject();
    });
    connect(BtnNeu, &QPushButton::clicked, this, [this] { neu(); });
    connect(BtnAktualisieren, &QPushButton::clicked, this, [this] {
        const TMyAdress* a = Tree->GetSelectedAdress();
        // The ID is copied as a string before the reload, so finding the row again does not depend
        // on the old address pointer still being valid afterwards.
        const QString id = a ? a->EntryID : QString();
        Tree->Refresh(true);
        if (!id.isEmpty())
            Tree->SelectAdressByID(id);
    });
    // Without a selected row the three result fields stay as they were, and the dialog is still
    // accepted. A caller that preset an address therefore gets that one back.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (TMyAdress* a = Tree->GetSelectedAdress()) {
            fName = a->FileAs;
            fEntryID = a->EntryID;
            fFolderName = a->FolderName;
        }
        // The global setting changes on OK alone; Cancel leaves it as it was.
        GlobalVars().AdrSource.OutlookEMailNeeded = cbEmail->isChecked();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(kAdrParamHelp); });
}

TDialogAdrParam::~TDialogAdrParam() = default;

// Joins ID and folder into the one string a caller stores: ID "17" in folder "Kunden" gives "17",
// a TAB and "Kunden"; without a folder it is just "17". SetAdrData takes it apart again.
QString TDialogAdrParam::AdrData() const
{
    return fFolderName.isEmpty() ? fEntryID : fEntryID + QLatin1Char('\t') + fFolderName;
}

// Splits at the first TAB, so any further TAB belongs to the folder. Text without a TAB is all ID,
// and the folder is emptied so that none remains from an earlier value. fName is not touched.
void TDialogAdrParam::SetAdrData(const QString& data)
{
    const qsizetype tab = data.indexOf(QLatin1Char('\t'));
    fEntryID = tab < 0 ? data : data.left(tab);
    fFolderName = tab < 0 ? QString() : data.mid(tab + 1);
}

// The flag is kept in the tree itself, so there is no second copy here that could differ from it.
bool TDialogAdrParam::ExpandFirstAdress() const { return Tree->fExpandFirstAdress; }
void TDialogAdrParam::SetExpandFirstAdress(bool on) { Tree->fExpandFirstAdress = on; }

// Hides the two buttons that lead to changes; choosing an address and OK still work. Leaving
// read-only mode must test the source again, or "Neu" would appear for a source whose rows the
// wizard does not write.
void TDialogAdrParam::SetReadOnly(bool on)
{
    m_readOnly = on;
    BtnNeu->setVisible(!on && GlobalVars().AdrSource.AdrSource == 0);
    BtnBearbeiten->setVisible(!on);
}

// Loads the tree on the first show only. Show events come again when a hidden dialog reappears,
// and a second pass would reset the user's selection to the preset one. Values set by the caller
// after the first show no longer move the selection.
void TDialogAdrParam::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    details(nullptr);
    Tree->Init(fShowAnsprechpartner, m_contacts);
    // The source is told directly, because the setChecked call further down emits toggled only if
    // the state really changes; with the box already in the stored state the source would hear
    // nothing.
    if (Tree->Contacts())
        Tree->Contacts()->SetEMailNeeded(GlobalVars().AdrSource.OutlookEMailNeeded);
    // Name first, ID second: if both are set, the ID has the last word, which matters when two
    // addresses share a name.
    if (!fName.isEmpty())
        Tree->SelectAdressByName(fName);
    if (!fEntryID.isEmpty())
        Tree->SelectAdressByID(fEntryID);
    cbEmail->setChecked(GlobalVars().AdrSource.OutlookEMailNeeded);
    Tree->FocusSearch();
}

void TDialogAdrParam::done(int r) { QDialog::done(r); }

// Shows one address in the detail labels, or empties them all for null. It serves the tree's
// adressChanged signal as well as the first show.
void TDialogAdrParam::details(TMyAdress* a)
{
    // Must run before the fields are read below: it has the tree complete the address object that
    // the labels are then filled from.
    if (a)
        Tree->FillAdress(a);
    auto set = [a](QLabel* l, const QString& t) { l->setText(a ? t : QString()); };
    if (!a) {
        for (QLabel* l : {LblVorname, LblNachname, LblFirma, LblStrasse, LblOrt, LblTelGesch, LblTelPrivat, LblFax,
                          LblMobil, LblEmail, LblKategorie})
            l->clear();
        return;
    }
    set(LblVorname, a->FirstName);
    set(LblNachname, a->LastName);
    set(LblFirma, a->Firma2.isEmpty() ? a->CompanyName : a->CompanyName + QLatin1Char('\n') + a->Firma2);
    set(LblStrasse, a->MailingAddressStreet);
    set(LblOrt, a->MailingAddressPostalCode + QLatin1Char(' ') + a->MailingAddressCity);
    set(LblTelGesch, a->BusinessTelephoneNumber);
    set(LblTelPrivat, a->HomeTelephoneNumber);
    set(LblFax, a->BusinessFaxNumber);
    set(LblMobil, a->MobileTelephoneNumber);
    set(LblKategorie, a->Categories);
    // a link only for a plausible address; anything else is plain text
    const QUrl url = AdrMailtoUrl(a->Email1Address);
    // The address becomes both the href and the visible text. Escaping is needed for the markup: a
    // double quote turns into &quot; and so cannot end the href attribute early.
    if (url.isEmpty())
        LblEmail->setText(a->Email1Address.toHtmlEscaped());
    else
        LblEmail->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(a->Email1Address.toHtmlEscaped()));
}

// Runs the wizard and brings its result into this tree. For a selected contact person, vorg holds
// the key of his company, so that company is preselected: a row with vorg "12" passes on "12", a
// company with an empty vorg passes on its own EntryID.
void TDialogAdrParam::neu()
{
    TDlgNeueAdresse wizard(Tree->Contacts(), this);
    if (const TMyAdress* a = Tree->GetSelectedAdress())
        wizard.fSelectID = a->vorg.isEmpty() ? a->EntryID : a->vorg;
    if (RunDialog(wizard) != QDialog::Accepted)
        return;
    // The reload has to come first, since the tree does not hold the new row until then and could
    // not select it. A cancelled wizard skips both steps.
    Tree->Refresh(true);
    Tree->SelectAdressByID(wizard.fNewID);
}

// Builds all four pages at once, so entries survive going back and forth. The company tree is
// created empty and filled in showEvent.
TDlgNeueAdresse::TDlgNeueAdresse(TCustomContacts* contacts, QWidget* parent) : QDialog(parent), m_contacts(contacts)
{
    setObjectName(QStringLiteral("DlgNeueAdresse"));
    setWindowTitle(QStringLiteral("Assistent: Neue Adresse"));
    LabelCaption = new QLabel(this);
    QFont f = LabelCaption->font();
    f.setBold(true);
    LabelCaption->setFont(f);
    LabelDescription = new QLabel(this);
    LabelDescription->setWordWrap(true);
    m_pages = new QStackedWidget(this);

    auto* p1 = new QWidget(m_pages);
    rbFirma = new QRadioButton(QStringLiteral("Neue &Firmenadresse"), p1);
    rbAnsprech = new QRadioButton(QStringLiteral("Neuer &Ansprechpartner in dieser Firma:"), p1);
    rbAnsprech->setObjectName(QStringLiteral("rbAnsprech"));
    rbFirma->setAccessibleName(QStringLiteral("Neue Firmenadresse"));
    rbAnsprech->setAccessibleName(QStringLiteral("Neuer Ansprechpartner in dieser Firma"));
    rbFirma->setChecked(true);
    Tree = new TFrameAdressTree(p1);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setEnabled(false);
    auto* l1 = new QVBoxLayout(p1);
    l1->addWidget(rbFirma);
    l1->addWidget(rbAnsprech);
    l1->addWidget(Tree, 1);
    // The tree can be used only while the contact person option is checked; for a new company its
    // selection has no meaning, and weiter() does not read it.
    connect(rbAnsprech, &QRadioButton::toggled, Tree, &QWidget::setEnabled);

    auto* p2 = new QWidget(m_pages);
    auto* f2 = new QFormLayout(p2);
    EditNr = adrEdit(f2, QStringLiteral("Nr:"), p2);
    EditNr->setObjectName(QStringLiteral("EditNr"));
    EditSuchbegr = adrEdit(f2, QStringLiteral("Suchbegriff:"), p2);
    EditSuchbegr->setObjectName(QStringLiteral("EditSuchbegr"));
    EditAnrede = adrEdit(f2, QStringLiteral("Anrede:"), p2);
    EditAnrede->setObjectName(QStringLiteral("EditAnrede"));
    EditVorname = adrEdit(f2, QStringLiteral("Vorname:"), p2);
    EditVorname->setObjectName(QStringLiteral("EditVorname"));
    EditNachname = adrEdit(f2, QStringLiteral("Nachname:"), p2);
    EditNachname->setObjectName(QStringLiteral("EditNachname"));
    EditFirma1 = adrEdit(f2, QStringLiteral("Firma:"), p2);
    EditFirma1->setObjectName(QStringLiteral("EditFirma1"));
    EditFirma2 = adrEdit(f2, QString(), p2);
    EditFirma2->setObjectName(QStringLiteral("EditFirma2"));
    // This row has no caption, which left adrEdit with an empty accessible name.
    EditFirma2->setAccessibleName(QStringLiteral("Firma Zeile 2"));
    EditBriefanrede = adrEdit(f2, QStringLiteral("Briefanrede:"), p2);
    EditBriefanrede->setObjectName(QStringLiteral("EditBriefanrede"));
    EditStrasse = adrEdit(f2, QStringLiteral("Straße:"), p2);
    EditStrasse->setObjectName(QStringLiteral("EditStrasse"));
    EditPlz = adrEdit(f2, QStringLiteral("PLZ:"), p2);
    EditPlz->setObjectName(QStringLiteral("EditPlz"));
    EditOrt = adrEdit(f2, QStringLiteral("Ort:"), p2);
    EditOrt->setObjectName(QStringLiteral("EditOrt"));
    EditLand = adrEdit(f2, QStringLiteral("Land:"), p2);
    EditLand->setObjectName(QStringLiteral("EditLand"));

    auto* p3 = new QWidget(m_pages);
    auto* f3 = new QFormLayout(p3);
    EditTelefon = adrEdit(f3, QStringLiteral("Telefon:"), p3);
    EditTelefon->setObjectName(QStringLiteral("EditTelefon"));
    EditFax = adrEdit(f3, QStringLiteral("Fax:"), p3);
    EditFax->setObjectName(QStringLiteral("EditFax"));
    EditMobil = adrEdit(f3, QStringLiteral("Mobil:"), p3);
    EditMobil->setObjectName(QStringLiteral("EditMobil"));
    EditEmail1 = adrEdit(f3, QStringLiteral("E-Mail 1:"), p3);
    EditEmail1->setObjectName(QStringLiteral("EditEmail1"));
    EditTelZ1 = adrEdit(f3, QStringLiteral("Tel. Zusatz 1:"), p3);
    EditTelZ1->setObjectName(QStringLiteral("EditTelZ1"));
    EditTelZ2 = adrEdit(f3, QStringLiteral("Tel. Zusatz 2:"), p3);
    EditTelZ2->setObjectName(QStringLiteral("EditTelZ2"));
    EditEmail2 = adrEdit(f3, QStringLiteral("E-Mail 2:"), p3);
    EditEmail2->setObjectName(QStringLiteral("EditEmail2"));

    auto* p4 = new QWidget(m_pages);
    auto* f4 = new QFormLayout(p4);
    EditFunktion = adrEdit(f4, QStringLiteral("Funktion:"), p4);
    EditFunktion->setObjectName(QStringLiteral("EditFunktion"));
    MemoBem = new QPlainTextEdit(p4);
    MemoBem->setAccessibleName(QStringLiteral("Bemerkung"));
    f4->addRow(QStringLiteral("Bemerkung:"), MemoBem);
    // The order fixes the page numbers 0 to 3 on which zeigeSeite and weiter() rely; a page
    // inserted here shifts the checks, captions and focus targets there.
    for (QWidget* p : {p1, p2, p3, p4})
        m_pages->addWidget(p);

    BtnZurueck = adrButton(QStringLiteral("<< &Zurück"), this);
    BtnZurueck->setObjectName(QStringLiteral("BtnZurueck"));
    BtnWeiter = adrButton(adrText(2403, "&Weiter >>"), this);
    BtnWeiter->setObjectName(QStringLiteral("BtnWeiter"));
    BtnAbbruch = adrButton(QStringLiteral("&Abbruch"), this);
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    BtnHilfe = adrButton(QStringLiteral("&Hilfe"), this);
    BtnWeiter->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnHilfe);
    buttons->addStretch(1);
    buttons->addWidget(BtnZurueck);
    buttons->addWidget(BtnWeiter);
    buttons->addWidget(BtnAbbruch);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(LabelCaption);
    lay->addWidget(LabelDescription);
    lay->addWidget(m_pages, 1);
    lay->addLayout(buttons);
    resize(560, 460);

    connect(BtnWeiter, &QPushButton::clicked, this, [this] { weiter(); });
    connect(BtnZurueck, &QPushButton::clicked, this, [this] { zurueck(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] {
        // A cancelled wizard must not leave an ID behind that a caller could take for a new row.
        fNewID.clear();
        reject();
    });
    connect(BtnHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(kNeuAdrHelp); });
    zeigeSeite(0);
}

TDlgNeueAdresse::~TDlgNeueAdresse() = default;

// The stacked widget is the only place that knows the current page; numbering starts at 0.
int TDlgNeueAdresse::Seite() const { return m_pages->currentIndex(); }

void TDlgNeueAdresse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The picker passes fShowAnsprechpartner in this place; false leaves contact persons out,
    // since only a company can be chosen as the new person's firm.
    Tree->Init(false, m_contacts);
    if (!fSelectID.isEmpty())
        Tree->SelectAdressByID(fSelectID);
    // Repeated after the tree has been filled, so that the focus ends on the first option whatever
    // the loading did to it.
    zeigeSeite(0);
}

// Switches the page and adapts caption, description, buttons and focus to it. seite must be 0 to
// 3, as it indexes kCaptions unchecked; weiter() and zurueck() stay within that range.
void TDlgNeueAdresse::zeigeSeite(int seite)
{
    m_pages->setCurrentIndex(seite);
    static const char* const kCaptions[] = {"Art der Adresse", "Name und Anschrift", "Telefon und E-Mail", "Weitere Angaben"};
    // The language table holds a pair of numbers for each page: page 0 uses 6670 for the caption
    // and 6671 for the description, page 3 uses 6676 and 6677.
    LabelCaption->setText(adrText(6670 + 2 * seite, kCaptions[seite]));
    LabelDescription->setText(adrText(6671 + 2 * seite, ""));
    BtnZurueck->setEnabled(seite > 0);
    BtnWeiter->setText(seite == 3 ? adrText(2402, "&Fertigstellen") : adrText(2403, "&Weiter >>"));
    // The casts give all branches one type; a conditional expression cannot combine pointers to
    // unrelated widget classes.
    QWidget* focus = seite == 1 ? static_cast<QWidget*>(EditSuchbegr)
                     : seite == 2 ? static_cast<QWidget*>(EditTelefon)
                     : seite == 3 ? static_cast<QWidget*>(MemoBem)
                                  : static_cast<QWidget*>(rbFirma);
    focus->setFocus();
}

void TDlgNeueAdresse::zurueck()
{
    if (Seite() > 0)
        zeigeSeite(Seite() - 1);
}

// Checks the current page and moves on, or saves on the last one. A failed check shows a message
// and stays on the page.
void TDlgNeueAdresse::weiter()
{
    switch (Seite()) {
    case 0:
        // Cleared first, so that a user who goes back and changes from contact person to company
        // does not save the new company under the firm chosen before.
        m_firmaID.clear();
        if (rbAnsprech->isChecked()) {
            TMyAdress* firma = Tree->GetSelectedAdress();
            if (!firma) {
                ShowInfoMsg(adrText(571, "Bitte wählen Sie die Firma des Ansprechpartners."));
                return;
            }
            // Completes the company's data before it is copied. The six fields are only a proposal
            // that can be changed on the next page, but leaving this page again with the option
            // checked overwrites them.
            Tree->FillAdress(firma);
            m_firmaID = firma->EntryID;
            EditFirma1->setText(firma->CompanyName);
            EditFirma2->setText(firma->Firma2);
            EditStrasse->setText(firma->MailingAddressStreet);
            EditPlz->setText(firma->MailingAddressPostalCode);
            EditOrt->setText(firma->MailingAddressCity);
            EditLand->setText(firma->MailingAddressCountry);
        }
        zeigeSeite(1);
        return;
    case 1:
        // Blanks alone count as empty. speichern() trims the same way, so a stored search term is
        // never blank.
        if (EditSuchbegr->text().trimmed().isEmpty()) {
            ShowInfoMsg(adrText(480, "Bitte geben Sie einen Suchbegriff ein."));
            EditSuchbegr->setFocus();
            return;
        }
        zeigeSeite(2);
        return;
    case 2:
        zeigeSeite(3);
        return;
    default:
        // The wizard closes only after a successful save; otherwise it stays open with all input,
        // so the user can correct it and try again.
        if (speichern())
            accept();
    }
}

// Copies the input into a new address object and saves it. Returns false after showing a message
// if the company key does not fit or the save fails.
bool TDlgNeueAdresse::speichern()
{
    TMyAdress a;
    if (!m_firmaID.isEmpty()) {
        // Vorg is a small integer: a company key beyond it cannot be stored
        bool ok = false;
        // Accepts 1 to 32767: "12" is stored as "12", while "0", "32768" or a key with letters is
        // refused before anything is written.
        const int id = m_firmaID.toInt(&ok);
        if (!ok || id < 1 || id > 32767) {
            ShowErrorMsg(adrText(1526, "Die Firma kann keinem Ansprechpartner zugeordnet werden: ihr Schlüssel ist "
                                       "keine kleine Zahl."));
            return false;
        }
        a.vorg = QString::number(id);
    }
    a.CustomerID = EditNr->text();
    a.FileAs = EditSuchbegr->text().trimmed();
    a.Title = EditAnrede->text();
    a.FirstName = EditVorname->text();
    a.LastName = EditNachname->text();
    a.CompanyName = EditFirma1->text();
    a.Firma2 = EditFirma2->text();
    a.Briefanrede = EditBriefanrede->text();
    a.MailingAddressStreet = EditStrasse->text();
    a.MailingAddressPostalCode = EditPlz->text();
    a.MailingAddressCity = EditOrt->text();
    a.MailingAddressCountry = EditLand->text();
    a.BusinessTelephoneNumber = EditTelefon->text();
    a.BusinessFaxNumber = EditFax->text();
    a.MobileTelephoneNumber = EditMobil->text();
    a.Email1Address = EditEmail1->text();
    a.TelefonZ1 = EditTelZ1->text();
    a.TelefonZ2 = EditTelZ2->text();
    a.EMailZ1 = EditEmail2->text();
    a.JobTitle = EditFunktion->text();
    a.Body = MemoBem->toPlainText();
    // Saves through its own TInternContacts and not through m_contacts, so the row goes into table
    // Adress whatever source the tree was given. Only VarodanError is turned into a message; other
    // exceptions pass on to the caller.
    try {
        TInternContacts own;
        own.SaveContact(&a);
    } catch (const VarodanError& e) {
        ShowErrorMsg(ExceptionText(e));
        return false;
    }
    // Read after the save, because nothing in this method assigns an EntryID itself.
    fNewID = a.EntryID;
    return true;
}
