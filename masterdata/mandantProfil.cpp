/*
 * The logged-in user's company profile. felder lists every editable field with its number,
 * caption, control name, kind and maximum length, and tabOfFeld places each number on a tab.
 * pruefeWerte maps incoming columns to these fields through columnOfControl and checks each value
 * by column and kind. speichern normalises the values, forces the user column, validates, then
 * updates or inserts through any_QY and selects again so mandant_QY stands on the saved row. The
 * other members read that row or the language texts, and compare or convert line breaks.
 */
#include "masterdata/mandantProfil.h"

#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
#include "core/appError.h"
#include "data/spaltenWerte.h"
#include "core/iban.h"
#include "core/money.h"
#include "core/mwst.h"
#include "core/zahlungsfrist.h"
#include "net/transportTyp.h"
#include "qrbill/qrBillData.h"

namespace {

// The mail text has no CHAR width; this bounds what a mail body may sensibly hold.
constexpr int kMailTextMax = 2000;

// Trims, then allows digits only and at most kQrPraefixMax of them; an empty prefix passes.
void pruefePraefix(const QString &value, const QString &titel)
{
    const QString praefix = value.trimmed();
    for (const QChar c : praefix)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw AppError(titel + QStringLiteral(": Bitte nur Ziffern eingeben (die Kunden-Identifikation Ihrer "
                                                  "Bank, z.B. „123456“)."));
    if (praefix.size() > kQrPraefixMax)
        throw AppError(titel + QStringLiteral(": Höchstens %1 Ziffern.").arg(kQrPraefixMax));
}

// Captions are decoded as UTF-8 because they hold umlauts; control names are read as Latin-1.
MandantFeld feld(int n, const char *titel, const char *control, MandantFeld::Art art, int maxLaenge)
{
    return MandantFeld{n, QString::fromUtf8(titel), QString::fromLatin1(control), art, maxLaenge};
}

// Returns a pointer into the static list, so it stays valid; nullptr for a column no field maps
// to, which pruefeWerte then skips.
const MandantFeld *feldOfColumn(const QString &column)
{
    for (const MandantFeld &f : MandantProfil::felder())
        if (columnOfControl(f.control).compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

} // namespace

MandantProfil::MandantProfil(Tlokal_settings &ls) : m_ls(ls) {}

// Built once on the first call. The field number, not the position in the list, decides the tab,
// e.g. 140 "Stufe 1 Text" lands on the reminders tab; maxLaenge 0 turns off the length check.
const QList<MandantFeld> &MandantProfil::felder()
{
    using A = MandantFeld;
    static const QList<MandantFeld> list = {
        // "Sie"
        feld(1, "Benutzer Name", "DBN_user_SELF", A::NurLesen, 64),
        feld(2, "Ihr Name", "DBN_name_SELF", A::Text, 64),
        feld(3, "Firma", "DBN_firma_SELF", A::Text, 64),
        feld(9, "Firmen Code", "DBN_firmencode_SELF", A::Text, 32),
        feld(10, "Firmen Init File", "DBN_firmainitfile_self", A::Text, 32),
        feld(4, "Adresse", "DBN_adresse_SELF", A::Mehrzeilig, 128),
        feld(5, "MWST Pflichtig", "DBN_mwstPflicht_Mandant", A::Schalter, 0),
        feld(11, "MWST-Nummer", "DBN_mwstNummer_Mandant", A::Text, 32),
        feld(12, "Zahlungsfrist (Tage)", "DBN_zahlungsfrist_Mandant", A::Zahl, 0),
        feld(6, "Telefon", "DBN_telefon_SELF", A::Telefon, 16),
        feld(7, "Briefdatumgstext", "DBN_anschriftOrt_Mandant", A::Text, 64),
        feld(8, "Sicherungs Code", "DBN_sicherungsCode_Mandant", A::Text, 64),
        // "EMail"
        feld(21, "EMail Adresse", "DBN_email_Mandant", A::Email, 64),
        feld(22, "Benutzername", "DBN_postfachBenutzername_SELF", A::Text, 64),
        feld(23, "Passwort", "DBN_postfachPasswort_SELF", A::Passwort, 64),
        feld(24, "SMTP Host", "DBN_smtpHost_SELF", A::Text, 64),
        feld(25, "SMTP Port", "DBN_smtpPort_SELF", A::Zahl, 0),
        feld(26, "SMTP Transporttyp", "DBN_smtpTransport_SELF", A::Text, 16),
        feld(27, "EMail Verifiziert", "DBN_emailGetested_Mandant", A::Schalter, 0),
        feld(28, "EMail Kopie erwünscht", "DBN_emailKopie_MANDANT", A::Schalter, 0),
        feld(29, "Rechnungdaten zusenden", "DBN_emailRechnungsDaten_MANDANT", A::Schalter, 0),
        // "Bank"
        feld(40, "Konto IBAN", "DBN_IBAN_SELF", A::Text, 32),
        feld(41, "Konto Nummer", "DBN_konto_SELF", A::Text, 16),
        feld(42, "Konto Inhaber Name", "DBN_kontoInhaber_SELF", A::Text, 64),
        feld(43, "Bankname", "DBN_bank_SELF", A::Text, 64),
        feld(44, "QR IBAN vorhanden", "DBN_qrcode_Mandant", A::Schalter, 0),
        feld(45, "QR IBAN", "DBN_QRIBAN_SELF", A::Text, 32),
        feld(46, "QR-Referenz Präfix", "DBN_qrReferenzPraefix_Mandant", A::Text, 16),
        // "HTTP"
        feld(61, "HTTP Server", "DBN_HTTPHost_Mandant", A::Text, 64),
        feld(62, "Hersteller Default wählen", "saveDefault_SW", A::Schalter, 0),
        // "FTP"
        feld(71, "FTP Server (Host)", "DBN_FTPHost_Mandant", A::Text, 64),
        feld(72, "FTP User", "DBN_FTPUser_MANDANT", A::Text, 64),
        feld(73, "FTP Passwort", "DBN_FTPPasswort_MANDANT", A::Passwort, 64),
        feld(74, "FTP Directory", "DBN_FTPDirectory_MANDANT", A::Text, 64),
        feld(75, "FTP Transporttyp", "DBN_FTPTransport_MANDANT", A::Text, 16),
        // "DB": the port belongs to the cloud account too; without it start-up never
        // takes the cloud.
        feld(81, "DB Server (Host)", "DBN_DBHost_Mandant", A::Text, 64),
        feld(85, "DB Port", "DBN_DBPort_Mandant", A::Zahl, 0),
        feld(82, "DB Name", "DBN_DBName_Mandant", A::Text, 64),
        feld(83, "DB User", "DBN_DBUser_Mandant", A::Text, 64),
        feld(84, "DB Passwort", "DBN_DBPasswort_Mandant", A::Passwort, 64),
        // "Mahnungen": per level name, days, fee and text; an empty name or text is the
        // default in the customer's language.
        feld(90, "Stufe 1 Name", "DBN_mahnung1Name_Mandant", A::Text, 64),
        feld(91, "Stufe 1 Tage nach Fälligkeit", "DBN_mahnung1Tage_Mandant", A::Tage, 0),
        feld(92, "Stufe 1 Gebühr CHF", "DBN_mahnung1Gebuehr_Mandant", A::Betrag, 0),
        feld(140, "Stufe 1 Text", "DBN_mahnung1Text_Mandant", A::Mehrzeilig, 2000),
        feld(93, "Stufe 2 Name", "DBN_mahnung2Name_Mandant", A::Text, 64),
        feld(94, "Stufe 2 Tage nach Stufe 1", "DBN_mahnung2Tage_Mandant", A::Tage, 0),
        feld(95, "Stufe 2 Gebühr CHF", "DBN_mahnung2Gebuehr_Mandant", A::Betrag, 0),
        feld(141, "Stufe 2 Text", "DBN_mahnung2Text_Mandant", A::Mehrzeilig, 2000),
        feld(96, "Stufe 3 Name", "DBN_mahnung3Name_Mandant", A::Text, 64),
        feld(97, "Stufe 3 Tage nach Stufe 2", "DBN_mahnung3Tage_Mandant", A::Tage, 0),
        feld(98, "Stufe 3 Gebühr CHF", "DBN_mahnung3Gebuehr_Mandant", A::Betrag, 0),
        feld(142, "Stufe 3 Text", "DBN_mahnung3Text_Mandant", A::Mehrzeilig, 2000),
        // "Texte": per document language the texts a new customer starts with and the
        // mail text; columns "anredeTextFr" and so on.
        feld(100, "Anrede Text Deutsch", "DBN_anredeTextDe_Mandant", A::Mehrzeilig, 128),
        feld(101, "Rechnungs end Text Deutsch", "DBN_endTextDe_Mandant", A::Mehrzeilig, 128),
        feld(102, "Gruss Text Deutsch", "DBN_grussTextDe_Mandant", A::Mehrzeilig, 128),
        feld(103, "EMail Text Deutsch", "DBN_mailTextDe_Mandant", A::Mehrzeilig, kMailTextMax),
        feld(110, "Anrede Text Französisch", "DBN_anredeTextFr_Mandant", A::Mehrzeilig, 128),
        feld(111, "Rechnungs end Text Französisch", "DBN_endTextFr_Mandant", A::Mehrzeilig, 128),
        feld(112, "Gruss Text Französisch", "DBN_grussTextFr_Mandant", A::Mehrzeilig, 128),
        feld(113, "EMail Text Französisch", "DBN_mailTextFr_Mandant", A::Mehrzeilig, kMailTextMax),
        feld(120, "Anrede Text Italienisch", "DBN_anredeTextIt_Mandant", A::Mehrzeilig, 128),
        feld(121, "Rechnungs end Text Italienisch", "DBN_endTextIt_Mandant", A::Mehrzeilig, 128),
        feld(122, "Gruss Text Italienisch", "DBN_grussTextIt_Mandant", A::Mehrzeilig, 128),
        feld(123, "EMail Text Italienisch", "DBN_mailTextIt_Mandant", A::Mehrzeilig, kMailTextMax),
        feld(130, "Anrede Text Englisch", "DBN_anredeTextEn_Mandant", A::Mehrzeilig, 128),
        feld(131, "Rechnungs end Text Englisch", "DBN_endTextEn_Mandant", A::Mehrzeilig, 128),
        feld(132, "Gruss Text Englisch", "DBN_grussTextEn_Mandant", A::Mehrzeilig, 128),
        feld(133, "EMail Text Englisch", "DBN_mailTextEn_Mandant", A::Mehrzeilig, kMailTextMax),
    };
    return list;
}

// Examples: 25 gives 1, 85 gives 5, 141 gives 6, 100 gives 7, and 0 or 150 gives -1.
int MandantProfil::tabOfFeld(int n)
{
    if (n >= 1 && n <= 20)
        return 0;
    if (n >= 21 && n <= 39)
        return 1;
    if (n >= 40 && n <= 59)
        return 2;
    if (n >= 60 && n <= 69)
        return 3;
    if (n >= 70 && n <= 79)
        return 4;
    if (n >= 80 && n <= 89)
        return 5;
    // The reminders' texts are numbered after the range of the tab "Texte".
    if ((n >= 90 && n <= 99) || (n >= 140 && n <= 149))
        return 6;
    if (n >= 100 && n <= 139)
        return 7;
    return -1;
}

// Leaves mandant_QY open on the user's row; false when the user has none.
bool MandantProfil::selectMandant()
{
    DbQuery *q = m_ls.mandant_QY;
    q->close();
    q->setSql(QStringLiteral("SELECT * FROM ") + m_ls.mandantTabName + QStringLiteral(" where user = :user ;"));
    q->clearParams();
    q->setString(QStringLiteral("user"), m_ls.user);
    q->execute();
    return q->first();
}

// A query that throws while being asked counts as having no row.
bool MandantProfil::hasRow() const
{
    DbQuery *q = m_ls.mandant_QY;
    try {
        return q && q->isActive() && q->recordCount() > 0 && !q->eof();
    } catch (const AppError &) {
        return false;
    }
}

// A stamp that cannot be read as a date-time comes back as the stored text.
QString MandantProfil::erstelltText() const
{
    if (!hasRow())
        return QString();
    const DbQuery *q = m_ls.mandant_QY;
    const QString column = QStringLiteral("mandantErstellt");
    if (q->isNull(column))
        return QString();
    const QDateTime stamp = q->asDateTime(column);
    return stamp.isValid() ? stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : q->asString(column);
}

// Each known column goes through its column check, then the checks for days, amounts, numbers and
// length in that order; the first failure throws. Column names are compared in upper case, so
// "mwstNummer" matches "MWSTNUMMER".
void MandantProfil::pruefeWerte(const QStringList &columns, const QStringList &values)
{
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
        const MandantFeld *f = feldOfColumn(columns[i]);
        if (!f)
            continue;
        const QString &value = values[i];
        const QString column = columns[i].toUpper();
        if (column == QLatin1String("IBAN"))
            checkIbanField(value, f->titel, false);
        else if (column == QLatin1String("QRIBAN"))
            checkIbanField(value, f->titel, true);
        else if (column == QLatin1String("MWSTNUMMER"))
            mwst::mwstNummerNormalisiert(value);
        else if (column == QLatin1String("QRREFERENZPRAEFIX"))
            pruefePraefix(value, f->titel);
        else if (column == QLatin1String("SMTPTRANSPORT") || column == QLatin1String("FTPTRANSPORT"))
            net::tlsArt(value, 0, 0, f->titel);
        if (f->art == MandantFeld::Tage && !value.trimmed().isEmpty()) {
            bool ok = false;
            const int tage = value.trimmed().toInt(&ok);
            if (!ok || tage < 0 || tage > 3650)
                throw AppError(f->titel + QStringLiteral(": Bitte eine Anzahl Tage von 0 bis 3650 eingeben."));
        }
        if (f->art == MandantFeld::Betrag && !value.trimmed().isEmpty()) {
            bool ok = false;
            const Money betrag = Money::fromText(value.trimmed(), &ok);
            // Amounts must lie between 0 and 99999900 as counted by rappen().
            if (!ok || betrag.rappen() < 0 || betrag.rappen() > 99999900)
                throw AppError(f->titel + QStringLiteral(": Bitte einen Betrag in CHF eingeben, z.B. „20.00“."));
        }
        // The payment term is a number field with its own rule; every other number field (SMTP
        // port, DB port) must be 1 to 65535.
        if (column == QLatin1String("ZAHLUNGSFRIST"))
            Zahlungsfrist::tageAusEingabe(value, f->titel);
        else if (f->art == MandantFeld::Zahl && !value.trimmed().isEmpty()) {
            bool ok = false;
            const int port = value.trimmed().toInt(&ok);
            if (!ok || port < 1 || port > 65535)
                throw AppError(f->titel + QStringLiteral(": Bitte eine Portnummer von 1 bis 65535 eingeben."));
        }
        // Called by speichern after line breaks were converted, so a CRLF counts two characters
        // against the limit.
        if (f->maxLaenge > 0 && value.size() > f->maxLaenge)
            throw AppError(f->titel + QStringLiteral(": Der Text ist zu lang (höchstens %1 Zeichen, jetzt %2).")
                                          .arg(f->maxLaenge)
                                          .arg(value.size()));
    }
    // The switch decides which account the payment part uses: on, it must be a QR-IBAN.
    const auto valueOf = [&](const char *column) {
        for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
            if (columns[i].compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return values[i].trimmed();
        return QString();
    };
    // Only exactly "1", after trimming, turns the switch on.
    if (valueOf("qrcode") == QLatin1String("1")) {
        if (valueOf("QRIBAN").isEmpty())
            throw AppError(QStringLiteral("QR IBAN vorhanden: Der Schalter ist eingeschaltet, aber das Feld „QR IBAN“ "
                                          "ist leer. Bitte tragen Sie die QR-IBAN Ihrer Bank ein oder schalten Sie "
                                          "„QR IBAN vorhanden“ aus."));
    }
}

// Every line break becomes LF, then lineBreak: "a\r\nb\rc" with "\r\n" gives "a\r\nb\r\nc"; an
// empty lineBreak leaves LF.
QString MandantProfil::mitZeilenumbruch(const QString &text, const QString &lineBreak)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    t.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return lineBreak.isEmpty() ? t : t.replace(QLatin1Char('\n'), lineBreak);
}

QString MandantProfil::speichern(QStringList columns, QStringList values)
{
    if (columns.size() != values.size())
        throw AppError(QStringLiteral("Spalten- und Werteliste sind nicht gleich lang"));
    // The row always belongs to the logged-in user, whatever the control showed.
    qsizetype userAt = -1;
    // Multi-line fields take the session's line break (crlfC) before the checks, so the checks see
    // the stored form.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(QLatin1String("user"), Qt::CaseInsensitive) == 0)
            userAt = i;
        else if (const MandantFeld *f = feldOfColumn(columns[i]); f && f->art == MandantFeld::Mehrzeilig)
            values[i] = mitZeilenumbruch(values[i], m_ls.crlfC);
        else if (columns[i].compare(QLatin1String("mwstNummer"), Qt::CaseInsensitive) == 0)
            values[i] = mwst::mwstNummerNormalisiert(values[i]); // stored in its printed form
        else if (columns[i].compare(QLatin1String("qrReferenzPraefix"), Qt::CaseInsensitive) == 0)
            values[i] = values[i].trimmed();
    }
    // A missing user column is appended; a present one is overwritten with the session user.
    if (userAt < 0) {
        columns << QStringLiteral("user");
        values << m_ls.user;
    } else {
        values[userAt] = m_ls.user;
    }
    pruefeWerte(columns, values);

    // any_QY writes; mandant_QY is read by selectMandant and handed to updateFromValues, so the
    // two must not be the same query.
    DbQuery &q = *m_ls.any_QY;
    q.close();
    q.clearParams();
    QString status;
    // The key is the user (the table's primary key), not the creation stamp: two rows
    // made within one second must not both change.
    if (selectMandant()) {
        updateFromValues(q, QStringLiteral("UPDATE ") + m_ls.mandantTabName + QStringLiteral(" set "),
                         QStringLiteral(" WHERE user = :K1"), columns, values, m_ls.mandant_QY,
                         QStringLiteral("user"));
        status = QStringLiteral("Mandant Daten geändert");
    } else {
        insertFromValues(q, QStringLiteral("INSERT INTO ") + m_ls.mandantTabName, columns, values);
        status = QStringLiteral("Mandant Daten erstellt");
    }
    q.close();
    q.clearParams();
    // Selects again so mandant_QY stands on the saved row; if it cannot be found, the write has
    // still happened and the error only reports it.
    if (!selectMandant())
        throw AppError(QStringLiteral("Die Mandant Daten von '") + m_ls.user +
                       QStringLiteral("' wurden nicht gefunden, nachdem sie gespeichert wurden."));
    return status;
}

// Empty when neither transport counts as unencrypted for net::istUnverschluesselt; otherwise names
// each affected transport, joined with " und ".
QString MandantProfil::transportWarnung(const QString &smtpTransport, const QString &ftpTransport)
{
    QStringList was;
    if (net::istUnverschluesselt(smtpTransport))
        was << QStringLiteral("EMails mit dem Mail-Passwort (SMTP Transporttyp)");
    if (net::istUnverschluesselt(ftpTransport))
        was << QStringLiteral("Sicherungen mit allen Passwörtern des Mandanten (FTP Transporttyp)");
    if (was.isEmpty())
        return QString();
    return QStringLiteral("Achtung: ") + was.join(QStringLiteral(" und ")) +
           QStringLiteral(" gehen unverschlüsselt über das Netz und können unterwegs mitgelesen werden. Lassen Sie "
                          "den Transporttyp leer, wenn Ihr Server Verschlüsselung anbietet.");
}

// An empty column name for the anrede text means the language has no columns, and the result is
// empty. A separate query on the same connection keeps mandant_QY and any_QY where they stand, and
// the texts come back with LF line breaks, trimmed.
KundenTexte MandantProfil::kundenVorgaben(const QString &sprache) const
{
    const QString anrede = mandantSprachSpalte(QStringLiteral("anredeText"), sprache);
    if (anrede.isEmpty())
        return {};
    const QString end = mandantSprachSpalte(QStringLiteral("endText"), sprache);
    const QString gruss = mandantSprachSpalte(QStringLiteral("grussText"), sprache);
    DbQuery q(QStringLiteral("kundenVorgaben"), m_ls.any_QY->connection());
    q.setSql(QStringLiteral("SELECT ") + anrede + QStringLiteral(", ") + end + QStringLiteral(", ") + gruss +
             QStringLiteral(" FROM ") + m_ls.mandantTabName + QStringLiteral(" WHERE user = :user"));
    q.setParam(QStringLiteral("user"), m_ls.user);
    q.execute();
    if (q.eof())
        return {};
    const QString lf = QStringLiteral("\n");
    return {mitZeilenumbruch(q.asString(anrede), lf).trimmed(), mitZeilenumbruch(q.asString(end), lf).trimmed(),
            mitZeilenumbruch(q.asString(gruss), lf).trimmed()};
}

// A blank text takes the new default, and so does one equal to the old default once line breaks
// and outer spaces are ignored: "Grüezi\r\n" against "Grüezi". A text the user changed is kept,
// and an empty old default matches nothing.
QString MandantProfil::vorgabeText(const QString &text, const QString &alteVorgabe, const QString &neueVorgabe)
{
    const auto gleich = [](const QString &a, const QString &b) {
        return mitZeilenumbruch(a, QStringLiteral("\n")).trimmed() == mitZeilenumbruch(b, QStringLiteral("\n")).trimmed();
    };
    if (text.trimmed().isEmpty() || (!alteVorgabe.trimmed().isEmpty() && gleich(text, alteVorgabe)))
        return neueVorgabe;
    return text;
}

// A fixed download address; nothing is read from the database.
QString MandantProfil::herstellerHttpHost()
{
    return QStringLiteral("https://download.fakturo.example/fakturo/");
}

