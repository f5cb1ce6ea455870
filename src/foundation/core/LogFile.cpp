/*
 * Keeps the log lines in memory and rewrites the whole file from them after every entry. Switching
 * the log on replaces the lines in memory with those of an existing file, so later entries
 * continue it. Failures to read or write end in a warning.
 */
#include "LogFile.h"

#include "FormatSettings.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QtDebug>

TLogfile::TLogfile(const QString& aFilename)
    : m_filename(aFilename)
{
}

void TLogfile::SetEnabled(bool value)
{
    m_enabled = value;
    if (!value || !QFile::exists(m_filename))
        return;
    QFile file(m_filename);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Protokoll %1 nicht lesbar: %2").arg(m_filename, file.errorString());
        return;
    }
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The final line break ends the last line: "a\nb\n" must give two entries, not a third empty
    // one.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    m_logList = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TLogfile::Add(const QString& text)
{
    if (!m_enabled)
        return;
    const FormatSettings& fs = formatSettings();
    const QString stamp = QDateTime::currentDateTime().toString(fs.shortDateFormat + QLatin1Char(' ') + fs.longTimeFormat);
    m_logList.append(stamp + QLatin1Char(' ') + text);
    if (m_logList.size() > m_maxEntries)
        m_logList.removeFirst();

    // QSaveFile replaces the target only in commit, so a failed write leaves the previous log
    // intact.
    QSaveFile file(m_filename);
    QString content = m_logList.join(QLatin1Char('\n'));
    content += QLatin1Char('\n');
    if (!file.open(QIODevice::WriteOnly) || file.write(content.toUtf8()) < 0 || !file.commit())
        qWarning().noquote() << QStringLiteral("Protokoll %1 nicht schreibbar: %2").arg(m_filename, file.errorString());
}
