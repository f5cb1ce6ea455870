#pragma once

#include "CommandStates.h"

#include <QHash>
#include <QModelIndex>
#include <QPair>
#include <QWidget>

class QStandardItemModel;
class QTreeView;

// The task panel: groups with their tasks in a tree. A task runs on a click, on Enter or on a
// screen reader's click (which selects it); moving the focus runs nothing. The tree is left
// without selection after each task, so the same task can be chosen again.
class TFrameAufgaben final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameAufgaben(QWidget* parent = nullptr);

    // The groups and tasks of this program.
    void CreateAufgList();
    TAufgData* FindItemByID(int id);
    // Refills the tree with the visible groups and tasks.
    void AufgabenEinlesen();
    // Enabled state and tooltip of a task (a waiting task is shown but does not run).
    void SetTaskState(int id, bool enabled, const QString& toolTip);
    void SetLargeIcons(bool large);

Q_SIGNALS:
    void TaskChosen(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QModelIndex& index);

    QTreeView* m_tree = nullptr;
    QStandardItemModel* m_model = nullptr;
    std::vector<TAufgData> m_list;
    QHash<int, QPair<bool, QString>> m_states;
    bool m_doAufgChange = true;
};
