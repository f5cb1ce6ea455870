/*
 * Builds the address page of the employee window and ties it to the current row of the host's
 * table. The row holds only the link, in Adresse_DATA and Adresse, while the address's own values
 * wait in m_adr between loading and saving. Laden fills m_adr and the controls from the row, and
 * typing marks the page changed and puts the row into edit state. Choosing, creating or removing
 * an address goes through verknuepfen, which rewrites the link and loads again. For a save,
 * VorPost has to run before ZumSpeichern, because only VorPost brings the typed texts into m_adr.
 */
#include "FrmPersonalAdresse.h"

#include "ConnectionFactory.h"
#include "Contacts.h"
#include "DialogRunner.h"
#include "DlgAdrParam.h"
#include "FrmPersonal.h"
#include "Global.h"
#include "MemTable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton* adrSeiteButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    return b;
}

}  // namespace

// The three form pages come first, since each field's seite is used both as tab index and as index
// into forms, so it must lie between 0 and 2.
TPersonalAdressSeite::TPersonalAdressSeite(TPersonalFenster& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("TabAdresse"));
    Seiten = new QTabWidget(this);
    Seiten->setObjectName(QStringLiteral("Seiten"));
    Seiten->setAccessibleName(QStringLiteral("Adress-Seiten"));
    QFormLayout* forms[3];
    const char* titel[3] = {"Name / Anschrift", "Kommunikation", "Sonstiges"};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget(Seiten);
        forms[i] = new QFormLayout(page);
        Seiten->addTab(page, QString::fromUtf8(titel[i]));
    }
    for (const TAdrSeitenFeld& f : AdrSeitenFelder()) {
        QWidget* page = Seiten->widget(f.seite);
        const QString caption = QString::fromUtf8(f.titel);
        QWidget* edit = nullptr;
        // The memo stays out of Edits, so loading and saving handle Bem separately, and no length
        // limit is set on it.
        if (QLatin1String(f.feld) == QLatin1String("Bem")) {
            MemoBem = new QPlainTextEdit(page);
            connect(MemoBem, &QPlainTextEdit::textChanged, this, [this] { edited(); });
            edit = MemoBem;
        } else {
            auto* e = new QLineEdit(page);
            e->setMaxLength(f.laenge);
            // textEdited fires only on user input, whereas the memo's textChanged also fires when
            // the program sets the text; m_laden in edited() covers that case.
            connect(e, &QLineEdit::textEdited, this, [this] { edited(); });
            e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(f.feld));
            // The field name is the key here and in m_adr.werte, which lets Laden and VorPost copy
            // all line edits in one loop.
            Edits.insert(QString::fromLatin1(f.feld), e);
            edit = e;
        }
        edit->setAccessibleName(caption);
        auto* label = new QLabel(caption + QLatin1Char(':'), page);
        label->setBuddy(edit);
        forms[f.seite]->addRow(label, edit);
    }
    auto* quelle = new QWidget(Seiten);
    LabelQuelle = new QLabel(QStringLiteral("Adresse aus Outlook:"), quelle);
    LabelQuelle->setObjectName(QStringLiteral("LabelQuelle"));
    EditQuelle = new QLineEdit(quelle);
    EditQuelle->setObjectName(QStringLiteral("EditQuelle"));
    EditQuelle->setReadOnly(true);
    EditQuelle->setAccessibleName(QStringLiteral("Adresse"));
    LabelQuelle->setBuddy(EditQuelle);
    BtnQuelleAuswaehlen = adrSeiteButton(QStringLiteral("Adresse auswählen"), quelle);
    BtnQuelleAuswaehlen->setObjectName(QStringLiteral("BtnQuelleAuswaehlen"));
    BtnQuelleEntfernen = adrSeiteButton(QStringLiteral("Adresse entfernen"), quelle);
    BtnQuelleEntfernen->setObjectName(QStringLiteral("BtnQuelleEntfernen"));
    auto* ql = new QVBoxLayout(quelle);
    ql->addWidget(LabelQuelle);
    ql->addWidget(EditQuelle);
    auto* qb = new QHBoxLayout;
    qb->addWidget(BtnQuelleAuswaehlen);
    qb->addWidget(BtnQuelleEntfernen);
    qb->addStretch(1);
    ql->addLayout(qb);
    ql->addStretch(1);
    // Added last, this tab gets index 3, which Laden relies on when it switches between the pages.
    Seiten->addTab(quelle, QStringLiteral("Outlook"));

    BtnNeu = adrSeiteButton(QStringLiteral("Neue Adresse"), this);
    BtnNeu->setObjectName(QStringLiteral("BtnNeu"));
    BtnLoeschen = adrSeiteButton(QStringLiteral("Adresse löschen"), this);
    BtnLoeschen->setObjectName(QStringLiteral("BtnLoeschen"));
    BtnAuswaehlen = adrSeiteButton(QStringLiteral("Adresse auswählen"), this);
    BtnAuswaehlen->setObjectName(QStringLiteral("BtnAuswaehlen"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnNeu);
    buttons->addWidget(BtnLoeschen);
    buttons->addWidget(BtnAuswaehlen);
    buttons->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Seiten, 1);
    lay->addLayout(buttons);

    connect(BtnQuelleAuswaehlen, &QPushButton::clicked, this, [this] { auswaehlen(); });
    connect(BtnAuswaehlen, &QPushButton::clicked, this, [this] { auswaehlen(); });
    // Removing and deleting only drop the link: the address may be linked elsewhere too.
    for (QPushButton* b : {BtnQuelleEntfernen, BtnLoeschen})
        connect(b, &QPushButton::clicked, this, [this] { verknuepfen(QString(), QString()); });
    connect(BtnNeu, &QPushButton::clicked, this, [this] {
        // Declared before the wizard, which holds a bare pointer to it, so it is destroyed after
        // the wizard.
        const std::unique_ptr<TCustomContacts> contacts = CreateContacts(false);
        TDlgNeueAdresse wizard(contacts.get(), this);
        const QString id = RunDialog(wizard) == QDialog::Accepted ? wizard.fNewID : QString();
        if (id.isEmpty())
            return;
        // The new address is read back by its id to get its Suchbegr, which becomes the name shown
        // in the row.
        const TAdrVerknuepfung neu = AdrVerknuepfungLesen(DatabaseConnection(), id);
        verknuepfen(id, neu.werte.value(QStringLiteral("Suchbegr")));
    });
    // read only: the page is disabled
    setEnabled(m_host.Recht != 1);
}

// Shows the address of the current row and discards whatever was typed but not saved on this page.
// Without a row, the link and the name count as empty.
void TPersonalAdressSeite::Laden()
{
    const TMemTable& t = m_host.MemTable();
    const bool satz = t.RecNo() >= 0;
    const QString data = satz ? t.FieldValue(QStringLiteral("Adresse_DATA")).toString() : QString();
    // Setting the memo's text below emits textChanged; without this flag, merely loading would
    // mark the page changed and start an edit of the row.
    m_laden = true;
    // Cleared first, so that an outside source or a failed read does not leave the previous row's
    // address in place.
    m_adr = {};
    const int quelle = GlobalVars().AdrSource.AdrSource;
    if (quelle == 0)
        m_host.guarded([this, &data] { m_adr = AdrVerknuepfungLesen(DatabaseConnection(), data); });
    for (auto it = Edits.cbegin(); it != Edits.cend(); ++it)
        it.value()->setText(m_adr.werte.value(it.key()));
    MemoBem->setPlainText(m_adr.werte.value(QStringLiteral("Bem")));
    LabelQuelle->setText(quelle == 3 ? QStringLiteral("Adresse aus Access:") : QStringLiteral("Adresse aus Outlook:"));
    EditQuelle->setText(satz ? t.FieldValue(QStringLiteral("Adresse")).toString() : QString());
    // an outside source shows only its page; the own table the three pages of a found address
    for (int i = 0; i < 3; ++i)
        Seiten->setTabVisible(i, quelle == 0 && m_adr.gefunden());
    // With source 0 and no address found, all four tabs are hidden and only the buttons remain;
    // with source 3, only this tab shows, labelled for Access.
    Seiten->setTabVisible(3, quelle != 0);
    BtnNeu->setVisible(quelle == 0);
    BtnLoeschen->setVisible(quelle == 0);
    BtnAuswaehlen->setVisible(quelle == 0);
    // A new address can be created only while none is found, so an existing link has to be removed
    // first.
    BtnNeu->setEnabled(!m_adr.gefunden());
    BtnLoeschen->setEnabled(m_adr.gefunden());
    m_geaendert = false;
    m_laden = false;
}

// Puts the row into edit state too, so a change to the address alone still makes the row one to be
// posted.
void TPersonalAdressSeite::edited()
{
    if (m_laden)
        return;
    m_geaendert = true;
    TMemTable& t = m_host.MemTable();
    if (!t.Editing() && t.RecNo() >= 0)
        m_host.guarded([&t] { t.Edit(); });
}

void TPersonalAdressSeite::auswaehlen()
{
    const TMemTable& t = m_host.MemTable();
    if (t.RecNo() < 0)
        return;
    // the dialog shows the current link and gives the chosen one on OK
    TDialogAdrParam dlg(nullptr, this);
    dlg.SetAdrData(t.FieldValue(QStringLiteral("Adresse_DATA")).toString());
    dlg.fName = t.FieldValue(QStringLiteral("Adresse")).toString();
    if (RunDialog(dlg) == QDialog::Accepted)
        verknuepfen(dlg.AdrData(), dlg.fName);
}

// Writes both link fields together, with empty strings stored as null, which is how the link is
// removed. The row is left in edit state and not posted here. The reload after success drops texts
// typed for the former address; after a failure the controls stay as they were.
void TPersonalAdressSeite::verknuepfen(const QString& data, const QString& name)
{
    TMemTable& t = m_host.MemTable();
    if (t.RecNo() < 0)
        return;
    const bool ok = m_host.guarded([&] {
        if (!t.Editing())
            t.Edit();
        t.SetFieldValue(QStringLiteral("Adresse_DATA"), data.isEmpty() ? QVariant() : QVariant(data));
        // The name is cut to 50 characters, so one of 60 loses its last 10.
        t.SetFieldValue(QStringLiteral("Adresse"), name.isEmpty() ? QVariant() : QVariant(name.left(50)));
    });
    if (ok)
        Laden();
}

// Without a found address it returns early, leaving the row's link fields as they are.
void TPersonalAdressSeite::VorPost()
{
    if (!m_adr.gefunden())
        return;
    for (auto it = Edits.cbegin(); it != Edits.cend(); ++it)
        m_adr.werte.insert(it.key(), it.value()->text());
    m_adr.werte.insert(QStringLiteral("Bem"), MemoBem->toPlainText());
    TMemTable& t = m_host.MemTable();
    // Taking the name from the edited Suchbegr keeps the row's copy in step when the address is
    // renamed.
    t.SetFieldValue(QStringLiteral("Adresse"), m_adr.werte.value(QStringLiteral("Suchbegr")).left(50));
    t.SetFieldValue(QStringLiteral("Adresse_DATA"), QString::number(m_adr.id));
}

// Gives the address only if its texts were edited. A newly chosen link alone yields nothing,
// because Laden has reset m_geaendert, and then just the row's fields carry the change.
std::optional<TAdrVerknuepfung> TPersonalAdressSeite::ZumSpeichern() const
{
    if (m_adr.gefunden() && m_geaendert)
        return m_adr;
    return std::nullopt;
}
