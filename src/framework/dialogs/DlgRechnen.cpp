/*
 * Runs a recalculation behind a progress window and keeps that window open until the run has
 * ended. The first show queues start(), which creates the TRechnenRun, passes it the configuration
 * and connects its signals to the labels, the bar and the error boxes. AfterBerechnung is the one
 * place where a run is marked as ended, whether it finished, was cancelled or never started. The
 * button, the close event and reject() all go by m_fertig: false means cancel the run, true means
 * close the window.
 */
#include "DlgRechnen.h"

#include "DialogRechenfehler.h"
#include "DatabaseErrorBox.h"
#include "RechnenRun.h"
#include "Sprache.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Gives an empty text when no language texts are loaded, so the labels go blank instead of
// failing.
QString dlgRechnenText(int id)
{
    const TSprachStringsTxt* texts = SprachStrings();
    return texts ? texts->LoadStr(id) : QString();
}

QLabel* dlgRechnenLabel(QWidget* parent, const QString& name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // titles come from the server
    return label;
}

}  // namespace

TDialogRechnen::TDialogRechnen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogRechnen"));
    setWindowTitle(QStringLiteral("Neuberechnung"));
    setMinimumWidth(420);

    Label1 = dlgRechnenLabel(this, QStringLiteral("Label1"), QStringLiteral("Datensatz"));
    LabelDatensatz = dlgRechnenLabel(this, QStringLiteral("LabelDatensatz"));
    Label2 = dlgRechnenLabel(this, QStringLiteral("Label2"), QStringLiteral("von"));
    LabelAnzahl = dlgRechnenLabel(this, QStringLiteral("LabelAnzahl"));
    LabelTitel = dlgRechnenLabel(this, QStringLiteral("LabelTitel"));
    LabelHinweis = dlgRechnenLabel(this, QStringLiteral("LabelHinweis"));
    LabelHinweis->setWordWrap(true);
    LabelPrz = dlgRechnenLabel(this, QStringLiteral("LabelPrz"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setAccessibleName(QStringLiteral("Fortschritt"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    BtnClose = new QPushButton(QStringLiteral("Abbruch"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAccessibleName(QStringLiteral("Abbruch"));
    connect(BtnClose, &QPushButton::clicked, this, &TDialogRechnen::btnCloseClick);

    auto* counters = new QHBoxLayout;
    counters->addWidget(Label1);
    counters->addWidget(LabelDatensatz);
    counters->addWidget(Label2);
    counters->addWidget(LabelAnzahl);
    counters->addStretch();
    counters->addWidget(LabelPrz);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(LabelTitel);
    lay->addWidget(LabelHinweis);
    lay->addLayout(counters);
    lay->addWidget(ProgressBar);
    lay->addLayout(buttons);

    SetProgress(0, 0);
}

TDialogRechnen::~TDialogRechnen() = default;

// RechnenAnzeige turns the two counters into ready texts and a bar position. The position should
// lie within 0 to 100, as QProgressBar ignores values outside its range. The four counter labels
// are shown or hidden together; the percent label stays.
void TDialogRechnen::SetProgress(quint16 i, quint16 n)
{
    const TRechnenAnzeige a = RechnenAnzeige(i, n);
    ProgressBar->setValue(a.position);
    for (QLabel* l : {Label1, Label2, LabelDatensatz, LabelAnzahl})
        l->setVisible(a.zaehlerSichtbar);
    LabelDatensatz->setText(a.datensatz);
    LabelAnzahl->setText(a.anzahl);
    LabelPrz->setText(a.prz);
}

void TDialogRechnen::SetTitel(const QString& titel) { LabelTitel->setText(titel); }

void TDialogRechnen::AfterBerechnung(TBerechnungResult brResult)
{
    m_lastResult = brResult;
    m_fertig = true;
    // With an automatic kind the final texts are skipped because the window goes away. accept() is
    // queued so that it runs after the signal handler has returned.
    if (m_autoStart != asNone) {
        QTimer::singleShot(0, this, &QDialog::accept);
        return;
    }
    LabelTitel->setText(dlgRechnenText(brResult == brCancel ? 5051 : 5050));
    // After a cancel the bar stays where the run stopped; otherwise the display goes back to its
    // initial state.
    if (brResult != brCancel)
        SetProgress(0, 0);
    BtnClose->setText(dlgRechnenText(5120));
    BtnClose->setAccessibleName(BtnClose->text());
}

void TDialogRechnen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // One run per window; it starts once the window is on the screen.
    if (!m_started) {
        m_started = true;
        QTimer::singleShot(0, this, &TDialogRechnen::start);
    }
}

void TDialogRechnen::start()
{
    // MitLabelHinweis, the employee number and the client are read here once. Setting them later
    // has no effect on this run.
    LabelHinweis->setText(MitLabelHinweis ? dlgRechnenText(5060) : QString());
    m_run = new TRechnenRun(this);
    m_run->SetAutoStart(m_autoStart);
    m_run->SetMaNr(m_maNr);
    m_run->SetClient(m_client);
    connect(m_run, &TRechnenRun::Titel, this, &TDialogRechnen::SetTitel);
    connect(m_run, &TRechnenRun::Progress, this, &TDialogRechnen::SetProgress);
    connect(m_run, &TRechnenRun::Problem, this, [](const QString& text, int help) { ShowRechenfehler(text, help); });
    connect(m_run, &TRechnenRun::Fehler, this, [](const TActionFailure& failure) { ShowActionFailure(failure); });
    connect(m_run, &TRechnenRun::Finished, this, &TDialogRechnen::AfterBerechnung);
    // Cleared before Start(): if the run reported its end within that call, clearing it afterwards
    // would leave the window unable to close.
    m_fertig = false;
    // When nothing was started, the end is reported here by hand with brOK; otherwise the window
    // would wait for a Finished signal.
    if (!m_run->Start())
        AfterBerechnung(brOK);
}

// Cancel() only asks the run to stop. The window stays until AfterBerechnung sets m_fertig, and a
// later click then accepts.
void TDialogRechnen::btnCloseClick()
{
    if (m_fertig)
        accept();
    else if (m_run)
        m_run->Cancel();
}

void TDialogRechnen::closeEvent(QCloseEvent* event)
{
    // Closing the window while the run goes on cancels it; the window closes at its end.
    if (!m_fertig) {
        event->ignore();
        btnCloseClick();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so the same check is needed again. After the end,
// QDialog::closeEvent also comes through here.
void TDialogRechnen::reject()
{
    if (!m_fertig) {
        btnCloseClick();
        return;
    }
    QDialog::reject();
}
