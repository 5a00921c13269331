#include "backup/backupSet.h"

#include "backup/metaFormat.h"
#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/zahlungsReferenz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

const QString documentTable = QStringLiteral("artefact");

// Progress is reported every this many rows, which is also how often a cancel is seen.
constexpr qint64 rowsPerTick = 2000;

struct Step
{
    const BackupProgress &progress;
    int total;
    int done = 0;

    void tick(const QString &what) const
    {
        if (progress && !progress(what, done, total))
            throw AppError(QStringLiteral("Abgebrochen"));
    }
};

QString tableFile(const QString &table)
{
    return table + QStringLiteral(".txt");
}

void openForReading(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Datei ") + QDir::toNativeSeparators(file.fileName()) +
                       QStringLiteral(" kann nicht gelesen werden: ") + file.errorString());
}

// A set written before the payments table existed has no file for it; such a set is
// recognised by its orders file, which then lacks the reference column too. A set that
// should have the file and lacks it is refused as before.
bool fehltInAelteremSatz(const QDir &source, const QString &table)
{
    if (table != QLatin1String("zahlungen") || QFileInfo::exists(source.filePath(tableFile(table))))
        return false;
    QFile file(source.filePath(tableFile(QStringLiteral("auftraege"))));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    MetaReader reader(file, tableFile(QStringLiteral("auftraege")));
    return !reader.readHeader(backupTableList()).columns.contains(QStringLiteral("zahlungsReferenz"),
                                                                  Qt::CaseInsensitive);
}

void commitFile(QSaveFile &file)
{
    if (!file.commit())
        throw AppError(QStringLiteral("Datei ") + QDir::toNativeSeparators(file.fileName()) +
                       QStringLiteral(" kann nicht geschrieben werden: ") + file.errorString());
}

struct Document
{
    QString id;
    QString file;
};

// Reads the document table's file: which documents the set holds. Classic files name
// every row; exact files mark the rows that have bytes.
QVector<Document> readDocuments(const QString &path)
{
    QFile file(path);
    openForReading(file);
    MetaReader reader(file, tableFile(documentTable));
    const MetaHeader h = reader.readHeader(backupTableList());
    const int idIndex = h.columns.indexOf(QStringLiteral("artefactID"));
    const int typIndex = h.columns.indexOf(QStringLiteral("artefactTyp"));
    const int blobIndex = h.columns.indexOf(QStringLiteral("artefact"));
    QVector<Document> docs;
    if (idIndex < 0 || typIndex < 0)
        return docs;
    MetaRow row;
    while (reader.nextRow(row)) {
        if (h.exact && (blobIndex < 0 || row[blobIndex].isNull()))
            continue;
        const QString id = row[idIndex].toString();
        docs.append({id, BackupSet::documentFileName(id, row[typIndex].toString())});
    }
    return docs;
}

} // namespace

QString BackupSet::documentFileName(const QString &id, const QString &typ)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,19}$"));
    if (!number.match(id).hasMatch() || !safe.match(typ).hasMatch())
        throw AppError(QStringLiteral("Ungültiger Dokumentname: artefact_") + id + QLatin1Char('.') + typ);
    return QStringLiteral("artefact_") + id + QLatin1Char('.') + typ;
}

QStringList BackupSet::documentFiles(const QString &dir)
{
    QStringList names;
    for (const Document &d : readDocuments(QDir(dir).filePath(tableFile(documentTable))))
        names << d.file;
    return names;
}

BackupSummary BackupSet::backupToDirectory(DbConnection &db, const QString &dir, const BackupProgress &progress)
{
    const QDir target(dir);
    if (!target.exists())
        throw AppError(QStringLiteral("Verzeichnis ") + QDir::toNativeSeparators(dir) + QStringLiteral(" nicht gefunden"));
    const QStringList tables = backupTables();
    BackupSummary summary;
    DbTransaction snapshot(db);
    const QSqlDatabase sql = db.database();

    // The documents are counted first so the progress knows its total.
    QVector<QPair<QString, QString>> docs;
    {
        QSqlQuery q(sql);
        if (!q.exec(QStringLiteral("SELECT artefactID, artefactTyp FROM artefact WHERE artefact IS NOT NULL")))
            throw AppError(q.lastError().text());
        while (q.next())
            docs.append({q.value(0).toString(), q.value(1).toString()});
    }
    Step step{progress, int(tables.size() + docs.size())};
    for (const QString &table : tables) {
        step.tick(QStringLiteral("Tabelle ") + table);
        QSaveFile file(target.filePath(tableFile(table)));
        if (!file.open(QIODevice::WriteOnly))
            commitFile(file);
        summary.rows += writeTableMeta(sql, table, file, table == documentTable ? documentTable : QString(),
                                       [&](qint64 rows) {
                                           if (rows % rowsPerTick == 0)
                                               step.tick(QStringLiteral("Tabelle %1: %2 Zeilen").arg(table).arg(rows));
                                           return true;
                                       });
        commitFile(file);
        ++summary.tables;
        ++step.done;
    }
    QSqlQuery blob(sql);
    blob.setForwardOnly(true);
    blob.prepare(QStringLiteral("SELECT artefact FROM artefact WHERE artefactID = ?"));
    for (const auto &doc : docs) {
        const QString name = documentFileName(doc.first, doc.second);
        step.tick(QStringLiteral("Dokument ") + name);
        blob.bindValue(0, doc.first);
        if (!blob.exec() || !blob.next())
            throw AppError(QStringLiteral("Abbruch tabellenData bei: ") + name);
        QSaveFile file(target.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(blob.value(0).toByteArray()) < 0)
            commitFile(file);
        commitFile(file);
        ++summary.documents;
        ++step.done;
    }
    step.tick(QStringLiteral("fertig"));
    return summary;
}

BackupSummary BackupSet::restoreFromDirectory(DbConnection &db, const QString &dir, const BackupProgress &progress)
{
    const QDir source(dir);
    if (!source.exists())
        throw AppError(QStringLiteral("Verzeichnis ") + QDir::toNativeSeparators(dir) + QStringLiteral(" nicht gefunden"));
    const QStringList tables = backupTables();
    const QString accepted = backupTableList();
    const QSqlDatabase sql = db.database();
    db.connect();

    // Check every file before anything changes.
    QVector<Document> docs;
    for (const QString &table : tables) {
        if (fehltInAelteremSatz(source, table))
            continue;
        QFile file(source.filePath(tableFile(table)));
        openForReading(file);
        MetaReader reader(file, tableFile(table));
        const MetaHeader h = reader.readHeader(accepted);
        if (h.table != table)
            throw AppError(QStringLiteral("File ") + tableFile(table) +
                           QStringLiteral(" beinhaltet eine falsche Tabellen angabe"));
        const QString check = QStringLiteral("SELECT ") + h.columns.join(QLatin1Char(',')) +
                              QStringLiteral(" FROM ") + table;
        QSqlQuery q(sql);
        if (!q.exec(check + QStringLiteral(" WHERE 1 = 0")))
            throw AppError(QStringLiteral("Unbekannte Table = ") + table + QStringLiteral(", SQL = ") + check);
        MetaRow row;
        while (reader.nextRow(row)) {
        }
    }
    docs = readDocuments(source.filePath(tableFile(documentTable)));
    for (const Document &d : docs) {
        QFile file(source.filePath(d.file));
        if (!file.exists())
            throw AppError(QStringLiteral("Abbruch tabellenData bei: ") + d.file);
        openForReading(file);
    }

    BackupSummary summary;
    Step step{progress, int(tables.size() + docs.size())};
    DbTransaction transaction(db);
    for (const QString &table : tables) {
        step.tick(QStringLiteral("Tabelle ") + table);
        if (fehltInAelteremSatz(source, table)) {
            // The restored orders have no payments of the replaced database.
            QSqlQuery leeren(sql);
            if (!leeren.exec(QStringLiteral("DELETE FROM ") + table))
                throw AppError(QStringLiteral("Tabelle ") + table + QStringLiteral(": ") + leeren.lastError().text());
            ++step.done;
            continue;
        }
        QFile file(source.filePath(tableFile(table)));
        openForReading(file);
        MetaReader reader(file, tableFile(table));
        loadTableMeta(sql, reader, accepted, table == documentTable ? documentTable : QString(), [&](qint64 rows) {
            if (rows % rowsPerTick == 0)
                step.tick(QStringLiteral("Tabelle %1: %2 Zeilen").arg(table).arg(rows));
            return true;
        });
        summary.rows += reader.rowsRead();
        ++summary.tables;
        ++step.done;
    }
    QSqlQuery update(sql);
    update.prepare(QStringLiteral("UPDATE artefact SET artefact = ? WHERE artefactID = ?"));
    for (const Document &d : docs) {
        step.tick(QStringLiteral("Dokument ") + d.file);
        QFile file(source.filePath(d.file));
        openForReading(file);
        update.bindValue(0, file.readAll());
        update.bindValue(1, d.id);
        if (!update.exec())
            throw AppError(QStringLiteral("Abbruch tabellenData bei: ") + d.file + QStringLiteral(": ") +
                           update.lastError().text());
        ++summary.documents;
        ++step.done;
    }
    // Orders of an older set carry no payment reference column.
    zahlungsReferenzenNachtragen(db);
    step.tick(QStringLiteral("Speichern"));
    transaction.commit();
    return summary;
}

BackupSummary BackupSet::backupToFtp(DbConnection &db, const FtpAccount &account, const BackupProgress &progress)
{
    FtpClient ftp(account);
    ftp.connect();
    QTemporaryDir temp;
    if (!temp.isValid())
        throw AppError(QStringLiteral("Kein temporäres Verzeichnis: ") + temp.errorString());
    const BackupSummary summary = backupToDirectory(db, temp.path(), progress);
    QStringList files;
    for (const QString &table : backupTables())
        files << tableFile(table);
    const QStringList docs = documentFiles(temp.path());
    Step step{progress, int(files.size() + docs.size())};
    for (const QString &name : files + docs) {
        step.tick(QStringLiteral("Übertragen ") + name);
        try {
            ftp.put(name, QDir(temp.path()).filePath(name));
        } catch (const AppError &e) {
            const bool table = step.done < files.size();
            throw AppError((table ? QStringLiteral("Abbruch BLOB bei: ") : QStringLiteral("Abbruch tabellenData bei: ")) +
                           name + QStringLiteral(" (") + e.message() + QLatin1Char(')'));
        }
        ++step.done;
    }
    ftp.disconnect();
    return summary;
}

BackupSummary BackupSet::restoreFromFtp(DbConnection &db, const FtpAccount &account, const BackupProgress &progress)
{
    QTemporaryDir temp;
    if (!temp.isValid())
        throw AppError(QStringLiteral("Kein temporäres Verzeichnis: ") + temp.errorString());
    {
        FtpClient ftp(account);
        ftp.connect();
        const QStringList tables = backupTables();
        Step step{progress, int(tables.size())};
        for (const QString &table : tables) {
            step.tick(QStringLiteral("Holen ") + tableFile(table));
            try {
                ftp.get(tableFile(table), QDir(temp.path()).filePath(tableFile(table)));
            } catch (const AppError &e) {
                // An older set has no payments file; restoreFromDirectory tells it from a
                // broken transfer by the orders file.
                if (table == QLatin1String("zahlungen")) {
                    QFile::remove(QDir(temp.path()).filePath(tableFile(table)));
                    ++step.done;
                    continue;
                }
                throw AppError(QStringLiteral("Abbruch BLOB bei: ") + tableFile(table) + QStringLiteral(" (") +
                               e.message() + QLatin1Char(')'));
            }
            ++step.done;
        }
        const QStringList docs = documentFiles(temp.path());
        Step docStep{progress, int(docs.size())};
        for (const QString &name : docs) {
            docStep.tick(QStringLiteral("Holen ") + name);
            try {
                ftp.get(name, QDir(temp.path()).filePath(name));
            } catch (const AppError &e) {
                throw AppError(QStringLiteral("Abbruch tabellenData bei: ") + name + QStringLiteral(" (") +
                               e.message() + QLatin1Char(')'));
            }
            ++docStep.done;
        }
    }
    return restoreFromDirectory(db, temp.path(), progress);
}
