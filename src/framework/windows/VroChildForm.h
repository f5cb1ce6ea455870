#pragma once

#include "ChildCommands.h"
#include "ChildGeometry.h"
#include "DataWindowRules.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class QDialog;
class QMdiArea;
class QMdiSubWindow;
class TExtIniFile;
class TFilterDialog;
class TFilterField;
enum class ShellMsg : int;
enum class TExtIniTyp;

// Base of every working window ("child window"): the widget of a frameless sub-window in the
// main window's window area. It paints its own caption bar with a close and a maximise box,
// has 7-pixel sizing borders, keeps its geometry per form name (objectName) and tells the main
// window when it is shown (1072), activated (1070) and closed (1071). Subclasses put their
// controls on ClientWidget().
class TvroChildForm : public QWidget {
    Q_OBJECT
public:
    // aName: the window name ("FrmKlnd"); an empty write filter takes the read filter;
    // aIniFileName: a file to read the geometry from at show (empty: the registry).
    TvroChildForm(const QString& aName, int aRecht, const QString& aRechteFilterR, const QString& aRechteFilterW,
                  const QString& aIniFileName);
    ~TvroChildForm() override;

    QWidget* ClientWidget() const { return m_content; }

    // Puts the window into the area as a frameless sub-window; it keeps itself inside it.
    void SetParentPanel(QMdiArea* area);
    QMdiArea* ParentPanel() const;
    QMdiSubWindow* SubWindow() const;

    // Bounds relative to the area (absolute without one).
    void SetBoundsRelToParent(int aLeft, int aTop, int aWidth, int aHeight);
    int TopRelToParent() const;
    int LeftRelToParent() const;
    void SetTopRelToParent(int value);
    void SetLeftRelToParent(int value);
    // The main window calls it for every open child window when it was resized.
    void AdjustSizeToParent();
    bool IsMaximized() const { return m_geometry.IsMaximized; }

    bool DoGroesseSpeichern() const { return m_doGroesseSpeichern; }
    void SetDoGroesseSpeichern(bool value) { m_doGroesseSpeichern = value; }
    bool UseFilter() const { return m_useFilter; }

    // A new filter dialog; the caller owns it. The base offers value pickers (TNKFilterDialog).
    virtual TFilterDialog* CreateFilterDialog();
    virtual int GetDefaultWidth() { return -100; }
    virtual int GetDefaultHeight() { return -100; }
    virtual void GroesseLesen2(TExtIniFile& RegIniFile);
    virtual void GroesseSpeichern2(TExtIniFile& RegIniFile);
    // Reads size and position from the file, or from the registry when the name is empty.
    virtual void GroesseLesen(const QString& FileName);
    // Writes size and position, unless switched off or a second instance ("_1" in the name).
    virtual void GroesseSpeichern(TExtIniTyp typ, const QString& FileName);
    // Lets the user define the window filter in the filter dialog; true after OK. The filter is
    // not applied here: the caller calls ApplyFilter.
    virtual bool DefineFilter();
    virtual void ApplyFilter() {}
    virtual void DeleteFilter() { AktFilterID = -1; }
    virtual int GetFilterFieldsCount() { return 0; }
    virtual TFilterField* GetFilterField(int nr);  // 1-based; the caller owns it; none in the base
    virtual QString GetFilterHint();

    // The commands of the main window's edit and record bars, and the reload others ask for. A
    // window lists the ones it handles in SupportedCommands() and overrides their methods.
    // RunCommand leaves the others to its caller to report; the base methods raise, so a window
    // that lists a command without overriding it is reported too.
    virtual TChildCommands SupportedCommands() const { return {}; }
    bool Supports(TChildCommand c) const { return SupportedCommands().testFlag(c); }
    // Runs the command; false, and nothing run, when the window does not support it.
    bool RunCommand(TChildCommand c, const QString& data = {});
    virtual void CutToClipboard();
    virtual void CopyToClipBoard();
    virtual void PasteFromClipBoard();
    virtual void SelectAll();
    virtual void Append();
    virtual bool Post();  // false when the post was refused (the window showed why)
    virtual void Delete(bool GanzeZeile = true);
    virtual void Cancel();
    virtual void Suchen();
    virtual void PrintPreview();
    virtual void Reload(const QString& PrjNr = {});

    // Messages the main window's host delivers to this window: 1070 with wParam 0 draws the
    // caption bar inactive, any other wParam active.
    virtual qint64 ShellMessage(ShellMsg msg, const QVariant& wParam, const QVariant& lParam);

    QString FensterName;
    QString RechteFilterR;
    QString RechteFilterW;
    int Recht = 0;
    QString FilterString;  // the stored SQL text of the filter: shown and saved, never run
    TSqlCondition FilterSql;  // the filter as it runs: placeholders and bound values
    QString FilterStringWrite;
    QString FilterDisplay;
    QString FilterName;
    int StandardFilterID = -1;
    int StandardFilterFavID = -1;
    int AktFilterID = -1;

protected:
    // A new filter dialog for this window, named after it and holding its current filter; null
    // when the window has none.
    std::unique_ptr<TFilterDialog> NewFilterDialog();
    // A close while a dialog of this window runs is refused before any closeEvent sees it.
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    bool m_useFilter = false;
    QString m_iniFileName;

private:
    friend class TChildCaptionBar;
    [[noreturn]] void commandNotSupported(TChildCommand c) const;
    friend class TChildBorder;

    void ensureShown();
    void FormShow();
    void FormActivate();
    void layoutParts();
    QWidget* frame() const;
    QSize areaSize() const;
    void setCaptionActive(bool active);
    void toggleMaximize();

    void headerPress(const QPoint& globalPos);
    void headerMove(const QPoint& globalPos);
    void headerRelease() { m_moving = false; }
    void borderPress(const QPoint& globalPos);
    void borderMove(TBorderPart part, const QPoint& globalPos);
    void borderRelease() { m_sizing = false; }

    TChildGeometry m_geometry;
    QPointer<QWidget> m_area;  // the QMdiArea
    bool m_doGroesseSpeichern = true;
    bool m_shown = false;
    bool m_moving = false;
    bool m_sizing = false;
    QPoint m_dragStartGlobal;
    QRect m_dragStartBounds;

    QWidget* m_panelClient = nullptr;
    class TChildCaptionBar* m_header = nullptr;
    QWidget* m_content = nullptr;
    class QAbstractButton* m_close = nullptr;
    class QAbstractButton* m_maximize = nullptr;
    QList<class TChildBorder*> m_borders;
};
