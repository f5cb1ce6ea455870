/*
 * Lets the user pick a picture, size and shift it in millimetres, and turns the result into the
 * picture text of a report section. Values go from the section text into the public fields, into
 * the edits on show, and on OK back into the fields, from which the new text is composed. The
 * picture itself is kept in the database under its file name. Its pixel ratio couples width and
 * height; two flags stop that coupling while the code sets the edits itself.
 */
#include "DialogRepGrafik.h"

#include "ConnectionFactory.h"
#include "DialogRunner.h"
#include "FrameDialogs.h"
#include "GlobalFunctions.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "PictureDB.h"
#include "ReportDialogRules.h"
#include "VarodanError.h"
#include "ZahlEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Values are held to 0.1 mm, so 16.875 comes back as 16.9. Sizes start at 0, while offsets may be
// negative.
QDoubleSpinBox* mmEdit(QWidget* parent, const QString& name, double min)
{
    auto* e = new TZahlSpinBox(parent);
    e->setAccessibleName(name);
    e->setDecimals(1);
    e->setRange(min, 1000);
    e->setSuffix(QStringLiteral(" mm"));
    return e;
}

}  // namespace

TDialogRepGrafik::TDialogRepGrafik(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogRepGrafik"));
    setWindowTitle(QStringLiteral("Grafik einfügen / bearbeiten"));
    auto* grid = new QGridLayout(this);
    Preview = new QLabel(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setAccessibleName(QStringLiteral("Vorschau"));
    Preview->setFixedSize(200, 140);
    Preview->setAlignment(Qt::AlignCenter);
    Preview->setFrameShape(QFrame::Box);
    grid->addWidget(Preview, 0, 0, 3, 1);

    BtnDatei = new QPushButton(QStringLiteral("Grafikdatei wählen"), this);
    BtnDatei->setAccessibleName(BtnDatei->text());
    connect(BtnDatei, &QPushButton::clicked, this, [this] {
        const QString path = RunOpenFileDialog(this, BtnDatei->text(), {},
                                               QStringLiteral("Grafik (*.png *.jpg *.jpeg *.bmp *.ico)"));
        if (!path.isEmpty())
            LoadPictureFile(path);
    });
    grid->addWidget(BtnDatei, 0, 1);
    LabelOriginal = new QLabel(QStringLiteral("Originalabmessungen:"), this);
    grid->addWidget(LabelOriginal, 1, 1);

    auto* form = new QFormLayout;
    EditGrafikB = mmEdit(this, QStringLiteral("Breite"), 0);
    EditGrafikB->setObjectName(QStringLiteral("EditGrafikB"));
    EditGrafikH = mmEdit(this, QStringLiteral("Höhe"), 0);
    EditGrafikH->setObjectName(QStringLiteral("EditGrafikH"));
    EditOffsX = mmEdit(this, QStringLiteral("Verschiebung horizontal"), -1000);
    EditOffsY = mmEdit(this, QStringLiteral("Verschiebung vertikal"), -1000);
    EditOffsY->setObjectName(QStringLiteral("EditOffsY"));
    form->addRow(QStringLiteral("Breite:"), EditGrafikB);
    form->addRow(QStringLiteral("Höhe:"), EditGrafikH);
    CBRatio = new QCheckBox(QStringLiteral("Seitenverhältnis beibehalten"), this);
    CBRatio->setObjectName(QStringLiteral("CBRatio"));
    CBRatio->setAccessibleName(CBRatio->text());
    CBRatio->setChecked(true);
    form->addRow(CBRatio);
    form->addRow(QStringLiteral("Verschiebung x:"), EditOffsX);
    form->addRow(QStringLiteral("Verschiebung y:"), EditOffsY);
    grid->addLayout(form, 2, 1);
    connect(EditGrafikB, &QDoubleSpinBox::valueChanged, this, &TDialogRepGrafik::widthChanged);
    connect(EditGrafikH, &QDoubleSpinBox::valueChanged, this, &TDialogRepGrafik::heightChanged);

    QDialogButtonBox* box = ReportDialogButtons(this, OKBtn, CancelBtn, &HelpBtn);
    connect(OKBtn, &QPushButton::clicked, this, &TDialogRepGrafik::okClicked);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    grid->addWidget(box, 3, 0, 1, 2);
}

void TDialogRepGrafik::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (dname.isEmpty())
        return;
    QImage image;
    if (!TPictureDB(DatabaseConnection()).LoadPicture(image, dname) || image.height() == 0)
        return;  // an unknown picture leaves the preview empty and the edits at 0
    // Sets the ratio that later size changes rely on; setSizes then restores the stored pair
    // without forcing it into the picture's proportions.
    showPicture(image);
    setSizes(SizeX, SizeY);
    EditOffsX->setValue(OffsX);
    EditOffsY->setValue(OffsY);
}

bool TDialogRepGrafik::LoadPictureFile(const QString& path)
{
    QImage image(path);
    if (image.isNull() || image.height() == 0) {
        ShowErrorMsg(QStringLiteral("Die Grafikdatei \"%1\" kann nicht gelesen werden.").arg(QFileInfo(path).fileName()));
        return false;
    }
    try {
        // Stored at once, not on OK, so the picture stays in the database if the dialog is
        // cancelled. dname changes only after this has succeeded; on an error the dialog keeps the
        // previous picture.
        TPictureDB(DatabaseConnection()).SavePictureFromFile(path, image.width(), image.height());
    } catch (const VarodanError& e) {
        ShowErrorMsg(e.message());
        return false;
    }
    dname = QFileInfo(path).fileName();
    showPicture(image);
    // A picture of 600 x 400 pixels has the ratio 1.5 and starts at 30 x 20 mm.
    setSizes(30, 30 / m_ratio);
    return true;
}

void TDialogRepGrafik::showPicture(const QImage& image)
{
    Preview->setPixmap(QPixmap::fromImage(image).scaled(Preview->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
    LabelOriginal->setText(QStringLiteral("Originalabmessungen: %1 x %2 Pixel").arg(image.width()).arg(image.height()));
    // The cast prevents integer division, which would make 600 x 400 a ratio of 1. The height must
    // not be 0; both callers check that first.
    m_ratio = double(image.width()) / image.height();
}

void TDialogRepGrafik::setSizes(double width, double height)
{
    // With the flags on, setting the width would recompute the height and setting the height would
    // then recompute the width, so a pair out of proportion would be lost.
    DoEditGrafikBChange = DoEditGrafikHChange = false;
    EditGrafikB->setValue(width);
    EditGrafikH->setValue(height);
    DoEditGrafikBChange = DoEditGrafikHChange = true;
}

void TDialogRepGrafik::widthChanged(double width)
{
    if (!DoEditGrafikBChange || !CBRatio->isChecked())
        return;
    // Setting the height emits valueChanged too; without the flag heightChanged would compute the
    // width back from a rounded height. At ratio 3, a width of 10 goes with a height of 3.3, which
    // would turn the width into 9.9.
    DoEditGrafikHChange = false;
    EditGrafikH->setValue(PictureHeightFor(width, m_ratio, EditGrafikH->value()));
    DoEditGrafikHChange = true;
}

void TDialogRepGrafik::heightChanged(double height)
{
    if (!DoEditGrafikHChange || !CBRatio->isChecked())
        return;
    DoEditGrafikBChange = false;
    EditGrafikB->setValue(PictureWidthFor(height, m_ratio, EditGrafikB->value()));
    DoEditGrafikBChange = true;
}

void TDialogRepGrafik::okClicked()
{
    // Only OK copies the edits into the fields; PictureText reads the fields, so it needs this
    // step first.
    SizeX = EditGrafikB->value();
    SizeY = EditGrafikH->value();
    OffsX = EditOffsX->value();
    OffsY = EditOffsY->value();
    accept();
}

QString TDialogRepGrafik::PictureText() const
{
    return ComposePictureText({dname, SizeX, SizeY, OffsX, OffsY}, QLocale());
}

void TDialogRepGrafik::EditSectionPicture(QWidget* parent, QPlainTextEdit* section)
{
    TDialogRepGrafik dlg(parent);
    // Other text in the section leaves the dialog without a picture, and OK then replaces the
    // whole section text.
    if (IsPictureText(section->toPlainText())) {
        const TPictureText p = ParsePictureText(section->toPlainText());
        dlg.dname = p.FileName;
        dlg.SizeX = p.SizeX;
        dlg.SizeY = p.SizeY;
        dlg.OffsX = p.OffsX;
        dlg.OffsY = p.OffsY;
    }
    if (RunDialog(dlg) == QDialog::Accepted)
        section->setPlainText(dlg.PictureText());
}
