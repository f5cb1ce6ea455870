#pragma once

#include <QString>
#include <QStringList>

// The set-up tool's schema upgrade ("/CHECK"): brings a database of an older program up to the
// schema of this one. Every step, its data migrations, the table versions and the stored
// schema version run in one transaction on one connection: an error or a kill anywhere leaves
// the database as it was, the commit gives the new version.

// What a running upgrade tells while it works (it may take minutes): the wait window of long
// steps (its two lines, its progress in percent, its end) and each step done (1..45, inside the
// transaction). What a report throws ends the upgrade as a failure of the step under way.
class TUpgradeProgress {
public:
    virtual ~TUpgradeProgress() = default;
    virtual void BeginWait(const QString& /*line1*/, const QString& /*line2*/) {}
    virtual void Progress(int /*percent*/) {}
    virtual void EndWait() {}
    virtual void StepDone(int /*step*/) {}
};

struct TUpgradeOptions {
    // Edition byte of the database (bit 2: the smaller editions, which get only the common steps
    // and the target "2023.03"; bit 3: the mobile edition's columns).
    unsigned char editionFlags = 1;
    // [Data] CheckDB of the edition's settings: a database already at the target is checked too.
    bool checkDB = false;
    // How long an alteration waits for a table another program holds before the upgrade fails
    // (PostgreSQL; SQLite waits its busy time-out).
    int lockTimeoutMs = 5000;
    // Told how the upgrade goes (not owned); null: nothing is told.
    TUpgradeProgress* progress = nullptr;
};

struct TUpgradeResult {
    bool success = false;
    bool ran = false;             // false: the stored version needed no check, nothing changed
    QString fromVersion;          // the stored version before
    QString toVersion;            // the stored version afterwards
    int failedStep = 0;           // the step that failed (1..45), 0 when none or before the steps
    QString failedStepName;       // its name, e.g. "CheckPausen"
    QString error;                // the message, naming the table when another program holds it
    // The global partial services were copied into the projects (step 32): after the commit ask
    // CleanUpQuestion() (Yes the default); Yes opens the data clean-up dialog.
    bool askCleanUp = false;
    // Texts longer than their column allows, one line per column, read after the commit
    // (TCheckDB::CheckTextWidths); nothing is changed.
    QStringList widthReport;
    // Columns of the edition's tables that exist with another type than the schema describes,
    // one line each; they are left as they are.
    QStringList typeReport;
};

// The question of step 32.
QString CleanUpQuestion();

// databaseName: the catalogued database (empty: the current one); it is the current database
// while the upgrade runs. Errors are not thrown but returned in the result.
TUpgradeResult UpgradeDatabase(const QString& databaseName, const TUpgradeOptions& options = {});
