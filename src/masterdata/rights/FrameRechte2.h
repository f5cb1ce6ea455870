#pragma once

#include "FrameGridCustom.h"
#include "RechteEditWork.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TExtIniFile;
class TFilterField;
class TPopUpForm;
class TRechteWork;

// One page of the rights editor: header rows with their windows or reports, the level in
// column 2 (picked), the read and write filter (or settings) in columns 3 and 4.
class TFrameGridRechte final : public TFrameGridCustom {
    Q_OBJECT
public:
    explicit TFrameGridRechte(QWidget* parent = nullptr);

    // Fills the rows from the window or report registry (both must be built).
    void Init(TRechteGridTyp typ);
    // Fills the rows from the given areas (headers fTyp 0, areas below the last header).
    void InitItems(TRechteGridTyp typ, std::vector<TRechtItem> items);

    TRechteGridTyp Typ() const { return m_typ; }
    TRechtItems& Items() { return m_items; }
    QString RegPrefix() const;

    void LoadRechte(const QString& kuerzel);
    // The guard's notes on "FrmPers" (see TRechtItems::SaveToDB), for the caller to show.
    QStringList SaveRechte(const QString& kuerzel, TRechteWork& rw);
    void SetAlleRechte(int value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    // The area row of the current cell, or none.
    TRechtItem* GetCurrentItem() const;
    int GetFocusedColumn() const;
    TVstGridDataCustom* RowOf(const QString& bereich) const;
    void Repaint();

    // Header rows collapsed or open, by RegPrefix and the two-digit position.
    void GroesseSpeichern(const QString& section, TExtIniFile& ini) const;
    void GroesseLesen(const QString& section, TExtIniFile& ini);

    // Clipboard of the current cell; paste and Del only while not read only.
    void CopyToClipboard() const;
    void PasteFromClipboard();

    // Something of an item changed (the host goes into edit state).
    std::function<void()> OnChanged;
    // A filter cell asks the host's dialog; true when the item changed.
    std::function<bool(TRechtItem& item, int column)> OnEditFilter;
    // Whether the host can offer a filter dialog for the item's column (fields known).
    std::function<bool(const TRechtItem& item, int column)> FilterVerfuegbar;

protected:
    QString CellText(const TVstGridDataCustom* item, int column) const override;
    bool CanEdit(const TVstGridDataCustom*, int) const override { return false; }
    bool PopupVisibleInColumn(int Column) override;
    bool KeyPress(QKeyEvent* event) override;

private:
    TPopUpForm* createPicker(QWidget* owner);
    void filterZelle(TRechtItem& item, int column);
    void changed();
    static TRechtItem* ItemOf(const TVstGridDataCustom* row);

    TRechteGridTyp m_typ = TRechteGridTyp::trgForms;
    TRechtItems m_items;
    bool m_readOnly = false;
};

// The rights editor of a user or a person group: the pages "Formulare" and "Reports", the two
// project-filter boxes and the buttons that set a whole page. Every change only changes the
// rows and tells the host (OnChanged); the host stores by PostRechte.
class TFrameRechte2 final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameRechte2(QWidget* parent = nullptr);
    ~TFrameRechte2() override;

    // Both grids from the registries.
    void Init();
    // The rights service for the "FrmPers" guard (a plain one until set).
    void SetRechteWork(std::unique_ptr<TRechteWork> rw);
    TRechteWork& RechteWork() { return *m_rw; }

    // Both grids read only when level > 0; the buttons refuse a read-only host (1).
    void SetRecht(int level);
    int Recht() const { return m_recht; }
    void SetEnabled(bool on);

    // Shows a user or group (Kuerzel may change to "GRP:" + group); false when none is found.
    bool GetRechte(QString& kuerzel, bool useGrpValues);
    // Stores the boxes and both grids in one transaction, then shows the guard's notes.
    void PostRechte(const QString& kuerzel);
    // The same in steps for a host that writes inside its own transaction: what the editor
    // holds, and after the write the editor showing what was written and the guard's notes.
    TRechteDaten Daten() const;
    void DatenGeschrieben(const TRechteDaten& daten);

    void SetAlleFormsVoll();
    void SetAlleRepsVoll();

    void GroesseSpeichern2(const QString& section, TExtIniFile& ini) const;
    void GroesseLesen2(const QString& section, TExtIniFile& ini);
    // The grid that has the focus copies its rows, or takes the clipboard's (may throw); false
    // when neither grid has it.
    bool CopyFocusedGrid();
    bool PasteFocusedGrid();

    // The host's field hints (199 + column for windows, 299 + column for reports).
    std::function<QString(int number)> FieldHint;
    // Where the hint of the focused cell goes (the host's hint line); unset: nowhere.
    std::function<void(const QString& text)> ShowHint;

    std::function<void()> OnChanged;

    // The filter fields of an area, from its window's filter-field source (empty when none).
    static std::vector<std::unique_ptr<TFilterField>> FilterFelder(const TRechtItem& item, TRechteGridTyp typ);

private:
    void setzeAlle(TFrameGridRechte* grid, int value);
    bool editFilter(TFrameGridRechte* grid, TRechtItem& item, int column);
    void zeigeHint(TFrameGridRechte* grid);
    void changed();

    std::unique_ptr<TRechteWork> m_rw;
    int m_recht = 0;
    bool m_laden = false;

    QTabWidget* PageControl = nullptr;
    QCheckBox* cbPrjAndereFrm = nullptr;
    QCheckBox* cbPrjAndereRep = nullptr;
    QPushButton* BtnFormsNein = nullptr;
    QPushButton* BtnFormsLesen = nullptr;
    QPushButton* BtnFormsVoll = nullptr;
    QPushButton* BtnRepsNein = nullptr;
    QPushButton* BtnRepsVoll = nullptr;
    QPushButton* BtnRepsEinst = nullptr;
    TFrameGridRechte* fgForms = nullptr;
    TFrameGridRechte* fgReports = nullptr;
};
