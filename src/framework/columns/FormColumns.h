#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;
class TPrjColumnDefList;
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

    // Adds a definition to the tree (below parentItem, else at the top), showing its display name.
    QTreeWidgetItem* AddColumn(const TSelectColumnDragObject& column, QTreeWidgetItem* parentItem = nullptr);
    // The tree anew from the definitions under the list's root, nested as they are.
    void FillColumns(TPrjColumnDefList& defs);
    // Whose definitions the window shows when it is shown; null: the process-wide project tree's.
    TPrjColumnDefList* ColumnDefs = nullptr;
    // The payload a drag from this viewport position carries (an empty area carries none).
    QMimeData* DragDataAt(const QPoint& viewportPos) const;

    QString ParentName;
    int DragX = 0;
    int DragY = 0;

Q_SIGNALS:
    void OnCloseExt(QObject* sender);  // sender: the window's owner

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QTreeWidget* vst = nullptr;
    QLabel* Label1 = nullptr;
};

// One floating column list per calling parent. Does not own the windows.
class TFormColumnsList final {
public:
    // The listed window for the name, else a new one owned by Owner and placed at Pt, showing
    // the definitions of defs (null: the project tree's); shown.
    TFormColumns* Show(const QString& ParentName, QWidget* Owner, const QPoint& Pt, TPrjColumnDefList* defs = nullptr);
    // Forgets the entry; the window stays open.
    void Hide(const QString& ParentName);
    TFormColumns* Find(const QString& ParentName) const;

private:
    QHash<QString, QPointer<TFormColumns>> fList;
};

TFormColumnsList& FormColumnsListInstance();
