/*
 * Builds a reminder test world on top of ZahlungenWelt. The constructor turns on the QR-IBAN bill
 * and gives the current user's company row a name and a unique e-mail address. The helpers then
 * change single invoice rows or the company row by plain UPDATE statements with named parameters,
 * each filtered by the order ID or by db.ls->user. wert reads one column of an order back as a
 * number.
 */
#include "tests/mahnung/mahnWelt.h"

#include "tests/mail/mailTestTools.h"

// The due day of every invoice made by faelligeRechnung; ersteStufe lies ten days after it.
const QDate MahnWelt::kFaellig(2026, 4, 1);

MahnWelt::MahnWelt(TestDb::Dialect dialect) : ZahlungenWelt(dialect)
{
    mitQrIban(true);
    db.exec(QStringLiteral("UPDATE mandant SET name = 'Muster Sanitär AG', email = :E WHERE user = :U"),
            {QStringLiteral("E"), eindeutigeAdresse(QStringLiteral("buero")), QStringLiteral("U"), db.ls->user});
}

qint64 MahnWelt::faelligeRechnung(const QString &name, const char *preis, bool nummeriert, qint64 nummer)
{
    // Overwriting the due day after creation fixes the level dates, whatever day the test runs.
    const qint64 id = rechnung(name, preis, nummeriert, nummer);
    // The invoice day as the test world printed it (the stored day is the real one).
    db.exec(QStringLiteral("UPDATE auftraege SET rechnungFaelligAm = :F, rechnungErstelltAm = '2026-03-02' WHERE auftragID = :ID"),
            {QStringLiteral("F"), kFaellig.toString(Qt::ISODate), QStringLiteral("ID"), id});
    return id;
}

void MahnWelt::kundenEmail(qint64 auftragID, const QString &email)
{
    db.exec(QStringLiteral("UPDATE auftraege SET kundenEmail = :E WHERE auftragID = :ID"),
            {QStringLiteral("E"), email, QStringLiteral("ID"), auftragID});
}

void MahnWelt::mailKonto(const MailKonto &k)
{
    // All five mail settings are written in one statement to the current user's company row.
    db.exec(QStringLiteral("UPDATE mandant SET smtpHost = :h, smtpPort = :p, smtpTransport = :t, "
                           "postfachBenutzername = :b, postfachPasswort = :w WHERE user = :u"),
            {QStringLiteral("h"), k.host, QStringLiteral("p"), k.port, QStringLiteral("t"), k.transport,
             QStringLiteral("b"), k.benutzer, QStringLiteral("w"), k.passwort, QStringLiteral("u"), db.ls->user});
}

void MahnWelt::stufeSetzen(int stufe, int tage, const char *gebuehr)
{
    // Column names are built from the level number: level 2 addresses mahnung2Tage and
    // mahnung2Gebuehr. Only the values are bound; the level itself is not checked.
    const QString p = QStringLiteral("mahnung%1").arg(stufe);
    db.exec(QStringLiteral("UPDATE mandant SET ") + p + QStringLiteral("Tage = :T, ") + p
                + QStringLiteral("Gebuehr = :G WHERE user = :U"),
            {QStringLiteral("T"), tage, QStringLiteral("G"), QString::fromLatin1(gebuehr), QStringLiteral("U"),
             db.ls->user});
}

qint64 MahnWelt::wert(const QString &spalte, qint64 auftragID)
{
    // spalte goes into the statement as text, so it must be a column name of auftraege.
    return db.scalar(QStringLiteral("SELECT ") + spalte + QStringLiteral(" FROM auftraege WHERE auftragID = :ID"),
                     {QStringLiteral("ID"), auftragID})
        .toLongLong();
}
