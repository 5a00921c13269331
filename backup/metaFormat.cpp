/*
 * Converts database tables to and from the line-based META text used for backups. writeTableMeta
 * selects every row and writes a UTF-8 byte order mark, a "META <table> NEW 0,<columns>" header,
 * one comma-separated line per row with quoted, escaped texts, and an "END <count>" trailer.
 * MetaReader buffers a device, splits it into lines, reads the header and then the rows: a leading
 * byte order mark selects the exact UTF-8 format with a checked END count, otherwise lines are
 * classic cp1252 with "^" for commas. loadTableMeta matches the header against the table's
 * catalogue, empties or updates the table and binds each row through RowStatement. tableToMeta and
 * metaToTable run the same path through in-memory buffers.
 */
#include "backup/metaFormat.h"

#include "core/appError.h"
#include "core/rexxUtilities.h"
#include "core/textUtils.h"
#include "data/dbConnection.h"
#include "data/dbErrorText.h"
#include "data/dbQuery.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <QStringDecoder>
#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

// Stands for a blob column's content, which the file never carries: the writer puts it where a
// blob is not NULL, and parseExact turns a bare BLOB back into these bytes, which the loader binds
// as NULL.
const QString metaBlobMarker = QStringLiteral("BLOB");

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF", 3);
const QChar bomChar(0xFEFF);

// The characters for bytes 0x80 to 0x9F, indexed by byte minus 0x80; every other byte maps to the
// code point of the same number.
const char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One QChar per byte, so the result has exactly as many characters as there are bytes: byte 0xE4
// becomes U+00E4, and a byte from 0x80 to 0x9F is looked up in the table.
QString fromCp1252(const char *data, int size)
{
    QString s(size, Qt::Uninitialized);
    QChar *out = s.data();
    for (int i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(cp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return s;
}

// The inverse of fromCp1252: characters below 0x80 or from 0xA0 to 0xFF keep their number, the
// rest are searched in the table, and anything not found becomes '?', so such text loses
// characters and a surrogate pair becomes two '?'.
QByteArray toCp1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (cp1252High[i] == u)
                mapped = static_cast<char>(0x80 + i);
        out.append(mapped);
    }
    return out;
}

// Writes UTF-8 and escapes exactly backslash, quote, LF and CR, so a value never spans lines and
// never closes its quotes early; parseExact undoes these. Example: it's becomes 'it\'s'.
void appendQuoted(QByteArray &out, const QString &text)
{
    out.append('\'');
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        switch (c) {
        case '\\': out.append("\\\\", 2); break;
        case '\'': out.append("\\'", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        default: out.append(c);
        }
    }
    out.append('\'');
}

// NULL stays bare, texts and bytes are quoted (bytes read as UTF-8), booleans become 1 or 0,
// integers decimal, floating values the shortest text that reads back to the same double, dates
// and times ISO text. Any other type throws with the column name, so no line is written that the
// reader could not parse back.
void appendValue(QByteArray &out, const QVariant &v, const QString &column)
{
    if (v.isNull()) {
        out.append("NULL", 4);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString: appendQuoted(out, v.toString()); return;
    case QMetaType::QByteArray: appendQuoted(out, QString::fromUtf8(v.toByteArray())); return;
    case QMetaType::Bool: out.append(v.toBool() ? '1' : '0'); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar: out.append(QByteArray::number(v.toLongLong())); return;
    case QMetaType::ULongLong: out.append(QByteArray::number(v.toULongLong())); return;
    case QMetaType::Double:
    case QMetaType::Float:
        out.append(QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1());
        return;
    case QMetaType::QDate: appendQuoted(out, v.toDate().toString(QStringLiteral("yyyy-MM-dd"))); return;
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        // Milliseconds appear only when not zero: 12:30:00.250 keeps them, 12:30:00.000 is written
        // as 12:30:00.
        appendQuoted(out, t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss")));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        appendQuoted(out, t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                     : QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        return;
    }
    default:
        throw AppError(QStringLiteral("EXPORT Feldtyp für ") + column + QStringLiteral(" nicht unterstützt"));
    }
}

// A text column of a server table: how many characters and UTF-8 bytes it holds.
struct TextLimit
{
    // Position of the column in the column list, which is also its position in each row.
    int index;
    qint64 chars;
    qint64 bytes;
};

// The server cuts nothing in strict mode but answers a long text with an English driver
// error; the limits let the loader name table, row and column in German instead.
// SQLite has no such limits.
QVector<TextLimit> textLimits(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                              int blobIndex)
{
    QVector<TextLimit> limits;
    // Only the MySQL and MariaDB drivers get limits; for every other driver the list is empty and
    // the loader checks nothing.
    if (!db.driverName().startsWith(QLatin1String("QMYSQL")) && !db.driverName().startsWith(QLatin1String("QMARIADB")))
        return limits;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH "
                             "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                             "AND CHARACTER_MAXIMUM_LENGTH IS NOT NULL"));
    q.addBindValue(table);
    if (!q.exec())
        throw AppError(q.lastError().text());
    while (q.next()) {
        // The name is escaped to match literally, and indexOf looks for an exact, case-insensitive
        // match of a whole list entry; the blob column is left out.
        const int i = columns.indexOf(QRegularExpression(QRegularExpression::escape(q.value(0).toString()),
                                                          QRegularExpression::CaseInsensitiveOption));
        if (i >= 0 && i != blobIndex)
            limits.append({i, q.value(1).toLongLong(), q.value(2).toLongLong()});
    }
    return limits;
}

// Only string values are checked. The fast test relies on one UTF-16 unit taking at most three
// UTF-8 bytes. Example: a column of 10 characters and 40 bytes passes a 10-character text at once
// (30 bytes at most), while an 11-character text is measured and reported as "11 Zeichen lang".
void checkTextLength(const TextLimit &l, const MetaRow &row, const QString &table, const QStringList &columns,
                     const MetaReader &reader)
{
    const QVariant &v = row[l.index];
    if (v.typeId() != QMetaType::QString)
        return;
    const QString text = v.toString();
    // Most texts are far below both limits; only the rest is measured exactly.
    if (text.size() <= l.chars && qint64(text.size()) * 3 <= l.bytes)
        return;
    // toUcs4 counts a surrogate pair as one character, as the server counts characters.
    const qint64 chars = text.toUcs4().size();
    const qint64 bytes = text.toUtf8().size();
    if (chars <= l.chars && bytes <= l.bytes)
        return;
    const QString size = chars > l.chars ? QStringLiteral("%1 Zeichen lang, die Spalte fasst höchstens %2 Zeichen")
                                               .arg(chars)
                                               .arg(l.chars)
                                         : QStringLiteral("%1 Bytes lang, die Spalte fasst höchstens %2 Bytes")
                                               .arg(bytes)
                                               .arg(l.bytes);
    throw AppError(QStringLiteral("Tabelle %1, Datensatz %2 (Datei Zeile %3), Spalte %4: der Text ist ")
                       .arg(table)
                       .arg(reader.rowsRead())
                       .arg(reader.lineNumber())
                       .arg(columns[l.index]) +
                   size);
}

// The statement a load runs per row. On SQLite the values go to the library directly:
// the driver's per-value bookkeeping cost more than the insert itself. Values bind as
// the driver binds them (NULL, bytes as blob, numbers, everything else as text).
class RowStatement
{
public:
    // The direct SQLite path is taken only when the driver is QSQLITE and its handle is of type
    // "sqlite3*"; otherwise the statement is a prepared QSqlQuery. A prepare failure on either
    // path throws with the driver's or library's message.
    RowStatement(const QSqlDatabase &db, const QString &sql) : m_query(db)
    {
        if (db.driverName() == QLatin1String("QSQLITE")) {
            const QVariant handle = db.driver()->handle();
            if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
                m_db = *static_cast<sqlite3 *const *>(handle.constData());
        }
        if (!m_db) {
            if (!m_query.prepare(sql))
                throw AppError(m_query.lastError().text());
            return;
        }
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw AppError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    // Only the statement is finalized; the connection belongs to the driver.
    ~RowStatement()
    {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
    }
    RowStatement(const RowStatement &) = delete;
    RowStatement &operator=(const RowStatement &) = delete;

    // v must live until exec().
    void bind(int k, const QVariant &v)
    {
        // QSqlQuery path: the value is bound by position k.
        if (!m_stmt) {
            m_query.bindValue(k, v);
            return;
        }
        int rc = SQLITE_OK;
        // A null variant of any type, such as the loader's typed nulls, is bound as SQL NULL.
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType: rc = sqlite3_bind_null(m_stmt, k + 1); break;
        case QMetaType::QString: {
            // Bound as UTF-8, the file's encoding, into a buffer kept per column: SQLite would
            // otherwise convert every UTF-16 value itself, byte by byte, in a fresh allocation.
            const auto *text = static_cast<const QString *>(v.constData());
            // One buffer per parameter index: with SQLITE_STATIC SQLite reads the bytes only at
            // step time, so a later column must not overwrite an earlier one's text.
            if (k >= int(m_utf8.size())) m_utf8.resize(size_t(k) + 1);
            // Grown without filling (three bytes a character at most; only what is written
            // takes memory), and never empty: a null pointer would bind NULL, not ''.
            QByteArray &buffer = m_utf8[size_t(k)];
            const qsizetype needed = std::max<qsizetype>(m_encoder.requiredSpace(text->size()), 1);
            if (buffer.size() < needed) buffer.resize(needed);
            char *start = buffer.data();
            // appendToBuffer returns the end of what it wrote; the bound length ends there, so
            // bytes left over from a longer earlier value are never read.
            const char *end = m_encoder.appendToBuffer(start, *text);
            rc = sqlite3_bind_text(m_stmt, k + 1, start, int(end - start), SQLITE_STATIC);
            break;
        }
        case QMetaType::QByteArray: {
            const auto *bytes = static_cast<const QByteArray *>(v.constData());
            // SQLITE_STATIC points into the variant's own byte array, which is why v must outlive
            // exec(); the loader keeps it in its bound row.
            rc = sqlite3_bind_blob(m_stmt, k + 1, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
            break;
        }
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        // Booleans and integers all go in as 64-bit integers.
        case QMetaType::LongLong: rc = sqlite3_bind_int64(m_stmt, k + 1, v.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(m_stmt, k + 1, v.toDouble()); break;
        // Any other type is sent as its text; SQLITE_TRANSIENT makes SQLite copy it, since the
        // local array dies at the end of this block.
        default: {
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, k + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            throw AppError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    bool exec()
    {
        if (!m_stmt)
            return m_query.exec();
        // The message is taken before the reset. The reset follows every step, failed or not, so
        // the statement is ready for the next row's bindings.
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(m_stmt);
        return rc == SQLITE_DONE;
    }
    // What failed in German, the database's own words after it.
    QString errorMessage() const
    {
        return m_stmt ? dbErrorMessage(QString(), m_error) : dbErrorMessage(m_query.lastError());
    }

private:
    QSqlQuery m_query;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
    // One encoder is reused for every text value.
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    std::vector<QByteArray> m_utf8;
};

// A short write throws with the device's reason; the buffer is emptied only after a complete
// write.
void writeAll(QIODevice &out, QByteArray &buffer)
{
    if (out.write(buffer) != buffer.size())
        throw AppError(QStringLiteral("Schreiben fehlgeschlagen: ") + out.errorString());
    buffer.clear();
}

} // namespace

QStringList backupTables()
{
    // SkipEmptyParts drops the empty pieces that repeated spaces would give.
    return backupTableList().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString backupTableList()
{
    // The list is padded with a space at both ends, so readHeader can test " <table> " as a whole
    // word.
    return QStringLiteral(" mandant benutzer gruppen benutzer2Gruppen kunden auftraege auftragItems tools einheiten "
                          "toolsTypen sprachen zahlungen mahnungen  artefact ");
}

QString decodeMetaBytes(const QByteArray &bytes)
{
    // The byte order mark is kept as a leading U+FEFF so that encodeMetaText can restore the exact
    // format; text without it is read as cp1252.
    if (bytes.startsWith(utf8Bom))
        return bomChar + QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return fromCp1252(bytes.constData(), bytes.size());
}

QByteArray encodeMetaText(const QString &text)
{
    // Inverse of decodeMetaBytes: a leading U+FEFF gives the byte order mark plus UTF-8, anything
    // else cp1252 bytes.
    if (text.startsWith(bomChar))
        return utf8Bom + text.mid(1).toUtf8();
    return toCp1252(text);
}

QString unescapeMetaValue(QString value)
{
    // The classic form: \n becomes CR LF, \' a quote, and ^ a comma, since a bare comma always
    // separates values. The outer quotes are then dropped by cutting the first and last character.
    // Example: 'a^b\'c' becomes a,b'c.
    value.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    value.replace(QStringLiteral("\\'"), QStringLiteral("'"));
    value.replace(QLatin1Char('^'), QLatin1Char(','));
    if (value.startsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return value;
}

// ---------------------------------------------------------------------------------------

MetaReader::MetaReader(QIODevice &device, const QString &source) : m_device(device), m_source(source) {}

MetaReader::~MetaReader() = default;

void MetaReader::fail(const QString &what) const
{
    // m_lineNo counts the lines returned so far, so the message names the line last read.
    throw AppError(QStringLiteral("Datei ") + m_source + QStringLiteral(", Zeile ") + QString::number(m_lineNo) +
                   QStringLiteral(": ") + what);
}

// Returns the next line, without its terminator, as a pointer into m_buffer that stays valid only
// until the next call, since the buffer may be compacted or grown. A line ends at LF, CR or CR LF;
// the last line needs no terminator. Example: the buffer "a\r" with more data to come is not yet
// complete; after "\nb" arrives, "a" is returned and both CR and LF are skipped.
bool MetaReader::nextRawLine(const char *&start, int &length)
{
    for (;;) {
        const char *data = m_buffer.constData();
        const int size = m_buffer.size();
        // The search goes on where it stopped, so a long line is scanned once.
        int i = std::max(m_pos, m_scan);
        while (i < size && data[i] != '\n' && data[i] != '\r')
            ++i;
        // A CR at the end of the buffer may be the first half of CR LF.
        const bool complete = i < size && (data[i] == '\n' || i + 1 < size || m_deviceAtEnd);
        if (!complete && !m_deviceAtEnd) {
            // Compacts only when the consumed part is at least half of the buffer, so the copying
            // stays small next to what was read.
            if (m_pos > 0 && m_pos >= size / 2) {
                m_buffer.remove(0, m_pos);
                i -= m_pos;
                m_pos = 0;
            }
            m_scan = i;
            // Reads grow with the line, so a long value costs a few large reads.
            const qint64 chunk = std::max<qint64>(1 << 16, qint64(m_buffer.size() - m_pos));
            const qint64 old = m_buffer.size();
            // Sizes are int, so the buffer stays below the int maximum.
            if (old + chunk > std::numeric_limits<int>::max() - 16)
                fail(QStringLiteral("Zeile zu lang"));
            m_buffer.resize(old + chunk);
            const qint64 got = m_device.read(m_buffer.data() + old, chunk);
            m_buffer.resize(old + std::max<qint64>(got, 0));
            // An error and the end of the device both end reading; what is buffered is still
            // returned line by line.
            if (got <= 0)
                m_deviceAtEnd = true;
            continue;
        }
        m_scan = 0;
        // Nothing left: an empty piece after the last terminator is not reported as a line.
        if (i >= size && m_pos >= size)
            return false;
        start = data + m_pos;
        length = i - m_pos;
        ++m_lineNo;
        m_pos = i;
        // Skips one terminator: a CR, a CR followed by LF, or an LF.
        if (m_pos < size && data[m_pos] == '\r')
            ++m_pos;
        if (i < size && data[i] == '\r' && m_pos < size && data[m_pos] == '\n')
            ++m_pos;
        else if (i < size && data[i] == '\n')
            ++m_pos;
        return true;
    }
}

bool MetaReader::nextLine(QString &line)
{
    const char *start = nullptr;
    int length = 0;
    if (!nextRawLine(start, length))
        return false;
    // The exact format fails on invalid UTF-8 with the line number; classic lines go through
    // fromCp1252 and then repairUmlauts.
    if (m_header.exact) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        line = decoder.decode(QByteArrayView(start, length));
        if (decoder.hasError())
            fail(QStringLiteral("ungültige UTF-8-Zeichen"));
    } else {
        line = repairUmlauts(fromCp1252(start, length));
    }
    return true;
}

const MetaHeader &MetaReader::readHeader(const QString &accepted)
{
    // The byte order mark is consumed and the exact mode set before the first line is read, so the
    // header is decoded as UTF-8 too.
    const QByteArray start = m_device.peek(3);
    if (start == utf8Bom) {
        m_device.read(3);
        m_header.exact = true;
    }
    QString line;
    if (!nextLine(line))
        line.clear();
    // Any other first line is refused with its first ten characters, and a page starting with
    // <HTML> is reported as a missing file.
    if (!line.startsWith(QLatin1String("META ")) && !line.startsWith(QLatin1String("METAPART "))) {
        throw AppError(QStringLiteral("HTTP = ") + m_source + QLatin1Char('"') + line.left(10) +
                       QStringLiteral("\" ") +
                       (line.startsWith(QLatin1String("<HTML>")) ? QStringLiteral(" Datei nicht gefunden ")
                                                                 : QStringLiteral(" keine META-DATEN Datei")));
    }
    QString head;
    QString columns;
    parse(line, &head, QStringLiteral(","), columns);
    m_header.table = word(head, 2);
    m_header.mode = word(head, 3);
    bool ok = false;
    m_header.keyCount = word(head, 4).toInt(&ok);
    // A key count that is not a number, and every replace mode (NEW or empty), gives no key
    // columns.
    if (!ok || m_header.mode == QLatin1String("NEW") || m_header.mode.isEmpty())
        m_header.keyCount = 0;
    // The table must be one whole, space-delimited word of the accepted list, and not empty.
    if (!accepted.contains(QLatin1Char(' ') + m_header.table + QLatin1Char(' ')) || m_header.table.isEmpty()) {
        throw AppError(QStringLiteral("Tabelle \"") + m_header.table + QStringLiteral("\" unbekannt. Host = ") +
                       m_source);
    }
    m_header.columns.clear();
    for (const QString &c : columns.split(QLatin1Char(',')))
        m_header.columns << c.trimmed();
    return m_header;
}

MetaRow MetaReader::parseClassic(const QString &line) const
{
    MetaRow row;
    // Every comma splits, as commas inside classic values are written as ^. Every value becomes a
    // string, so a NULL stays the text "NULL".
    const QStringList parts = line.split(QLatin1Char(','));
    row.reserve(parts.size());
    for (const QString &p : parts)
        row << QVariant(unescapeMetaValue(p));
    return row;
}

void MetaReader::parseExact(const char *p, int n, MetaRow &row) const
{
    // Values are decoded straight from the file's bytes; one decoder per line notices
    // any invalid UTF-8 in it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    row.resize(0);
    int i = 0;
    for (;;) {
        // A quoted text without a backslash is decoded straight from the file's bytes; only
        // escaped texts are copied into a byte array first.
        if (i < n && p[i] == '\'') {
            ++i;
            int j = i;
            while (j < n && p[j] != '\'' && p[j] != '\\')
                ++j;
            QString text;
            if (j < n && p[j] == '\'') {
                text = decoder.decode(QByteArrayView(p + i, j - i));
                i = j + 1;
            } else {
                QByteArray bytes(p + i, j - i);
                i = j;
                bool closed = false;
                while (i < n) {
                    const char c = p[i++];
                    if (c == '\'') {
                        closed = true;
                        break;
                    }
                    if (c != '\\') {
                        bytes.append(c);
                        continue;
                    }
                    // A backslash as the last byte leaves the text unclosed, which fails below.
                    if (i >= n)
                        break;
                    const char e = p[i++];
                    if (e == 'n')
                        bytes.append('\n');
                    else if (e == 'r')
                        bytes.append('\r');
                    else if (e == 't')
                        bytes.append('\t');
                    else if (e == '\\' || e == '\'')
                        bytes.append(e);
                    else
                        fail(QStringLiteral("unbekannte Maskierung \\") + QString::fromUtf8(&e, 1));
                }
                if (!closed)
                    fail(QStringLiteral("Text ohne schliessendes Anführungszeichen"));
                text = decoder.decode(bytes);
            }
            // Not a null QString: '' is an empty text, not NULL.
            if (text.isNull())
                text = QStringLiteral("");
            row.append(QVariant(std::move(text)));
        } else {
            const char *comma = static_cast<const char *>(std::memchr(p + i, ',', size_t(n - i)));
            const int j = comma ? int(comma - p) : n;
            const QByteArrayView bare(p + i, j - i);
            i = j;
            if (bare == "NULL")
                row.append(QVariant());
            else if (bare == "BLOB")
                row.append(QVariant(metaBlobMarker.toLatin1()));
            else if (bare.isEmpty())
                fail(QStringLiteral("leerer Wert"));
            else
                row.append(QVariant(decoder.decode(bare)));
        }
        // After a value the line must end or a comma follow, so a closing quote followed by other
        // bytes fails.
        if (i >= n)
            break;
        if (p[i] != ',')
            fail(QStringLiteral("Komma nach einem Text erwartet"));
        ++i;
    }
    // The decoder's error flag covers every decode of the line and is checked once.
    if (decoder.hasError())
        fail(QStringLiteral("ungültige UTF-8-Zeichen"));
}

// Both formats skip empty lines and require as many values as the header has columns. Only the
// exact format checks its end: the END count must equal the rows returned, nothing but empty lines
// may follow it, and a file ending without it fails. Example: three rows and "END 2" give "(3 von
// 2 Zeilen)".
bool MetaReader::nextRow(MetaRow &row)
{
    QString line;
    for (;;) {
        if (m_header.exact) {
            const char *start = nullptr;
            int length = 0;
            if (!nextRawLine(start, length)) {
                if (!m_endSeen)
                    fail(QStringLiteral("die Datei ist unvollständig (Endzeile fehlt)"));
                return false;
            }
            if (length == 0)
                continue;
            if (m_endSeen)
                fail(QStringLiteral("Daten nach der Endzeile"));
            const QByteArrayView bytes(start, length);
            if (bytes.startsWith("END ")) {
                bool ok = false;
                const qint64 count = bytes.sliced(4).toLongLong(&ok);
                if (!ok || count != m_rows)
                    fail(QStringLiteral("die Datei ist unvollständig (%1 von %2 Zeilen)")
                             .arg(m_rows)
                             .arg(QString::fromUtf8(bytes.sliced(4))));
                m_endSeen = true;
                continue;
            }
            parseExact(start, length, row);
        } else {
            if (!nextLine(line))
                return false;
            if (line.isEmpty())
                continue;
            row = parseClassic(line);
        }
        if (row.size() != m_header.columns.size())
            fail(QStringLiteral("%1 Werte statt %2").arg(row.size()).arg(m_header.columns.size()));
        ++m_rows;
        return true;
    }
}

// ---------------------------------------------------------------------------------------

qint64 writeTableMeta(const QSqlDatabase &db, const QString &table, QIODevice &out, const QString &blobColumn,
                      const std::function<bool(qint64)> &onRow)
{
    // Forward-only, so the driver need not keep the rows already read.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Decimals come as the database's exact text instead of a rounded double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(QStringLiteral("SELECT * FROM ") + table))
        throw AppError(QStringLiteral("Die Tabelle %1 kann nicht gelesen werden. ").arg(table) + dbErrorMessage(q.lastError()));
    const QSqlRecord rec = q.record();
    QStringList names;
    int blobIndex = -1;
    for (int i = 0; i < rec.count(); ++i) {
        names << rec.fieldName(i);
        // The blob column is matched case-insensitively; only NULL or the marker is written for
        // it, never its content.
        if (!blobColumn.isEmpty() && rec.fieldName(i).compare(blobColumn, Qt::CaseInsensitive) == 0)
            blobIndex = i;
    }
    QByteArray buffer = utf8Bom;
    // The header always says NEW with no keys, so loading the file back replaces the table's rows.
    buffer += "META " + table.toUtf8() + " NEW 0," + names.join(QLatin1Char(',')).toUtf8() + "\r\n";
    qint64 rows = 0;
    while (q.next()) {
        for (int i = 0; i < names.size(); ++i) {
            if (i)
                buffer.append(',');
            const QVariant v = q.value(i);
            if (i == blobIndex)
                buffer.append(v.isNull() ? QByteArray("NULL") : metaBlobMarker.toLatin1());
            else
                appendValue(buffer, v, names[i]);
        }
        buffer.append("\r\n", 2);
        ++rows;
        // The buffer is written once it passes 64 KiB, so memory stays bounded for large tables.
        if (buffer.size() > (1 << 16))
            writeAll(out, buffer);
        // onRow gets the running row count; returning false stops the export with "Abgebrochen".
        if (onRow && !onRow(rows))
            throw AppError(QStringLiteral("Abgebrochen"));
    }
    // An error while fetching also ends next(); checking here keeps it from passing as the end of
    // the table with a short END count.
    if (q.lastError().isValid())
        throw AppError(QStringLiteral("Die Tabelle %1 kann nicht gelesen werden. ").arg(table) + dbErrorMessage(q.lastError()));
    buffer += "END " + QByteArray::number(rows) + "\r\n";
    writeAll(out, buffer);
    return rows;
}

QStringList checkMetaColumns(const QSqlDatabase &db, const MetaReader &reader, const MetaHeader &header)
{
    // The table comes from the accepted list; its columns from the driver's catalogue,
    // so no name of the file reaches a statement before it is matched here.
    const QSqlRecord table = db.record(header.table);
    // fail throws, so each refusal ends the load before any statement runs.
    auto refuse = [&](const QString &why) {
        reader.fail(QStringLiteral("Unbekannte Table = ") + header.table + QStringLiteral(", ") + why);
    };
    if (table.isEmpty())
        refuse(QStringLiteral("Spalten der Tabelle nicht lesbar"));
    // A header with no columns splits into one empty name, which is refused like an empty list.
    if (header.columns.isEmpty() || (header.columns.size() == 1 && header.columns.first().isEmpty()))
        refuse(QStringLiteral("keine Spalten"));
    if (header.keyCount > header.columns.size())
        refuse(QStringLiteral("mehr Schlüssel als Spalten"));
    QStringList names;
    // Each file column is mapped to the table's own spelling, case-insensitively, and a column
    // named twice is refused. The names come back in file order and form the statement's column
    // list.
    for (const QString &c : header.columns) {
        QString found;
        for (int i = 0; i < table.count() && found.isEmpty(); ++i)
            if (table.fieldName(i).compare(c, Qt::CaseInsensitive) == 0)
                found = table.fieldName(i);
        if (found.isEmpty())
            refuse(QStringLiteral("Spalte \"") + c.left(60) + QStringLiteral("\" gibt es nicht"));
        if (names.contains(found, Qt::CaseInsensitive))
            refuse(QStringLiteral("Spalte \"") + found + QStringLiteral("\" doppelt"));
        names << found;
    }
    return names;
}

QString loadTableMeta(const QSqlDatabase &db, MetaReader &reader, const QString &accepted, const QString &blobColumn,
                      const std::function<bool(qint64)> &onRow, const std::function<void(MetaRow &)> &adjustRow,
                      const MetaScope *scope)
{
    const MetaHeader &h = reader.readHeader(accepted);
    const QStringList columns = checkMetaColumns(db, reader, h);
    const QString columnList = columns.join(QLatin1Char(','));
    QSqlQuery q(db);

    // NEW or an empty mode replaces the rows; an empty mode only deletes and loads nothing. Any
    // other mode updates by the first keyCount columns.
    const bool replace = h.mode.isEmpty() || h.mode == QLatin1String("NEW");
    if (replace) {
        if (scope) {
            QSqlQuery del(db);
            // With a scope only the rows matching its condition are deleted, with its values bound
            // by position.
            bool ok = del.prepare(QStringLiteral("DELETE FROM ") + h.table + QStringLiteral(" WHERE ") + scope->condition);
            for (int i = 0; ok && i < scope->values.size(); ++i)
                del.bindValue(i, scope->values[i]);
            if (!ok || !del.exec())
                throw AppError(QStringLiteral("Die Tabelle %1 kann nicht geleert werden. ").arg(h.table) +
                               dbErrorMessage(del.lastError()));
        } else if (!q.exec(QStringLiteral("DELETE FROM ") + h.table)) {
            throw AppError(QStringLiteral("Die Tabelle %1 kann nicht geleert werden. ").arg(h.table) +
                           dbErrorMessage(q.lastError()));
        }
        if (h.mode.isEmpty())
            return h.table;
    }

    const int c = h.columns.size();
    const int n = h.keyCount;
    QString sql;
    if (replace) {
        QStringList marks;
        for (int i = 0; i < c; ++i)
            marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO ") + h.table + QLatin1Char('(') + columnList + QStringLiteral(") VALUES(") +
              marks.join(QLatin1Char(',')) + QLatin1Char(')');
    } else {
        QStringList set;
        QStringList where;
        // Example with columns a, b, c, d and two keys: UPDATE t SET c = ?,d = ? WHERE a = ? AND b
        // = ?, plus the scope condition. With no keys the WHERE holds only the scope condition, or
        // is left out.
        for (int i = n; i < c; ++i)
            set << columns[i] + QStringLiteral(" = ?");
        for (int i = 0; i < n; ++i)
            where << columns[i] + QStringLiteral(" = ?");
        // When every column is a key there is nothing to set, and no row is read.
        if (set.isEmpty())
            return h.table;
        sql = QStringLiteral("UPDATE ") + h.table + QStringLiteral(" SET ") + set.join(QLatin1Char(','));
        if (scope)
            where << QLatin1Char('(') + scope->condition + QLatin1Char(')');
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    RowStatement ins(db, sql);

    int blobIndex = -1;
    for (int i = 0; i < c; ++i)
        if (!blobColumn.isEmpty() && h.columns[i].compare(blobColumn, Qt::CaseInsensitive) == 0)
            blobIndex = i;
    // Typed nulls: the QSqlQuery path binds a null of the column's kind, and RowStatement binds
    // both as SQL NULL.
    const QVariant nullText{QMetaType::fromType<QString>()};
    const QVariant nullBytes{QMetaType::fromType<QByteArray>()};
    const QVector<TextLimit> limits = textLimits(db, h.table, columns, blobIndex);

    MetaRow row;
    // bound keeps every value bound alive until exec, as RowStatement::bind requires for its
    // static pointers.
    MetaRow bound(c);
    qint64 done = 0;
    while (reader.nextRow(row)) {
        if (adjustRow)
            adjustRow(row);
        for (const TextLimit &l : limits)
            checkTextLength(l, row, h.table, columns, reader);
        // The UPDATE takes the assignments first, the key values last.
        for (int k = 0; k < c; ++k) {
            // Maps parameter order to file order for the UPDATE: with c = 4 and n = 2, parameters
            // 0 and 1 take values 2 and 3, parameters 2 and 3 take the keys 0 and 1.
            const int i = replace ? k : (k < c - n ? k + n : k - (c - n));
            const QVariant &v = row[i];
            // The blob column is bound as NULL for the marker, a null value or a classic "NULL"
            // text; any other value is bound as read.
            if (i == blobIndex && (v.typeId() == QMetaType::QByteArray || v.isNull() ||
                                   (!h.exact && v.toString() == QLatin1String("NULL"))))
                bound[k] = nullBytes;
            else if (v.isNull())
                bound[k] = nullText;
            else
                bound[k] = v;
            ins.bind(k, bound[k]);
        }
        // Scope values follow the c column parameters; the INSERT has none of them.
        if (scope && !replace)
            for (int i = 0; i < scope->values.size(); ++i)
                ins.bind(c + i, scope->values[i]);
        if (!ins.exec()) {
            // The error names the table and the file line of the failing row.
            throw AppError(QStringLiteral("Tabelle ") + h.table + QStringLiteral(", Zeile ") +
                           QString::number(reader.lineNumber()) + QStringLiteral(": ") + ins.errorMessage());
        }
        ++done;
        if (onRow && !onRow(done))
            throw AppError(QStringLiteral("Abgebrochen"));
    }
    return h.table;
}

QString tableToMeta(DbQuery &query, const QString &table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Only the artefact table has a blob column, named like the table.
    const QString blob = table == QLatin1String("artefact") ? QStringLiteral("artefact") : QString();
    writeTableMeta(query.connection()->database(), table, buffer, blob);
    // writeTableMeta always starts with the byte order mark, so the text starts with U+FEFF and
    // metaToTable reads it in the exact format again.
    return decodeMetaBytes(buffer.data());
}

QString metaToTable(DbQuery &query, const QString &text, const QString &accepted, const QString &source)
{
    // The text becomes the bytes decodeMetaBytes was given, so the reader sees the same format.
    QByteArray bytes = encodeMetaText(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    MetaReader reader(buffer, source);
    // A file that fails half-way must not leave its table half loaded.
    DbConnection &db = *query.connection();
    std::optional<DbTransaction> transaction;
    // A transaction is opened only when none is open; inside a caller's transaction the caller
    // decides about commit.
    if (!db.inTransaction())
        transaction.emplace(db);
    // Every table is loaded with "artefact" as the blob column name, which matches only where such
    // a column exists.
    const QString table = loadTableMeta(db.database(), reader, accepted, QStringLiteral("artefact"));
    // The commit runs only when loadTableMeta returned; any throw leaves it out.
    if (transaction)
        transaction->commit();
    return table;
}
