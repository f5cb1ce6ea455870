#pragma once

#include "ProjParamValues.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One element of a numbering schema: "{yyyy}", "{Prj}", "{000}", "{Param:Kunde:1:3}", ...
struct TNeuNrElement {
    QString Code;         // as written, braces included
    QString DisplayName;  // shown in the editor
    bool unique = false;  // part of the uniqueness key
    bool isNr = false;    // running number or running letter
    int Length = 0;       // characters of the value; -1 when variable
    int Pos = 0;          // 1-based position of the "{" in the schema
};

// Answer to the question for the running number's position ("Position für laufende Nummer").
struct TLfdNrPosAnswer {
    bool hinten = false;  // counted from the end ("von hinten")
    int pos = 0;
};
// Asked with the example number and the proposed position (0: none); false when cancelled.
using TLfdNrPosQuestion = std::function<bool(const QString& beispiel, int vorschlag, TLfdNrPosAnswer& answer)>;

// The texts of the question whether a path schema without backslashes is meant so.
struct TBackSlashQuestion {
    QString Title;
    QString Instruction;
    QString Content;
    QString ExpandedText;
    QString AcceptButton;  // result 100
    QString EditButton;    // result 101
};
// True when the first button ("OK, Pfadangabe übernehmen") was chosen.
using TBackSlashAsk = std::function<bool(const TBackSlashQuestion&)>;

// New invoice, task, offer and project numbers, sub-project numbers and document names made
// from a schema. The kind is the ID of its settings row in Steuerung; a database without that
// table reads as if no row were stored. Lookups run on the current database; the number found
// is not reserved.
class TNeuNrCustom {
public:
    virtual ~TNeuNrCustom();
    TNeuNrCustom(const TNeuNrCustom&) = delete;
    TNeuNrCustom& operator=(const TNeuNrCustom&) = delete;

    int ID() const { return m_id; }
    QString Schema() const { return m_schema; }
    void SetSchema(const QString& schema);  // re-reads the parameters and re-parses
    bool NeuNrAuto() const { return m_neuNrAuto; }
    void SetNeuNrAuto(bool on) { m_neuNrAuto = on; }
    bool Aenderbar() const { return m_aenderbar; }
    void SetAenderbar(bool on) { m_aenderbar = on; }
    TNeuNrParamList& NeuNrParamList() { return m_params; }
    const std::vector<TNeuNrElement>& Elements() const { return m_elements; }
    bool ParamsInSchema() const;
    QString UniqueElements() const { return m_uniqueElements; }

    // Where the running number stands: counted from the end or from the front, 1-based; -1
    // when it cannot be worked out. Width in characters.
    bool LfdNrEnde() const { return m_lfdNrEnde; }
    int LfdNrPos() const { return m_lfdNrPos; }
    int LfdNrLen() const { return m_lfdNrLen; }
    bool LfdNrEndeFix() const { return m_lfdNrEndeFix; }
    void SetLfdNrEndeFix(bool fromEnd) { m_lfdNrEndeFix = fromEnd; }
    int LfdNrPosFix() const { return m_lfdNrPosFix; }
    void SetLfdNrPosFix(int pos) { m_lfdNrPosFix = pos; }
    bool LfdNrPosErf() const { return m_lfdNrPosErf; }
    int LfdNrPosVorschlag() const { return m_lfdNrPosVorschlag; }

    QString PrjNr() const { return m_prjNr; }
    void SetPrjNr(const QString& prjNr);  // also looks up the description
    QString PrjBez() const { return m_prjBez; }
    QString VorgKenn() const { return m_vorgKenn; }
    void SetVorgKenn(const QString& v) { m_vorgKenn = v; }
    QString VorgNr() const { return m_vorgNr; }
    void SetVorgNr(const QString& v) { m_vorgNr = v; }
    QString RgNr() const { return m_rgNr; }
    void SetRgNr(const QString& v) { m_rgNr = v; }
    QDateTime Datum() const { return m_datum; }
    void SetDatum(const QDateTime& d) { m_datum = d; }  // null: today

    QString TableName() const { return m_tableName; }
    QString FieldName() const { return m_fieldName; }
    void SetFieldTableName(const QString& fieldName, const QString& tableName);
    QString Filter() const { return m_filter; }
    void SetFilter(const QString& filter) { m_filter = filter; }  // extra SQL condition

    // The new number or name. Throws VarodanError when the running number cannot be located or
    // the letters are used up; database errors pass through.
    virtual QString GenerateNeuPrjNr();
    // An example filled from existing data, without searching the running number.
    QString BeispielNr();
    // Asks for the running number's position when automatic numbering cannot locate it.
    void CheckLfdNrPosFix(const TLfdNrPosQuestion& ask);
    // True when the path schema separates its elements by backslashes or the answer accepts it.
    bool CheckBackSlashes(const TBackSlashAsk& ask);
    // Writes the settings row of the kind in one transaction; VarodanError without Steuerung.
    void SaveNewNrParams();
    void SetElementUnique(const QString& displayName, bool flag);
    void SetElementUniqueByCode(const QString& code, bool flag);

    // The LIKE pattern of the uniqueness check and the running number read out of a number.
    virtual QString GetUniquePattern();
    virtual QString ExtractLfdNr(const QString& number) const;

protected:
    explicit TNeuNrCustom(int kind);
    // The subclass constructors call this last: reads the settings, the parameters, the schema.
    void Init();

    virtual void LoadNewNrParams();
    virtual QString GetElementValue(const QString& code);
    QString BuildFromElements(bool forPattern);
    void ParseSchema();
    void ReadParamsFromSchema();
    // The running parts of the numbers that match the unique pattern (and the filter).
    QStringList ExistingLfdNrs();
    int GetNextLfdNr();
    QString GetNextLfdChar(QChar start);
    void LoadParamValues();
    // Running element of the last parse, -1 when none.
    const TNeuNrElement* RunningElement() const;

    int m_id = 0;
    QString m_schema;
    bool m_neuNrAuto = false;
    int m_neuNrAutoInt = 0;
    int m_nextNr = 0;
    int m_digits = 0;
    bool m_aenderbar = true;
    TNeuNrParamList m_params;
    std::vector<TNeuNrElement> m_elements;
    QString m_uniqueElements;
    bool m_lfdNrEnde = true;
    int m_lfdNrPos = 0;
    int m_lfdNrLen = 0;
    int m_lfdNrIndex = -1;
    bool m_lfdNrEndeFix = false;
    int m_lfdNrPosFix = 0;
    bool m_lfdNrPosErf = false;
    int m_lfdNrPosVorschlag = 0;
    QString m_prjNr;
    QString m_prjBez;
    QString m_vorgKenn;
    QString m_vorgNr;
    QString m_rgNr;
    QDateTime m_datum;
    QString m_tableName;
    QString m_fieldName;
    QString m_filter;
};

// Invoice (1), task (2), offer (3) and project (4) numbers.
class TNeuNr final : public TNeuNrCustom {
public:
    explicit TNeuNr(int kind);

protected:
    void LoadNewNrParams() override;
};

// Document folders and names (kinds 5 to 9 and 11): "\" in the schema separates folders.
class TNeuFileNameCustom : public TNeuNrCustom {
public:
    explicit TNeuFileNameCustom(int kind);

protected:
    void LoadNewNrParams() override;
};

// Each value becomes a valid file name; the result is a relative path with "/" between its
// folders. A part that is empty, "." or "..", or an absolute path, is refused (VarodanError).
class TNeuFileName final : public TNeuFileNameCustom {
public:
    using TNeuFileNameCustom::TNeuFileNameCustom;

    QString GenerateNeuPrjNr() override;
    // The generated path below root; refused when it would leave root.
    QString GenerateNeuPfad(const QString& root);

protected:
    QString GetElementValue(const QString& code) override;
};

// Sub-project numbers (kind 10) below PrjNr: PrjNr followed by the schema (".{0}").
class TNeuSubProj final : public TNeuNrCustom {
public:
    explicit TNeuSubProj(int kind);

    QString GenerateNeuPrjNr() override;
    QString GetUniquePattern() override;
    QString ExtractLfdNr(const QString& number) const override;

protected:
    void LoadNewNrParams() override;
};
