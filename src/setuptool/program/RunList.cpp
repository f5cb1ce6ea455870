/*
 * Turns one tab-separated line of the run list into a program name, an argument list and a
 * question flag, and can then redirect the updater entry to its variant for a writable tool
 * folder. The order matters: the command text is split first and the placeholders are filled
 * afterwards, so a database name such as "My Data" stays inside one argument.
 */
#include "RunList.h"

#include <QProcess>

#include <algorithm>
#include <vector>

namespace {

struct TokenHit {
    qsizetype arg = -1;
    qsizetype pos = -1;
    qsizetype len = 0;
    QString value;
};

TokenHit findFirst(const QStringList& args, const QString& token, const QString& value)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const qsizetype at = args.at(i).indexOf(token);
        if (at >= 0)
            return {i, at, token.size(), value};
    }
    return {};
}

}  // namespace

TRunEntry ParseRunLine(const QString& line, const QString& dbName, const QString& timesParam)
{
    const QStringList parts = line.split(QLatin1Char('\t'));
    TRunEntry entry;
    entry.fileName = parts.value(0).trimmed();
    entry.fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    entry.description = parts.value(2);
    bool ok = false;
    // Everything from the fourth field on must read as one number: "1" asks first, while "0", a
    // missing field or "1", TAB, "2" does not.
    const int flag = parts.mid(3).join(QLatin1Char('\t')).trimmed().toInt(&ok);
    entry.postInstall = ok && flag != 0;

    QStringList args = QProcess::splitCommand(parts.value(1));
    // Both places are found in the split text before either value goes in.
    std::vector<TokenHit> hits{findFirst(args, QStringLiteral("{app}"), dbName),
                               findFirst(args, QStringLiteral("{times}"), timesParam)};
    std::sort(hits.begin(), hits.end(), [](const TokenHit& a, const TokenHit& b) {
        return a.arg != b.arg ? a.arg > b.arg : a.pos > b.pos;  // from the back, so positions hold
    });
    // In "{app}{times}" the hits lie at 0 and 5; filling 5 first leaves position 0 valid. A token
    // that was not found has arg -1 and is passed over.
    for (const TokenHit& hit : hits)
        if (hit.arg >= 0)
            args[hit.arg].replace(hit.pos, hit.len, hit.value);
    entry.arguments = args;
    return entry;
}

void ApplyNoAdminSwitch(TRunEntry& entry, const QString& toolDir, bool toolDirWritable)
{
    if (entry.fileName != QLatin1String("VarodanAutoUpdate") || !toolDirWritable)
        return;
    entry.fileName = QStringLiteral("VarodanAutoUpdateNoAdmin");
    QString dir = toolDir;
    // "/opt/tool//" becomes "/opt/tool", but a lone "/" stays, as it is the root folder.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    entry.arguments.prepend(QStringLiteral("/DIR=") + dir);
}
