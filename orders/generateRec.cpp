/*
 * Fills the invoice record from a company row and an order row, and formats the pieces the
 * invoices share: the ten-digit invoice number, text turned into markup with breaks, the bank line
 * and the due-date line. fillGenerateRec reads each column once; free texts go through
 * htmlMitBreaks and the plain fields through printableText at the end. The fixed texts take the
 * language in rec.sprache, which the fill does not set.
 */
#include "orders/generateRec.h"

#include "doctexts/docTexts.h"
#include "data/dbQuery.h"
#include "data/uniHelper.h"
#include "core/textUtils.h"

QString rechnungsNummerText(qint64 nummer)
{
    // "%.*d" with precision 10: at least ten digits, a sign in front of them.
    const qint64 betrag = nummer < 0 ? -nummer : nummer;
    // Example: 42 gives "0000000042", split into "00000 00042"; -42 gives "-0000000042", split
    // into "-0000 000042", the sign counting as one of the first five characters.
    const QString text = (nummer < 0 ? QStringLiteral("-") : QString())
                         + QString::number(betrag).rightJustified(10, QLatin1Char('0'));
    return text.left(5) + QLatin1Char(' ') + text.mid(5);
}

QString rechnungsNummerText(const QVariant &stored)
{
    bool ok = false;
    // NULL, blank or non-numeric values (toLongLong fails) count as 0, giving "00000 00000";
    // surrounding spaces are trimmed first.
    const qint64 n = stored.isNull() ? 0 : stored.toString().trimmed().toLongLong(&ok);
    return rechnungsNummerText(ok ? n : 0);
}

QString htmlMitBreaks(const QString &text, const QString &crlf)
{
    QString html = printableText(text).toHtmlEscaped();
    // The session's break sequence is escaped the same way as the text before it is searched, so a
    // sequence holding markup characters still matches.
    if (!crlf.isEmpty())
        html.replace(crlf.toHtmlEscaped(), QStringLiteral("<br/>"), Qt::CaseInsensitive);
    // Texts typed elsewhere may break lines with LF or CR alone; they are lines all the same.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    // CRLF pairs are replaced before lone LF and CR, so a pair gives one break instead of two.
    html.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    html.replace(QLatin1Char('\r'), QStringLiteral("<br/>"));
    return html;
}

namespace {

// A date the driver converts comes as YYYY-MM-DD, or DD.MM.YYYY with display; otherwise the stored
// text is cut to ten characters, so a time stamp text keeps only its date part.
QString dateColumnText(const DbQuery &q, const QString &column, bool display = false)
{
    if (q.isNull(column))
        return QString();
    const QDate d = q.asDate(column);
    if (d.isValid())
        return display ? displayDate(d) : dateText(d);
    return q.asString(column).left(10);
}

} // namespace

QString zahlInfoText(const generateRec &rec)
{
    const DocTexts t(rec.sprache);
    const auto label = [&t](const char *source) { return t.text("Rechnung", source).toHtmlEscaped(); };
    // Every piece is escaped except kontoinhaber, which the fill has already turned into markup
    // with breaks.
    return QStringLiteral("IBAN: ") + rec.iban.toHtmlEscaped() + QStringLiteral(" , ")
           + label(QT_TRANSLATE_NOOP("Rechnung", "Konto")) + QStringLiteral(": ") + rec.konto.toHtmlEscaped()
           + QStringLiteral(" , ") + label(QT_TRANSLATE_NOOP("Rechnung", "Bank")) + QStringLiteral(": ")
           + rec.bank.toHtmlEscaped() + QStringLiteral(" , ") + label(QT_TRANSLATE_NOOP("Rechnung", "Kontoinhaber"))
           + QStringLiteral(": ") + rec.kontoinhaber;
}

QString zahlbarBisText(const generateRec &rec)
{
    if (!rec.faelligAm.isValid())
        return QString();
    return DocTexts(rec.sprache).text("Rechnung", QT_TRANSLATE_NOOP("Rechnung", "Zahlbar bis")) + QLatin1Char(' ')
           + displayDate(rec.faelligAm);
}

generateRec fillGenerateRec(const DbQuery &mandant, const DbQuery &auftrag, const QString &crlf,
                            const QDate &heute)
{
    generateRec rec;
    rec.auftragVon = dateColumnText(auftrag, QStringLiteral("auftragErstellt"));
    rec.auftragsName = auftrag.asString(QStringLiteral("auftragName"));
    rec.rechnungsDatum = displayDate(heute);
    rec.erledigtDatum = dateColumnText(auftrag, QStringLiteral("auftragErledigtAm"), true);
    rec.iban = mandant.asString(QStringLiteral("IBAN")).trimmed();
    rec.qriban = mandant.asString(QStringLiteral("QRIBAN")).trimmed();
    rec.bank = mandant.asString(QStringLiteral("bank"));
    rec.konto = mandant.asString(QStringLiteral("konto"));
    rec.kontoinhaber = htmlMitBreaks(mandant.asString(QStringLiteral("kontoInhaber")), crlf);
    rec.rechnungNummerieren = myIsTrue(auftrag, QStringLiteral("rechnungNummerieren"));
    rec.rechnungsNummerGespeichert = auftrag.asString(QStringLiteral("rechnungsNextNummer")).trimmed();
    // The number is kept twice: trimmed as stored for the PDF title, and formatted to ten digits
    // for the invoice and the reference.
    rec.rechnungsNextNummer = rechnungsNummerText(auftrag.value(QStringLiteral("rechnungsNextNummer")));
    rec.mandantMitCRLF = mandant.asString(QStringLiteral("adresse"));
    rec.Mandant = htmlMitBreaks(rec.mandantMitCRLF, crlf);
    rec.anschriftOrt = mandant.asString(QStringLiteral("anschriftOrt"));
    rec.kundeMitCRLF = auftrag.asString(QStringLiteral("kundenAdresse"));
    rec.kunde = htmlMitBreaks(rec.kundeMitCRLF, crlf);
    rec.refernzNummer = rec.rechnungsNextNummer;
    // Built from the fields set above in the record's default language; changing sprache
    // afterwards leaves it as it is.
    rec.zahlInfo = zahlInfoText(rec);
    rec.anredeText = htmlMitBreaks(auftrag.asString(QStringLiteral("kundenAnredeText")), crlf);
    rec.rechnungEndText = htmlMitBreaks(auftrag.asString(QStringLiteral("kundenEndText")), crlf);
    rec.grussText = htmlMitBreaks(auftrag.asString(QStringLiteral("kundenGrussText")), crlf);
    rec.totalBetrag = Money::fromVariant(auftrag.value(QStringLiteral("total")));
    rec.total = rec.totalBetrag.display(0);
    rec.auftragID = auftrag.asInteger(QStringLiteral("auftragID"));
    rec.rechnungsTag = heute;
    rec.qrcode = myIsTrue(mandant, QStringLiteral("qrcode"));
    rec.qrReferenzPraefix = mandant.asString(QStringLiteral("qrReferenzPraefix")).trimmed();
    rec.mwstPflicht = myIsTrue(mandant, QStringLiteral("mwstPflicht"));
    rec.mwstNummer = mandant.asString(QStringLiteral("mwstNummer")).trimmed();
    // Plain fields are printed too; none may turn the lines after it around.
    for (QString *plain : {&rec.auftragsName, &rec.bank, &rec.konto, &rec.anschriftOrt, &rec.mandantMitCRLF,
                           &rec.kundeMitCRLF, &rec.rechnungsNummerGespeichert})
        *plain = printableText(*plain);
    // The markup fields were filtered inside htmlMitBreaks already, which is why the loop above
    // lists only plain ones.
    return rec;
}
