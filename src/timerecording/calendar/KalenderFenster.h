#pragma once

#include "KalenderQueries.h"
#include "VroChildForm.h"
#include "WindowTable.h"

#include <QDate>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TDialogPlannerItemZeit;
class TDialogPlannerItemZeitraum;
class TDialogPrjSonder;
class TDialogWahlMA;
struct TKalenderMove;
struct TItemPlace;
class TFrame2Kalender;
class TMyPlanner;
class TPlannerItem;
struct TPlannerSelection;

// The working-time calendar "Arbeitszeiten": the entries of a day, work week or week in the
// planner, the two-month calendar beside it and the totals below. Entries are created, edited
// and deleted through the entry dialog; every change is saved at once.
class TKalenderFenster final : public TvroChildForm {
    Q_OBJECT
public:
    explicit TKalenderFenster(const TWindowRequest& request);
    ~TKalenderFenster() override;

    TMyPlanner* DayPlanner = nullptr;
    TFrame2Kalender* Kalender = nullptr;
    QToolButton* tbbKaTag = nullptr;
    QToolButton* tbbKaArbWoche = nullptr;
    QToolButton* tbbKaWoche = nullptr;
    QToolButton* tbbZoom = nullptr;
    QToolButton* tbbMa1 = nullptr;
    QToolButton* tbbColor = nullptr;
    QToolButton* btnAnsicht = nullptr;
    QLineEdit* EditDate = nullptr;
    QComboBox* CBUnit = nullptr;
    QLabel* lbGesamtStd = nullptr;
    QLabel* lbWochenStd = nullptr;
    QLabel* lbMonatStdTxt = nullptr;
    QLabel* lbMonatStd = nullptr;

    QDate Day() const { return m_day; }
    QDate FirstDay() const { return m_firstDay; }
    QDate LastDay() const { return m_lastDay; }
    int KalenderAnsicht() const { return m_ansicht; }
    int KalenderUnit() const { return m_unit; }
    const TEinUser& EinUser() const { return m_einUser; }
    void SetDay(const QDate& day);
    void SetKalenderAnsicht(int ansicht);
    void SetKalSelectedMa(const QString& selection, bool nurEigene);
    // The stored row behind a planner entry; none for a foreign item.
    const TKalenderRow* RowOf(const TPlannerItem* item) const;

    // The entry dialog, shown modally; the test replaces it to answer without a screen.
    std::function<int(TDialogPlannerItemZeit&)> ExecDialog;

    // Commands of the main window, called by name.
    Q_INVOKABLE void Delete(bool GanzeZeile = true);
    Q_INVOKABLE void Append();
    Q_INVOKABLE bool Post() { return true; }
    Q_INVOKABLE void Reload(const QString& PrjNr = {});
    Q_INVOKABLE void ProjectLinkChanged(QObject* sender, const QString& PrjNr, const QString& PrjBez);
    Q_INVOKABLE void ShowKalenderCheckPausen(int ShowMode);

    // Docked, the window fills the area.
    int GetDefaultWidth() override;
    int GetDefaultHeight() override;

    void EditItem(TPlannerItem* item);
    void ZeitLoeschen(TPlannerItem* item, bool confirm);

    // Moving, resizing, copying and pasting entries, series and absences (KalenderFensterMove.cpp).
    QToolButton* tbbSerie = nullptr;
    QToolButton* tbbUrlaub = nullptr;
    QToolButton* tbbKrank = nullptr;
    // Starts the timed save of a move or resize; the test replaces it and fires the save itself.
    std::function<void()> StartMoveTimer;
    void TimerZeitenSpeichernTimer();
    // Saves the pending moves and resizes now (before a reload, another drag, an edit, closing).
    void SavePendingMoves();
    bool MovePending() const;
    void CopyItem(TPlannerItem* item);
    void PasteItem();
    Q_INVOKABLE void CopyToClipBoard();
    Q_INVOKABLE void PasteFromClipBoard();
    void ArbeitszeitberlngerenZeitraum1Click();
    // code 1: vacation, 2: sickness
    void UrlaubKrankheitganztaegigClick(int code);
    void CreateAbsenceItem(TZeitTyp kind);
    void CreateFullDayItem(const QString& prjNr, const QString& kuerzel, const QDate& day);
    QString GetSonderProjekt(int code);
    // The series question for a member of a series; false when the entry is none.
    bool ZeitLoeschenSerie(TPlannerItem* item);
    // The dialogs, shown modally; the test replaces them to answer without a screen.
    std::function<int(TDialogPlannerItemZeitraum&)> ExecSerieDialog;
    std::function<int(TDialogPrjSonder&)> ExecPrjSonderDialog;
    std::function<int(TDialogWahlMA&)> ExecWahlMADialog;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void setView();
    void loadItems();
    void updateStatusLine();
    void applyZoom();
    void setActiveTimes();
    void unitChanged(int index);
    void refuseWaiting(QToolButton* button, const QString& what);
    void connectMoves();
    bool itemMoving(TPlannerItem* item);
    bool itemSizing(TPlannerItem* item);
    void itemMoved(TPlannerItem* item, const TItemPlace& from, const TItemPlace& to);
    void itemSized(TPlannerItem* item, const TItemPlace& from, const TItemPlace& to);
    void removeCtrlCopy();

    QDate m_day;
    QDate m_firstDay;
    QDate m_lastDay;
    int m_ansicht = 1;
    int m_unit = 15;
    bool m_zoom = true;
    QString m_kalSelectedMa = QStringLiteral("*");
    bool m_nurEigene = true;
    TEinUser m_einUser;
    QString m_aktProjekt;
    QString m_aktPrjBez;
    std::array<double, 7> m_tagesStd{};
    QString m_prjRechteFilter;
    std::unique_ptr<TDialogPlannerItemZeit> m_dialog;
    std::unique_ptr<TKalenderMove> m_move;
};

// Registers "FrmKlnd" in the window table.
void RegisterTimeRecordingWindows();
