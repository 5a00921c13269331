#pragma once

#include "backup/ftpClient.h"

#include <QString>
#include <QStringList>

#include <functional>

class DbConnection;

// Progress of a long run: what is being done, files done, files in all. Answering false
// cancels the run.
using BackupProgress = std::function<bool(const QString &step, int done, int total)>;

struct BackupSummary
{
    int tables = 0;
    qint64 rows = 0;
    int documents = 0;
};

// Backup and restore of the whole set: one META file per table (in backupTables()
// order) and one file per stored document ("artefact_<id>.<typ>").
//
// A backup reads every table inside one read transaction, so it is a consistent
// snapshot. A restore first reads and checks every file (header, table, columns, value
// count, end line, document files present), then replaces all tables and documents in
// one transaction: a failure or a cancel leaves the database as it was. Errors are
// AppError with the German message.
class BackupSet
{
public:
    static BackupSummary backupToDirectory(DbConnection &db, const QString &dir, const BackupProgress &progress = {});
    static BackupSummary restoreFromDirectory(DbConnection &db, const QString &dir,
                                              const BackupProgress &progress = {});
    static BackupSummary backupToFtp(DbConnection &db, const FtpAccount &account, const BackupProgress &progress = {});
    static BackupSummary restoreFromFtp(DbConnection &db, const FtpAccount &account,
                                        const BackupProgress &progress = {});

    // The document files the set's artefact.txt in dir asks for.
    static QStringList documentFiles(const QString &dir);
    // The file name of a document: "artefact_17.PDF"; a type that could leave the
    // directory is refused.
    static QString documentFileName(const QString &id, const QString &typ);
};
