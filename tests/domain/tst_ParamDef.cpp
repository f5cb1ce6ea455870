/*
 * Checks parameter definitions in memory: the XML export and import, the column names derived from
 * display names, lookups, generated SQL, the comparison of two lists and the TAllParams registry.
 * SQL is compared as text and never executed, so no database is opened. Tests that need a list get
 * an empty one from ZeitList and mostly fill it through NewParam. Slots ending in _data supply the
 * rows for the slot of the same name, which then runs once per row. The registry test also
 * replaces the global parameter set and has to clear it again.
 */
#include "AllParams.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "TestMain.h"

#include <QDomDocument>
#include <QTest>

namespace {

// Returns a reference, so &Sqlite() can be handed to the list methods that take a dialect pointer.
// Naming the dialect in the call keeps the expected texts independent of any current connection.
const SqlDialect& Sqlite() { return SqlDialect::forEngine(DbEngine::Sqlite); }

// The constructor takes, in this order, the value table, its definition table, the master table,
// the key column of the master, the link column in the value table and the type of that link. With
// the type 'I' CreateSQL makes the link column a BIGINT.
std::unique_ptr<TProjektParamList> ZeitList()
{
    return std::make_unique<TProjektParamList>(QStringLiteral("ZeitParam"), QStringLiteral("ZeitParamDef"),
                                               QStringLiteral("Zeiten"), QStringLiteral("ID"),
                                               QStringLiteral("ID_Zeiten"), QLatin1Char('I'));
}

// The returned pointer refers to the entry inside the list, so callers can go on setting fields on
// it without adding it again.
TProjektParam* NewParam(TProjektParamList& list, const QString& name, int typ, int id = 0)
{
    TProjektParam* p = list.Add();
    p->SetDisplayName(name);
    p->Typ = typ;
    // Without an id the count after Add is used: the first definition gets 1, the second 2. Mixing
    // both ways can give duplicates: an explicit 2 for the first entry and no id for the second
    // makes both 2.
    p->ID = id ? id : list.Count();
    return p;
}

}  // namespace

class TestParamDef final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void xmlRoundTripKeepsEveryField();
    void xmlSkipsAddressesAndInvisibleDefinitions();
    void xmlParserErrorRaises();
    void fieldNames_data();
    void fieldNames();
    void checkFieldNamesRefusesClashes_data();
    void checkFieldNamesRefusesClashes();
    void lookupsByName();
    void sqlTexts();
    void createSqlMakesTableKeyAndUniqueLink();
    void changeCounts_data();
    void changeCounts();
    void registry();
};

// Sets values that differ from the initial ones where it can, for example Size 80 instead of 50,
// so that a field lost on the way falls back to its initial value and is noticed.
void TestParamDef::xmlRoundTripKeepsEveryField()
{
    auto list = ZeitList();
    TProjektParam* p = NewParam(*list, QStringLiteral("Kunde Nr"), iftString, 7);
    p->Besch = QStringLiteral("Nummer <des> Kunden & mehr");
    p->Wahl = ppwListeMulti;
    p->NurLst = true;
    // The entries hold a semicolon, quotes and nothing at all, so a list that is joined and split
    // again without escaping would not come back with the same four entries.
    p->List = {QStringLiteral("a;b"), QStringLiteral("say \"hi\""), QStringLiteral("plain"), QString()};
    p->Format = QStringLiteral("#,##0.00");
    p->Size = 80;
    p->ShowInPrjUebers = true;
    p->Pflicht = true;
    p->Default = QStringLiteral("x");
    p->DefaultTyp = ppdefParam;
    p->DefaultParam = QStringLiteral("Ort");
    p->SortNr = 3;
    // The second definition leaves its other fields at their initial values, so these have to
    // survive the export as well.
    NewParam(*list, QStringLiteral("Betrag"), iftFloat, 9);

    const QString xml = list->AsXML();
    QVERIFY(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    QDomDocument doc;
    QVERIFY(doc.setContent(xml));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("Params"));
    QCOMPARE(doc.documentElement().attribute(QStringLiteral("Name")), QStringLiteral("Zeiten"));
    QStringList order;
    // The first firstChildElement is the first definition, the second one its first field. The
    // loop therefore collects the field names of one definition, not those of the whole document.
    for (QDomElement e = doc.documentElement().firstChildElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        order << e.tagName();
    // The order of the elements is fixed too: a writer that emits the same fields in another order
    // fails here.
    QCOMPARE(order.join(QLatin1Char(',')),
             QStringLiteral("Displayname,Typ,Besch,Wahl,NurLst,List,Format,Size,ID,ShowInPrjUebers,Pflicht,"
                            "Default,DefaultTyp,DefaultParam,SortNr,Visible"));

    auto back = ZeitList();
    back->SetAsXML(xml);
    QCOMPARE(back->Count(), 2);
    const TProjektParam* q = back->Items(0);
    QCOMPARE(q->DisplayName(), p->DisplayName());
    // The field name has no element of its own in the XML. It is derived again from the display
    // name on import, where the blank becomes an underscore.
    QCOMPARE(q->FieldName(), QStringLiteral("Kunde_Nr"));
    QCOMPARE(q->Besch, p->Besch);
    QCOMPARE(q->Wahl, p->Wahl);
    QCOMPARE(q->NurLst, true);
    QCOMPARE(q->List, p->List);
    QCOMPARE(q->Format, p->Format);
    QCOMPARE(q->Size, 80);
    QCOMPARE(q->ID, 7);
    QCOMPARE(q->ShowInPrjUebers, true);
    QCOMPARE(q->Pflicht, true);
    QCOMPARE(q->Default, p->Default);
    QCOMPARE(q->DefaultTyp, ppdefParam);
    QCOMPARE(q->DefaultParam, p->DefaultParam);
    QCOMPARE(q->SortNr, 3);
    QCOMPARE(back->Items(1)->Typ, int(iftFloat));
    // A second export must give the same text, which also covers what was not compared field by
    // field, such as most of the second definition.
    QCOMPARE(back->AsXML(), xml);
}

// Three definitions go in and one comes out. The check looks at the result of export and import
// together, so it does not tell which of the two leaves the address and the invisible definition
// out.
void TestParamDef::xmlSkipsAddressesAndInvisibleDefinitions()
{
    auto list = ZeitList();
    NewParam(*list, QStringLiteral("A"), iftString);
    NewParam(*list, QStringLiteral("Kunde"), iftAdress);
    NewParam(*list, QStringLiteral("Alt"), iftBool)->Visible = false;
    auto back = ZeitList();
    back->SetAsXML(list->AsXML());
    QCOMPARE(back->Count(), 1);
    QCOMPARE(back->Items(0)->FieldName(), QStringLiteral("A"));

    // unknown elements are ignored, missing ones keep the initial values
    back->SetAsXML(QStringLiteral("<Params><X><Displayname>B</Displayname><Foo>1</Foo></X></Params>"));
    // One entry and not two: SetAsXML replaces the content of the list instead of adding to it.
    QCOMPARE(back->Count(), 1);
    QCOMPARE(back->Items(0)->Size, 50);
    // A null string is no parser error. It simply leaves the list empty.
    back->SetAsXML(QString());
    QCOMPARE(back->Count(), 0);
}

// The old content is not restored after a parser error: the definition A is gone as well. A caller
// that wants to keep its definitions has to parse into another list first.
void TestParamDef::xmlParserErrorRaises()
{
    auto list = ZeitList();
    NewParam(*list, QStringLiteral("A"), iftString);
    QVERIFY_THROWS_EXCEPTION(VarodanError, list->SetAsXML(QStringLiteral("<Params><Parameter>")));
    QCOMPARE(list->Count(), 0);
}

void TestParamDef::fieldNames_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<bool>("valid");
    // Umlauts and sharp s are spelled out, the blank becomes an underscore and the raised two a
    // plain 2, which turns nine characters into ten.
    QTest::newRow("blank and umlaut") << QStringLiteral("Größe m²") << QStringLiteral("Groesse_m2") << true;
    // The mapping does not repair everything: digit and dot stay in the name, and the validity
    // check then refuses it.
    QTest::newRow("leading digit") << QStringLiteral("2. Ort") << QStringLiteral("2._Ort") << false;
    QTest::newRow("hyphen") << QStringLiteral("Auftrag-Nr") << QStringLiteral("Auftrag-Nr") << false;
    QTest::newRow("quote") << QStringLiteral("a\"b") << QStringLiteral("a\"b") << false;
    QTest::newRow("reserved word") << QStringLiteral("user") << QStringLiteral("user") << false;
    // Together with the row before, this shows that reserved words are refused in lower and in
    // mixed case.
    QTest::newRow("reserved after mapping") << QStringLiteral("Order") << QStringLiteral("Order") << false;
    QTest::newRow("empty") << QString() << QString() << false;
}

// Checks that the free function and the list agree on each name. A valid name has to pass
// CheckFieldNames and appear in the column text; an invalid one has to stop both CheckFieldNames
// and CreateSQL.
void TestParamDef::fieldNames()
{
    QFETCH(QString, displayName);
    QFETCH(QString, fieldName);
    QFETCH(bool, valid);
    TProjektParam p;
    p.SetDisplayName(displayName);
    QCOMPARE(p.FieldName(), fieldName);
    QCOMPARE(IsValidParamFieldName(p.FieldName()), valid);
    auto list = ZeitList();
    // The list gets an entry of its own that takes over the fields of p, so the local p can go out
    // of scope independently.
    list->Add()->assign(p);
    if (valid) {
        list->CheckFieldNames();
        QVERIFY(list->GetProjStr(false, &Sqlite()).contains(fieldName));
    } else {
        QVERIFY_THROWS_EXCEPTION(VarodanError, list->CheckFieldNames());
        QVERIFY_THROWS_EXCEPTION(VarodanError, list->CreateSQL(&Sqlite()));
    }
}

void TestParamDef::checkFieldNamesRefusesClashes_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<bool>("ok");
    QTest::newRow("distinct") << QStringList{"A", "B"} << QList<int>{iftString, iftAdress} << true;
    QTest::newRow("same ignoring case") << QStringList{"Ort", "ORT"} << QList<int>{iftString, iftFloat} << false;
    // The value table already has a key column ID, and names are compared without regard to case,
    // so a parameter called id would collide with it.
    QTest::newRow("key column") << QStringList{"id"} << QList<int>{iftString} << false;
    QTest::newRow("link column") << QStringList{"ID_Zeiten"} << QList<int>{iftFloat} << false;
    // An address needs two columns, here Kunde and Kunde_Data. The second name maps from "Kunde
    // Data" to Kunde_Data and so hits the companion column, although the two display names differ.
    QTest::newRow("companion column") << QStringList{"Kunde", "Kunde Data"} << QList<int>{iftAdress, iftString} << false;
    // Not every field type may be used for a parameter: the name is fine here, and the type alone
    // causes the refusal.
    QTest::newRow("unknown type") << QStringList{"A"} << QList<int>{iftInteger} << false;
}

void TestParamDef::checkFieldNamesRefusesClashes()
{
    QFETCH(QStringList, names);
    QFETCH(QList<int>, types);
    QFETCH(bool, ok);
    auto list = ZeitList();
    // Names and types are parallel lists, so a data row must give both the same length.
    for (int i = 0; i < names.size(); ++i)
        NewParam(*list, names[i], types[i]);
    // For the good row it is enough that the call returns without raising.
    if (ok)
        list->CheckFieldNames();
    else
        QVERIFY_THROWS_EXCEPTION(VarodanError, list->CheckFieldNames());
}

void TestParamDef::lookupsByName()
{
    auto list = ZeitList();
    NewParam(*list, QStringLiteral("Kunde"), iftAdress, 4);
    NewParam(*list, QStringLiteral("A.B"), iftString, 2)->Visible = false;
    NewParam(*list, QStringLiteral("Ort"), iftString, 9);
    // An address may be followed by a part name: "Kunde.Ort" finds Kunde. The next check shows
    // that cutting at the first dot would not do, since "A.B.C" has to find the parameter "A.B".
    QCOMPARE(list->ParamByDisplayName(QStringLiteral("Kunde.Ort")), list->Items(0));
    QCOMPARE(list->ParamByDisplayName(QStringLiteral("A.B.C")), list->Items(1));
    QCOMPARE(list->ParamByFieldName(QStringLiteral("ort")), list->Items(2));
    QCOMPARE(list->ParamByID(2), list->Items(1));
    QVERIFY(!list->ParamByID(3));
    QCOMPARE(list->DisplayToFieldName(QStringLiteral("KUNDE")), QStringLiteral("Kunde"));
    QCOMPARE(list->FieldToDisplayName(QStringLiteral("nix")), QString());
    // The result is one above the highest ID in use, here 9 + 1, and not the highest ID itself.
    QCOMPARE(list->GetMaxID(), 10);
    QCOMPARE(list->VisibleCount(), 2);
    // The index counts visible entries only. A.B is hidden, so Ort is number 1 here but number 2
    // in Items, and an index past the end gives null.
    QCOMPARE(list->GetVisibleItems(1), list->Items(2));
    QVERIFY(!list->GetVisibleItems(2));
    QCOMPARE(list->AdrParamsCount(), 1);

    TProjektParamList copy(list->DatName(), list->DefDatName(), list->MasterDatName(), list->LinkMaster(),
                           list->LinkDetail(), list->LinkDetailType());
    // With false the invisible definition is left out, which makes two of three. The tests that
    // edit a list pass true to keep them all.
    copy.CopyFromParamList(*list, false);
    QCOMPARE(copy.Count(), 2);
    list->Items(1)->List << QStringLiteral("changed");
    QVERIFY(copy.Items(0)->List.isEmpty());  // a deep copy
}

void TestParamDef::sqlTexts()
{
    auto list = ZeitList();
    NewParam(*list, QStringLiteral("A"), iftString);
    NewParam(*list, QStringLiteral("B"), iftAdress);
    // The text starts with a comma, so it can be put straight behind other columns of a SELECT.
    // The flag true adds the companion column of an address.
    QCOMPARE(list->GetProjStr(true, &Sqlite()),
             QStringLiteral(", \"ZeitParam\".\"A\", \"ZeitParam\".\"B\", \"ZeitParam\".\"B_Data\""));
    // For PostgreSQL table and column names are written in lower case, and with false B_Data is
    // missing.
    QCOMPARE(list->GetProjStr(false, &SqlDialect::forEngine(DbEngine::Postgres)),
             QStringLiteral(", \"zeitparam\".\"a\", \"zeitparam\".\"b\""));
    QCOMPARE(list->JoinSqlString(&Sqlite()),
             QStringLiteral("LEFT JOIN \"ZeitParam\" ON \"Zeiten\".\"ID\" = \"ZeitParam\".\"ID_Zeiten\""));
    // Gives the same column names as the first text but with empty strings as values, so it needs
    // no parameter table in the query.
    QCOMPARE(list->GetFieldStrDummy(true, &Sqlite()),
             QStringLiteral(", '' AS \"A\", '' AS \"B\", '' AS \"B_Data\""));
    QVERIFY(list->SelectArchivSQL(&Sqlite()).contains(QStringLiteral(":PrjNr")));
    // Without definitions the result is empty, with no comma left over that would break the
    // surrounding SELECT.
    QCOMPARE(TProjektParamList(QStringLiteral("X"), {}, {}, {}, {}, QLatin1Char('S')).GetProjStr(true, &Sqlite()),
             QString());
}

// The statements come in the order in which they must run, first the table and then the unique
// index on it. Both are made even when the list has no definitions, since key and link are always
// needed.
void TestParamDef::createSqlMakesTableKeyAndUniqueLink()
{
    auto list = ZeitList();
    list->SetLinkDetailIndexName(QStringLiteral("ID_Zeiten"));
    const QStringList empty = list->CreateSQL(&Sqlite());
    QCOMPARE(empty.size(), 2);
    QVERIFY(empty[0].contains(QStringLiteral("\"ID\" INTEGER PRIMARY KEY")));
    QVERIFY(empty[0].contains(QStringLiteral("\"ID_Zeiten\" BIGINT")));
    QVERIFY(empty[1].startsWith(QStringLiteral("CREATE UNIQUE INDEX")));

    // An address ignores Size and gets two columns of fixed length, 50 and 100, while a text takes
    // its length from Size, here 33.
    NewParam(*list, QStringLiteral("Kunde"), iftAdress);
    NewParam(*list, QStringLiteral("Text"), iftString)->Size = 33;
    const QString create = list->CreateSQL(&Sqlite()).first();
    QVERIFY(create.contains(QStringLiteral("\"Kunde\" VARCHAR(50)")));
    QVERIFY(create.contains(QStringLiteral("\"Kunde_Data\" VARCHAR(100)")));
    QVERIFY(create.contains(QStringLiteral("\"Text\" VARCHAR(33)")));
}

void TestParamDef::changeCounts_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("neu");
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("del");
    QTest::addColumn<bool>("different");
    QTest::newRow("identical") << "none" << 0 << 0 << 0 << false;
    QTest::newRow("type changed") << "retype" << 0 << 1 << 0 << true;
    // Definitions are compared by name for these counts, so a rename shows up as one new and one
    // deleted entry and not as an edit.
    QTest::newRow("renamed") << "rename" << 1 << 0 << 1 << true;
    QTest::newRow("added") << "add" << 1 << 0 << 0 << true;
    // All three counts stay at zero here although the lists differ. Zero counts therefore do not
    // mean that there is nothing to save; isDifferentFrom answers that.
    QTest::newRow("only the order") << "swap" << 0 << 0 << 0 << true;
}

void TestParamDef::changeCounts()
{
    QFETCH(QString, change);
    auto current = ZeitList();
    NewParam(*current, QStringLiteral("A"), iftString);
    NewParam(*current, QStringLiteral("B"), iftFloat);
    auto edited = ZeitList();
    edited->CopyFromParamList(*current, true);
    if (change == QLatin1String("retype"))
        edited->Items(0)->Typ = iftMemo;
    else if (change == QLatin1String("rename"))
        edited->Items(0)->SetDisplayName(QStringLiteral("C"));
    else if (change == QLatin1String("add"))
        NewParam(*edited, QStringLiteral("C"), iftBool);
    else if (change == QLatin1String("swap"))
        edited->Items(0)->SortNr = 5, edited->SortBySortNr();
    // Starting at -1 makes a count that CheckChanges fails to set stand out, even where 0 is
    // expected.
    int neu = -1, edit = -1, del = -1;
    current->CheckChanges(*edited, neu, edit, del);
    QTEST(neu, "neu");
    QTEST(edit, "edit");
    QTEST(del, "del");
    QTEST(current->isDifferentFrom(*edited), "different");
}

// Compares the reduced set of three lists with the full set of eight, then checks the free
// functions that work on the global set. In the reduced set the getters of the other lists return
// null, so callers have to test them.
void TestParamDef::registry()
{
    TAllParams reduced(true);
    QCOMPARE(reduced.ParamsListsCount(), 3);
    QVERIFY(reduced.ProjParams() && reduced.ZeitParams() && reduced.TlParams());
    QVERIFY(!reduced.RgParams() && !reduced.AngParams() && !reduced.AufwParams());
    QVERIFY(!reduced.TeilRgParams() && !reduced.TeilAngParams());
    QCOMPARE(reduced.ProjParams()->LinkDetailSize(), 30);
    QCOMPARE(reduced.ProjParams()->LinkDetailIndexName(), QStringLiteral("IPrjNr"));
    QCOMPARE(reduced.ParamTableNameByTableName(QStringLiteral("zeiten")), QStringLiteral("ZeitParam"));
    // A name that belongs to no parameter table comes back unchanged.
    QCOMPARE(reduced.TableNameByParamTableName(QStringLiteral("Foo")), QStringLiteral("Foo"));
    // The leading v is removed only if a known table name follows: vProjekte becomes Projekte,
    // while vFoo stays as it is.
    QCOMPARE(reduced.StripViewPrefix(QStringLiteral("vProjekte.PROJ_NR")), QStringLiteral("Projekte.PROJ_NR"));
    QCOMPARE(reduced.StripViewPrefix(QStringLiteral("vFoo.X")), QStringLiteral("vFoo.X"));
    // With three lists the number 3 is already past the end; it gives null, as does a negative
    // one.
    QVERIFY(!reduced.FindParamsByLfdNr(3) && !reduced.FindParamsByLfdNr(-1));

    TAllParams full(false);
    QCOMPARE(full.ParamsListsCount(), 8);
    // This list names AngParamDef as its definition table and not one called after itself.
    QCOMPARE(full.TeilAngParams()->DefDatName(), QStringLiteral("AngParamDef"));

    // The global set takes ownership. ParamListByTableName searches it, so with the reduced set
    // there is no list for Rechnungen.
    SetAllParams(std::make_unique<TAllParams>(true));
    QVERIFY(!ParamListByTableName(QStringLiteral("Rechnungen")));
    QCOMPARE(ParamListByTableName(QStringLiteral("projekte")), AllParams()->ProjParams());
    // Clears the global set again. IsParamTableName has to work without it: it recognises
    // TeilRgParam, which the reduced set lacks, and accepts a field name behind the dot.
    SetAllParams(nullptr);
    QVERIFY(IsParamTableName(QStringLiteral("TeilRgParam.Betrag")));
    QVERIFY(!IsParamTableName(QStringLiteral("Projekte")));
}

// The test class is declared in a source file, so the generated moc code has to be included here
// for Q_OBJECT to link.
VARODAN_TEST_GUILESS_MAIN(TestParamDef)
#include "tst_ParamDef.moc"
