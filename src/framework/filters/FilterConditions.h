#pragma once

#include "DataWindowRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class SqlDialect;
class TFilterField;

// Outcome of building a filter. sfsrValueError: a value, field, condition, bracket or link
// that cannot be taken into SQL; LastError says which.
enum TSetFilterStrResult { sfsrKlammerError, sfsrAndOrError, sfsrOK, sfsrValueError };

// One condition row: the cells of the grid's columns 1 to 6 and the sub-projects flag.
struct TFilterRow {
    QString KlAuf;   // "(" ... "((((("
    QString Feld;    // display name of the field
    QString Bed;     // shown condition
    QString Wert;    // shown value
    QString KlZu;    // ")" ... ")))))"
    QString AndOr;   // "and", "or"
    bool PrjMitSubProj = false;
    bool IsEmpty() const
    {
        return KlAuf.isEmpty() && Feld.isEmpty() && Bed.isEmpty() && Wert.isEmpty() && KlZu.isEmpty() && AndOr.isEmpty();
    }
};

// The rows of a filter and what is built from them. Three forms leave it:
// - Filter: the SQL text of older profiles (values written in, quotes doubled). It is stored
//   and shown but never run: stored text may have been edited by anybody.
// - FilterDisplay: the readable text with display names and German condition words, from which
//   profiles are rebuilt.
// - FilterSql: what queries run, in parentheses. Fields come only from the definitions,
//   brackets and links only from their lists, and every value is parsed by its field's type and
//   bound; anything else is refused.
class TFilterConditions {
public:
    TFilterConditions();
    ~TFilterConditions();
    TFilterConditions(const TFilterConditions&) = delete;
    TFilterConditions& operator=(const TFilterConditions&) = delete;

    // Condition words (language texts 1025 ... 1028, 1035 ... 1038) and the Boolean words.
    QString cBeginntMit, cEnthaelt, cIstLeer, cEnthaltenIn;
    QString cNotBeginntMit, cNotEnthaelt, cNotIstLeer, cNotEnthaltenIn;
    QString cTrue, cFalse;
    // "=", "<", ">", "<=", ">=", "<>", then the eight words.
    QStringList Bedingungen() const;
    static const QStringList& KlAufItems();
    static const QStringList& KlZuItems();
    static const QStringList& AndOrItems();

    // Field definitions (owned).
    std::vector<std::unique_ptr<TFilterField>> FieldList;
    void AddFilterField(TFilterField* field);  // takes ownership
    void SortSuchFields();                     // ascending Index
    QStringList FieldDisplayNames() const;

    QList<TFilterRow> Rows;  // Rows[i] is grid row i + 1
    TFilterRow& RowAt(int i);  // grows the list
    QString Filter;
    QString FilterDisplay;
    TSqlCondition FilterSql;
    QString LastError;
    bool FieldBrackets = false;
    bool CheckDBFieldsInValues = false;
    QString TabName;
    QString BindPrefix = QStringLiteral("flt");  // placeholders ":<prefix><n>"
    QString SelfUser;                            // what "{self}" stands for
    const SqlDialect* Dialect = nullptr;         // writes sub-project tests; plain VorgBetween without
    // Stored value of a row to its shown form; CheckWertToDisplay by default.
    std::function<QString(int row, const QString& wert)> DoCheckWertToDisplay;

    const TFilterField* FieldByDisplay(const QString& displayName, bool last = true) const;
    QString DisplayToFieldName(const QString& displayName) const;
    QString DisplayToSaveName(const QString& displayName) const;
    int DisplayToFieldNr(const QString& displayName) const;
    QChar DisplayToFieldTyp(const QString& displayName) const;
    // SQL word of the row's condition ("Like", "is null", "in", a sign); negations give their
    // positive word. Empty for an unknown condition.
    QString BedingungInRow(int row) const;
    bool IsNegated(const QString& bed) const;

    TSetFilterStrResult SetFilterString();
    void SetFilterGridFromDisplay();
    void SetFilterGrid();
    // The stored SQL text of a shown value (throws ConvertError for a refused value).
    QString CheckDisplayToWert(int row, const QString& shown) const;
    QString CheckWertToDisplay(int row, const QString& wert) const;
    void CheckLikeToDisplay();
    void ZeileEinfuegen(int row);
    void ZeileLoeschen(int row);
    void ClearGrid();
    QString RowInfoAsString() const;
    void SetRowInfoAsString(const QString& text);
    // Profile lines "<frame>.Filter=", "<frame>.FilterDisplay=", "<frame>.RowInfo<r>=1".
    void EinstellungenSpeichern(const QString& frameName, QStringList& lines);
    void EinstellungenLesen(const QString& prop, const QString& value);

    int RowsUsed() const;  // rows with a field, from the first on

private:
    struct Value {
        QString text;  // stored form
        QString sql;   // placeholder form
    };
    Value convert(int row, const QString& shown, SqlBinds& binds, QList<QPair<QString, int>>& today, int& counter) const;
    Value convertScalar(const TFilterField* def, QChar typ, const QString& sqlWord, const QString& v, SqlBinds& binds,
                        QList<QPair<QString, int>>& today, int& counter) const;
    QString displayForSqlName(const QString& sqlName) const;
    QString positiveWord(const QString& bed) const;
};

// "{today}", "{today + n}", "{today - n}": true and the offset; false for anything else.
bool ParseTodayPlaceholder(const QString& text, int& offset);
