/*
 * Implements the base of the child windows, which draw their own caption bar and sizing border and
 * live in a QMdiSubWindow or stand alone. Moving, sizing and storing bounds go through frame(),
 * which picks the widget that really has the position, while m_geometry decides the bounds. The
 * first show or activation runs FormShow once, which loads the stored bounds; closing saves them
 * again, and each of these steps is announced by a shell message. Caption bar and border parts
 * only forward mouse events, and the drag state is kept in the form. Commands and filter dialogs
 * are hooks for derived windows.
 */
#include "VroChildForm.h"

#include "DialogRunner.h"
#include "ExceptionText.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "FilterDialog.h"
#include "FilterFrame.h"

#include "Drawing.h"
#include "ExtIniFile.h"
#include "MessageDlg.h"
#include "ProgramInfo.h"
#include "ShellMsg.h"
#include "VarodanError.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>

#include <exception>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kBorder = 7;
constexpr int kHeaderHeight = 26;
constexpr int kBoxWidth = 24;
const QColor kActiveCaption(228, 217, 214);
const QColor kCloseHover(232, 17, 35);
const QColor kMaximizeHover(229, 229, 229);

// The registry store has a fixed key built from the product name and ignores fileName; the other
// kind uses fileName alone.
std::unique_ptr<TExtIniFile> openGeometryStore(TExtIniTyp typ, const QString& fileName)
{
    if (typ == TExtIniTyp::teRegistry)
        return std::make_unique<TExtIniFile>(
            RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"), typ);
    return std::make_unique<TExtIniFile>(QString(), fileName, typ);
}

// The close and the maximise box of the caption bar, painted as the window draws them.
class TCaptionBox final : public QAbstractButton {
public:
    enum Kind { Close, Maximize };
    // The box keeps a reference to the form's geometry and reads IsMaximized while painting, so a
    // change of state needs no more than an update().
    TCaptionBox(Kind kind, const TChildGeometry& geometry, QWidget* parent)
        : QAbstractButton(parent), m_kind(kind), m_geometry(geometry)
    {
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint the box when the mouse enters or leaves it; the hover colours in
        // paintEvent depend on that.
        setAttribute(Qt::WA_Hover);
        setFixedSize(kBoxWidth, kHeaderHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The box is drawn into an image so that ZeichneUnscharf works on the finished symbol
        // before it reaches the screen. The inner block ends the painter on the image before the
        // image is used.
        QImage image(size(), QImage::Format_RGB32);
        {
            QPainter p(&image);
            const bool hover = underMouse();
            const int w = width();
            // A quarter of the width is the margin: for 24 pixels it is 6, so the cross runs from
            // 6 to 18 in both directions.
            const int a = w / 4;
            if (m_kind == Close) {
                p.fillRect(image.rect(), hover ? kCloseHover : Qt::white);
                p.setPen(hover ? Qt::white : Qt::black);
                p.drawLine(a, a, w - a, w - a);
                p.drawLine(a, w - a, w - a, a);
            } else {
                p.fillRect(image.rect(), hover ? kMaximizeHover : Qt::white);
                p.setPen(Qt::black);
                p.setBrush(hover ? kMaximizeHover : Qt::white);
                // With a width of 24, b is 2 and c is 18. The maximised symbol is two boxes, 8,6
                // to 18,16 and 6,8 to 16,18; the second is filled and covers part of the first, so
                // it appears in front. The normal symbol is one box from 6,6 to 18,18.
                const int b = w / 10;
                const int c = w - a;
                // Rectangles as the window system draws them: right and bottom exclusive.
                const auto box = [&](int l, int t, int r, int bt) { p.drawRect(QRect(l, t, r - l - 1, bt - t - 1)); };
                if (m_geometry.IsMaximized) {
                    box(a + b, a, c, c - b);
                    box(a, a + b, c - b, c);
                } else {
                    box(a, a, c, c);
                }
            }
            ZeichneUnscharf(p, image.rect(), 5);
        }
        QPainter(this).drawImage(0, 0, image);
    }

private:
    Kind m_kind;
    const TChildGeometry& m_geometry;
};

}  // namespace

// The caption bar: shows the window caption and moves the window while dragged.
class TChildCaptionBar final : public QWidget {
public:
    explicit TChildCaptionBar(TvroChildForm* form, QWidget* parent) : QWidget(parent), m_form(form)
    {
        setObjectName(QStringLiteral("PanelHeader"));
        setAccessibleName(QStringLiteral("Titelleiste"));
        setFixedHeight(kHeaderHeight);
    }
    void setActive(bool active)
    {
        m_active = active;
        update();
    }
    bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_active ? kActiveCaption : Qt::white);
        p.setPen(Qt::black);
        // Keeps 6 pixels free on the left and 52 on the right, the two boxes of 24 plus a gap of
        // 4, so a long title is elided before it runs under them.
        const QRect text = rect().adjusted(6, 0, -2 * kBoxWidth - 4, 0);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   fontMetrics().elidedText(m_form->windowTitle(), Qt::ElideRight, text.width()));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Global positions are passed on because this bar moves along with the window; local ones
        // would change meaning during the drag.
        if (e->button() == Qt::LeftButton)
            m_form->headerPress(e->globalPosition().toPoint());
    }
    // Forwarded without looking at the buttons; headerMove ignores it unless a press has started a
    // drag.
    void mouseMoveEvent(QMouseEvent* e) override { m_form->headerMove(e->globalPosition().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_form->headerRelease();
    }

private:
    TvroChildForm* m_form;
    bool m_active = false;
};

// One of the eight parts of the sizing border.
class TChildBorder final : public QWidget {
public:
    TChildBorder(TvroChildForm* form, TBorderPart part, const char* name, const QString& accessibleName)
        : QWidget(form), m_form(form), m_part(part)
    {
        setObjectName(QString::fromLatin1(name));
        setAccessibleName(accessibleName);
        // The part has no paint code of its own; the automatic fill with the white palette colour
        // is what makes it visible.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        // Opposite parts share a cursor, as both move along the same axis or diagonal.
        switch (part) {
        case TBorderPart::Left:
        case TBorderPart::Right:
            setCursor(Qt::SizeHorCursor);
            break;
        case TBorderPart::Top:
        case TBorderPart::Bottom:
            setCursor(Qt::SizeVerCursor);
            break;
        case TBorderPart::TopLeft:
        case TBorderPart::BottomRight:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case TBorderPart::TopRight:
        case TBorderPart::BottomLeft:
            setCursor(Qt::SizeBDiagCursor);
            break;
        }
    }
    TBorderPart part() const { return m_part; }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_form->borderPress(e->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override { m_form->borderMove(m_part, e->globalPosition().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_form->borderRelease();
    }

private:
    TvroChildForm* m_form;
    TBorderPart m_part;
};

// An empty write filter falls back to the read filter. The designed 379 by 318 is the client
// panel; with 7 pixels of border and 1 of frame on each side the window starts at 395 by 334.
TvroChildForm::TvroChildForm(const QString& aName, int aRecht, const QString& aRechteFilterR,
                             const QString& aRechteFilterW, const QString& aIniFileName)
    : QWidget(nullptr), FensterName(aName), RechteFilterR(aRechteFilterR),
      RechteFilterW(aRechteFilterW.isEmpty() ? aRechteFilterR : aRechteFilterW), Recht(aRecht),
      m_iniFileName(aIniFileName), m_geometry(QSize(379, 318))
{
    // The object name is also the section under which the bounds are stored, so windows that keep
    // this default share one section.
    setObjectName(QStringLiteral("vroChildForm"));
    setWindowTitle(QStringLiteral("DockForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(379 + 2 * (kBorder + 1), 318 + 2 * (kBorder + 1));

    m_panelClient = new QWidget(this);
    m_panelClient->setObjectName(QStringLiteral("PanelClient"));
    m_header = new TChildCaptionBar(this, m_panelClient);
    m_close = new TCaptionBox(TCaptionBox::Close, m_geometry, m_header);
    m_close->setObjectName(QStringLiteral("pbClose"));
    m_close->setAccessibleName(QStringLiteral("Schließen"));
    m_maximize = new TCaptionBox(TCaptionBox::Maximize, m_geometry, m_header);
    m_maximize->setObjectName(QStringLiteral("pbMaximize"));
    m_maximize->setAccessibleName(QStringLiteral("Maximieren"));
    m_content = new QWidget(m_panelClient);
    m_content->setObjectName(QStringLiteral("ClientArea"));
    // Closes the frame, not the form, so that inside an area the sub-window goes through its own
    // close as well.
    connect(m_close, &QAbstractButton::clicked, this, [this] { frame()->close(); });
    connect(m_maximize, &QAbstractButton::clicked, this, [this] { toggleMaximize(); });

    m_borders = {
        new TChildBorder(this, TBorderPart::Top, "BorderTop", QStringLiteral("Rahmen oben")),
        new TChildBorder(this, TBorderPart::Bottom, "BorderBottom", QStringLiteral("Rahmen unten")),
        new TChildBorder(this, TBorderPart::Left, "BorderLeft", QStringLiteral("Rahmen links")),
        new TChildBorder(this, TBorderPart::Right, "BorderRight", QStringLiteral("Rahmen rechts")),
        new TChildBorder(this, TBorderPart::TopLeft, "BorderTopLeft", QStringLiteral("Rahmen oben links")),
        new TChildBorder(this, TBorderPart::TopRight, "BorderTopRight", QStringLiteral("Rahmen oben rechts")),
        new TChildBorder(this, TBorderPart::BottomLeft, "BorderBottomLeft", QStringLiteral("Rahmen unten links")),
        new TChildBorder(this, TBorderPart::BottomRight, "BorderBottomRight",
                         QStringLiteral("Rahmen unten rechts")),
    };
    // A hidden widget gets its resize event only when it is shown, so the first layout is done by
    // hand. It needs all the parts created above.
    layoutParts();
}

TvroChildForm::~TvroChildForm() = default;

// Null while the window stands alone; inside an area the sub-window is the direct parent.
QMdiSubWindow* TvroChildForm::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

QWidget* TvroChildForm::frame() const
{
    if (QMdiSubWindow* sub = SubWindow())
        return sub;
    // The cast lets the const position getters share this method with the code that moves the
    // frame.
    return const_cast<TvroChildForm*>(this);
}

QMdiArea* TvroChildForm::ParentPanel() const { return static_cast<QMdiArea*>(m_area.data()); }

// The viewport is measured because sub-windows are placed in it; the area itself also includes its
// frame and scroll bars. Without an area the size is invalid, which TChildGeometry takes as having
// none.
QSize TvroChildForm::areaSize() const { return m_area ? ParentPanel()->viewport()->size() : QSize(); }

void TvroChildForm::SetParentPanel(QMdiArea* area)
{
    // The area is remembered even when the method returns early. A window already in a sub-window
    // is not wrapped a second time.
    m_area = area;
    if (!area || SubWindow())
        return;
    // Taken before the window is put into the sub-window, which may resize it, and given to the
    // sub-window afterwards.
    const QSize own = size();
    // Frameless because the form paints its own caption and border; a native frame would double
    // them.
    QMdiSubWindow* sub = area->addSubWindow(this, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(own);
    // Reacts only to the change from inactive to active, so other state changes of an active
    // window do not announce it again.
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
        if ((newState & Qt::WindowActive) && !(oldState & Qt::WindowActive))
            FormActivate();
    });
}

void TvroChildForm::SetBoundsRelToParent(int aLeft, int aTop, int aWidth, int aHeight)
{
    frame()->setGeometry(aLeft, aTop, aWidth, aHeight);
}

int TvroChildForm::TopRelToParent() const { return frame()->y(); }

int TvroChildForm::LeftRelToParent() const { return frame()->x(); }

void TvroChildForm::SetTopRelToParent(int value) { frame()->move(frame()->x(), value); }

void TvroChildForm::SetLeftRelToParent(int value) { frame()->move(value, frame()->y()); }

void TvroChildForm::AdjustSizeToParent()
{
    // A window without an area has nothing to be fitted into and keeps its bounds.
    if (!m_area)
        return;
    frame()->setGeometry(m_geometry.AdjustSizeToParent(frame()->geometry(), areaSize()));
}

// The caller takes ownership; NewFilterDialog puts the result into a unique_ptr at once. An
// override may return null for a window without a filter.
TFilterDialog* TvroChildForm::CreateFilterDialog() { return new TNKFilterDialog(); }

void TvroChildForm::GroesseLesen2(TExtIniFile&) {}

void TvroChildForm::GroesseSpeichern2(TExtIniFile&) {}

// Reads from the registry when FileName is empty, otherwise from that ini file. Missing entries
// give position 0,0 and the default size.
void TvroChildForm::GroesseLesen(const QString& FileName)
{
    std::unique_ptr<TExtIniFile> store =
        openGeometryStore(FileName.isEmpty() ? TExtIniTyp::teRegistry : TExtIniTyp::teInifile, FileName);
    const QString section = objectName();
    const int left = store->ReadInteger(section, QStringLiteral("Left"), 0);
    const int top = store->ReadInteger(section, QStringLiteral("Top"), 0);
    const int width = store->ReadInteger(section, QStringLiteral("Width"), GetDefaultWidth());
    const int height = store->ReadInteger(section, QStringLiteral("Height"), GetDefaultHeight());
    // "Docked" is not read: every child window lives in the window area.
    const QRect r = m_geometry.Stored(left, top, width, height, frame()->size(), areaSize());
    // The bounds are applied before the hook runs, so a derived window reading its own values
    // already finds the final size.
    SetBoundsRelToParent(r.x(), r.y(), r.width(), r.height());
    GroesseLesen2(*store);
}

void TvroChildForm::GroesseSpeichern(TExtIniTyp typ, const QString& FileName)
{
    // The name is searched for "_1" anywhere, so FrmAdr_1 and FrmAdr_12 are both left out, and
    // neither overwrites stored bounds.
    if (!m_doGroesseSpeichern || objectName().contains(QLatin1String("_1")))
        return;
    std::unique_ptr<TExtIniFile> store = openGeometryStore(typ, FileName);
    const QString section = objectName();
    // Position and size are taken from the frame, relative to the area, which is how GroesseLesen
    // applies them.
    store->WriteInteger(section, QStringLiteral("Left"), LeftRelToParent());
    store->WriteInteger(section, QStringLiteral("Top"), TopRelToParent());
    store->WriteInteger(section, QStringLiteral("Width"), frame()->width());
    store->WriteInteger(section, QStringLiteral("Height"), frame()->height());
    store->WriteBool(section, QStringLiteral("Docked"), true);
    GroesseSpeichern2(*store);
    // Comes after the hook, so that this one call also covers the values a derived window has
    // added.
    store->UpdateFile();
}

// Prepares a dialog with the window's current filter; the result is null when CreateFilterDialog
// gives none, so callers must test it. For a FensterName of FrmAdr the dialog name is
// FilterFrmAdr.
std::unique_ptr<TFilterDialog> TvroChildForm::NewFilterDialog()
{
    std::unique_ptr<TFilterDialog> dlg(CreateFilterDialog());
    if (!dlg)
        return dlg;
    dlg->FormName = FensterName;
    dlg->SetRootName(QStringLiteral("Filter ") + windowTitle());
    dlg->SetDlgName(QStringLiteral("Filter") + FensterName);
    dlg->SetFilter(FilterString);
    dlg->SetFilterDisplay(FilterDisplay);
    return dlg;
}

// Returns true only when the dialog was accepted. The window's filter members are written after
// that point, so cancelling leaves the old filter untouched.
bool TvroChildForm::DefineFilter()
{
    std::unique_ptr<TFilterDialog> dlg = NewFilterDialog();
    if (!dlg)
        return false;
    dlg->SetStandardFilterID(StandardFilterID);
    dlg->SetStandardFilterFavID(StandardFilterFavID);
    dlg->GetEinstByID(AktFilterID);
    dlg->SetFilterName(FilterName);
    dlg->SetStandardGelesen(true);
    // the fields in their sort order; the frame owns them
    std::vector<TFilterField*> fields;
    // Field numbers start at 1 and include the count itself. Numbers without a field give null and
    // are skipped.
    for (int i = 1; i <= GetFilterFieldsCount(); ++i)
        if (TFilterField* f = GetFilterField(i))
            fields.push_back(f);
    // The stable sort keeps fields with the same Index in the order of their numbers.
    std::stable_sort(fields.begin(), fields.end(), [](const TFilterField* a, const TFilterField* b) { return a->Index < b->Index; });
    for (TFilterField* f : fields)
        dlg->AddFilterField(f);
    if (RunDialog(*dlg) != QDialog::Accepted)
        return false;
    // Refers into the dialog, so the values are copied to the members before the dialog is
    // destroyed on return.
    const TFilterConditions& cond = dlg->Conditions();
    FilterString = cond.Filter;
    FilterDisplay = cond.FilterDisplay;
    FilterSql = cond.FilterSql;
    FilterName = dlg->FilterName();
    AktFilterID = dlg->AktEinstDBID();
    return true;
}

TFilterField* TvroChildForm::GetFilterField(int) { return nullptr; }

QString TvroChildForm::GetFilterHint()
{
    // The leading blank is added only with a filter, so appending the hint to a text leaves no
    // stray blank when there is none.
    return FilterDisplay.isEmpty() ? QString() : QStringLiteral(" ") + FilterDisplay;
}

qint64 TvroChildForm::ShellMessage(ShellMsg msg, const QVariant& wParam, const QVariant&)
{
    // The caption colour follows wParam, where any value other than 0 means active. Other messages
    // are ignored here.
    if (msg == ShellMsg::WindowActivated)
        setCaptionActive(wParam.toInt() != 0);
    return 0;
}

// An unsupported command gives false without an exception. True means that the command was
// dispatched; the result of Post() is not part of it, and an exception from the command passes
// through to the caller.
bool TvroChildForm::RunCommand(TChildCommand c, const QString& data)
{
    if (!Supports(c))
        return false;
    switch (c) {
    case TChildCommand::CutToClipboard:
        CutToClipboard();
        break;
    case TChildCommand::CopyToClipBoard:
        CopyToClipBoard();
        break;
    case TChildCommand::PasteFromClipBoard:
        PasteFromClipBoard();
        break;
    case TChildCommand::SelectAll:
        SelectAll();
        break;
    case TChildCommand::Append:
        Append();
        break;
    case TChildCommand::Post:
        Post();
        break;
    case TChildCommand::Delete:
        Delete();
        break;
    case TChildCommand::Cancel:
        Cancel();
        break;
    case TChildCommand::Suchen:
        Suchen();
        break;
    case TChildCommand::PrintPreview:
        PrintPreview();
        break;
    case TChildCommand::Reload:
        Reload(data);
        break;
    }
    return true;
}

// Leaves by exception in every case, which is why Post() below can do without a return value.
void TvroChildForm::commandNotSupported(TChildCommand c) const
{
    throw VarodanError(CommandNotSupportedText(windowTitle(), c), 14150);
}

// These defaults are reached when a command is called directly, or when a window reports it as
// supported without overriding its method.
void TvroChildForm::CutToClipboard() { commandNotSupported(TChildCommand::CutToClipboard); }
void TvroChildForm::CopyToClipBoard() { commandNotSupported(TChildCommand::CopyToClipBoard); }
void TvroChildForm::PasteFromClipBoard() { commandNotSupported(TChildCommand::PasteFromClipBoard); }
void TvroChildForm::SelectAll() { commandNotSupported(TChildCommand::SelectAll); }
void TvroChildForm::Append() { commandNotSupported(TChildCommand::Append); }
bool TvroChildForm::Post() { commandNotSupported(TChildCommand::Post); }
void TvroChildForm::Delete(bool) { commandNotSupported(TChildCommand::Delete); }
void TvroChildForm::Cancel() { commandNotSupported(TChildCommand::Cancel); }
void TvroChildForm::Suchen() { commandNotSupported(TChildCommand::Suchen); }
void TvroChildForm::PrintPreview() { commandNotSupported(TChildCommand::PrintPreview); }
void TvroChildForm::Reload(const QString&) { commandNotSupported(TChildCommand::Reload); }

void TvroChildForm::setCaptionActive(bool active) { m_header->setActive(active); }

void TvroChildForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ensureShown();
}

void TvroChildForm::ensureShown()
{
    if (m_shown)
        return;
    // Set before FormShow, which changes the geometry and sends messages; an event arriving in
    // between would otherwise run it a second time.
    m_shown = true;
    FormShow();
}

void TvroChildForm::FormShow()
{
    // Must be taken before the stored bounds are applied; it is the size the window falls back to
    // when it leaves the maximised state without usable restore bounds.
    m_geometry.DesignSize = frame()->size();
    try {
        // A failure to read the store is reported but does not stop the window from opening with
        // the bounds it has.
        GroesseLesen(m_iniFileName);
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    m_header->update();
    // Taken after loading. If the stored bounds fill the area, Restore has the area's size and the
    // first click on the maximise box leads to DesignSize.
    m_geometry.Restore = frame()->geometry();
    SendShellMsg(ShellMsg::WindowShown, FensterName, ObjectParam(this));
}

void TvroChildForm::FormActivate()
{
    // The area activates a sub-window before its widget sees the show event.
    ensureShown();
    // By now ensureShown has run, so receivers get WindowShown before the first WindowActivated.
    setCaptionActive(true);
    SendShellMsg(ShellMsg::WindowActivated, FensterName, ObjectParam(this));
}

bool TvroChildForm::event(QEvent* event)
{
    // The dialog's exec() is a nested event loop still waiting on a frame of this window (the
    // dialog often on its stack): destroyed now, the window would free the dialog under it.
    if (event->type() == QEvent::Close && RunningDialogOwnedBy(this)) {
        // An ignored close event leaves the window open. Returning here also keeps closeEvent from
        // running, so nothing is saved and no WindowClosed is sent.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TvroChildForm::closeEvent(QCloseEvent* event)
{
    // A failed save is reported, and the window closes all the same.
    try {
        GroesseSpeichern(TExtIniTyp::teRegistry, QString());
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
    event->accept();
    // Closing the form directly (not through its sub-window) must not leave an empty frame.
    if (QMdiSubWindow* sub = SubWindow())
        sub->deleteLater();
    // Both the form and its sub-window are deleted later from the event loop, so the object passed
    // here still exists while the message is handled.
    SendShellMsg(ShellMsg::WindowClosed, FensterName, ObjectParam(this));
}

void TvroChildForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The constructor sets the title before the caption bar exists, hence the test of m_header.
    // Activation is handled here for a window that stands alone; in an area the sub-window's state
    // change reports it.
    if (event->type() == QEvent::WindowTitleChange && m_header)
        m_header->update();
    else if (event->type() == QEvent::ActivationChange && !SubWindow() && isActiveWindow())
        FormActivate();
}

void TvroChildForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::black);
    // An outline drawn with a pen covers one pixel more than the given width and height, so 1 is
    // taken off to keep the right and bottom lines inside the window.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void TvroChildForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

// Places the parts from outside to inside: frame line, border, client panel, then caption bar and
// content. For a width of 395 the right border starts at 387, the panel is 379 wide, and inside it
// the maximise box stands at 331 and the close box at 355.
void TvroChildForm::layoutParts()
{
    const int w = width();
    const int h = height();
    const int inner = kBorder + 1;  // border plus the 1-pixel frame
    for (TChildBorder* b : m_borders) {
        switch (b->part()) {
        case TBorderPart::Top:
            // Top and bottom run over the full width, corners included, while left and right fill
            // only the height between them.
            b->setGeometry(1, 1, w - 2, kBorder);
            break;
        case TBorderPart::Bottom:
            b->setGeometry(1, h - inner, w - 2, kBorder);
            break;
        case TBorderPart::Left:
            b->setGeometry(1, inner, kBorder, h - 2 * inner);
            break;
        case TBorderPart::Right:
            b->setGeometry(w - inner, inner, kBorder, h - 2 * inner);
            break;
        case TBorderPart::TopLeft:
            b->setGeometry(1, 1, kBorder, kBorder);
            break;
        case TBorderPart::TopRight:
            b->setGeometry(w - inner, 1, kBorder, kBorder);
            break;
        case TBorderPart::BottomLeft:
            b->setGeometry(1, h - inner, kBorder, kBorder);
            break;
        case TBorderPart::BottomRight:
            b->setGeometry(w - inner, h - inner, kBorder, kBorder);
            break;
        }
        // The corner parts lie on top of the ends of the top and bottom parts and must be raised,
        // or those would take the mouse and the diagonal sizing would be lost.
        if (b->part() != TBorderPart::Top && b->part() != TBorderPart::Bottom)
            b->raise();
    }
    // A window smaller than its borders would give negative sizes; they are held at 0.
    const int cw = qMax(0, w - 2 * inner);
    const int ch = qMax(0, h - 2 * inner);
    m_panelClient->setGeometry(inner, inner, cw, ch);
    m_header->setGeometry(0, 0, cw, kHeaderHeight);
    m_close->move(cw - kBoxWidth, 0);
    m_maximize->move(cw - 2 * kBoxWidth, 0);
    m_content->setGeometry(0, kHeaderHeight, cw, qMax(0, ch - kHeaderHeight));
}

void TvroChildForm::toggleMaximize()
{
    // Without an area there is nothing to fill, so neither the bounds nor IsMaximized change.
    if (m_area)
        frame()->setGeometry(m_geometry.ToggleMaximize(frame()->geometry(), areaSize()));
    // The symbol depends on IsMaximized, which a change of bounds alone does not make the box
    // repaint.
    m_maximize->update();
}

void TvroChildForm::headerPress(const QPoint& globalPos)
{
    m_moving = true;
    // Moving and sizing share these two start values, so they describe the one drag in progress.
    m_dragStartGlobal = globalPos;
    m_dragStartBounds = frame()->geometry();
}

void TvroChildForm::headerMove(const QPoint& globalPos)
{
    // Counted from the press, not from the last move, so steps cannot add up errors: pressed at
    // 500,300 with the window at 40,20, a mouse at 530,290 puts it at 70,10.
    if (m_moving)
        frame()->move(m_dragStartBounds.topLeft() + (globalPos - m_dragStartGlobal));
}

void TvroChildForm::borderPress(const QPoint& globalPos)
{
    m_sizing = true;
    m_dragStartGlobal = globalPos;
    m_dragStartBounds = frame()->geometry();
}

void TvroChildForm::borderMove(TBorderPart part, const QPoint& globalPos)
{
    // Moves that do not follow a left press on a border part are ignored.
    if (!m_sizing)
        return;
    // The whole distance since the press, as SizeByBorder expects together with the bounds at the
    // press.
    const QPoint d = globalPos - m_dragStartGlobal;
    // The frame never gets smaller than its borders around the caption bar and the two boxes.
    const QSize minSize(2 * (kBorder + 1) + 2 * kBoxWidth, 2 * (kBorder + 1) + kHeaderHeight);
    // With the current constants minSize is 64 by 42. A window 200 wide whose left edge is pulled
    // 180 to the right stops at 64, and its right edge stays in place.
    frame()->setGeometry(SizeByBorder(m_dragStartBounds, part, d.x(), d.y(), minSize));
}
