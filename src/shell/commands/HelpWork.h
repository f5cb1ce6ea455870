#pragma once

#include <QString>
#include <QUrl>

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

// What opening a file of the program folder comes to: the file is started (program), else the
// support page is opened (support; also when the start fails), else it is not available.
enum class TOpenResult { Started, SupportPage, NotAvailable };
struct TProgramFileRoad {
    QString program;  // the file to start without a shell (ProgramFileToStart); empty: none
    QUrl support;     // the support page; invalid: none
    // What it comes to when the start and the page open as asked.
    TOpenResult Result() const
    {
        return !program.isEmpty() ? TOpenResult::Started : support.isValid() ? TOpenResult::SupportPage : TOpenResult::NotAvailable;
    }
};
TProgramFileRoad ProgramFileRoad(const QString& programDir, const QString& fileName, const TContactData& contact);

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
