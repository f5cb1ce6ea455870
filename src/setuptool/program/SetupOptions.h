#pragma once

#include <QString>
#include <QStringList>

// The options of one run of the set-up tool, as its command line sets them.
struct TSetupOptions {
    QString DBName;
    QString SourceDir;     // package files; folder of a new database for /GENERATEDB
    QString SettingsDir;   // settings files to import
    QString SettingsFile;  // one settings file to import
    QString Version;       // version text written into the package
    bool Einpacken = false;
    bool Auspacken = true;
    bool ImportSettings = false;
    bool GenerateDB = false;
    bool UpgradeDB = false;
    bool isTestDB = false;
    bool CheckDB = false;
    bool DropDB = false;
    bool Quiet = false;       // no window: every question is answered No
    QString NewKeyFile;       // write a new signing key into this file
    QString TimesParam;       // the whole "/TIMES=" argument
    QString Prg = QStringLiteral("VARODAN");
    QStringList Ignored;      // arguments that matched no option
};

// The value of an option argument: the text after the first "=", blanks and double quotes
// removed from both ends.
QString ParamValue(const QString& argument);

// Applies the arguments (without the program name) in their order; options are compared
// upper-cased, the first match takes an argument.
TSetupOptions ParseSetupCommandLine(const QStringList& arguments);

// Edition flags of the installation: "Version.ini" ([Program] Name) in resourceDir decides
// ("Quendor" 5, "Pellix" 13, else 1); without it 1 when the full program "Varodan" lies in
// programDir, else 5. A "/PRG=PELLIX" run is the mobile edition whatever the files say.
unsigned char DetectEdition(const QString& resourceDir, const QString& programDir);
unsigned char EditionOfRun(unsigned char detected, const TSetupOptions& options);

// Whether the run shows its window: not with /QUIET, not without a display, and not on a
// platform nobody sees (offscreen, minimal), where a question would wait for ever.
bool RunsWithWindow(bool quiet, const QString& qpaPlatform, const QString& display, const QString& waylandDisplay);
