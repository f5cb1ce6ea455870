/*
 * Asks which parts of a report go into an Excel export and hands the answer over as a set of
 * options. The ticks are loaded from stored values when the dialog is shown and written back when
 * it is accepted, so a cancelled dialog leaves the stored choice as it was.
 * InstallExportOptionsDialog registers a callback that runs the dialog and passes its options to
 * the export.
 */
#include "DialogMyExportFilter.h"

#include "DialogRunner.h"
#include "MyXLSFilter.h"
#include "SaveDlgValues.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves both as the object name and as the key of the stored values; showEvent and accept must
// use the same key, or the choice is not found again.
const char* const kExportFilterDlg = "DialogMyExportFilter";

QCheckBox* exportFilterBox(const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1StringView(name));
    box->setAccessibleName(caption);
    return box;
}

}  // namespace

TDialogMyExportFilter::TDialogMyExportFilter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QLatin1StringView(kExportFilterDlg));
    setWindowTitle(QStringLiteral("Export Excel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Welche Elemente sollen nach Excel exportiert werden?"), this));
    cbTitle = exportFilterBox("cbTitle", QStringLiteral("Reporttitel"), this);
    cbSubTitle = exportFilterBox("cbSubTitle", QStringLiteral("Untertitel"), this);
    cbGroups = exportFilterBox("cbGroups", QStringLiteral("Gruppenüberschriften und Zwischensummen"), this);
    for (QCheckBox* box : {cbTitle, cbSubTitle, cbGroups})
        layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setDefault(true);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAccessibleName(QStringLiteral("Abbrechen"));
    // accept is virtual, so this reaches the override below, which stores the ticks before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool TDialogMyExportFilter::ExportTitle() const
{
    return cbTitle->isChecked();
}

bool TDialogMyExportFilter::ExportSubTitle() const
{
    return cbSubTitle->isChecked();
}

bool TDialogMyExportFilter::ExportGroups() const
{
    return cbGroups->isChecked();
}

TExportReportOptions TDialogMyExportFilter::ExportReportOptions() const
{
    // Reads the boxes as they stand. They start unticked and get their values in showEvent, so
    // before the dialog is shown the set is empty; with title and groups ticked it holds eroTitle
    // and eroGroups.
    TExportReportOptions o;
    if (ExportTitle())
        o.insert(eroTitle);
    if (ExportSubTitle())
        o.insert(eroSubTitle);
    if (ExportGroups())
        o.insert(eroGroups);
    return o;
}

void TDialogMyExportFilter::showEvent(QShowEvent* event)
{
    TSaveDlgValues values{QString::fromLatin1(kExportFilterDlg)};
    values.Open();
    // The ticks are set before the base class handles the event; true is passed along as the
    // default for each of the three.
    cbTitle->setChecked(values.ReadBool(QStringLiteral("Title"), true));
    cbSubTitle->setChecked(values.ReadBool(QStringLiteral("SubTitle"), true));
    cbGroups->setChecked(values.ReadBool(QStringLiteral("Groups"), true));
    values.Close();
    QDialog::showEvent(event);
}

void TDialogMyExportFilter::accept()
{
    TSaveDlgValues values{QString::fromLatin1(kExportFilterDlg)};
    values.Open();
    values.WriteBool(QStringLiteral("Title"), ExportTitle());
    values.WriteBool(QStringLiteral("SubTitle"), ExportSubTitle());
    values.WriteBool(QStringLiteral("Groups"), ExportGroups());
    values.Close();
    QDialog::accept();
}

void InstallExportOptionsDialog()
{
    SetExportOptionsDialog([](TExportReportOptions& options) {
        TDialogMyExportFilter dlg;
        // On cancel the caller's options stay untouched and false reports that there is no choice.
        // After OK the boxes can still be read, because the closed dialog lives until the callback
        // returns.
        if (RunDialog(dlg) != QDialog::Accepted)
            return false;
        options = dlg.ExportReportOptions();
        return true;
    });
}
