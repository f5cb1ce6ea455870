#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The project's own contact data, shown in the about box and behind the help menu. An empty
// address switches its command off.
struct TContactData {
    QString maker;
    QString address;
    QString phone;
    QString fax;
    QString url;        // web address of the project
    QString email;
    QString homeGer;    // home page for German users
    QString homeInt;    // home page for everybody else
    QString support;    // support page
};
const TContactData& ProjectContact();

// The home page by language code: the German one only for "ger" exactly.
QString HomepageUrl(const QString& langCode, const TContactData& contact);

// What the about box's labels may open: only http(s) addresses, only mail addresses.
QUrl WebLinkOf(const QString& text);   // invalid unless http or https with a host
QUrl MailLinkOf(const QString& text);  // invalid unless a plain address "name@host"

// A manual in the program folder: product + "_manual_" / "_FirstSteps_" + code + ".pdf"; empty
// unless the code is three letters.
enum class TManual { Handbuch, ErsteSchritte };
QString ManualFileName(const QString& programDir, const QString& product, TManual kind, const QString& langCode);

// A file of the program folder that may be started: a plain file name (no folder parts), an
// existing executable file directly in programDir. Empty otherwise.
QString ProgramFileToStart(const QString& programDir, const QString& fileName);

// What OpenProgramFile did.
enum class TOpenResult { Started, SupportPage, NotAvailable };
struct TOpenEnv {
    std::function<bool(const QString& program)> start;  // starts without a shell
    std::function<bool(const QUrl& url)> openUrl;
};
// Starts a file of the program folder, else opens the support page, else says it cannot.
TOpenResult OpenProgramFile(const QString& programDir, const QString& fileName, const TContactData& contact,
                            const TOpenEnv& env);

QString RemoteSupportNotAvailableText();

// What a command of the help menu opens: an address (invalid: none) and the text said when
// there is none or, with tellWhenNotOpened, when the desktop did not open it.
enum class THelpCommand { Manual, FirstSteps, RemoteSupport, Homepage };
struct THelpRoad {
    QUrl url;
    QString missing;  // empty: nothing is said
    bool tellWhenNotOpened = false;
};
// The manuals are files of the program folder (only an existing file is opened); the support
// and home pages come from the contact data. Nothing is downloaded or started.
THelpRoad HelpRoad(THelpCommand command, const QString& programDir, const QString& product, const QString& langCode,
                   const TContactData& contact);
