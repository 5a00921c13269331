#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class DbQuery;
class QIODevice;

// The table file format of backups and initial data ("META"), in two flavours:
//  - exact: UTF-8 with a byte-order mark; texts keep every character, NULL stays NULL,
//    numbers and dates keep the database's own spelling; the file ends with "END <rows>"
//    so that a cut file is noticed. This is what the writer produces.
//  - classic: Windows-1252 without a byte-order mark, "^" for ",", backslash-n for a line
//    break, no NULL. Still read, so that older backups and initial data files load.
// docs/meta-format.md describes both with examples.

// The tables of a backup set, in the order they are written and restored.
QStringList backupTables();
// The accepted-table list: every table name between blanks.
QString backupTableList();

// A parsed header line: "META tools NEW 0,toolID,name".
struct MetaHeader
{
    QString table;
    QString mode;        // "NEW", another word (update by key) or empty (only empties the table)
    int keyCount = 0;    // 0 for NEW and for a missing mode
    QStringList columns;
    bool exact = false;  // written in the exact flavour
};

// One data line's values; a null QVariant is SQL NULL (exact flavour only). A value of
// the document column that is present in a separate file is the BLOB marker.
using MetaRow = QVector<QVariant>;
extern const QString metaBlobMarker;

// Reads a META file line by line from a device, so that a table of a million rows never
// sits in memory as a whole. Errors are AppError with the German message; source names
// the file or address in them.
class MetaReader
{
public:
    MetaReader(QIODevice &device, const QString &source);
    ~MetaReader();
    MetaReader(const MetaReader &) = delete;
    MetaReader &operator=(const MetaReader &) = delete;

    // Reads and checks line 1: META or METAPART, a table from the accepted list.
    const MetaHeader &readHeader(const QString &accepted);
    // The next data line, checked against the column count; false at the end (and then
    // the exact flavour's end line has been seen and its row count matches).
    bool nextRow(MetaRow &row);
    qint64 rowsRead() const { return m_rows; }
    // The line of the file read last (1 is the header).
    qint64 lineNumber() const { return m_lineNo; }
    // Refuses the file: AppError "Datei <source>, Zeile <line>: <what>".
    [[noreturn]] void fail(const QString &what) const;

private:
    bool nextRawLine(const char *&start, int &length);
    bool nextLine(QString &line);
    void parseExact(const char *data, int size, MetaRow &row) const;
    MetaRow parseClassic(const QString &line) const;

    QIODevice &m_device;
    QString m_source;
    MetaHeader m_header;
    QByteArray m_buffer;
    int m_pos = 0;
    // Where the search for the end of the current line goes on after more bytes came in.
    int m_scan = 0;
    bool m_deviceAtEnd = false;
    bool m_endSeen = false;
    qint64 m_lineNo = 0;
    qint64 m_rows = 0;
};

// Writes every row of "SELECT * FROM table" (read inside the caller's transaction, if
// any) as an exact META file. blobColumn (may be empty) is written as the BLOB marker or
// NULL; its bytes travel separately. onRow may be used to cancel: false stops with
// AppError. Returns the number of rows.
qint64 writeTableMeta(const QSqlDatabase &db, const QString &table, QIODevice &out,
                      const QString &blobColumn = QString(), const std::function<bool(qint64)> &onRow = {});

// Limits a load to some rows of the table, e.g. one user's: a replacing load deletes only
// the rows matching condition, an update changes only those. condition is SQL built by
// the caller from fixed column names, with "?" for each of values (bound, never text).
struct MetaScope
{
    QString condition;
    QVariantList values;
};

// The table's own names of the header's columns, in header order, checked before any
// statement is built from them: a name that is not a column of the table, or a column
// named twice, refuses the file with its line ("Unbekannte Table = ...").
QStringList checkMetaColumns(const QSqlDatabase &db, const MetaReader &reader, const MetaHeader &header);

// Loads a META file into its table through db, which should be inside a transaction for
// the load to be all or nothing: NEW (or no mode) replaces the rows, another mode updates
// rows by their first keyCount columns. The columns are checked against the table before
// any row changes. A BLOB marker and, in the document column of a classic file, NULL are
// loaded as NULL for the caller to fill. adjustRow may change each row's values before
// they are bound. scope (when given) keeps the rows outside it as they are. Returns the
// table name of the header.
QString loadTableMeta(const QSqlDatabase &db, MetaReader &reader, const QString &accepted,
                      const QString &blobColumn = QString(), const std::function<bool(qint64)> &onRow = {},
                      const std::function<void(MetaRow &)> &adjustRow = {}, const MetaScope *scope = nullptr);

// Text-level forms on the program's general query: the META text of a table, and the
// load of a META text (a leading U+FEFF marks the exact flavour).
QString tableToMeta(DbQuery &query, const QString &table);
QString metaToTable(DbQuery &query, const QString &text, const QString &accepted, const QString &source);

// Bytes to text for a file: UTF-8 behind a byte-order mark (kept as U+FEFF), Windows-1252 otherwise.
QString decodeMetaBytes(const QByteArray &bytes);
QByteArray encodeMetaText(const QString &text);

// Classic value reading: backslash-n to CR LF, backslash-quote to quote,
// "^" to ",", then the quotes around a quoted value removed.
QString unescapeMetaValue(QString value);
