/*
 * Shows eight group functions in a list and two help labels that follow the mouse or the current
 * row. A click raises clicked with the row; the popup turns that row into a display text, stores
 * it as its index and closes with mrOk. List row, text offset and TGrpFunc value are the same
 * number, so the entries cannot be reordered on their own.
 */
#include "GrpFuncPickers.h"

#include "FrameDialogs.h"
#include "MessageDlg.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Default texts for 3050 to 3057, in list order. GrpFuncText indexes this array directly, so its
// argument has to lie between 0 and 7.
const char* const kGrpFuncFallback[8] = {"keine", "Summe", "Mittelwert", "% Gesamt", "% Gruppe", "Anzahl",
                                         "Wert der Gruppe", "Wert"};

QString helpLine(int id)
{
    // The language texts write a line break as a backslash followed by n; the label needs a real
    // newline.
    return ReportDialogText(id, QString()).replace(QLatin1String("\\n"), QLatin1String("\n"));
}

}  // namespace

QString TFrameWahlGrpFunc::GrpFuncText(int index)
{
    return ReportDialogText(3050 + index, QString::fromUtf8(kGrpFuncFallback[index]));
}

TFrameWahlGrpFunc::TFrameWahlGrpFunc(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListGrpFunc = new QListWidget(this);
    ListGrpFunc->setObjectName(QStringLiteral("ListGrpFunc"));
    ListGrpFunc->setAccessibleName(QStringLiteral("Gruppenfunktion"));
    // Without mouse tracking itemEntered would fire only while a button is held down.
    ListGrpFunc->setMouseTracking(true);
    for (int i = 0; i < 8; ++i)
        ListGrpFunc->addItem(GrpFuncText(i));
    layout->addWidget(ListGrpFunc);
    LabelHilfe1 = new QLabel(this);
    LabelHilfe1->setObjectName(QStringLiteral("LabelHilfe1"));
    LabelHilfe2 = new QLabel(this);
    LabelHilfe1->setWordWrap(true);
    LabelHilfe2->setWordWrap(true);
    layout->addWidget(LabelHilfe1);
    layout->addWidget(LabelHilfe2);
    connect(ListGrpFunc, &QListWidget::itemEntered, this,
            [this](QListWidgetItem* item) { showHelp(ListGrpFunc->row(item)); });
    // Covers keyboard movement and Init. Qt passes -1 when no row is current, which showHelp
    // answers with empty labels.
    connect(ListGrpFunc, &QListWidget::currentRowChanged, this, &TFrameWahlGrpFunc::showHelp);
    connect(ListGrpFunc, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ListGrpFunc->setCurrentItem(item);
        Q_EMIT clicked(ListGrpFunc->row(item));
    });
}

void TFrameWahlGrpFunc::Init(TGrpFunc grpFunc)
{
    ListGrpFunc->setCurrentRow(int(grpFunc));
}

TGrpFunc TFrameWahlGrpFunc::GrpFunc() const
{
    // With no current row the list gives -1, which is bounded to 0, the "none" entry.
    return TGrpFunc(qBound(0, ListGrpFunc->currentRow(), 7));
}

void TFrameWahlGrpFunc::showHelp(int index)
{
    LabelHilfe1->setText(index < 0 ? QString() : helpLine(13050 + index));
    LabelHilfe2->setText(index < 0 ? QString() : helpLine(13070 + index));
}

TPopUpFormWahlGrpFunc::TPopUpFormWahlGrpFunc(QWidget* owner)
    : TPopUpForm(owner, QStringLiteral("PopUpFormWahlGrpFunc"), QSize(260, 260))
{
    SetResizable(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Frame = new TFrameWahlGrpFunc(this);
    Frame->setObjectName(QStringLiteral("Frame"));
    layout->addWidget(Frame);
    connect(Frame, &TFrameWahlGrpFunc::clicked, this, [this](int index) {
        // The base version is called by name because the override would look the text up again and
        // reset the row.
        TPopUpForm::SetIndex(index == 0 ? ReportDialogText(1005, QStringLiteral("keine")) : TFrameWahlGrpFunc::GrpFuncText(index));
        ClosePopup(mrOk);
    });
}

void TPopUpFormWahlGrpFunc::SetIndex(const QString& value)
{
    // the grid shows "none" as text 1005, the list as text 3050
    const QString none = ReportDialogText(1005, QStringLiteral("keine"));
    const QString shown = value == TFrameWahlGrpFunc::GrpFuncText(0) ? none : value;
    TPopUpForm::SetIndex(shown);
    // Row 0 stays selected for "none" in either wording and for a text that matches no entry.
    int row = 0;
    for (int i = 1; i < 8; ++i)
        if (TFrameWahlGrpFunc::GrpFuncText(i) == value)
            row = i;
    // Changing the row refreshes the help but does not raise clicked, so the popup stays open.
    Frame->Init(TGrpFunc(row));
}
