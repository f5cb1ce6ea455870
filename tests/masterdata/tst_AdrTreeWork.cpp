// The address tree's rules: rows of a search, sort, column settings, Access mapping, e-mail link.
#include "AdrTreeWork.h"
#include "Contacts.h"
#include "MyAdress.h"
#include "TestMain.h"

#include <QTest>

namespace {

// Two companies, a contact person of each, and one whose company the source lacks; with
// unterAdresse an address whose company is Schulz, a contact person himself.
void fillAdrSource(TCustomContacts& src, bool unterAdresse)
{
    // Takes ID, name and the ID of the company; source order is the order of these calls, and the
    // source's list owns the address.
    const auto add = [&](const char* id, const char* name, const char* vorg) {
        auto a = std::make_unique<TMyAdress>();
        a->EntryID = QString::fromLatin1(id);
        a->FileAs = QString::fromLatin1(name);
        a->vorg = QString::fromLatin1(vorg);
        src.AdressList().push_back(std::move(a));
    };
    // ahead of his company, so that its row does not exist yet when he is read
    if (unterAdresse)
        add("211", "Kind", "21");
    add("1", "Alpha GmbH", "");
    add("2", "Beta AG", "");
    add("11", "Meier", "1");
    add("21", "Schulz", "2");
    // No address has the ID 7, so this one has nowhere to hang in the tree.
    add("99", "Waise", "7");
}

// Below a contact person his rows in brackets.
QString adrKnotenText(const TAdrBaum& baum, int nr)
{
    // The nodes lie in one flat list, and Kinder and Oben hold positions in it.
    const TAdrKnoten& k = baum.Knoten[size_t(nr)];
    // A plus marks a node that the tree opens by itself.
    QString r = k.Adresse->FileAs + (k.Expanded ? QStringLiteral("+") : QString());
    QStringList kinder;
    for (int c : k.Kinder)
        kinder << adrKnotenText(baum, c);
    if (kinder.isEmpty())
        return r;
    // A negative Eltern marks a top row. Its children follow after slashes, those of a deeper row
    // in brackets: "Beta AG/Schulz(Kind)".
    if (k.Eltern < 0)
        return r + QStringLiteral("/") + kinder.join(QLatin1Char('/'));
    return r + QStringLiteral("(") + kinder.join(QLatin1Char(',')) + QStringLiteral(")");
}

// Top rows are joined by blanks, so one string shows order, nesting and open nodes together.
QString adrTreeText(const TAdrBaum& baum)
{
    QStringList rows;
    for (int nr : baum.Oben)
        rows << adrKnotenText(baum, nr);
    return rows.join(QLatin1Char(' '));
}

}  // namespace

class TstAdrTreeWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tree_data();
    void tree();
    void sortFlips();
    void compare_data();
    void compare();
    void adrCol_data();
    void adrCol();
    void mapping();
    void mailto_data();
    void mailto();
};

void TstAdrTreeWork::tree_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("contacts");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("unterAdresse");
    QTest::newRow("all") << "" << true << "Alpha GmbH/Meier Beta AG/Schulz" << false;
    QTest::newRow("companies only") << "" << false << "Alpha GmbH Beta AG" << false;
    // The search hits Schulz alone. His company comes along as his parent and is opened so that he
    // can be seen.
    QTest::newRow("contact-only match brings its company") << "schulz" << true << "Beta AG+/Schulz" << false;
    // The reverse doesn't hold: a company that matches does not bring contact persons who don't
    // match.
    QTest::newRow("company match") << "alpha" << true << "Alpha GmbH" << false;
    // The name matches, but without a company in the source there is no row to put it under.
    QTest::newRow("orphan left out") << "waise" << true << "" << false;
    // Kind is read before Schulz, so the tree must find his place although the parent's row comes
    // later.
    QTest::newRow("under a contact person's row") << "" << true << "Alpha GmbH/Meier Beta AG/Schulz(Kind)" << true;
    // Only the direct parent is fetched. Schulz then stands at the top, and his own company Beta
    // AG isn't added.
    QTest::newRow("a contact person not found brings him") << "kind" << true << "Schulz+/Kind" << true;
}

void TstAdrTreeWork::tree()
{
    QFETCH(QString, search);
    QFETCH(bool, contacts);
    QFETCH(QString, rows);
    QFETCH(bool, unterAdresse);
    TCustomContacts src;
    fillAdrSource(src, unterAdresse);
    // Stands in for the search box: part of the name, upper or lower case alike.
    const auto passt = [&](const TMyAdress& a) { return a.FileAs.contains(search, Qt::CaseInsensitive); };
    QCOMPARE(adrTreeText(AdrBaumBauen(src, passt, contacts, false)), rows);
}

// The first click sorts descending, the second ascending; another title flips again.
void TstAdrTreeWork::sortFlips()
{
    TAdrSortierung s;
    s.Klick(2);
    QVERIFY(s.Spalte == 2 && !s.Aufsteigend);
    s.Klick(2);
    QVERIFY(s.Spalte == 2 && s.Aufsteigend);
    // Direction is one state shared by all columns: after ascending on column 2, the first click
    // on column 4 gives descending.
    s.Klick(4);
    QVERIFY(s.Spalte == 4 && !s.Aufsteigend);
}

void TstAdrTreeWork::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("case folded") << "meier" << "MEIER" << 0;
    // Compared unfolded, "a" would come after "A" and the sign would be 1; folded, the "c" before
    // "d" decides.
    QTest::newRow("letters") << "abc" << "ABD" << -1;
    // Case folding leaves umlauts alone, and "ä" (U+00E4) has the higher code than "Ä" (U+00C4).
    QTest::newRow("umlaut not folded") << "ä" << "Ä" << 1;
    QTest::newRow("prefix first") << "Ab" << "abc" << -1;
}

void TstAdrTreeWork::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int r = AdrTextVergleich(a, b);
    // Reduces the result to -1, 0 or 1, since a comparison may return any positive or negative
    // number.
    QCOMPARE((r > 0) - (r < 0), sign);
}

void TstAdrTreeWork::adrCol_data()
{
    // The stored text holds width, position and visibility in this order, separated by blanks.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("visible");
    QTest::newRow("stored") << "120 3 1" << 120 << 3 << true;
    QTest::newRow("hidden") << "80 7 0" << 80 << 7 << false;
    QTest::newRow("missing keeps hidden") << "" << 50 << 9 << false;
    QTest::newRow("garbage keeps") << "x y z" << 50 << 9 << false;
}

void TstAdrTreeWork::adrCol()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, position);
    QFETCH(bool, visible);
    // Starts from width 50, position 9 and hidden, the values the last two rows expect unchanged
    // when nothing can be read.
    TAdrColumn c{9, 9, 50, false};
    AdrColLesen(text, c);
    QVERIFY(c.Width == width && c.Position == position && c.Visible == visible);
    // Writing must give back the text that was read. The two rows without usable text are left
    // out, because the kept values would be written instead.
    if (!text.isEmpty() && text != QLatin1String("x y z"))
        QCOMPARE(AdrColText(c), text);
    QCOMPARE(AdrColKey(12), QStringLiteral("AdrCol12"));
}

void TstAdrTreeWork::mapping()
{
    const QStringList access{QStringLiteral("id"), QStringLiteral("SUCHBEGRIFF"), QStringLiteral("straße"),
                             QStringLiteral("Ort")};
    const QMap<QString, QString> fields{{QStringLiteral("Strasse"), QStringLiteral("STRASSE")},
                                        {QStringLiteral("Stadt"), QStringLiteral("Stadt")},
                                        {QStringLiteral("Ort"), QString()}};
    const QMap<QString, QString> m = AdrMappingSuchen(access, fields, QStringLiteral("Suchbegriff"));
    // The ID is matched without being listed in fields, and the result keeps the spelling of the
    // Access column.
    QCOMPARE(m.value(QStringLiteral("ID")), QStringLiteral("id"));
    // The column is searched by the display name passed as third argument but entered under the
    // fixed key "Suchbegr".
    QCOMPARE(m.value(QStringLiteral("Suchbegr")), QStringLiteral("SUCHBEGRIFF"));
    QCOMPARE(m.value(QStringLiteral("Strasse")), QStringLiteral("straße"));  // upper-cased, ß too
    // A field without a matching column gets no entry at all.
    QVERIFY(!m.contains(QStringLiteral("Stadt")));
    QCOMPARE(m.value(QStringLiteral("Ort")), QStringLiteral("Ort"));  // no display name: its own name
}

void TstAdrTreeWork::mailto_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "info@firma.de" << "mailto:info@firma.de";
    QTest::newRow("no at") << "firma.de" << "";
    QTest::newRow("two at") << "a@b@c" << "";
    QTest::newRow("blank") << "a b@c.de" << "";
    // A line break inside the address makes it unusable, whatever stands around it.
    QTest::newRow("control") << QStringLiteral("a@c.de\n--x") << "";
    QTest::newRow("empty local part") << "@c.de" << "";
}

void TstAdrTreeWork::mailto()
{
    QFETCH(QString, address);
    QFETCH(QString, url);
    // A refused address gives an empty URL, so its text is compared with the empty string.
    QCOMPARE(AdrMailtoUrl(address).toString(), url);
}

VARODAN_TEST_MAIN(TstAdrTreeWork)
#include "tst_AdrTreeWork.moc"
