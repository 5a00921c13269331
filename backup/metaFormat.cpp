#include "backup/metaFormat.h"

#include "core/appError.h"
#include "core/rexxUtilities.h"
#include "core/textUtils.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <optional>

const QString metaBlobMarker = QStringLiteral("BLOB");

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF", 3);
const QChar bomChar(0xFEFF);
const QString endWord = QStringLiteral("END");

const char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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

bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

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

void writeAll(QIODevice &out, QByteArray &buffer)
{
    if (out.write(buffer) != buffer.size())
        throw AppError(QStringLiteral("Schreiben fehlgeschlagen: ") + out.errorString());
    buffer.clear();
}

} // namespace

QStringList backupTables()
{
    return backupTableList().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString backupTableList()
{
    return QStringLiteral(" mandant benutzer gruppen benutzer2Gruppen kunden auftraege auftragItems tools einheiten "
                          "toolsTypen sprachen zahlungen  artefact ");
}

QString decodeMetaBytes(const QByteArray &bytes)
{
    if (bytes.startsWith(utf8Bom))
        return bomChar + QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return fromCp1252(bytes.constData(), bytes.size());
}

QByteArray encodeMetaText(const QString &text)
{
    if (text.startsWith(bomChar))
        return utf8Bom + text.mid(1).toUtf8();
    return toCp1252(text);
}

QString unescapeMetaValue(QString value)
{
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
    throw AppError(QStringLiteral("Datei ") + m_source + QStringLiteral(", Zeile ") + QString::number(m_lineNo) +
                   QStringLiteral(": ") + what);
}

bool MetaReader::nextLine(QString &line)
{
    for (;;) {
        const char *data = m_buffer.constData();
        const int size = m_buffer.size();
        int i = m_pos;
        while (i < size && data[i] != '\n' && data[i] != '\r')
            ++i;
        // A CR at the end of the buffer may be the first half of CR LF.
        const bool complete = i < size && (data[i] == '\n' || i + 1 < size || m_deviceAtEnd);
        if (!complete && !m_deviceAtEnd) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
            const QByteArray more = m_device.read(1 << 16);
            if (more.isEmpty())
                m_deviceAtEnd = true;
            m_buffer.append(more);
            continue;
        }
        if (i >= size && m_pos >= size)
            return false;
        const char *start = data + m_pos;
        const int len = i - m_pos;
        ++m_lineNo;
        if (m_header.exact)
            line = QString::fromUtf8(start, len);
        else
            line = repairUmlauts(fromCp1252(start, len));
        m_pos = i;
        if (m_pos < size && data[m_pos] == '\r')
            ++m_pos;
        if (i < size && data[i] == '\r' && m_pos < size && data[m_pos] == '\n')
            ++m_pos;
        else if (i < size && data[i] == '\n')
            ++m_pos;
        return true;
    }
}

const MetaHeader &MetaReader::readHeader(const QString &accepted)
{
    const QByteArray start = m_device.peek(3);
    if (start == utf8Bom) {
        m_device.read(3);
        m_header.exact = true;
    }
    QString line;
    if (!nextLine(line))
        line.clear();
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
    if (!ok || m_header.mode == QLatin1String("NEW") || m_header.mode.isEmpty())
        m_header.keyCount = 0;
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
    const QStringList parts = line.split(QLatin1Char(','));
    row.reserve(parts.size());
    for (const QString &p : parts)
        row << QVariant(unescapeMetaValue(p));
    return row;
}

MetaRow MetaReader::parseExact(const QString &line) const
{
    MetaRow row;
    const int n = line.size();
    int i = 0;
    for (;;) {
        if (i < n && line[i] == QLatin1Char('\'')) {
            // Not a null QString: '' is an empty text, not NULL.
            QString text = QStringLiteral("");
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i++];
                if (c == QLatin1Char('\'')) {
                    closed = true;
                    break;
                }
                if (c != QLatin1Char('\\')) {
                    text.append(c);
                    continue;
                }
                if (i >= n)
                    break;
                const QChar e = line[i++];
                if (e == QLatin1Char('n'))
                    text.append(QLatin1Char('\n'));
                else if (e == QLatin1Char('r'))
                    text.append(QLatin1Char('\r'));
                else if (e == QLatin1Char('t'))
                    text.append(QLatin1Char('\t'));
                else if (e == QLatin1Char('\\') || e == QLatin1Char('\''))
                    text.append(e);
                else
                    fail(QStringLiteral("unbekannte Maskierung \\") + e);
            }
            if (!closed)
                fail(QStringLiteral("Text ohne schliessendes Anführungszeichen"));
            row << QVariant(text);
        } else {
            int j = i;
            while (j < n && line[j] != QLatin1Char(','))
                ++j;
            const QString bare = line.mid(i, j - i);
            i = j;
            if (bare == QLatin1String("NULL"))
                row << QVariant();
            else if (bare == metaBlobMarker)
                row << QVariant(metaBlobMarker.toLatin1());
            else if (bare.isEmpty())
                fail(QStringLiteral("leerer Wert"));
            else
                row << QVariant(bare);
        }
        if (i >= n)
            return row;
        if (line[i] != QLatin1Char(','))
            fail(QStringLiteral("Komma nach einem Text erwartet"));
        ++i;
    }
}

bool MetaReader::nextRow(MetaRow &row)
{
    QString line;
    for (;;) {
        if (!nextLine(line)) {
            if (m_header.exact && !m_endSeen)
                fail(QStringLiteral("die Datei ist unvollständig (Endzeile fehlt)"));
            return false;
        }
        if (line.isEmpty())
            continue;
        if (m_endSeen)
            fail(QStringLiteral("Daten nach der Endzeile"));
        if (m_header.exact && line.startsWith(endWord + QLatin1Char(' '))) {
            bool ok = false;
            const qint64 count = line.mid(endWord.size() + 1).toLongLong(&ok);
            if (!ok || count != m_rows)
                fail(QStringLiteral("die Datei ist unvollständig (%1 von %2 Zeilen)").arg(m_rows).arg(line.mid(4)));
            m_endSeen = true;
            continue;
        }
        row = m_header.exact ? parseExact(line) : parseClassic(line);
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
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Decimals come as the database's exact text instead of a rounded double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(QStringLiteral("SELECT * FROM ") + table))
        throw AppError(q.lastError().text());
    const QSqlRecord rec = q.record();
    QStringList names;
    int blobIndex = -1;
    for (int i = 0; i < rec.count(); ++i) {
        names << rec.fieldName(i);
        if (!blobColumn.isEmpty() && rec.fieldName(i).compare(blobColumn, Qt::CaseInsensitive) == 0)
            blobIndex = i;
    }
    QByteArray buffer = utf8Bom;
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
        if (buffer.size() > (1 << 16))
            writeAll(out, buffer);
        if (onRow && !onRow(rows))
            throw AppError(QStringLiteral("Abgebrochen"));
    }
    if (q.lastError().isValid())
        throw AppError(q.lastError().text());
    buffer += "END " + QByteArray::number(rows) + "\r\n";
    writeAll(out, buffer);
    return rows;
}

QString loadTableMeta(const QSqlDatabase &db, MetaReader &reader, const QString &accepted, const QString &blobColumn,
                      const std::function<bool(qint64)> &onRow, const std::function<void(MetaRow &)> &adjustRow)
{
    const MetaHeader &h = reader.readHeader(accepted);
    const QString columnList = h.columns.join(QLatin1Char(','));
    const QString check = QStringLiteral("SELECT ") + columnList + QStringLiteral(" FROM ") + h.table;
    bool namesOk = !h.columns.isEmpty() && h.keyCount <= h.columns.size();
    for (const QString &c : h.columns)
        namesOk = namesOk && isIdentifier(c);
    QSqlQuery q(db);
    if (!namesOk || !q.exec(check + QStringLiteral(" WHERE 1 = 0")))
        throw AppError(QStringLiteral("Unbekannte Table = ") + h.table + QStringLiteral(", SQL = ") + check);

    const bool replace = h.mode.isEmpty() || h.mode == QLatin1String("NEW");
    if (replace) {
        if (!q.exec(QStringLiteral("DELETE FROM ") + h.table))
            throw AppError(q.lastError().text());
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
        for (int i = n; i < c; ++i)
            set << h.columns[i] + QStringLiteral(" = ?");
        for (int i = 0; i < n; ++i)
            where << h.columns[i] + QStringLiteral(" = ?");
        if (set.isEmpty())
            return h.table;
        sql = QStringLiteral("UPDATE ") + h.table + QStringLiteral(" SET ") + set.join(QLatin1Char(','));
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    QSqlQuery ins(db);
    if (!ins.prepare(sql))
        throw AppError(ins.lastError().text());

    int blobIndex = -1;
    for (int i = 0; i < c; ++i)
        if (!blobColumn.isEmpty() && h.columns[i].compare(blobColumn, Qt::CaseInsensitive) == 0)
            blobIndex = i;
    const QVariant nullText{QMetaType::fromType<QString>()};
    const QVariant nullBytes{QMetaType::fromType<QByteArray>()};

    MetaRow row;
    qint64 done = 0;
    while (reader.nextRow(row)) {
        if (adjustRow)
            adjustRow(row);
        // The UPDATE takes the assignments first, the key values last.
        for (int k = 0; k < c; ++k) {
            const int i = replace ? k : (k < c - n ? k + n : k - (c - n));
            const QVariant &v = row[i];
            QVariant bound;
            if (i == blobIndex && (v.typeId() == QMetaType::QByteArray || v.isNull() ||
                                   (!h.exact && v.toString() == QLatin1String("NULL"))))
                bound = nullBytes;
            else if (v.isNull())
                bound = nullText;
            else
                bound = v;
            ins.bindValue(k, bound);
        }
        if (!ins.exec()) {
            throw AppError(QStringLiteral("Tabelle ") + h.table + QStringLiteral(", Zeile ") +
                           QString::number(reader.rowsRead() + 1) + QStringLiteral(": ") + ins.lastError().text());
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
    const QString blob = table == QLatin1String("artefact") ? QStringLiteral("artefact") : QString();
    writeTableMeta(query.connection()->database(), table, buffer, blob);
    return decodeMetaBytes(buffer.data());
}

QString metaToTable(DbQuery &query, const QString &text, const QString &accepted, const QString &source)
{
    QByteArray bytes = encodeMetaText(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    MetaReader reader(buffer, source);
    // A file that fails half-way must not leave its table half loaded.
    DbConnection &db = *query.connection();
    std::optional<DbTransaction> transaction;
    if (!db.inTransaction())
        transaction.emplace(db);
    const QString table = loadTableMeta(db.database(), reader, accepted, QStringLiteral("artefact"));
    if (transaction)
        transaction->commit();
    return table;
}
