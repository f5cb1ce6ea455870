/*
 * Turns the text of an installer script into a TIssScript. ReadIssScript decodes the bytes and
 * hands the text to ParseIssScript, which walks the lines once, steered by the current section and
 * a switch that says whether entries count at this point. entryValues cuts an entry line into key
 * values, which the small string helpers then clean. Because there is one pass, {#cLangCode} takes
 * the value defined above the entry, and a #define is read only outside the file and run sections.
 */
#include "IssScript.h"

#include "Diverse.h"
#include "VarodanError.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

enum class IssSection { None, Files, Run };

QString removeQuotes(QString text)
{
    while (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

QString trimChar(QString text, QChar c)
{
    while (text.startsWith(c))
        text.remove(0, 1);
    while (text.endsWith(c))
        text.chop(1);
    return text;
}

QString replaceFirst(QString text, const QString& what, const QString& with)
{
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, what.size(), with);
    return text;
}

QString trimValue(const QString& value)
{
    QString v = value.trimmed();
    // Trimming blanks can bare another semicolon, hence the loop: "; ; ;x" is ";x" after one round
    // and "x" after the next. Each round removes at least one, so it ends.
    while (v.startsWith(QLatin1Char(';')) || v.endsWith(QLatin1Char(';')))
        v = trimChar(trimChar(v, QLatin1Char(';')).trimmed(), QLatin1Char(';')).trimmed();
    return v;
}

// Values of the keys on one entry line: a key runs to the next ";", FLAGS: to the line's end;
// words of other keys are passed over one at a time.
QHash<QString, QString> entryValues(const QString& line, const QStringList& keys)
{
    QHash<QString, QString> values;
    qsizetype p = 0;
    const qsizetype n = line.size();
    while (p < n) {
        while (p < n && line.at(p).isSpace())
            ++p;
        if (p >= n)
            break;
        QString matched;
        for (const QString& key : keys)
            if (line.mid(p, key.size()).compare(key, Qt::CaseInsensitive) == 0) {
                matched = key;
                break;
            }
        if (matched.isEmpty()) {
            while (p < n && !line.at(p).isSpace())
                ++p;
            continue;
        }
        const qsizetype start = p + matched.size();
        // matched holds the spelling of the key list, not that of the line, so this exact
        // comparison and the callers' lookups work for any case.
        qsizetype end = matched == QLatin1String("FLAGS:") ? -1 : line.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            end = n;
        // For Source: "a.exe"; DestDir: "b" the first key ends at 7 and the semicolon is at 15, so
        // the value is "a.exe" with its quotes and the scan goes on at 16. A key that comes twice
        // keeps its last value.
        values.insert(matched, trimValue(line.mid(start, end - start)));
        p = end + 1;
    }
    return values;
}

}  // namespace

QString TIssScript::VersionText(const QString& explicitVersion) const
{
    if (!explicitVersion.isEmpty())
        return explicitVersion;
    if (!subVersion.isEmpty())
        return mainVersion + QLatin1Char('.') + subVersion;
    return mainVersion;
}

TIssScript ParseIssScript(const QString& text, const QString& sourceDir)
{
    TIssScript script;
    QString src = sourceDir;
    // Otherwise "/pkg/" and "{src}\a.exe" would give two separators in a row.
    while (src.endsWith(QLatin1Char('/')) || src.endsWith(QLatin1Char('\\')))
        src.chop(1);
    // \r\n stands first so that a Windows line end counts as one break, not two.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    IssSection section = IssSection::None;
    bool counts = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const QString up = line.toUpper();
        if (section != IssSection::None && line.startsWith(QLatin1Char('['))) {
            // The line that ends the file section is read again as a header; the one that ends
            // the run section is not.
            const bool wasFiles = section == IssSection::Files;
            section = IssSection::None;
            if (!wasFiles)
                continue;
        }
        if (section == IssSection::None) {
            if (up == QLatin1String("[FILES]")) {
                section = IssSection::Files;
                counts = true;
            } else if (up == QLatin1String("[RUN]")) {
                section = IssSection::Run;
                // Run entries are ignored until an #ifdef AUTOUPDATE or #endif line switches them
                // on; file entries count from their header on.
                counts = false;
            } else if (up.startsWith(QLatin1String("#DEFINE")) && (up.size() == 7 || up.at(7).isSpace())) {
                // For #define cMainVersion "7" the blank is at 12 of rest, the name becomes
                // CMAINVERSION and the value 7. A define without a value gives an empty string.
                const QString rest = line.mid(7).trimmed();
                const qsizetype blank = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
                const QString name = (blank < 0 ? rest : rest.left(blank)).toUpper();
                const QString value = removeQuotes(blank < 0 ? QString() : rest.mid(blank).trimmed());
                if (name == QLatin1String("CLANGCODE"))
                    script.langCode = value;
                else if (name == QLatin1String("CSUBVERSION"))
                    script.subVersion = value;
                else if (name == QLatin1String("CMAINVERSION"))
                    script.mainVersion = value;
                else if (name.startsWith(QLatin1String("CNEWS")))
                    script.news.append(value);
            }
            continue;
        }
        // Conditions are neither evaluated nor nested: another #ifdef changes nothing, but its
        // #else still switches the entries off and its #endif switches them on.
        if (up == QLatin1String("#IFDEF AUTOUPDATE") || up == QLatin1String("#ENDIF")) {
            counts = true;
            continue;
        }
        if (up == QLatin1String("#ELSE")) {
            counts = false;
            continue;
        }
        // Must come after the directive tests, since it drops every line that begins with #.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) || !counts)
            continue;
        if (section == IssSection::Files) {
            const auto v = entryValues(line, {QStringLiteral("SOURCE:"), QStringLiteral("DESTDIR:")});
            QString source = removeQuotes(v.value(QStringLiteral("SOURCE:")));
            source = replaceFirst(source, QStringLiteral("{src}"), src);
            source = replaceFirst(source, QStringLiteral("{#cLangCode}"), script.langCode);
            QString dest = replaceFirst(v.value(QStringLiteral("DESTDIR:")), QStringLiteral("{app}"), QString());
            // "/" and "\\" both separate folders; the package keeps "\\"
            dest = trimChar(removeQuotes(dest).replace(QLatin1Char('/'), QLatin1Char('\\')), QLatin1Char('\\'));
            if (!dest.isEmpty())
                dest += QLatin1Char('\\');
            script.files.append({source.replace(QLatin1Char('\\'), QLatin1Char('/')), dest});
        } else {
            const auto v = entryValues(line, {QStringLiteral("FILENAME:"), QStringLiteral("PARAMETERS:"),
                                              QStringLiteral("DESCRIPTION:"), QStringLiteral("FLAGS:")});
            // Quoted like every other path of the script, or the name matches no packed file.
            QString file = removeQuotes(v.value(QStringLiteral("FILENAME:")));
            file = replaceFirst(file, QStringLiteral("{app}"), QString()).replace(QLatin1Char('/'), QLatin1Char('\\'));
            file = trimChar(replaceFirst(file, QStringLiteral("{#cLangCode}"), script.langCode), QLatin1Char('\\'));
            const bool post = v.value(QStringLiteral("FLAGS:")).contains(QLatin1String("POSTINSTALL"), Qt::CaseInsensitive);
            // The parameters keep their quotes, unlike name and description: "{app}\a.exe" with
            // "/x", "Start" and the flag postinstall gives a.exe, "/x" in quotes, Start and 1.
            script.runLines.append(file + QLatin1Char('\t') + v.value(QStringLiteral("PARAMETERS:")) + QLatin1Char('\t')
                                   + removeQuotes(v.value(QStringLiteral("DESCRIPTION:"))) + QLatin1Char('\t')
                                   + (post ? QLatin1Char('1') : QLatin1Char('0')));
        }
    }
    return script;
}

TIssScript ReadIssScript(const QString& fileName, const QString& sourceDir)
{
    const QByteArray bytes = ReadWholeFile(fileName, 16 * 1024 * 1024);
    QStringDecoder decoder("windows-1252");
    // The call alone returns a proxy; its conversion to QString does the decoding, so hasError
    // says something only after this line.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw VarodanError(QStringLiteral("Das Setup-Skript %1 lässt sich nicht lesen.").arg(fileName));
    return ParseIssScript(text, sourceDir);
}
