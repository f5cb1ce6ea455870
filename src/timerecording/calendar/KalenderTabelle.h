#pragma once

#include "KalenderTabelleRules.h"
#include "ZeitenSave.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QMenu;
class QToolButton;
class TDBNaviGrid;
class TExtIniFile;
class TFilterBarFrame;
class TKalenderFenster;
class TMemTable;
class TMyJvDBGrid;
class TMyRollOut;
class TPopUpForm;

// The page "Tabelle" of the calendar window: the work entries of the calendar's employees and
// filters as rows of a grid, without a date window. A posted row is checked and written through
// to Zeiten at once; an update goes through only while the stored row still holds what the page
// read, a refused or failed write keeps the row in edit state.
class TKalenderTabelle final : public QWidget {
    Q_OBJECT
public:
    explicit TKalenderTabelle(TKalenderFenster* owner);
    ~TKalenderTabelle() override;

    TMemTable& MemTable() const;
    TMyJvDBGrid* DBGrid() const;
    // Runs the page's query; the current row is kept by its ID where it is still there.
    void SetSQL();
    bool Loaded() const { return m_loaded; }
    // Selects the row with that ID; false when the page does not show it.
    bool LocateID(int id);
    int CurrentID() const;
    bool Post();
    void Append();
    // The page's delete: a row outside the write filter is refused (5328), else asked first.
    void Delete();
    // The grid's rows in the report preview.
    void PrintPreview();
    // The result of a cell's picker: on OK the row is edited and the field takes the value; an
    // activity's remark fills an empty Bemerk.
    void PickerClosed(const QString& field, int modalResult, const QString& value, const QString& bemerk = {});
    // "im Kalender anzeigen": the row's day in the calendar, its entry selected.
    void imKalenderanzeigen1Click();
    // Aligns the filter bar with the grid's columns.
    void AlignFilterBar();
    // The columns and the sort column between sessions, in the window's section.
    void SaveLayout(const QString& section, TExtIniFile& ini);
    void LoadLayout(const QString& section, TExtIniFile& ini);

    // The pickers of the grid cells; a test replaces a picker's opening to answer without a screen.
    std::function<TPopUpForm*(QWidget* owner, const QString& field)> CreatePicker;

private:
    void buildFields();
    void buildControls();
    TPopUpForm* createPicker(QWidget* owner, const QString& field);
    void beforeEdit();
    void beforePost();
    void afterPost();
    void beforeDelete();
    void newRecord();
    void setDirect(const QString& field, const QVariant& value);
    void fieldsChanged();
    void rememberTimes();
    void fillParamDefaults(const QString& prjNr);
    void titleClick(int field);
    QString sortNameOf(const QString& field) const;
    // The time parameters of the current row as the page shows them, by column.
    TTabelleParamTexts paramTexts() const;
    bool guardedCall(const std::function<void()>& fn);
    QString prjFilterForPicker() const;

    TKalenderFenster* m_owner;
    bool m_loaded = false;
    bool m_ignore = false;    // own changes of the record set
    bool m_inserting = false;
    TStoredEntry m_stored;    // the row as read when its edit began
    int m_storedId = 0;       // the row m_stored belongs to (0: none)
    QDate m_altDatum;
    QString m_sortField = QStringLiteral("DATUM");
    bool m_sortDesc = false;
    QStringList m_storedColumns;  // read before the grid had columns
    // the time fields as last seen, to tell which one the user changed
    QVariant m_lastZeit, m_lastAnzahl, m_lastEnde, m_lastPrjNr;

    QToolButton* tbbMa2 = nullptr;
    QToolButton* tbbSuch = nullptr;
    QToolButton* tbbDefineFilter = nullptr;
    QToolButton* tbbApplyFilter = nullptr;
    QToolButton* tbbDrucken = nullptr;
    TMyRollOut* RollOutFilter = nullptr;
    TFilterBarFrame* FilterBar = nullptr;
    QCheckBox* cbFilterAuchKalender = nullptr;
    TDBNaviGrid* Navi = nullptr;
    QMenu* PopupGrid = nullptr;
    QAction* imKalenderanzeigen1 = nullptr;
};
