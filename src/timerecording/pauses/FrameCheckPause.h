#pragma once

#include "FrameGridCustom.h"

#include <QDate>
#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class TCheckPauseError;
class TCheckPausenWork;

// The status line under the findings: "Alle Pausenregeln wurden eingehalten." without
// findings, else "nicht eingehaltene Pausenregeln:".
QString CheckPausenStatusText(int errorCount);

// The findings of a pause check: a group row per employee with its findings, read only.
class TFrameGridCheckPausen final : public TFrameGridCustom {
    Q_OBJECT
public:
    explicit TFrameGridCheckPausen(QWidget* parent = nullptr);
    // Clears the grid and fills it from the checker's findings tree, fully expanded.
    void Fill(const TCheckPauseError* errors);

protected:
    std::unique_ptr<TVstGridDataCustom> CreateItem() override;
    QString CellText(const TVstGridDataCustom* item, int column) const override;
    bool CanEdit(const TVstGridDataCustom*, int) const override { return false; }
};

// The pause check in the calendar's side panel: the employees and days the calendar shows.
class TFrameCheckPausen final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameCheckPausen(QWidget* parent = nullptr);
    ~TFrameCheckPausen() override;

    QString Ma() const { return fMa; }
    // A bracketed list of quoted short names becomes the names separated by commas.
    void SetMa(const QString& value);
    QDate DateVon() const { return fDateVon; }
    void SetDateVon(const QDate& date) { fDateVon = date; }
    QDate DateBis() const { return fDateBis; }
    void SetDateBis(const QDate& date) { fDateBis = date; }
    QString Region() const { return fRegion; }
    void SetRegion(const QString& region) { fRegion = region; }
    TCheckPausenWork* Checker() const { return cpw.get(); }

    // Checks the employees ("*" or empty: all active staff) over the period and shows it.
    void Execute();

private:
    std::unique_ptr<TCheckPausenWork> cpw;
    QString fRegion;
    QString fMa;
    QDate fDateVon;
    QDate fDateBis;

    QLabel* Panel1 = nullptr;
    TFrameGridCheckPausen* fgErrors = nullptr;
    QLabel* lbStatus = nullptr;
    QGroupBox* GroupBoxFenster = nullptr;
    QPushButton* btnFenster = nullptr;
};
