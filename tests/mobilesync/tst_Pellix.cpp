// The client of the mobile web service against a loopback fake: each script's exact query,
// the encoding of values, answer tests, the upload form and the account from the server.
#include "FakeHttpService.h"
#include "FakeServer.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "NetUtil.h"
#include "Pellix.h"
#include "Sprache.h"
#include "PrgData.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QTcpSocket>
#include <QTest>

#include <functional>

#include <optional>

using PellixCall = std::function<void(TPellix&)>;
// Test table columns hold their values as QVariant, so the function type has to be known to the
// meta type system before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(PellixCall)

class TestPellix final : public QObject {
    Q_OBJECT
    FakeHttpService m_fake;
    // The recorder gets a pointer to this list, so the list is declared before it and outlives it.
    QStringList m_boxes;
    // Optional, so that init() can build a new recorder for each run and cleanup() can end it
    // while the test object lives on.
    std::optional<MessageBoxRecorder> m_recorder;

    // The account is chosen for its characters: "&", "=", "+" and "#" would break up a query if
    // sent raw, and "Ü" shows the charset, as %DC in Windows-1252 and %C3%9C in UTF-8.
    std::unique_ptr<TPellix> client()
    {
        return std::make_unique<TPellix>(QStringLiteral("Firma & Co"), QStringLiteral("MÜ"), QStringLiteral("p&w=1+#"),
                                         m_fake.baseUrl());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fake listens once for the whole class, before the first client() call asks it for
        // its base address.
        QVERIFY(m_fake.listen());
        // failedAnswers() and the delete questions compare German texts word for word, so the
        // language is fixed before they run.
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    }
    void init()
    {
        // Runs before each data row. scriptQueries() compares the complete list of requests, so
        // one left over from an earlier row would make it fail.
        m_fake.clearRequests();
        m_fake.clearAnswers();
        // The empty name serves scripts without an answer of their own: uploadzeit.php gets
        // "ID=77" in its own test although this "OK" is still set. It has to follow
        // clearAnswers(), which would otherwise take it away again.
        m_fake.setAnswer(QString(), FakeHttpService::answer("OK"));
        m_boxes.clear();
        m_recorder.emplace(mrYes, MessageBoxRecorder::Presenter, &m_boxes);
    }
    // Qt Test calls this after a failed test too, so the recorder does not reach into the next
    // run.
    void cleanup() { m_recorder.reset(); }

    void encodeValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ansi");
        QTest::addColumn<QString>("encoded");
        // An encoded "&" and "=" keep the value in one piece. Sent raw, the text would end at X
        // and add a second PROJ_NR to the query.
        QTest::newRow("query structure") << "X&PROJ_NR=Y" << true << "X%26PROJ_NR%3DY";
        // A raw "+" is commonly read as a blank in a query, and a raw "#" would end the query and
        // start the fragment.
        QTest::newRow("plus and hash") << "a+b#c" << false << "a%2Bb%23c";
        QTest::newRow("blank and percent") << "1 %" << false << "1%20%25";
        QTest::newRow("umlaut ansi") << "ä" << true << "%E4";
        QTest::newRow("umlaut utf-8") << "ä" << false << "%C3%A4";
        // %80 is the euro sign in Windows-1252. Latin-1 has no euro sign, so this row tells the
        // two charsets apart where "ä" cannot.
        QTest::newRow("euro ansi") << "€" << true << "%80";
        QTest::newRow("euro utf-8") << "€" << false << "%E2%82%AC";
        // A character the charset lacks becomes "?", which is then encoded itself as %3F, so that
        // it does not read as the start of a query.
        QTest::newRow("not in windows-1252") << "a\u4E2D" << true << "a%3F";
        QTest::newRow("unreserved kept") << "Az09-._~" << true << "Az09-._~";
    }
    void encodeValue()
    {
        QFETCH(QString, value);
        QFETCH(bool, ansi);
        QFETCH(QString, encoded);
        QCOMPARE(TPellix::EncodeValue(value, ansi ? TPellixEnc::Ansi : TPellixEnc::Utf8), encoded);
    }

    // An answer is either OK or an ID here: the rows with an ID are not OK, and -1 stands for no
    // ID.
    void answers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("id");
        QTest::newRow("OK") << "OK" << true << qint64(-1);
        QTest::newRow("OK CRLF") << "OK\r\n" << true << qint64(-1);
        QTest::newRow("OK LF") << "OK\n" << true << qint64(-1);
        QTest::newRow("BOM") << "\uFEFFOK" << true << qint64(-1);
        // The same mark as in the row above, but with its three UTF-8 bytes EF BB BF read as one
        // character each.
        QTest::newRow("BOM as bytes") << "\u00EF\u00BB\u00BFOK" << true << qint64(-1);
        // Only the byte order mark and the line end are forgiven. Blanks on either side and lower
        // case make the answer something other than OK.
        QTest::newRow("leading blank") << " OK" << false << qint64(-1);
        QTest::newRow("lower case") << "ok" << false << qint64(-1);
        QTest::newRow("trailing blank") << "OK " << false << qint64(-1);
        QTest::newRow("id") << "ID=4711" << false << qint64(4711);
        // 9000000000 does not fit into 32 bits, which end at 4294967295, so the ID has to stay a
        // qint64 on its whole way.
        QTest::newRow("big id") << "ID=9000000000" << false << qint64(9000000000);
        // Digits followed by other text give no ID at all; the leading 12 is not used.
        QTest::newRow("id not a number") << "ID=12x" << false << qint64(-1);
        QTest::newRow("error") << "ERROR: no" << false << qint64(-1);
    }
    void answers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, ok);
        QFETCH(qint64, id);
        QCOMPARE(TPellix::IsOkAnswer(answer), ok);
        QCOMPARE(TPellix::AnswerId(answer), id);
    }

    // CollectError changes the text it is given, so "after" holds the caller's string and
    // "messages" what the client collected from it.
    void collectError_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("messages");
        // Just the six characters "ERROR:" are cut off. The blank behind them stays, in the text
        // as well as in the message.
        QTest::newRow("error") << "ERROR: kaputt" << " kaputt" << QStringList{" kaputt"};
        QTest::newRow("php page") << "<br />Fatal" << "<br />Fatal" << QStringList{"<br />Fatal"};
        // The two results differ on purpose: the collected message has the password masked, while
        // the caller's text loses only its "ERROR:".
        QTest::newRow("echoed address") << "ERROR:x.php?Pass=geheim" << "x.php?Pass=geheim" << QStringList{"x.php?Pass=***"};
        // Neither an error prefix nor markup, so the text is left alone and nothing is collected.
        QTest::newRow("other") << "1" << "1" << QStringList();
    }
    void collectError()
    {
        QFETCH(QString, answer);
        QFETCH(QString, after);
        QFETCH(QStringList, messages);
        auto c = client();
        c->CollectError(answer);
        QCOMPARE(answer, after);
        QCOMPARE(c->MessageList, messages);
    }

    // Keys and order as the service expects them, every value encoded alone.
    void scriptQueries_data()
    {
        QTest::addColumn<PellixCall>("call");
        QTest::addColumn<QByteArray>("target");
        // The part of the query that both charsets share. It stops before the user's value,
        // because "MÜ" is the only account value whose encoding differs; company and password are
        // plain ASCII.
        const QByteArray acc = "?Firma=Firma%20%26%20Co&Pass=p%26w%3D1%2B%23&Username=";
        const QByteArray ansi = acc + "M%DC";
        const QByteArray utf8 = acc + "M%C3%9C";
        // CheckLogin sends its own three arguments instead of the client's account, with the
        // password last. The target is wrapped because a bare literal would be stored as a QString
        // and not fit the QByteArray column; the concatenated rows are byte arrays already.
        QTest::newRow("checklogin") << PellixCall([](TPellix& p) { p.CheckLogin("F", "U ä", "a&b"); })
                                    << QByteArray("/pellix/checklogin.php?Firma=F&Username=U%20%E4&Pass=a%26b");
        QTest::newRow("delprojekt") << PellixCall([](TPellix& p) { p.DeletePrj("X&PROJ_NR=Y"); })
                                    << "/pellix/delprojekt.php" + ansi + "&PROJ_NR=X%26PROJ_NR%3DY";
        QTest::newRow("delteillst") << PellixCall([](TPellix& p) { p.DeleteTeillst("P1", "K 1"); })
                                    << "/pellix/delteillst.php" + ansi + "&PROJ_NR=P1&KUERZEL=K%201";
        // An empty short name drops the KUERZEL parameter. The request is then the same as that of
        // DeleteTeillstAlle in the next row, so it addresses the project's whole list.
        QTest::newRow("delteillst without short name") << PellixCall([](TPellix& p) { p.DeleteTeillst("P1", ""); })
                                                       << "/pellix/delteillst.php" + ansi + "&PROJ_NR=P1";
        QTest::newRow("delteillst all") << PellixCall([](TPellix& p) { p.DeleteTeillstAlle("P1"); })
                                        << "/pellix/delteillst.php" + ansi + "&PROJ_NR=P1";
        QTest::newRow("deltaetig") << PellixCall([](TPellix& p) { p.DeleteTaetigAlle(); }) << "/pellix/deltaetig.php" + ansi;
        // The euro sign as %80 shows that master data goes up in the ANSI charset. The queries
        // further down send their account in UTF-8.
        QTest::newRow("addprojekt") << PellixCall([](TPellix& p) { p.UploadPrj("P1", "Bau €", true); })
                                    << "/pellix/addprojekt.php" + ansi + "&PROJ_NR=P1&PROJ_BESCH=Bau%20%80&TlSpec=1";
        QTest::newRow("addteillst") << PellixCall([](TPellix& p) { p.UploadTeillst("P1", "K1", "B+C"); })
                                    << "/pellix/addteillst.php" + ansi + "&PROJ_NR=P1&KUERZEL=K1&BEZEICH=B%2BC";
        QTest::newRow("addtaetig") << PellixCall([](TPellix& p) { p.UploadTaetig("1.2", "Planen", 3); })
                                   << "/pellix/addtaetig.php" + ansi + "&KUERZEL=1.2&BEZEICH=Planen&SORT=3";
        QTest::newRow("projekte") << PellixCall([](TPellix& p) { p.QueryPrj(); }) << "/pellix/projekte.php" + utf8;
        QTest::newRow("teillst") << PellixCall([](TPellix& p) { p.QueryTeillst("P 1"); })
                                 << "/pellix/teillst.php" + utf8 + "&PROJ_NR=P%201";
        // An empty project number is still sent as an empty PROJ_NR, and "alle=1" is added to it.
        // QueryVorg follows the same rule.
        QTest::newRow("teillst all") << PellixCall([](TPellix& p) { p.QueryTeillst(""); })
                                     << "/pellix/teillst.php" + utf8 + "&PROJ_NR=&alle=1";
        QTest::newRow("vorgaenge all") << PellixCall([](TPellix& p) { p.QueryVorg(""); })
                                       << "/pellix/vorgaenge.php" + utf8 + "&PROJ_NR=&alle=1";
        QTest::newRow("taetig") << PellixCall([](TPellix& p) { p.QueryTaetig(); }) << "/pellix/taetig.php" + utf8 + "&mitKuerzel=1";
        // The one query of the table that names no user.
        QTest::newRow("besleist") << PellixCall([](TPellix& p) { p.QueryBesleist(); })
                                  << QByteArray("/pellix/besleist.php?Firma=Firma%20%26%20Co&Pass=p%26w%3D1%2B%23");
        QTest::newRow("zeitparam") << PellixCall([](TPellix& p) { p.QueryZeitparam(); }) << "/pellix/GetZeitparam.php" + utf8;
        QTest::newRow("zeiten") << PellixCall([](TPellix& p) { p.QueryZeitenByDate(QDate(2024, 3, 1), QDate(2024, 3, 31)); })
                                << "/pellix/zeiten_prjxml.php" + utf8 + "&DateVon=2024-03-01&DateBis=2024-03-31&UTF8=1&Version=3";
        // The IDs travel as one value, so the comma between them is encoded as %2C. The second ID
        // again needs more than 32 bits.
        QTest::newRow("delzeiten") << PellixCall([](TPellix& p) { p.DeleteZeitenById({5, 9000000000}); })
                                   << "/pellix/delzeiten.php" + utf8 + "&ID=5%2C9000000000";
        // This script takes the user as "Ma" instead of "Username". The entry's own fields are not
        // in the address but in the body, see uploadZeitSendsTwelveFields().
        QTest::newRow("uploadzeit") << PellixCall([](TPellix& p) { p.UploadZeit({}); })
                                    << QByteArray("/pellix/uploadzeit.php?Firma=Firma%20%26%20Co&Pass=p%26w%3D1%2B%23&Ma=M%C3%9C");
    }
    void scriptQueries()
    {
        QFETCH(PellixCall, call);
        QFETCH(QByteArray, target);
        auto c = client();
        call(*c);
        // Comparing the whole list also proves that the call made exactly one request.
        QCOMPARE(m_fake.targets(), QList<QByteArray>{target});
        QVERIFY(m_boxes.isEmpty());
    }

    void uploadZeitSendsTwelveFields()
    {
        // A named answer wins over the "OK" from init(), and its number is what UploadZeit
        // returns.
        m_fake.setAnswer(QStringLiteral("uploadzeit.php"), FakeHttpService::answer("ID=77"));
        TPellixUpload z;
        z.ID = -1;
        z.Datum = QDate(2024, 3, 5);
        z.ZeitVon = QStringLiteral("08:00");
        z.ZeitBis = QStringLiteral("17:00");
        z.Pause = QStringLiteral("00:30");
        z.Projekt = QStringLiteral("P1");
        z.Teillst = QStringLiteral("T1");
        z.Vorgang = QStringLiteral("V1");
        z.Taetig = QStringLiteral("Planen");
        z.BesLeist = true;
        // The line break has to arrive as it is: values in the form's body are not percent-encoded
        // like those in the address.
        z.Bemerk = QStringLiteral("a\r\nb");
        z.Params = QStringLiteral("ZP1=x");
        auto c = client();
        QCOMPARE(c->UploadZeit(z), qint64(77));
        const QByteArray raw = m_fake.lastRequest();
        // The names and their order are part of what is checked. Dates go out as ISO text and the
        // flag BesLeist as "1".
        const QList<QPair<QByteArray, QByteArray>> fields{{"ID", "-1"},       {"Datum", "2024-03-05"}, {"ZeitVon", "08:00"},
                                                           {"ZeitBis", "17:00"}, {"Pause", "00:30"},      {"Projekt", "P1"},
                                                           {"Teillst", "T1"},  {"Vorgang", "V1"},        {"Taetig", "Planen"},
                                                           {"BesLeist", "1"},  {"Bemerk", "a\r\nb"},     {"Params", "ZP1=x"}};
        // Each search starts at the place of the field before. A field sent too early is not found
        // again and fails the test, even though it is in the request.
        qsizetype at = 0;
        for (const auto& f : fields) {
            // The part runs from the field's name to the next boundary, so the value must match to
            // its end. The blank line directly after the name also rules out further headers for
            // the field.
            const QByteArray part = QByteArray("name=\"") + f.first + "\"\r\n\r\n" + f.second + "\r\n--";
            const qsizetype next = raw.indexOf(part, at);
            // indexOf gives -1 for a missing field. The first field passes with "greater than"
            // too, because the request line and headers stand before it.
            QVERIFY2(next > at, f.first.constData());
            at = next;
        }
    }

    // Errors take one of two ways. Login, delete and master data upload report a box text; queries
    // and the time upload add to MessageList. A row therefore fills one of the last two columns
    // and leaves the other empty.
    void failedAnswers_data()
    {
        QTest::addColumn<PellixCall>("call");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("messages");
        // A failed check inside the lambda leaves only the lambda. The test is marked as failed
        // but still runs the checks that follow the call.
        QTest::newRow("login box") << PellixCall([](TPellix& p) { QVERIFY(!p.CheckLogin("F", "U", "x")); })
                                   << "ERROR: nein" << QStringList();
        QTest::newRow("delete box") << PellixCall([](TPellix& p) { QVERIFY(!p.DeletePrj("P")); })
                                    << "Fehler beim Löschen:\n\rERROR: nein" << QStringList();
        QTest::newRow("upload box") << PellixCall([](TPellix& p) { QVERIFY(!p.UploadTaetig("1", "x", 1)); })
                                    << "Fehler beim Upload:\n\rERROR: nein" << QStringList();
        // The query hands back the text without "ERROR:", the same string that it collects, blank
        // included.
        QTest::newRow("query collects") << PellixCall([](TPellix& p) { QCOMPARE(p.QueryPrj(), QStringLiteral(" nein")); })
                                        << QString() << QStringList{" nein"};
        QTest::newRow("upload id -1") << PellixCall([](TPellix& p) { QCOMPARE(p.UploadZeit({}), qint64(-1)); })
                                      << QString() << QStringList{" nein"};
        QTest::newRow("besleist") << PellixCall([](TPellix& p) { QVERIFY(!p.QueryBesleist()); }) << QString()
                                  << QStringList{" nein"};
    }
    void failedAnswers()
    {
        QFETCH(PellixCall, call);
        QFETCH(QString, box);
        QFETCH(QStringList, messages);
        // Replaces the general "OK" that init() has set, so whichever script the row calls is
        // refused.
        m_fake.setAnswer(QString(), FakeHttpService::answer("ERROR: nein"));
        auto c = client();
        QStringList errors;
        // Connected before the call, because the text is handed over while the call runs;
        // LastError still holds it afterwards.
        c->OnError = [&errors](const QString& text) { errors << text; };
        call(*c);
        QCOMPARE(c->LastError, box);
        QCOMPARE(errors, box.isEmpty() ? QStringList() : QStringList{box});
        QVERIFY(m_boxes.isEmpty());  // the client shows nothing itself
        QCOMPARE(c->MessageList, messages);
    }

    void transportErrorsKeepThePasswordOut()
    {
        // The status 500 decides here: the client throws, whereas the same kind of page with a
        // normal status would be collected as a message.
        m_fake.setAnswer(QString(), FakeHttpService::answer("<br>Fatal", 500));
        auto c = client();
        try {
            c->QueryPrj();
            QFAIL("no failure");
        } catch (const VarodanError& e) {
            // The message names the address that failed, with the password masked. The next line
            // looks for "p%26w", the start of the password in its encoded form, which a search for
            // the plain text would miss.
            QVERIFY2(e.message().contains(QStringLiteral("Pass=***")), qPrintable(e.message()));
            QVERIFY(!e.message().contains(QStringLiteral("p%26w")));
        }
    }

    void noRequestForEmptyDeleteOrDeniedQuestion()
    {
        auto c = client();
        // An empty list counts as done: the result is true although nothing is sent.
        QVERIFY(c->DeleteZeitenById({}));
        QStringList questions;
        bool yes = false;
        // Captures "yes" by reference, so the same callback refuses first and agrees once the
        // variable is set below. Without a callback, as in scriptQueries(), the request goes out
        // at once.
        const TPellixAsk ask = [&](const QString& question) {
            questions << question;
            return yes;
        };
        // A refused question gives false, just like a failed delete, so the result alone does not
        // tell the caller which of the two happened.
        QVERIFY(!c->DeletePrj(QStringLiteral("P1"), ask));
        QVERIFY(!c->DeleteTeillst(QStringLiteral("P1"), QStringLiteral("K1"), ask));
        QVERIFY(m_fake.requests().isEmpty());
        QCOMPARE(questions, (QStringList{QStringLiteral("Soll das Projekt \"P1\" auch beim mobilen Dienst gelöscht werden?"),
                                         QStringLiteral("Soll die Teilleistung \"K1\" auch beim mobilen Dienst gelöscht werden?")}));
        yes = true;
        QVERIFY(c->DeletePrj(QStringLiteral("P1"), ask));
        // One in total: the empty delete and the two refused ones before have sent nothing.
        QCOMPARE(m_fake.requests().size(), 1);
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("url");
        // Besides the scheme the address gets its closing slash, so that script names can be
        // appended.
        QTest::newRow("no scheme gets https") << "h.example/p" << "https://h.example/p/";
        QTest::newRow("empty gives default") << "" << DefaultPellixUrl();
        QTest::newRow("loopback http") << "http://127.0.0.1:1/p" << "http://127.0.0.1:1/p/";
        // An empty expected address marks a refusal. Plain http is accepted for the loopback
        // address in the row above, which the fake service depends on.
        QTest::newRow("remote http refused") << "http://h.example/p/" << "";
    }
    void addresses()
    {
        QFETCH(QString, input);
        QFETCH(QString, url);
        if (url.isEmpty()) {
            // The address is judged in the constructor, so a client with a refused one never comes
            // into being.
            QVERIFY_THROWS_EXCEPTION(VarodanError, TPellix(QString(), QString(), QString(), input));
            return;
        }
        QCOMPARE(TPellix(QString(), QString(), QString(), input).PellixUrl(), url);
    }

    void accountFromServer_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("doSync");
        QTest::addColumn<QString>("password");
        // The password is whatever follows the fifth comma, trimmed: " pa,ss " with its line end
        // becomes "pa,ss". Splitting at every comma would leave just "pa".
        QTest::newRow("password with commas") << QByteArray("1,2,0,Firma,MU, pa,ss \r\n") << true << "pa,ss";
        // A complete line with an empty password switches the sync off, as do a short line and a
        // missing answer.
        QTest::newRow("no password") << QByteArray("1,2,0,Firma,MU,\r\n") << false << "";
        QTest::newRow("short line") << QByteArray("1,2\r\n") << false << "";
        QTest::newRow("no answer") << QByteArray() << false << "";
    }
    void accountFromServer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, doSync);
        QFETCH(QString, password);
        FakeServer server;
        QVERIFY(server.listen());
        server.setGreeting("Hallo\r\n");
        // The row without an answer leaves the command unknown to the fake instead of setting an
        // empty reply.
        if (!reply.isEmpty())
            server.setReply(QStringLiteral("GETMOBILEDATA"), reply);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(30000));
        // The greeting may already be buffered, in which case waiting for new data would not
        // report it. So canReadLine() is asked first, and the wait of 100 ms lets the socket work
        // between two tries.
        QTRY_VERIFY(socket.canReadLine() || socket.waitForReadyRead(100));
        // Takes the greeting off the socket. Left there, it would be read as the answer to
        // GETMOBILEDATA.
        socket.readLine();
        TPellixSync sync{QString(), QString(), QString(), QString()};
        // Starts as true, so that a false afterwards must come from CheckMobileData.
        sync.DoSync = true;
        sync.CheckMobileData(&socket);
        QCOMPARE(sync.DoSync, doSync);
        QCOMPARE(sync.Password, password);
        QCOMPARE(server.receivedLines(), QStringList{QStringLiteral("GETMOBILEDATA")});
    }
};

VARODAN_TEST_GUILESS_MAIN(TestPellix)
#include "tst_Pellix.moc"
