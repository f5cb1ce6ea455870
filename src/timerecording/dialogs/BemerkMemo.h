#pragma once

#include <QPlainTextEdit>

class QAction;
class QMenu;

// The remark memo of the entry dialogs: its own edit menu, and optionally a "¶" drawn behind
// the text of every line.
class TBemerkMemo final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TBemerkMemo(QWidget* parent = nullptr);

    bool ShowParagraphs() const { return m_showParagraphs; }
    void SetShowParagraphs(bool on);

    // Enables the items for the state of the focused control, as the menu does before it opens.
    void UpdateMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool m_showParagraphs = false;

    QMenu* pmBemerkung = nullptr;
    QAction* mpUndo = nullptr;
    QAction* mpCut = nullptr;
    QAction* mpCopy = nullptr;
    QAction* mpDelete = nullptr;
    QAction* mpPaste = nullptr;
    QAction* mpSelectAll = nullptr;
};
