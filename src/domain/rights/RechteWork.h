#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One right of a user (or of a group, Kuerzel "GRP:" + group code) in one area.
struct TRecht {
    QString Kuerzel;
    QString Bereich;  // window name, report name or a special area such as "PrjAndere"
    int Recht = 0;    // 0 full, 1 read only, 2 (or negative) none, 1000 + options: project overview
    QString Filter;              // read filter (SQL condition)
    QString FilterDisplay;
    QString FilterWrite;         // write filter, checked with TCheckFilter
    QString FilterWriteDisplay;
};

// Options of a project-overview right (bit n of the low byte of Recht - 1000).
enum TPrjUebersRechteOption : int {
    voMain = 0,
    voNurEinst = 1,  // only saved settings may be used
    voChartV = 2,
    voChartK = 3,
    voKostVert = 4,
    voColKost = 5,
    voChartR = 6,
    voBudgetStd = 7,
};

// The one reading of a project-overview right as an option set (a bit per option): 0, 1 and 2
// are the picker's fixed sets, from 2000 the low byte of value - 2000 (what the picker writes),
// from 1000 the low byte of value - 1000 with voBudgetStd added when voMain is set (older rows).
// Other values are the empty set.
unsigned PrjUebersDecode(int value);
// What the picker writes for a set: 253 "0", 221 "1", empty "2", else 2000 + the set as a byte.
int PrjUebersEncode(unsigned set);

// A login check in three steps, so that its hashing may run off the GUI thread:
// TRechteWork::PrepareLoginCheck reads the database, RunLoginCheck only hashes (any thread),
// FinishLoginCheck refuses or logs in.
struct TLoginCheck {
    QString user;
    QString password;  // scrambled
    int state = 0;     // of the staff row
    qint64 id = 0;
    QString stored;
    QString masterHash;
    bool ok = false;
    bool master = false;
    QString rehash;  // the hash replacing an old stored form after a good check
};
// Why a login was refused and how long to wait before saying so. textNumber 0: the own text.
struct TLoginRefusal {
    QString user;
    int textNumber = 0;
    QString text;
    int waitMs = 0;
};
// The text of a refusal: language text textNumber with the user put in (said as information),
// else the own text (said as a warning). Empty for a language text when the texts are not loaded.
QString LoginRefusalText(const TLoginRefusal& refusal);

// The rights service and the login check. Works on the current database. In the desktop
// program every user has the full right in every area and no filters; the set-up tool's
// variant evaluates table Rechte by overriding GetRechteExt and LoadFromDB.
class TRechteWork {
public:
    TRechteWork();
    virtual ~TRechteWork();
    TRechteWork(const TRechteWork&) = delete;
    TRechteWork& operator=(const TRechteWork&) = delete;

    // The last entry of the list with exactly that user and area; null when none.
    TRecht* FindRecht(const QString& Kuerzel, const QString& Bereich) const;
    // "{today}", "{today + n}", "{today - n}" become the engine's date literals.
    static void CheckFilterToday(QString& Filter, int& OffsDays);

    int GetRechte(const QString& Kuerzel, const QString& Bereich, QString& aFilterRead, QString& aFilterWrite,
                  int Default);
    // 0 for every user and area; the filters are left as they are.
    virtual int GetRechteExt(const QString& Kuerzel, const QString& Bereich, QString& aFilterRead,
                             QString& aFilterWrite, int Default, bool MitCheckToday);
    bool MaHatRechte(const QString& Kuerzel, const QString& FensterName);
    // Short names of the staff (Personal) with the full right and no read filter.
    void GetMaMitRecht(const QString& FensterName, QStringList& MaList);
    int AnzRechte(const QString& FensterName);
    // Whether the group's row in Rechte grants the full right (needs table Rechte).
    bool GrpHatRechte(const QString& GrpKuerzel, const QString& FensterName) const;

    static bool isFull(int Recht);
    static bool isReadOnly(int Recht);
    static bool isNo(int Recht);
    static bool isVisible(int Recht);
    static bool isNurEinst(int Recht);

    // Loads nothing in the desktop program.
    virtual void LoadFromDB();
    // Writes every entry with an area into Rechte (one transaction); empty filters become NULL.
    void SaveToDB() const;
    // One full-right entry per window, then per report, for the user.
    void LoadFromFormRepList(const QString& MaKuerzel, const QStringList& FormNames, const QStringList& ReportNames);
    void SetAllFull();
    void SetAllNo();

    std::vector<std::unique_ptr<TRecht>>& RechtList() { return m_rechtList; }
    bool ReadFromMemory() const { return m_readFromMemory; }
    void SetReadFromMemory(bool on) { m_readFromMemory = on; }
    bool AlwaysAdmin() const { return m_alwaysAdmin; }  // the last login used the master password

    // The login check. Password is the scrambled text of the login dialog (never the plain
    // one). Only staff rows (Personal) are users. Unknown user: text 2276, wrong password: text
    // 2270; a short name of several staff rows and an employee whose exit date has passed are
    // refused with their own message; a refusal is answered in refusal when given, for the
    // caller to show (LoginRefusalText). Sets CurrentUserName only
    // when the check succeeds. Every failure is logged (never the password) and answered only
    // after a wait that grows with the failures in a row; an unknown user costs the same
    // hashing time as a known one.
    bool CheckPassword(const QString& aUser, const QString& Password, TLoginRefusal* refusal = nullptr);
    // The same check (refusals, waits) without logging in: the current user and the
    // master-login state stay as they are. For a password change.
    bool VerifyPassword(const QString& aUser, const QString& Password, TLoginRefusal* refusal = nullptr);
    // The steps of CheckPassword (login) and VerifyPassword (!login) for a caller that hashes on
    // a worker thread and waits with a timer: Finish neither waits nor shows anything; on a
    // refusal it fills refusal (the failure is counted and logged).
    TLoginCheck PrepareLoginCheck(const QString& aUser, const QString& Password) const;
    static void RunLoginCheck(TLoginCheck& check);
    bool FinishLoginCheck(const TLoginCheck& check, bool login, TLoginRefusal& refusal);
    // The staff rule of the login alone, for a user found another way (the system account):
    // refuses an unknown, repeated or departed short name, answering why in refusal when given.
    bool CheckLoginAllowed(const QString& aUser, TLoginRefusal* refusal = nullptr);

    // The remembered login: a random token for the user's settings file, whose hash replaces
    // the user's stored one (Kostenstellen.LoginToken). Empty when the user may not log in.
    QString NewLoginToken(const QString& aUser);
    // Silent: true (and CurrentUserName set) when the token is the user's remembered one and
    // the user may still log in.
    bool CheckLoginToken(const QString& aUser, const QString& token);

    // How a failed login waits (milliseconds); the default sleeps. Tests record instead.
    void SetFailureWait(std::function<void(int ms)> wait) { m_failureWait = std::move(wait); }
    // The wait after the n-th failed login in a row: 250 ms doubling up to 8 s.
    static int FailureDelayMs(int failuresInRow);

    // The stored form of a new password (Argon2id hash of the scrambled text); empty for an
    // empty password, which means "no password". Throws VarodanError when hashing fails.
    static QString MakePasswordHash(const QString& scrambled);
    // The work factors of the hashes MakePasswordHash makes. A stored hash names its own
    // factors, so a check accepts one made with either. The program keeps Program; a test
    // whose subject is not the hashing takes libsodium's smallest, which hash in microseconds
    // where the program's take seconds under the sanitizers.
    enum class PasswordHashCost { Program, Smallest };
    static void SetPasswordHashCost(PasswordHashCost cost);
    // Whether a stored value is a hash (rather than an old scrambled text).
    static bool IsPasswordHash(const QString& stored);
    static bool VerifyPasswordHash(const QString& hash, const QString& scrambled);

private:
    QString masterPasswordHash() const;
    bool checkSecret(const QString& aUser, const QString& Password, TLoginRefusal* out, bool login);
    bool refuse(const QString& aUser, int textNumber, const QString& text, TLoginRefusal& refusal);

    std::vector<std::unique_ptr<TRecht>> m_rechtList;
    bool m_readFromMemory = false;
    bool m_alwaysAdmin = false;
    int m_failuresInRow = 0;
    std::function<void(int ms)> m_failureWait;
};
