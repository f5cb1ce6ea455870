// The number schema editor's variables and tokens: which a kind offers, what a choice inserts,
// what a token of the schema shows.
#include "NeuNrTokens.h"
#include "TestMain.h"

#include <QTest>

// Lets the enum be used as a test data column; it has to stand at global scope and before the
// first addColumn with this type.
Q_DECLARE_METATYPE(TNeuNrOptions)

namespace {

// Keeps the order in which the variables are offered, so the comparison with the expected list
// covers order as well as content.
QStringList nntCodes(int kind)
{
    QStringList codes;
    for (const TNeuNrVariable& v : NeuNrVariables(kind))
        codes << v.Code;
    return codes;
}

}  // namespace

class TstNeuNrTokens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void variablesByKind_data();
    void variablesByKind();
    void buildToken_data();
    void buildToken();
    void readToken_data();
    void readToken();
};

void TstNeuNrTokens::variablesByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("codes");
    // These blocks are joined in the order the editor offers them: running number, dates, project,
    // extras, parameter last.
    const QStringList dates = {"{yyyy}", "{yy}", "{mm}", "{dd}"};
    const QStringList prj = {"{Prj}", "{PrjBez}"};
    const QStringList param = {"{Param:"};
    // "{0" and "{Param:" have no closing brace because they are only beginnings; BuildNeuNrToken()
    // completes them with the digits or the parameter name.
    QTest::newRow("projects: no project tokens") << 4 << QStringList{"{0"} + dates + param;
    QTest::newRow("tasks: activity code") << 2 << QStringList{"{0"} + dates + prj + QStringList{"{VorgKenn}"} + param;
    QTest::newRow("activity folders") << 5 << QStringList{"{VorgNr}"} + dates + prj + param;
    QTest::newRow("invoice folders") << 6 << QStringList{"{RgNr}"} + dates + prj + param;
    QTest::newRow("kind 7: no running number") << 7 << dates + prj + param;
    QTest::newRow("offer folders") << 8 << QStringList{"{AngNr}"} + dates + prj + param;
    QTest::newRow("kind 9: no running number") << 9 << dates + prj + param;
    // Only this kind offers the two letter variables next to the running number.
    QTest::newRow("sub-projects: letters") << 10 << QStringList{"{0", "{a}", "{A}"} + dates + prj + param;
    QTest::newRow("kind 11: no running number") << 11 << dates + prj + param;
}

void TstNeuNrTokens::variablesByKind()
{
    QFETCH(int, kind);
    QFETCH(QStringList, codes);
    QCOMPARE(nntCodes(kind), codes);
    for (const TNeuNrVariable& v : NeuNrVariables(kind))
        QVERIFY2(!v.Name.isEmpty(), qPrintable(v.Code));
}

void TstNeuNrTokens::buildToken_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("param");
    QTest::addColumn<bool>("teil");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("token");
    // The digit count becomes that many zeros: 6 gives "{000000}".
    QTest::newRow("six digits") << "{0" << "" << false << 6 << "{000000}";
    QTest::newRow("project") << "{Prj}" << "" << false << 4 << "{Prj}";
    // A part adds position and count before the closing brace: pos 2 and anzahl 3 give ":2:3".
    QTest::newRow("project part") << "{Prj}" << "" << true << 4 << "{Prj:2:3}";
    QTest::newRow("parameter") << "{Param:" << "Kunde" << false << 4 << "{Param:Kunde}";
    QTest::newRow("parameter part") << "{Param:" << "Kunde" << true << 4 << "{Param:Kunde:2:3}";
    // A date variable ignores both the parameter and the part setting, though both are filled
    // here.
    QTest::newRow("other unchanged") << "{yyyy}" << "Kunde" << true << 4 << "{yyyy}";
}

void TstNeuNrTokens::buildToken()
{
    QFETCH(QString, code);
    QFETCH(QString, param);
    QFETCH(bool, teil);
    QFETCH(int, digits);
    TNeuNrTokenForm form;
    form.param = param;
    form.teilText = teil;
    // Position and count are set in every row, but may show in the token only when teilText is on.
    form.pos = 2;
    form.anzahl = 3;
    form.digits = digits;
    QTEST(BuildNeuNrToken(code, form), "token");
}

void TstNeuNrTokens::readToken_data()
{
    // The token comes without its braces, while the codes and the rebuilt token have them.
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");  // of the entry selected, empty for none
    QTest::addColumn<TNeuNrOptions>("options");
    QTest::addColumn<bool>("paramList");
    QTest::addColumn<QString>("param");
    QTest::addColumn<bool>("teil");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("rebuilt");  // the token the form builds again
    const auto none = TNeuNrOptions::None;
    const auto par = TNeuNrOptions::Parameter;
    // The number of zeros is read back as digits. "Alt" is the parameter of the form passed in and
    // stays, since this token names none.
    QTest::newRow("six zeros") << "000000" << 2 << "{0" << TNeuNrOptions::Number << false << "Alt" << false << 1 << 1
                               << 6 << "{000000}";
    QTest::newRow("parameter part") << "Param:Kunde:2:3" << 2 << "{Param:" << par << true << "Kunde" << true << 2 << 3
                                    << 4 << "{Param:Kunde:2:3}";
    // Without numbers the part setting is off, and position and count are 1.
    QTest::newRow("parameter whole") << "Param:Kunde" << 2 << "{Param:" << par << true << "Kunde" << false << 1 << 1
                                     << 4 << "{Param:Kunde}";
    // Reading the count stops at the first character that is no digit, so "3x" gives 3 and the
    // rebuilt token is tidy.
    QTest::newRow("project part, sloppy count") << "Prj:2:3x" << 2 << "{Prj}" << par << false << "Alt" << true << 2
                                                << 3 << 4 << "{Prj:2:3}";
    // The colons alone switch the part on; a position or count that cannot be read becomes 1.
    QTest::newRow("project part, no numbers") << "Prj:a:" << 2 << "{Prj}" << par << false << "Alt" << true << 1 << 1
                                              << 4 << "{Prj:1:1}";
    QTest::newRow("year") << "yyyy" << 2 << "{yyyy}" << none << false << "Alt" << false << 1 << 1 << 4 << "{yyyy}";
    QTest::newRow("unknown name") << "Unbekannt" << 2 << "" << none << false << "Alt" << false << 1 << 1 << 4 << "";
    // The name exists for other kinds, but the search covers only the variables of the kind given,
    // and kind 4 has no project tokens.
    QTest::newRow("no project token in kind 4") << "PrjBez" << 4 << "" << none << false << "Alt" << false << 1 << 1
                                                << 4 << "";
}

void TstNeuNrTokens::readToken()
{
    QFETCH(QString, token);
    QFETCH(int, kind);
    QFETCH(QString, code);
    // form.variable is an index into exactly this list, so the same list serves for reading the
    // token and for looking up the code.
    const std::vector<TNeuNrVariable> vars = NeuNrVariables(kind);
    TNeuNrTokenForm current;
    current.param = QStringLiteral("Alt");
    const TNeuNrTokenForm form = ReadNeuNrToken(token, vars, current);
    // A negative index means that no entry matched; it must not reach the vector.
    QCOMPARE(form.variable < 0 ? QString() : vars[size_t(form.variable)].Code, code);
    QTEST(form.options, "options");
    QTEST(form.paramListVisible, "paramList");
    QTEST(form.param, "param");
    QTEST(form.teilText, "teil");
    QTEST(form.pos, "pos");
    QTEST(form.anzahl, "anzahl");
    QTEST(form.digits, "digits");
    // Reading and building belong together: the form read from a token has to give an equivalent
    // token again. Without a matching entry there is nothing to build.
    QTEST(form.variable < 0 ? QString() : BuildNeuNrToken(code, form), "rebuilt");
}

VARODAN_TEST_MAIN(TstNeuNrTokens)
#include "tst_NeuNrTokens.moc"
