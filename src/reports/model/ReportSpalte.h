#pragma once

#include "CellRahmenWork.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class QSqlDatabase;
class TMemTable;

enum TGrpFunc : unsigned char { gfNone, gfSumme, gfMW, gfPrzGes, gfPrzGrp, gfAnz, gfWert1Grp, gfWert };
enum TPosTitel { ptNone, ptKopf, ptZeile };
enum TSpTyp { spNormal, spCalcFunc, spCalcVorhFields };
enum TShowDetails { sdStandard, sdFirst, sdNone, sdAll };
enum TReportAlignment { raLeft = 0, raRight = 1, raCenter = 2 };

// Colour integers (red in the low byte); "none" as the report engine knows it.
constexpr int kReportColorNone = 0x1FFFFFFF;
constexpr int kReportColorTeal = 0x808000;
constexpr int kReportColorRed = 0x0000FF;

// The value control of a column on the report form; the form implements it, the model only
// colours it.
class TReportValueControl {
public:
    virtual ~TReportValueControl() = default;
    virtual void SetFill(int color, bool transparent) = 0;
};

// The result of a report function or bar column for one report record.
class TSqlSumValue final {
public:
    QString AsString() const;  // fAsString, else Value with two decimals in the locale's form

    QString fAsString;
    double Value = 0;
    int ID = 0;
    QString gr1Value, gr2Value, gr3Value, gr4Value;
};

// One column of a column-based report: place, title, format, source and running totals.
class TReportSpalte final {
public:
    TReportSpalte();
    // The designer's form: aLeft is "title left;value left" in mm.
    TReportSpalte(const QString& aName, const QString& aDisplayName, const QString& aField,
                  const QString& aSqlFunc, const QString& aLeft, int aTop, double aWidth,
                  TReportAlignment aAlignmentF, TReportAlignment aAlignmentT, TPosTitel aPosTitel,
                  const QString& aMask, TGrpFunc aGrpFunc);
    // The list form.
    TReportSpalte(const QString& aName, const QString& aDisplayName, double aLeft, double aWidth,
                  TReportAlignment aAlignmentF, TReportAlignment aAlignmentT, const QString& aMask);

    TCellRahmen cr;
    QString Name;
    QString DisplayName;
    QString Subtitle;
    QString SqlFunc;
    QString Field;
    QChar FieldType = QLatin1Char(' ');
    QString TableName;
    double LeftF = 0;
    double LeftT = 0;
    int Top = 0;
    double Width = 0;
    TReportAlignment AlignmentF = raLeft;
    TReportAlignment AlignmentT = raLeft;
    TPosTitel PosTitel = ptNone;
    QString Mask;
    TGrpFunc GrpFunc = gfNone;
    TSpTyp spTyp = spNormal;
    TShowDetails ShowDetails = sdStandard;
    std::array<double, 5> Sum{};
    std::array<int, 5> Anz{};
    std::array<double, 5> GSum{};
    std::vector<std::unique_ptr<TSqlSumValue>> SqlSumValues;
    double AktSumValue = 0;
    QString LastValue;
    double MaxValue = 0;
    double MinValue = 0;
    int BalkColorPlus = kReportColorTeal;
    int BalkColorMinus = kReportColorRed;
    double WertGrp = 0;

    TReportValueControl* QrLabel() const { return m_qrLabel; }
    void SetQrLabel(TReportValueControl* control) { m_qrLabel = control; }
    // kReportColorNone: white and transparent; any other colour fills opaque.
    void SetQrLabelColor(int color) const;

    // Pixels at the given resolution: the text keeps 1 mm off a framed left side.
    double TextCellLeft(double pixelsPerInch) const;
    double TextCellWidth(double pixelsPerInch) const;
    int Rahmentyp() const { return cr.RahmenTyp(); }
    void SetRahmentyp(int code) { cr.SetRahmenTyp(code); }

    QString Fieldname() const;  // "table.field", or the field alone
    // The text form: eight ";"-separated fields, quoted as delimited text needs.
    QString AsString() const;
    void SetAsString(const QString& text);

    TSqlSumValue* FindssvByID(int id) const;
    // The group function's value at level eb (0 total, 1..4 groups); isValid false where the
    // function has no value there (the result is then 0).
    double GetSumValue(int eb, bool& isValid) const;

    bool isAuftrSumField() const;
    bool isRgNrField() const;
    bool isGkField() const;
    bool isGeleistetField() const;
    bool isHierarchieField() const;
    bool isReportFunctionField() const;
    bool isBalkenField() const;

private:
    TReportValueControl* m_qrLabel = nullptr;  // not owned
};

// The columns of a report, in order; they can store themselves in table ReportColumns and
// render plain tab-separated rows of a record set.
class TReportSpaltenList final {
public:
    std::vector<std::unique_ptr<TReportSpalte>>& Items() { return m_items; }
    const std::vector<std::unique_ptr<TReportSpalte>>& Items() const { return m_items; }
    int Count() const { return int(m_items.size()); }
    TReportSpalte* At(int i) const { return m_items.at(size_t(i)).get(); }
    TReportSpalte* Add(std::unique_ptr<TReportSpalte> column);
    void Clear() { m_items.clear(); }

    const TMemTable* Dataset() const { return m_dataset; }
    void SetDataset(const TMemTable* dataset) { m_dataset = dataset; }

    void SetSumValues(int recordId);
    TReportSpalte* FindByFieldname(const QString& fieldname) const;

    // One row per area; SaveToDB throws DatabaseError, LoadFromDB appends (an unknown area
    // leaves the list as it is).
    void SaveToDB(const QSqlDatabase& db, const QString& bereich) const;
    void LoadFromDB(const QSqlDatabase& db, const QString& bereich);

    // Drops the "#" marks around references to plain columns in every formula.
    void CheckFormeln();
    // The default columns of the effort list.
    void GenerateDefaultAufw(bool mitRgOri);

    QString Header() const;
    QString DetailRow() const;
    QString SumRow(double sumAnz, double sumKost) const;

private:
    QString joinCells(const QStringList& cells) const;

    std::vector<std::unique_ptr<TReportSpalte>> m_items;
    const TMemTable* m_dataset = nullptr;  // not owned
};

// Display text of a group function (language texts) and back; unknown texts give gfNone.
QString GrpFuncToStr(TGrpFunc value);
TGrpFunc StrToGrpFunc(const QString& text);
