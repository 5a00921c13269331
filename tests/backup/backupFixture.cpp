/*
 * Provides the shared pieces of the backup tests: a database with its schema built, a set of rows
 * with awkward text, numbers and binary documents, a text dump of every backed-up table for
 * comparing two databases, and FTP accounts on the test servers. A test typically seeds a source
 * and dumps it, backs it up, restores into a fresh database and then compares the dumps. Fixed ids
 * in the seed rows keep the dump order the same in every database.
 */
#include "tests/backup/backupFixture.h"

#include "backup/metaFormat.h"
#include "data/dbQuery.h"
#include "data/schema.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <QUuid>

// Returns the database ready for inserts; the schema is built for the fixture's user and group.
std::unique_ptr<TestDb> builtDb(TestDb::Dialect dialect)
{
    auto db = std::make_unique<TestDb>(dialect);
    DB_Build(*db->ls->any_QY, db->ls->user, db->ls->gruppe);
    return db;
}

// Always returns the same 330 bytes: a PDF header, a NUL, mixed line ends and high bytes, then 300
// bytes counting through 0–255 and wrapping. Tests compare restored documents against this exact
// value.
QByteArray samplePdf()
{
    QByteArray pdf("%PDF-1.4\r\n");
    pdf.append('\0');
    pdf.append("\n\r\xff\xfe binary ^,'\\n\r\n", 19);
    for (int i = 0; i < 300; ++i)
        pdf.append(static_cast<char>(i % 256));
    return pdf;
}

// Explicit ids keep rows in the same order in both dialects, because `dumpTables` sorts by the
// first column.
void seedHostile(TestDb &db)
{
    const QString text1 = QStringLiteral("O'Brien ^ AG, \"Zürich\"");
    const QString text2 = QStringLiteral("Zeile 1\r\nZeile 2\nZeile 3\rEnde");
    const QString text3 = QStringLiteral("C:\\neu\\'x' \\\\ ende\\");
    const QString text4 = QStringLiteral("\tčőŁ € 😀 ß");
    db.exec(QStringLiteral("INSERT INTO kunden (kundenID, kundeErstellt, name, adresse, telefon, info, email, endText, "
                           "adminOwner, adminGruppe) VALUES (1, '2022-12-31 08:30:15', :a, :b, :d, :c, '', NULL, 'gast', "
                           "'sys1')"),
            {QStringLiteral("a"), text1, QStringLiteral("b"), text2, QStringLiteral("c"), text3, QStringLiteral("d"),
             text4});
    // The name is the four-letter text NULL, not an SQL NULL, so a restore that confuses the two
    // is caught.
    db.exec(QStringLiteral("INSERT INTO kunden (kundenID, name, adminOwner, adminGruppe) VALUES (2, 'NULL', 'gast', "
                           "'sys1')"));
    // Holds amounts at the edge of exact decimals and leaves `totalNetto` NULL beside a non-NULL
    // total.
    db.exec(QStringLiteral("INSERT INTO auftraege (auftragID, auftragErstellt, auftragName, kundenID, vorgabeBetrag, "
                           "total, totalNetto, adminOwner, adminGruppe, auftragErledigtAm, rechnungQRCodeText) VALUES "
                           "(7, '2023-01-02 23:59:59', :n, 1, 999999999.99, 1234567.85, NULL, 'gast', 'sys1', "
                           "'2022-12-31', :q)"),
            {QStringLiteral("n"), text2, QStringLiteral("q"), QStringLiteral("SPC\n0200\n1\nCH44 3199 9123 0008 8901 2\n")});
    db.exec(QStringLiteral("INSERT INTO auftragItems (auftragItemID, auftragItemErstellt, auftragID, ausgefuertAm, name, "
                           "einheit, preisProEinheit, menge, timeStart, timeEnd, info, total) VALUES "
                           "(1, '2023-01-02 08:00:01', 7, '2023-01-02', :n, 'Std.', 0.05, 2.75, '08:30:15', '17:45:59', "
                           "'', 1234567.85)"),
            {QStringLiteral("n"), text4});
    db.exec(QStringLiteral("INSERT INTO auftragItems (auftragItemID, auftragID, name, info) VALUES (2, 7, '^', NULL)"));
    db.exec(QStringLiteral("INSERT INTO tools (toolID, name, einheit, preisProEinheit, user, gruppe, info) VALUES "
                           "(3, :n, 'kg', 12.2, 'gast', 'sys1', :i)"),
            {QStringLiteral("n"), text3, QStringLiteral("i"), text1});
    db.exec(QStringLiteral("INSERT INTO einheiten (einheit) VALUES ('kg'), ('Std.'), (:e)"),
            {QStringLiteral("e"), QStringLiteral("m², Łódź")});
    db.exec(QStringLiteral("INSERT INTO sprachen (sprache) VALUES ('Deutsch')"));
    db.exec(QStringLiteral("INSERT INTO toolsTypen (toolTyp) VALUES ('Material')"));
    db.exec(QStringLiteral("UPDATE mandant SET firma = :f, FTPPasswort = :p, smtpPort = 587"),
            {QStringLiteral("f"), text1, QStringLiteral("p"), text3});
    const QByteArray html = QStringLiteral("<html><body>Rechnung – Zürich ✓\r\n</body></html>").toUtf8();
    const QByteArray jpg("\xff\xd8\xff\xe0\0\x10JFIF\0\r\n\xff\xd9", 16);
    // Document 4 has a null byte array, bound below as a typed NULL rather than an empty blob.
    const struct {
        int id;
        const char *typ;
        QByteArray bytes;
    } docs[] = {{1, "PDF", samplePdf()}, {2, "HTML", html}, {3, "JPG", jpg}, {4, "PDF", QByteArray()}};
    for (const auto &d : docs) {
        db.exec(QStringLiteral("INSERT INTO artefact (artefactID, artefactTyp, artefactTabOwnerID, artefactTabOwner, "
                               "artefact) VALUES (:i, :t, 7, 'auftraege', :b)"),
                {QStringLiteral("i"), d.id, QStringLiteral("t"), QString::fromLatin1(d.typ), QStringLiteral("b"),
                 d.bytes.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(d.bytes)});
    }
}

// Produces one line per row, prefixed with its table name and joined with "|", so two databases
// hold equal data exactly when their dumps are equal strings.
std::string dumpTables(TestDb &db)
{
    QStringList out;
    const QSqlDatabase sql = db.ls->any_QY->connection()->database();
    for (const QString &table : backupTables()) {
        QSqlQuery q(sql);
        // High precision keeps decimal columns as exact text instead of floating point, so
        // 1234567.85 compares to the Rappen.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY 1"));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                // Brackets around plain values keep an empty string "[]" apart from "<NULL>";
                // blobs appear as SHA-1 hashes and date-times are cut to seconds, so both dialects
                // give the same text.
                if (v.isNull())
                    row << QStringLiteral("<NULL>");
                else if (v.typeId() == QMetaType::QByteArray)
                    row << QStringLiteral("bytes:") +
                               QString::fromLatin1(QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Sha1).toHex());
                else if (v.typeId() == QMetaType::QDateTime)
                    row << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                else if (v.typeId() == QMetaType::QDate)
                    row << v.toDate().toString(Qt::ISODate);
                else if (v.typeId() == QMetaType::QTime)
                    row << v.toTime().toString(QStringLiteral("hh:mm:ss"));
                else
                    row << QLatin1Char('[') + v.toString() + QLatin1Char(']');
            }
            out << table + QLatin1Char(':') + row.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

// Settings come from the server environment under the FTPS_ or FTP_ prefix.
FtpAccount testFtpAccount(bool tls, const QString &directoryName)
{
    const auto env = testServers();
    const QString k = tls ? QStringLiteral("FTPS_") : QStringLiteral("FTP_");
    FtpAccount a;
    // With no port configured, the account is returned empty and callers test its host to skip or
    // fail.
    if (env.value(k + QStringLiteral("PORT")).isEmpty())
        return a;
    a.host = env.value(k + QStringLiteral("HOST"));
    a.port = env.value(k + QStringLiteral("PORT")).toInt();
    a.user = env.value(k + QStringLiteral("USER"));
    a.password = env.value(k + QStringLiteral("PASSWORD"));
    // Eight characters of a fresh UUID keep the directories of separate tests and runs apart.
    const QString unique = directoryName + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8);
    // Created through the local path in DIR before any client connects.
    QDir(env.value(k + QStringLiteral("DIR"))).mkpath(unique);
    a.directory = unique;
    // The plain server is reachable only by the user's explicit choice.
    if (!tls)
        a.transport = QStringLiteral("keine");
    return a;
}
