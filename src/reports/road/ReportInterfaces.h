#pragma once

#include "ReportBenutzerGruppe.h"
#include "ReportLayout.h"
#include "SqlExec.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class TMemTable;
class TReportSpalte;

// What a settings dialog hands to the general report.
struct TReportSetup {
    bool SummierungHierarchie = false;
    bool HierarchieSummSubProj = false;
    int HierarchieSummColor = 0;
    std::vector<std::shared_ptr<const TReportSpalte>> Spalten;  // the designer's columns 1 to count - 1
    bool Querformat = false;
    QString GlobKopfz;
    TReportLayout Layout;
    QString Titel;      // EditTitel
    QString MemoTitel;  // rich-text title
    bool SeiteEb1 = false;  // "1. Ebene auf jeder Seite wiederholen"
    bool SeiteEb2 = false;
    // The designer's rows, read once through the read-only path, and their statement with its
    // binds (report functions and percentages read beside it).
    std::shared_ptr<TMemTable> Rows;
    QString Query;
    SqlBinds Binds;
    std::array<TReportBenutzerGruppe, 5> Gruppen;  // grand total 0 and levels 1 to 4
    QStringList KopfFuss;          // header lines 1 to 3, footer lines 4 to 6
    bool KopfAufSeite1 = true;
};

// What the time-sheet dialog hands to the time sheet.
struct TStundenzettelSetup {
    QMap<int, QString> Sprachliste;  // the run's texts by number
    QStringList Zusatzspalten;       // conditional columns as "[CustomData]" lines
    bool MitPrjBesch = false;
    int MaxZeilen = 0;   // item index of the maximum-lines choice
    QString Hoehe;       // EditHoehe, "4,5" when empty
    QString Breite;      // EditBreite, "18,0" when empty
    QString Mitarbeiter; // "*" for all
    int MonatVon = 0;    // yyyymm
    int MonatBis = 0;
    TReportLayout Layout;
    int Leerspalten = 0;
    bool MitGesStd = false, MitUrlaub = false, MitGeprueft = false;
    bool MitTeilleist = false, MitPausen = false, MitSollStd = false;
    int PosSumCol = 2;  // 0 none, 1 first, 2 last
    // Stored colour integers (blue * 65536 + green * 256 + red); -1 unset.
    int ColorWeekEnd = -1, ColorHoliday = -1, ColorWeekEndFont = -1, ColorHolidayFont = -1;
    int ColorPause = -1, ColorSollStd = -1, ColorZusSp = -1;
};

// A report settings dialog as the report road uses it (the report dialogs implement it).
class TReportSettingsDialog {
public:
    virtual ~TReportSettingsDialog() = default;
    virtual QString DlgName() const = 0;  // component name, for the stored settings
    virtual QString Caption() const = 0;
    virtual void SetReportRechteFilter(const QString& filter) = 0;
    virtual void SetPrjRechteFilter(const QString& filter) = 0;
    virtual void SetStandardGelesen(bool read) = 0;
    // Looks the stored setting of that name up and makes it the current one; its id or -1.
    virtual int GetEinstByName(const QString& name) = 0;
    virtual int AktEinstDBID() const = 0;
    virtual void SetAktEinstDBID(int id) = 0;
    virtual void EinstellungenLesen() = 0;  // reads the current stored setting into the controls
    virtual void SetProperties() = 0;       // takes over the controls as they are
    virtual void SetLoadingEinst(bool loading) = 0;
    virtual bool ShowModalOk() = 0;  // true when closed with OK
    virtual TReportSetup Setup() const = 0;
};

// The general report's dialog and the dialogs derived from it.
class TBenutzerReportDialog : public virtual TReportSettingsDialog {
public:
    virtual void SetCalledByMenu(bool byMenu) = 0;
    virtual void OkAction() = 0;
};

// Beside TReportSettingsDialog (which its dialog has from the report dialogs' base): the road
// reaches it by a cross cast.
class TStundenzettelDialog {
public:
    virtual ~TStundenzettelDialog() = default;
    virtual TStundenzettelSetup StundenzettelSetup() const = 0;
};

// The general report (TReportBenutzer) as the road drives it.
class TBenutzerReport {
public:
    virtual ~TBenutzerReport() = default;
    virtual void SummierungHierarchie(bool on) = 0;
    virtual void HierarchieSummSubProj(bool on) = 0;
    virtual void HierarchieSummColor(int color) = 0;
    virtual void AddSpalte(const TReportSpalte& column) = 0;  // copied
    virtual void SetQuerformat(bool landscape) = 0;
    virtual void SetGlobKopfz(const QString& header) = 0;
    virtual void SetLayout(const TReportLayout& layout) = 0;
    virtual void SetTitel(const QString& title, const QString& memoTitle) = 0;
    virtual void SeiteEb1(bool on) = 0;
    virtual void SeiteEb2(bool on) = 0;
    virtual void SetQuery(std::shared_ptr<TMemTable> rows, const QString& statement, const SqlBinds& binds) = 0;
    virtual void SetSpalten() = 0;
    virtual void SetBandRahmen() = 0;
    virtual void SetGruppen(const std::array<TReportBenutzerGruppe, 5>& groups) = 0;
    virtual void SetHierarchiePrjNrList() = 0;
    virtual bool CalculateSQL() = 0;
    virtual void SetKopfFusszeile(const QStringList& lines, bool onFirstPage) = 0;
    virtual int PreparePages() = 0;  // lays the report out; the page count
    virtual void SetAnzSeiten(int pages) = 0;
    virtual void Preview() = 0;
};

// The monthly time sheet (TReportStundenzettel).
class TStundenzettelReport {
public:
    virtual ~TStundenzettelReport() = default;
    virtual void SetSpalten(bool mitPrjBesch, int maxZeilen, double hoehe, double breite) = 0;
    virtual void Init(const TStundenzettelSetup& setup) = 0;
    virtual void SetFarben(const TStundenzettelSetup& setup) = 0;
    virtual void Leerspalten(int count) = 0;
    virtual void SetRaender(const TReportLayout& layout) = 0;
    virtual void Preview() = 0;
    virtual void Print() = 0;
};

// "[" + the page-count word + "]" in an active header (1 to 3) or footer line (4 to 6): one
// whose band the layout gives a height.
bool NeedsPageCount(const QStringList& kopfFuss, const TReportLayout& layout, const QString& placeholder);
// A time-sheet measure in German notation; the default when empty or no number.
double MeasureOf(const QString& text, double def);
