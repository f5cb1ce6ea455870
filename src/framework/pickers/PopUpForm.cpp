/*
 * Carries a popup picker from construction to its single close, and places the pickers and their
 * buttons in Qt's accessibility tree. The constructor loads the remembered size and the first show
 * restores position and settings. While the picker is visible, an event filter on the application
 * gives it a first look at its keys. ClosePopup, a press outside and the application losing focus
 * all end in closeEvent, which decides whether the close is allowed, then notifies the button,
 * saves the size and delivers the result. The accessible classes share one test for a reachable
 * button, so the parent and child answers match.
 */
#include "PopUpForm.h"

#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FormPosition.h"
#include "Global.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "VarodanError.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// Copied into each picker at construction, so a change reaches only pickers created afterwards.
bool g_popupResizable = true;

// One monotonic clock for the type-ahead text of all pickers.
qint64 nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

QString windowsKey() { return QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"); }

// Whether a screen reader reaches the button: shown, and listed by each of its ancestors up
// to the application (a grid lists its cells, not its viewport with a button on it).
bool buttonInTree(TPopFormButton* button)
{
    if (!button || !button->isVisible())
        return false;
    // Climbs from the button towards the application and asks each parent whether it lists the
    // child just left. One level that does not list it hides the button from a screen reader. The
    // bound of 64 levels ends the walk even if the parent chain never reaches the application.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    for (int depth = 0; iface && depth < 64; ++depth) {
        QAccessibleInterface* parent = iface->parent();
        if (!parent || parent->indexOfChild(iface) < 0)
            return false;
        if (parent->object() == qApp)
            return true;
        iface = parent;
    }
    return false;
}

// The picker button that opened this picker while the tree reaches it; none when the picker
// was opened another way (a menu command), by a hidden button or by one on a grid.
TPopFormButton* visibleOwnerButton(const TPopUpForm* form)
{
    // The owner may be null or a widget of another class; the cast then gives null, which
    // buttonInTree answers with false.
    auto* button = qobject_cast<TPopFormButton*>(form->Owner());
    return buttonInTree(button) ? button : nullptr;
}

// Qt leaves popup windows out of the application's children in the accessibility tree. The
// application lists, after its windows, every open picker that no visible picker button
// lists, so a screen reader finds it as a top-level window however it was opened.
QList<TPopUpForm*> orphanPickers()
{
    // Built anew on each call, so a position in this list holds only until a picker is shown or
    // hidden.
    QList<TPopUpForm*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TPopUpForm*>(w); f && f->isVisible() && !visibleOwnerButton(f))
            list.append(f);
    return list;
}

// Numbers the application's own children first and the orphan pickers after them. With 2 own
// children and 1 orphan, childCount is 3 and child(2) is the picker at list position 0.
// childCount, child and indexOfChild have to keep this same numbering.
class TPickerApplicationAccessible final : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(orphanPickers().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const int own = QAccessibleApplication::childCount();
        if (index < own)
            return QAccessibleApplication::child(index);
        const QList<TPopUpForm*> pickers = orphanPickers();
        return index - own < pickers.size() ? QAccessible::queryAccessibleInterface(pickers.at(index - own)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A picker listed by its button is not among the orphans, so it falls through to the base
        // class instead of being claimed twice.
        if (auto* f = child ? qobject_cast<TPopUpForm*>(child->object()) : nullptr)
            if (const qsizetype i = orphanPickers().indexOf(f); i >= 0)
                return QAccessibleApplication::childCount() + int(i);
        return QAccessibleApplication::indexOfChild(child);
    }
};

// A picker in the accessibility tree: a window whose parent is the picker button that opened
// it (which lists it as its child), else the application.
class TPopUpFormAccessible final : public QAccessibleWidget {
public:
    explicit TPopUpFormAccessible(TPopUpForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

    // Uses the same test as orphanPickers, so a picker that names the application as its parent is
    // also one that the application lists.
    QAccessibleInterface* parent() const override
    {
        if (TPopFormButton* button = visibleOwnerButton(form()))
            return QAccessible::queryAccessibleInterface(button);
        return QAccessible::queryAccessibleInterface(qApp);
    }

private:
    TPopUpForm* form() const { return static_cast<TPopUpForm*>(widget()); }
};

// The picker button as a push button whose child is its open picker.
class TPopFormButtonAccessible final : public QAccessibleWidget {
public:
    explicit TPopFormButtonAccessible(TPopFormButton* b) : QAccessibleWidget(b, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        // A button without an accessible name falls back on its caption without the mnemonic
        // marks: "&Open" is read as "Open".
        if (t == QAccessible::Name && s.isEmpty())
            s = button()->text().remove(QLatin1Char('&'));
        return s;
    }
    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        // The button is held down from Click until paletteClosed, so it reads as pressed for as
        // long as its picker is open.
        st.pressed = button()->isDown();
        st.hasPopup = true;
        st.expanded = openPicker() != nullptr;
        st.collapsed = !st.expanded;
        return st;
    }
    int childCount() const override { return openPicker() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        TPopUpForm* f = openPicker();
        return f && index == 0 ? QAccessible::queryAccessibleInterface(f) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && openPicker() && child->object() == openPicker() ? 0 : -1;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override
    {
        // animateClick ends in the clicked signal, so a screen reader opens the picker through the
        // same Click as the mouse does. A disabled button takes the base class path.
        if (name == pressAction() && button()->isEnabled())
            button()->animateClick();
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == pressAction())
            if (const QKeySequence key = QKeySequence::mnemonic(button()->text()); !key.isEmpty())
                return {key.toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    TPopFormButton* button() const { return static_cast<TPopFormButton*>(widget()); }
    // The visible picker this button opened; pickers are children of the button's window.
    TPopUpForm* openPicker() const
    {
        // An unreachable button claims no picker, because the application lists that picker
        // instead.
        if (!buttonInTree(button()))
            return nullptr;
        // The picker's constructor makes it a child of the owner's window, not of the button, so
        // the search starts at the window and compares owners.
        for (TPopUpForm* f : button()->window()->findChildren<TPopUpForm*>(Qt::FindDirectChildrenOnly))
            if (f->Owner() == button() && f->isVisible())
                return f;
        return nullptr;
    }
};

// Returning null for other objects leaves them to Qt's remaining factories. The first test also
// checks for null because qApp itself can be null.
QAccessibleInterface* pickerAccessibleFactory(const QString&, QObject* object)
{
    if (object && object == qApp)
        return new TPickerApplicationAccessible;
    if (auto* form = qobject_cast<TPopUpForm*>(object))
        return new TPopUpFormAccessible(form);
    if (auto* button = qobject_cast<TPopFormButton*>(object))
        return new TPopFormButtonAccessible(button);
    return nullptr;
}

}  // namespace

void TPopUpForm::InstallAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(pickerAccessibleFactory);
        installed = true;
        // The application's interface is usually made before the first picker; Qt keeps it,
        // so the old one is dropped for the factory to make the one that lists pickers.
        if (qApp)
            if (QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
                app && !dynamic_cast<TPickerApplicationAccessible*>(app))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(app));
    }
}

bool TPopUpForm::PopupResizableDefault() { return g_popupResizable; }
void TPopUpForm::SetPopupResizableDefault(bool on) { g_popupResizable = on; }

// The parent is the owner's window, so the picker can outlast its button; m_owner then turns null
// by itself. Without an owner the picker has no parent.
TPopUpForm::TPopUpForm(QWidget* owner, const QString& formName, const QSize& designSize)
    : QWidget(owner ? owner->window() : nullptr, Qt::Popup), m_owner(owner), m_designSize(designSize)
{
    // The object name is also the section readRememberedSize reads from, so it has to be set
    // before that call at the end of the constructor.
    setObjectName(formName);
    // Qt deletes such a window later from the event loop, not inside close(), so ClosePopup can
    // still reset its flag after close() returns.
    setAttribute(Qt::WA_DeleteOnClose);
    // Before anything asks for the picker's accessible interface (a name change does).
    InstallAccessibility();
    setAccessibleName(PickerAccessibleName(formName));
    m_resizable = g_popupResizable;
    m_savePopupSize = GlobalVars().SavePopupSize;
    // The sizing rim stays free of the picker's controls.
    setContentsMargins(RimWidth, RimWidth, RimWidth, RimWidth);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // when it passes over the rim.
    setMouseTracking(true);
    resize(designSize);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_typeAhead.Interval());
    connect(m_timer, &QTimer::timeout, this, [this] { m_typeAhead.Clear(); });

    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TPopUpForm::applicationStateChanged);
    readRememberedSize();
}

TPopUpForm::~TPopUpForm() = default;

void TPopUpForm::readRememberedSize()
{
    // The design size goes in first and serves as the default for a missing value. If reading
    // fails, whatever was not yet read keeps it.
    m_widthNew = m_designSize.width();
    m_heightNew = m_designSize.height();
    try {
        TExtIniFile ini(RegistryFileName(), windowsKey(), TExtIniTyp::teRegistry);
        m_widthNew = ini.ReadInteger(objectName(), QStringLiteral("Width"), m_widthNew);
        m_heightNew = ini.ReadInteger(objectName(), QStringLiteral("Height"), m_heightNew);
    } catch (const std::exception& e) {
        qWarning("Picker size not read: %s", e.what());
    }
}

void TPopUpForm::SetIndex(const QString& value) { m_index = value; }

void TPopUpForm::SetIndexToPopupKey(const QString& aIndex, const QString& aPopUpKey)
{
    // A typed key replaces the index altogether: with index "17" and key "M" the picker gets "M"
    // as its index, and the type-ahead text starts with "M" too. Without a key, only the index is
    // set.
    if (aPopUpKey.isEmpty()) {
        SetIndex(aIndex);
        return;
    }
    SetIndex(aPopUpKey);
    m_typeAhead.Start(aPopUpKey, nowMs());
    m_timer->start();
}

QString TPopUpForm::AddKeyString(const QString& key)
{
    const QString text = m_typeAhead.AddKey(key, nowMs());
    m_timer->start();
    return text;
}

QString TPopUpForm::KeyString() const { return m_typeAhead.Text(nowMs()); }

void TPopUpForm::SetTypeAheadInterval(int ms)
{
    // The type-ahead text and the timer that clears it must work with the same interval, so both
    // are changed together.
    m_typeAhead.SetInterval(ms);
    m_timer->setInterval(ms);
}

void TPopUpForm::SetSizeAllowed(bool top, bool left)
{
    m_sizeTopAllowed = top;
    m_sizeLeftAllowed = left;
}

void TPopUpForm::ClosePopup(int modalResult)
{
    // The result has to be set before close(), since closeEvent delivers it during that call. The
    // explicit flag lets the close pass when CloseOnDeactivate is off, but PreventClose still
    // refuses it.
    m_modalResult = modalResult;
    m_explicitClose = true;
    close();
    m_explicitClose = false;
}

void TPopUpForm::SavePopupSettings(TExtIniFile&) {}
void TPopUpForm::LoadPopupSettings(TExtIniFile&) {}

void TPopUpForm::FormShow()
{
    try {
        LoadFormPosition(TExtIniTyp::teRegistry, QString(), this, [this](TExtIniFile& ini) { LoadPopupSettings(ini); },
                         false, fsNormal, true, false);
    } catch (const std::exception& e) {
        qWarning("Picker size not restored: %s", e.what());
    }
    // Applied after the restore, so a stored size below the minimum is raised: 150 x 300 becomes
    // 200 x 300.
    resize(std::max(width(), int(MinWidth)), std::max(height(), int(MinHeight)));
}

void TPopUpForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
    // Installed on each show and removed on hide, so a hidden picker takes no keys. A filter on
    // the application sees the events of all its objects, which is why eventFilter checks the
    // receiver.
    qApp->installEventFilter(this);
}

void TPopUpForm::hideEvent(QHideEvent* e)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(e);
}

bool TPopUpForm::FormKeyPress(QKeyEvent* event)
{
    const int key = event->key();
    // Combinations with Ctrl or Alt are left to the focused control; Shift+Enter still accepts.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Set before closing because the button reads KeyboardClose while the close is running.
        m_keyboardClose = true;
        ClosePopup(mrOk);
        return true;
    }
    if (key == Qt::Key_Escape) {
        m_keyboardClose = true;
        ClosePopup(mrCancel);
        return true;
    }
    return false;
}

bool TPopUpForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && !m_closed) {
        auto* w = qobject_cast<QWidget*>(watched);
        // isAncestorOf is true only within the same window, so keys typed into a child popup of
        // the picker are not taken here.
        if (w && (w == this || isAncestorOf(w))) {
            try {
                if (FormKeyPress(static_cast<QKeyEvent*>(e)))
                    return true;
            } catch (const std::exception& ex) {
                // Exceptions must not travel through Qt's event dispatch. The error is shown here
                // and the key counts as used.
                ShowErrorMsg(ExceptionText(ex));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TPopUpForm::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive || !isVisible())
        return;
    // Switching between the program's own windows may pass through a moment without an
    // active window; close only when the application is still inactive afterwards.
    QTimer::singleShot(0, this, [this] {
        // Asked again because the state may have changed since the call was queued. The picker is
        // the timer's context object, so nothing runs if it has been destroyed by then.
        if (qApp->applicationState() == Qt::ApplicationActive || !isVisible() || m_preventClose)
            return;
        m_explicitClose = true;
        close();
        m_explicitClose = false;
    });
}

void TPopUpForm::saveSize()
{
    try {
        SaveFormPosition(TExtIniTyp::teRegistry, QString(), this, [this](TExtIniFile& ini) { SavePopupSettings(ini); },
                         true, false);
    } catch (const std::exception& e) {
        qWarning("Picker size not saved: %s", e.what());
    }
}

void TPopUpForm::closeEvent(QCloseEvent* e)
{
    // A second close is accepted without repeating the notification, the saving or the delivery.
    if (m_closed) {
        e->accept();
        return;
    }
    // A click outside closes through here as well; pickers that keep a further window open
    // refuse that close.
    if (m_preventClose || (!m_explicitClose && !m_doCloseOnDeactivate)) {
        e->ignore();
        return;
    }
    // Set before any callback runs, so a handler that closes the picker again ends in the early
    // return above.
    m_closed = true;
    qApp->removeEventFilter(this);
    try {
        // The button is told first: it forgets this picker, and a result handler can then open a
        // new one through Click, which does nothing while a picker is still registered.
        if (PaletteClosed)
            PaletteClosed(this);
        if (m_resizable && m_savePopupSize)
            saveSize();
        DeliverResult();
    } catch (const std::exception& ex) {
        ShowErrorMsg(ExceptionText(ex));
    }
    // Reached after an error as well, so a failing handler does not keep the picker open.
    e->accept();
}

void TPopUpForm::DeliverResult()
{
    const TPopupDelivery to =
        PopupDelivery(m_modalResult, AcceptRule(), bool(PopUpClosed), !EditResult.isNull(), m_alreadyClosed);
    if (to == TPopupDelivery::Handler) {
        // Marked before the handler runs, so a nested call already passes the result to
        // PopupDelivery as delivered.
        m_alreadyClosed = true;
        PopUpClosed(this, m_modalResult, ResultText());
    } else if (to == TPopupDelivery::Edit) {
        m_alreadyClosed = true;
        EditResult->setText(ResultText());
        EditResult->setFocus();
        // Leaves the cursor behind the inserted text with nothing selected, so further typing
        // appends instead of replacing it.
        EditResult->end(false);
    }
}

// With a width of 300 and a rim of 4, x from 0 to 3 is the left edge and 296 to 299 the right. A
// corner reports two edges. If PopupEdgeAllowed refuses the combination, the corner gives no edge
// at all rather than the one that would be allowed.
Qt::Edges TPopUpForm::rimEdgesAt(const QPoint& pos) const
{
    if (!m_resizable)
        return {};
    Qt::Edges edges;
    if (pos.x() < RimWidth)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= width() - RimWidth)
        edges |= Qt::RightEdge;
    if (pos.y() < RimWidth)
        edges |= Qt::TopEdge;
    else if (pos.y() >= height() - RimWidth)
        edges |= Qt::BottomEdge;
    if (!PopupEdgeAllowed(edges, m_sizeTopAllowed, m_sizeLeftAllowed))
        return {};
    return edges;
}

namespace {

Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool h = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool v = edges & (Qt::TopEdge | Qt::BottomEdge);
    // Left with top and right with bottom compare equal and get the diagonal falling to the right;
    // the two mixed corners get the other one.
    if (h && v)
        return ((edges & Qt::LeftEdge) != 0) == ((edges & Qt::TopEdge) != 0) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    if (h)
        return Qt::SizeHorCursor;
    if (v)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

}  // namespace

void TPopUpForm::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton && rect().contains(pos)) {
        m_dragEdges = rimEdgesAt(pos);
        if (m_dragEdges) {
            // Taken in screen coordinates, because dragging the left or top edge moves the window
            // and local positions with it.
            m_dragStart = e->globalPosition().toPoint();
            m_dragGeometry = geometry();
            e->accept();
            return;
        }
    }
    // A press outside the picker closes it (Qt's popup handling).
    if (!rect().contains(pos)) {
        // Recorded before the base call, since Qt closes the popup inside it and paletteClosed
        // reads both values during that close.
        m_closedByPress = true;
        m_closingPress = e->globalPosition().toPoint();
    }
    QWidget::mousePressEvent(e);
    // Still visible means the close was refused, so this press must not be remembered as the
    // closing one.
    if (isVisible())
        m_closedByPress = false;
}

void TPopUpForm::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragEdges) {
        const QPoint delta = e->globalPosition().toPoint() - m_dragStart;
        // Computed from the geometry at the press and the whole distance since then, so steps lost
        // at the minimum size do not add up.
        setGeometry(ResizePopup(m_dragGeometry, m_dragEdges, delta, QSize(MinWidth, MinHeight)));
        e->accept();
        return;
    }
    setCursor(cursorFor(rimEdgesAt(e->position().toPoint())));
    QWidget::mouseMoveEvent(e);
}

void TPopUpForm::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_dragEdges) {
        m_dragEdges = {};
        e->accept();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}
