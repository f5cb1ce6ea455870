/*
 * Lets the user pick an iCalendar file, reads it on a worker thread and shows its events in a
 * grid, where grid row r stands for item r - 1 of the import object. That object holds the events
 * and decides which rows may be imported; the dialog asks it for a new check after reading, after
 * a project is chosen and after a failed save. The employee must be set before a file is read,
 * because the checks and the save use his number. OK saves the rows and closes the dialog only on
 * success.
 */
#include "DlgIcsImport.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DialogRunner.h"
#include "ExceptionText.h"
#include "GlobalLookups.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PrjPopUpForms.h"
#include "PrjTreeItem.h"
#include "ShellMsg.h"
#include "StringgridExt.h"
#include "DateFunctions.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace {

// Grid column numbers; they start at 1 because column 0 has neither caption nor content. They must
// match the order of the captions and widths in the constructor, where colImport is 6, the last of
// seven columns.
enum IcsColumn { colPrj = 1, colBez, colStart, colEnd, colError, colImport };

// What the reading thread hands back; shared, so the thread never outlives what it writes to.
struct IcsReadJob {
    // Set by the window's thread and read by the progress callback on the reading thread, hence
    // atomic; done and total travel the other way.
    std::atomic<bool> cancel{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    // This field, error and cancelled are not atomic: the worker fills them and the window's
    // thread may touch them only after thread->wait().
    std::vector<std::unique_ptr<TIcsItem>> items;
    QString error;
    bool cancelled = false;
};

// Both waits share this box with a fixed range of 0 to 1000, fed by permille(). The caller owns
// the result and deletes it through a unique_ptr.
QProgressDialog* newIcsProgress(QWidget* parent, const QString& label, int delayMs)
{
    auto* progress = new QProgressDialog(label, QStringLiteral("Abbrechen"), 0, 1000, parent);
    progress->setWindowTitle(QStringLiteral("ics Import"));
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(delayMs);
    // Without these two settings the box would close and reset itself on reaching 1000, while the
    // work behind it may still be running.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    return progress;
}

// Scales 64-bit counts to the box's int range: 3,000,000 of 12,000,000 gives 250. A total of 0, as
// before the file's size is known, gives 0 instead of a division by zero.
int permille(qint64 done, qint64 total)
{
    return total > 0 ? int(std::min<qint64>(1000, done * 1000 / total)) : 0;
}

}  // namespace

TDialogIcsImport::TDialogIcsImport(QWidget* parent)
    : QDialog(parent), m_icsImport(std::make_unique<TImportIcs>(DatabaseConnection()))
{
    setObjectName(QStringLiteral("DialogIcsImport"));
    setWindowTitle(QStringLiteral("ics Import"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Datei wählen:"), this));
    EditFileName = new QLineEdit(this);
    EditFileName->setAccessibleName(QStringLiteral("Datei"));
    top->addWidget(EditFileName, 1);
    btnFileName = new QPushButton(QStringLiteral("..."), this);
    btnFileName->setAccessibleName(QStringLiteral("Datei wählen"));
    btnFileName->setFixedWidth(btnFileName->sizeHint().height() + 4);
    top->addWidget(btnFileName);
    btnStart = new QPushButton(QStringLiteral("Start Import"), this);
    btnStart->setAccessibleName(QStringLiteral("Start Import"));
    btnStart->hide();
    top->addWidget(btnStart);

    // The pattern is kept apart from the label, so that each SetUserKuerzel can replace %s afresh.
    m_labelUserText = QStringLiteral("Diese Zeiten werden für %s importiert:");
    LabelUser = new QLabel(m_labelUserText, this);
    LabelUser->setTextFormat(Qt::PlainText);

    sgImport = new TStringgridExt(7, 2, false, this);
    sgImport->setObjectName(QStringLiteral("sgImport"));
    sgImport->setAccessibleName(QStringLiteral("Termine"));
    sgImport->SetRowSelect(false);
    // start, end and the import sign wider than before: a long date format and the caption fit
    const int widths[] = {20, 83, 188, 130, 130, 313, 80};
    for (int c = 0; c < 7; ++c)
        sgImport->setColumnWidth(c, widths[c]);
    const QStringList captions{QString(), QStringLiteral("Projekt"), QStringLiteral("Bezeichnung"), QStringLiteral("Start"),
                               QStringLiteral("Ende"), QStringLiteral("Fehler"), QStringLiteral("Importieren")};
    for (int c = 0; c < 7; ++c)
        sgImport->SetCells(c, 0, captions.at(c));
    // the sign whether a row is imported, centred in its cell
    sgImport->OnDrawCellNew = [this](TStringgridExt*, int col, int row, const QRect& rect, QStyle::State, QPainter* painter) {
        // Only the import column below the caption row is painted here. The sign comes straight
        // from DoImport, so a changed item needs a repaint of the viewport, not a new cell text.
        if (col != colImport || row < 1)
            return;
        const TIcsItem* item = m_icsImport->Items(row - 1);
        if (!item)
            return;
        const QIcon icon = style()->standardIcon(item->DoImport ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton);
        // At most 16 pixels and never larger than the cell: a row 12 pixels high gets a sign of
        // 12.
        const int side = std::min(16, std::min(rect.width(), rect.height()));
        icon.paint(painter, QRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side));
    };

    // Child of the viewport, because cellSelected places it with visualRect, which counts in
    // viewport coordinates.
    pfbDaten = new TPopFormButton(sgImport->viewport());
    pfbDaten->setAccessibleName(QStringLiteral("Projekt wählen"));
    pfbDaten->SetShowDropdownArrow(true);
    pfbDaten->hide();
    pfbDaten->OnCreatePopUpForm = [this](QWidget* owner) -> TPopUpForm* {
        const int row = sgImport->Row();
        const TIcsItem* item = m_icsImport->Items(row - 1);
        if (!item)
            return nullptr;
        auto* picker = new TPopUpFormWahlPrjTree(owner, QString());
        picker->SetIndex(item->PrjNr);
        // The row is captured when the picker opens, so the answer reaches that row even if the
        // current cell has changed by then.
        picker->PopUpClosed = [this, row](TPopUpForm* sender, int result, const QString&) {
            const auto* prj = static_cast<TPopUpFormWahlPrjTree*>(sender);
            // Closing without OK, or with no project selected, leaves the row as it was.
            if (result == mrOk && prj->SelectedPrj())
                ProjectChosen(row, prj->SelectedPrj()->PrjNr(), prj->SelectedPrj()->PrjBez());
        };
        return picker;
    };

    btnOK = new QPushButton(QStringLiteral("&OK, Importieren"), this);
    btnOK->setAccessibleName(QStringLiteral("OK, Importieren"));
    btnOK->setDefault(true);
    btnAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btnAbbrechen->setAccessibleName(QStringLiteral("Abbrechen"));
    btnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    btnHilfe->setAccessibleName(QStringLiteral("Hilfe"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnAbbrechen);
    bottom->addWidget(btnHilfe);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(LabelUser);
    layout->addWidget(sgImport, 1);
    layout->addLayout(bottom);
    resize(1000, 420);
    for (auto [w, name] : {std::pair<QWidget*, const char*>{EditFileName, "EditFileName"}, {btnFileName, "btnFileName"},
                           {btnStart, "btnStart"}, {LabelUser, "LabelUser"}, {pfbDaten, "pfbDaten"}, {btnOK, "btnOK"},
                           {btnAbbrechen, "btnAbbrechen"}, {btnHilfe, "btnHilfe"}})
        w->setObjectName(QLatin1String(name));

    ChooseFile = [](QWidget* parent) {
        QFileDialog dialog(parent, QStringLiteral("ics Import"), QString(), QStringLiteral("ics-Dateien (*.ics);;alle Dateien (*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.selectFile(QStringLiteral("*.ics"));
        return RunDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
    };

    connect(btnFileName, &QPushButton::clicked, this, &TDialogIcsImport::chooseFile);
    connect(btnStart, &QPushButton::clicked, this, &TDialogIcsImport::StartImport);
    connect(sgImport, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { cellSelected(row, col); });
    // a click on the cell that is already current selects it again
    connect(sgImport, &QTableWidget::cellClicked, this, &TDialogIcsImport::cellSelected);
    connect(btnOK, &QPushButton::clicked, this, &TDialogIcsImport::okClicked);
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHilfe, &QPushButton::clicked, this, [] { ShowHelpContext(271); });
}

TDialogIcsImport::~TDialogIcsImport() = default;

// Also fetches the number that TakeItems, CheckErrors and SaveToDB work with. Rows already listed
// are not checked again here, so call it before reading a file.
void TDialogIcsImport::SetUserKuerzel(const QString& value)
{
    m_userKuerzel = value;
    m_maNr = GetNrByKuerzel(value);
    LabelUser->setText(QString(m_labelUserText).replace(QLatin1String("%s"), value));
}

void TDialogIcsImport::chooseFile()
{
    const QString name = ChooseFile ? ChooseFile(this) : QString();
    if (name.isEmpty())
        return;
    EditFileName->setText(QDir::toNativeSeparators(name));
    StartImport();
}

// Starts the worker, waits in a local event loop that keeps the window painting, then hands the
// events to the import object and refills the grid. A cancel shows no message; an error is shown
// after the grid is filled.
void TDialogIcsImport::StartImport()
{
    // a hostile or huge file must not freeze the window: read and parse on a thread, with a
    // progress and a cancel; only the checks against the database run here
    const QString fileName = EditFileName->text();
    auto job = std::make_shared<IcsReadJob>();
    // Everything thrown is caught inside the thread function, since an exception leaving it would
    // end the program. The cancel has its own handler first, so that it is not reported as an
    // error.
    QThread* thread = QThread::create([job, fileName] {
        try {
            const QByteArray text = ReadIcsFile(fileName);
            job->total = text.size();
            job->items = ReadIcsText(text, fileName, [job](qint64 done, qint64 total) {
                job->done = done;
                job->total = total;
                return !job->cancel.load();
            });
        } catch (const TIcsCancelled&) {
            job->cancelled = true;
        } catch (const std::exception& e) {
            job->error = ExceptionText(e);
        }
    });
    const std::unique_ptr<QProgressDialog> progress(newIcsProgress(this, QStringLiteral("Die Datei wird gelesen …"), ProgressDelayMs));
    connect(progress.get(), &QProgressDialog::canceled, this, [job] { job->cancel = true; });
    QEventLoop loop;
    // The signal comes from the worker thread, so the quit is queued to this one and still arrives
    // if the reading ends before loop.exec() begins.
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    // The job's counters are polled here because the worker must not touch widgets. The lambda
    // refers to locals of this method, which the timer does not outlive.
    connect(&timer, &QTimer::timeout, this, [&] {
        if (progress->wasCanceled())
            job->cancel = true;
        else
            progress->setValue(permille(job->done, job->total));
    });
    timer.start(50);
    thread->start();
    loop.exec();
    timer.stop();
    // The finished signal is sent shortly before the thread has really ended, and deleting a
    // QThread that still runs is fatal. The wait also makes the job's plain fields readable here.
    thread->wait();
    delete thread;
    progress->hide();

    // an unreadable or cancelled file leaves the list empty
    if (!job->error.isEmpty() || job->cancelled)
        job->items.clear();
    // Runs on this thread because a Qt database connection may be used only by the thread that
    // created it. TakeItems stores the list before it checks, so if a check fails the grid still
    // shows the events.
    try {
        m_icsImport->TakeItems(std::move(job->items), m_maNr);
    } catch (const std::exception& e) {
        job->error = ExceptionText(e);
    }
    fillGrid();
    if (!job->error.isEmpty())
        ShowErrorMsg(job->error);
}

void TDialogIcsImport::fillGrid()
{
    pfbDaten->hide();
    // One caption row plus one row per event, but at least two: no events give 2 rows, five give
    // 6.
    sgImport->setRowCount(std::max(2, m_icsImport->Count() + 1));
    // With an empty list no fillRow overwrites row 1, so the old texts are cleared first.
    for (int c = 0; c < sgImport->ColCount(); ++c)
        sgImport->SetCells(c, 1, QString());
    for (int i = 0; i < m_icsImport->Count(); ++i)
        fillRow(i + 1);
    sgImport->viewport()->update();
}

void TDialogIcsImport::fillRow(int row)
{
    const TIcsItem* item = m_icsImport->Items(row - 1);
    if (!item)
        return;
    sgImport->SetCells(colPrj, row, item->PrjNr);
    sgImport->SetCells(colBez, row, item->PrjBez);
    sgImport->SetCells(colStart, row,
                       DateToStrLocal(item->StartDateTime.date()) + item->StartDateTime.toString(QStringLiteral(" hh:mm")));
    // an entry that ends the next day names that day
    const QString endTime = item->EndDateTime.toString(QStringLiteral("hh:mm"));
    // An event from 22:00 to 02:00 shows the next day's date before 02:00, one within a day just
    // the time. An end that is not valid leaves the cell empty.
    sgImport->SetCells(colEnd, row,
                       item->EndDateTime.date() == item->StartDateTime.date() || !item->EndDateTime.isValid()
                           ? endTime
                           : DateToStrLocal(item->EndDateTime.date()) + QLatin1Char(' ') + endTime);
    // a series is read as its first date: the user learns the later ones stay out
    QString note = item->ErrorText;
    // The hint is appended to a reason already there, as in "zeitliche Überlappung; Serientermin:
    // nur der erste Termin". It does not itself stop the row from being imported.
    if (item->Repeats)
        note += (note.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("Serientermin: nur der erste Termin");
    sgImport->SetCells(colError, row, note);
    // Set even when empty, since a row is reused for another event and would keep the former
    // tooltip.
    if (QTableWidgetItem* cell = sgImport->item(row, colError))
        cell->setToolTip(item->Repeats ? QStringLiteral("Von diesem Serientermin wird nur der erste Termin übernommen, "
                                                        "die weiteren Termine der Serie werden nicht importiert.")
                                       : QString());
    sgImport->SetCells(colImport, row, QString());
    // The sign is only painted, so its meaning is stored as text for screen readers.
    if (QTableWidgetItem* cell = sgImport->item(row, colImport))
        cell->setData(Qt::AccessibleTextRole, item->DoImport ? QStringLiteral("wird importiert") : QStringLiteral("wird nicht importiert"));
}

// Shows the picker button only for a project cell with an event behind it. Row 0, the blank row
// and -1 for no current cell yield no item and hide it.
void TDialogIcsImport::cellSelected(int row, int col)
{
    if (col != colPrj || !m_icsImport->Items(row - 1)) {
        pfbDaten->hide();
        return;
    }
    // at the right edge of the description cell, as high as the row
    const QRect bez = sgImport->visualRect(sgImport->model()->index(row, colBez));
    // Leaves a margin above and below that grows with the screen's scaling: at 96 dpi the offset
    // is 2, so a cell 24 high gets a button of 22; at 144 dpi it is 4 and the button 20.
    const int offset = 2 * int(std::lround(logicalDpiY() / 96.0));
    const int side = std::max(10, bez.height() - offset);
    // QRect::right() is the last pixel inside the cell, hence the + 1 to end flush with it.
    pfbDaten->setGeometry(bez.right() - side + 1, bez.top() + offset / 2, side, side);
    pfbDaten->show();
    pfbDaten->raise();
}

// One choice can change other rows, because an importable event blocks later ones that overlap it.
// With events at 9:00-10:00 and 9:30-10:30, both without a project, giving the first one a project
// turns the second from "Projekt fehlt" to "zeitliche Überlappung".
void TDialogIcsImport::ProjectChosen(int row, const QString& prjNr, const QString& prjBez)
{
    TIcsItem* item = m_icsImport->Items(row - 1);
    if (!item)
        return;
    item->PrjNr = prjNr;
    item->PrjBez = prjBez;
    try {
        m_icsImport->CheckErrors(m_maNr);
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    for (int i = 0; i < m_icsImport->Count(); ++i)
        fillRow(i + 1);
    sgImport->viewport()->update();
}

// Saves on this thread. A cancel makes SaveToDB throw and roll back, so it ends in the same
// handler as an error and the dialog stays open with its rows.
void TDialogIcsImport::okClicked()
{
    try {
        const std::unique_ptr<QProgressDialog> progress(newIcsProgress(this, QStringLiteral("Die Zeiten werden gespeichert …"), ProgressDelayMs));
        m_icsImport->SaveToDB(m_maNr, [&progress](qint64 done, qint64 total) {
            // For a modal box setValue also processes events, which is how a click on "Abbrechen"
            // is noticed during the save; wasCanceled must therefore be asked afterwards.
            progress->setValue(permille(done, total));
            return !progress->wasCanceled();
        });
    } catch (const std::exception& e) {
        // nothing was written; the rows show why
        try {
            // If this check fails too, for instance because the database is gone, its error is
            // dropped so that the one from the save is shown.
            m_icsImport->CheckErrors(m_maNr);
        } catch (const std::exception&) {
        }
        fillGrid();
        ShowErrorMsg(QStringLiteral("Die Zeiten wurden nicht importiert: ") + ExceptionText(e));
        return;
    }
    accept();
}

int RunDlgIcsImport(QWidget* parent)
{
    TDialogIcsImport dialog(parent);
    // Must come before the dialog runs, as the first file read already needs the employee's
    // number.
    dialog.SetUserKuerzel(CurrentUserName());
    const int result = RunDialog(dialog);
    // an open calendar shows the imported entries
    if (result == QDialog::Accepted)
        if (TShellHost* host = ShellHost())
            host->send(ShellMsg::ReloadDataWindow, QStringLiteral("FrmKlnd"), 0);
    return result;
}
