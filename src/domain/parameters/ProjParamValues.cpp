/*
 * Keeps the values that one master record has for its user-defined parameters and moves them
 * between typed objects, a database row and a line-based text. The definition list decides which
 * fields exist and how a raw value is read; from then on a value carries its own type, and saving
 * and text output follow that type. Loading replaces the whole set, and saving looks up the stored
 * row first so that it can insert, update or leave it alone. A cache holds such sets by link
 * value. Separate small classes cut pieces out of values for numbering schemas.
 */
#include "ProjParamValues.h"

#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "HistoryDb.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TextFunctions.h"
#include "Transaction.h"
#include "VroTypes.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// An address parameter has two columns, its own and this companion. ProjektParam.cpp forms the
// name in the same way when it creates the table, so the two must stay equal.
QString DataField(const QString& fieldName) { return fieldName + QStringLiteral("_Data"); }

const QString kCrLf = QStringLiteral("\r\n");

// The text form has one value per line: a line break inside a value is written as "\n" (the
// memo's form, which the mobile service reads), whatever its kind (CR LF, CR or LF), so no
// value can add lines of its own. Values without line breaks are written as they are.
QString escapeLineBreaks(QString value)
{
    // The pair has to go first. Otherwise the CR and the LF of one break would be replaced
    // separately, and one line break would come out as two.
    value.replace(kCrLf, QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return value;
}

QString restoreLineBreaks(QString value) { return value.replace(QStringLiteral("\\n"), kCrLf); }

}  // namespace

// ---------------------------------------------------------------------------------------------
QString TProjParamValue::AsString() const
{
    // Only a number is formatted here. The other types already hold text: a date in its local
    // form, a boolean as "1" or "0", or empty after Clear.
    if (m_typ == iftFloat)
        return FloatToStrExt(m_float, 0, 2);
    return m_string;
}

void TProjParamValue::SetAsString(const QString& s)
{
    // The setters also reset the members that the new type does not use, so a value that changes
    // its type keeps no old number or address data.
    m_typ = iftString;
    m_string = s;
    m_float = 0.0;
    m_adrData.clear();
}

void TProjParamValue::SetAsMemo(const QString& s)
{
    // The order matters: SetAsString sets the type to iftString, so the memo type has to be set
    // after it.
    SetAsString(s);
    m_typ = iftMemo;
}

// Text is not converted: a value of another type gives 0.0 even if its text looks like a number.
double TProjParamValue::AsFloat() const { return m_typ == iftFloat ? m_float : 0.0; }

void TProjParamValue::SetAsFloat(double x)
{
    m_typ = iftFloat;
    m_string.clear();
    m_float = x;
    m_adrData.clear();
}

QDateTime TProjParamValue::AsDateTime() const
{
    if (m_typ != iftDate || m_string.isEmpty())
        return {};
    return QDateTime(DecodeDateStr(m_string), QTime(0, 0));
}

void TProjParamValue::SetAsDateTime(const QDateTime& d)
{
    m_typ = iftDate;
    // Only the day is kept, so a time of day is lost here. An invalid date becomes the empty text,
    // which AsDateTime returns as a null date.
    m_string = d.isValid() ? DateToStrLocal(d.date()) : QString();
    m_float = 0.0;
    m_adrData.clear();
}

bool TProjParamValue::AsBoolean() const { return m_typ == iftBool && m_string == QLatin1String("1"); }

void TProjParamValue::SetAsBoolean(bool b)
{
    m_typ = iftBool;
    m_string = b ? QStringLiteral("1") : QStringLiteral("0");
    m_float = 0.0;
    m_adrData.clear();
}

void TProjParamValue::SetAdresse(const QString& fileAs, const QString& adrData)
{
    m_typ = iftAdress;
    m_string = fileAs;
    m_float = 0.0;
    m_adrData = adrData;
}

void TProjParamValue::Clear()
{
    // The type stays, so a cleared boolean still reads as false through AsBoolean, but its text is
    // empty and not "0".
    m_string.clear();
    m_adrData.clear();
    m_float = 0.0;
}

// ---------------------------------------------------------------------------------------------
TProjParamValues::TProjParamValues(const TProjektParamList* appList) : m_ppList(appList) {}

TProjParamValues::~TProjParamValues() = default;

// The set owns the new value. The pointer stays valid while more values are added, because the
// vector moves the owning pointers and not the objects; Clear ends its life.
TProjParamValue* TProjParamValues::Add()
{
    m_items.push_back(std::make_unique<TProjParamValue>());
    return m_items.back().get();
}

TProjParamValue* TProjParamValues::FindByName(const QString& fieldName) const
{
    for (const auto& v : m_items)
        if (v->Fieldname().compare(fieldName, Qt::CaseInsensitive) == 0)
            return v.get();
    return nullptr;
}

TProjParamValue* TProjParamValues::FindByID(int id) const
{
    for (const auto& v : m_items)
        if (v->ID() == id)
            return v.get();
    return nullptr;
}

// The old values are dropped first, so a result of false leaves an empty set. The link value is
// taken over only when a row was found; AddProjParamValues therefore sets it itself.
bool TProjParamValues::LoadFromDB(const QString& aLinkFieldValue)
{
    Clear();
    if (!m_ppList)
        return false;
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    // LinkValue turns the text into the type of the link column. For a numeric link, a text that
    // is no number is bound as NULL, and a comparison with NULL finds no row.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :link")
                                    .arg(d.quoteIdentifier(m_ppList->DatName()),
                                         d.quoteIdentifier(m_ppList->LinkDetail())),
                            {{QStringLiteral(":link"), m_ppList->LinkValue(aLinkFieldValue)}});
    if (!q.next())
        return false;
    LoadFromDataset(q.record());
    m_linkFieldValue = aLinkFieldValue;
    return true;
}

namespace {

class TSqlRecordFieldSource final : public TParamFieldSource {
public:
    explicit TSqlRecordFieldSource(const QSqlRecord& record) : m_record(record) {}
    bool FieldValue(const QString& fieldName, QVariant& value) const override
    {
        const int index = m_record.indexOf(fieldName);
        if (index < 0 || m_record.isNull(index))
            return false;
        value = m_record.value(index);
        return true;
    }

private:
    // A reference, not a copy: the source may be used only while the record lives. LoadFromDataset
    // keeps to this by creating it for the duration of one call.
    const QSqlRecord& m_record;
};

}  // namespace

void TProjParamValues::LoadFromDataset(const QSqlRecord& ds) { LoadFromSource(TSqlRecordFieldSource(ds)); }

// Fields that are hidden, missing or null add no value, so the set can be shorter than the
// definition list and positions in the two need not match. Look values up by name or ID.
void TProjParamValues::LoadFromSource(const TParamFieldSource& source)
{
    Clear();
    if (!m_ppList)
        return;
    for (int i = 0; i < m_ppList->Count(); ++i) {
        const TProjektParam* p = m_ppList->Items(i);
        QVariant value;
        if (!p->Visible || !source.FieldValue(p->FieldName(), value))
            continue;
        TProjParamValue* v = Add();
        v->SetID(p->ID);
        v->SetFieldname(p->FieldName());
        switch (p->Typ) {
        case iftFloat: v->SetAsFloat(value.toDouble()); break;
        case iftDate: v->SetAsDateTime(SqlDialect::toDateTime(value)); break;
        case iftMemo: v->SetAsMemo(value.toString()); break;
        case iftAdress: {
            QVariant data;
            // The result is not checked. For a query record without companion data the variant
            // stays unset and gives an empty text, so the address itself is still loaded.
            source.FieldValue(DataField(p->FieldName()), data);
            v->SetAdresse(value.toString(), data.toString());
            break;
        }
        case iftBool: v->SetAsBoolean(value.toBool()); break;
        default: v->SetAsString(value.toString());
        }
    }
}

// Gives one empty value per visible parameter, whereas LoadFromSource leaves out null fields. This
// makes a full set that CopyValuesFrom can then fill.
void TProjParamValues::LoadFields()
{
    Clear();
    if (!m_ppList)
        return;
    for (int i = 0; i < m_ppList->Count(); ++i) {
        const TProjektParam* p = m_ppList->Items(i);
        if (!p->Visible)
            continue;
        TProjParamValue* v = Add();
        v->SetID(p->ID);
        v->SetFieldname(p->FieldName());
        switch (p->Typ) {
        case iftFloat: v->SetAsFloat(0.0); break;
        case iftDate: v->SetAsDateTime({}); break;
        case iftMemo: v->SetAsMemo({}); break;
        case iftAdress: v->SetAdresse({}, {}); break;
        // SetAsBoolean sets the type but also the text "0"; Clear then empties the text and keeps
        // the type, so the value is a boolean that has not been set.
        case iftBool: v->SetAsBoolean(false); v->Clear(); break;
        default: v->SetAsString({});
        }
    }
}

// The fields of this set decide: a field that the source lacks is cleared, and one that only the
// source has is ignored. Name and ID stay, but the type is taken from the source.
void TProjParamValues::CopyValuesFrom(const TProjParamValues& ppv)
{
    if (!m_ppList)
        return;
    for (const auto& v : m_items) {
        const TProjParamValue* src = ppv.FindByName(v->Fieldname());
        if (!src) {
            v->Clear();
            continue;
        }
        switch (src->Typ()) {
        case iftFloat: v->SetAsFloat(src->AsFloat()); break;
        case iftDate: v->SetAsDateTime(src->AsDateTime()); break;
        case iftMemo: v->SetAsMemo(src->AsMemo()); break;
        case iftAdress: v->SetAdresse(src->AsString(), src->AdrData()); break;
        case iftBool: v->SetAsBoolean(src->AsBoolean()); break;
        default: v->SetAsString(src->AsString());
        }
    }
}

void TProjParamValues::ClearValues()
{
    for (const auto& v : m_items)
        v->Clear();
}

// Writes the set as one row under the given link value, which need not be the one stored in the
// object. With knownNew no row is looked for, so it must be true only if none exists.
void TProjParamValues::SaveToDB(const QString& aLinkFieldValue, bool knownNew)
{
    if (!m_ppList)
        return;
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    SqlBinds columns;
    for (const auto& v : m_items) {
        switch (v->Typ()) {
        case iftFloat:
            columns.append({v->Fieldname(), v->AsFloat()});
            break;
        case iftDate: {
            // no date is stored as NULL, never as a day zero that would read back as a date
            const QDateTime dt = v->AsDateTime();
            columns.append({v->Fieldname(), dt.isValid() ? QVariant(dt) : QVariant(QMetaType::fromType<QString>())});
            break;
        }
        case iftBool:
            columns.append({v->Fieldname(), v->AsBoolean()});
            break;
        case iftAdress:
            columns.append({v->Fieldname(), v->AsString()});
            columns.append({DataField(v->Fieldname()), v->AdrData()});
            break;
        default:
            columns.append({v->Fieldname(), v->AsString()});
        }
    }
    const QString dat = d.quoteIdentifier(m_ppList->DatName());
    const QString link = d.quoteIdentifier(m_ppList->LinkDetail());
    const QVariant linkValue = m_ppList->LinkValue(aLinkFieldValue);
    Transaction transaction(db);
    // Stays -1 until a stored row is found, and then decides between INSERT and UPDATE.
    qint64 id = -1;
    if (!knownNew) {
        // The stored values come along: a row that already holds them is not written again.
        QStringList stored{QStringLiteral("ID")};
        // ID is result column 0, so the value of columns[i] is read from result column i + 1
        // below.
        for (const auto& [name, value] : columns)
            stored << d.quoteIdentifier(name);
        QSqlQuery& found =
            statement(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :link").arg(stored.join(u", "), dat, link));
        d.bindValue(found, QStringLiteral(":link"), linkValue);
        ExecQuery(found);
        bool same = false;
        if (found.next()) {
            id = found.value(0).toLongLong();
            // Starts as true and falls at the first difference. A set without values therefore
            // counts as equal to a row that exists, and nothing is written.
            same = true;
            for (qsizetype i = 0; same && i < columns.size(); ++i)
                same = SqlDialect::sameStoredValue(found.value(int(i) + 1), columns[i].second);
        }
        // Ends the read before the write, and leaves the cached query ready for its next run. The
        // reference must not be used after the next call of statement, whose insert can move the
        // hash entries.
        found.finish();
        if (same) {
            transaction.commit();
            return;
        }
    }
    // Added only after the comparison, because an extra first entry would shift the column
    // positions there. An UPDATE leaves the link column as it is.
    if (id < 0)
        columns.prepend({m_ppList->LinkDetail(), linkValue});
    if (!columns.isEmpty()) {
        QStringList names, marks;
        // The markers are numbered by position and the values are bound, so the SQL text depends
        // on the field names alone and can be reused. A new record with fields A and B gets the
        // link as :v0, A as :v1 and B as :v2.
        for (qsizetype i = 0; i < columns.size(); ++i) {
            names << d.quoteIdentifier(columns[i].first);
            marks << QStringLiteral(":v%1").arg(i);
        }
        QStringList sets;
        for (qsizetype i = 0; i < names.size(); ++i)
            sets << names[i] + QStringLiteral(" = ") + marks[i];
        QSqlQuery& write = statement(
            db, id < 0 ? QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(dat, names.join(u", "), marks.join(u", "))
                       : QStringLiteral("UPDATE %1 SET %2 WHERE ID = :id").arg(dat, sets.join(u", ")));
        for (qsizetype i = 0; i < columns.size(); ++i)
            d.bindValue(write, marks[i], columns[i].second);
        if (id >= 0)
            d.bindValue(write, QStringLiteral(":id"), id);
        ExecQuery(write);
    }
    transaction.commit();
}

QSqlQuery& TProjParamValues::statement(const QSqlDatabase& db, const QString& sql)
{
    // A prepared query belongs to its connection, so the connection name is part of the key.
    const QString key = db.connectionName() + QLatin1Char('\n') + sql;
    auto it = m_statements.find(key);
    if (it == m_statements.end())
        it = m_statements.insert(key, PrepareQuery(db, sql));
    return *it;
}

// Dates are written in ISO form and numbers with up to five decimals, unlike the display text of a
// single value. Of an address only the text is written, without its companion data.
QString TProjParamValues::AsString() const
{
    QString text;
    for (const auto& v : m_items) {
        QString value;
        switch (v->Typ()) {
        case iftFloat:
            value = FloatToStrExt(v->AsFloat(), 0, 5);
            break;
        case iftDate: {
            const QDateTime d = v->AsDateTime();
            value = d.isValid() ? DateToIsoStr(d.date()) : QString();
            break;
        }
        case iftMemo:
            value = escapeLineBreaks(v->AsMemo());
            break;
        case iftBool:
            value = v->AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        default:
            value = escapeLineBreaks(v->AsString());
        }
        text += v->Fieldname() + QLatin1Char('=') + value + kCrLf;
    }
    return text;
}

// Rebuilds the set from the lines. Names that the definition list does not know are skipped, and a
// line with a known name adds a value even if the parameter is hidden.
void TProjParamValues::SetAsString(const QString& text)
{
    if (text.isEmpty())
        return;
    Clear();
    if (!m_ppList)
        return;
    QStringList lines = text.split(kCrLf);
    // The text ends with CR LF, so the split leaves an empty last piece that is no line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        // Splits at the first equals sign, so the value may contain more of them: "A=b=c" gives
        // the name A and the value "b=c". Without one the whole line is the name and the value is
        // empty.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        const TProjektParam* p = m_ppList->ParamByFieldName(name);
        if (!p)
            continue;
        TProjParamValue* v = Add();
        v->SetID(p->ID);
        v->SetFieldname(p->FieldName());
        switch (p->Typ) {
        case iftFloat:
            v->SetAsFloat(StrToFloatSafe(value));
            break;
        case iftDate: {
            const QDate d = value.isEmpty() ? QDate() : IsoStrToDate(value);
            v->SetAsDateTime(d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime());
            break;
        }
        case iftMemo:
            v->SetAsMemo(restoreLineBreaks(value));
            break;
        case iftAdress:
            v->SetAdresse(restoreLineBreaks(value), QString());
            break;
        case iftBool:
            v->SetAsBoolean(StrToIntSafe(value) != 0);
            break;
        default:
            v->SetAsString(restoreLineBreaks(value));
        }
    }
}

// ---------------------------------------------------------------------------------------------
TProjParamValues* TProjParamValuesList::AddProjParamValues(const QString& linkFieldValue)
{
    auto values = std::make_unique<TProjParamValues>(m_ppList);
    values->LoadFromDB(linkFieldValue);
    // Set even when no row was found, so that a record without values is also listed under its
    // link value.
    values->SetLinkFieldValue(linkFieldValue);
    m_items.push_back(std::move(values));
    if (!m_index.contains(linkFieldValue))  // a duplicate stays behind the first, as found before
        m_index.insert(linkFieldValue, m_items.size() - 1);
    return m_items.back().get();
}

TProjParamValues* TProjParamValuesList::FindByLinkFieldValue(const QString& linkFieldValue) const
{
    const auto it = m_index.constFind(linkFieldValue);
    return it == m_index.constEnd() ? nullptr : m_items[*it].get();
}

TProjParamValues* TProjParamValuesList::SetProjParamValues(std::unique_ptr<TProjParamValues> values)
{
    // The link value and the raw pointer are taken before the move, after which values is empty.
    const QString link = values->LinkFieldValue();
    TProjParamValues* raw = values.get();
    const auto it = m_index.constFind(link);
    if (it != m_index.constEnd()) {
        // The new set takes over the position, so the index stays right. The old set is destroyed
        // here, and pointers to it become invalid.
        m_items[*it] = std::move(values);
    } else {
        m_items.push_back(std::move(values));
        m_index.insert(link, m_items.size() - 1);
    }
    return raw;
}

void TProjParamValuesList::Clear()
{
    m_index.clear();
    m_items.clear();
}

// ---------------------------------------------------------------------------------------------
QString TNeuNrParam::Value() const
{
    // Position 0 means the whole value, while a position with length 0 gives an empty text. For
    // "AB2024" with position 3 and length 4, mid(2, 4) gives "2024".
    if (m_teilStrPos == 0)
        return m_oriValue;
    if (m_teilStrAnz == 0)
        return QString();
    return m_oriValue.mid(m_teilStrPos - 1, m_teilStrAnz);
}

QString TNeuNrParam::AsString() const
{
    return m_name + QLatin1Char(':') + QString::number(m_teilStrPos) + QLatin1Char(':') + QString::number(m_teilStrAnz);
}

void TNeuNrParam::SetAsString(const QString& text)
{
    // "Nr:3:4" gives name Nr, position 3 and length 4. "Nr:3" leaves the length at 0, so Value is
    // empty; "Nr" sets both to 0, so Value is the whole text. The original value is not touched.
    const qsizetype first = text.indexOf(QLatin1Char(':'));
    if (first < 0) {
        m_name = text;
        m_teilStrPos = m_teilStrAnz = 0;
        return;
    }
    m_name = text.left(first);
    const QString rest = text.mid(first + 1);
    const qsizetype second = rest.indexOf(QLatin1Char(':'));
    m_teilStrPos = StrToIntSafe(second < 0 ? rest : rest.left(second));
    m_teilStrAnz = second < 0 ? 0 : StrToIntSafe(rest.mid(second + 1));
}

TNeuNrParam* TNeuNrParamList::Add()
{
    m_items.push_back(std::make_unique<TNeuNrParam>());
    return m_items.back().get();
}

TNeuNrParam* TNeuNrParamList::FindByName(const QString& name) const
{
    // Accepts a full reference too: "Nr:3:4" finds the entry Nr. Upper and lower case count as
    // different here, unlike in the parameter lookups by field name.
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    const QString key = colon < 0 ? name : name.left(colon);
    for (const auto& p : m_items)
        if (p->Name() == key)
            return p.get();
    return nullptr;
}
