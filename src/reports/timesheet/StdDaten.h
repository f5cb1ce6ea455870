#pragma once

#include "ProjektParam.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTextStream;
class TSollStdBerechnung;
class TWochenStdList;

// Hours of the days 1 to 31 of a month and, at 32, the month total.
class TStdArray final {
public:
    double& operator[](int index) { return m_values.at(size_t(index - 1)); }
    double operator[](int index) const { return m_values.at(size_t(index - 1)); }
    void Clear() { m_values.fill(0.0); }

private:
    std::array<double, 32> m_values{};
};

enum TStzColumnTyp { stzProjekt, stzPause, stzSoll, stzZusSp, stzLeer, stzSumme };
enum TPosSumCol { sspNone, sspFirst, sspLast };

// One column of the time sheet.
struct TStzColumn {
    QString Nummer;  // project number, "Pause", "Soll", "davon"; empty for empty and sum columns
    QString Bezeich;
    QString SortNr;
    QString TLeistKuerzel;  // partial service; the name of a conditional column; the sum's title
    TStdArray Stunden;
    int sonder = 0;  // the project's special code, 5 = overtime reduction
    TStzColumnTyp Typ = stzProjekt;
    int Page = 0;

    // "Nummer;TLeistKuerzel;" and the 32 values with two decimals, each followed by a blank.
    void schreiben(QTextStream& out) const;
};

struct TMitarbeiter {
    QString Name;
    QString Kuerzel;
    QString Nr;
    QString Gruppe;
    QString Region;
    double SollStunden = 0.0;
    double UeberstKum = 0.0;
    double UrlaubKum = 0.0;
    double UrlaubAkt = 0.0;
    bool UeberStdBez = true;
    double UeberStdIncl = 0.0;
    QDate EintrDat;
    QDate AustrDat;

    void Clear() { *this = TMitarbeiter(); }
};

// A column that sums the hours of the entries whose time parameter meets a condition. Field,
// condition and value come from stored settings that can be imported, so none of them reaches
// the statement as text: the field must be a known time parameter, Bed one of the six
// comparisons, and the value is bound by the parameter's type. Anything else adds 0.
struct TZusSpalte {
    int ID = 0;
    QString Name;
    std::optional<TProjektParam> pp;
    QString Bed;
    QString Value;

    QString FieldName() const { return QStringLiteral("ZusSp_") + QString::number(ID); }
    // The select expression; the value to bind under placeholder (null when nothing is bound).
    QString AsSQLField(const SqlDialect& dialect, const QString& placeholder, QVariant* value) const;
    void Assign(const TZusSpalte& other) { *this = other; }
};
// The comparisons a conditional column may use.
const QStringList& StzZusSpBedingungen();

// The monthly time sheet of one employee: a day-by-column grid over the time entries, breaks
// and target hours of one month. One object serves a whole run: its statements are prepared
// once and the weekly hours of each employee read once.
class TStdZettel final {
public:
    explicit TStdZettel(const QSqlDatabase& db);
    ~TStdZettel();
    TStdZettel(const TStdZettel&) = delete;
    TStdZettel& operator=(const TStdZettel&) = delete;

    QSqlDatabase Database() const { return m_db; }
    int Monat() const { return m_monat; }
    int Jahr() const { return m_jahr; }
    TSollStdBerechnung& SollStdBer() { return *m_sollStdBer; }
    const TStdArray& SollStd() const { return m_sollStd; }
    const TStdArray& Summen() const { return m_summen; }
    const TMitarbeiter& MA() const { return m_ma; }

    const std::vector<TZusSpalte>& ZusSpList() const { return m_zusSpList; }
    void SetZusSpList(const std::vector<TZusSpalte>& list);  // copies, numbered 0, 1, 2 ...
    int Leerspalten() const { return m_leerspalten; }
    void SetLeerspalten(int count) { m_leerspalten = count; }

    int ColumnCount() const { return int(m_columns.size()); }
    const TStzColumn& Column(int index) const { return *m_columns.at(size_t(index)); }
    const TStzColumn* SumColumn() const { return m_sumColumn; }

    double IstStd() const { return m_summen[32]; }
    int PageCount() const { return m_columns.empty() ? 0 : m_columns.back()->Page; }

    // The grid of one employee and month; true when a time entry of the month was read. An
    // unknown short name leaves an empty grid.
    bool DBLesen(const QString& Kuerzel, int Monat, int Jahr, bool MitTeilleist, bool MitPausen, bool MitSollStd,
                 TPosSumCol PosSumCol);
    // The employee's month figures; Summen[32] becomes all hours booked in the month.
    void DBSollIstLesen(const QString& Kuerzel, int Monat, int Jahr);
    void SetColumnsToPages(int StzMaxColumns);
    double GetSumme(int iTag) const { return m_summen[iTag]; }
    void SetSummen();
    double SumSonderStd(int sonder) const;
    double SumSonderTage(int sonder) const;
    double DurchSchnSollStdTag();

private:
    void ReadEmployeeMonth(const QString& Kuerzel, int Monat, int Jahr);
    const TWochenStdList& WochenStd(const QString& Nr);
    QSqlQuery& Prepared(std::optional<QSqlQuery>& query, const QString& sql);
    void BindMonth(QSqlQuery& query, int Monat, int Jahr) const;
    TStzColumn& AddColumn(TStzColumnTyp typ, const QString& nummer, const QString& sortNr);
    void ClearColumns();

    QSqlDatabase m_db;
    int m_monat = 0;
    int m_jahr = 0;
    std::unique_ptr<TSollStdBerechnung> m_sollStdBer;
    std::map<QString, std::unique_ptr<TWochenStdList>> m_wochenStd;
    TStdArray m_sollStd;
    TStdArray m_summen;
    std::vector<TZusSpalte> m_zusSpList;
    std::vector<std::unique_ptr<TStzColumn>> m_columns;
    int m_leerspalten = 0;
    TStzColumn* m_sumColumn = nullptr;
    TMitarbeiter m_ma;
    std::optional<QSqlQuery> m_qKst;
    std::optional<QSqlQuery> m_qSollIst;
    std::optional<QSqlQuery> m_qZeiten;  // prepared again when the conditional columns change
    std::optional<QSqlQuery> m_qPausen;
    std::optional<QSqlQuery> m_qSumme;
    QList<QVariant> m_zusValues;  // bound values of the conditional columns, by position
};

// The pages a run prints: every employee and month read without break and target columns,
// at least one page each (a month without entries prints an empty grid).
int CountRunPages(TStdZettel& stdz, const QStringList& kuerzel, const QDate& monatVon, const QDate& monatBis,
                  bool mitTeilleist, TPosSumCol posSumCol, int maxColumns);
