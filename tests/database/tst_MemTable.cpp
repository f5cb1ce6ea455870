// The record set of the data windows: typed values from both engines, states and hooks, and
// the write-through of one row by ID.

#include "DmTables.h"
#include "MemTable.h"
#include "MemTableExport.h"
#include "MemTableWrite.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// One column for each kind of value the tests look at. Tests address fields by position (0 ID, 1
// KUERZEL, 2 SATZ, 3 DATUM, 4 AKTIV, 5 NOTIZ), so a new column may only go at the end, and even
// then the expected field counts change.
const TableDef kTestliste{
    "Testliste", "0.00", SetNone, nullptr,
    {{"ID", ColumnType::Identity}, {"KUERZEL", ColumnType::Varchar, 20}, {"SATZ", ColumnType::Float},
     {"DATUM", ColumnType::Timestamp}, {"AKTIV", ColumnType::Boolean}, {"NOTIZ", ColumnType::Clob}},
};

// Defines the fields before loading, in the column order of kTestliste, so that the field
// positions agree with those of a table whose fields come from the result.
void defineFields(TMemTable& t)
{
    const auto add = [&](const char* name, ColumnType type) {
        TMemField f;
        f.FieldName = QString::fromLatin1(name);
        f.DataType = type;
        // The database assigns the ID, so editing it must be refused; statesAndHooks tries this
        // with SetValue(0, 5).
        f.ReadOnly = type == ColumnType::Identity;
        t.AddField(f);
    };
    add("ID", ColumnType::Identity);
    add("KUERZEL", ColumnType::Varchar);
    add("SATZ", ColumnType::Float);
    add("DATUM", ColumnType::Timestamp);
    add("AKTIV", ColumnType::Boolean);
    add("NOTIZ", ColumnType::Clob);
}

}  // namespace

// Each test loads its own TMemTable from the same three rows, which init() writes afresh. Edits
// stay in memory unless a TMemRowWriter carries them to the table, so tests of states and hooks
// need no database checks.
class TestMemTable final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const QString& sql : m_fixture.dialect().createTableStatements(kTestliste, false))
            ExecSql(db(), sql);
    }
    void init()
    {
        // Deleting rows need not restart the ID counter. Tests therefore take IDs from loaded
        // rows, or use MIN(ID), and do not count on 1 to 3.
        ExecSql(db(), QStringLiteral("DELETE FROM Testliste"));
        const SqlDialect& d = m_fixture.dialect();
        // Row i gets K1 to K3, 1.5 times i, the i-th of March 2024 at 08:30 and "Notiz i"; AKTIV
        // is true for 1 and 3. In the record set these are rows 0 to 2.
        for (int i = 1; i <= 3; ++i)
            ExecQuery(db(), QStringLiteral("INSERT INTO Testliste (KUERZEL, SATZ, DATUM, AKTIV, NOTIZ) VALUES (:k, :s, :d, :a, :n)"),
                      {{":k", QStringLiteral("K%1").arg(i)}, {":s", 1.5 * i},
                       {":d", d.toColumnValue(QDateTime(QDate(2024, 3, i), QTime(8, 30)), ColumnType::Timestamp)},
                       {":a", d.toColumnValue(i % 2 == 1, ColumnType::Boolean)}, {":n", QStringLiteral("Notiz %1").arg(i)}});
    }

    void typedValuesFromEitherEngine()
    {
        TMemTable t;
        defineFields(t);
        load(t);
        QCOMPARE(t.RecordCount(), 3);
        QCOMPARE(t.State(), TDataSetState::dsBrowse);
        // The type is checked besides the value, because toDateTime() would also convert a text
        // and hide that the record set kept the engine's raw form.
        QCOMPARE(t.Value(0, 3).typeId(), int(QMetaType::QDateTime));
        QCOMPARE(t.Value(0, 3).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(8, 30)));
        // The second row holds 1.5 * 2 = 3.0, a whole number that must stay a double and not turn
        // into an integer.
        QCOMPARE(t.Value(1, 2).typeId(), int(QMetaType::Double));
        QCOMPARE(t.Value(1, 2).toDouble(), 3.0);
        QCOMPARE(t.Value(0, 4).typeId(), int(QMetaType::Bool));
        QCOMPARE(t.Value(0, 4).toBool(), true);
        QCOMPARE(t.Value(1, 4).toBool(), false);
        QCOMPARE(t.Value(2, 5).toString(), QStringLiteral("Notiz 3"));
        // field names match whatever case the engine reports
        QCOMPARE(t.FieldIndex(QStringLiteral("kuerzel")), 1);
    }

    void fieldsWithoutDefinitionComeFromTheResult()
    {
        TMemTable t;
        // No fields were defined, so the load creates them from the result's columns, including
        // the read-only mark on the ID.
        load(t);
        QCOMPARE(t.FieldCount(), 6);
        QVERIFY(t.FieldIndex(QStringLiteral("SATZ")) >= 0);
        QVERIFY(t.Field(t.FieldIndex(QStringLiteral("ID"))).ReadOnly);
    }

    void statesAndHooks()
    {
        TMemTable t;
        defineFields(t);
        load(t);
        // The hooks add their names here, so comparing the whole list checks the order and also
        // that no other hook ran.
        QStringList calls;
        t.BeforeInsert = [&] { calls << "BeforeInsert"; };
        t.OnNewRecord = [&] { calls << "OnNewRecord"; };
        t.AfterInsert = [&] { calls << "AfterInsert"; };
        t.BeforeEdit = [&] { calls << "BeforeEdit"; };
        t.BeforePost = [&] { calls << "BeforePost"; };
        t.AfterPost = [&] { calls << "AfterPost"; };
        t.BeforeScroll = [&] { calls << "BeforeScroll"; };
        t.AfterScroll = [&] { calls << "AfterScroll"; };

        // The new row goes behind the three loaded ones and becomes the current one: position 3 of
        // four rows.
        t.Append();
        QCOMPARE(t.State(), TDataSetState::dsInsert);
        QCOMPARE(t.RecordCount(), 4);
        QCOMPARE(t.RecNo(), 3);
        // Cancelling an insert takes the new row out again. The list that follows has no scroll or
        // post hooks, so neither appending nor cancelling runs them here.
        t.Cancel();
        QCOMPARE(t.RecordCount(), 3);
        QCOMPARE(calls, QStringList({"BeforeInsert", "OnNewRecord", "AfterInsert"}));

        // A refused post keeps the row and its state; moving away is refused too.
        calls.clear();
        t.First();
        // Setting a value while browsing starts the edit by itself; no separate call is needed.
        t.SetValue(1, QStringLiteral("NEU"));
        QCOMPARE(t.State(), TDataSetState::dsEdit);
        t.BeforePost = [&] { throw VarodanError(QStringLiteral("nein")); };
        // Moving on posts the changed row first. As BeforePost throws, the move does not take
        // place: the exception reaches the caller and the edit goes on in row 0.
        QVERIFY_THROWS_EXCEPTION(VarodanError, t.Next());
        QCOMPARE(t.State(), TDataSetState::dsEdit);
        QCOMPARE(t.RecNo(), 0);
        // a failing write after the checks keeps it too
        t.BeforePost = {};
        // Takes the part of a write to the database that fails. The state may not be back to
        // browsing after this, or the user's input would pass for saved.
        t.AfterPost = [&] { throw VarodanError(QStringLiteral("Schreibfehler")); };
        QVERIFY_THROWS_EXCEPTION(VarodanError, t.Post());
        QCOMPARE(t.State(), TDataSetState::dsEdit);
        // The value from before the edit is still kept after two failed posts, so K1 comes back.
        t.Cancel();
        QCOMPARE(t.Value(0, 1).toString(), QStringLiteral("K1"));

        // An empty text becomes NULL; a read-only field is refused.
        t.AfterPost = {};
        t.SetValue(2, QStringLiteral(""));
        QVERIFY(t.Value(0, 2).isNull());
        // The refusal leaves the running edit intact; the Post that follows still succeeds.
        QVERIFY_THROWS_EXCEPTION(VarodanError, t.SetValue(0, 5));
        t.Post();
        QCOMPARE(t.State(), TDataSetState::dsBrowse);
    }

    void bookmarksSurviveDeletes()
    {
        TMemTable t;
        defineFields(t);
        load(t);
        t.Last();
        // K3 is at position 2 now and moves to 1 when the first row is deleted. The bookmark must
        // therefore hold on to the row itself; the bare position would point past the end.
        const TMemTable::Bookmark last = t.GetBookmark();
        t.First();
        t.Delete();
        QCOMPARE(t.RecordCount(), 2);
        QVERIFY(t.GotoBookmark(last));
        QCOMPARE(t.FieldValue(QStringLiteral("KUERZEL")).toString(), QStringLiteral("K3"));
        // K2 is found although the search text is in lower case, and the returned position is its
        // new one after the delete.
        QCOMPARE(t.LocateText(1, QStringLiteral("k2"), false), 0);
    }

    void writeThroughById()
    {
        TMemTable t;
        defineFields(t);
        load(t);
        const TMemRowWriter writer(db(), QStringLiteral("Testliste"));

        // insert: the ID comes from the database, null fields are left out
        t.Append();
        t.SetValue(1, QStringLiteral("NEU"));
        t.SetValue(2, 7.25);
        qint64 id = 0;
        {
            Transaction tr(db());
            // The writer reads the row while it is still being inserted in the record set; it need
            // not be posted first. The return value is the ID the database has given it.
            id = writer.Insert(t, t.RecNo());
            tr.commit();
        }
        QVERIFY(id > 0);
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT KUERZEL, SATZ, DATUM FROM Testliste WHERE ID = :id"), {{":id", id}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("NEU"));
        QCOMPARE(q.value(1).toDouble(), 7.25);
        // DATUM was not set in the record set, so it is missing from the INSERT and the column
        // stays NULL.
        QVERIFY(q.value(2).isNull());
        // Drops the appended row from the record set, so that the update below starts from the
        // loaded rows.
        t.Cancel();

        // update: an emptied field becomes NULL
        t.First();
        // Read from the current row before the edit; the writer gets the ID as an argument of its
        // own.
        const qint64 firstId = t.Value(0).toLongLong();
        t.SetValue(1, QString());
        // True means that a row with this ID was found and changed. As above, the edit need not be
        // posted for that.
        QVERIFY(writer.Update(t, 0, firstId));
        q = ExecQuery(db(), QStringLiteral("SELECT KUERZEL, DATUM FROM Testliste WHERE ID = :id"), {{":id", firstId}});
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
        // The field that was not edited keeps its date. This query returns the engine's own form,
        // so toDateTime() has to convert it before comparing.
        QCOMPARE(SqlDialect::toDateTime(q.value(1)), QDateTime(QDate(2024, 3, 1), QTime(8, 30)));

        // a row deleted meanwhile is reported
        QVERIFY(writer.Delete(firstId));
        QVERIFY(!writer.Update(t, 0, firstId));
        QVERIFY(!writer.Delete(firstId));
    }

    void exportKeepsValuesWhole()
    {
        TMemTable t;
        defineFields(t);
        load(t);
        t.First();
        // Contains the separator and quotes, the two things that CSV has to escape. The field must
        // come out as "a,""b""": enclosed in quotes, with the inner ones doubled.
        t.SetValue(1, QStringLiteral("a,\"b\""));
        t.Post();
        // The list picks the fields by position and sets their order: KUERZEL, then SATZ.
        const QString csv = MemTableExportText(t, {1, 2}, TTextExportFormat::Csv);
        const QStringList lines = csv.split(QStringLiteral("\r\n"));
        // The text ends with a line break, so splitting gives an empty fifth part after the title
        // and the three rows.
        QCOMPARE(lines.size(), 5);  // title, three rows, the end
        QVERIFY2(lines[1].startsWith(QStringLiteral("\"a,\"\"b\"\"\",")), qPrintable(lines[1]));
        // a number written with a decimal comma stays one value
        if (QLocale().decimalPoint() == QLatin1Char(','))
            QVERIFY(lines[1].endsWith(QLatin1Char('"')));
        const QString txt = MemTableExportText(t, {1, 2}, TTextExportFormat::Txt);
        QCOMPARE(txt.split(QStringLiteral("\r\n"))[0], QStringLiteral("KUERZEL\tSATZ"));
    }

    // A record set loaded from the rows of the read-only query (whole, or as they are read)
    // has the fields and values one loaded from a QSqlQuery of the same statement has.
    void readOnlyLoadMatchesQueryLoad_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("withCatalogue");
        const QString all = QStringLiteral("SELECT * FROM Testliste ORDER BY ID");
        QTest::newRow("table columns") << all << false;
        QTest::newRow("table columns with catalogue") << all << true;
        // Columns that are not in the catalogue must get their type from the result, even though a
        // catalogue is passed in.
        QTest::newRow("expressions") << QStringLiteral(
            "SELECT KUERZEL, CAST(SATZ * 2 AS INTEGER) AS GANZ, SATZ * 2 AS DOPPELT, 'x' AS FEST, "
            "COUNT(*) OVER () AS ANZAHL FROM Testliste ORDER BY ID") << true;
        // The condition is false for the smallest ID, so both expressions are NULL in the first
        // row and have values in the other two. A type guessed from the first value would be wrong
        // here.
        QTest::newRow("null in the first row") << QStringLiteral(
            "SELECT ID, CASE WHEN ID > (SELECT MIN(ID) FROM Testliste) THEN SATZ END AS SPAETER, "
            "CASE WHEN ID > (SELECT MIN(ID) FROM Testliste) THEN DATUM END AS SPAETER_AM "
            "FROM Testliste ORDER BY ID") << false;
        // Without rows there is no value to judge by, yet fields and types must still agree.
        QTest::newRow("no rows") << QStringLiteral("SELECT * FROM Testliste WHERE 1 = 0") << true;
    }
    void readOnlyLoadMatchesQueryLoad()
    {
        QFETCH(QString, sql);
        QFETCH(bool, withCatalogue);
        std::vector<TdmField> fields(6);
        const char* names[] = {"ID", "KUERZEL", "SATZ", "DATUM", "AKTIV", "NOTIZ"};
        const ColumnType types[] = {ColumnType::Identity, ColumnType::Varchar, ColumnType::Float,
                                    ColumnType::Timestamp, ColumnType::Boolean, ColumnType::Clob};
        for (size_t i = 0; i < fields.size(); ++i) {
            fields[i].FieldName = QString::fromLatin1(names[i]);
            fields[i].DataType = types[i];
            fields[i].DisplayLabel = QStringLiteral("Feld %1").arg(i);
        }
        // Values that differ from field to field, so the comparison below shows whether size,
        // format, width and visibility are taken over from the catalogue.
        fields[1].Size = 20;
        fields[2].DisplayFormat = QStringLiteral("0.00");
        fields[2].DisplayWidth = 12;
        fields[5].Visible = false;
        const TdmTable catalogue(QStringLiteral("Testliste"), QStringLiteral("Testliste"), std::move(fields));
        // A null pointer means loading without a catalogue, so the fields are described by the
        // result alone.
        const TdmTable* cat = withCatalogue ? &catalogue : nullptr;

        TMemTable fromQuery;
        {
            // not forward-only: PostgreSQL reads it whole, so the connection is free afterwards
            QSqlQuery q(db());
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
            fromQuery.LoadFromQuery(q, cat);
        }
        TMemTable fromResult;
        // Here the whole result is in memory before the record set takes it over; the next load
        // fills the rows as they arrive.
        fromResult.LoadFromResult(ExecReadOnlyQuery(db(), sql), cat);
        TMemTable streamed;
        streamed.LoadFromReadOnlyQuery(db(), sql, {}, cat);

        // With no fields at all the loops below would compare nothing and the test would pass.
        QVERIFY(fromQuery.FieldCount() > 0);
        for (const TMemTable* t : {&fromResult, &streamed}) {
            QCOMPARE(t->FieldCount(), fromQuery.FieldCount());
            QCOMPARE(t->RecordCount(), fromQuery.RecordCount());
            QCOMPARE(t->State(), TDataSetState::dsBrowse);
            for (int f = 0; f < fromQuery.FieldCount(); ++f) {
                const TMemField& a = fromQuery.Field(f);
                const TMemField& b = t->Field(f);
                QCOMPARE(b.FieldName, a.FieldName);
                QCOMPARE(b.DisplayLabel, a.DisplayLabel);
                QCOMPARE(int(b.DataType), int(a.DataType));
                QCOMPARE(b.Size, a.Size);
                QCOMPARE(b.DisplayFormat, a.DisplayFormat);
                QCOMPARE(b.DisplayWidth, a.DisplayWidth);
                QCOMPARE(b.Visible, a.Visible);
                QCOMPARE(b.ReadOnly, a.ReadOnly);
                for (int r = 0; r < fromQuery.RecordCount(); ++r) {
                    // Comparing variants converts between number types, so an integer 3 equals a
                    // double 3.0. The type has to be compared separately.
                    QCOMPARE(t->Value(r, f).typeId(), fromQuery.Value(r, f).typeId());
                    QCOMPARE(t->Value(r, f), fromQuery.Value(r, f));
                    QCOMPARE(t->DisplayText(r, f), fromQuery.DisplayText(r, f));
                }
            }
        }
        // So far the loads were compared with each other and could all be wrong in the same way.
        // For SELECT * the six columns match the catalogue one by one, so the types can be checked
        // against fixed values.
        if (withCatalogue && sql.startsWith(QLatin1String("SELECT *"))) {
            // the catalogue's kinds, whatever the engine reports
            const ColumnType kinds[] = {ColumnType::Identity, ColumnType::Varchar, ColumnType::Float,
                                        ColumnType::Timestamp, ColumnType::Boolean, ColumnType::Clob};
            for (int f = 0; f < 6; ++f)
                QCOMPARE(int(streamed.Field(f).DataType), int(kinds[f]));
            QVERIFY(!streamed.Field(5).Visible);
        }
    }

    // A reload reuses the rows of the load before; none of their values may show through,
    // neither in fields the new statement leaves out nor when it returns fewer rows.
    void reloadKeepsNothingOfTheLoadBefore()
    {
        const QString all = QStringLiteral("SELECT * FROM Testliste ORDER BY ID");
        // Loaded once and not touched again: the values that the reused table is measured against.
        TMemTable fresh;
        fresh.LoadFromReadOnlyQuery(db(), all, {});
        TMemTable t;
        t.LoadFromReadOnlyQuery(db(), all, {});
        // Brings back the row with the highest ID and two of the six columns, so both leftover
        // rows and leftover fields would show.
        t.LoadFromReadOnlyQuery(db(), QStringLiteral("SELECT ID, KUERZEL FROM Testliste ORDER BY ID DESC LIMIT 1"), {});
        QCOMPARE(t.RecordCount(), 1);
        // The fields of the first load stay defined even though this statement returns just two of
        // them.
        QCOMPARE(t.FieldCount(), fresh.FieldCount());
        const int last = fresh.RecordCount() - 1;
        for (int f = 0; f < t.FieldCount(); ++f) {
            const QString name = t.Field(f).FieldName.toUpper();
            // The delivered columns must match the last row of the full load. The other fields
            // must be NULL: this row's memory held K1's values before.
            if (name == QLatin1String("ID") || name == QLatin1String("KUERZEL"))
                QCOMPARE(t.Value(0, f), fresh.Value(last, f));
            else
                QVERIFY2(t.Value(0, f).isNull(), qPrintable(name));
        }
        // After the small load the full one must bring back each row and value.
        t.LoadFromReadOnlyQuery(db(), all, {});
        QCOMPARE(t.RecordCount(), fresh.RecordCount());
        for (int r = 0; r < t.RecordCount(); ++r)
            for (int f = 0; f < t.FieldCount(); ++f)
                QCOMPARE(t.Value(r, f), fresh.Value(r, f));
    }

    // A refused or failing statement leaves the record set as it was and throws.
    void readOnlyLoadErrors()
    {
        TMemTable t;
        t.LoadFromReadOnlyQuery(db(), QStringLiteral("SELECT * FROM Testliste ORDER BY ID"), {});
        QCOMPARE(t.RecordCount(), 3);
        // Two statements in one text, a statement that writes, and a read that fails in the
        // engine. Each has to throw before the loaded rows are touched.
        for (const char* sql : {"SELECT * FROM Testliste; DELETE FROM Testliste", "DELETE FROM Testliste",
                                "SELECT NO_SUCH_COLUMN FROM Testliste"})
            QVERIFY_THROWS_EXCEPTION(std::exception, t.LoadFromReadOnlyQuery(db(), QString::fromLatin1(sql), {}));
        QCOMPARE(t.RecordCount(), 3);
        QCOMPARE(t.FieldCount(), 6);
        // Counted in the table itself: neither DELETE was carried out, not even the one behind a
        // valid SELECT.
        const ReadOnlyResult left = ExecReadOnlyQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Testliste"));
        QCOMPARE(left.rows.at(0).at(0).toInt(), 3);
    }

    // A text made from other fields: appended after the result's fields, computed when asked
    // for, never written; a field added later keeps its own values.
    void calcFieldsFollowTheirSources()
    {
        TMemTable t;
        TMemField calc;
        calc.FieldName = QStringLiteral("KURZTEXT");
        t.CalcFields.push_back(calc);
        // Ignores the field position because there is just one computed field. It reads the record
        // set through a reference, so it sees values as they are at the time of the call.
        t.CalcValue = [&t](int row, int) { return QVariant(t.Value(row, 1).toString() + QLatin1Char('!')); };
        load(t);
        // The six result columns come first, so the computed field gets position 6.
        QCOMPARE(t.FieldCount(), 7);
        QVERIFY(t.Field(6).Calculated && t.Field(6).ReadOnly);
        QCOMPARE(t.DisplayText(1, 6), QStringLiteral("K2!"));
        QVERIFY_THROWS_EXCEPTION(VarodanError, t.SetValue(6, QStringLiteral("x")));
        TMemField param;
        param.FieldName = QStringLiteral("PARAM");
        param.Tag = 1000;
        // Added after the computed field, at position 7, and not computed itself: it keeps the
        // value set directly below.
        QCOMPARE(t.AddField(param), 7);
        t.SetValueDirect(0, 7, QStringLiteral("p"));
        QCOMPARE(t.Value(0, 7).toString(), QStringLiteral("p"));

        // the edited source shows at once; the row is written without the computed field
        t.First();
        t.SetValue(1, QStringLiteral("NEU"));
        QCOMPARE(t.DisplayText(0, 6), QStringLiteral("NEU!"));
        // Testliste has no columns KURZTEXT or PARAM, so a statement naming either would fail. The
        // writer has to leave both out.
        QVERIFY(TMemRowWriter(db(), QStringLiteral("Testliste")).Update(t, 0, t.Value(0).toLongLong()));
        t.Post();
        load(t);
        // After reloading there are still eight fields: the computed one is not appended a second
        // time and stays at position 6, now working on the value read back from the table.
        QCOMPARE(t.FieldCount(), 8);
        QCOMPARE(t.DisplayText(0, 6), QStringLiteral("NEU!"));
    }

private:
    // Returned by value, but copies of a QSqlDatabase refer to the same connection.
    QSqlDatabase db() const { return m_fixture.db(); }
    // Sorting by ID puts K1 to K3 in rows 0 to 2, which the tests rely on. The helper must return
    // void, because QVERIFY leaves it with a plain return when the statement fails.
    void load(TMemTable& t)
    {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        QVERIFY(q.exec(QStringLiteral("SELECT * FROM Testliste ORDER BY ID")));
        t.LoadFromQuery(q);
    }

    // Shared by all tests of the class; init() gives each of them the same three rows.
    TestDatabase m_fixture;
};

// The class is declared in this source file, so its generated moc code has to be included below,
// after the declaration.
VARODAN_TEST_GUILESS_MAIN(TestMemTable)
#include "tst_MemTable.moc"
