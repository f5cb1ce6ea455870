/*
 * Works out what a help command should open, without opening anything itself. Text from the
 * contact data becomes a link only if it passes a check, and manuals and programs are looked for
 * in the program directory. HelpRoad joins these parts into a link and a message; an empty link
 * means there is nothing to open.
 */
#include "HelpWork.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

const TContactData& ProjectContact()
{
    // The project has no web site, telephone or mail address of its own yet: the commands
    // that would open them stay off until they are filled in here.
    static const TContactData contact{QStringLiteral("Varodan-Projekt"), QString(), QString(), QString(), QString(),
                                      QString(), QString(), QString(), QString()};
    return contact;
}

// The comparison is exact: any code other than "ger", even "GER", gets the international page.
QString HomepageUrl(const QString& langCode, const TContactData& contact)
{
    return langCode == QLatin1String("ger") ? contact.homeGer : contact.homeInt;
}

QUrl WebLinkOf(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A host name without a scheme is refused, as are other schemes such as file. The host test
    // catches a scheme with nothing behind it.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return url;
}

QUrl MailLinkOf(const QString& text)
{
    // The pattern covers the whole text and admits no "?", so a subject or other header field
    // cannot be appended to the address.
    static const QRegularExpression address(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"));
    const QString t = text.trimmed();
    if (!address.match(t).hasMatch())
        return {};
    return QUrl(QStringLiteral("mailto:") + t);
}

// Builds the name without looking for the file. Product "X" with "ger" gives "X_manual_ger.pdf"
// for Handbuch; a code such as "de" gives an empty name.
QString ManualFileName(const QString& programDir, const QString& product, TManual kind, const QString& langCode)
{
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{3}$"));
    if (!code.match(langCode).hasMatch())
        return {};
    const QString part = kind == TManual::Handbuch ? QStringLiteral("_manual_") : QStringLiteral("_FirstSteps_");
    return QDir(programDir).filePath(product + part + langCode + QStringLiteral(".pdf"));
}

QString ProgramFileToStart(const QString& programDir, const QString& fileName)
{
    // Only a bare name is accepted, so the path cannot lead out of programDir.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return {};
    const QFileInfo info(QDir(programDir).filePath(fileName));
    // The other tests follow a symbolic link and judge its target, so links need a test of their
    // own.
    if (!info.exists() || !info.isFile() || !info.isExecutable() || info.isSymLink())
        return {};
    return info.absoluteFilePath();
}

TProgramFileRoad ProgramFileRoad(const QString& programDir, const QString& fileName, const TContactData& contact)
{
    return {ProgramFileToStart(programDir, fileName), WebLinkOf(contact.support)};
}

QString RemoteSupportNotAvailableText()
{
    return QStringLiteral("Fernwartung ist unter Linux nicht verfügbar.");
}

THelpRoad HelpRoad(THelpCommand command, const QString& programDir, const QString& product, const QString& langCode,
                   const TContactData& contact)
{
    THelpRoad road;
    switch (command) {
    case THelpCommand::Manual:
    case THelpCommand::FirstSteps: {
        const QString path = ManualFileName(
            programDir, product, command == THelpCommand::Manual ? TManual::Handbuch : TManual::ErsteSchritte, langCode);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            road.url = QUrl::fromLocalFile(path);
        // Set even when the file was found, so only the link tells whether the manual exists.
        road.missing = QStringLiteral("Das Handbuch ist nicht vorhanden.");
        break;
    }
    case THelpCommand::RemoteSupport:
        road.url = WebLinkOf(contact.support);
        road.missing = RemoteSupportNotAvailableText();
        road.tellWhenNotOpened = true;
        break;
    case THelpCommand::Homepage:
        road.url = WebLinkOf(HomepageUrl(langCode, contact));
        break;
    }
    return road;
}
