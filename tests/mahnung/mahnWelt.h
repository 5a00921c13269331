#pragma once

#include "mail/smtpVersand.h"
#include "tests/payments/zahlungenWelt.h"

#include <QDate>

// Invoices with a QR-IBAN bill, due on kFaellig, for a company with a name and e-mail.
class MahnWelt : public ZahlungenWelt
{
public:
    static const QDate kFaellig;

    explicit MahnWelt(TestDb::Dialect dialect);

    // An invoice over one item of the given price, due on kFaellig.
    qint64 faelligeRechnung(const QString &name, const char *preis, bool nummeriert = false, qint64 nummer = 0);
    void kundenEmail(qint64 auftragID, const QString &email);
    void mailKonto(const MailKonto &k);
    void stufeSetzen(int stufe, int tage, const char *gebuehr);

    qint64 wert(const QString &spalte, qint64 auftragID);
    // The first day level 1 is due with the default levels.
    static QDate ersteStufe() { return kFaellig.addDays(10); }
};
