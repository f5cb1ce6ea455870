#pragma once

#include "PopupRules.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QTimer;
class TExtIniFile;

class TPopUpForm;
// Sender: the picker; mResult: its modal result when it closed; result: the chosen value.
using TPopUpClosedEvent = std::function<void(TPopUpForm* Sender, int mResult, const QString& result)>;

// Base of every popup picker: a window without caption beside an input field that closes as
// soon as a value is chosen, Enter or Escape is pressed, or the user clicks elsewhere. It
// delivers its result once, through PopUpClosed or into EditResult, and frees itself.
//
// The window is a Qt::Popup, so it opens where it is put on every platform. Qt closes it on a
// click outside; the application losing the focus closes it too (both with mrNone). It has no
// frame from the window manager, so resizable pickers draw their own sizing rim of RimWidth
// pixels, and only the edges that PopupEdgeAllowed lets through react. Further windows of a
// picker (hints, column choosers) are opened as child popups of it so that it stays open.
class TPopUpForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int RimWidth = 4;
    static constexpr int MinWidth = 200;
    static constexpr int MinHeight = 100;

    // owner: the button that opens the picker (its window becomes the picker's parent);
    // formName: the section of the remembered size and settings, shared by a picker class;
    // designSize: the size before anything was remembered.
    explicit TPopUpForm(QWidget* owner, const QString& formName = QStringLiteral("PopUpForm"),
                        const QSize& designSize = QSize(215, 129));
    ~TPopUpForm() override;

    QWidget* Owner() const { return m_owner; }

    TPopUpClosedEvent PopUpClosed;   // result handler; called on every close
    QPointer<QLineEdit> EditResult;  // receives the result when there is no handler
    // Close notification for the button that showed the picker (fired from the close).
    std::function<void(TPopUpForm*)> PaletteClosed;

    QString Index() const { return m_index; }
    virtual void SetIndex(const QString& value);
    // With a typed key the picker preselects by that key and starts its type-ahead text.
    virtual void SetIndexToPopupKey(const QString& aIndex, const QString& aPopUpKey);

    // The chosen value as text, and the rule for writing it into EditResult.
    virtual QString ResultText() const { return m_index; }
    virtual TPopupAccept AcceptRule() const { return TPopupAccept::NotCancel; }

    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int mr) { m_modalResult = mr; }
    // Sets the modal result and closes (a choice: mrOk).
    void ClosePopup(int modalResult);

    bool KeyboardClose() const { return m_keyboardClose; }
    bool PreventClose() const { return m_preventClose; }
    void SetPreventClose(bool on) { m_preventClose = on; }
    // Whether a click outside or the application losing the focus closes the picker.
    bool CloseOnDeactivate() const { return m_doCloseOnDeactivate; }
    void SetCloseOnDeactivate(bool on) { m_doCloseOnDeactivate = on; }
    bool Resizable() const { return m_resizable; }
    void SetResizable(bool on) { m_resizable = on; }
    bool SavePopupSize() const { return m_savePopupSize; }
    bool SizeTopAllowed() const { return m_sizeTopAllowed; }
    bool SizeLeftAllowed() const { return m_sizeLeftAllowed; }
    void SetSizeAllowed(bool top, bool left);
    bool AlreadyClosed() const { return m_alreadyClosed; }
    // The screen point of the mouse press outside that closed the picker, if one did.
    bool ClosedByPress() const { return m_closedByPress; }
    QPoint ClosingPressPos() const { return m_closingPress; }

    // The remembered size, read when the picker is created (design size when none).
    int WidthNew() const { return m_widthNew; }
    int HeightNew() const { return m_heightNew; }

    // Type-ahead: appends the key and restarts the expiry; returns the whole text.
    QString AddKeyString(const QString& key);
    QString KeyString() const;
    void SetTypeAheadInterval(int ms);

    // Process-wide: pickers get a sizing rim (the main window sets it when it is created).
    static bool PopupResizableDefault();
    static void SetPopupResizableDefault(bool on);

    // Qt leaves popup windows out of the accessibility tree; this makes every picker a child
    // of the button that opened it there (with its role, name and items). Idempotent; the
    // picker and the button call it first thing when they are created, since Qt keeps the
    // interface it made for a widget.
    static void InstallAccessibility();

protected:
    // Picker-specific remembered values, read on show and written on close.
    virtual void SavePopupSettings(TExtIniFile& ini);
    virtual void LoadPopupSettings(TExtIniFile& ini);
    // Called once before the first show: remembered size, then the minimum size.
    virtual void FormShow();
    // Key preview: sees every key of the picker first; true when it took the key.
    virtual bool FormKeyPress(QKeyEvent* event);
    // Hands the result to the handler or the edit; pickers with further result events
    // override it. Called once after the base close work.
    virtual void DeliverResult();

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void readRememberedSize();
    void saveSize();
    void applicationStateChanged(Qt::ApplicationState state);
    Qt::Edges rimEdgesAt(const QPoint& pos) const;

    QPointer<QWidget> m_owner;
    QTimer* m_timer = nullptr;
    TTypeAhead m_typeAhead;
    QString m_index;
    QSize m_designSize;
    int m_widthNew = 0;
    int m_heightNew = 0;
    int m_modalResult = 0;
    bool m_keyboardClose = false;
    bool m_preventClose = false;
    bool m_sizeTopAllowed = false;
    bool m_sizeLeftAllowed = false;
    bool m_resizable = true;
    bool m_savePopupSize = true;
    bool m_doCloseOnDeactivate = true;
    bool m_alreadyClosed = false;
    bool m_explicitClose = false;
    bool m_shownOnce = false;
    bool m_closed = false;
    bool m_closedByPress = false;
    QPoint m_closingPress;
    Qt::Edges m_dragEdges;
    QPoint m_dragStart;
    QRect m_dragGeometry;
};
