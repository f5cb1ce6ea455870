/*
 * Packs the files a setup script names into a database table and extracts them again after a
 * signature check. Packing stores one record per file plus control records, notes each in a
 * manifest and signs that manifest in a last record, all in one transaction. Extracting rebuilds
 * the manifest from the table, verifies it, and only then reads each file's data a second time and
 * writes it. Both directions must therefore form the same date text, size text and hash for a
 * record, or the signature no longer fits.
 */
#include "FileDB.h"

#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "IssScript.h"
#include "PackageSignature.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableDef.h"
#include "Transaction.h"
#include "UpdateGate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFileNameMax = 50;  // width of Name and Dest

// Control records share the table with the files. VERSION, PROGRAM and RUNSERVER keep their value
// in Dest, RUN and SIGNATURE in Data; VERSION also carries the news text in Data.
const QString kVersion = QStringLiteral("VERSION");
const QString kProgram = QStringLiteral("PROGRAM");
const QString kRun = QStringLiteral("RUN");
const QString kRunServer = QStringLiteral("RUNSERVER");
const QString kSignature = QStringLiteral("SIGNATURE");

// Refuses whatever could make one segment mean more than one plain name: separators, dot names,
// the colon of a drive letter, and a zero character, which would cut the path short in the system
// calls.
bool badSegment(const QString& s)
{
    return s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..") || s.contains(QLatin1Char('/'))
        || s.contains(QLatin1Char('\\')) || s.contains(QLatin1Char(':')) || s.contains(QChar(0));
}

// Must give the same text that packing put into the manifest; a record without a date gives an
// empty text on both sides.
QString storedDateText(const QVariant& value)
{
    const QDateTime dt = SqlDialect::toDateTime(value);
    return dt.isValid() ? SqlDialect::dateTimeText(dt) : QString();
}

// A null size gives an empty text, a size of 0 gives "0", so the manifest tells a control record
// from an empty file.
QString storedSizeText(const QVariant& value)
{
    return value.isNull() ? QString() : QString::number(value.toLongLong());
}

// The null still carries the byte array type, so the binding knows what kind of column it is for.
QVariant nullBytes()
{
    return QVariant(QMetaType::fromType<QByteArray>());
}

// The files of one pattern, in name order: wildcards in the last segment only.
QFileInfoList patternMatches(const QString& pattern, const QString& baseDir)
{
    // A relative pattern is taken from baseDir; filePath returns an absolute one unchanged.
    const QFileInfo info(QDir(baseDir).filePath(pattern));
    const QString name = info.fileName();
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return QDir(info.path()).entryInfoList({name}, QDir::Files, QDir::Name);
    // A plain name without a file gives an empty list, not an error; packing fails only when the
    // whole script finds nothing.
    return info.isFile() ? QFileInfoList{info} : QFileInfoList{};
}

void refuseUnless(bool ok, const QString& why)
{
    if (!ok)
        throw PackageRefused(why);
}

// Writes one extracted file below root, creating its folders; nothing is followed through a
// link, and an existing file is never written over.
void writeExtractedFile(const QString& root, const QString& relative, const QByteArray& data, const QDateTime& date)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    QString path = root;
    // Stops before the last part, the file name: "a/b/x.txt" creates a and a/b. The root itself is
    // not created and must exist.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts.at(i);
        const QByteArray p = QFile::encodeName(path);
        struct stat st {};
        // An existing entry is accepted only if it is a real folder. lstat looks at the entry
        // itself, so a link to a folder fails here, where stat would accept it.
        if (::mkdir(p.constData(), 0700) != 0 && (errno != EEXIST || ::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode)))
            throw VarodanError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(path));
    }
    path += QLatin1Char('/') + parts.last();
    const QByteArray p = QFile::encodeName(path);
    // O_EXCL makes the call fail when the name exists, even as a dangling link; mode 0600 keeps
    // the file to its owner.
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw VarodanError(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(path));
    qsizetype done = 0;
    // write may take fewer bytes than offered, so the loop goes on from done. Empty data skips it
    // and leaves an empty file.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        // Zero counts as an error too, or the loop could spin forever. The partly written file
        // stays on disk.
        if (n <= 0) {
            ::close(fd);
            throw VarodanError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(path));
        }
        done += n;
    }
    // Set after the last write, which would otherwise move the modification time to now. Access
    // and modification time get the same whole second.
    if (date.isValid()) {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = time_t(date.toSecsSinceEpoch());
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ::futimens(fd, times);
    }
    // Some file systems report a failed write only on close, so its result counts as well.
    if (::close(fd) != 0)
        throw VarodanError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(path));
}

// What the checking pass remembers of a file. It keeps the hash in place of the data, so the
// contents of a large package are not all held in memory, and the second read can be compared with
// the first.
struct CheckedFile {
    qint64 id = 0;
    QString path;
    QByteArray hash;
    QDateTime date;
    qint64 size = 0;
};

}  // namespace

// Dest "Sub\Dir\" with name "x.dll" becomes "Sub/Dir/x.dll"; an empty Dest gives the bare name.
// The name is checked as it stands, so a backslash in it is refused and not read as a separator.
QString PackagePathOf(const QString& dest, const QString& name)
{
    refuseUnless(!badSegment(name), QStringLiteral("Ungültiger Dateiname im Update-Paket: \"%1\"").arg(name));
    QString d = dest;
    d.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Must be tested before the split: SkipEmptyParts would drop the leading slash and let "/a"
    // pass as the relative folder "a". Since backslashes are already replaced, "\\server" is
    // caught too.
    refuseUnless(!d.startsWith(QLatin1Char('/')), QStringLiteral("Ungültiger Zielordner im Update-Paket: \"%1\"").arg(dest));
    QStringList parts = d.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : std::as_const(parts))
        refuseUnless(!badSegment(part), QStringLiteral("Ungültiger Zielordner im Update-Paket: \"%1\"").arg(dest));
    parts.append(name);
    return parts.join(QLatin1Char('/'));
}

TFileDB::TFileDB(const QString& databaseName, const QString& programName)
    : m_databaseName(databaseName), m_tableName(QStringLiteral("Files") + programName)
{
    // The table name becomes part of SQL text, where no parameter can stand for it, so a bad
    // program name is refused on construction.
    if (!SqlDialect::isValidIdentifier(m_tableName))
        throw VarodanError(QStringLiteral("Ungültiger Programmname: %1").arg(programName));
}

TFileDB::~TFileDB() = default;

void TFileDB::Report1(const QString& text) const
{
    if (m_label1)
        m_label1(text);
}

void TFileDB::Report2(const QString& text) const
{
    if (m_label2)
        m_label2(text);
}

// Rounds to whole percent: 1 of 3 gives 33, 2 of 3 gives 67.
void TFileDB::ReportProgress(qint64 done, qint64 total) const
{
    // an empty package is done at once
    if (m_progress)
        m_progress(total <= 0 ? 100 : int(qRound64(double(done) * 100.0 / double(total))));
}

bool TFileDB::IsControlRecord(const QString& name)
{
    return name == kVersion || name == kProgram || name == kRun || name == kRunServer || name == kSignature;
}

bool TFileDB::TableExists() const
{
    const QSqlDatabase db = DatabaseConnection(m_databaseName);
    return SqlDialect::of(db).tableExists(db, m_tableName);
}

bool TFileDB::CreateTableFiles()
{
    const QSqlDatabase db = DatabaseConnection(m_databaseName);
    const SqlDialect& dialect = SqlDialect::of(db);
    // An existing table is emptied, not dropped, so a caller's transaction can bring the rows
    // back.
    if (dialect.tableExists(db, m_tableName)) {
        ExecSql(db, QStringLiteral("DELETE FROM ") + dialect.quoteIdentifier(m_tableName));
        return true;
    }
    if (m_tableName == QLatin1String("Files")) {
        TGenerateDB(m_databaseName).GenerateFiles();
        return true;
    }
    // A table with a program name takes its columns from the definition of Files, which the schema
    // must contain; only the name is exchanged.
    TableDef def = *FindTableDef(u"Files");
    // A local of its own, so that the bytes outlive the building of the statements.
    const QByteArray name = m_tableName.toLatin1();
    def.name = name.constData();
    Transaction t(db);
    for (const QString& statement : dialect.createTableStatements(def, false))
        ExecSql(db, statement);
    t.commit();
    return true;
}

void TFileDB::ScriptEinpacken(const QString& scriptFile, const QString& sourceDir, const QString& version,
                              const QByteArray& secretKey)
{
    // Checked first, before the script is read or the old package is touched.
    refuseUnless(!secretKey.isEmpty(), QStringLiteral("Kein Signaturschlüssel: das Paket wird nicht gepackt."));
    QString src = sourceDir;
    // Stops at one character, so the root folder "/" survives.
    while (src.size() > 1 && (src.endsWith(QLatin1Char('/')) || src.endsWith(QLatin1Char('\\'))))
        src.chop(1);
    m_fileList.clear();
    const TIssScript script = ReadIssScript(scriptFile, src);
    const QString scriptDir = QFileInfo(scriptFile).absolutePath();

    // Keyed by target folder and name: a file of the same name in another folder is another record.
    std::map<std::pair<QString, QString>, TFile> files;
    qint64 total = 0;
    for (const TIssFileEntry& entry : script.files)
        for (const QFileInfo& match : patternMatches(entry.source, scriptDir)) {
            const QString name = match.fileName();
            // Names, targets and version are checked before the transaction starts, so a bad
            // script fails without touching the table.
            if (name.size() > kFileNameMax || entry.dest.size() > kFileNameMax)
                throw VarodanError(QStringLiteral("Name oder Zielordner länger als %1 Zeichen: %2%3")
                                       .arg(kFileNameMax).arg(entry.dest, name));
            // Called only for its checks: a path that extraction would refuse is not packed in the
            // first place.
            PackagePathOf(entry.dest, name);
            // A file matched by two patterns for the same target folder becomes one record, the
            // later match replacing the earlier. The map also sorts the file list by target
            // folder, then name.
            files[{entry.dest, name}] = TFile{match.absoluteFilePath(), entry.dest, match.size()};
        }
    for (const auto& [key, file] : files) {
        m_fileList.push_back(file);
        total += file.Size;
    }
    if (m_fileList.empty())
        throw VarodanError(QStringLiteral("Das Setup-Skript %1 nennt keine vorhandene Datei (Quellordner \"%2\"): "
                                          "kein Paket gepackt.")
                               .arg(scriptFile, src));
    const QString versionText = script.VersionText(version);
    // Without a package program any version text is accepted.
    if (!m_packageProgram.isEmpty())
        refuseUnless(!ParsePackageVersion(versionText).isNull(),
                     QStringLiteral("Ungültige Paketversion \"%1\": erwartet sind Zahlen mit Punkten, z. B. 7.1 "
                                    "(/VERSION= oder cMainVersion und cSubVersion des Setup-Skripts).")
                         .arg(versionText));

    // Creating the table can open a transaction of its own, so it happens before t begins. The
    // second call, inside t, then finds the table and only deletes its rows, which a rollback
    // restores.
    if (!TableExists())
        CreateTableFiles();
    const QSqlDatabase db = DatabaseConnection(m_databaseName);
    const SqlDialect& dialect = SqlDialect::of(db);
    const QString table = dialect.quoteIdentifier(m_tableName);
    Transaction t(db);
    if (!CreateTableFiles())
        return;
    Report1(QStringLiteral("Dateien werden für das automatische Update bereitgestellt."));
    ReportProgress(0, total);
    QSqlQuery insert = PrepareQuery(
        db, QStringLiteral("INSERT INTO %1 (Name, Dest, FileDate, Size, Data) VALUES (:name, :dest, :date, :size, :data)")
                .arg(table));
    QList<TManifestRecord> manifest;
    // Stores a record and notes it in the manifest in one step, so neither can be forgotten. Null
    // data is hashed as an empty byte array, just as AlleAuspacken sees it when reading back.
    auto store = [&](const QString& name, const QString& dest, const QDateTime& date, const QVariant& size,
                     const QVariant& data) {
        dialect.bindValue(insert, QStringLiteral(":name"), name);
        dialect.bindValue(insert, QStringLiteral(":dest"), dest);
        dialect.bindValue(insert, QStringLiteral(":date"), date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDateTime>()));
        dialect.bindValue(insert, QStringLiteral(":size"), size);
        dialect.bindValue(insert, QStringLiteral(":data"), data);
        ExecQuery(insert);
        manifest.append({dest, name, date.isValid() ? SqlDialect::dateTimeText(date) : QString(),
                         storedSizeText(size), PackageDataHash(data.toByteArray())});
    };

    qint64 done = 0;
    for (const TFile& file : m_fileList) {
        // Counted before the file is read, so the bar shows the file in hand: sizes 30 and 70
        // report 30, then 100.
        done += file.Size;
        const QString name = QFileInfo(file.Name).fileName();
        Report2(file.Name);
        ReportProgress(done, total);
        QFile in(file.Name);
        if (!in.open(QIODevice::ReadOnly))
            throw VarodanError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(file.Name, in.errorString()));
        const QByteArray data = in.readAll();
        // readAll returns what it got even after an error, so the error state has to be asked
        // separately.
        if (in.error() != QFileDevice::NoError)
            throw VarodanError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(file.Name, in.errorString()));
        QDateTime date = in.fileTime(QFileDevice::FileModificationTime);
        date = QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch());  // the column holds seconds
        // The size is that of the bytes just read, not the one listed earlier, so it fits the data
        // even if the file changed in between.
        store(name, file.Dest, date, QVariant(qint64(data.size())), QVariant(data));
    }
    const QByteArray news = script.news.join(QLatin1Char('\n')).toUtf8();
    // Written for every package, with null data when the script has no news; PROGRAM and RUN are
    // stored only when there is something to put in them.
    store(kVersion, versionText, {}, QVariant(QMetaType::fromType<qint64>()),
          script.news.isEmpty() ? nullBytes() : QVariant(news));
    if (!m_packageProgram.isEmpty())
        store(kProgram, m_packageProgram, {}, QVariant(QMetaType::fromType<qint64>()), nullBytes());
    if (!script.runLines.isEmpty())
        store(kRun, QString(), {}, QVariant(QMetaType::fromType<qint64>()),
              QVariant(script.runLines.join(QLatin1Char('\n')).toUtf8()));
    // The manifest must be complete here: a record stored later would not be covered and would
    // make verification fail. The signature cannot cover itself, so it is inserted without store.
    const QByteArray signature = SignManifest(PackageManifest(manifest), secretKey);
    dialect.bindValue(insert, QStringLiteral(":name"), kSignature);
    dialect.bindValue(insert, QStringLiteral(":dest"), QString());
    dialect.bindValue(insert, QStringLiteral(":date"), QVariant(QMetaType::fromType<QDateTime>()));
    dialect.bindValue(insert, QStringLiteral(":size"), QVariant(QMetaType::fromType<qint64>()));
    dialect.bindValue(insert, QStringLiteral(":data"), QVariant(signature));
    ExecQuery(insert);
    t.commit();
}

bool TFileDB::AlleAuspacken(const QString& targetDir, const QByteArray& publicKey)
{
    // Cleared first, so that a refused or missing package leaves no results of an earlier run.
    m_extracted.clear();
    m_runList.clear();
    if (!TableExists())
        return false;
    const QSqlDatabase db = DatabaseConnection(m_databaseName);
    const SqlDialect& dialect = SqlDialect::of(db);
    const QString table = dialect.quoteIdentifier(m_tableName);

    // First every record is read and checked; nothing is written before all of it passed.
    QList<TManifestRecord> manifest;
    std::vector<CheckedFile> files;
    QSet<QString> paths;
    QByteArray signature;
    bool signatureSeen = false;
    QString runText;
    QString versionText;
    QString programText;
    qint64 total = 0;
    int records = 0;
    {
        QSqlQuery q = PrepareQuery(db, QStringLiteral("SELECT ID, Name, Dest, FileDate, Size, Data FROM %1 ORDER BY Name, ID")
                                           .arg(table));
        // Rows are read once in order, so the query need not keep the data of earlier ones.
        q.setForwardOnly(true);
        ExecQuery(q);
        while (q.next()) {
            ++records;
            const QString name = q.value(1).toString();
            const QString dest = q.value(2).toString();
            const QByteArray data = q.value(5).toByteArray();
            // Left out of the manifest, as in packing.
            if (name == kSignature) {
                refuseUnless(!signatureSeen, QStringLiteral("Das Update-Paket enthält mehr als eine Signatur."));
                signatureSeen = true;
                signature = data;
                continue;
            }
            const QByteArray hash = PackageDataHash(data);
            // Runs for control records as well, so version, program name and run list are covered
            // by the signature.
            manifest.append({dest, name, storedDateText(q.value(3)), storedSizeText(q.value(4)), hash});
            if (name == kRun)
                runText = QString::fromUtf8(data);
            else if (name == kVersion)
                versionText = dest;
            else if (name == kProgram)
                programText = dest;
            if (IsControlRecord(name))
                continue;
            const QString path = PackagePathOf(dest, name);
            // Compares the finished paths, since different Dest texts can meet: "a" and "a\" both
            // give "a/x". Without this the clash would show only while writing, with some files
            // already on disk.
            refuseUnless(!paths.contains(path), QStringLiteral("Die Datei %1 steht zweimal im Update-Paket.").arg(path));
            paths.insert(path);
            // The size serves the progress display only; a negative one counts as 0 so that it
            // cannot shrink the total.
            files.push_back({q.value(0).toLongLong(), path, hash, SqlDialect::toDateTime(q.value(3)),
                             std::max<qint64>(0, q.value(4).toLongLong())});
            total += files.back().size;
        }
    }
    // An empty table means there is no package, which is not an error, so this comes before the
    // test for a missing signature.
    if (records == 0)
        return false;
    refuseUnless(signatureSeen, QStringLiteral("Das Update-Paket ist nicht signiert."));
    refuseUnless(!publicKey.isEmpty(),
                 QStringLiteral("Kein öffentlicher Schlüssel ([Update] PublicKey): das Update-Paket wird nicht geprüft."));
    refuseUnless(VerifyManifest(PackageManifest(manifest), signature, publicKey),
                 QStringLiteral("Die Signatur des Update-Pakets ist ungültig."));
    // Version and program name leave this method only after verification; a handler that throws
    // ends it before a file is written.
    if (m_onChecked)
        m_onChecked(versionText, programText);

    Report1(QStringLiteral("Dateien werden extrahiert"));
    ReportProgress(0, total);
    qint64 done = 0;
    // Fetches the data by ID, one file at a time.
    QSqlQuery read = PrepareQuery(db, QStringLiteral("SELECT Data FROM %1 WHERE ID = :id").arg(table));
    for (const CheckedFile& file : files) {
        done += file.size;
        ReportProgress(done, total);
        Report2(file.path);
        dialect.bindValue(read, QStringLiteral(":id"), file.id);
        ExecQuery(read);
        // A record deleted meanwhile gives empty data, which fails the hash comparison unless the
        // checked file was empty too.
        const QByteArray data = read.next() ? read.value(0).toByteArray() : QByteArray();
        // Releases the result, so the prepared query can be bound and run again for the next file.
        read.finish();
        // the record may have changed since it was checked
        refuseUnless(PackageDataHash(data) == file.hash,
                     QStringLiteral("Die Datei %1 wurde während des Extrahierens verändert.").arg(file.path));
        writeExtractedFile(targetDir, file.path, data, file.date);
        m_extracted.append(file.path);
    }
    // Set last: if extraction breaks off, the run list stays empty, while ExtractedFiles names
    // what was already written.
    m_runList = runText;
    return true;
}

QString TFileDB::GetRunServer() const
{
    if (!TableExists())
        return {};
    const QSqlDatabase db = DatabaseConnection(m_databaseName);
    // Only the record name can be bound; the table name has to stand quoted in the SQL text.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Dest FROM %1 WHERE Name = :n").arg(SqlDialect::of(db).quoteIdentifier(m_tableName)),
                            {{QStringLiteral(":n"), kRunServer}});
    return q.next() ? q.value(0).toString() : QString();
}
