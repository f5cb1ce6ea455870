/*
 * Builds the about box in code and fills it in two stages. The constructor creates the widgets and
 * decides from the contact data which links appear and what they open. showEvent then writes logo,
 * version and date and fits the box to the presence of a server link, so the setters have to run
 * before the box is shown. ShowAboutBox keeps that order: it constructs the box on the stack, sets
 * the values and hands it to RunDialog.
 */
#include "DlgInfo.h"
#include "DialogRunner.h"
#include "UrlOpener.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* aboutLabel(const QString& text, QWidget* parent, const QString& name = QString())
{
    auto* l = new QLabel(text, parent);
    // QLabel would otherwise guess the format, and contact data that looks like markup would be
    // rendered as rich text instead of shown as written.
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QPushButton* linkButton(const QString& name, const QString& accessible, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: #1a4f9c; text-decoration: underline; border: none; "
                                    "text-align: left; padding: 0; }"));
    // An empty text hides the button; the constructor relies on this to drop a link whose address
    // was not accepted.
    b->setVisible(!text.isEmpty());
    return b;
}

}  // namespace

TDLGAboutBox::TDLGAboutBox(QWidget* parent, const TContactData& contact) : QDialog(parent)
{
    setObjectName(QStringLiteral("DLGAboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    setAccessibleName(QStringLiteral("Info"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Logo"));
    Image1->setAlignment(Qt::AlignCenter);

    auto* versions = new QWidget(this);
    auto* form = new QFormLayout(versions);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(aboutLabel(QStringLiteral("Versionen:"), versions));
    LabelVersion = aboutLabel(QString(), versions, QStringLiteral("LabelVersion"));
    form->addRow(aboutLabel(QStringLiteral("Programm:"), versions), LabelVersion);
    LabelVDatum = aboutLabel(QString(), versions, QStringLiteral("LabelVDatum"));
    form->addRow(aboutLabel(QStringLiteral("Datum:"), versions), LabelVDatum);

    // The server row has a widget of its own so that showEvent can hide caption and value
    // together.
    PanelVersion = new QWidget(this);
    PanelVersion->setObjectName(QStringLiteral("PanelVersion"));
    auto* serverRow = new QFormLayout(PanelVersion);
    serverRow->setContentsMargins(0, 0, 0, 0);
    LabelVServer = aboutLabel(QStringLiteral("???"), PanelVersion, QStringLiteral("LabelVServer"));
    serverRow->addRow(aboutLabel(QStringLiteral("Server:"), PanelVersion), LabelVServer);

    PanelEntw = new QWidget(this);
    PanelEntw->setObjectName(QStringLiteral("PanelEntw"));
    auto* entw = new QVBoxLayout(PanelEntw);
    entw->setContentsMargins(0, 0, 0, 0);
    entw->setSpacing(2);
    // Empty entries get no label, so missing contact data leaves no blank line in the panel.
    for (const QString& line : {contact.maker, contact.address, contact.phone, contact.fax})
        if (!line.isEmpty())
            entw->addWidget(aboutLabel(line, PanelEntw));
    // The button shows the address as it stands in the contact data but opens the parsed QUrl. If
    // parsing rejects the address, the text becomes empty as well and linkButton hides the button.
    const QUrl web = WebLinkOf(contact.url);
    const QUrl mail = MailLinkOf(contact.email);
    LabelURL = linkButton(QStringLiteral("LabelURL"), QStringLiteral("Webseite"), web.isValid() ? contact.url : QString(),
                          PanelEntw);
    LabelEMail = linkButton(QStringLiteral("LabelEMail"), QStringLiteral("E-Mail"),
                            mail.isValid() ? contact.email : QString(), PanelEntw);
    entw->addWidget(LabelURL);
    entw->addWidget(LabelEMail);
    // The lambda keeps its own copy of the QUrl, because the local variable is gone by the time
    // the button is clicked.
    connect(LabelURL, &QPushButton::clicked, this, [web] {
        if (web.isValid())
            OpenUrl(web);
    });
    connect(LabelEMail, &QPushButton::clicked, this, [mail] {
        if (mail.isValid())
            OpenUrl(mail);
    });

    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAccessibleName(QStringLiteral("OK"));
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    // OK is the active control; the links follow it in the tab order.
    setTabOrder(BtnOK, LabelURL);
    setTabOrder(LabelURL, LabelEMail);

    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(versions);
    right->addWidget(PanelVersion);
    right->addSpacing(12);
    right->addWidget(PanelEntw);
    right->addStretch(1);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(buttons);
    setMinimumWidth(420);
}

void TDLGAboutBox::showEvent(QShowEvent* event)
{
    const QIcon logo(QStringLiteral(":/icons/") + m_logoName + QStringLiteral(".svg"));
    Image1->setPixmap(logo.pixmap(QSize(96, 96)));
    LabelVersion->setText(m_version);
    LabelVDatum->setText(QStringLiteral("16.11.2023"));
    // Without a server link the server row disappears and the height is set anew. 350 is the
    // height at 96 dpi: at 144 dpi it becomes 144 * 350 / 96 = 525 pixels. The layout's minimum
    // height wins when it is larger, so large fonts are not cut off.
    if (!m_serverLink) {
        PanelVersion->hide();
        resize(width(), qMax(minimumSizeHint().height(), logicalDpiY() * 350 / 96));
    }
    BtnOK->setFocus();
    QDialog::showEvent(event);
    m_formVisible = true;
}

void ShowAboutBox(QTcpSocket* serverLink, const QString& year, const QString& number, const QString& further,
                  const QString& logoName, QWidget* parent)
{
    Q_UNUSED(further);
    TDLGAboutBox box(parent);
    // An empty name keeps the default logo of the class.
    if (!logoName.isEmpty())
        box.SetLogoName(logoName);
    // Year "2009" and number "05b" give "2009.05b", the same form as the class default.
    box.SetVersion(year + QLatin1Char('.') + number);
    box.SetServerLink(serverLink);
    RunDialog(box);
}
