/*
 * Wraps TFrameReportTables in a dialog with OK and Cancel. The frame holds the state, and the
 * accessors pass straight through to it. Edits go directly into the TReportSQL handed in, so
 * Cancel just closes the dialog and undoing them is left to the caller. Set the report and the
 * number of locked rows before showing the dialog, as the grid is filled at that point.
 */
#include "DlgTabellen.h"

#include "FrameRepTables.h"
#include "FrameDialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDialogTabellen::TDialogTabellen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogTabellen"));
    setWindowTitle(QStringLiteral("zusätzliche Tabellen"));
    auto* layout = new QVBoxLayout(this);
    auto* label1 = new QLabel(QStringLiteral("Wählen Sie hier die Tabellen, aus denen die Daten für Ihren Report stammen "
                                             "sollen und die Verknüpfung der Tabellen untereinander."),
                              this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    auto* label2 = new QLabel(QStringLiteral("Die grau hinterlegten Zeilen sind für diesen Report zwingend notwending "
                                             "und können nicht geändert werden."),
                              this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setWordWrap(true);
    layout->addWidget(label1);
    FrameTables = new TFrameReportTables(this);
    FrameTables->setObjectName(QStringLiteral("FrameTables"));
    layout->addWidget(FrameTables, 1);
    layout->addWidget(label2);

    // Fills in the button pointers, so it has to run before they are used below.
    QDialogButtonBox* buttons = ReportDialogButtons(this, OKBtn, CancelBtn, &HelpBtn);
    OKBtn->setDefault(true);
    layout->addWidget(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 300);
}

TReportSQL* TDialogTabellen::ReportSQL() const { return FrameTables->ReportSQL(); }
void TDialogTabellen::SetReportSQL(TReportSQL* sql) { FrameTables->SetReportSQL(sql); }
int TDialogTabellen::DisabledRows() const { return FrameTables->DisabledRows(); }
void TDialogTabellen::SetDisabledRows(int rows) { FrameTables->SetDisabledRows(rows); }
void TDialogTabellen::SetOnAfterSelectTable(std::function<void(QObject*)> handler)
{
    FrameTables->OnAfterSelectTable = std::move(handler);
}

// Refills the grid from the report on each show, which also brings in changes made to the report
// while the dialog was closed.
void TDialogTabellen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FrameTables->ReportSQLToControls();
}
