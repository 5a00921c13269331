/*
 * Prepares and sends an invoice mail. rechnungMailVorbereiten reads the session user's company
 * profile (SMTP account, sender, copy and data flags, signature and the mail text of each
 * language), then the order with its customer's language. It builds the letter, subject and file
 * names and attaches the one stored PDF; with emailRechnungsDaten it also builds a second mail to
 * the sender with a tab-separated data file. Every check that can fail runs there, before
 * rechnungMailSenden sends over one SMTP connection and rechnungVerschicktMarkieren sets the
 * order's flag.
 */
#include "mail/rechnungMail.h"

#include "core/appError.h"
#include "core/money.h"
#include "core/textUtils.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/orderFlags.h"
#include "data/schema.h"
#include "mail/mailText.h"
#include "doctexts/docTexts.h"

namespace {

// Looks up a German source text in the customer's language through DocTexts; QT_TRANSLATE_NOOP
// only marks the text for translation.
#define MT(t, source) (t).text("RechnungMail", QT_TRANSLATE_NOOP("RechnungMail", source))

// Replaces the three markers in turn, I1 first; each marker may occur any number of times.
QString platzhalter(QString text, const QString &i1, const QString &i2, const QString &i3)
{
    return text.replace(QStringLiteral(":I1:"), i1).replace(QStringLiteral(":I2:"), i2).replace(QStringLiteral(":I3:"), i3);
}

// A field of the data file: a tab or line break inside would shift the columns.
QString datenFeld(QString wert)
{
    for (QChar &c : wert) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return wert;
}

// inlineTeil marks the letter apart from the attachments, which all pass false.
MailTeil textTeil(const QString &text, const QString &dateiName, bool inlineTeil)
{
    return {text.toUtf8(), dateiName, QStringLiteral("text/plain; charset=UTF-8"), inlineTeil};
}

// A number or order name as part of a file name: letters, digits, '-' and '.' stay, every
// other run of characters (slashes, colons, blanks) becomes one '_'.
QString dateiNamenTeil(const QString &text)
{
    // Example: "R 17/3" gives "R_17_3"; "../x" first gives ".._x" and then "x" once leading dots
    // and underscores are stripped, so no name starts with a dot.
    QString out;
    for (const QChar c : text.simplified()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.'))
            out += c;
        else if (!out.endsWith(QLatin1Char('_')))
            out += QLatin1Char('_');
    }
    while (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('_')))
        out.remove(0, 1);
    // The cut to 60 characters comes before the end is trimmed, so a cut just after a '_' or '.'
    // leaves no trailing separator; text made only of separators falls back to "Auftrag".
    out = out.left(60);
    while (out.endsWith(QLatin1Char('_')) || out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("Auftrag") : out;
}

// Stored multi-line texts carry the session's line break; the mail's text uses '\n'.
QString zeilen(QString text, const QString &crlf)
{
    // The session's break is replaced case-insensitively before any remaining CRLF, so both forms
    // end as '\n'.
    if (!crlf.isEmpty())
        text.replace(crlf, QStringLiteral("\n"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return printableText(text).trimmed();
}

struct Signatur
{
    QString name;
    QString adresse;
    QString telefon;
    QString email;
};

QString signaturText(const Signatur &s, const DocTexts &t)
{
    QStringList zeilenListe;
    // The stored address often starts with the company's name already.
    if (!s.name.trimmed().isEmpty() && !s.adresse.startsWith(s.name.trimmed()))
        zeilenListe << s.name.trimmed();
    if (!s.adresse.isEmpty())
        zeilenListe << s.adresse;
    if (!s.telefon.trimmed().isEmpty())
        zeilenListe << MT(t, "Telefon") + QStringLiteral(" ") + s.telefon.trimmed();
    if (!s.email.trimmed().isEmpty())
        zeilenListe << s.email.trimmed();
    return zeilenListe.join(QLatin1Char('\n'));
}

} // namespace

// Joins salutation, sentence, greeting and signature as paragraphs split by a blank line, skipping
// the empty ones except the sentence, and ends with a line break. The built-in sentences start
// lowercase to follow a salutation; without one the first letter is raised, so "im Anhang" becomes
// "Im Anhang".
QString mailBrief(const QString &anrede, const QString &satz, const QString &gruss, const QString &signatur)
{
    QStringList absaetze;
    if (!anrede.isEmpty())
        absaetze << anrede;
    QString anfang = satz;
    if (anrede.isEmpty() && !anfang.isEmpty())
        anfang[0] = anfang[0].toUpper();
    absaetze << anfang;
    if (!gruss.isEmpty())
        absaetze << gruss;
    if (!signatur.isEmpty())
        absaetze << signatur;
    return absaetze.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

RechnungMail rechnungMailVorbereiten(Tlokal_settings &ls, qint64 auftragID, const QDate &heute,
                                     const std::optional<QString> &empfaenger)
{
    // The company's own mail text of every language; the customer's is chosen below.
    QStringList mailTextSpalten;
    // One column per language, all read in one statement, so the customer's language can be chosen
    // once the order is read.
    for (const char *code : {"de", "fr", "it", "en"})
        mailTextSpalten << mandantSprachSpalte(QStringLiteral("mailText"), QLatin1String(code));
    DbQuery q(QStringLiteral("rechnungMail"), ls.any_QY->connection());
    q.setSql(QStringLiteral("SELECT name, email, smtpHost, smtpPort, smtpTransport, postfachBenutzername, "
                            "postfachPasswort, emailKopie, emailRechnungsDaten, adresse, telefon, ")
             + mailTextSpalten.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + ls.mandantTabName
             + QStringLiteral(" WHERE user = :user"));
    q.setParam(QStringLiteral("user"), ls.user);
    q.execute();
    // Without a profile row there is no account or sender, so nothing can be prepared.
    if (q.eof())
        throw AppError(QStringLiteral("Es gibt kein Firmenprofil für ") + ls.user
                       + QStringLiteral("; bitte die EMail Einstellungen im Firmenprofil erfassen"));
    RechnungMail m;
    m.auftragID = auftragID;
    m.konto.host = q.asString(QStringLiteral("smtpHost")).trimmed();
    m.konto.port = static_cast<int>(q.asInteger(QStringLiteral("smtpPort")));
    m.konto.transport = q.asString(QStringLiteral("smtpTransport"));
    m.konto.benutzer = q.asString(QStringLiteral("postfachBenutzername"));
    m.konto.passwort = q.asString(QStringLiteral("postfachPasswort"));
    // The sender address is checked before the account, so a bad company address fails even with a
    // complete SMTP setup.
    const MailAdresse sender{q.asString(QStringLiteral("name")),
                             MailText::pruefeMailbox(q.asString(QStringLiteral("email")), QStringLiteral("Firmen EMail"))};
    const bool kopie = q.asBoolean(QStringLiteral("emailKopie"));
    m.mitDaten = q.asBoolean(QStringLiteral("emailRechnungsDaten"));
    m.konto.pruefen();
    const Signatur signatur{q.asString(QStringLiteral("name")), zeilen(q.asString(QStringLiteral("adresse")), ls.crlfC),
                            printableText(q.asString(QStringLiteral("telefon"))), sender.adresse};
    QHash<QString, QString> mailTexte;
    for (const QString &spalte : mailTextSpalten)
        mailTexte.insert(spalte, zeilen(q.asString(spalte), ls.crlfC));

    // The LEFT JOIN supplies the customer's language; an order without a matching customer row
    // still loads.
    q.setSql(QStringLiteral("SELECT a.auftragName, a.kundenName, a.kundenEmail, a.total, a.istOfferte, "
                            "a.rechnungErstelltAm, a.auftragErstellt, a.kundenAnredeText, a.kundenGrussText, "
                            "a.rechnungNummerieren, a.rechnungsNextNummer, a.rechnungFaelligAm, k.sprache FROM ")
             + ls.auftragTabName + QStringLiteral(" a LEFT JOIN ") + ls.KundenTabName
             + QStringLiteral(" k ON k.kundenID = a.kundenID WHERE a.auftragID = :id"));
    // Drops :user from the profile statement before :id is bound on the reused query.
    q.clearParams();
    q.setParam(QStringLiteral("id"), auftragID);
    q.execute();
    if (q.eof())
        throw AppError(QStringLiteral("Der Auftrag ") + QString::number(auftragID) + QStringLiteral(" ist nicht vorhanden"));
    // Control characters typed into a name would reach the mail's texts and file.
    const QString auftragName = printableText(q.asString(QStringLiteral("auftragName")));
    const QString kundenName = printableText(q.asString(QStringLiteral("kundenName")));
    // A given recipient replaces the stored customer address; each is checked under its own field
    // name for the error text.
    const MailAdresse kunde{kundenName, empfaenger ? MailText::pruefeMailbox(*empfaenger, QStringLiteral("EMail an"))
                                                   : MailText::pruefeMailbox(q.asString(QStringLiteral("kundenEmail")),
                                                                             QStringLiteral("Kunden EMail"))};
    m.istOfferte = q.asBoolean(QStringLiteral("istOfferte"));
    // i1 and i2 feed the subject and the data file: the invoice date as dd.MM.yyyy and the total
    // in its SQL form, while betragText shows the same total formatted for the letter.
    const QString i1 = q.asDate(QStringLiteral("rechnungErstelltAm")).toString(QStringLiteral("dd.MM.yyyy"));
    const QString i2 = Money::fromVariant(q.value(QStringLiteral("total"))).toSql();
    const QString erstellt = q.asDateTime(QStringLiteral("auftragErstellt")).date().toString(QStringLiteral("dd.MM.yyyy"));
    const DocTexts t(q.asString(QStringLiteral("sprache")));
    const QString anrede = zeilen(q.asString(QStringLiteral("kundenAnredeText")), ls.crlfC);
    const QString gruss = zeilen(q.asString(QStringLiteral("kundenGrussText")), ls.crlfC);
    const QString betragText = QStringLiteral("CHF ") + Money::fromVariant(q.value(QStringLiteral("total"))).display(0);
    const bool nummeriert = q.asBoolean(QStringLiteral("rechnungNummerieren"));
    // Only a numbered invoice has a number; otherwise the file name and NUMMER fall back to the
    // order's name.
    const QString nummer = nummeriert ? q.asString(QStringLiteral("rechnungsNextNummer")).trimmed() : QString();
    // A NULL due date becomes an invalid date, so no payment day is named.
    const QDate faelligAm = q.isNull(QStringLiteral("rechnungFaelligAm")) ? QDate() : q.asDate(QStringLiteral("rechnungFaelligAm"));
    q.close();

    // The name the customer files the invoice under: its number, or the order's name.
    const QString dateiStamm = QStringLiteral("Rechnung_") + dateiNamenTeil(nummer.isEmpty() ? auftragName : nummer);
    // The company's text of the language replaces the program's sentences; its
    // placeholders are filled in one pass, so a value is never read as one.
    const QString eigenerText = mailTexte.value(mandantSprachSpalte(QStringLiteral("mailText"), t.sprache()));
    // The customer reads when to pay without opening the invoice.
    const QString zahlbar = !m.istOfferte && faelligAm.isValid() ? displayDate(faelligAm) : QString();
    // Without a company text the sentence is built from translated parts: the number or order
    // sentence, the payment day when there is one, then the thanks.
    QString satz;
    if (!eigenerText.isEmpty())
        satz = fillPlaceholders(eigenerText, {{QStringLiteral("NUMMER"), nummer.isEmpty() ? auftragName : nummer},
                                              {QStringLiteral("AUFTRAG"), auftragName},
                                              {QStringLiteral("BETRAG"), betragText},
                                              {QStringLiteral("DATUM"), i1},
                                              {QStringLiteral("ZAHLBAR"), zahlbar},
                                              {QStringLiteral("KUNDE"), kundenName}});
    else
        satz = (nummer.isEmpty() ? MT(t, "im Anhang erhalten Sie unsere Rechnung zum Auftrag „%1“ über %2.")
                                       .arg(auftragName, betragText)
                                 : MT(t, "im Anhang erhalten Sie unsere Rechnung Nr. %1 über %2.").arg(nummer, betragText))
               + (zahlbar.isEmpty() ? QString() : QLatin1Char(' ') + MT(t, "Zahlbar bis %1.").arg(zahlbar))
               + QLatin1Char(' ') + MT(t, "Wir danken Ihnen für Ihren Auftrag.");
    m.anrede = anrede;
    m.gruss = gruss;
    m.signatur = signaturText(signatur, t);
    const QString brief = mailBrief(anrede, satz, gruss, m.signatur);
    const QString ersterTeil = dateiStamm + QStringLiteral(".txt");
    m.rechnung.von = sender;
    m.rechnung.an = {kunde};
    // With emailKopie the sender receives the invoice mail as a second recipient.
    if (kopie)
        m.rechnung.an << sender;
    m.rechnung.betreff =
        platzhalter(MT(t, "Rechnung vom :I1: im Betrag von :I2: vom Auftrag :I3:"), i1, i2, auftragName);
    m.rechnung.teile << textTeil(brief, ersterTeil, true);

    // artefactTyp_QY is a query kept in the session, so its old parameters are cleared before the
    // order and type are bound.
    DbQuery &pdf = *ls.artefactTyp_QY;
    pdf.clearParams();
    pdf.setParam(QStringLiteral("ID"), QString::number(auftragID));
    pdf.setParam(QStringLiteral("TYP"), QStringLiteral("PDF"));
    pdf.execute();
    // Exactly one stored PDF is required; none or several leave the bytes empty and lead to the
    // error below.
    const int anzahlPdf = pdf.recordCount();
    const QByteArray pdfBytes = anzahlPdf == 1 ? pdf.asBytes(QStringLiteral("artefact")) : QByteArray();
    pdf.close();
    // A mail without the invoice would only confuse the customer, and the order would count
    // as sent.
    if (anzahlPdf != 1 || pdfBytes.isEmpty())
        throw AppError(QStringLiteral("Für den Auftrag „%1“ ist keine PDF-Rechnung gespeichert; die EMail wurde nicht "
                                      "verschickt. Bitte zuerst „Rechnung erstellen“ wählen.")
                           .arg(auftragName));
    m.rechnung.teile << MailTeil{pdfBytes,
                                 dateiStamm + QStringLiteral(".pdf"),
                                 QStringLiteral("application/pdf"), false};

    // The data mail goes only to the sender, never to the customer.
    if (m.mitDaten) {
        m.daten.von = sender;
        m.daten.an = {sender};
        m.daten.betreff =
            platzhalter(QStringLiteral("Daten zur Rechnung vom :I1: im Betrag von :I2: vom Auftrag :I3:"), i1, i2, auftragName);
        m.daten.teile << textTeil(platzhalter(QStringLiteral("Im Anhang finden Sie Daten zu der Rechnung vom :I1: im Betrag "
                                                             "von :I2: vom Auftrag :I3:"),
                                              i1, i2, auftragName),
                                  QStringLiteral("Daten_") + ersterTeil, true);
        // The send date is what rechnungVerschicktAm will hold once the order is marked.
        const QString datei = QStringLiteral("Auftrag erstellt\tAuftrag Name\tKunden Name\tRechnugn verschickt Am\tTotal "
                                             "Betrag\r")
                              + erstellt + QLatin1Char('\t') + datenFeld(auftragName) + QLatin1Char('\t')
                              + datenFeld(kundenName) + QLatin1Char('\t') + heute.toString(Qt::ISODate)
                              + QLatin1Char('\t') + i2;
        // The file holds a header row and one data row separated by '\r'; datenFeld keeps tabs and
        // breaks in names from shifting its columns.
        m.daten.teile << MailTeil{datei.toUtf8(),
                                  QStringLiteral("Daten_") + dateiStamm + QStringLiteral(".tsv"),
                                  QStringLiteral("text/tab-separated-values; charset=UTF-8"), false};
    }
    return m;
}

// Both mails share one SMTP session. A failure of the invoice mail passes on as AppError; a
// failure of the data mail only returns a message, because the customer already has the invoice.
// An empty answer means every mail went out.
QString rechnungMailSenden(const RechnungMail &mail)
{
    SmtpVersand smtp(mail.konto);
    smtp.senden(mail.rechnung);
    if (!mail.mitDaten)
        return QString();
    try {
        smtp.senden(mail.daten);
    } catch (const AppError &e) {
        return QStringLiteral("Die Daten EMail an Sie wurde nicht verschickt: ") + e.message();
    }
    return QString();
}

QString rechnungVerschicktMarkieren(Tlokal_settings &ls, const RechnungMail &mail)
{
    // Sets the same rechnungVerschickt flag for invoices and offers; only the returned status text
    // tells them apart.
    updateOrder(ls, flagSetClause(ls, QStringLiteral("rechnungVerschickt")), QString::number(mail.auftragID));
    return mail.istOfferte ? QStringLiteral("Offerte per EMail verschickt") : QStringLiteral("Rechnung per EMail verschickt");
}
