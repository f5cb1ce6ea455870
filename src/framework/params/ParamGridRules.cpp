/*
 * Converts a record's parameters between grid cells, a set of typed values, and a row of the
 * database or of a memory table. ParamCellsToValues turns cells into values and throws on the
 * first bad one, so a caller holds a complete set before WriteParamRow or ParamValuesToMemRow
 * stores it. The way back runs through ParamValuesFromMemRow and then ParamCellText for each cell.
 * Parameters that are not visible are left out of conversion and writing, so an update leaves
 * their columns as they are. An address takes two columns, one for its display text and one for
 * its reference.
 */
#include "ParamGridRules.h"

#include "DateFunctions.h"
#include "FieldText.h"
#include "FormatSettings.h"
#include "MemTable.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TextFunctions.h"
#include "Transaction.h"
#include "VroTypes.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// Name of the second column of an address parameter: a field Kunde has Kunde_Data beside it.
// WriteParamRow, ParamValuesToMemRow and DefineParamFields all build the name here, so a changed
// suffix would also have to match the columns of existing tables.
QString paramGridDataField(const QString& fieldName) { return fieldName + QStringLiteral("_Data"); }

// A date field holding day 0 means "no date" to the program.
bool paramGridIsDayZero(const QDate& date) { return date == QDate(1899, 12, 30); }

// Parameters without a column type (integers) have no column in the value table.
bool paramGridHasColumn(const TProjektParam& p, ColumnType* type)
{
    int size = 0;
    return p.ColumnTypeOf(type, &size);
}

[[noreturn]] void paramGridBadCell(const TProjektParam& p, const QString& text)
{
    throw ConvertError(QStringLiteral("%1: \"%2\" ist kein gültiger Wert.").arg(p.DisplayName(), text));
}

}  // namespace

QString ParamCellText(const TProjektParam& param, const TProjParamValue* value)
{
    if (!value)
        return QString();
    switch (param.Typ) {
    case iftFloat:
        return FieldToDisplayText(TFieldKind::fkFloat, value->AsFloat(), param.Format);
    case iftDate: {
        const QDateTime d = value->AsDateTime();
        // Only the day is compared, so 30.12.1899 with a time of day is blank too.
        // ParamCellsToValues reads a blank date cell as no value, not as day 0.
        if (!d.isValid() || paramGridIsDayZero(d.date()))
            return QString();
        return FieldToDisplayText(TFieldKind::fkDateTime, d, param.Format);
    }
    // A Boolean's state travels in TParamCell::Checked, not in the text.
    case iftBool:
        return QString();
    default:
        return value->AsString();
    }
}

double ParamTextToFloat(const QString& text)
{
    const FormatSettings& fs = formatSettings();
    QString kept;
    for (const QChar c : text) {
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.'))
            kept += c;
        else if (c == QLatin1Char('-') && kept.isEmpty())
            kept += c;  // the sign, only in front of the number
    }
    // Thousand separators go first: once the decimal separator is a dot, the two could no longer
    // be told apart. With "." for thousands and "," for decimals, "-1.234,50 EUR" is filtered to
    // "-1.234,50", then becomes "-1234,50" and at last "-1234.50".
    kept.remove(fs.thousandSeparator);
    kept.replace(fs.decimalSeparator, QLatin1Char('.'));
    kept.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = kept.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw ConvertError(QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text));
    return value;
}

std::unique_ptr<TProjParamValues> ParamCellsToValues(const TProjektParamList& list, const std::vector<TParamCell>& cells)
{
    auto values = std::make_unique<TProjParamValues>(&list);
    for (const TParamCell& cell : cells) {
        const TProjektParam* p = cell.Param;
        if (!p || !p->Visible)
            continue;
        // Handled before the test for empty text, since a Boolean row has none: it yields a value
        // in both states, and a mandatory one never counts as missing.
        if (p->Typ == iftBool) {
            TProjParamValue* v = values->Add();
            v->SetID(p->ID);
            v->SetFieldname(p->FieldName());
            v->SetAsBoolean(cell.Checked);
            continue;
        }
        // The trimmed text decides emptiness and feeds the number and date conversions; memo and
        // plain text are stored from cell.Text with their outer blanks.
        const QString text = cell.Text.trimmed();
        if (text.isEmpty()) {
            if (p->Pflicht)
                throw EPflichtParam(
                    ParamMessage(552, p->DisplayName(), "Bitte füllen Sie das Pflichtfeld \"%s\" aus."), 552);
            continue;  // no value: the field is cleared
        }
        // a throw below drops the whole set: nothing half-converted reaches a write
        TProjParamValue* v = values->Add();
        v->SetID(p->ID);
        v->SetFieldname(p->FieldName());
        switch (p->Typ) {
        case iftFloat:
            // The inner error knows only the text. It is caught and thrown anew so that the
            // message names the parameter and quotes the cell as typed.
            try {
                v->SetAsFloat(ParamTextToFloat(text));
            } catch (const ConvertError&) {
                paramGridBadCell(*p, cell.Text);
            }
            break;
        case iftDate:
            try {
                v->SetAsDateTime(QDateTime(DecodeDateStr(text), QTime(0, 0)));
            } catch (const ConvertError&) {
                paramGridBadCell(*p, cell.Text);
            }
            break;
        case iftInteger: {
            bool ok = false;
            // toInt refuses numbers beyond the range of int as well as letters and decimals. The
            // number is turned back into text, so "007" is kept as "7".
            const int n = text.toInt(&ok);
            if (!ok)
                paramGridBadCell(*p, cell.Text);
            v->SetAsString(QString::number(n));
            break;
        }
        case iftMemo:
            v->SetAsMemo(cell.Text);
            break;
        case iftAdress:
            // The cell's text has only shown that the row is not empty; what is kept is the
            // display text and reference carried beside it.
            v->SetAdresse(cell.AdrFileAs, cell.AdrData);
            break;
        default:
            v->SetAsString(cell.Text);
        }
    }
    return values;
}

TParamCell ParamDefaultCell(const TProjektParam& param, const QString& prjNr)
{
    TParamCell cell;
    // The cell points at the parameter without owning it, so param must outlive the cell.
    cell.Param = &param;
    const QString text = param.DefaultValue(prjNr);
    switch (param.Typ) {
    case iftAdress: {
        // Split at the first tab: "Lager", a tab and "A17" give the display text "Lager" and the
        // reference "A17". Without a tab the whole text is display text and the reference stays
        // empty.
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        cell.AdrFileAs = tab < 0 ? text : text.left(tab);
        cell.AdrData = tab < 0 ? QString() : text.mid(tab + 1);
        cell.Text = cell.AdrFileAs;
        break;
    }
    case iftBool:
        cell.Checked = StrIsTrue(text);
        break;
    default:
        cell.Text = text;
    }
    return cell;
}

void WriteParamRow(const QSqlDatabase& db, const TProjektParamList& list, const QString& linkText,
                   const TProjParamValues& values)
{
    const SqlDialect& d = SqlDialect::of(db);
    QStringList names;
    QList<QVariant> binds;
    // names and binds grow together, so index i means the same field in both when the statements
    // are built. A column name cannot be bound as a value, which is why it is checked and quoted
    // here.
    const auto add = [&](const QString& field, const QVariant& value, ColumnType type) {
        CheckParamFieldName(field);
        names << d.quoteIdentifier(field);
        binds << d.toColumnValue(value, type);
    };
    for (int i = 0; i < list.Count(); ++i) {
        const TProjektParam* p = list.Items(i);
        ColumnType type = ColumnType::Varchar;
        if (!p->Visible || !paramGridHasColumn(*p, &type))
            continue;
        const TProjParamValue* v = values.FindByName(p->FieldName());
        // A missing value becomes a NULL of the matching type and is written like any other, so
        // emptying a cell overwrites what the column held.
        QVariant value;
        switch (p->Typ) {
        case iftFloat: value = v ? QVariant(v->AsFloat()) : QVariant(QMetaType::fromType<double>()); break;
        case iftDate: value = v ? QVariant(v->AsDateTime()) : QVariant(QMetaType::fromType<QDateTime>()); break;
        case iftBool: value = v ? QVariant(v->AsBoolean()) : QVariant(QMetaType::fromType<bool>()); break;
        default: value = v ? QVariant(v->AsString()) : QVariant(QMetaType::fromType<QString>());
        }
        add(p->FieldName(), value, type);
        if (p->Typ == iftAdress)
            add(paramGridDataField(p->FieldName()), v ? QVariant(v->AdrData()) : QVariant(QMetaType::fromType<QString>()),
                ColumnType::Varchar);
    }
    const QString table = d.quoteIdentifier(list.DatName());
    const QString link = d.quoteIdentifier(list.LinkDetail());
    const QVariant linkValue = list.LinkValue(linkText);

    Transaction transaction(db);
    QSqlQuery found = ExecQuery(db, QStringLiteral("SELECT ID FROM %1 WHERE %2 = :link").arg(table, link),
                                {{QStringLiteral(":link"), linkValue}});
    SqlBinds sqlBinds;
    if (found.next()) {
        // The ID is read before finish gives up the result row, and the SELECT is ended before the
        // next statement uses the connection.
        const qint64 id = found.value(0).toLongLong();
        found.finish();
        // With no column to write, the SET list would be empty and the SQL invalid. The insert
        // below has no such test, as the link alone makes a valid row.
        if (!names.isEmpty()) {
            QStringList sets;
            for (int i = 0; i < names.size(); ++i) {
                sets << names[i] + QStringLiteral(" = :v%1").arg(i);
                sqlBinds.append({QStringLiteral(":v%1").arg(i), binds[i]});
            }
            sqlBinds.append({QStringLiteral(":id"), id});
            ExecQuery(db, QStringLiteral("UPDATE %1 SET %2 WHERE ID = :id").arg(table, sets.join(QStringLiteral(", "))),
                      sqlBinds);
        }
    } else {
        found.finish();
        QStringList columns{link};
        QStringList placeholders{QStringLiteral(":link")};
        sqlBinds.append({QStringLiteral(":link"), linkValue});
        for (int i = 0; i < names.size(); ++i) {
            columns << names[i];
            placeholders << QStringLiteral(":v%1").arg(i);
            sqlBinds.append({placeholders.last(), binds[i]});
        }
        ExecQuery(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
                  sqlBinds);
    }
    // An exception from ExecQuery passes this line by, so a failed statement is never followed by
    // a commit.
    transaction.commit();
}

namespace {

// The current row of a memory table as the fields of one record.
class TParamGridMemRowSource final : public TParamFieldSource {
public:
    explicit TParamGridMemRowSource(const TMemTable& table) : m_table(table) {}
    bool FieldValue(const QString& fieldName, QVariant& value) const override
    {
        const int field = m_table.FieldIndex(fieldName);
        // A field the table lacks and a field that is NULL look the same to the reader: false,
        // with value left untouched.
        if (field < 0 || m_table.IsNull(field))
            return false;
        value = m_table.Value(field);
        return true;
    }

private:
    const TMemTable& m_table;
};

}  // namespace

void ParamValuesFromMemRow(const TMemTable& table, TProjParamValues& values)
{
    // Without a current row the set is emptied, or it would go on holding the values of the record
    // loaded before.
    if (table.RecNo() < 0) {
        values.Clear();
        return;
    }
    values.LoadFromSource(TParamGridMemRowSource(table));
}

void ParamValuesToMemRow(const TProjektParamList& list, const TProjParamValues& values, TMemTable& table)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TProjektParam* p = list.Items(i);
        const int field = p->Visible ? table.FieldIndex(p->FieldName()) : -1;
        if (field < 0)
            continue;
        const TProjParamValue* v = values.FindByName(p->FieldName());
        // Stays an invalid QVariant when the set has no value, so SetValue empties the field
        // instead of leaving the row's former content.
        QVariant value;
        if (v) {
            switch (p->Typ) {
            case iftFloat: value = v->AsFloat(); break;
            case iftDate: value = v->AsDateTime(); break;
            case iftBool: value = v->AsBoolean(); break;
            default: value = v->AsString();
            }
        }
        table.SetValue(field, value);
        if (p->Typ == iftAdress) {
            const int data = table.FieldIndex(paramGridDataField(p->FieldName()));
            if (data >= 0)
                table.SetValue(data, v ? QVariant(v->AdrData()) : QVariant());
        }
    }
}

void DefineParamFields(const TProjektParamList& list, TMemTable& table)
{
    table.Close();
    table.ClearFields();
    TMemField link;
    link.FieldName = list.LinkDetail();
    // Any link type other than 'S' becomes a 64-bit integer key.
    link.DataType = list.LinkDetailType() == QLatin1Char('S') ? ColumnType::Varchar : ColumnType::BigInt;
    link.Size = list.LinkDetailSize();
    table.AddField(link);
    for (int i = 0; i < list.Count(); ++i) {
        const TProjektParam* p = list.Items(i);
        TMemField f;
        int size = 0;
        // ColumnTypeOf fills f.DataType and size while it tests. A parameter without a column type
        // gets no field here, and ParamValuesToMemRow then skips it because FieldIndex finds none.
        if (!p->Visible || !p->ColumnTypeOf(&f.DataType, &size))
            continue;
        f.FieldName = p->FieldName();
        f.DisplayLabel = p->DisplayName();
        f.Size = size;
        table.AddField(f);
        if (p->Typ == iftAdress) {
            TMemField data;
            data.FieldName = paramGridDataField(p->FieldName());
            data.Size = 100;
            table.AddField(data);
        }
    }
}
