// The set-up tool's command line, edition detection, setup script and run-list lines; the
// update gate's program check and its record under overlapping runs.
#include "IssScript.h"
#include "PackageSignature.h"
#include "ProgramInfo.h"
#include "RunList.h"
#include "SetupOptions.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "UpdateGate.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A compact picture of the options a command line leads to.
QString optionsSummary(const TSetupOptions& o)
{
    // The database and the program are always written, everything else only when set. A single
    // text comparison therefore also notices an option that was switched on without being asked
    // for.
    QStringList s;
    s << QStringLiteral("db=") + o.DBName;
    // This order fixes the order of the words in the summary, whatever the order on the command
    // line.
    const std::pair<const char*, bool> flags[] = {
        {"ein", o.Einpacken}, {"aus", o.Auspacken}, {"import", o.ImportSettings}, {"gen", o.GenerateDB},
        {"upg", o.UpgradeDB}, {"test", o.isTestDB}, {"check", o.CheckDB}, {"drop", o.DropDB}, {"quiet", o.Quiet}};
    for (const auto& [name, on] : flags)
        if (on)
            s << QString::fromLatin1(name);
    if (!o.SourceDir.isEmpty())
        s << QStringLiteral("src=") + o.SourceDir;
    if (!o.SettingsDir.isEmpty())
        s << QStringLiteral("setdir=") + o.SettingsDir;
    if (!o.SettingsFile.isEmpty())
        s << QStringLiteral("file=") + o.SettingsFile;
    if (!o.Version.isEmpty())
        s << QStringLiteral("ver=") + o.Version;
    if (!o.TimesParam.isEmpty())
        s << QStringLiteral("times=") + o.TimesParam;
    if (!o.NewKeyFile.isEmpty())
        s << QStringLiteral("newkey=") + o.NewKeyFile;
    s << QStringLiteral("prg=") + o.Prg;
    if (!o.Ignored.isEmpty())
        s << QStringLiteral("ignored=") + o.Ignored.join(QLatin1Char('|'));
    return s.join(QLatin1Char(' '));
}

}  // namespace

// Checks the set-up tool's parsing and decisions without running a set-up. Most inputs are passed
// in as plain text; where a file is needed, it lies in a temporary folder of its own test.
class TstSetupOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void paramValue_data();
    void paramValue();
    void edition_data();
    void edition();
    void window_data();
    void window();
    void issScript();
    void issVersion_data();
    void issVersion();
    void runLine_data();
    void runLine();
    void noAdminSwitch_data();
    void noAdminSwitch();
    void packageProgram_data();
    void packageProgram();
    void recordWaitsForLock();
};

void TstSetupOptions::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    // Extracting is the default action and stays on until an option chooses another one.
    QTest::newRow("none: extract, but no database") << QStringList() << QStringLiteral("db= aus prg=VARODAN");
    // Option names match in any case, while the value is taken over as typed.
    QTest::newRow("lower-case /db= keeps the name's case")
        << QStringList{QStringLiteral("/db=MeineDB")} << QStringLiteral("db=MeineDB aus prg=VARODAN");
    QTest::newRow("/DIR= names the database too")
        << QStringList{QStringLiteral("/DIR=Alt")} << QStringLiteral("db=Alt aus prg=VARODAN");
    // This row and the next show that order counts: /CHECK switches off a packing asked for before
    // it, but /EIN after /CHECK adds packing and leaves the check on.
    QTest::newRow("/EIN then /CHECK only checks")
        << QStringList{QStringLiteral("/DB=x"), QStringLiteral("/EIN"), QStringLiteral("/CHECK")}
        << QStringLiteral("db=x check prg=VARODAN");
    QTest::newRow("/CHECK then /EIN packs and checks")
        << QStringList{QStringLiteral("/DB=x"), QStringLiteral("/CHECK"), QStringLiteral("/EIN")}
        << QStringLiteral("db=x ein check prg=VARODAN");
    // Like /CHECK, /DROP withdraws an earlier /EIN, so dropping is never combined with it in this
    // order.
    QTest::newRow("/DROP after /EIN drops only")
        << QStringList{QStringLiteral("/EIN"), QStringLiteral("/drop")} << QStringLiteral("db= drop prg=VARODAN");
    // Blanks around the value and the quotes inside them are both removed, leaving /srv/db.
    QTest::newRow("generate a test database")
        << QStringList{QStringLiteral("/GENERATEDB"), QStringLiteral("/TEST"), QStringLiteral("/SOURCEDIR= \"/srv/db\" ")}
        << QStringLiteral("db= gen test src=/srv/db prg=VARODAN");
    // /EINS must not be read as /EIN. Such words land among the ignored ones, and the default
    // action remains because no real option replaced it.
    QTest::newRow("whole options do not match longer words")
        << QStringList{QStringLiteral("/EINS"), QStringLiteral("/TESTX"), QStringLiteral("/GENERATEDB2")}
        << QStringLiteral("db= aus prg=VARODAN ignored=/EINS|/TESTX|/GENERATEDB2");
    // Kept with its switch and quotes, in the form that later fills {times} in a run-list line.
    QTest::newRow("/TIMES= is passed on whole")
        << QStringList{QStringLiteral("/times=\"01.01.2026-31.01.2026\"")}
        << QStringLiteral("db= aus times=/times=\"01.01.2026-31.01.2026\" prg=VARODAN");
    QTest::newRow("/PRG= upper-cases its word")
        << QStringList{QStringLiteral("/prg=Pellix")} << QStringLiteral("db= aus prg=PELLIX");
    QTest::newRow("/VERSION= trims blanks only")
        << QStringList{QStringLiteral("/VERSION= 5.3 ")} << QStringLiteral("db= aus ver=5.3 prg=VARODAN");
    // The folder is derived from the file and written with forward slashes and a closing one,
    // C:/Set/, while the file itself stays exactly as given.
    QTest::newRow("/FILE= sets the folder too")
        << QStringList{QStringLiteral("/IMPORTSETTINGS"), QStringLiteral("/FILE=\"C:\\Set\\a_b.ini\"")}
        << QStringLiteral("db= import setdir=C:/Set/ file=C:\\Set\\a_b.ini prg=VARODAN");
    // A folder given directly is not altered, not even by a closing slash.
    QTest::newRow("/SETTINGSDIR= and /UPGRADEDB")
        << QStringList{QStringLiteral("/UPGRADEDB"), QStringLiteral("/SETTINGSDIR=/etc/x")}
        << QStringLiteral("db= upg setdir=/etc/x prg=VARODAN");
    // A bare program name is no substitute for /PRG=, so the program stays VARODAN; the blank
    // within the database name belongs to the value.
    QTest::newRow("unknown arguments are kept for the log")
        << QStringList{QStringLiteral("-v"), QStringLiteral("Pellix"), QStringLiteral("/DB=a b")}
        << QStringLiteral("db=a b aus prg=VARODAN ignored=-v|Pellix");
    QTest::newRow("/QUIET and /NEWKEY=")
        << QStringList{QStringLiteral("/quiet"), QStringLiteral("/NEWKEY=\"/k/sign.key\"")}
        << QStringLiteral("db= quiet newkey=/k/sign.key prg=VARODAN");
}

void TstSetupOptions::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QCOMPARE(optionsSummary(ParseSetupCommandLine(args)), expected);
}

void TstSetupOptions::paramValue_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("/A=b") << QStringLiteral("b");
    // Trimmed, unquoted and trimmed again: the blanks outside and inside the quotes go, the one
    // between b and c stays.
    QTest::newRow("quotes and blanks") << QStringLiteral("/A= \" b c \" ") << QStringLiteral("b c");
    // Cut at the first equals sign only, so values may contain further ones.
    QTest::newRow("first = only") << QStringLiteral("/A=x=y") << QStringLiteral("x=y");
    // Without an equals sign the value is empty; QCOMPARE treats a null and an empty QString as
    // equal, so the row does not tell them apart.
    QTest::newRow("none") << QStringLiteral("/A") << QString();
}

void TstSetupOptions::paramValue()
{
    QFETCH(QString, arg);
    QFETCH(QString, value);
    QCOMPARE(ParamValue(arg), value);
}

// Three sources decide, in falling order: /PRG= with the word pellix, the name in Version.ini, and
// last whether the full program lies beside the tool.
void TstSetupOptions::edition_data()
{
    QTest::addColumn<QByteArray>("versionIni");  // empty: no file
    QTest::addColumn<bool>("fullProgram");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("flags");
    // The full program is present too, yet the result is 5 and not the 1 of the row without a
    // file: the name in the file comes first.
    QTest::newRow("Quendor") << QByteArray("[Program]\nName=Quendor\n") << true << QStringList() << 5;
    QTest::newRow("Pellix") << QByteArray("[Program]\nName=Pellix\n") << false << QStringList() << 13;
    // A file with an unknown name gives 1, unlike a missing file with nothing beside it, which
    // gives 5.
    QTest::newRow("another name") << QByteArray("[Program]\nName=Sonstwas\n") << false << QStringList() << 1;
    QTest::newRow("no file, full program beside") << QByteArray() << true << QStringList() << 1;
    QTest::newRow("no file, nothing beside") << QByteArray() << false << QStringList() << 5;
    // The command line turns the 5 that the file alone would give into 13.
    QTest::newRow("/PRG=pellix wins over the file")
        << QByteArray("[Program]\nName=Quendor\n") << false << QStringList{QStringLiteral("/PRG=pellix")} << 13;
    // Only the word for the smaller edition has an effect; with any other, here Varodan, the 5
    // from the file stands.
    QTest::newRow("/PRG= another word changes nothing")
        << QByteArray("[Program]\nName=Quendor\n") << false << QStringList{QStringLiteral("/PRG=Varodan")} << 5;
}

void TstSetupOptions::edition()
{
    QFETCH(QByteArray, versionIni);
    QFETCH(bool, fullProgram);
    QFETCH(QStringList, args);
    QFETCH(int, flags);
    // Two separate folders, so that the file and the program can be present or absent
    // independently of each other.
    QTemporaryDir resources;
    QTemporaryDir programs;
    // An empty value means that no file is written at all, which is a different case from a file
    // without a usable name.
    if (!versionIni.isEmpty())
        WriteTestFile(resources.filePath(QStringLiteral("Version.ini")), versionIni);
    if (fullProgram)
        WriteTestFile(programs.filePath(QStringLiteral("Varodan")), "#!/bin/sh\n");
    // Detection looks at the folders first and the command line is applied to its result. The cast
    // is there because QCOMPARE wants both sides of one type.
    QCOMPARE(int(EditionOfRun(DetectEdition(resources.path(), programs.path()), ParseSetupCommandLine(args))), flags);
}

void TstSetupOptions::window_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("window");
    QTest::newRow("X display") << false << QString() << QStringLiteral(":0") << QString() << true;
    QTest::newRow("Wayland") << false << QString() << QString() << QStringLiteral("wayland-0") << true;
    QTest::newRow("no display") << false << QString() << QString() << QString() << false;
    // /QUIET wins over an available display.
    QTest::newRow("/QUIET on a display") << true << QString() << QStringLiteral(":0") << QString() << false;
    // These two platforms draw nothing visible, so a display in the environment does not help.
    QTest::newRow("offscreen") << false << QStringLiteral("offscreen") << QStringLiteral(":0") << QString() << false;
    QTest::newRow("minimal") << false << QStringLiteral("minimal") << QString() << QString() << false;
    // Any other platform named explicitly is believed, even with neither display variable set.
    QTest::newRow("a named platform") << false << QStringLiteral("eglfs") << QString() << QString() << true;
}

void TstSetupOptions::window()
{
    QFETCH(bool, quiet);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, window);
    // Platform and displays are passed as arguments instead of being read from the environment, so
    // the rows give the same result on a machine with or without a display.
    QCOMPARE(RunsWithWindow(quiet, platform, display, wayland), window);
}

// The script's cases in one fixture (Windows-1252): definitions, folders, comments, the blocks of the run
// section, entries before the first block, a section header ending the file section.
void TstSetupOptions::issScript()
{
    // The \xfc escapes are the Windows-1252 byte for ü. Each ends where it should only because the
    // next letter, r or h, is no hexadecimal digit; a letter from a to f there would be swallowed.
    const QByteArray script =
        "; Setup\r\n"
        "#define cMainVersion \"5\"\r\n"
        "#define cSubVersion \"3\"\r\n"
        "#define cLangCode ger\r\n"
        "#define cNews1 \"Neu: Stundenzettel f\xfcr alle\"\r\n"
        "#define cOther \"nein\"\r\n"
        "#define cNews2 Zweite Zeile\r\n"
        "[Setup]\r\n"
        "Source: \"{src}\\ignored.txt\"; DestDir: \"{app}\"\r\n"
        "[Files]\r\n"
        "Source: \"{src}\\Pellix\"; DestDir: \"{app}\"; Flags: ignoreversion\r\n"
        "source: \"{src}\\lang\\strings_{#cLangCode}.txt\"; destdir: \"{app}\\lang\"\r\n"
        "; Source: \"{src}\\commented\"; DestDir: \"{app}\"\r\n"
        "#ifdef AUTOUPDATE\r\n"
        "Source: \"{src}\\auto\"; DestDir: \"{app}\\\"\r\n"
        "#else\r\n"
        "Source: \"{src}\\manual\"; DestDir: \"{app}\"\r\n"
        "#endif\r\n"
        "Flags: x; Source: {src}\\bin\\*.so\r\n"
        "Source: \"{src}/daten/*.txt\"; DestDir: \"{app}/daten/neu/\"\r\n"
        "[Run]\r\n"
        "Filename: \"{app}\\early\"; Description: \"zu fr\xfch\"\r\n"
        "#IFDEF AUTOUPDATE\r\n"
        "Filename: \"{app}\\VarodanAutoUpdate\"; Parameters: /DB={app} {times}; Description: \"Update\"\r\n"
        "Filename: \"{app}\\{#cLangCode}\\info\"; Description: \"Neuigkeiten lesen\"; Flags: nowait postinstall skipifsilent\r\n"
        "Description: \"ohne Datei\"\r\n"
        "Filename: \"{app}/daten/los\"; Parameters: x\r\n"
        "#endif\r\n"
        "[Files]\r\n"
        "Source: \"{src}\\after-run\"; DestDir: \"{app}\"\r\n";
    QTemporaryDir dir;
    WriteTestFile(dir.filePath(QStringLiteral("VarodanAutoUpdate.iss")), script);
    // The second argument replaces {src}; it ends in a slash, and the results below show that the
    // separator is not doubled.
    const TIssScript s = ReadIssScript(dir.filePath(QStringLiteral("VarodanAutoUpdate.iss")), QStringLiteral("/quelle/"));
    QCOMPARE(s.langCode, QStringLiteral("ger"));
    // Quoted and unquoted values both count as news, cOther does not. The ü comes out right only
    // if the file is decoded as Windows-1252.
    QCOMPARE(s.news, (QStringList{QStringLiteral("Neu: Stundenzettel für alle"), QStringLiteral("Zweite Zeile")}));
    QStringList files;
    for (const TIssFileEntry& f : s.files)
        files << f.source + QLatin1Char('>') + f.dest;
    // Sources come out with forward slashes, destinations relative to {app} with backslashes and a
    // closing one; {app} alone, or no DestDir, gives an empty destination. Missing from the list
    // are the entry under [Setup], the commented one, the #else branch and the second [Files]
    // section.
    QCOMPARE(files, (QStringList{QStringLiteral("/quelle/Pellix>"), QStringLiteral("/quelle/lang/strings_ger.txt>lang\\"),
                                 QStringLiteral("/quelle/auto>"), QStringLiteral("/quelle/bin/*.so>"),
                                 QStringLiteral("/quelle/daten/*.txt>daten\\neu\\")}));
    // Four fields separated by tabs: file, parameters, description, and 1 for postinstall or else
    // 0. {app} is cut from the file but kept in the parameters, where ParseRunLine fills it in
    // later. An entry without Filename still gives a line, with its first field empty.
    QCOMPARE(s.runLines, (QStringList{QStringLiteral("VarodanAutoUpdate\t/DB={app} {times}\tUpdate\t0"),
                                      QStringLiteral("ger\\info\t\tNeuigkeiten lesen\t1"),
                                      QStringLiteral("\t\tohne Datei\t0"), QStringLiteral("daten\\los\tx\t\t0")}));
}

void TstSetupOptions::issVersion_data()
{
    QTest::addColumn<QString>("defines");
    QTest::addColumn<QString>("explicitVersion");
    QTest::addColumn<QString>("version");
    QTest::newRow("main and sub") << QStringLiteral("#define cMainVersion 5\n#define cSubVersion 3\n") << QString()
                                  << QStringLiteral("5.3");
    // Without a sub version there is no trailing dot either.
    QTest::newRow("main only") << QStringLiteral("#define cMainVersion \"2026\"\n") << QString() << QStringLiteral("2026");
    // An explicit version replaces both definitions and is taken as it stands, blank included.
    QTest::newRow("/VERSION= first") << QStringLiteral("#define cMainVersion 5\n#define cSubVersion 3\n")
                                     << QStringLiteral("6.0 beta") << QStringLiteral("6.0 beta");
}

void TstSetupOptions::issVersion()
{
    QFETCH(QString, defines);
    QFETCH(QString, explicitVersion);
    QFETCH(QString, version);
    QCOMPARE(ParseIssScript(defines, QString()).VersionText(explicitVersion), version);
}

// Feeds in lines of the form that issScript expects from the script reader: file, parameters,
// description and flag, parted by tabs.
void TstSetupOptions::runLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("post");
    // Contains a blank on purpose: put in for {times}, it must still arrive as a single argument.
    const QString times = QStringLiteral("/TIMES=01.01.2026 31.01.2026");
    QTest::newRow("plain") << QStringLiteral("VarodanAutoUpdate\t/DB={app} {times}\tUpdate\t0") << QStringLiteral("Pellix")
                           << times << QStringLiteral("VarodanAutoUpdate")
                           << QStringList{QStringLiteral("/DB=Pellix"), times} << false;
    // The parameters are split at blanks, but a blank or quote that comes from the database name
    // must not split or unquote anything: the result is one argument, /DB=Meine "DB" 2, followed
    // by /X.
    QTest::newRow("name with blanks and quotes stays one argument")
        << QStringLiteral("u\t/DB={app} /X\tU\t0") << QStringLiteral("Meine \"DB\" 2") << QString() << QStringLiteral("u")
        << QStringList{QStringLiteral("/DB=Meine \"DB\" 2"), QStringLiteral("/X")} << false;
    // The inserted name is not searched again, otherwise the first argument would turn into
    // /TIMES=x as well.
    QTest::newRow("a name holding {times} is not replaced again")
        << QStringLiteral("u\t{app} {times}\tU\t0") << QStringLiteral("{times}") << QStringLiteral("/TIMES=x")
        << QStringLiteral("u") << QStringList{QStringLiteral("{times}"), QStringLiteral("/TIMES=x")} << false;
    // A second {app} stays in the arguments literally.
    QTest::newRow("only the first {app}")
        << QStringLiteral("u\t{app} {app}\tU\t0") << QStringLiteral("d") << QString() << QStringLiteral("u")
        << QStringList{QStringLiteral("d"), QStringLiteral("{app}")} << false;
    QTest::newRow("quoted parameters") << QStringLiteral("u\t\"a b\" c\tU\t0") << QString() << QString()
                                       << QStringLiteral("u") << QStringList{QStringLiteral("a b"), QStringLiteral("c")}
                                       << false;
    // The backslash becomes a slash for starting the program here, and the blanks around the flag
    // are ignored.
    QTest::newRow("post-install, folder") << QStringLiteral("ger\\info\t\tLesen\t 1 ") << QString() << QString()
                                          << QStringLiteral("ger/info") << QStringList() << true;
    // Any number other than 0 tested here asks; text that is no number counts as 0.
    QTest::newRow("flag 2 asks too") << QStringLiteral("a\t\t\t2") << QString() << QString() << QStringLiteral("a")
                                     << QStringList() << true;
    QTest::newRow("flag no number") << QStringLiteral("a\t\t\tja") << QString() << QString() << QStringLiteral("a")
                                    << QStringList() << false;
    // Missing fields count as empty, so a line with only a file name still gives a usable entry
    // without arguments.
    QTest::newRow("short line") << QStringLiteral("a") << QString() << QString() << QStringLiteral("a") << QStringList()
                                << false;
}

void TstSetupOptions::runLine()
{
    QFETCH(QString, line);
    QFETCH(QString, db);
    QFETCH(QString, times);
    QFETCH(QString, file);
    QFETCH(QStringList, args);
    QFETCH(bool, post);
    const TRunEntry e = ParseRunLine(line, db, times);
    QCOMPARE(e.fileName, file);
    QCOMPARE(e.arguments, args);
    QCOMPARE(e.postInstall, post);
}

void TstSetupOptions::noAdminSwitch_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("started");
    QTest::addColumn<QStringList>("args");
    // With a folder the user cannot write to, the updater is started under its normal name and its
    // arguments are left unchanged.
    QTest::newRow("under a protected folder") << QStringLiteral("VarodanAutoUpdate") << false
                                              << QStringLiteral("VarodanAutoUpdate") << QStringList{QStringLiteral("/X")};
    // The updater's name gets NoAdmin appended, and the folder is put before the existing
    // arguments without its closing slash. Its blank needs no quotes, since each list element is
    // one argument.
    QTest::newRow("user's own folder") << QStringLiteral("VarodanAutoUpdate") << true
                                       << QStringLiteral("VarodanAutoUpdateNoAdmin")
                                       << QStringList{QStringLiteral("/DIR=/home/a/Tol vane"), QStringLiteral("/X")};
    // The switch depends on the file name too: a writable folder alone changes nothing for other
    // programs.
    QTest::newRow("other programs as named") << QStringLiteral("Info") << true << QStringLiteral("Info")
                                             << QStringList{QStringLiteral("/X")};
}

void TstSetupOptions::noAdminSwitch()
{
    QFETCH(QString, file);
    QFETCH(bool, writable);
    QFETCH(QString, started);
    QFETCH(QStringList, args);
    TRunEntry e;
    e.fileName = file;
    e.arguments = {QStringLiteral("/X")};
    ApplyNoAdminSwitch(e, QStringLiteral("/home/a/Tol vane/"), writable);
    QCOMPARE(e.fileName, started);
    QCOMPARE(e.arguments, args);
}

// The package names the program it is for: any other name is refused, whichever way it sorts.
void TstSetupOptions::packageProgram_data()
{
    QTest::addColumn<QString>("packageProgram");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the program") << QStringLiteral("Pellix") << true;
    QTest::newRow("the program in other letters") << QStringLiteral("PELLIX") << true;
    QTest::newRow("another, sorting first") << QStringLiteral("Brisotel") << false;
    QTest::newRow("another, sorting last") << QStringLiteral("Varodan") << false;
    // The whole name has to match; neither a part of it nor a longer name is enough, only upper
    // and lower case are ignored.
    QTest::newRow("the name's beginning") << QStringLiteral("Pelli") << false;
    QTest::newRow("the name and more") << QStringLiteral("Pellix2") << false;
}

void TstSetupOptions::packageProgram()
{
    QFETCH(QString, packageProgram);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    // Nothing has been recorded in this new folder, so an earlier, higher version cannot be the
    // cause of a refusal and only the program name decides.
    const TInstalledUpdate record(dir.filePath(QStringLiteral("InstalledUpdate.ini")));
    bool refused = false;
    try {
        record.Check(packageProgram, QStringLiteral("7.1"), QStringLiteral("Pellix"));
    } catch (const PackageRefused& e) {
        refused = true;
        // The message has to name the program the package was made for, not the installed one.
        QVERIFY2(e.message().contains(QStringLiteral("für das Programm ") + packageProgram), qPrintable(e.message()));
    }
    // Tested in both directions, so a check that refused everything would fail as well.
    QCOMPARE(refused, !taken);
}

// Two runs that overlap: while one holds the record's lock (between its reading and its
// replacing), the other's Record waits, then reads what the first wrote and keeps the higher.
void TstSetupOptions::recordWaitsForLock()
{
    QTemporaryDir dir;
    const TInstalledUpdate record(dir.filePath(QStringLiteral("InstalledUpdate.ini")));
    // Gives the record a starting version of 7, below both versions written later.
    record.Record(QStringLiteral("Pellix"), QVersionNumber(7));
    // Opened separately from Record. flock locks belong to the open file, not to the process, so
    // this descriptor shuts out the thread below just as another running program would.
    const int fd = ::open(QFile::encodeName(record.LockFileName()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX), 0);

    // 7.5 lies between the recorded 7 and the 8 written below. Had the thread read the record
    // before getting the lock, it would know only 7 and overwrite the 8 with 7.5.
    std::unique_ptr<QThread> lower(QThread::create([&record] { record.Record(QStringLiteral("Pellix"), QVersionNumber(7, 5)); }));
    lower->start();
    // it must not write while the other run holds the lock; one that does is done at once
    QVERIFY(!lower->wait(QDeadlineTimer(400)));
    {
        // Plays the other run's replacing by writing the file directly; calling Record here would
        // wait for the lock this thread holds itself. The block closes the file, and so flushes
        // it, before the lock is released.
        QFile higher(record.FileName());
        QVERIFY(higher.open(QIODevice::WriteOnly | QIODevice::Truncate));
        higher.write("[InstalledUpdate]\nPellix=8\n");
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
    // Generous, because the thread should finish soon after the unlock; the limit only keeps a
    // hang from blocking the whole test run.
    QVERIFY(lower->wait(QDeadlineTimer(60000)));
    // After waiting, the thread finds 8 on record and its lower 7.5 must leave that in place.
    QCOMPARE(record.Highest(QStringLiteral("Pellix")), QVersionNumber(8));
}

VARODAN_TEST_MAIN(TstSetupOptions)
#include "tst_SetupOptions.moc"
