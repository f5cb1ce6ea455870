/*
 * Asks for the data of a new database and has it created before the dialog closes. The constructor
 * lays out the fields, and a proposed folder decides whether the path row exists at all. OK goes
 * to onOk, which calls the function given through SetCreate; that function can read the input
 * through the getters while the dialog is still open. So SetCreate has to be called before the
 * user confirms.
 */
#include "DlgNeueDatenbank.h"

#include "DatabaseErrorBox.h"
#include "DialogRunner.h"
#include "EngineErrorNotice.h"
#include "ExtrasWork.h"
#include "HelpSystem.h"
#include "Sprache.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDlgNeueDatenbank::TDlgNeueDatenbank(const QString& activeName, const QString& activeFolder, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgNeueDatenbank"));
    setWindowTitle(QStringLiteral("Neue Datenbank"));
    setAccessibleName(QStringLiteral("Neue Datenbank"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // For an active database "Firma" the field starts with "Firma1"; the description below starts
    // with the same text.
    m_editName = new QLineEdit(activeName + QLatin1Char('1'), this);
    m_editName->setObjectName(QStringLiteral("EditName"));
    m_editName->setAccessibleName(QStringLiteral("Name der Datenbank"));
    form->addRow(QStringLiteral("Name der Datenbank:"), m_editName);
    m_editDescription = new QLineEdit(activeName + QLatin1Char('1'), this);
    m_editDescription->setObjectName(QStringLiteral("EditDescription"));
    m_editDescription->setAccessibleName(QStringLiteral("Beschreibung"));
    form->addRow(QStringLiteral("Beschreibung:"), m_editDescription);
    const QString proposed = ProposeNewDbFolder(activeFolder);
    // An empty proposal leaves m_editPath and m_btnSuch null. NewDBPath checks for that, and
    // callers of EditPath() must do so too.
    if (!proposed.isEmpty()) {
        auto* row = new QHBoxLayout;
        m_editPath = new QLineEdit(proposed, this);
        m_editPath->setObjectName(QStringLiteral("EditPath"));
        m_editPath->setAccessibleName(QStringLiteral("Datenverzeichnis"));
        m_btnSuch = new QPushButton(QStringLiteral("&Suchen"), this);
        m_btnSuch->setObjectName(QStringLiteral("btnSuch"));
        m_btnSuch->setAccessibleName(QStringLiteral("Suchen"));
        row->addWidget(m_editPath, 1);
        row->addWidget(m_btnSuch);
        form->addRow(QStringLiteral("Datenverzeichnis:"), row);
        connect(m_btnSuch, &QPushButton::clicked, this, [this] { btnSuchClick(); });
    }
    lay->addLayout(form);
    m_cbStd = new QCheckBox(QStringLiteral("Standard-Daten erzeugen"), this);
    m_cbStd->setObjectName(QStringLiteral("CBStd"));
    m_cbStd->setAccessibleName(QStringLiteral("Standard-Daten erzeugen"));
    m_cbStd->setChecked(true);
    lay->addWidget(m_cbStd);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAccessibleName(QStringLiteral("Abbrechen"));
    auto* help = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("HelpBtn"));
    help->setAccessibleName(QStringLiteral("Hilfe"));
    // The box's accepted signal goes to onOk instead of QDialog::accept, because a failed creation
    // must keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { onOk(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(106); });
    lay->addWidget(buttons);
}

// The name is trimmed at both ends, while the description is returned exactly as typed.
QString TDlgNeueDatenbank::NewDBName() const { return m_editName->text().trimmed(); }
QString TDlgNeueDatenbank::NewDBDescription() const { return m_editDescription->text(); }

QString TDlgNeueDatenbank::NewDBPath() const
{
    if (!m_editPath)
        return QString();
    QString p = m_editPath->text().trimmed();
    // "D:/Daten/Neu" comes back as "D:/Daten/Neu/", and a path that already ends in a slash stays
    // as it is. An empty field stays empty, since adding a slash would turn it into the root
    // folder.
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

bool TDlgNeueDatenbank::CreateData() const { return m_cbStd->isChecked(); }

// Uses m_editPath without a check: the button that leads here is created together with that field.
void TDlgNeueDatenbank::btnSuchClick()
{
    QFileDialog dlg(this, SprachStrings() ? SprachStrings()->LoadStr(1105) : QString(), m_editPath->text());
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    // A cancelled dialog or an empty selection keeps the path typed so far.
    if (RunDialog(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        m_editPath->setText(dlg.selectedFiles().constFirst());
}

void TDlgNeueDatenbank::onOk()
{
    // Without a creation function OK simply accepts, and the opener reads the getters afterwards.
    if (m_create) {
        try {
            m_create();
        } catch (const std::exception& e) {
            ShowActionError(e, ActionFailedText(14200, "Die neue Datenbank konnte nicht angelegt werden."));
            // Leaving before accept() keeps the dialog and its input, so the user can correct it
            // and press OK again.
            return;
        }
    }
    accept();
}
