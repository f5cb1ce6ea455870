/*
 * Shows a small window with two text lines and a progress bar, and runs the set-up from it. The
 * window registers as the view of the run and withdraws when destroyed, so the run object must
 * outlive it. The first showing starts a timer whose slot carries out the whole run on the
 * window's own thread; the exit code then goes out with finished.
 */
#include "Form1.h"

#include "DialogRunner.h"
#include "DlgBereinigen.h"
#include "MessageDlg.h"
#include "SetupRun.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* boldCentredLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so that a "<" in a message is shown and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

TForm1::TForm1(TSetupRun& run, QWidget* parent) : QWidget(parent), m_run(run)
{
    setWindowTitle(QStringLiteral("automatisches Update"));
    setObjectName(QStringLiteral("Form1"));
    m_message1 = boldCentredLabel(QStringLiteral("Verbinden mit Datenbank"), this);
    m_message1->setObjectName(QStringLiteral("MessageText1"));
    m_message1->setAccessibleName(QStringLiteral("MessageText1"));
    m_message2 = boldCentredLabel(QStringLiteral("Bitte warten"), this);
    m_message2->setObjectName(QStringLiteral("MessageText2"));
    m_message2->setAccessibleName(QStringLiteral("MessageText2"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setAccessibleName(QStringLiteral("Fortschritt"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message1);
    layout->addWidget(m_message2);
    layout->addWidget(m_progress);
    setFixedSize(488, 126);

    // The short delay lets the event loop show the window before the run occupies it.
    m_timer1 = new QTimer(this);
    m_timer1->setInterval(10);
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // Comes last, when the widgets that the view methods write to exist.
    m_run.SetView(this);
}

TForm1::~TForm1()
{
    m_run.SetView(nullptr);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // On a free area of 1920 x 1040 this gives 959 - 243 = 716 and 519 - 62 = 457.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // The property marks the first showing; a window hidden and shown again is centred anew but
    // starts no second run.
    if (!m_timer1->isActive() && m_timer1->property("fired").isNull()) {
        m_timer1->setProperty("fired", true);
        m_timer1->start();
    }
}

void TForm1::Timer1Timer()
{
    m_exitCode = m_run.Run();
    Q_EMIT finished(m_exitCode);
}

void TForm1::SetCaption(const QString& text)
{
    setWindowTitle(text);
}

void TForm1::SetMessage1(const QString& text)
{
    m_message1->setText(text);
    // setText only schedules a paint, which would wait while the run keeps the event loop busy.
    m_message1->repaint();
}

void TForm1::SetMessage2(const QString& text)
{
    m_message2->setText(text);
    m_message2->repaint();
}

void TForm1::SetProgress(int percent)
{
    // QProgressBar ignores values outside its range of 0 to 100.
    m_progress->setValue(percent);
}

void TForm1::OpenCleanUp()
{
    TDialogBereinigen dlg(this);
    RunDialog(dlg);
}

bool TForm1::AskYesNo(const QString& question)
{
    // The leading :: reaches the free function, which this method's name hides. Any answer but
    // mrYes counts as no.
    return ::AskYesNo(question, 0) == mrYes;
}

void TForm1::ShowError(const QString& text)
{
    ShowErrorMsg(text);
}

void TForm1::ProcessEvents()
{
    // Handles waiting events in the middle of a run, so other slots may execute before this
    // returns.
    QCoreApplication::processEvents();
}
