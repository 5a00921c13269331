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
    // What the user should know although the run succeeded (German sentences).
    QStringList warnings;
};

// Backup and restore of the whole set: one META file per table (in backupTables()
// order) and one file per stored document ("artefact_<id>.<typ>").
//
// A place (directory or FTP directory) holds two slots, file names starting "satz-a."
// and "satz-b.". A backup writes into the slot that does not hold the newest complete
// set: first an unfinished mark as the slot's "inhalt.txt", then the files, last the
// list of every file with its size and SHA-256. A cut backup thus leaves the previous
// set untouched and restorable, and a restore takes the newest slot whose list is
// complete, refusing any file whose size or checksum differs. Sets written before the
// slots (files without prefix, no list) still load, with a warning.
//
// A backup reads every table inside one read transaction, so it is a consistent
// snapshot. A restore first checks the set (list, headers, table and columns, document
// files present), then replaces all tables and documents in one transaction: a failure
// or a cancel leaves the database as it was. Errors are AppError with the German message.
class BackupSet
{
public:
    static BackupSummary backupToDirectory(DbConnection &db, const QString &dir, const BackupProgress &progress = {});
    static BackupSummary restoreFromDirectory(DbConnection &db, const QString &dir,
                                              const BackupProgress &progress = {});
    static BackupSummary backupToFtp(DbConnection &db, const FtpAccount &account, const BackupProgress &progress = {});
    static BackupSummary restoreFromFtp(DbConnection &db, const FtpAccount &account,
                                        const BackupProgress &progress = {});

    // The document files the set's artefact.txt in dir asks for (prefix: a slot's).
    static QStringList documentFiles(const QString &dir, const QString &prefix = QString());
    // The file name of a document: "artefact_17.PDF"; a type that could leave the
    // directory is refused.
    static QString documentFileName(const QString &id, const QString &typ);
};
