#pragma once

#include "CalendarOptionsTarget.h"
#include "FilterBarConditions.h"
#include "KalenderKern.h"
#include "KalenderQueries.h"
#include "KalenderFensterTeile.h"
#include "VroChildForm.h"
#include "WindowTable.h"

#include <QDate>
#include <QFont>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QTcpSocket;
class QToolButton;
class TLogfile;
class TZeitAufw;
class TDialogPlannerItemZeit;
class TFavWorkPrj;
class TFavWorkTaetig;
class TDialogPlannerItemZeitraum;
class TDialogPrjSonder;
class TDialogWahlMA;
class TDialogKalenderPrint;
struct TKalenderPrintRows;
class QImage;
struct TKalenderMove;
struct TItemPlace;
class TFrame2Kalender;
class TFrameCheckPausen;
class TKalenderTabelle;
class QTabWidget;
class QVBoxLayout;
class TMyPlanner;
class TPlannerItem;
struct TPlannerSelection;

// The working-time calendar "Arbeitszeiten": the entries of a day, work week or week in the
// planner, the two-month calendar beside it and the totals below. Entries are created, edited
// and deleted through the entry dialog; every change is saved at once.
class TKalenderFenster final : public TvroChildForm, public TCalendarOptionsTarget {
    Q_OBJECT
    friend class TKalenderTabelle;  // the page works on the window's selection and filters
public:
    explicit TKalenderFenster(const TWindowRequest& request);
    ~TKalenderFenster() override;

    bool TabelleShown() const;
    // "in Tabelle anzeigen": the grid page with the entry's row selected.
    void inTabelleanzeigen1Click();
    // The entry of the grid's row in the calendar: its day, then the entry selected.
    void ShowInKalender(int id, const QDate& day);

    QDate Day() const { return m_day; }
    QDate FirstDay() const { return m_firstDay; }
    QDate LastDay() const { return m_lastDay; }
    int KalenderAnsicht() const { return m_ansicht; }
    int KalenderUnit() const { return m_unit; }
    const TEinUser& EinUser() const { return m_kern.EinUser(); }
    void SetDay(const QDate& day);
    void SetKalenderAnsicht(int ansicht);
    void SetKalSelectedMa(const QString& selection, bool nurEigene);
    // The stored row behind a planner entry; none for a foreign item.
    const TKalenderRow* RowOf(const TPlannerItem* item) const;

    // Commands of the main window.
    TChildCommands SupportedCommands() const override
    {
        return TChildCommand::Append | TChildCommand::Post | TChildCommand::Delete | TChildCommand::Reload
               | TChildCommand::PrintPreview | TChildCommand::CopyToClipBoard | TChildCommand::PasteFromClipBoard;
    }
    void Delete(bool GanzeZeile = true) override;
    void Append() override;
    bool Post() override;
    void Reload(const QString& PrjNr = {}) override;
    void ProjectLinkChanged(QObject* sender, const QString& PrjNr, const QString& PrjBez) override;
    void ShowKalenderCheckPausen(int ShowMode) override;
    // The print command: asks hours and orientation, draws the shown days and previews them.
    void PrintPreview() override;
    int PrintStartRow = 0;
    int PrintEndRow = 0;
    // The preview; tests replace it to answer without a screen.
    std::function<void(const QImage& page, bool landscape, const QString& title)> ShowPrintPreview;
    // The pause check in the side panel; null while it is not shown there.
    TFrameCheckPausen* FrameCheckPausen() const;
    // Gives the side panel's check, or else the open dialog, the shown period and employees
    // and runs it again.
    void RunCheckPausen();

    // Docked, the window fills the area.
    int GetDefaultWidth() override;
    int GetDefaultHeight() override;

    // newKind: the kind a new entry opens with, else the default kind.
    void EditItem(TPlannerItem* item, std::optional<TZeitTyp> newKind = std::nullopt);
    void ZeitLoeschen(TPlannerItem* item, bool confirm);

    // The kind of the next new entry (the absence commands of the cell menu set it).
    TZeitTyp ztDefault = ztArbeit;
    int PlannerItemFontHeight = -13;
    QFont PlannerItemFont;

    // The delete of the Delete key, the item menu and the window's command: refused for a
    // locked project (2601) and for a row outside the write filter (5328), else asked (5309).
    void DeleteItemChecked(TPlannerItem* item);
    void EnableLog(bool Enable);
    TLogfile* Log() const { return m_kern.Log(); }
    TZeitAufw* Zaw() const { return m_kern.Zaw(); }
    // The rules, queries and commands without widgets, holding the window's rights.
    TKalenderKern& Kern() { return m_kern; }
    // New rights for the window and its core (the rows' read and write filters).
    void SetRechte(const TKalenderRechte& rechte);
    // Marks the project and activity favourites stale: the next entry dialog reads them anew.
    void UnLoadPrjDataset() { m_kern.DropFavourites(); }
    TFavWorkPrj* FavoritenPrj() const { return m_kern.FavouritePrj(); }
    // The employee picker of tbbMa1 (its result handled as OK).
    void ChooseEmployees();
    void TakeEmployeeChoice(const QString& selection, bool nurEigene);
    void ShowOptionen();
    // The status line's mode: an extended line is shown single where the right on the reports
    // area is restricted (right level of 100 or more).
    TCalShowStatusLine StatusMode() const { return StatusLineMode(Global()->CalendarOptions.ShowStatusLine, m_rightRestricted); }

    // TCalendarOptionsTarget
    void FontEinlesen() override;
    void ReloadCalendar() override { Reload(); }
    void RefreshDisplay() override;
    void SetCalLog(bool on) override { EnableLog(on); }

    // The quick filter of the filter bar's cells; it limits the calendar too while
    // FilterAuchKalender is on ("gilt auch für Kalender").
    void SetSchnellFilter(const QList<TFilterBarCell>& cells);
    void SetFilterAuchKalender(bool on);
    bool FilterAuchKalender() const { return m_kern.FilterAuchKalender(); }
    // The window's filter (the extended filter of the filter dialog) limits the work entries.
    void ApplyFilter() override;
    void DeleteFilter() override;
    int GetFilterFieldsCount() override;
    // The filter dialog offers "today" for dates.
    TFilterDialog* CreateFilterDialog() override;
    TFilterField* GetFilterField(int nr) override;
    void GroesseLesen2(TExtIniFile& RegIniFile) override;
    void GroesseSpeichern2(TExtIniFile& RegIniFile) override;
    // Moving, resizing, copying and pasting entries, series and absences (KalenderFensterMove.cpp).
    // Starts the timed save of a move or resize; the test replaces it and fires the save itself.
    std::function<void()> StartMoveTimer;
    void TimerZeitenSpeichernTimer();
    // Saves the pending moves and resizes now (before a reload, another drag, an edit, closing).
    void SavePendingMoves();
    bool MovePending() const;
    void CopyItem(TPlannerItem* item);
    void PasteItem();
    void CopyToClipBoard() override;
    void PasteFromClipBoard() override;
    void ArbeitszeitberlngerenZeitraum1Click();
    // code 1: vacation, 2: sickness
    void UrlaubKrankheitganztaegigClick(int code);
    void CreateAbsenceItem(TZeitTyp kind);
    // The series question for a member of a series; false when the entry is none.
    bool ZeitLoeschenSerie(TPlannerItem* item);

protected:
    // The menu key on the planner opens the menu at the selected entry or cells.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    // Builds the described parts of an area into its boxes (a part's row picks the box) or menu.
    void buildParts(TKalenderBereich bereich, const std::vector<QBoxLayout*>& boxes, QMenu* menu = nullptr);
    // What a described control or a key starts; on: a checkable one's state, name: its part.
    void befehl(TKalenderBefehl befehl, int wert = 0, bool on = false, const QString& name = {});
    // The values on the described parts.
    void applyWerte(const QList<TControlValue>& werte);
    template <class T>
    T* teil(const QString& name) const
    {
        return m_teile->Get<T>(name);
    }
    template <class T>
    T* teil(const char* name) const
    {
        return teil<T>(QString::fromLatin1(name));
    }
    void setView();
    void loadItems();
    void updateStatusLine();
    void applyZoom();
    void setActiveTimes();
    void unitChanged(int index);
    void buildMenus();
    void initExtras();
    void popupMenu(const QPoint& pos);
    void newEntryOfKind(TZeitTyp typ);
    void setHolidayNames();
    void paintCellBackground(QPainter& p, const QRect& r, int pos, int row);
    void paintItemText(QPainter& p, TPlannerItem* item, const QRect& r);
    void applyItemLook(TPlannerItem* item);
    // After a committed save or delete: the refresh lines, the hours overview, 1073 and, for a
    // confirmed work entry, the project link (2024).
    void afterCommit(bool deleted, const TItemData* saved);
    // A command's write: done, the others are told (and a failed expense); else its box. Then
    // the entries are loaded anew.
    void applyWrite(const TOutcome& outcome, const TItemData* saved, bool deleted = false);
    void logLine(const QString& text);
    // The record the entry dialog (or the series dialog) holds besides its times.
    static TKalenderEntryForm formOf(const TDialogPlannerItemZeit& dlg);
    // The entry dialog filled with the form's record: every field of a stored entry, the kind,
    // employee, project and times of a new one.
    void fillDialog(TDialogPlannerItemZeit& dlg, const TKalenderEntryForm& form);
    // Saves what the entry dialog holds (row: the stored entry edited, none for a new one), an
    // entry over midnight as the entries of its two days in one transaction. False when refused:
    // the user was told, and for a row another workstation changed meanwhile its version was
    // offered into the dialog (row then holds it).
    bool saveDialogEntry(TDialogPlannerItemZeit& dlg, std::optional<TKalenderRow>& row, TItemData& saved);
    void offerStoredVersion(TDialogPlannerItemZeit& dlg, std::optional<TKalenderRow>& row);
    // A failed query releases an active filter: the main window's filter button switches it off.
    void queryFailed();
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
    std::array<double, 7> m_tagesStd{};
    std::unique_ptr<TDialogPlannerItemZeit> m_dialog;
    QPointer<QTcpSocket> m_serverLink;
    TKalenderKern m_kern;
    bool m_showCheckPausenInSideBar = true;
    QPointer<TFrameCheckPausen> m_frameCheckPausen;
    bool m_checkPausenHidden = false;  // the user hid the check: it stays hidden
    QVBoxLayout* m_sidePanel = nullptr;
    std::unique_ptr<TControlBuilder> m_teile;  // builds the described parts, finds them by name
    bool m_rightRestricted = false;
    std::unique_ptr<TKalenderMove> m_move;

    TMyPlanner* DayPlanner = nullptr;
    TFrame2Kalender* Kalender = nullptr;
    QTabWidget* PageControl = nullptr;  // "Kalender" and "Tabelle"
    TKalenderTabelle* Tabelle = nullptr;
    QToolButton* tbbMa1 = nullptr;
    QToolButton* tbbCheckPausen = nullptr;  // "Pausenregeln prüfen", hidden until a check is shown
    QLineEdit* EditDate = nullptr;
    QComboBox* CBUnit = nullptr;
    // Menus of the planner: on empty cells and on an entry.
    QMenu* PopupMenuPlanner = nullptr;
    QMenu* PopupMenuItem = nullptr;
};

// The calendar's shown days between the rows, drawn on a page of the orientation.
QImage KalenderPrintPage(TMyPlanner& planner, const TKalenderPrintRows& rows, bool landscape);
// Hands the drawn page to the report preview; returns when the preview closes.
void PreviewKalenderPrint(const QImage& page, bool landscape, const QString& title);

// Registers "FrmKlnd" in the window table.
void RegisterTimeRecordingWindows();
