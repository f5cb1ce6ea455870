#pragma once

#include "ColorWork.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QCheckBox;
class QPushButton;
class QRandomGenerator;
class QTreeView;
class TMyJvColorButton;
class TPrjTreeHeader;
class TPrjTreeItem;
class TPrjTreeModel;

// "Projektfarben": each project's colour in the calendar, and whether the calendar uses them.
// The colours live in the process-wide project tree; OK writes the changed ones in one
// transaction, Cancel puts back the colours as they were when the dialog showed.
class TDialogProjektColor final : public QDialog {
    Q_OBJECT
public:
    // random: the source of random table colours (not owned); null takes the global one.
    explicit TDialogProjektColor(QWidget* parent = nullptr, QRandomGenerator* random = nullptr);
    ~TDialogProjektColor() override;

    QString RechteFilter() const { return m_rechteFilter; }
    void SetRechteFilter(const QString& filter) { m_rechteFilter = filter; }

    TPrjTreeModel& Model() const { return *m_model; }
    int ColumnColor() const { return m_columnColor; }
    TPrjTreeItem* FocusedPrj() const;
    // Places the colour button over the focused row's colour cell, or hides it.
    void PlaceColorButton();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void standardAlle();
    void standardEins();
    void colorChosen();

    TColorWork m_cw;
    std::unique_ptr<TPrjTreeModel> m_model;
    TPrjTreeHeader* m_header = nullptr;
    QString m_rechteFilter;
    QHash<TPrjTreeItem*, int> m_loaded;  // colours as shown first, for Cancel
    int m_columnColor = -1;
    bool m_doBtnColorChange = true;
    bool m_shown = false;

    QTreeView* vstProjekt = nullptr;
    TMyJvColorButton* btnColor = nullptr;
    QCheckBox* cbUsePrjColors = nullptr;
    QPushButton* btnStandardAlle = nullptr;
    QPushButton* btnStandardEins = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
    QPushButton* BtnHilfe = nullptr;
};

// Runs the dialog for the calendar's "Farben Projekte" and the options' "Projektfarben wählen":
// mrOk after OK.
int RunDlgProjektColor(QWidget* parent, const QString& rechteFilter = {});
