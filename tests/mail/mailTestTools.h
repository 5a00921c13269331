#pragma once

#include "mail/smtpVersand.h"
#include "tests/orders/auftragTestDb.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One part of a stored mail as a mail program decodes it.
struct EmlTeil
{
    QString dateiName;
    QString contentType;
    QString charset;
    QString disposition;
    QByteArray daten;
};

// A mail the test SMTP server stored, read with Python's email package.
struct Eml
{
    QList<QPair<QString, QString>> von, an, antwortAn; // display name, address
    QString betreff;
    QString contentType;
    QString kopf; // the raw header block
    QList<EmlTeil> teile;
    QStringList umschlagAn; // envelope recipients
    bool tls = false;
    QString login;
};

// The mails stored in the maildir of a test server instance ("SMTP_AUTH", "SMTPS", ...)
// for this envelope recipient, oldest first.
QList<Eml> mailsAn(const QString &instanz, const QString &empfaenger);
// An address no other test uses, at example.ch (or at the given domain).
QString eindeutigeAdresse(const QString &name, const QString &domain = QStringLiteral("example.ch"));
// The account of a test server instance with the fixture's login.
MailKonto testKonto(const QString &instanz, const QString &transport = QString());
// Makes the mail layer trust the fixture's self-signed certificate (or stop trusting it).
void vertraueTestZertifikat(bool ja = true);

// An order world with a company whose mail account is a test server instance.
class MailWelt : public AuftragWelt
{
public:
    explicit MailWelt(TestDb::Dialect dialect);

    void konto(const MailKonto &konto);
    void schalter(bool kopie, bool daten);
    // An invoiced order (invoice of 5 March 2023, total 1505.00) for a customer with this
    // name and address; pdf empty: no stored PDF.
    qint64 rechnung(const QString &auftragName, const QString &kundenName, const QString &kundenEmail,
                    const QByteArray &pdf);
    int verschickt(qint64 auftragID);

    QString firmenName = QStringLiteral("Müller & Söhne AG");
    QString firmenEmail;
};

// Some bytes with every byte value, CR LF and a lone dot line in them.
QByteArray testPdf();
