/*
 * Builds and sends the e-mail of one reminder by reusing its order's invoice mail and replacing
 * the subject and parts. mahnungMailVorbereiten reads the stored reminder PDF, takes account,
 * sender, recipients and greeting from rechnungMailVorbereiten, then writes subject and letter in
 * the customer's language. mahnungSenden sends it and marks the reminder sent only when sending
 * succeeded.
 */
#include "mahnung/mahnungMail.h"

#include "core/appError.h"
#include "core/money.h"
#include "core/textUtils.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "doctexts/docTexts.h"

namespace {

#define MT(t, source) (t).text("Mahnung", QT_TRANSLATE_NOOP("Mahnung", source))

// The language of the order's customer; an order without a customer row gives the normalised empty
// value.
QString sprache(Tlokal_settings &ls, qint64 auftragID)
{
    DbQuery q(QStringLiteral("mahnungSprache"), ls.any_QY->connection());
    q.setSql(QStringLiteral("SELECT k.sprache FROM ") + ls.auftragTabName + QStringLiteral(" a JOIN ")
             + ls.KundenTabName + QStringLiteral(" k ON k.kundenID = a.kundenID WHERE a.auftragID = :ID"));
    q.setInteger(QStringLiteral("ID"), auftragID);
    q.open();
    const QString s = q.eof() ? QString() : q.asString(QStringLiteral("sprache"));
    q.close();
    return DocTexts::normalisiert(s);
}

} // namespace

RechnungMail mahnungMailVorbereiten(Tlokal_settings &ls, const MahnungEintrag &mahnung, const QDate &heute)
{
    // Read first, so a reminder without its PDF fails before any mail is prepared.
    const QByteArray pdf = mahnungPdfLesen(ls, mahnung.mahnungID);
    // Account, sender and recipients exactly as for the invoice.
    RechnungMail m = rechnungMailVorbereiten(ls, mahnung.auftragID, heute);
    m.mitDaten = false;
    const DocTexts t(sprache(ls, mahnung.auftragID));
    const QString auftrag = printableText(mahnung.auftragName).simplified();
    m.rechnung.betreff = MT(t, "%1 zum Auftrag „%2“").arg(mahnung.stufenName, auftrag);
    const QString text =
        MT(t, "im Anhang erhalten Sie unsere %1 zum Auftrag „%2“ über CHF %3, zahlbar bis %4. Einzahlungsschein "
              "und QR-Code finden Sie auf dem PDF.")
            .arg(mahnung.stufenName, auftrag, Money(mahnung.totalRappen).display(0), displayDate(mahnung.faelligAm));
    // The invoice's parts are dropped; the reminder carries only its letter and its own PDF.
    m.rechnung.teile.clear();
    // The same letter as the invoice's: the customer sees who writes and is greeted.
    m.rechnung.teile << MailTeil{mailBrief(m.anrede, text, m.gruss, m.signatur).toUtf8(), QStringLiteral("Mahnung.txt"),
                                 QStringLiteral("text/plain; charset=UTF-8"), true};
    // E.g. order 42 at level 2 gives "Mahnung_42_Stufe_2.pdf".
    m.rechnung.teile << MailTeil{pdf, QStringLiteral("Mahnung_%1_Stufe_%2.pdf").arg(mahnung.auftragID).arg(mahnung.stufe),
                                 QStringLiteral("application/pdf"), false};
    return m;
}

QString mahnungSenden(Tlokal_settings &ls, const MahnungEintrag &mahnung, const QDate &heute)
{
    // Only AppError becomes a returned message; an empty string means the mail went out.
    try {
        const RechnungMail m = mahnungMailVorbereiten(ls, mahnung, heute);
        rechnungMailSenden(m);
    } catch (const AppError &e) {
        return e.message();
    }
    // Reached only when sending did not throw, so a failed mail leaves the reminder unmarked.
    mahnungVerschicktMarkieren(ls, mahnung.mahnungID, heute);
    return QString();
}
