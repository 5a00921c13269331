#pragma once

#include "mail/smtpVersand.h"

#include <QDate>
#include <QString>

#include <optional>

class Tlokal_settings;

// The invoice mail of one order, ready to go: read and checked on the thread that owns
// the database, sent on any thread, recorded again on the database's thread.
struct RechnungMail
{
    qint64 auftragID = 0;
    bool istOfferte = false;
    MailKonto konto;
    MailNachricht rechnung;      // to the customer (and the sender with "EMail Kopie")
    bool mitDaten = false;       // "Rechnungdaten zusenden"
    MailNachricht daten;         // to the sender only
    // The letter around the sentence, for other mails of the order (the reminders):
    // the order's salutation and closing and the sender's signature, each possibly empty.
    QString anrede;
    QString gruss;
    QString signatur;
};

// The text of a mail to the customer: salutation, sentence, closing and signature as
// paragraphs, the empty ones left out. Without a salutation the sentence, written to
// follow one, starts with a capital letter.
QString mailBrief(const QString &anrede, const QString &satz, const QString &gruss, const QString &signatur);

// Reads the session user's company row, the order and its stored "PDF" document and
// builds both mails: subject and texts with the invoice date, the total ("1505.00") and
// the order name; the first part the inline text "<date>__Rechnung.html", the second the
// PDF bytes unchanged as "<heute>rechnung_ID_<id>.pdf"; the data file carries this order's
// row. The invoice goes to empfaenger, the address the user sees in "EMail an"; without
// one, to the order's stored customer address. Refuses before any connection,
// with AppError: no company row, a missing SMTP host or port, an unknown transport,
// addresses that are no mailbox ("Firmen EMail", "EMail an"), and an order without exactly
// one stored PDF invoice (nothing would be worth sending, and the order must not count as
// sent).
RechnungMail rechnungMailVorbereiten(Tlokal_settings &ls, qint64 auftragID, const QDate &heute = QDate::currentDate(),
                                     const std::optional<QString> &empfaenger = std::nullopt);

// Sends the invoice mail and then the data mail over one connection; no database work.
// A failure of the invoice mail raises AppError. Answers empty, or the message of a data
// mail that failed after the invoice mail was accepted.
QString rechnungMailSenden(const RechnungMail &mail);

// Marks the order as sent (rechnungVerschickt with today's date and the session user) and
// answers "Rechnung per EMail verschickt" or, for an offer, "Offerte per EMail verschickt".
QString rechnungVerschicktMarkieren(Tlokal_settings &ls, const RechnungMail &mail);
