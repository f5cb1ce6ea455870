/*
 * Builds the column dialog and keeps its whole state in the list widget: an entry's text is the
 * caption, its check state the visibility and its user data the caller's tag. AddColumn appends
 * entries, MoveUp and MoveDown reorder them, and afterwards the caller walks the indexes with
 * CaptionAt, CheckedAt and TagAt to read the new order. A change of the current row runs
 * selectionChanged, which enables or disables both move buttons.
 */
#include "SelectColumnExt.h"

#include "MessageDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

TfrmSelectColumnExt::TfrmSelectColumnExt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectColumnExt"));
    setWindowTitle(QStringLiteral("Spalten wählen"));
    clbList = new QListWidget(this);
    clbList->setObjectName(QStringLiteral("clbList"));
    clbList->setAccessibleName(QStringLiteral("Spalten"));
    cbWithFieldName = new QCheckBox(QStringLiteral("Feldnamen anzeigen"), this);
    cbWithFieldName->setObjectName(QStringLiteral("cbWithFieldName"));
    cbWithFieldName->setAccessibleName(QStringLiteral("Feldnamen anzeigen"));
    cbWithFieldName->hide();
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setAccessibleName(QStringLiteral("OK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAccessibleName(QStringLiteral("Abbrechen"));
    BtnOben = new QPushButton(QStringLiteral("nach oben"), this);
    BtnOben->setObjectName(QStringLiteral("BtnOben"));
    BtnOben->setAccessibleName(QStringLiteral("nach oben"));
    BtnOben->setToolTip(QStringLiteral("Spalte nach oben verschieben"));
    BtnUnten = new QPushButton(QStringLiteral("nach unten"), this);
    BtnUnten->setObjectName(QStringLiteral("BtnUnten"));
    BtnUnten->setAccessibleName(QStringLiteral("nach unten"));
    BtnUnten->setToolTip(QStringLiteral("Spalte nach unten verschieben"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(clbList, 0, 0, 4, 1);
    grid->addWidget(BtnOben, 0, 1);
    grid->addWidget(BtnUnten, 1, 1);
    grid->setRowStretch(2, 1);
    grid->addWidget(cbWithFieldName, 4, 0, 1, 2);
    grid->addWidget(ButtonOK, 5, 0, Qt::AlignRight);
    grid->addWidget(ButtonCancel, 5, 1);
    // QDialog::accept is virtual, so this connection reaches the override below and its check;
    // reject leaves without it.
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnOben, &QPushButton::clicked, this, &TfrmSelectColumnExt::MoveUp);
    connect(BtnUnten, &QPushButton::clicked, this, &TfrmSelectColumnExt::MoveDown);
    connect(clbList, &QListWidget::currentRowChanged, this, &TfrmSelectColumnExt::selectionChanged);
    // No entry is current yet, so the move buttons start disabled until currentRowChanged fires.
    BtnOben->setEnabled(false);
    BtnUnten->setEnabled(false);
}

// Passing the list as parent appends the item and hands its ownership to the list. The tag is
// stored in the item, so it travels along when the entry is moved and still identifies the column
// afterwards.
void TfrmSelectColumnExt::AddColumn(const QString& caption, bool visible, int tag)
{
    auto* item = new QListWidgetItem(caption, clbList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, tag);
}

int TfrmSelectColumnExt::Count() const { return clbList->count(); }
// The index must lie in 0 to Count() - 1, since QListWidget::item returns null for others;
// CheckedAt and TagAt need the same.
QString TfrmSelectColumnExt::CaptionAt(int i) const { return clbList->item(i)->text(); }
bool TfrmSelectColumnExt::CheckedAt(int i) const { return clbList->item(i)->checkState() == Qt::Checked; }
int TfrmSelectColumnExt::TagAt(int i) const { return clbList->item(i)->data(Qt::UserRole).toInt(); }

// isHidden() asks for the box's own state, so after SetCheckBoxVisible(true) this is true even
// before the dialog is on screen.
bool TfrmSelectColumnExt::CheckBoxVisible() const { return !cbWithFieldName->isHidden(); }
void TfrmSelectColumnExt::SetCheckBoxVisible(bool on) { cbWithFieldName->setVisible(on); }
QString TfrmSelectColumnExt::CheckBoxCaption() const { return cbWithFieldName->text(); }
void TfrmSelectColumnExt::SetCheckBoxCaption(const QString& text) { cbWithFieldName->setText(text); }
bool TfrmSelectColumnExt::CheckBoxChecked() const { return cbWithFieldName->isChecked(); }
void TfrmSelectColumnExt::SetCheckBoxChecked(bool on) { cbWithFieldName->setChecked(on); }

// Without a current row both buttons go off and OnCanMove is not asked, as there is no tag to
// pass.
void TfrmSelectColumnExt::selectionChanged()
{
    const int row = clbList->currentRow();
    bool can = row >= 0;
    if (can && OnCanMove)
        can = OnCanMove(TagAt(row));
    BtnOben->setEnabled(can);
    BtnUnten->setEnabled(can);
}

void TfrmSelectColumnExt::MoveUp()
{
    const int row = clbList->currentRow();
    if (row <= 0)
        return;
    // takeItem hands the item over without deleting it, and insertItem gives it back to the list.
    // Selecting the new row lets a repeated click move the same entry on.
    QListWidgetItem* item = clbList->takeItem(row);
    clbList->insertItem(row - 1, item);
    clbList->setCurrentRow(row - 1);
}

void TfrmSelectColumnExt::MoveDown()
{
    const int row = clbList->currentRow();
    if (row < 0 || row >= clbList->count() - 1)
        return;
    // After the removal the later entries have moved up by one, so row + 1 lies behind the former
    // neighbour: with A, B, C and row 0, taking A leaves B, C, and inserting at 1 gives B, A, C.
    QListWidgetItem* item = clbList->takeItem(row);
    clbList->insertItem(row + 1, item);
    clbList->setCurrentRow(row + 1);
}

// Closes at the first ticked entry found. With none ticked, or an empty list, QDialog::accept is
// not called and the dialog stays open after the warning.
void TfrmSelectColumnExt::accept()
{
    for (int i = 0; i < Count(); ++i)
        if (CheckedAt(i)) {
            QDialog::accept();
            return;
        }
    ShowMessageDlg(QStringLiteral("Mindestens eine Spalte muss sichtbar sein"), mtWarning, mbOK);
}
