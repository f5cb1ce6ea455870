#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TCalcFieldFrame;
class TFrameWahlGrpFunc;

// The preview of the column dialog: a sketch of the column between its neighbours.
class TNeuFeldPreview final : public QWidget {
    Q_OBJECT
public:
    explicit TNeuFeldPreview(QWidget* parent = nullptr);
    std::function<void(QPainter&)> OnPaint;
    QSize sizeHint() const override { return {260, 200}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

// "Neues Feld": one column of a user-defined report: title and its place, distances and
// width, line of a multi-line record, format, alignments, group function, and for a
// calculated column its name and formula.
class TDialogNeuFeld final : public QDialog {
    Q_OBJECT
public:
    enum Page { PageBerechnet, PageTitel, PageAnordnung, PageFormat, PageGrpFunc };

    explicit TDialogNeuFeld(QWidget* parent = nullptr);

    // Filled by the caller before showing, read after OK.
    bool CalcField = false;
    int WertTyp = 0;  // 0 text, 1 number, 2 date/time, 5 logical
    QString FieldName;
    QString Titel;
    QString Format;
    QString Xpos;  // "x1", or "x1;x2" with the title in the row
    QString YPos;  // line of a multi-line record; empty for line 1
    double Breite = 0;
    bool PosTitelZeile = false;
    bool AbstStandard = true;
    int AusrFeld = 0;  // 0 left, 1 right, 2 centred
    int AusrTitel = 0;
    int GrpFunc = 0;
    double WertFloat = 12345.67;
    QDateTime WertDatum = QDateTime::currentDateTime();
    bool WertBool = true;

    void ClearFields();
    void AddField(const QString& name);
    // The fields and other report values a calculated column's formula may use.
    void SetFieldLists(const QStringList& fields, const QStringList& others);
    // A calculated column's formula, shown before and read after OK.
    void SetFormel(const QString& formula);
    QString Formel() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    void OKBtnClick();
    void applyEnabling();
    void btnFormatClick();
    QString sampleValue() const;
    void pbPaint(QPainter& p);

    QLabel* LabelPrompt = nullptr;
    QTabWidget* Pages = nullptr;
    QLineEdit* EditName = nullptr;
    TCalcFieldFrame* CalcFieldFrame = nullptr;
    QLineEdit* EditTitel = nullptr;
    QRadioButton* rbTitelKopf = nullptr;
    QRadioButton* rbTitelZeile = nullptr;
    QLineEdit* EditX1 = nullptr;
    QLineEdit* EditX2 = nullptr;
    QDoubleSpinBox* EditBreite = nullptr;
    QCheckBox* cbAbstStandard = nullptr;
    QCheckBox* cbZeile = nullptr;
    QSpinBox* EditZeile = nullptr;
    QLineEdit* EditFormat = nullptr;
    QPushButton* btnFormat = nullptr;
    QComboBox* cbAusrFeld = nullptr;
    QComboBox* cbAusrTitel = nullptr;
    TFrameWahlGrpFunc* FrameGrpFunc = nullptr;
    TNeuFeldPreview* pb = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
