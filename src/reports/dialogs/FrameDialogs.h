#pragma once

#include "CellRahmenWork.h"
#include "PopUpForm.h"
#include "ReportDialogRules.h"

#include <QDialog>
#include <QPixmap>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// A frame drawn into a picture of that size, empty sides as dotted guides.
QPixmap FramePicture(int frame, const QSize& size);
// The picture of a frame picker button (36 x 13): the frame, a divider and a small arrow.
QPixmap FrameButtonPicture(int frame);
// "OK", "Abbrechen" and, with help, "&Hilfe" (opening the help) below a report dialog, named
// for the accessibility tree; OK and Cancel are left to the caller to connect.
class QDialogButtonBox;
QDialogButtonBox* ReportDialogButtons(QDialog* dlg, QPushButton*& ok, QPushButton*& cancel, QPushButton** help);
// A language text, or the fallback when there is none.
QString ReportDialogText(int id, const QString& fallback);

// The preview of the frame dialog: clicking one of its four triangles toggles that side.
class TRahmenPreview final : public QWidget {
    Q_OBJECT
public:
    explicit TRahmenPreview(TCellRahmen& frame, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {160, 90}; }

Q_SIGNALS:
    void sideClicked(TFrameSide side);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TCellRahmen& m_frame;
};

// "Rahmenlinien": a free frame, side by side in the chosen line style.
class TDialogCellRahmen final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogCellRahmen(QWidget* parent = nullptr);

    int RahmenTyp() const { return cr.RahmenTyp(); }
    void SetRahmenTyp(int frame);
    QString RahmenTypAsString() const { return cr.RahmenTypAsString(); }
    void SetRahmenTypAsString(const QString& text);

private:
    int style() const;
    void toggle(TFrameSide side);
    void changed();

    TCellRahmen cr;

    QListWidget* ListStil = nullptr;
    QLabel* LabelStil = nullptr;
    QPushButton* BtnOben = nullptr;
    QPushButton* BtnUnten = nullptr;
    QPushButton* BtnLinks = nullptr;
    QPushButton* BtnRechts = nullptr;
    QPushButton* BtnAlle = nullptr;
    QPushButton* BtnKeine = nullptr;
    TRahmenPreview* Preview = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};

// Predefined frames beside a frame picker button, plus the last one used and "Weitere ...".
// The result is the four-digit frame text.
class TPopUpFormVRahmen final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopUpFormVRahmen(QWidget* owner);

    bool DefaultVertikal() const { return m_vertikal; }
    void SetDefaultVertikal(bool vertikal);
    void SetIndex(const QString& value) override;

protected:
    void FormShow() override;
    void DeliverResult() override;

private:
    void fillButtons();
    void weitereClicked();

    bool m_vertikal = true;
    int m_lastFrame = 0;

    QToolButton* Buttons[8] = {};  // the last one: the remembered frame
    QPushButton* BtnWeitere = nullptr;
};
