#pragma once

#include "VroTypes.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTcpSocket;
class TRechnenRun;

// The progress window "Neuberechnung" of a recalculation. Configured before it is shown; the
// run starts when the window first shows and, with an automatic kind, the window closes itself
// when the run ends. With asNone it only shows the finished state.
class TDialogRechnen final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogRechnen(QWidget* parent = nullptr);
    ~TDialogRechnen() override;

    TDlgRechnenAutoStart AutoStart() const { return m_autoStart; }
    void SetAutoStart(TDlgRechnenAutoStart kind) { m_autoStart = kind; }
    QString MaNr() const { return m_maNr; }
    void SetMaNr(const QString& nr) { m_maNr = nr; }
    // Connected client of the program's server; none runs locally. Not owned.
    QTcpSocket* IdTCPClient() const { return m_client; }
    void SetIdTCPClient(QTcpSocket* client) { m_client = client; }
    bool MitLabelHinweis = false;

    bool Fertig() const { return m_fertig; }
    TBerechnungResult LastResult() const { return m_lastResult; }

    void SetProgress(quint16 i, quint16 n);
    void SetTitel(const QString& titel);
    void AfterBerechnung(TBerechnungResult brResult);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void start();
    void btnCloseClick();

    TDlgRechnenAutoStart m_autoStart = asNone;
    QString m_maNr;
    QTcpSocket* m_client = nullptr;
    bool m_fertig = true;
    bool m_started = false;
    TBerechnungResult m_lastResult = brOK;
    TRechnenRun* m_run = nullptr;

    QLabel* Label1 = nullptr;
    QLabel* LabelDatensatz = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LabelAnzahl = nullptr;
    QLabel* LabelTitel = nullptr;
    QLabel* LabelHinweis = nullptr;
    QLabel* LabelPrz = nullptr;
    QPushButton* BtnClose = nullptr;
    QProgressBar* ProgressBar = nullptr;
};
