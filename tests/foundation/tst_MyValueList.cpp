/*
 * Tests a list of named items that hold a text and a row of numbers. Each test builds its own
 * lists, so none depends on another. Lookups ignore case for plain letters, and adding either sums
 * into an existing item or appends a new one, depending on the method. The ini tests save one list
 * to a section and then load into a second list, whose items decide which keys are read.
 */
#include "IniFile.h"
#include "MyValueList.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QTest>

class TestMyValueList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sumsByNameAndColumn()
    {
        TMyValueList list;
        TValueListItem* x = list.AddToValue("x", 5, 2);
        // Writing column 2 of a new item fills the columns before it with 0.
        QCOMPARE(x->FloatValues, (QList<double>{0, 0, 5}));
        QCOMPARE(list.AddToValue("X", 1, 0), x);  // same item, name compared without case
        QCOMPARE(x->FloatValues, (QList<double>{1, 0, 5}));
        list.AddToValue("x", 2.5, 2);
        QCOMPARE(list.FloatValueByName("x", 2), 7.5);
        QCOMPARE(list.FloatValueByName("x", 3), 0.0);  // beyond the numbers
        QCOMPARE(list.FloatValueByName("y", 0), 0.0);
        QCOMPARE(list.Count(), 1);
        QVERIFY_THROWS_EXCEPTION(VarodanError, list.AddToValue("z", 1, -1));
        QCOMPARE(list.Count(), 1);  // a refused item is not added
    }

    void lookups()
    {
        TMyValueList list;
        list.AddValue("Key", "first");
        list.AddValue("key", "second");  // no merge: two items
        list.AddValue("Über", "Wert");
        QCOMPARE(list.Count(), 3);
        // Two items match this name; the one added first wins.
        QCOMPARE(list.ValueByName("KEY"), QStringLiteral("first"));
        QCOMPARE(list.ValueByName("missing"), QString());
        QCOMPARE(list.FindValueItemByValue("SECOND"), list.Items(1));
        // The first item matches by name alone, so the search goes on until name and value both
        // fit.
        QCOMPARE(list.FindValueItemByNameAndValue("KEY", "Second"), list.Items(1));
        QCOMPARE(list.FindValueItemByNameAndValue("Key", "third"), nullptr);
        // only A-Z ignore case: umlauts keep theirs
        QCOMPARE(list.FindValueItemByName("ÜBER"), list.Items(2));
        QCOMPARE(list.FindValueItemByName("über"), nullptr);
        QCOMPARE(list.FindValueItemByValue("WERT"), list.Items(2));
    }

    void deleteAndClear()
    {
        TMyValueList list;
        list.AddValue("a", "1");
        list.AddValue("b", "2");
        TMyValueList other;
        other.AddValue("a", "1");
        // other holds an equal item, "a" with "1", so Delete must go by the item itself and not by
        // its content.
        list.Delete(other.Items(0));  // not ours: nothing happens
        QCOMPARE(list.Count(), 2);
        list.Delete(list.Items(0));
        QCOMPARE(list.ValueByName("a"), QString());
        QCOMPARE(list.ValueByName("b"), QStringLiteral("2"));
        list.clear();
        QCOMPARE(list.Count(), 0);
    }

    void stringsToAndFromIni()
    {
        TMyValueList list;
        list.AddValue("Name", "Huber");
        list.AddValue("Ort", "München");
        TIniFile ini;
        list.SaveStringsToIni(ini, "S");
        QCOMPARE(ini.ReadString("S", "Ort", ""), QStringLiteral("München"));

        // The new text gives Name another value and has no Fehlt: a key that is found overwrites
        // the item, a missing one leaves it alone.
        ini.LoadFromString("[S]\nName=Maier\nExtra=ignored\n");
        TMyValueList loaded;
        loaded.AddValue("Name", "");
        loaded.AddValue("Fehlt", "bleibt");
        loaded.LoadStringsFromIni(ini, "S");
        QCOMPARE(loaded.Count(), 2);  // keys without an item are not read
        QCOMPARE(loaded.ValueByName("Name"), QStringLiteral("Maier"));
        QCOMPARE(loaded.ValueByName("Fehlt"), QStringLiteral("bleibt"));

        TMyValueList empty;
        empty.LoadStringsFromIni(ini, "S");
        QCOMPARE(empty.Count(), 0);
    }

    void floatsToAndFromIni()
    {
        TMyValueList list;
        list.AddToValue("a", 2.25, 0);
        list.AddToValue("a", 9, 1);  // only index 0 is stored
        // The sign and the fraction must survive being written as text and read back.
        list.AddToValue("b", -1234.5, 0);
        TIniFile ini;
        list.SaveFloatsToIni(ini, "F");
        QCOMPARE(ini.ReadSection("F"), (QStringList{"a", "b"}));

        // Written after the ReadSection check, which expects just a and b.
        ini.WriteString("F", "c", "kaputt");
        TMyValueList loaded;
        // The items must exist before loading. The second argument is the number and the third the
        // column, so c starts with 7 in column 0.
        loaded.AddFloatValue("a", 0, 0);
        loaded.AddFloatValue("b", 0, 0);
        loaded.AddFloatValue("c", 7, 0);
        loaded.LoadFloatsFromIni(ini, "F");
        QCOMPARE(loaded.FloatValueByName("a"), 2.25);
        // The 9 in column 1 was not saved, so the loaded item has one number and reading past it
        // gives 0.
        QCOMPARE(loaded.FloatValueByName("a", 1), 0.0);
        QCOMPARE(loaded.FloatValueByName("b"), -1234.5);
        QCOMPARE(loaded.FloatValueByName("c"), 7.0);  // unreadable keeps the current value
    }
};

VARODAN_TEST_GUILESS_MAIN(TestMyValueList)
#include "tst_MyValueList.moc"
