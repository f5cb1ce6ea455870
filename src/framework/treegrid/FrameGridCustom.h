#pragma once

#include "VstGridDataCustom.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class TExtIniFile;
class TMyVirtualStringTree;
class TPopFormButton;
class TVstGridModel;

// The editable two-level grid: group rows with their detail rows over an item tree the frame
// owns. Typing in a cell starts its editor with the typed character, Enter walks the cells
// and adds a row after the last one, a context menu edits or deletes, rows are added, inserted,
// moved and searched, and column widths go to a settings store. Subclasses give the item
// class, the columns and the cell texts.
class TFrameGridCustom : public QWidget {
    Q_OBJECT
public:
    explicit TFrameGridCustom(QWidget* parent = nullptr);
    ~TFrameGridCustom() override;

    // The tree itself: the windows that embed a grid frame lay out, fill and watch it.
    TMyVirtualStringTree* vst = nullptr;

    TVstGridModel* Model() const { return m_model; }
    TVstGridDataCustom* DataList() const { return m_dataList.get(); }
    // The row that shows the popup button, null when it is hidden.
    TVstGridDataCustom* PopUpNode() const { return m_popUpNode; }

    bool AllowHeaderEditing = false;
    bool PopupEnabled = true;
    bool CheckType() const { return m_checkType; }  // check boxes on the rows
    void SetCheckType(bool checkBoxes);
    std::function<void(int Column, bool& visible)> OnPopupVisibleInColumn;
    std::function<void(TVstGridDataCustom* DataList)> OnFillDataList;

    // Columns: captions and widths (column 0 carries the tree lines).
    void SetColumns(const QStringList& captions, const QList<int>& widths);

    void FillDataList();
    virtual void FillGrid();
    void ExpandAll();
    void CollapseAll();
    TVstGridDataCustom* FindRecByID(int Id) const;
    TVstGridDataCustom* FindRecByIndex(const QString& Index) const;
    void ScrollToIndex(const QString& Index, bool Complete);
    TVstGridDataCustom* FindClickedRecord(int X, int Y) const;  // viewport point
    TVstGridDataCustom* FindSelectedRecord() const;
    TVstGridDataCustom* SelectedRecord() const { return FindSelectedRecord(); }
    void SetSelectedRecord(const TVstGridDataCustom* item);
    TVstGridDataCustom* GetFirst() const;
    TVstGridDataCustom* AddItem();
    TVstGridDataCustom* InsertItem();
    TVstGridDataCustom* InsertHeader();
    bool DeleteRecord();
    void MoveUpDown(bool Up);
    int GetCheckCount() const;
    int GetSelectedCount() const;
    void SaveColumns(const QString& WindowName, TExtIniFile& ini) const;
    void LoadColumns(const QString& WindowName, TExtIniFile& ini);

    // The character that starts the edit under way; empty otherwise.
    QString EditKey() const { return m_editKey; }

protected:
    virtual std::unique_ptr<TVstGridDataCustom> CreateItem();
    virtual bool PopupVisibleInColumn(int Column);
    // Cell text of an item; the base shows nothing.
    virtual QString CellText(const TVstGridDataCustom* item, int column) const;
    virtual bool CanEdit(const TVstGridDataCustom* item, int column) const;
    virtual void NewText(TVstGridDataCustom* item, int column, const QString& text);
    // The key handling of the tree; true when the key was used.
    virtual bool KeyPress(QKeyEvent* event);
    // A row's check changed (by a click or SetChecked).
    virtual void Checked(const QModelIndex& index, bool isChecked);
    // Replaces the item tree with a new root from CreateItem (subclasses call it once).
    void ResetDataList();
    void UpdatePopupButton();
    void resizeEvent(QResizeEvent* event) override;

private:
    void showContextMenu(const QPoint& pos);
    void selectAfterFill(const TVstGridDataCustom* item, int column);

    TVstGridModel* m_model = nullptr;
    std::unique_ptr<TVstGridDataCustom> m_dataList;
    TVstGridDataCustom* m_popUpNode = nullptr;
    QString m_editKey;
    int m_popupColumn = -1;
    bool m_checkType = false;

protected:
    TPopFormButton* PopFormButton = nullptr;
    QMenu* PopupMenuEdit = nullptr;
    QAction* Bearbeiten1 = nullptr;
    QAction* Lschen1 = nullptr;
};
