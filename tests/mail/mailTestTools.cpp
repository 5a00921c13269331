/*
 * Helpers for the mail tests: they read the test server settings, build accounts and unique
 * addresses from them, set up a company in an order world, and read back what the test SMTP server
 * stored. server() is the only reader of testServers(), so any missing setting fails with its key
 * named instead of yielding an empty host, port or password. mailsAn runs an external script over
 * an instance's maildir and maps the JSON array it prints into Eml values. MailWelt writes to the
 * mandant and auftraege rows of its own database, always for the current user db.ls->user.
 */
#include "tests/mail/mailTestTools.h"

#include "data/dbQuery.h"
#include "net/curlHandle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

#include <stdexcept>

namespace {

// Turns a JSON array of two-element arrays into (display name, address) pairs, element 0 being the
// name and element 1 the address. A non-array value gives an empty list, and a short entry gives
// empty strings, because QJsonArray::at returns an undefined value out of range.
QList<QPair<QString, QString>> adressen(const QJsonValue &v)
{
    QList<QPair<QString, QString>> out;
    for (const QJsonValue &a : v.toArray())
        out << qMakePair(a.toArray().at(0).toString(), a.toArray().at(1).toString());
    return out;
}

// An empty value counts as missing and throws std::runtime_error naming the key, so every caller
// receives a non-empty string.
QString server(const QString &key)
{
    const QString v = testServers().value(key);
    if (v.isEmpty())
        throw std::runtime_error("test server value missing: " + key.toStdString());
    return v;
}

} // namespace

QList<Eml> mailsAn(const QString &instanz, const QString &empfaenger)
{
    QProcess p;
    // The instance name selects the maildir setting: instance "SMTPS" reads key "SMTPS_DIR". The
    // recipient is passed through so the script returns only that recipient's mails.
    p.start(QStringLiteral(FK_PYTHON), {QStringLiteral(FK_EML_LESEN), server(instanz + QStringLiteral("_DIR")), empfaenger});
    // Waits at most 60 seconds. A timeout or a non-zero exit code throws with the script's stderr
    // in the message.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error(("emlLesen.py failed: " + p.readAllStandardError()).toStdString());
    QList<Eml> out;
    // Output that is not a JSON array parses to a document whose array() is empty, so unreadable
    // output gives an empty list rather than an error.
    for (const QJsonValue &v : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        const QJsonObject o = v.toObject();
        Eml e;
        e.von = adressen(o.value(QStringLiteral("from")));
        e.an = adressen(o.value(QStringLiteral("to")));
        e.antwortAn = adressen(o.value(QStringLiteral("reply_to")));
        e.betreff = o.value(QStringLiteral("subject")).toString();
        e.contentType = o.value(QStringLiteral("content_type")).toString();
        e.kopf = o.value(QStringLiteral("header")).toString();
        for (const QJsonValue &t : o.value(QStringLiteral("parts")).toArray()) {
            const QJsonObject to = t.toObject();
            // Part bytes arrive base64-encoded in "data" and are decoded to raw bytes, so tests
            // can compare them with testPdf() byte for byte. The initialiser order follows
            // EmlTeil: file name, content type, charset, disposition, data.
            e.teile << EmlTeil{to.value(QStringLiteral("filename")).toString(),
                               to.value(QStringLiteral("content_type")).toString(),
                               to.value(QStringLiteral("charset")).toString(),
                               to.value(QStringLiteral("disposition")).toString(),
                               QByteArray::fromBase64(to.value(QStringLiteral("data")).toString().toLatin1())};
        }
        // The envelope describes the SMTP session rather than the headers. Its recipients can
        // differ from the To header, and tls and login record how the session ran. Missing keys
        // give false and an empty string.
        const QJsonObject env = o.value(QStringLiteral("envelope")).toObject();
        for (const QJsonValue &r : env.value(QStringLiteral("rcpt_tos")).toArray())
            e.umschlagAn << r.toString();
        e.tls = env.value(QStringLiteral("tls")).toBool();
        e.login = env.value(QStringLiteral("login")).toString();
        out << e;
    }
    return out;
}

QString eindeutigeAdresse(const QString &name, const QString &domain)
{
    // A random 64-bit number in hexadecimal between name and domain keeps the addresses of
    // different tests and runs apart on the shared server. For example, name "kunde" gives
    // "kunde-" plus up to 16 hex digits before the at-sign; leading zeros are dropped, so the
    // length varies.
    return name + QLatin1Char('-') + QString::number(QRandomGenerator::global()->generate64(), 16) + QLatin1Char('@')
           + domain;
}

MailKonto testKonto(const QString &instanz, const QString &transport)
{
    MailKonto k;
    k.host = server(QStringLiteral("SMTP_HOST"));
    // Host, user and password are shared by all instances; only the port is read per instance,
    // from key <instanz>_PORT. A value that is not a number becomes 0 through toInt.
    k.port = server(instanz + QStringLiteral("_PORT")).toInt();
    k.benutzer = server(QStringLiteral("SMTP_USER"));
    k.passwort = server(QStringLiteral("SMTP_PASSWORD"));
    // An empty transport is passed on unchanged; the transport tests show that the port then
    // decides the TLS mode.
    k.transport = transport;
    return k;
}

void vertraueTestZertifikat(bool ja)
{
    // Sets the environment variable named by net::CurlHandle::smtpCaVariable to the SMTP_CERT
    // value for the whole process. It stays set for later tests until the function is called with
    // false.
    if (ja)
        qputenv(net::CurlHandle::smtpCaVariable, server(QStringLiteral("SMTP_CERT")).toLocal8Bit());
    else
        qunsetenv(net::CurlHandle::smtpCaVariable);
}

// firmenName is declared before firmenEmail, so both are set before the body writes them into the
// current user's mandant row; each world thus sends from its own unique address.
MailWelt::MailWelt(TestDb::Dialect dialect) : AuftragWelt(dialect), firmenEmail(eindeutigeAdresse(QStringLiteral("buero")))
{
    db.exec(QStringLiteral("UPDATE mandant SET name = :n, email = :e WHERE user = :u"),
            {QStringLiteral("n"), firmenName, QStringLiteral("e"), firmenEmail, QStringLiteral("u"), db.ls->user});
}

void MailWelt::konto(const MailKonto &k)
{
    // Writes all five account fields in one statement, replacing any earlier account of this user.
    db.exec(QStringLiteral("UPDATE mandant SET smtpHost = :h, smtpPort = :p, smtpTransport = :t, "
                           "postfachBenutzername = :b, postfachPasswort = :w WHERE user = :u"),
            {QStringLiteral("h"), k.host, QStringLiteral("p"), k.port, QStringLiteral("t"), k.transport,
             QStringLiteral("b"), k.benutzer, QStringLiteral("w"), k.passwort, QStringLiteral("u"), db.ls->user});
}

void MailWelt::schalter(bool kopie, bool daten)
{
    // Stores both flags as 1 or 0. The server tests show kopie adding the sender as a recipient of
    // the invoice mail, and daten sending a separate data mail to the sender.
    db.exec(QStringLiteral("UPDATE mandant SET emailKopie = :k, emailRechnungsDaten = :d WHERE user = :u"),
            {QStringLiteral("k"), kopie ? 1 : 0, QStringLiteral("d"), daten ? 1 : 0, QStringLiteral("u"), db.ls->user});
}

qint64 MailWelt::rechnung(const QString &auftragName, const QString &kundenName, const QString &kundenEmail,
                          const QByteArray &pdf)
{
    // The order gets one item, and total is then set directly to 1505; the mail texts read this
    // stored total.
    const qint64 id = auftrag(auftragName);
    item(id, QStringLiteral("Sanitärarbeiten"), "1505.00", 1);
    // Marks the order as done and invoiced on fixed dates by the current user, so subjects and the
    // data row are predictable. rechnungVerschickt is not touched here and is what verschickt()
    // reads back.
    db.exec(QStringLiteral("UPDATE auftraege SET kundenName = :k, kundenEmail = :e, total = 1505, "
                           "auftragErstellt = '2023-03-01 09:30:00', auftragErledigt = 1, auftragErledigtAm = '2023-03-04', "
                           "rechnungErstellt = 1, "
                           "rechnungErstelltAm = '2023-03-05', rechnungErstelltVon = :u WHERE auftragID = :id"),
            {QStringLiteral("k"), kundenName, QStringLiteral("e"), kundenEmail, QStringLiteral("u"), db.ls->user,
             QStringLiteral("id"), id});
    // A null QByteArray skips the artefact row, while a non-null empty one still inserts it. The
    // no-PDF test relies on this to build its own cases.
    if (!pdf.isNull())
        db.exec(QStringLiteral("INSERT INTO artefact(artefactTyp, artefactTabOwner, artefactTabOwnerID, artefact) "
                               "VALUES('PDF', 'AUFTRAG', :id, :d)"),
                {QStringLiteral("id"), id, QStringLiteral("d"), pdf});
    return id;
}

int MailWelt::verschickt(qint64 auftragID)
{
    // A null or invalid scalar becomes 0 through toInt, so an order never marked reads as unsent.
    return db.scalar(QStringLiteral("SELECT rechnungVerschickt FROM auftraege WHERE auftragID = :id"),
                     {QStringLiteral("id"), auftragID})
        .toInt();
}

QByteArray testPdf()
{
    // Starts like a PDF file, then holds a CR LF and a line with only a dot, all 256 byte values
    // in order, another such dot line and the end marker. A transport that dot-stuffs lines,
    // rewrites line ends or alters 8-bit bytes would change the bytes, and the byte-for-byte
    // comparisons would fail.
    QByteArray b("%PDF-1.4\r\n.\r\n..\n");
    for (int i = 0; i < 256; ++i)
        b += static_cast<char>(i);
    b += "\r\n.\r\n%%EOF";
    return b;
}
