#pragma once

#include "HelpWork.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTcpSocket;

// The about box "Info": logo, program version and date, the server's version when a server
// link is given, and the project's contact data.
class TDLGAboutBox final : public QDialog {
    Q_OBJECT
public:
    explicit TDLGAboutBox(QWidget* parent = nullptr, const TContactData& contact = ProjectContact());

    void SetLogoName(const QString& name) { m_logoName = name; }
    void SetVersion(const QString& version) { m_version = version; }
    void SetServerLink(QTcpSocket* link) { m_serverLink = link; }
    bool IsServer() const { return m_isServer; }
    bool Formvisible() const { return m_formVisible; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Image1 = nullptr;
    QLabel* LabelVersion = nullptr;
    QLabel* LabelVServer = nullptr;
    QLabel* LabelVDatum = nullptr;
    QWidget* PanelVersion = nullptr;
    QWidget* PanelEntw = nullptr;
    QPushButton* LabelURL = nullptr;    // opens only http(s)
    QPushButton* LabelEMail = nullptr;  // opens only a mail address
    QPushButton* BtnOK = nullptr;

    QString m_logoName = QStringLiteral("LOGOSMALL");
    QString m_version = QStringLiteral("2009.05b");
    QString m_serverVersion;
    QTcpSocket* m_serverLink = nullptr;
    bool m_isServer = false;
    bool m_formVisible = false;
};

// Shows the box modally with the version year + "." + number.
void ShowAboutBox(QTcpSocket* serverLink, const QString& year, const QString& number, const QString& further,
                  const QString& logoName, QWidget* parent = nullptr);
