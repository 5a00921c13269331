/*
 * Builds the fixed German help pages of the company profile as small HTML documents. html picks
 * one page by tab number and hands its title and body to the local helper page, which wraps both
 * in the same frame: a bold, underlined section heading, a rule, then the body. Tabs 0 to 7 each
 * have their own page, and any other number gets the overview page. Nothing is read from the
 * database or the session, so the same number always gives the same text.
 */
#include "masterdata/myselfHilfe.h"

namespace {

// Both arguments are read as UTF-8, which the titles need for the en dash and the bodies for
// umlauts and guillemets. The body goes in unchanged, so it must already be HTML. Example:
// page("T", "<p>x</p>") gives "<body><p
// class=\"sectionText\"><b><u>T</u></b></p><hr><p>x</p></body>".
QString page(const char *title, const char *body)
{
    return QStringLiteral("<body><p class=\"sectionText\"><b><u>") + QString::fromUtf8(title) +
           QStringLiteral("</u></b></p><hr>") + QString::fromUtf8(body) + QStringLiteral("</body>");
}

} // namespace

// Answers a whole HTML document for one tab. The paragraphs use the classes sectionText for the
// heading and editText for the running text. No style sheet is set here.
QString MyselfHilfe::html(int tab)
{
    // The case numbers follow the profile's tabs: 0 Sie, 1 EMail, 2 Bank, 3 HTTP, 4 FTP, 5 DB, 6
    // Mahnungen and 7 Texte. The default branch takes every other value, negative ones included,
    // so every path returns a page.
    switch (tab) {
    // The user's own data: the user name filled in automatically, the sender name of the mails,
    // and the address lines (name first, street next to last, postcode and town last). It also
    // covers the VAT switch, the VAT number form with its check digit, the company code and init
    // file, and the text placed before the invoice date.
    case 0:
        return page("Mandant – Sie",
                    "<p class=\"editText\">Hier erfassen Sie sich selbst als Mandant, also als die Firma, "
                    "welche die Rechnungen stellt.</p><ul>"
                    "<li><b>Benutzer Name</b> ist der angemeldete Benutzer des Programms. Er wird "
                    "automatisch eingesetzt.</li>"
                    "<li><b>Ihr Name</b> ist der Name des Benutzers; er muss nicht mit der Firma "
                    "übereinstimmen. Er erscheint als Absendername der EMails.</li>"
                    "<li><b>Adresse</b> ist die Absenderadresse auf der Rechnung und im QR-Zahlteil: "
                    "erste Zeile der Name, vorletzte Zeile Strasse und Nummer, letzte Zeile PLZ und "
                    "Ort.</li>"
                    "<li><b>MWST Pflichtig</b>: Rechnungen weisen die Mehrwertsteuer aus, und für "
                    "jedes Tool wird ein MWST-Satz verlangt.</li>"
                    "<li><b>MWST-Nummer</b> steht auf jeder Rechnung einer MWST-pflichtigen Firma, "
                    "in der Form «CHE-123.456.788 MWST»; die Prüfziffer wird kontrolliert.</li>"
                    "<li><b>Firmen Code</b> und <b>Firmen Init File</b> wählen firmeneigene "
                    "Startdaten beim Laden der Initialdaten.</li>"
                    "<li><b>Briefdatumgstext</b> steht vor dem Datum der Rechnung, zum Beispiel "
                    "«Zürich, den ».</li></ul>");
    // The mail account the invoices go out with. The transport text says that an empty type always
    // encrypts (port 465 from the start, otherwise STARTTLS) and gives no password to a server
    // without encryption. "SSL" encrypts from the start on any port, and "keine" sends
    // unencrypted.
    case 1:
        return page("Mandant – EMail",
                    "<p class=\"editText\">Mit dem EMail-Konto werden die Rechnungen als PDF an die "
                    "Kunden verschickt.</p><ul>"
                    "<li><b>EMail Adresse</b> ist Absender und Antwortadresse.</li>"
                    "<li><b>Benutzername</b>, <b>Passwort</b>, <b>SMTP Host</b> und <b>SMTP Port</b> "
                    "sind die Angaben Ihres Mailservers. Das Passwort wird nie angezeigt.</li>"
                    "<li><b>SMTP Transporttyp</b>: leer verschlüsselt immer (Port 465 von Anfang an, "
                    "sonst mit STARTTLS); ein Server ohne Verschlüsselung erhält kein Passwort. "
                    "<b>SSL</b> verschlüsselt von Anfang an auf jedem Port, <b>keine</b> sendet "
                    "unverschlüsselt (nicht empfohlen).</li>"
                    "<li><b>EMail Verifiziert</b> zeigt, ob die Angaben mit einem Code geprüft "
                    "wurden.</li>"
                    "<li><b>EMail Kopie erwünscht</b> schickt eine Kopie jeder Rechnung an die eigene "
                    "Adresse.</li>"
                    "<li><b>Rechnungdaten zusenden</b> schickt zusätzlich ein EMail mit den Daten des "
                    "Auftrags als CSV-Datei.</li></ul>");
    // The bank data for the invoice and the QR payment part. It notes that the IBAN is checked for
    // length, country and check digits when saved. A QR-IBAN has an institution id from 30000 to
    // 31999. With the switch on, payments go to the QR-IBAN with a QR reference, whose prefix is
    // digits only.
    case 2:
        return page("Mandant – Bank",
                    "<p class=\"editText\">Die Bankangaben erscheinen auf der Rechnung und im "
                    "QR-Zahlteil.</p><ul>"
                    "<li><b>Konto IBAN</b> ist die IBAN Ihres Kontos (Leerzeichen erlaubt). Beim "
                    "Speichern werden Länge, Land und Prüfziffern kontrolliert.</li>"
                    "<li><b>QR IBAN vorhanden</b> und <b>QR IBAN</b>: die QR-IBAN ist eine eigene "
                    "Nummer, die Sie von Ihrer Bank erhalten (Institut-Identifikation 30000 bis "
                    "31999). Ist der Schalter eingeschaltet, gehen die Zahlungen auf die QR-IBAN "
                    "und die Einzahlungsscheine tragen eine QR-Referenz; sonst auf die IBAN.</li>"
                    "<li><b>QR-Referenz Präfix</b>: die Kunden-Identifikation, die manche Banken zur "
                    "QR-IBAN vergeben (nur Ziffern). Sie steht am Anfang jeder QR-Referenz.</li>"
                    "<li><b>Konto Nummer</b>, <b>Konto Inhaber Name</b> und <b>Bankname</b> stehen "
                    "in den Zahlungsangaben der Rechnung.</li></ul>");
    // The HTTP server that serves initial data by language and tool type, and the button that puts
    // in the maker's default address.
    case 3:
        return page("Mandant – HTTP",
                    "<p class=\"editText\">Ein HTTP-Server kann die Initialdaten nach Sprache und "
                    "Tool-Typ bereitstellen.</p><ul>"
                    "<li><b>HTTP Server</b> ist die Adresse dieses Servers.</li>"
                    "<li><b>Hersteller Default wählen</b> setzt die Adresse des Herstellers ein, der "
                    "die Initialdaten standardmässig liefert.</li></ul>");
    // The FTP server for backup and restore. An empty transport type always encrypts (port 990
    // from the start, otherwise AUTH TLS). "keine" sends the backup, with all its passwords,
    // unencrypted.
    case 4:
        return page("Mandant – FTP",
                    "<p class=\"editText\">Der FTP-Server dient der Sicherung und Wiederherstellung "
                    "aller Daten.</p><ul>"
                    "<li><b>FTP Server (Host)</b>, <b>FTP User</b> und <b>FTP Passwort</b> sind die "
                    "Zugangsdaten. Das Passwort wird nie angezeigt.</li>"
                    "<li><b>FTP Directory</b> ist das Verzeichnis der Sicherungen auf dem "
                    "Server.</li>"
                    "<li><b>FTP Transporttyp</b>: leer verschlüsselt immer (Port 990 von Anfang an, "
                    "sonst mit AUTH TLS); ein Server ohne Verschlüsselung erhält kein Passwort. "
                    "<b>SSL</b> verschlüsselt von Anfang an, <b>keine</b> sendet die Sicherung mit "
                    "allen Passwörtern unverschlüsselt (nicht empfohlen).</li></ul>");
    // The remote database: host, port, name, user and password must all be filled in before the
    // cloud can be chosen. The switch is made with the database button in the top bar.
    case 5:
        return page("Mandant – DB",
                    "<p class=\"editText\">Mit diesen Angaben verbindet sich das Programm mit der "
                    "entfernten Datenbank (Cloud).</p><ul>"
                    "<li><b>DB Server (Host)</b>, <b>DB Port</b>, <b>DB Name</b>, <b>DB User</b> und "
                    "<b>DB Passwort</b> müssen alle ausgefüllt sein, damit die Cloud gewählt werden "
                    "kann.</li>"
                    "<li>Gewechselt wird mit dem Datenbank-Knopf in der oberen Leiste.</li></ul>");
    // The three reminder levels. Level 1 falls due its days after the invoice due date, and each
    // further level its days after the previous reminder. Fees are added to the open amount. An
    // empty name or text falls back to the default in the customer's language. The text lists the
    // placeholders that get replaced.
    case 6:
        return page("Mandant – Mahnungen",
                    "<p class=\"editText\">Die drei Stufen, mit denen offene Rechnungen gemahnt werden "
                    "(„Fällige Mahnungen“ in den Aufträgen).</p><ul>"
                    "<li><b>Tage</b>: Stufe 1 wird so viele Tage nach dem Fälligkeitsdatum der Rechnung "
                    "fällig, jede weitere Stufe so viele Tage nach der vorherigen Mahnung.</li>"
                    "<li><b>Gebühr CHF</b> kommt zum offenen Betrag hinzu; eine Rechnung gilt erst als "
                    "bezahlt, wenn auch die Gebühren bezahlt sind.</li>"
                    "<li><b>Name</b> und <b>Text</b> leer lassen: es gilt der Standard in der Sprache des "
                    "Kunden. Im Text werden :RECHNUNG:, :DATUM:, :BETRAG:, :BEZAHLT:, :OFFEN:, :GEBUEHR:, "
                    ":TOTAL:, :FAELLIG:, :AUFTRAG: und :KUNDE: ersetzt.</li></ul>");
    // Texts for each customer document language. Greeting, closing and regards go to a new
    // customer only while the customer's texts are still empty. The mail text replaces the
    // sentences between greeting and regards, and its placeholders are listed here.
    case 7:
        return page("Mandant – Texte",
                    "<p class=\"editText\">Texte je Dokumentsprache der Kunden (Deutsch, Französisch, "
                    "Italienisch, Englisch).</p><ul>"
                    "<li><b>Anrede Text</b>, <b>Rechnungs end Text</b> und <b>Gruss Text</b> erhält ein "
                    "neuer Kunde, sobald er erstellt oder seine Sprache gewählt wird, solange seine "
                    "Texte noch leer sind. Was Sie beim Kunden selbst schreiben, bleibt "
                    "unverändert.</li>"
                    "<li><b>EMail Text</b> ersetzt im Rechnungs-EMail die Sätze zwischen Anrede und "
                    "Gruss. Leer bleibt der Standardtext. Platzhalter: :NUMMER: (Rechnungsnummer, "
                    "ohne Nummerierung der Auftrag), :AUFTRAG:, :BETRAG: (z.B. «CHF 1'234.50»), "
                    ":DATUM: (Rechnungsdatum), :ZAHLBAR: (zahlbar bis) und :KUNDE:.</li></ul>");
    // The overview of all tabs, with the pencil button to edit a row, the disk button to save, and
    // the question-mark and back buttons that open and close the help.
    default:
        return page("Mandant Hilfe",
                    "<p class=\"editText\">Die Mandant Daten beschreiben Sie als Rechnungssteller. "
                    "Jeder Benutzer hat genau einen Mandanten.</p><ul>"
                    "<li><b>Sie</b>: Name, Firma, Adresse, Telefon und die MWST-Pflicht.</li>"
                    "<li><b>EMail</b>: das Konto, über das die Rechnungen verschickt werden.</li>"
                    "<li><b>Bank</b>: IBAN, QR-IBAN und Bank für den QR-Zahlteil.</li>"
                    "<li><b>HTTP</b>: der Server der Initialdaten.</li>"
                    "<li><b>FTP</b>: der Server für Sicherung und Wiederherstellung.</li>"
                    "<li><b>DB</b>: die entfernte Datenbank.</li>"
                    "<li><b>Mahnungen</b>: Tage, Gebühren und Texte der drei Mahnstufen.</li>"
                    "<li><b>Texte</b>: Vorgaben für neue Kunden und der EMail Text je Sprache.</li></ul>"
                    "<p class=\"editText\">Werte ändern Sie mit dem Stift-Symbol einer Zeile; "
                    "gespeichert wird mit dem Disketten-Knopf unten rechts. Der Fragezeichen-Knopf "
                    "zeigt die Hilfe zum offenen Register, der Zurück-Knopf schliesst sie "
                    "wieder.</p>");
    }
}
