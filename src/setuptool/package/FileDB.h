#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One file found while packing.
struct TFile {
    QString Name;  // full path of the source file
    QString Dest;  // target subfolder ending in "\", or empty
    qint64 Size = 0;
};

// The relative path ("a/b/name") a record extracts to. Name must be a plain file name, Dest
// relative segments ("\" read as "/"); "..", ".", an absolute path or a drive letter throws
// PackageRefused.
QString PackagePathOf(const QString& dest, const QString& name);

// The update package in table "Files" (+ program name) of a database: packing the files a
// setup script names, signed, and extracting them after the signature was checked.
class TFileDB final {
public:
    using TextEvent = std::function<void(const QString& text)>;
    using ProgressEvent = std::function<void(int percent)>;

    explicit TFileDB(const QString& databaseName, const QString& programName = {});
    ~TFileDB();
    TFileDB(const TFileDB&) = delete;
    TFileDB& operator=(const TFileDB&) = delete;

    void SetOnLabel1(TextEvent handler) { m_label1 = std::move(handler); }
    void SetOnLabel2(TextEvent handler) { m_label2 = std::move(handler); }
    void SetOnProgress(ProgressEvent handler) { m_progress = std::move(handler); }

    QString TableName() const { return m_tableName; }
    bool TableExists() const;
    // Empties the table, or creates it when missing. True when done.
    bool CreateTableFiles();

    static bool IsControlRecord(const QString& name);  // VERSION, PROGRAM, RUN, RUNSERVER, SIGNATURE

    // The program the packages are for: ScriptEinpacken then signs its name (record PROGRAM)
    // and takes only a numeric version ("7.1"); empty (the default) packs neither.
    void SetPackageProgram(const QString& program) { m_packageProgram = program; }
    // Called by AlleAuspacken once the signature is checked and before any file is written,
    // with the signed version and program name (empty when the package has none); it throws
    // PackageRefused to refuse the package.
    using CheckedEvent = std::function<void(const QString& version, const QString& program)>;
    void SetOnChecked(CheckedEvent handler) { m_onChecked = std::move(handler); }

    // Reads the setup script and replaces the package by its files, version and run list,
    // signed with the secret key, all in one transaction: a failure keeps the old package, and
    // a script that names no existing file packs nothing (VarodanError).
    void ScriptEinpacken(const QString& scriptFile, const QString& sourceDir, const QString& version,
                         const QByteArray& secretKey);
    const std::vector<TFile>& FileList() const { return m_fileList; }

    // Checks every record and the signature, then writes every file below targetDir (which
    // must be a fresh private folder). False when there is no package; PackageRefused for an
    // unsigned or changed package or a bad path, before any file is written.
    bool AlleAuspacken(const QString& targetDir, const QByteArray& publicKey);
    QStringList ExtractedFiles() const { return m_extracted; }  // relative paths
    // The run list of the package that AlleAuspacken checked (empty before).
    QString GetRunList() const { return m_runList; }
    // Dest of record "RUNSERVER"; empty without one or without the table.
    QString GetRunServer() const;

private:
    void Report1(const QString& text) const;
    void Report2(const QString& text) const;
    void ReportProgress(qint64 done, qint64 total) const;

    QString m_databaseName;
    QString m_tableName;
    std::vector<TFile> m_fileList;
    QStringList m_extracted;
    QString m_runList;
    QString m_packageProgram;
    CheckedEvent m_onChecked;
    TextEvent m_label1;
    TextEvent m_label2;
    ProgressEvent m_progress;
};
