#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QMetaType;
class QObject;

// Enumerations several subsystems exchange. They are stored and compared by ordinal: never
// reorder their values.

enum TZeitTyp { ztArbeit, ztPause, ztUeberst, ztSonst, ztUnbez };
// The language text naming a kind of time entry; empty for other values.
QString GetZeitTypText(int kind);
enum TCalcFieldTyp { cftNone, cftField, cftFunc, cftRecnr, cftSelect };
enum TPrjSortTyp { pstAlpha, pstBlock, pstNumeric };
enum TBerechnungTyp { btAllgemein, btKostenPrj, btUrlaub, btAllgemeinMitZeiten };
enum TBerechnungResult { brOK, brCancel, brError };
enum TDlgRechnenAutoStart { asAlles, asZeiten, asNone, asUrlaub, asProjektKosten };
enum TProjektParamDefaultTyp { ppdefFix, ppdefParam, ppdefUser };
enum THierarchieCalc { hcAll, hcAuftr, hcRg, hcStd, hcPrz, hcVerlauf };
enum TExportReportOption { eroTitle, eroSubTitle, eroGroups };
enum TLoginType { ltVro, ltLast, ltWindows };
enum TvroFieldType { iftString, iftFloat, iftDate, iftMemo, iftAdress, iftBool, iftInteger };
enum TCalShowStatusLine { cslNone, cslSingle, cslExt };
enum TCalItemTitle { citBoth, citDuration, citTime };
enum TTranslateType { tt_normal, tt_formel, tt_index, tt_variable, tt_ignore, tt_dictionary };

// Set of TExportReportOption; bit n stands for the option of ordinal n.
class TExportReportOptions final {
public:
    constexpr TExportReportOptions() = default;
    constexpr TExportReportOptions(std::initializer_list<TExportReportOption> options)
    {
        for (TExportReportOption o : options)
            m_bits |= bit(o);
    }
    constexpr bool contains(TExportReportOption o) const { return m_bits & bit(o); }
    constexpr void insert(TExportReportOption o) { m_bits |= bit(o); }
    constexpr void remove(TExportReportOption o) { m_bits &= ~bit(o); }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr friend bool operator==(TExportReportOptions, TExportReportOptions) = default;

private:
    static constexpr unsigned bit(TExportReportOption o) { return 1u << unsigned(o); }
    unsigned m_bits = 0;
};

// Progress report: current and maximum value.
using TOnSetProgress = std::function<void(QObject* sender, quint16 aktValue, quint16 maxValue)>;

// A column of a pop-up picker.
class TPopUpCol final {
public:
    TPopUpCol(const QString& aField, bool aOnlyList, bool aShowInFilterBar)
        : Field(aField), ShowInFilterBar(aShowInFilterBar), OnlyList(aOnlyList)
    {
    }

    QString Field;
    bool ShowInFilterBar = false;
    bool OnlyList = false;
    bool Enabled = true;
};

// The columns of a picker; owns them.
class TPopupColList final {
public:
    TPopUpCol* Add(const QString& aField, bool aOnlyList, bool aShowInFilterBar);
    int Count() const { return int(m_items.size()); }
    TPopUpCol* Items(int index) const { return m_items.at(size_t(index)).get(); }

    void EnableAll(bool enable);
    void EnableByName(const QString& name, bool enable);
    // First column whose field equals name without regard to case; nullptr when none.
    TPopUpCol* FindColByName(const QString& name) const;

private:
    std::vector<std::unique_ptr<TPopUpCol>> m_items;
};

// Line-break and bold tags, so one text builder writes HTML or plain text.
class THtmlTags final {
public:
    explicit THtmlTags(bool isHtml);

    QString lineBreak() const { return m_break; }  // "break" is a C++ keyword
    QString boldOn() const { return m_boldOn; }
    QString boldOff() const { return m_boldOff; }

private:
    QString m_break;
    QString m_boldOn;
    QString m_boldOff;
};

class TTranslationItem final {
public:
    QString Compo;
    QString Prop;
    bool HasTableName = false;
    bool abk = false;
    TTranslateType typ = tt_normal;
};

// A string list with the quote character and delimiter of delimited text.
class TMyStringList : public QStringList {
public:
    using QStringList::QStringList;

    QChar QuoteChar() const { return m_quoteChar; }
    void SetQuoteChar(QChar c) { m_quoteChar = c; }
    QChar Delimiter() const { return m_delimiter; }
    void SetDelimiter(QChar c) { m_delimiter = c; }

    // Every item in quote characters, whatever it holds (a quote inside is not doubled),
    // joined by the delimiter.
    QString StrictQuotedDelimitedText() const;

private:
    QChar m_quoteChar = QLatin1Char('"');
    QChar m_delimiter = QLatin1Char(',');
};

// Field kind of a database column by its value type: text, floating point, date/time, Boolean,
// integers up to 32 bits; isMemo marks a long-text column. Everything else (64-bit integers
// included) is iftString; iftAdress is never produced here.
TvroFieldType FieldClassToFieldType(QMetaType type, bool isMemo = false);
