#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMimeData;
class QTreeWidget;
struct TSelectColumnDragObject;

// The floating tool window "Spaltenauswahl": its tree lists column definitions, and a left
// press on one starts a drag that carries it onto a tree header. Closing frees the window.
class TFormColumns final : public QWidget {
    Q_OBJECT
public:
    // owner: the window above which it floats and which OnCloseExt reports.
    explicit TFormColumns(QWidget* owner);

    // Places the window at the screen point like the column dialog (on Wayland the compositor does).
    void SetPosition(const QPoint& Pt);

    // Adds a definition as a top-level item of the tree, showing its display name.
    void AddColumn(const TSelectColumnDragObject& column);
    // The payload a drag from this viewport position carries (an empty area carries none).
    QMimeData* DragDataAt(const QPoint& viewportPos) const;

    QString ParentName;
    int DragX = 0;
    int DragY = 0;
    QTreeWidget* vst = nullptr;
    QLabel* Label1 = nullptr;

Q_SIGNALS:
    void OnCloseExt(QObject* sender);  // sender: the window's owner

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// One floating column list per calling parent. Does not own the windows.
class TFormColumnsList final {
public:
    // The listed window for the name, else a new one owned by Owner and placed at Pt; shown.
    TFormColumns* Show(const QString& ParentName, QWidget* Owner, const QPoint& Pt);
    // Forgets the entry; the window stays open.
    void Hide(const QString& ParentName);
    TFormColumns* Find(const QString& ParentName) const;

private:
    QHash<QString, QPointer<TFormColumns>> fList;
};

TFormColumnsList& FormColumnsListInstance();
