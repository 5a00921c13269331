/*
 * Writes database backups as one text file per table and one file per stored document, into a
 * directory or onto an FTP server, and restores them. A place holds two slots told apart by file
 * prefix; each slot has a list with every file's size and SHA-256, written first as an unfinished
 * mark and complete only at the end, so a new backup never overwrites the newest complete set and
 * a restore picks the newest complete slot. Restore checks sizes and headers first, then loads
 * everything in one transaction, comparing checksums while reading. FTP work goes through a
 * temporary directory.
 */
#include "backup/backupSet.h"

#include "backup/metaFormat.h"
#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbErrorText.h"
#include "data/offeneSummen.h"
#include "data/rechnungFaelligkeit.h"
#include "data/uebersichtSummen.h"
#include "data/zahlungsReferenz.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <array>
#include <optional>

namespace {

// Compared with each table's name to pass the document column name to the meta writer and loader,
// and to find the file listing the documents.
const QString documentTable = QStringLiteral("artefact");
const QString listName = QStringLiteral("inhalt.txt");
// Index 0 and 1 are the two slots; 1 - slot is always the other one.
const std::array<QString, 2> slotPrefixes = {QStringLiteral("satz-a."), QStringLiteral("satz-b.")};

// Progress is reported every this many rows, which is also how often a cancel is seen.
constexpr qint64 rowsPerTick = 2000;

// Counts finished files against a total and passes both to the progress callback; a false answer
// ends the whole operation with AppError "Abgebrochen". When progress tests false, tick reports
// nothing and never cancels. The reference means a Step must not outlive the callback it was
// given.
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

bool isTableFile(const QString &name)
{
    // chopped(4) strips ".txt", so only names of known tables count: a document file
    // "artefact_5.txt" gives "artefact_5", which is no table, and is reported as a document.
    return name.endsWith(QLatin1String(".txt")) && backupTables().contains(name.chopped(4));
}

// Table files and documents are told apart in transfer messages.
QString transferAbort(const QString &name, const QString &shownName, const QString &why)
{
    return (isTableFile(name) ? QStringLiteral("Abbruch tabellenData bei: ") : QStringLiteral("Abbruch BLOB bei: ")) +
           shownName + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')'));
}

void openForReading(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Datei ") + QDir::toNativeSeparators(file.fileName()) +
                       QStringLiteral(" kann nicht gelesen werden: ") + file.errorString());
}

void commitFile(QSaveFile &file)
{
    if (!file.commit())
        throw AppError(QStringLiteral("Datei ") + QDir::toNativeSeparators(file.fileName()) +
                       QStringLiteral(" kann nicht geschrieben werden: ") + file.errorString());
}

void writeSmallFile(const QString &path, const QByteArray &bytes)
{
    // A failed open skips the write; the commit then fails, so commitFile throws with the file's
    // error.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    commitFile(file);
}

// --- the list of a set: every file with size and SHA-256, written last --------------------

struct ListedFile
{
    QString name;
    qint64 size = 0;
    QByteArray sha256;  // hex
};

struct FileList
{
    bool complete = false;
    qint64 number = 0;
    QString written;
    QVector<ListedFile> files;

    // A linear search by name; lists hold one entry per file of a set.
    const ListedFile *find(const QString &name) const
    {
        for (const ListedFile &f : files)
            if (f.name == name)
                return &f;
        return nullptr;
    }

    QByteArray toBytes() const
    {
        // Format: a "SICHERUNG <number> <written>" line, one "DATEI <size> <hex hash> <name>" line
        // per file, and "ENDE <count>", each ending in CRLF. The name comes last so that it may
        // contain spaces.
        QByteArray out = "SICHERUNG " + QByteArray::number(number) + ' ' + written.toUtf8() + "\r\n";
        for (const ListedFile &f : files)
            out += "DATEI " + QByteArray::number(f.size) + ' ' + f.sha256 + ' ' + f.name.toUtf8() + "\r\n";
        out += "ENDE " + QByteArray::number(files.size()) + "\r\n";
        return out;
    }

    // What a slot holds while its files are being written: a list that is never complete.
    static QByteArray unfinished(qint64 number) { return "SICHERUNG " + QByteArray::number(number) + " UNFERTIG\r\n"; }

    // Anything that is not a whole list (cut, unfinished, changed by hand) is incomplete.
    static FileList parse(const QByteArray &bytes)
    {
        // Exactly 64 lower-case hex digits, the form toHex produces.
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        FileList l;
        bool ended = false;
        bool first = true;
        for (const QByteArray &raw : bytes.split('\n')) {
            // trimmed also removes the CR of each CRLF line end.
            const QByteArray line = raw.trimmed();
            if (line.isEmpty())
                continue;
            const QList<QByteArray> w = line.split(' ');
            bool ok = true;
            if (ended) {
                ok = false;
            } else if (first) {
                // The first line must be SICHERUNG with at least two more words. The unfinished
                // mark "SICHERUNG 7 UNFERTIG" passes here with number 7 and written "UNFERTIG",
                // but without an ENDE line it stays incomplete.
                ok = w.size() >= 3 && w[0] == "SICHERUNG";
                l.number = ok ? w[1].toLongLong(&ok) : 0;
                l.written = QString::fromUtf8(w.value(2));
            } else if (w[0] == "DATEI" && w.size() >= 4) {
                ListedFile f;
                f.size = w[1].toLongLong(&ok);
                f.sha256 = w[2];
                // The name is the rest of the line after three words and three spaces: for "DATEI
                // 12 <64 hex> a b.txt" that is 5 + 2 + 64 + 3 = 74, and mid(74) gives "a b.txt".
                f.name = QString::fromUtf8(line.mid(w[0].size() + w[1].size() + w[2].size() + 3));
                ok = ok && hex.match(QString::fromLatin1(f.sha256)).hasMatch();
                // Appended before ok is looked at; a failed line returns at once with complete
                // false, so the entry is never trusted.
                l.files.append(f);
            } else if (w[0] == "ENDE" && w.size() == 2) {
                // ENDE must give the number of DATEI lines read; once it has, any further
                // non-empty line fails the list through the ended branch.
                ended = w[1].toLongLong(&ok) == l.files.size() && ok;
            } else {
                ok = false;
            }
            first = false;
            if (!ok) {
                l.complete = false;
                return l;
            }
        }
        // Needs the ENDE line and a positive number; empty input never sets ended and so is
        // incomplete.
        l.complete = ended && l.number > 0;
        return l;
    }
};

using SlotLists = std::array<std::optional<FileList>, 2>;

// Returns the index of the complete list with the highest number, -1 if none; on equal numbers
// slot 0 is kept because the comparison is strict.
int newestComplete(const SlotLists &lists)
{
    int best = -1;
    for (int i = 0; i < 2; ++i)
        if (lists[i] && lists[i]->complete && (best < 0 || lists[i]->number > lists[best]->number))
            best = i;
    return best;
}

// The slot a restore reads: the newest complete one; -1 for a set from before the
// slots. A newer unfinished backup is mentioned, an unfinished one alone refused.
int slotToRestore(const SlotLists &lists, const QString &where, QStringList &warnings)
{
    // Neither slot has a list file: a set without slots, restored from unprefixed names without
    // any size or checksum check.
    if (!lists[0] && !lists[1]) {
        warnings << QStringLiteral("Die Sicherung hat kein Inhaltsverzeichnis (ältere Programmversion): ob alle "
                                   "Dateien zum selben Stand gehören, konnte nicht geprüft werden.");
        return -1;
    }
    const int best = newestComplete(lists);
    if (best < 0)
        throw AppError(QStringLiteral("Die Sicherung ") + where +
                       QStringLiteral(" ist unvollständig (abgebrochen oder noch nicht fertig) und es gibt keine "
                                      "frühere vollständige Sicherung: nichts wiederhergestellt"));
    // Any list numbered above the one chosen, in practice an unfinished later backup, is reported;
    // its written time is parsed as ISO and shown as day and minute.
    for (const auto &l : lists)
        if (l && l->number > lists[best]->number)
            warnings << QStringLiteral("Die letzte Sicherung (Nr. %1) wurde nicht beendet; wiederhergestellt wurde die "
                                       "vorherige (Nr. %2 vom %3 UTC).")
                            .arg(l->number)
                            .arg(lists[best]->number)
                            .arg(QDateTime::fromString(lists[best]->written, Qt::ISODate)
                                     .toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    return best;
}

// The slot a backup writes: never the one holding the newest complete set.
int slotToWrite(const SlotLists &lists, qint64 &number)
{
    // The new number is one above the highest in either slot, unfinished ones included. Slot a
    // complete 5, slot b unfinished 6: number 7, newest complete is 0, so slot b is overwritten;
    // with no lists at all, number 1 into slot a.
    number = 1;
    for (const auto &l : lists)
        if (l)
            number = std::max(number, l->number + 1);
    const int best = newestComplete(lists);
    return best < 0 ? 0 : 1 - best;
}

// A missing file gives no list; a file present but unreadable throws; a readable one always gives
// a list, complete or not.
std::optional<FileList> readLocalList(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    openForReading(file);
    return FileList::parse(file.readAll());
}

// Passes bytes through to another device and keeps their count and SHA-256.
class HashingDevice : public QIODevice
{
public:
    // Opens itself at construction; the inner device must already be open in a matching mode and
    // outlive this object.
    HashingDevice(QIODevice &inner, OpenMode mode) : m_inner(inner) { open(mode); }
    qint64 bytes() const { return m_size; }
    QByteArray sha256() const { return m_hash.result().toHex(); }

protected:
    // Only bytes actually read are hashed and counted, so after reading to the end the hash covers
    // the whole inner file.
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = m_inner.read(data, max);
        if (n > 0) {
            m_hash.addData(QByteArrayView(data, n));
            m_size += n;
        }
        return n;
    }
    qint64 writeData(const char *data, qint64 len) override
    {
        // A short or failed inner write is an error and is not hashed, so count and hash only hold
        // bytes the inner device took.
        if (m_inner.write(data, len) != len) {
            setErrorString(m_inner.errorString());
            return -1;
        }
        m_hash.addData(QByteArrayView(data, len));
        m_size += len;
        return len;
    }
    // Sequential, so no seek can reorder the bytes the hash has seen.
    bool isSequential() const override { return true; }

private:
    QIODevice &m_inner;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_size = 0;
};

// Where a set's files are: a directory, the slot's prefix, and its list when it has one.
struct SetPlace
{
    QDir dir;
    QString prefix;
    std::optional<FileList> list;

    // path is the file on disk; shown is the prefixed name without directory, used in messages and
    // also in FTP remote names.
    QString path(const QString &name) const { return dir.filePath(prefix + name); }
    QString shown(const QString &name) const { return prefix + name; }

    // A file of a listed set must be listed; its size is checked before it is used.
    const ListedFile *listed(const QString &name) const
    {
        // A set without a list has nothing to check against, so every file passes unchecked.
        if (!list)
            return nullptr;
        const ListedFile *f = list->find(name);
        if (!f)
            throw AppError(QStringLiteral("Datei ") + shown(name) +
                           QStringLiteral(" fehlt im Inhaltsverzeichnis der Sicherung"));
        return f;
    }
    void checkSize(const QString &name) const
    {
        const ListedFile *f = listed(name);
        // Sizes are only compared for files that exist; a missing file is reported when it is
        // opened.
        if (f && QFileInfo(path(name)).exists() && QFileInfo(path(name)).size() != f->size)
            throw changed(name);
    }
    AppError changed(const QString &name) const
    {
        return AppError(QStringLiteral("Datei ") + shown(name) +
                        QStringLiteral(" ist nicht mehr so, wie sie gesichert wurde (Grösse oder Prüfsumme "
                                       "verschieden): Sicherung nicht wiederhergestellt"));
    }
    void checkHash(const QString &name, qint64 size, const QByteArray &sha256) const
    {
        const ListedFile *f = listed(name);
        // Both size and hash must match the list; checked after the file has been read in full.
        if (f && (f->size != size || f->sha256 != sha256))
            throw changed(name);
    }
};

struct Document
{
    QString id;
    QString file;
};

// Reads the document table's file: which documents the set holds. Classic files name
// every row; exact files mark the rows that have bytes.
QVector<Document> readDocuments(const SetPlace &place)
{
    // The document file names come from the document table's own file, read with the slot's
    // prefix.
    QFile file(place.path(tableFile(documentTable)));
    openForReading(file);
    MetaReader reader(file, place.shown(tableFile(documentTable)));
    const MetaHeader h = reader.readHeader(backupTableList());
    const int idIndex = h.columns.indexOf(QStringLiteral("artefactID"));
    const int typIndex = h.columns.indexOf(QStringLiteral("artefactTyp"));
    const int blobIndex = h.columns.indexOf(QStringLiteral("artefact"));
    QVector<Document> docs;
    // Without the id or type column there is no way to name document files, so the set is taken to
    // have none.
    if (idIndex < 0 || typIndex < 0)
        return docs;
    MetaRow row;
    while (reader.nextRow(row)) {
        // In an exact file a row whose document column is null, or a file without that column, has
        // no bytes and so no document file.
        if (h.exact && (blobIndex < 0 || row[blobIndex].isNull()))
            continue;
        const QString id = row[idIndex].toString();
        // documentFileName throws for an id or type that would not make a valid file name.
        docs.append({id, BackupSet::documentFileName(id, row[typIndex].toString())});
    }
    return docs;
}

// Writes a whole set into a slot of dir: the unfinished mark, the files, the list last.
FileList writeSet(DbConnection &db, const QDir &target, const QString &prefix, qint64 number,
                  const BackupProgress &progress, BackupSummary &summary)
{
    // The slot reads as incomplete from here until the list is rewritten at the end, so a cancel
    // or crash in between leaves the other slot as the one to restore.
    writeSmallFile(target.filePath(prefix + listName), FileList::unfinished(number));
    const QStringList tables = backupTables();
    // One transaction spans every read of tables and documents below; it is never committed here.
    DbTransaction snapshot(db);
    const QSqlDatabase sql = db.database();
    FileList list;
    list.number = number;

    // The documents are counted first so the progress knows its total.
    QVector<QPair<QString, QString>> docs;
    {
        QSqlQuery q(sql);
        if (!q.exec(QStringLiteral("SELECT artefactID, artefactTyp FROM artefact WHERE artefact IS NOT NULL")))
            throw AppError(QStringLiteral("Die gespeicherten Dokumente können nicht gelesen werden. ") +
                           dbErrorMessage(q.lastError()));
        while (q.next())
            docs.append({q.value(0).toString(), q.value(1).toString()});
    }
    // One step per table file and per document; the count from the query above fixes the document
    // part of the total.
    Step step{progress, int(tables.size() + docs.size())};
    for (const QString &table : tables) {
        step.tick(QStringLiteral("Tabelle ") + table);
        QSaveFile file(target.filePath(prefix + tableFile(table)));
        // A failed open is reported through commitFile, whose commit then fails and throws with
        // the file's error.
        if (!file.open(QIODevice::WriteOnly))
            commitFile(file);
        // Unbuffered, so each write goes straight through to the file and the hash, and bytes()
        // and sha256() are final as soon as writeTableMeta returns.
        HashingDevice out(file, QIODevice::WriteOnly | QIODevice::Unbuffered);
        // Every 2000 rows the callback ticks (at 2000, 4000, …), which is also when a cancel is
        // noticed; the callback itself never stops the write.
        summary.rows += writeTableMeta(sql, table, out, table == documentTable ? documentTable : QString(),
                                       [&](qint64 rows) {
                                           if (rows % rowsPerTick == 0)
                                               step.tick(QStringLiteral("Tabelle %1: %2 Zeilen").arg(table).arg(rows));
                                           return true;
                                       });
        commitFile(file);
        list.files.append({tableFile(table), out.bytes(), out.sha256()});
        ++summary.tables;
        ++step.done;
    }
    QSqlQuery blob(sql);
    blob.setForwardOnly(true);
    // Documents are fetched one at a time by id, so only one document's bytes are in memory at
    // once.
    blob.prepare(QStringLiteral("SELECT artefact FROM artefact WHERE artefactID = ?"));
    for (const auto &doc : docs) {
        const QString name = BackupSet::documentFileName(doc.first, doc.second);
        step.tick(QStringLiteral("Dokument ") + name);
        blob.bindValue(0, doc.first);
        // A counted id that no longer yields a row aborts the backup with the document's name.
        if (!blob.exec() || !blob.next())
            throw AppError(QStringLiteral("Abbruch BLOB bei: ") + name);
        const QByteArray bytes = blob.value(0).toByteArray();
        QSaveFile file(target.filePath(prefix + name));
        // A failed open or write leaves the commit failing, so commitFile throws; otherwise the
        // commit after it stores the file.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0)
            commitFile(file);
        commitFile(file);
        list.files.append({name, bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()});
        ++summary.documents;
        ++step.done;
    }
    // A last chance to cancel before the slot's old documents are removed and the list is written.
    step.tick(QStringLiteral("fertig"));
    // Documents of the slot's older set that this one no longer has.
    for (const QString &old : target.entryList({prefix + QStringLiteral("artefact_*")}, QDir::Files))
        if (!list.find(old.mid(prefix.size())))
            QFile::remove(target.filePath(old));
    // Written in UTC as ISO text, the form slotToRestore parses back for its warning.
    list.written = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    list.complete = true;
    // Written last, replacing the unfinished mark; only from here on does the slot count as
    // complete.
    writeSmallFile(target.filePath(prefix + listName), list.toBytes());
    return list;
}

// Tables added after the first sets, each with the orders column that came with it: a set
// written before the table has no file for it, and its orders lack that column; a newer set
// without the file is broken and refused as such.
struct SpaetereTabelle
{
    const char *table;
    const char *auftragSpalte;
};
// Each entry pairs a later table with the orders column that came with it.
const SpaetereTabelle spaetereTabellen[] = {
    {"zahlungen", "zahlungsReferenz"},
    {"mahnungen", "mahnStufe"},
};

// Used where only the table's name is known, before any orders file is at hand.
bool kannInAelteremSatzFehlen(const QString &table)
{
    for (const SpaetereTabelle &t : spaetereTabellen)
        if (table == QLatin1String(t.table))
            return true;
    return false;
}

bool fehltInAelteremSatz(const SetPlace &place, const QString &table)
{
    const SpaetereTabelle *spaeter = nullptr;
    for (const SpaetereTabelle &t : spaetereTabellen)
        if (table == QLatin1String(t.table))
            spaeter = &t;
    // A present file is never missing, and a table not in the list is never allowed to be missing;
    // its absence then fails when the file is opened.
    if (!spaeter || QFileInfo::exists(place.path(tableFile(table))))
        return false;
    // An unreadable orders file gives false, so the missing table is then reported when its file
    // is opened.
    QFile file(place.path(tableFile(QStringLiteral("auftraege"))));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    MetaReader reader(file, place.shown(tableFile(QStringLiteral("auftraege"))));
    // The orders header is compared without case: a set whose orders lack the column was written
    // before the table existed.
    return !reader.readHeader(backupTableList()).columns.contains(QLatin1String(spaeter->auftragSpalte),
                                                                  Qt::CaseInsensitive);
}

BackupSummary restoreSet(DbConnection &db, const SetPlace &place, const BackupProgress &progress)
{
    const QStringList tables = backupTables();
    const QString accepted = backupTableList();
    const QSqlDatabase sql = db.database();
    db.connect();

    // Check what can be checked before anything changes; the checksums are compared
    // while the files load, inside the transaction.
    for (const QString &table : tables) {
        // Tables a set is allowed to lack are skipped here and emptied in the load below.
        if (fehltInAelteremSatz(place, table))
            continue;
        place.checkSize(tableFile(table));
        QFile file(place.path(tableFile(table)));
        openForReading(file);
        MetaReader reader(file, place.shown(tableFile(table)));
        const MetaHeader h = reader.readHeader(accepted);
        // The header must name the table its file stands for, so a renamed or swapped file is
        // refused before anything changes.
        if (h.table != table)
            throw AppError(QStringLiteral("File ") + place.shown(tableFile(table)) +
                           QStringLiteral(" beinhaltet eine falsche Tabellen angabe"));
        checkMetaColumns(sql, reader, h);
    }
    const QVector<Document> docs = readDocuments(place);
    // Every document file must exist, match its listed size and open before the transaction
    // begins.
    for (const Document &d : docs) {
        QFile file(place.path(d.file));
        if (!file.exists())
            throw AppError(QStringLiteral("Abbruch BLOB bei: ") + place.shown(d.file));
        place.checkSize(d.file);
        openForReading(file);
    }

    BackupSummary summary;
    Step step{progress, int(tables.size() + docs.size())};
    // Everything from here to the commit runs in one transaction; any throw skips the commit.
    DbTransaction transaction(db);
    // The kept sums (overview by month, open invoices) are counted once after the load
    // instead of row by row: a trigger per order cost more than the load itself.
    uebersichtSummenAussetzen(db);
    offeneSummenAussetzen(db);
    for (const QString &table : tables) {
        step.tick(QStringLiteral("Tabelle ") + table);
        if (fehltInAelteremSatz(place, table)) {
            // The restored orders have no payments or reminders of the replaced database.
            QSqlQuery leeren(sql);
            // The table is emptied, so none of the replaced database's rows remain linked to the
            // restored orders.
            if (!leeren.exec(QStringLiteral("DELETE FROM ") + table))
                throw AppError(QStringLiteral("Tabelle ") + table + QStringLiteral(": ") + dbErrorMessage(leeren.lastError()));
            ++step.done;
            continue;
        }
        QFile file(place.path(tableFile(table)));
        openForReading(file);
        // The loader reads through the hashing device, so the checksum covers exactly what was
        // loaded plus the rest read below.
        HashingDevice in(file, QIODevice::ReadOnly);
        MetaReader reader(in, place.shown(tableFile(table)));
        loadTableMeta(sql, reader, accepted, table == documentTable ? documentTable : QString(), [&](qint64 rows) {
            if (rows % rowsPerTick == 0)
                step.tick(QStringLiteral("Tabelle %1: %2 Zeilen").arg(table).arg(rows));
            return true;
        });
        // Reads whatever the loader left, so the size and hash cover the whole file even if the
        // loader stopped before its end.
        in.readAll();
        // A mismatch throws inside the transaction, so no restored rows are committed.
        place.checkHash(tableFile(table), in.bytes(), in.sha256());
        summary.rows += reader.rowsRead();
        ++summary.tables;
        ++step.done;
    }
    QSqlQuery update(sql);
    // Each document's bytes go into the row the table load already inserted with that id.
    update.prepare(QStringLiteral("UPDATE artefact SET artefact = ? WHERE artefactID = ?"));
    for (const Document &d : docs) {
        step.tick(QStringLiteral("Dokument ") + d.file);
        QFile file(place.path(d.file));
        openForReading(file);
        const QByteArray bytes = file.readAll();
        // Checked before the bytes are stored, against the list's size and hash.
        place.checkHash(d.file, bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        update.bindValue(0, bytes);
        update.bindValue(1, d.id);
        if (!update.exec())
            throw AppError(QStringLiteral("Abbruch BLOB bei: ") + place.shown(d.file) + QStringLiteral(": ") +
                           dbErrorMessage(update.lastError()));
        ++summary.documents;
        ++step.done;
    }
    // Orders of an older set carry no payment reference or due date column.
    zahlungsReferenzenNachtragen(db);
    faelligkeitenNachtragen(db);
    // Nor the paid sums, which follow from the payments restored with them.
    bezahltRappenNachtragen(db);
    // The kept sums are built last, from the restored rows and the columns filled in just above.
    uebersichtSummenEinrichten(db);
    offeneSummenEinrichten(db);
    // A last chance to cancel before the commit makes the restore final.
    step.tick(QStringLiteral("Speichern"));
    transaction.commit();
    return summary;
}

QDir existingDirectory(const QString &dir)
{
    const QDir d(dir);
    if (!d.exists())
        throw AppError(QStringLiteral("Verzeichnis ") + QDir::toNativeSeparators(dir) + QStringLiteral(" nicht gefunden"));
    return d;
}

SlotLists localLists(const QDir &dir)
{
    SlotLists lists;
    for (int i = 0; i < 2; ++i)
        lists[i] = readLocalList(dir.filePath(slotPrefixes[i] + listName));
    return lists;
}

} // namespace

QString BackupSet::documentFileName(const QString &id, const QString &typ)
{
    // The id is an optional minus and 1 to 19 digits, the type 1 to 16 letters or digits, so a
    // name like "artefact_42.pdf" can hold no path separator or extra dot.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,19}$"));
    if (!number.match(id).hasMatch() || !safe.match(typ).hasMatch())
        throw AppError(QStringLiteral("Ungültiger Dokumentname: artefact_") + id + QLatin1Char('.') + typ);
    return QStringLiteral("artefact_") + id + QLatin1Char('.') + typ;
}

QStringList BackupSet::documentFiles(const QString &dir, const QString &prefix)
{
    QStringList names;
    // With no list, readDocuments checks nothing against sizes or hashes.
    for (const Document &d : readDocuments(SetPlace{QDir(dir), prefix, std::nullopt}))
        names << d.file;
    return names;
}

BackupSummary BackupSet::backupToDirectory(DbConnection &db, const QString &dir, const BackupProgress &progress)
{
    const QDir target = existingDirectory(dir);
    qint64 number = 0;
    // The number and slot come from the lists already in the directory.
    const int slot = slotToWrite(localLists(target), number);
    BackupSummary summary;
    // The list writeSet returns is not needed here; summary is filled in while it writes.
    writeSet(db, target, slotPrefixes[slot], number, progress, summary);
    return summary;
}

BackupSummary BackupSet::restoreFromDirectory(DbConnection &db, const QString &dir, const BackupProgress &progress)
{
    const QDir source = existingDirectory(dir);
    const SlotLists lists = localLists(source);
    QStringList warnings;
    const int slot = slotToRestore(lists, QStringLiteral("in ") + QDir::toNativeSeparators(dir), warnings);
    // Slot -1 means no prefix and no list: the files are read under their plain names, unchecked.
    SetPlace place{source, slot < 0 ? QString() : slotPrefixes[slot], slot < 0 ? std::nullopt : lists[slot]};
    BackupSummary summary = restoreSet(db, place, progress);
    // Only the slot choice gives warnings, so they are set on the summary the restore returns.
    summary.warnings = warnings;
    return summary;
}

namespace {

SlotLists serverLists(FtpClient &ftp, const QDir &temp)
{
    SlotLists lists;
    for (int i = 0; i < 2; ++i) {
        const QString name = slotPrefixes[i] + listName;
        // A failed download may leave a partial file; removing it makes readLocalList see no list
        // for that slot.
        if (ftp.tryGet(name, temp.filePath(name)))
            lists[i] = readLocalList(temp.filePath(name));
        else
            QFile::remove(temp.filePath(name));
    }
    return lists;
}

QString temporaryPath(const QTemporaryDir &temp)
{
    if (!temp.isValid())
        throw AppError(QStringLiteral("Kein temporäres Verzeichnis: ") + temp.errorString());
    return temp.path();
}

} // namespace

BackupSummary BackupSet::backupToFtp(DbConnection &db, const FtpAccount &account, const BackupProgress &progress)
{
    FtpClient ftp(account);
    ftp.connect();
    QTemporaryDir temp;
    const QDir local(temporaryPath(temp));
    qint64 number = 0;
    // The server's lists decide the slot and number; their local copies are removed once the
    // choice is made.
    const QString prefix = slotPrefixes[slotToWrite(serverLists(ftp, local), number)];
    for (const QString &prefixed : slotPrefixes)
        QFile::remove(local.filePath(prefixed + listName));

    BackupSummary summary;
    // The whole set is written into the temporary directory first, including the slot's complete
    // list.
    const FileList list = writeSet(db, local, prefix, number, progress, summary);
    const QString unfinished = local.filePath(QStringLiteral("unfertig.txt"));
    // A separate unfinished mark is needed for the upload because the local list file is already
    // complete.
    writeSmallFile(unfinished, FileList::unfinished(number));

    // The slot is marked unfinished first and listed last, so a connection lost in
    // between leaves the server's previous set the one to restore.
    Step step{progress, int(list.files.size() + 2)};
    // Upload errors are rethrown with the remote name: list uploads (empty name) as a plain abort,
    // table and document files through transferAbort.
    auto put = [&](const QString &remote, const QString &localFile, const QString &name) {
        step.tick(QStringLiteral("Übertragen ") + remote);
        try {
            ftp.put(remote, localFile);
        } catch (const AppError &e) {
            throw AppError(name.isEmpty() ? QStringLiteral("Abbruch bei: ") + remote + QStringLiteral(" (") +
                                                e.message() + QLatin1Char(')')
                                          : transferAbort(name, remote, e.message()));
        }
        ++step.done;
    };
    put(prefix + listName, unfinished, QString());
    for (const ListedFile &f : list.files)
        put(prefix + f.name, local.filePath(prefix + f.name), f.name);
    // The complete list replaces the unfinished mark on the server only after every file is up.
    put(prefix + listName, local.filePath(prefix + listName), QString());
    ftp.disconnect();
    return summary;
}

BackupSummary BackupSet::restoreFromFtp(DbConnection &db, const FtpAccount &account, const BackupProgress &progress)
{
    QTemporaryDir temp;
    const QDir local(temporaryPath(temp));
    QStringList warnings;
    {
        // The FTP client lives only in this block; the restore below reads the downloaded files
        // alone.
        FtpClient ftp(account);
        ftp.connect();
        const SlotLists lists = serverLists(ftp, local);
        const int slot = slotToRestore(lists, QStringLiteral("auf dem Server"), warnings);
        auto get = [&](const QString &remote, const QString &name) {
            try {
                ftp.get(remote, local.filePath(remote));
            } catch (const AppError &e) {
                throw AppError(transferAbort(name, remote, e.message()));
            }
        };
        if (slot >= 0) {
            // Only the chosen slot's list stays, so the restore below reads that slot.
            QFile::remove(local.filePath(slotPrefixes[1 - slot] + listName));
            const QString prefix = slotPrefixes[slot];
            // One step per file named in the chosen slot's list.
            Step step{progress, int(lists[slot]->files.size())};
            for (const ListedFile &f : lists[slot]->files) {
                step.tick(QStringLiteral("Holen ") + prefix + f.name);
                get(prefix + f.name, f.name);
                ++step.done;
            }
        } else {
            // No lists on the server: a set without slots, fetched as every table file under its
            // plain name, then the documents its document table names.
            const QStringList tables = backupTables();
            Step step{progress, int(tables.size())};
            for (const QString &table : tables) {
                step.tick(QStringLiteral("Holen ") + tableFile(table));
                // An older set has no file for a table added later; the restore tells it
                // from a broken transfer by the orders file.
                if (kannInAelteremSatzFehlen(table)) {
                    // A later table that is not on the server leaves no partial file behind, so
                    // the restore sees it as missing and checks the orders file.
                    if (!ftp.tryGet(tableFile(table), local.filePath(tableFile(table))))
                        QFile::remove(local.filePath(tableFile(table)));
                } else
                    get(tableFile(table), tableFile(table));
                ++step.done;
            }
            // Read from the just-downloaded document table file, with no prefix.
            const QStringList docs = documentFiles(local.path());
            Step docStep{progress, int(docs.size())};
            for (const QString &name : docs) {
                docStep.tick(QStringLiteral("Holen ") + name);
                get(name, name);
                ++docStep.done;
            }
        }
    }
    // The warnings this restore gives are replaced by those from the server's lists, which alone
    // saw an unfinished server slot.
    BackupSummary summary = restoreFromDirectory(db, local.path(), progress);
    summary.warnings = warnings;
    return summary;
}
