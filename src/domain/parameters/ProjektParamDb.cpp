// Definition table, value lookups and value-table maintenance of TProjektParamList.
#include "ProjektParam.h"

#include "AppLock.h"
#include "BulkStatement.h"
#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "DateFunctions.h"
#include "EDBUtils.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableRebuild.h"
#include "TextFunctions.h"
#include "Transaction.h"

#include <QHash>
#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Names the second column that an address parameter (iftAdress) has beside its own: a field
// "Kunde" is paired with "Kunde_Data". The suffix is part of the table layout, so changing it
// would cut existing tables off from the data already stored.
QString DataField(const QString& fieldName) { return fieldName + QStringLiteral("_Data"); }
// Lower-cased name for the sets and hashes in ConvertParamFields, so that "Farbe" and "FARBE"
// count as one column there.
QString Key(const QString& name) { return name.toLower(); }

// Stored text form of a definition's list values: one per line.
QString ListToText(const QStringList& list)
{
    // The last line is terminated too: "a", "b" becomes "a\r\nb\r\n", and TextToList relies on
    // that. An empty list gives a null string, which keeps it distinct from a list with one empty
    // entry, stored as "\r\n".
    return list.isEmpty() ? QString() : list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QStringList TextToList(const QString& text)
{
    // Splitting at the line feed alone accepts both line-end styles; the loop then strips the
    // carriage return that "\r\n" leaves behind.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Only the one empty piece after the final terminator goes, so blank entries inside the list
    // survive. Empty text splits into a single empty piece and therefore ends as an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Text read as a Boolean; empty or unreadable gives none.
std::optional<bool> TextToBool(const QString& text)
{
    // Blanks and case are ignored, so " ja " matches "JA" and gives true, while "2" is in neither
    // word list and gives none.
    const QString t = text.trimmed().toUpper();
    for (const char* w : {"1", "TRUE", "T", "JA", "J", "WAHR", "YES", "Y"})
        if (t == QLatin1String(w))
            return true;
    for (const char* w : {"0", "FALSE", "F", "NEIN", "N", "FALSCH", "NO"})
        if (t == QLatin1String(w))
            return false;
    return std::nullopt;
}

// One value from the old definition's type to the new one's; NULL where there is no sound
// conversion (also for a text that is no date or no Boolean). Texts are never cut here: the
// width check of the reshape refuses a text that does not fit.
QVariant ConvertValue(const QVariant& value, int from, const TProjektParam& to)
{
    // The null result is a signal to the caller: ConvertParamFields leaves such rows out, and the
    // new column stays NULL for them.
    const QVariant null;
    if (value.isNull())
        return null;
    const bool fromText = from == iftString || from == iftMemo;
    switch (to.Typ) {
    case iftString:
    case iftMemo:
        if (fromText)
            return value.toString();
        if (from == iftFloat)
            return FloatToStrExt(value.toDouble(), 0, 2);
        if (from == iftDate || from == iftBool)
            return ParamFieldText(value, from);
        return null;
    case iftFloat:
        return fromText ? QVariant(StrToFloatSafe(value.toString())) : null;
    case iftDate:
        if (!fromText)
            return null;
        // A text that cannot be read as a date costs only its own value; without the catch, one
        // such row would abort the conversion of the whole table. A readable date is stored as
        // midnight of that day.
        try {
            return QVariant(QDateTime(DecodeDateStr(value.toString()), QTime(0, 0)));
        } catch (const ConvertError&) {
            return null;
        }
    case iftAdress:
        // Only iftString converts to an address or, below, to a Boolean. A memo gives NULL in both
        // cases, although it is treated like a string for the other targets.
        return from == iftString ? QVariant(value.toString()) : null;
    case iftBool:
        if (from == iftString) {
            const std::optional<bool> b = TextToBool(value.toString());
            return b ? QVariant(*b) : null;
        }
        return null;
    default:
        return null;
    }
}

bool ColumnTypeOfDef(const TProjektParam& p, ColumnType* type, int* size)
{
    // An unknown type becomes an exception here, so the result is true whenever the function
    // returns and callers may ignore it.
    if (!p.ColumnTypeOf(type, size))
        throw VarodanError(ParamMessage(3362, p.DisplayName(), "Der Parameter \"%s\" hat einen unbekannten Typ."),
                           3362);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
void TProjektParamList::LoadParamDef()
{
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT * FROM %1\nORDER BY %2")
                                    .arg(d.quoteIdentifier(m_defDatName), d.quoteIdentifier(QStringLiteral("SortNr"))));
    // The list is emptied only after the query has run, so if the query throws, the definitions
    // loaded before are still there.
    Clear();
    m_invalidNames.clear();
    const QSqlRecord rec = q.record();
    // Not every definition table has this column, so its presence is looked up once before a row
    // is asked for it.
    const bool hasDefaultIsUser = rec.indexOf(QStringLiteral("DefaultIsUser")) >= 0;
    while (q.next()) {
        auto p = std::make_unique<TProjektParam>();
        p->ID = q.value(QStringLiteral("ID")).toInt();
        p->SetDisplayName(q.value(QStringLiteral("Name")).toString());
        p->Besch = q.value(QStringLiteral("Besch")).toString();
        p->Typ = q.value(QStringLiteral("Typ")).toInt();
        p->Format = q.value(QStringLiteral("Format")).toString();
        // One number carries two settings: 100 is added when NurLst is set, and the rest is the
        // Wahl value. A stored 102 gives NurLst true and Wahl 2, a stored 2 the same Wahl without
        // NurLst. SaveParamDef packs them the same way, and the clamp keeps odd numbers inside the
        // enum.
        const int l = q.value(QStringLiteral("List")).toInt();
        p->NurLst = l >= 100;
        p->Wahl = TPPWahlTyp(std::clamp(l >= 100 ? l - 100 : l, int(ppwNone), int(ppwListeMulti)));
        p->SortNr = q.value(QStringLiteral("SortNr")).toInt();
        // Zero, negative and NULL sizes leave the value that a new TProjektParam starts with.
        if (const int size = q.value(QStringLiteral("Size")).toInt(); size > 0)
            p->Size = size;
        p->List = TextToList(q.value(QStringLiteral("ListData")).toString());
        p->Pflicht = q.value(QStringLiteral("Pflicht")).toBool();
        p->Default = q.value(QStringLiteral("Default")).toString();
        p->DefaultParam = q.value(QStringLiteral("DefaultParam")).toString();
        // DefaultTyp wins when it is filled. Where it is NULL, the yes/no column DefaultIsUser
        // decides between user and fixed default, and without that column the default is fixed.
        const QVariant defaultTyp = q.value(QStringLiteral("DefaultTyp"));
        if (defaultTyp.isNull())
            p->DefaultTyp = hasDefaultIsUser && q.value(QStringLiteral("DefaultIsUser")).toBool() ? ppdefUser : ppdefFix;
        else
            p->DefaultTyp = TProjektParamDefaultTyp(std::clamp(defaultTyp.toInt(), int(ppdefFix), int(ppdefUser)));
        if (p->DisplayName().isEmpty())
            continue;
        // kept, so it can be renamed or dropped; it has no column and the SQL texts leave it out
        if (!IsValidParamFieldName(p->FieldName()))
            m_invalidNames << p->DisplayName();
        Add(std::move(p));
    }
}

void TProjektParamList::SaveParamDef() const
{
    {
        // A second list reads the definitions as they are still stored, so that CheckFieldNames
        // can compare the new names with them. This has to come before the table is emptied below;
        // the block drops the list again once the check is done.
        TProjektParamList stored(m_datName, m_defDatName, m_masterDatName, m_linkMaster, m_linkDetail,
                                 m_linkDetailType);
        stored.LoadParamDef();
        CheckFieldNames(&stored);
    }
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    // The order here must match the order of the values built per definition further down, because
    // value i is bound to placeholder ":v" plus i. "Default" is a reserved SQL word, one reason
    // the names go through the quoting of the dialect.
    const QStringList columns = {QStringLiteral("ID"),      QStringLiteral("Name"),    QStringLiteral("Besch"),
                                 QStringLiteral("Typ"),     QStringLiteral("Format"),  QStringLiteral("List"),
                                 QStringLiteral("Size"),    QStringLiteral("ListData"), QStringLiteral("SortNr"),
                                 QStringLiteral("Pflicht"), QStringLiteral("Default"), QStringLiteral("DefaultTyp"),
                                 QStringLiteral("DefaultParam")};
    QStringList placeholders;
    for (int i = 0; i < columns.size(); ++i)
        placeholders << QStringLiteral(":v%1").arg(i);

    // The delete and the inserts belong together: the commit comes only after the last insert, so
    // a half-written table is never committed. ConvertParamFields calls this method inside its own
    // transaction, so the two can be nested.
    Transaction transaction(db);
    // The table is rewritten as a whole. A definition taken out of the list disappears this way
    // without a DELETE of its own, and the others keep their IDs because the ID is written
    // explicitly.
    DeleteAllFromTable(db, m_defDatName);
    QSqlQuery insert = PrepareQuery(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(d.quoteIdentifier(m_defDatName), d.quoteIdentifiers(columns),
                                                 placeholders.join(QStringLiteral(", "))));
    for (const auto& p : m_items) {
        const QVariantList values = {p->ID, p->DisplayName(), p->Besch, p->Typ, p->Format,
                                     int(p->Wahl) + (p->NurLst ? 100 : 0), p->Size, ListToText(p->List),
                                     p->SortNr, p->Pflicht, p->Default, int(p->DefaultTyp), p->DefaultParam};
        for (int i = 0; i < values.size(); ++i)
            d.bindValue(insert, placeholders[i], values[i]);
        ExecQuery(insert);
    }
    transaction.commit();
}

bool TProjektParamList::IsParamDefActive() const
{
    // Probes by trying to take the lock: failure means that it is held elsewhere and the
    // definitions are being worked on. The lock object lives only in this call, so the answer is a
    // snapshot and reserves nothing for the caller.
    TAppLock lock(DatabaseConnection(), ParamDefLockName());
    return !lock.TryAcquire();
}

// ---------------------------------------------------------------------------------------------
bool TProjektParamList::CheckIfFieldExists(const QString& fieldName, int fieldType, int size, bool defDat) const
{
    QSqlDatabase db = DatabaseConnection();
    const QString table = defDat ? m_defDatName : m_datName;
    // A column found by name is accepted as it is; its type and size are not compared with the
    // requested ones. True means it was already there, false that it has just been added, so false
    // is no failure.
    if (ColumnExists(db, table, fieldName))
        return true;
    ColumnType type;
    // Translates the numeric field type, as TProjektParam::FieldType supplies it, to a column
    // type. A number outside this list throws before the table is altered.
    switch (fieldType) {
    case 1: type = ColumnType::Varchar; break;
    case 2: type = ColumnType::SmallInt; break;
    case 3: type = ColumnType::Integer; break;
    case 5: type = ColumnType::Boolean; break;
    case 6: type = ColumnType::Float; break;
    case 11: type = ColumnType::Timestamp; break;
    case 16: type = ColumnType::Clob; break;
    default:
        throw VarodanError(QStringLiteral("Feldtyp %1 wird nicht unterstützt").arg(fieldType));
    }
    const SqlDialect& d = SqlDialect::of(db);
    ExecSql(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                    .arg(d.quoteIdentifier(table), d.columnDefinition(fieldName, type, size, false)));
    return false;
}

void TProjektParamList::CheckDatTableFields() const
{
    for (const auto& p : m_items) {
        if (!IsValidParamFieldName(p->FieldName()))
            continue;  // reported by LoadParamDef; it has no column
        CheckIfFieldExists(p->FieldName(), p->FieldType(), p->Size, false);
        // The second column of an address is a Varchar of 100 (field type 1). ConvertParamFields
        // lays it out with the same type and width, so the two places have to change together.
        if (p->Typ == iftAdress)
            CheckIfFieldExists(DataField(p->FieldName()), 1, 100, false);
    }
}

void TProjektParamList::KuerzelUmbenennen(const QString& krzAlt, const QString& krzNeu) const
{
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    const QString dat = d.quoteIdentifier(m_datName);
    Transaction transaction(db);
    for (const auto& p : m_items) {
        if (!IsValidParamFieldName(p->FieldName()))
            continue;  // reported by LoadParamDef; it has no column
        const QString f = d.quoteIdentifier(p->FieldName());
        // With ppwMa the field holds a single code, so the whole value is compared and one UPDATE
        // is enough. With ppwMaMulti it holds a comma-separated list that has to be taken apart
        // row by row.
        if (p->Wahl == ppwMa) {
            ExecQuery(db, QStringLiteral("UPDATE %1\nSET %2 = :neu\nWHERE %2 = :alt").arg(dat, f),
                      {{QStringLiteral(":neu"), krzNeu}, {QStringLiteral(":alt"), krzAlt}});
        } else if (p->Wahl == ppwMaMulti) {
            QSqlQuery rows = ExecQuery(db, QStringLiteral("SELECT ID, %1 FROM %2 WHERE %1 IS NOT NULL").arg(f, dat));
            // New texts are collected first and written after the result is finished, so no UPDATE
            // runs while rows are still being fetched.
            QList<QPair<qlonglong, QString>> changed;
            while (rows.next()) {
                QStringList items = rows.value(1).toString().split(QLatin1Char(','));
                bool replaced = false;
                for (QString& item : items) {
                    // Whole entries are compared, not parts of the text: renaming "AB" to "XY"
                    // turns "AB,ABC" into "XY,ABC". Entries are not trimmed, and the order of the
                    // list is kept.
                    if (item == krzAlt) {
                        item = krzNeu;
                        replaced = true;
                    }
                }
                if (replaced)
                    changed.append({rows.value(0).toLongLong(), items.join(QLatin1Char(','))});
            }
            rows.finish();
            for (const auto& [id, text] : changed)
                ExecQuery(db, QStringLiteral("UPDATE %1 SET %2 = :v WHERE ID = :id").arg(dat, f),
                          {{QStringLiteral(":v"), text}, {QStringLiteral(":id"), id}});
        }
    }
    transaction.commit();
}

void TProjektParamList::AdresseUmbenennen(const QString& adrAlt, const QString& adrNeu) const
{
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    Transaction transaction(db);
    for (const auto& p : m_items) {
        if (!IsValidParamFieldName(p->FieldName()))
            continue;  // reported by LoadParamDef; it has no column
        if (p->Typ != iftAdress)
            continue;
        // Only the address column itself is rewritten; the text in its "_Data" column stays as it
        // was.
        ExecQuery(db, QStringLiteral("UPDATE %1\nSET %2 = :neu\nWHERE %2 = :alt")
                          .arg(d.quoteIdentifier(m_datName), d.quoteIdentifier(p->FieldName())),
                  {{QStringLiteral(":neu"), adrNeu}, {QStringLiteral(":alt"), adrAlt}});
    }
    transaction.commit();
}

bool TProjektParamList::lookupValue(const QString& index, const QString& paramName, QSqlRecord* row) const
{
    // Shared by the ValueFromIndex methods. False stands for an unknown parameter as well as for
    // an index without a row, and *row is filled only when the result is true. Field 0 is the
    // value; field 1 exists only for an address and holds its "_Data" text.
    const TProjektParam* p = ParamByFieldName(paramName);
    if (!p)
        return false;
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    QString columns = d.quoteIdentifier(p->FieldName());
    if (p->Typ == iftAdress)
        columns += QStringLiteral(", ") + d.quoteIdentifier(DataField(p->FieldName()));
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :link")
                                    .arg(columns, d.quoteIdentifier(m_datName), d.quoteIdentifier(m_linkDetail)),
                            {{QStringLiteral(":link"), LinkValue(index)}});
    // Only the first matching row is used; the query sets no order, so callers rely on one row per
    // link value.
    if (!q.next())
        return false;
    *row = q.record();
    return true;
}

QString TProjektParamList::ValueFromIndexAsString(const QString& index, const QString& paramName) const
{
    QSqlRecord row;
    if (!lookupValue(index, paramName, &row))
        return QString();
    // The second search cannot come back empty: lookupValue returns true only after it has found a
    // parameter of this name in the same list.
    return ParamFieldText(row.value(0), ParamByFieldName(paramName)->Typ);
}

double TProjektParamList::ValueFromIndexAsFloat(const QString& index, const QString& paramName) const
{
    QSqlRecord row;
    // A missing parameter, a missing row and a NULL value all end as 0.0, so a caller cannot tell
    // them from a stored zero.
    return lookupValue(index, paramName, &row) ? row.value(0).toDouble() : 0.0;
}

QDateTime TProjektParamList::ValueFromIndexAsDateTime(const QString& index, const QString& paramName) const
{
    QSqlRecord row;
    return lookupValue(index, paramName, &row) ? SqlDialect::toDateTime(row.value(0)) : QDateTime();
}

bool TProjektParamList::ValueFromIndexAsBoolean(const QString& index, const QString& paramName) const
{
    QSqlRecord row;
    return lookupValue(index, paramName, &row) && row.value(0).toBool();
}

QString TProjektParamList::ValueFromIndexAsAdress(const QString& index, const QString& paramName) const
{
    QSqlRecord row;
    if (!lookupValue(index, paramName, &row))
        return QString();
    // Value and data text are joined by a tab, as in "A17\tBerlin". The tab is there even when the
    // parameter is no address and has no second field, so a caller can split at it whenever the
    // result is not empty.
    return row.value(0).toString() + QLatin1Char('\t') + (row.count() > 1 ? row.value(1).toString() : QString());
}

QString TProjektParamList::GetPrjNrFromParamID(int id) const
{
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    const QString dat = d.quoteIdentifier(m_datName);
    const QString prj = d.quoteIdentifier(QStringLiteral("PROJ_NR"));
    QString sql;
    // When the values hang directly on the project table by PROJ_NR, their own link column already
    // is the project number and no join is needed. Otherwise the number is read from the master
    // row that the link columns lead to.
    if (m_masterDatName.compare(QLatin1String("Projekte"), Qt::CaseInsensitive) == 0
        && m_linkDetail.compare(QLatin1String("PROJ_NR"), Qt::CaseInsensitive) == 0) {
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE ID = :id").arg(prj, dat);
    } else {
        const QString master = d.quoteIdentifier(m_masterDatName);
        sql = QStringLiteral("SELECT m.%1 FROM %2 m JOIN %3 v ON m.%4 = v.%5 WHERE v.ID = :id")
                  .arg(prj, master, dat, d.quoteIdentifier(m_linkMaster), d.quoteIdentifier(m_linkDetail));
    }
    QSqlQuery q = ExecQuery(db, sql, {{QStringLiteral(":id"), id}});
    // An ID without a row gives an empty string.
    return q.next() ? q.value(0).toString() : QString();
}

void TProjektParamList::DeleteFromPrj(const QString& prjNr, const QString& databaseName) const
{
    QSqlDatabase source = DatabaseConnection(databaseName);
    // The IDs are read from the database named by the caller, while the rows are deleted from the
    // default connection opened below. The two may differ, so the list of IDs is what links both
    // steps.
    QSqlQuery rows = ExecQuery(source, SelectArchivSQL(&SqlDialect::of(source)),
                               {{QStringLiteral(":PrjNr"), prjNr}});
    QList<qlonglong> ids;
    const int idColumn = rows.record().indexOf(QStringLiteral("ID"));
    // The column is found by name because its position depends on SelectArchivSQL. A NULL ID names
    // no row to delete and is skipped.
    while (rows.next())
        if (!rows.value(idColumn).isNull())
            ids << rows.value(idColumn).toLongLong();
    rows.finish();

    QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    QSqlQuery del = PrepareQuery(db, QStringLiteral("DELETE FROM %1 WHERE ID = :Value")
                                         .arg(SqlDialect::of(db).quoteIdentifier(m_datName)));
    // An ID that the target table does not hold simply deletes nothing, so running this twice does
    // no harm.
    for (const qlonglong id : ids) {
        del.bindValue(QStringLiteral(":Value"), id);
        ExecQuery(del);
    }
    transaction.commit();
}

// ---------------------------------------------------------------------------------------------
void ConvertParamFields(const TProjektParamList& oldList, const TProjektParamList& newList)
{
    // Brings the value table from the old definitions to the new ones. Names are checked before
    // anything changes; then unusual column names are replaced, values with a new type are
    // converted into extra columns, and a layout is gathered that pairs target columns with their
    // sources. ReshapeTable applies the layout, and the new definitions are saved in the same
    // transaction.
    newList.CheckFieldNames(&oldList);
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    const QString table = newList.DatName();
    const QString dat = d.quoteIdentifier(table);

    Transaction transaction(db);
    // Columns as they were at the start, by lower-case name. It is not read again after the Temp
    // columns are added, so lookups keep finding the columns that hold the old data.
    QHash<QString, DbColumnInfo> current;
    for (const DbColumnInfo& c : d.tableColumns(db, table))
        current.insert(Key(c.name), c);
    if (current.isEmpty())
        throw DatabaseError(QStringLiteral("Tabelle %1 nicht gefunden").arg(table), DbErrorKind::MissingTable);

    // Columns of the old definitions whose names are no identifiers (made by older versions)
    // take a free name for the reshape; a definition that keeps such a name gets it back.
    QSet<QString> oldColumns;
    for (int i = 0; i < oldList.Count(); ++i) {
        oldColumns.insert(Key(oldList.Items(i)->FieldName()));
        if (oldList.Items(i)->Typ == iftAdress)
            oldColumns.insert(Key(DataField(oldList.Items(i)->FieldName())));
    }
    QHash<QString, QString> legacyName;  // key of the free name -> the stored name
    // The loop runs over a copy of the names because its body inserts into oldColumns.
    for (const QString& key : QStringList(oldColumns.values())) {
        const DbColumnInfo c = current.value(key);
        if (c.name.isEmpty() || SqlDialect::isValidIdentifier(c.name))
            continue;
        const QString free = FreeColumnName(db, table, QStringLiteral("Alt"));
        ExecSql(db, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                        .arg(dat, SqlDialect::quoteCatalogueName(c.name), d.quoteIdentifier(free)));
        current.insert(key, {free, c.type, c.size});  // found under the definition's name
        // The free name counts as owned by an old definition too. If no new definition takes the
        // column over, it is dropped instead of being kept as a foreign one.
        oldColumns.insert(Key(free));
        legacyName.insert(Key(free), c.name);
    }
    QList<QPair<QString, QString>> renameBack;  // free name -> stored name, after the reshape

    // The old definition whose column a new one takes over: the same ID, else a removed
    // definition of the same field name (its column is not dropped under the new one).
    const auto oldOf = [&](const TProjektParam& n) -> const TProjektParam* {
        // The ID comes first, so a renamed parameter keeps its values: if ID 5 changes from
        // "Farbe" to "Ton", its source is still the column "Farbe".
        if (const TProjektParam* o = oldList.ParamByID(n.ID))
            return o;
        const TProjektParam* o = oldList.ParamByFieldName(n.FieldName());
        // If the old definition's ID lives on in the new list, its column belongs to that
        // definition, even when another one now uses the name.
        return o && !newList.ParamByID(o->ID) ? o : nullptr;
    };

    QList<ReshapeColumn> layout;
    QSet<QString> claimed;  // current columns that stay as a source
    // Adds one target column to the layout. An empty source means a new column without values; a
    // given source is marked as claimed, so that the loop over the remaining columns does not add
    // it a second time.
    const auto addColumn = [&](const QString& name, ColumnType type, int size, const QString& source) {
        if (!SqlDialect::isValidIdentifier(name)) {
            // a kept stored name: its column goes through under its free name, if it has one
            if (source.isEmpty())
                return;
            if (!legacyName.contains(Key(source)))
                CheckParamFieldName(name);
            renameBack.append({source, legacyName.value(Key(source))});
            // The free name is both target and source, so the reshape sees only valid identifiers;
            // renameBack restores the stored name afterwards.
            layout.append({source, type, size, source});
        } else {
            layout.append({name, type, size, source});
        }
        if (!source.isEmpty())
            claimed.insert(Key(source));
    };
    const DbColumnInfo id = current.value(QStringLiteral("id"));
    addColumn(QStringLiteral("ID"), ColumnType::Identity, 0, id.name);
    const DbColumnInfo link = current.value(Key(newList.LinkDetail()));
    // The link column ties the values to their master rows and is what the lookups filter by, so
    // the conversion stops without it.
    if (link.name.isEmpty())
        throw DatabaseError(QStringLiteral("Spalte %1.%2 nicht gefunden").arg(table, newList.LinkDetail()));
    addColumn(link.name, link.type, link.size, link.name);

    for (int i = 0; i < newList.Count(); ++i) {
        const TProjektParam& n = *newList.Items(i);
        ColumnType type;
        int size = 0;
        ColumnTypeOfDef(n, &type, &size);
        const TProjektParam* o = oldOf(n);
        // Stays empty when there is no old definition or its column is missing from the table.
        // Since a filled name implies that o is set, the type comparison below may use o without a
        // check of its own.
        const QString oldColumn = o && current.contains(Key(o->FieldName())) ? current.value(Key(o->FieldName())).name : QString();
        const QString oldData = o && o->Typ == iftAdress && current.contains(Key(DataField(o->FieldName())))
            ? current.value(Key(DataField(o->FieldName()))).name : QString();
        QString source;
        QString dataSource;
        if (!oldColumn.isEmpty() && o->Typ != n.Typ) {
            // converted values go into a free column of the new type first; a text goes into an
            // unbounded one, so the reshape's width check refuses a value that would be cut
            source = FreeColumnName(db, table, QStringLiteral("Temp"));
            const ColumnType tempType = type == ColumnType::Varchar ? ColumnType::Clob : type;
            ExecSql(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                            .arg(dat, d.columnDefinition(source, tempType, size, false)));
            QSqlQuery rows = ExecQuery(db, QStringLiteral("SELECT ID, %1 FROM %2 WHERE %1 IS NOT NULL")
                                               .arg(d.quoteIdentifier(oldColumn), dat));
            // all rows are read first: the server engine's driver cannot step through one
            // result while running another statement
            QList<QPair<QVariant, QVariant>> converted;
            while (rows.next()) {
                const QVariant value = ConvertValue(rows.value(1), o->Typ, n);
                // Rows without a usable conversion are left out here and so keep NULL in the new
                // column.
                if (!value.isNull())
                    converted.append({rows.value(0), value});
            }
            rows.finish();
            // The converted values go into a temporary table in one bulk write and then into
            // the column in one statement: an UPDATE per row takes minutes on a server database
            // of some hundred thousand rows.
            const QString convName = QStringLiteral("ParamConvert");
            const QString conv = d.temporaryTable(convName);
            // The same temporary name serves each converted parameter in turn, so a table left
            // over in this session is removed first.
            ExecSql(db, QStringLiteral("DROP TABLE IF EXISTS ") + conv);
            ExecSql(db, QStringLiteral("CREATE TEMPORARY TABLE %1 (ID BIGINT PRIMARY KEY, %2)")
                            .arg(d.quoteIdentifier(convName), d.columnDefinition(QStringLiteral("V"), tempType, size, false)));
            {
                // unqualified, so that the server engine writes it by COPY: the name is the
                // temporary table's alone
                const std::unique_ptr<BulkStatement> insert = PrepareBulkStatement(
                    db, QStringLiteral("INSERT INTO %1 (ID, V) VALUES (?, ?)").arg(d.quoteIdentifier(convName)));
                for (const auto& [rowId, value] : converted) {
                    insert->bind(0, rowId.toLongLong());
                    insert->bind(1, value);
                    insert->exec();
                }
                // The bulk statement is finished and, at the end of this block, destroyed before
                // the UPDATE reads the table.
                insert->finish();
            }
            // Rows are matched by ID; a row with no entry in the temporary table is not touched.
            ExecSql(db, QStringLiteral("UPDATE %1 SET %2 = c.V FROM %3 AS c WHERE %1.ID = c.ID")
                            .arg(dat, d.quoteIdentifier(source), conv));
            ExecSql(db, QStringLiteral("DROP TABLE ") + conv);
            claimed.insert(Key(oldColumn));  // replaced by the converted column
        } else if (!oldColumn.isEmpty()) {
            // With an unchanged type the old column is the source directly, under whatever name it
            // has now. A new size takes effect through the layout.
            source = oldColumn;
            if (n.Typ == iftAdress)
                dataSource = oldData;
        } else if (current.contains(Key(n.FieldName())) && !oldList.ParamByFieldName(n.FieldName())) {
            // This covers a column that exists in the table but belonged to no old definition: the
            // new parameter adopts it with its content. Unclaimed, it would run into the name
            // conflict further down.
            source = current.value(Key(n.FieldName())).name;  // a column of that name is kept
            if (n.Typ == iftAdress && current.contains(Key(DataField(n.FieldName()))))
                dataSource = current.value(Key(DataField(n.FieldName()))).name;
        }
        addColumn(n.FieldName(), type, size, source);
        // The data column gets a source only if an address stays an address or an existing pair is
        // adopted. A string turned into an address starts with an empty one.
        if (n.Typ == iftAdress)
            addColumn(DataField(n.FieldName()), ColumnType::Varchar, 100, dataSource);
    }

    // Columns no old definition owns stay as they are; the old definitions' columns that no
    // new definition took over are dropped.
    QSet<QString> targets;
    for (const ReshapeColumn& c : layout)
        targets.insert(Key(c.name));
    // The table is read again, so the list now includes the Temp and the renamed columns. They are
    // recognised as claimed or old and not carried along as foreign ones.
    for (const DbColumnInfo& c : d.tableColumns(db, table)) {
        const QString key = Key(c.name);
        if (claimed.contains(key) || oldColumns.contains(key))
            continue;
        // A foreign column bears the name of a new one without being its source, for example when
        // "Farbe" is renamed to "Ton" and the table already has an unrelated "Ton". The conversion
        // stops rather than losing either.
        if (targets.contains(key))
            throw VarodanError(ParamMessage(3361, c.name, "Der Feldname \"%s\" ist bereits vergeben."), 3361);
        addColumn(c.name, c.type, c.size, c.name);
    }

    ReshapeTable(db, table, layout);
    // Has to follow the reshape, whose layout knows these columns only by their free names.
    for (const auto& [free, stored] : renameBack)
        ExecSql(db, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                        .arg(dat, d.quoteIdentifier(free), SqlDialect::quoteCatalogueName(stored)));
    // the definitions that describe the new columns, or neither
    newList.SaveParamDef();
    transaction.commit();
}
