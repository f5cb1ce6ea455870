#pragma once

#include <QDialog>
#include <QImage>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Grafik einfügen / bearbeiten": a picture for a header or footer section, stored in table
// Pictures under its file name; its size and offset in the report in millimetres.
class TDialogRepGrafik final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogRepGrafik(QWidget* parent = nullptr);

    // Set by the caller before showing, read after OK.
    QString dname;
    double SizeX = 0;
    double SizeY = 0;
    double OffsX = 0;
    double OffsY = 0;

    double Ratio() const { return m_ratio; }
    // Takes a picture file: preview, original size, 30 mm wide in proportion, and the file
    // stored under its name. False (with a message) when it cannot be read or stored.
    bool LoadPictureFile(const QString& path);
    // The picture text of the values after OK.
    QString PictureText() const;
    // A section's picture edited in this dialog: a picture text in the section fills it, and
    // after OK the section holds the new picture text.
    static void EditSectionPicture(QWidget* parent, QPlainTextEdit* section);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showPicture(const QImage& image);
    void setSizes(double width, double height);
    void widthChanged(double width);
    void heightChanged(double height);
    void okClicked();

    double m_ratio = 0;
    bool DoEditGrafikBChange = true;
    bool DoEditGrafikHChange = true;

    QLabel* Preview = nullptr;
    QLabel* LabelOriginal = nullptr;
    QPushButton* BtnDatei = nullptr;
    QDoubleSpinBox* EditGrafikB = nullptr;
    QDoubleSpinBox* EditGrafikH = nullptr;
    QDoubleSpinBox* EditOffsX = nullptr;
    QDoubleSpinBox* EditOffsY = nullptr;
    QCheckBox* CBRatio = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
