/*
 * Asks which of several projects should take the entries of one special function. The caller sets
 * fSonder and fills the grid with SetProjekte before showing the dialog, and reads SelectedPrjNr
 * after OK. The title and both questions are built from SonderName only when the dialog shows.
 */
#include "DlgPrjSonder.h"

#include "HelpSystem.h"
#include "Sprache.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Code 3, for example, reads language text 10403. Without a loaded language table the name is
// empty, and the dialog's texts then show an empty name.
QString SonderName(int code)
{
    const TSprachStringsTxt* s = SprachStrings();
    return s ? s->LoadStr(10400 + code) : QString();
}

TDialogPrjSonder::TDialogPrjSonder(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogPrjSonder"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    Label2 = new QLabel(this);
    Label2->setWordWrap(true);
    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("Projekte"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Projekt"), QStringLiteral("Beschreibung")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // widths of 12 and 31 characters
    const int ch = fontMetrics().averageCharWidth();
    // The second column has no width of its own, since the last section stretches. The minimum of
    // 45 characters covers 12 + 31 and a little spare: at 7 pixels a character, 92 for the first
    // column and 339 for the grid.
    DBGrid1->setColumnWidth(0, 12 * ch + 8);
    DBGrid1->setMinimumWidth(45 * ch + 24);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Hilfe"), this);
    // Push buttons in a QDialog are auto-default, so with the focus on help, Enter would open the
    // help instead of pressing OK.
    HelpBtn->setAutoDefault(false);
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    CancelBtn->setAccessibleName(QStringLiteral("Abbrechen"));
    HelpBtn->setAccessibleName(QStringLiteral("Hilfe"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(0); });
    // The first click has already made the row current, so SelectedPrjNr returns the project that
    // was double-clicked.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
}

void TDialogPrjSonder::SetProjekte(const QList<QPair<QString, QString>>& rows)
{
    // A second call replaces the earlier rows; the table owns the items and deletes those it
    // replaces. With rows present the first is preselected, so OK has an answer at once.
    DBGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        DBGrid1->setItem(r, 0, new QTableWidgetItem(rows.at(r).first));
        DBGrid1->setItem(r, 1, new QTableWidgetItem(rows.at(r).second));
    }
    if (!rows.isEmpty())
        DBGrid1->selectRow(0);
}

QString TDialogPrjSonder::SelectedPrjNr() const
{
    // currentRow is -1 while no cell is current, as in an empty grid, and the result is then an
    // empty string.
    const int row = DBGrid1->currentRow();
    const QTableWidgetItem* item = row >= 0 ? DBGrid1->item(row, 0) : nullptr;
    return item ? item->text() : QString();
}

void TDialogPrjSonder::showEvent(QShowEvent* event)
{
    // fSonder is a plain field set after construction, so the texts can't be built in the
    // constructor.
    const QString name = SonderName(fSonder);
    setWindowTitle(QStringLiteral("Projekt für ") + name);
    setAccessibleName(windowTitle());
    Label1->setText(QStringLiteral("Es gibt mehrere Projekte mit Sonderfunktion \"%1\".").arg(name));
    Label2->setText(
        QStringLiteral("Auf welches Projekt sollen die Stunden mit der Funktion \"%1\" im Kalender geschrieben werden?").arg(name));
    DBGrid1->setFocus();
    QDialog::showEvent(event);
}
