/*
 * Draws cell frames and lets the user choose one, either from preset buttons in a popup or side by
 * side in a dialog. A frame travels as a number with one decimal digit per side, or as its text
 * form. A click on a preset puts that text into the popup's index and closes with mrOk, while
 * "Weitere ..." runs the dialog and takes the text from there. In the dialog, buttons and preview
 * clicks change the one TCellRahmen that the preview draws by reference. The last frame delivered
 * is stored and offered again on the eighth button.
 */
#include "FrameDialogs.h"

#include "CellRahmenDraw.h"
#include "DialogRunner.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "SaveDlgValues.h"
#include "Sprache.h"
#include "VarodanError.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Both a missing string table and an empty entry lead to the fallback, so the result is empty only
// if the fallback is.
QString ReportDialogText(int id, const QString& fallback)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = s ? s->LoadStr(id) : QString();
    return text.isEmpty() ? fallback : text;
}

// The box and its buttons belong to dlg through Qt's parent chain, so callers must not delete
// them. Passing null for help leaves the help button out. The caller still has to put the box into
// a layout.
QDialogButtonBox* ReportDialogButtons(QDialog* dlg, QPushButton*& ok, QPushButton*& cancel, QPushButton** help)
{
    auto* box = new QDialogButtonBox(dlg);
    // The roles decide which signal a button raises: AcceptRole ends in accepted() and RejectRole
    // in rejected(), which is what callers connect to.
    ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel = box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    ok->setAccessibleName(QStringLiteral("OK"));
    cancel->setAccessibleName(QStringLiteral("Abbrechen"));
    if (help) {
        *help = box->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
        (*help)->setObjectName(QStringLiteral("HelpBtn"));
        (*help)->setAccessibleName(QStringLiteral("Hilfe"));
        QObject::connect(*help, &QPushButton::clicked, dlg, [] { ShowHelpContext(0); });
    }
    return box;
}

// Keeps a margin of 3 pixels on each side: for a size of 29 x 17 the frame is drawn in a rectangle
// of 23 x 11 that starts at (3, 3).
QPixmap FramePicture(int frame, const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    TCellRahmen cr;
    cr.SetRahmenTyp(frame);
    cr.SetDrawEmptyLines(true);
    QPainter p(&pm);
    DrawRahmen(cr, p, QRect(QPoint(3, 3), size - QSize(6, 6)));
    return pm;
}

QPixmap FrameButtonPicture(int frame)
{
    QPixmap pm(36, 13);
    pm.fill(Qt::transparent);
    TCellRahmen cr;
    cr.SetRahmenTyp(frame);
    cr.SetDrawEmptyLines(true);
    QPainter p(&pm);
    // A QRect made from two corner points includes both, so this is 23 x 11 pixels, the same area
    // that a 29 x 17 FramePicture() gives its frame.
    DrawRahmen(cr, p, QRect(QPoint(1, 1), QPoint(23, 11)));
    p.setPen(Qt::gray);
    p.drawLine(27, 1, 27, 12);
    p.setPen(Qt::white);
    p.drawLine(28, 1, 28, 12);
    p.setPen(Qt::black);
    // The lines run from x = 30 to 34 at y = 5, from 31 to 33 at y = 6, and end in the single
    // pixel 32 at y = 7.
    for (int y = 5; y <= 7; ++y)  // the arrow, narrowing downwards
        p.drawLine(30 + (y - 5), y, 34 - (y - 5), y);
    return pm;
}

// -- preview

TRahmenPreview::TRahmenPreview(TCellRahmen& frame, QWidget* parent) : QWidget(parent), m_frame(frame)
{
    setAccessibleName(QStringLiteral("Vorschau"));
    setMinimumSize(120, 70);
}

// Reads m_frame afresh on each paint, so a change to the dialog's frame shows as soon as update()
// has been called. The frame is drawn last, over the corner marks and the sample text.
void TRahmenPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x82, 0x87, 0x90));  // colour value 9471874, red in the low byte
    // A one-pixel pen puts the right and bottom edges one pixel outside the given rectangle;
    // without the -1 they would be clipped.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // At 160 x 90 this spans (10, 10) to (149, 79), which leaves 10 pixels all round for the
    // border and the corner marks.
    const QRect inner(QPoint(10, 10), QPoint(width() - 11, height() - 11));
    p.setPen(Qt::gray);
    for (const QPoint& c : {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
        // The marks point away from the rectangle: at the top left both steps are -1, so the lines
        // run from (10, 10) to (6, 10) and to (10, 6).
        const int dx = c.x() == inner.left() ? -1 : 1, dy = c.y() == inner.top() ? -1 : 1;
        p.drawLine(c, c + QPoint(4 * dx, 0));
        p.drawLine(c, c + QPoint(0, 4 * dy));
    }
    p.setPen(Qt::black);
    p.drawText(inner, Qt::AlignCenter, QStringLiteral("Text"));
    DrawRahmen(m_frame, p, inner);
}

void TRahmenPreview::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The hit test gets the whole widget rectangle, not the inset one used for painting, so clicks
    // in the margin are tested too. A position that yields no side emits nothing.
    if (const std::optional<TFrameSide> side = FrameSideAt(QRectF(rect()), e->position()))
        Q_EMIT sideClicked(*side);
}

// -- frame dialog

TDialogCellRahmen::TDialogCellRahmen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogCellRahmen"));
    setWindowTitle(QStringLiteral("Rahmenlinien"));
    cr.SetDrawEmptyLines(true);
    auto* grid = new QGridLayout(this);

    ListStil = new QListWidget(this);
    ListStil->setAccessibleName(QStringLiteral("Linienart"));
    const QStringList styles{QStringLiteral("keine Linie"), QStringLiteral("dünne Linie"), QStringLiteral("dicke Linie"),
                             QStringLiteral("doppelte Linie")};
    // The row number doubles as the style digit: 0 none, 1 thin, 2 thick, 3 double. style() hands
    // the row straight to the frame functions, so reordering this list would change what gets
    // drawn.
    for (int i = 0; i < styles.size(); ++i) {
        auto* item = new QListWidgetItem(ListStil);
        item->setData(Qt::AccessibleTextRole, styles[i]);
        item->setToolTip(styles[i]);
        if (i == 0) {
            item->setText(styles[i]);
        } else {  // a line sample
            QPixmap pm(80, 12);
            pm.fill(Qt::transparent);
            TCellRahmen sample;
            sample.SetoTyp(i);
            QPainter p(&pm);
            DrawRahmen(sample, p, QRect(2, 5, 76, 6));
            item->setIcon(QIcon(pm));
        }
    }
    ListStil->setIconSize(QSize(80, 12));
    ListStil->setFixedWidth(110);
    // Selected before the signal is connected, so the label below has to be given the matching
    // text itself.
    ListStil->setCurrentRow(1);
    LabelStil = new QLabel(styles[1], this);
    connect(ListStil, &QListWidget::currentRowChanged, this,
            [this, styles](int row) { LabelStil->setText(styles.value(row)); });
    grid->addWidget(new QLabel(QStringLiteral("Linienart:"), this), 0, 0);
    grid->addWidget(ListStil, 1, 0, 4, 1);
    grid->addWidget(LabelStil, 5, 0);

    Preview = new TRahmenPreview(cr, this);
    Preview->setObjectName(QStringLiteral("Preview"));
    connect(Preview, &TRahmenPreview::sideClicked, this, &TDialogCellRahmen::toggle);
    // A side button ends in the same toggle() as a click on that side of the preview, so both ways
    // follow one rule.
    const auto sideButton = [this](const QString& caption, TFrameSide side) {
        auto* b = new QPushButton(caption, this);
        b->setAccessibleName(caption);
        connect(b, &QPushButton::clicked, this, [this, side] { toggle(side); });
        return b;
    };
    BtnOben = sideButton(QStringLiteral("Linie oben"), TFrameSide::Oben);
    BtnOben->setObjectName(QStringLiteral("BtnOben"));
    BtnUnten = sideButton(QStringLiteral("Linie unten"), TFrameSide::Unten);
    BtnLinks = sideButton(QStringLiteral("Linie links"), TFrameSide::Links);
    BtnRechts = sideButton(QStringLiteral("Linie rechts"), TFrameSide::Rechts);
    BtnAlle = new QPushButton(QStringLiteral("alle Linien"), this);
    BtnAlle->setObjectName(QStringLiteral("BtnAlle"));
    BtnAlle->setAccessibleName(BtnAlle->text());
    connect(BtnAlle, &QPushButton::clicked, this, [this] {
        // The style is read at the moment of the click, so a later change in the list leaves lines
        // already set as they are.
        cr.SetRahmenTyp(AllFrameLines(style()));
        changed();
    });
    BtnKeine = new QPushButton(QStringLiteral("keine Linien"), this);
    BtnKeine->setAccessibleName(BtnKeine->text());
    connect(BtnKeine, &QPushButton::clicked, this, [this] {
        cr.SetRahmenTyp(0);
        changed();
    });
    grid->addWidget(BtnOben, 0, 2);
    grid->addWidget(BtnLinks, 1, 1);
    grid->addWidget(Preview, 1, 2, 3, 1);
    grid->addWidget(BtnRechts, 1, 3);
    grid->addWidget(BtnUnten, 4, 2);
    grid->addWidget(BtnAlle, 5, 1);
    grid->addWidget(BtnKeine, 5, 3);

    QDialogButtonBox* box = ReportDialogButtons(this, OKBtn, CancelBtn, nullptr);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(box, 6, 0, 1, 4);
}

void TDialogCellRahmen::SetRahmenTyp(int frame)
{
    cr.SetRahmenTyp(frame);
    changed();
}

void TDialogCellRahmen::SetRahmenTypAsString(const QString& text)
{
    cr.SetRahmenTyp(FrameOfText(text));
    changed();
}

// currentRow() is -1 when no row is current; that is treated as style 0, since a negative value is
// no style digit.
int TDialogCellRahmen::style() const
{
    return qMax(0, ListStil->currentRow());
}

// ToggleFrameSide() computes a whole new frame number from the current one, the side and the
// selected style, and that number replaces the old one.
void TDialogCellRahmen::toggle(TFrameSide side)
{
    cr.SetRahmenTyp(ToggleFrameSide(cr.RahmenTyp(), side, style()));
    changed();
}

// The preview looks at cr itself, so a repaint is enough. Code that changes cr after construction
// must call this, or the old frame stays visible.
void TDialogCellRahmen::changed()
{
    Preview->update();
}

// -- frame popup

namespace {

// The hint is kept as UTF-8 bytes because of its umlauts; fillButtons() converts it with
// fromUtf8().
struct PresetFrame {
    int frame;
    const char* hint;
};

// From the thousands down to the ones, the digits stand for left, right, top and bottom. 2200 is
// 2000 + 200, thick on the left and right; 11 in the other table is 10 + 1, thin at the top and
// bottom. Both tables need seven entries, as fillButtons() indexes 0 to 6 in either.
const PresetFrame kVertikal[7] = {{0, "keine Linien"},
                                  {1000, "dünne Linie links"},
                                  {100, "dünne Linie rechts"},
                                  {1100, "dünne Linie links und rechts"},
                                  {2000, "dicke Linie links"},
                                  {200, "dicke Linie rechts"},
                                  {2200, "dicke Linie links und rechts"}};
const PresetFrame kHorizontal[7] = {{0, "keine Linien"},
                                    {1, "dünne Linie unten"},
                                    {10, "dünne Linie oben"},
                                    {11, "dünne Linie oben und unten"},
                                    {2, "dicke Linie unten"},
                                    {20, "dicke Linie oben"},
                                    {3, "dopplete Linie unten"}};

}  // namespace

TPopUpFormVRahmen::TPopUpFormVRahmen(QWidget* owner) : TPopUpForm(owner, QStringLiteral("PopUpFormVRahmen"), QSize(150, 110))
{
    SetResizable(false);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    for (int i = 0; i < 8; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Buttons%1").arg(i + 1));
        b->setIconSize(QSize(29, 17));
        b->setAutoRaise(true);
        // The frame is read from the button's property at click time, so fillButtons() can swap
        // the presets without reconnecting anything.
        connect(b, &QToolButton::clicked, this, [this, b] {
            TPopUpForm::SetIndex(FrameText(b->property("frame").toInt()));
            ClosePopup(mrOk);
        });
        grid->addWidget(b, i / 4, i % 4);
        Buttons[i] = b;
    }
    BtnWeitere = new QPushButton(QStringLiteral("Weitere ..."), this);
    BtnWeitere->setObjectName(QStringLiteral("BtnWeitere"));
    BtnWeitere->setToolTip(QStringLiteral("weitere frei definierbare Rahmentypen"));
    BtnWeitere->setAccessibleName(QStringLiteral("Weitere"));
    connect(BtnWeitere, &QPushButton::clicked, this, &TPopUpFormVRahmen::weitereClicked);
    grid->addWidget(BtnWeitere, 2, 0, 1, 4);
    TPopUpForm::SetIndex(FrameText(0));
    fillButtons();
}

void TPopUpFormVRahmen::SetDefaultVertikal(bool vertikal)
{
    m_vertikal = vertikal;
    fillButtons();
}

// Going through the number and back gives the index the text form that FrameText() produces, the
// same one the preset buttons set.
void TPopUpFormVRahmen::SetIndex(const QString& value)
{
    TPopUpForm::SetIndex(FrameText(FrameOfText(value)));
}

// Must run again after a change to m_vertikal or m_lastFrame, since the buttons hold their own
// copies of frame, icon and hint.
void TPopUpFormVRahmen::fillButtons()
{
    const PresetFrame* presets = m_vertikal ? kVertikal : kHorizontal;
    for (int i = 0; i < 8; ++i) {
        const int frame = i < 7 ? presets[i].frame : m_lastFrame;
        const QString hint = i < 7 ? QString::fromUtf8(presets[i].hint) : QStringLiteral("zuletzt benutzte Linie");
        Buttons[i]->setProperty("frame", frame);
        Buttons[i]->setIcon(QIcon(FramePicture(frame, QSize(29, 17))));
        Buttons[i]->setToolTip(hint);
        Buttons[i]->setAccessibleName(hint);
    }
}

// The stored frame is read at each show, so a choice made in another popup in the meantime turns
// up here. The buttons are refilled at the end because they still carry the previous m_lastFrame.
void TPopUpFormVRahmen::FormShow()
{
    TPopUpForm::FormShow();
    try {
        TSaveDlgValues values(QStringLiteral("PopupRahmen"));
        values.Open();
        m_lastFrame = values.ReadInteger(QStringLiteral("LastFrame"), 0);
        values.Close();
    } catch (const VarodanError&) {
        m_lastFrame = 0;  // nothing remembered is no reason to refuse the choice
    }
    fillButtons();
}

// The index holds the text of a preset as well as that of the dialog, so this one write covers
// both ways of choosing.
void TPopUpFormVRahmen::DeliverResult()
{
    try {
        TSaveDlgValues values(QStringLiteral("PopupRahmen"));
        values.Open();
        values.WriteInteger(QStringLiteral("LastFrame"), FrameOfText(Index()));
        values.Close();
    } catch (const VarodanError&) {
        // the remembered frame is a convenience; the choice itself still goes out
    }
    TPopUpForm::DeliverResult();
}

// The dialog starts from the current index. Closing is held off while it runs and has to be
// allowed again before ClosePopup() is called.
void TPopUpFormVRahmen::weitereClicked()
{
    TDialogCellRahmen dlg(this);
    dlg.SetRahmenTypAsString(Index());
    SetPreventClose(true);
    const int result = RunDialog(dlg);
    SetPreventClose(false);
    TPopUpForm::SetIndex(dlg.RahmenTypAsString());
    if (result == QDialog::Accepted)
        ClosePopup(mrOk);
}
