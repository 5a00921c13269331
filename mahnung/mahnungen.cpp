/*
 * Finds unpaid invoices that are due for their next reminder level, builds each reminder's PDF,
 * and stores the level, the document and a history row. It also reads the history, the open
 * reminders and their PDFs, and marks reminders sent or printed. mahnungenErstellen reads the
 * company row once and filters the due list by the optional selection. It reads the orders' texts
 * in batches and builds every document before anything is written, so a failing document stores
 * nothing. It then saves locally statement by statement, or on a MySQL server in batched requests.
 * Both ways guard the level update with kStufeWaerend and keep only the orders it really changed.
 */
#include "mahnung/mahnungen.h"

#include "core/appError.h"
#include "core/money.h"
#include "core/textUtils.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/sammelAnfrage.h"
#include "doctexts/docTexts.h"
#include "mahnung/mahnungPdf.h"
#include "orders/rechnungHtml.h"
#include "payments/zahlungsAbgleich.h"
#include "qrbill/qrBillData.h"

namespace {

// Stored as artefactTabOwner, so a reminder document belongs to the order with its ID.
const QString kOwner = QStringLiteral("AUFTRAG");
// The order's level, day and fees, set only while it still has the level read and is an
// unpaid invoice: a second program creating at the same time creates nothing twice.
const QLatin1String kStufeSetzen(
    "mahnStufe = :STUFE, gemahntAm = :HEUTE, mahnGebuehrenRappen = COALESCE(mahnGebuehrenRappen, 0) + :GEBUEHR");
// VORHER is the level being created minus one. A NULL level counts as 0, so level 1 needs 0 or
// NULL, and level 2 needs 1.
const QLatin1String kStufeWaerend("COALESCE(mahnStufe, 0) = :VORHER AND rechnungBezahlt = 0 AND rechnungErstellt = 1");
// Shared by the local and the server INSERTs; the VALUES lists of both must keep this column
// order.
const QLatin1String kDokumentSpalten("(artefactTyp, artefactTabOwner, artefactTabOwnerID, artefact)");
const QLatin1String kZeilenSpalten("(auftragID, stufe, erstelltAm, erstelltVon, gebuehrRappen, offenRappen, "
                                   "totalRappen, faelligAm, artefactID, verschickt, gedruckt)");

// Throws instead of returning when the session has no query object or that object has no
// connection.
DbConnection &verbindung(Tlokal_settings &ls)
{
    if (!ls.any_QY || !ls.any_QY->connection())
        throw AppError(QStringLiteral("Keine Datenbankverbindung"));
    return *ls.any_QY->connection();
}

QString isoTag(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// Stored multi-line texts carry the session's line break; the document uses '\n'.
QString zeilenText(QString text, const QString &crlf)
{
    // The session's own line break is replaced first, case-insensitively, then CRLF, then any lone
    // CR. Each line is cleaned and trimmed, and then the whole text is trimmed.
    if (!crlf.isEmpty())
        text.replace(crlf, QStringLiteral("\n"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList zeilen;
    for (const QString &z : text.split(QLatin1Char('\n')))
        zeilen << printableText(z).trimmed();
    return zeilen.join(QLatin1Char('\n')).trimmed();
}

// Empty lines are dropped, so blank lines in a stored address leave no gap on the page.
QStringList adressZeilen(const QString &stored, const QString &crlf)
{
    QStringList out;
    for (const QString &z : zeilenText(stored, crlf).split(QLatin1Char('\n')))
        if (!z.isEmpty())
            out << z;
    return out;
}

// Gives access when the user owns the order or belongs to its admin group. The caller must bind
// :user.
QString zugriff()
{
    return QStringLiteral("(a.adminOwner = :user OR a.adminGruppe IN (SELECT gruppe FROM benutzer2Gruppen bg WHERE "
                          "bg.user = :user))");
}

QString rechnungText(const FaelligeMahnung &m)
{
    // Fills the RECHNUNG placeholder: "Nr. 17" for a numbered invoice, otherwise the order name in
    // quotes.
    return m.rechnungsNummer.isEmpty() ? QStringLiteral("„") + m.auftragName.simplified() + QStringLiteral("“")
                                       : QStringLiteral("Nr. ") + m.rechnungsNummer;
}

// The company's texts and levels, read once for all reminders of a run.
struct Mandant
{
    // False when the user has no company row. mahnungenErstellen throws on that only when
    // something is due.
    bool gefunden = false;
    MahnStufen stufen;
    QStringList zeilen;
    QString ort;
};

Mandant mandantLesen(Tlokal_settings &ls)
{
    Mandant m;
    DbQuery q(QStringLiteral("mahnungMandant"), &verbindung(ls));
    q.setSql(QStringLiteral("SELECT ") + MahnStufen::spalten()
             + QStringLiteral(", adresse, anschriftOrt, mwstPflicht, mwstNummer FROM ") + ls.mandantTabName
             + QStringLiteral(" WHERE user = :user"));
    q.setString(QStringLiteral("user"), ls.user);
    q.open();
    // The levels are taken from the query even when no row came back; gefunden records whether one
    // did.
    m.stufen = MahnStufen::aus(q);
    m.gefunden = !q.eof();
    if (m.gefunden) {
        m.zeilen = adressZeilen(q.asString(QStringLiteral("adresse")), ls.crlfC);
        // The VAT number becomes the last address line only when the company is liable and the
        // number is not blank.
        if (q.asBoolean(QStringLiteral("mwstPflicht")) && !q.asString(QStringLiteral("mwstNummer")).trimmed().isEmpty())
            m.zeilen << q.asString(QStringLiteral("mwstNummer")).trimmed();
        m.ort = printableText(q.asString(QStringLiteral("anschriftOrt")));
    }
    q.close();
    return m;
}

// An order's texts one reminder needs besides the due list's values.
struct AuftragTexte
{
    QStringList kundeZeilen;
    QString payload;
    QString anrede;
    QString gruss;
};

// The texts of the orders, one statement per 500 of them.
QHash<qint64, AuftragTexte> auftragTexteLesen(Tlokal_settings &ls, const QList<qint64> &ids)
{
    // For example, 1200 orders take three statements of 500, 500 and 200 IDs. Each ID goes in as a
    // value of w, which w.setzen binds to the query.
    constexpr int kProAbfrage = 500;
    QHash<qint64, AuftragTexte> out;
    for (qsizetype von = 0; von < ids.size(); von += kProAbfrage) {
        Werte w;
        QStringList liste;
        for (const qint64 id : ids.mid(von, kProAbfrage))
            liste << w(id);
        DbQuery q(QStringLiteral("mahnungAuftraege"), &verbindung(ls));
        q.setSql(QStringLiteral("SELECT auftragID, kundenAdresse, rechnungQRCodeText, kundenAnredeText, kundenGrussText "
                                "FROM ")
                 + ls.auftragTabName + QStringLiteral(" WHERE auftragID IN (") + liste.join(QStringLiteral(", "))
                 + QLatin1Char(')'));
        w.setzen(q);
        q.open();
        for (bool row = !q.eof(); row; row = q.next()) {
            AuftragTexte t;
            t.kundeZeilen = adressZeilen(q.asString(QStringLiteral("kundenAdresse")), ls.crlfC);
            t.payload = q.asString(QStringLiteral("rechnungQRCodeText"));
            t.anrede = zeilenText(q.asString(QStringLiteral("kundenAnredeText")), ls.crlfC);
            t.gruss = zeilenText(q.asString(QStringLiteral("kundenGrussText")), ls.crlfC);
            // Keyed by order ID. An order missing from the result is missing here, and
            // mahnungenErstellen then throws.
            out.insert(q.asInteger(QStringLiteral("auftragID")), t);
        }
        q.close();
    }
    return out;
}

// The invoice's own bill with the new total: its reference stays, so the payment import
// finds the invoice when the reminder is paid.
QrBillData mahnungBill(const FaelligeMahnung &m, const QString &payload)
{
    // A reminder always reuses the invoice's stored QR payload; without one nothing can be built.
    if (payload.trimmed().isEmpty())
        throw AppError(QStringLiteral("Mahnung für „%1“: Zur Rechnung ist kein QR-Code gespeichert. Bitte die Rechnung "
                                      "neu erstellen.")
                           .arg(m.auftragName));
    QrBillData bill;
    try {
        bill = parsePayload(payload);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Mahnung für „%1“: Der QR-Code der Rechnung ist nicht lesbar: %2")
                           .arg(m.auftragName, e.message()));
    }
    // Only the amount changes to the new total; creditor, debtor and reference stay as on the
    // invoice.
    bill.amountRappen = m.neuesTotalRappen;
    // The level's name goes before the invoice's message. The result is cut so that message and
    // bill information together stay within 140 characters; for example, 40 characters of bill
    // information leave 100. The qMax keeps the length from going negative.
    const QString nachricht = (m.stufenName + QStringLiteral(" ") + bill.unstructuredMessage).trimmed();
    // Message and bill information share 140 characters on the bill.
    bill.unstructuredMessage = nachricht.left(qMax<qsizetype>(0, 140 - bill.billInformation.size()));
    try {
        // Validation errors are re-thrown with the order's name so the user knows which reminder
        // failed.
        validateForBill(bill);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Mahnung für „%1“: %2").arg(m.auftragName, e.message()));
    }
    return bill;
}

ErstellteMahnung dokumentBauen(Tlokal_settings &ls, const FaelligeMahnung &m, const Mandant &mandant,
                               const AuftragTexte &u, const QDate &heute)
{
    const MahnStufen &stufen = mandant.stufen;
    ErstellteMahnung e;
    e.daten = m;
    // The new due date is today plus kMahnFristTage; it is shown on the page and also fills
    // FAELLIG.
    e.faelligAm = heute.addDays(kMahnFristTage);
    MahnungDokument d;
    d.sprache = m.sprache;
    d.titel = m.stufenName;
    d.mandantZeilen = mandant.zeilen;
    d.kundeZeilen = u.kundeZeilen;
    d.ort = mandant.ort;
    d.datum = heute;
    d.rechnungsNummer = m.rechnungsNummer;
    d.auftragName = m.auftragName;
    d.rechnungsDatum = m.rechnungsDatum;
    d.rechnungRappen = m.rechnungRappen;
    d.bezahltRappen = m.bezahltRappen;
    d.gebuehrenBisherRappen = m.gebuehrenBisherRappen;
    d.offenRappen = m.offenRappen;
    d.gebuehrRappen = m.gebuehrRappen;
    d.neuesTotalRappen = m.neuesTotalRappen;
    d.faelligAm = e.faelligAm;
    // The values for the level text's placeholders, all as plain text in the customer's language.
    const QHash<QString, QString> werte = {
        {QStringLiteral("RECHNUNG"), rechnungText(m)},
        {QStringLiteral("DATUM"), displayDate(m.rechnungsDatum)},
        {QStringLiteral("BETRAG"), Money(m.rechnungRappen).display(0)},
        {QStringLiteral("BEZAHLT"), Money(m.bezahltRappen).display(0)},
        {QStringLiteral("OFFEN"), Money(m.offenRappen).display(0)},
        {QStringLiteral("GEBUEHR"), Money(m.gebuehrRappen).display(0)},
        {QStringLiteral("TOTAL"), Money(m.neuesTotalRappen).display(0)},
        {QStringLiteral("FAELLIG"), displayDate(e.faelligAm)},
        {QStringLiteral("AUFTRAG"), m.auftragName.simplified()},
        {QStringLiteral("KUNDE"), m.kundenName.simplified()},
        {QStringLiteral("STUFE"), m.stufenName},
    };
    // Salutation and closing are added only when the order has them. The level text is always the
    // middle paragraph.
    if (!u.anrede.isEmpty())
        d.absaetze << u.anrede;
    // The level's text in the customer's language, with line breaks normalised before the
    // placeholders are filled.
    d.absaetze << fillTemplate(zeilenText(mahnStufenText(stufen[m.stufe], m.stufe, m.sprache), ls.crlfC), werte);
    if (!u.gruss.isEmpty())
        d.absaetze << u.gruss;
    // The bill is built before the PDF, so an unreadable or invalid QR code stops the whole run
    // before anything is stored.
    d.bill = mahnungBill(m, u.payload);
    e.pdf = mahnungPdf(d);
    return e;
}

QString dokumentTyp(const FaelligeMahnung &m)
{
    // For example "MAHNUNG2". It is the document's artefactTyp, and the server save uses it to
    // find the document again.
    return QStringLiteral("MAHNUNG%1").arg(m.stufe);
}

// Reads a row of mahnungen together with the joined order's names and e-mail; the e-mail is
// trimmed.
MahnungEintrag eintragAus(const DbQuery &q)
{
    MahnungEintrag e;
    e.mahnungID = q.asInteger(QStringLiteral("mahnungID"));
    e.auftragID = q.asInteger(QStringLiteral("auftragID"));
    e.stufe = int(q.asInteger(QStringLiteral("stufe")));
    e.erstelltAm = q.asDate(QStringLiteral("erstelltAm"));
    e.erstelltVon = q.asString(QStringLiteral("erstelltVon"));
    e.gebuehrRappen = q.asInteger(QStringLiteral("gebuehrRappen"));
    e.offenRappen = q.asInteger(QStringLiteral("offenRappen"));
    e.totalRappen = q.asInteger(QStringLiteral("totalRappen"));
    e.faelligAm = q.asDate(QStringLiteral("faelligAm"));
    e.artefactID = q.asInteger(QStringLiteral("artefactID"));
    e.verschickt = q.asBoolean(QStringLiteral("verschickt"));
    e.verschicktAm = q.asDate(QStringLiteral("verschicktAm"));
    e.verschicktVon = q.asString(QStringLiteral("verschicktVon"));
    e.gedruckt = q.asBoolean(QStringLiteral("gedruckt"));
    e.auftragName = q.asString(QStringLiteral("auftragName"));
    e.kundenName = q.asString(QStringLiteral("kundenName"));
    e.kundenEmail = q.asString(QStringLiteral("kundenEmail")).trimmed();
    return e;
}

// params holds name/value pairs in turn, for example {"ID", 5}; a single value left at the end is
// ignored.
QList<MahnungEintrag> eintraegeLesen(Tlokal_settings &ls, const QString &bedingung, const QVariantList &params)
{
    const MahnStufen stufen = MahnStufen::lesen(ls);
    DbQuery q(QStringLiteral("mahnungen"), &verbindung(ls));
    q.setSql(QStringLiteral("SELECT m.*, a.auftragName, a.kundenName, a.kundenEmail, (SELECT k.sprache FROM ")
             + ls.KundenTabName + QStringLiteral(" k WHERE k.kundenID = a.kundenID) AS kundenSprache FROM mahnungen m JOIN ")
             + ls.auftragTabName + QStringLiteral(" a ON a.auftragID = m.auftragID WHERE ") + bedingung
             + QStringLiteral(" ORDER BY m.auftragID, m.stufe"));
    for (int i = 0; i + 1 < params.size(); i += 2)
        q.setParam(params[i].toString(), params[i + 1]);
    q.open();
    QList<MahnungEintrag> out;
    for (bool row = !q.eof(); row; row = q.next()) {
        MahnungEintrag e = eintragAus(q);
        // Levels outside 1 to kAnzahl keep an empty name rather than reading past the levels.
        if (e.stufe >= 1 && e.stufe <= MahnStufen::kAnzahl)
            e.stufenName = mahnStufenName(stufen[e.stufe], e.stufe,
                                          DocTexts::normalisiert(q.asString(QStringLiteral("kundenSprache"))));
        out << e;
    }
    q.close();
    return out;
}

} // namespace

// Answers the next level when it is due today, else 0. Example: due 1 March at level 0 with
// stufen[1].tage = 10 gives level 1 from 11 March. Level 1 reminded on 20 March with
// stufen[2].tage = 14 gives level 2 from 3 April. Days below 1 count as 1. Without a valid due
// date, or at the last level, the answer is 0.
int faelligeStufe(const QDate &faelligAm, int mahnStufe, const QDate &gemahntAm, const MahnStufen &stufen,
                  const QDate &heute)
{
    if (!faelligAm.isValid() || mahnStufe < 0 || mahnStufe >= MahnStufen::kAnzahl)
        return 0;
    const int naechste = mahnStufe + 1;
    // A level reached without its day on record counts from the due date.
    const QDate basis = mahnStufe > 0 && gemahntAm.isValid() ? gemahntAm : faelligAm;
    const int tage = qMax(1, stufen[naechste].tage);
    return heute >= basis.addDays(tage) ? naechste : 0;
}

namespace {

// The SQL keeps unpaid, issued invoices with a due date, below level 3, that the user may access.
// The due-level and open-amount checks then drop further rows.
QList<FaelligeMahnung> faelligMit(Tlokal_settings &ls, const MahnStufen &stufen, const QDate &heute)
{
    DbQuery q(QStringLiteral("faelligeMahnungen"), &verbindung(ls));
    q.setSql(QStringLiteral("SELECT a.auftragID, a.auftragName, a.kundenName, a.kundenEmail, a.total, "
                            "a.rechnungErstelltAm, a.rechnungFaelligAm, a.mahnStufe, a.gemahntAm, a.rechnungNummerieren, "
                            "a.rechnungsNextNummer, (SELECT k.sprache FROM ")
             + ls.KundenTabName + QStringLiteral(" k WHERE k.kundenID = a.kundenID) AS kundenSprache")
             + zahlungsStandSpalten(QStringLiteral("a")) + QStringLiteral(" FROM ") + ls.auftragTabName
             + QStringLiteral(" a WHERE a.rechnungErstellt = 1 AND a.istOfferte = 0 AND a.rechnungBezahlt = 0 "
                              "AND a.rechnungFaelligAm IS NOT NULL AND COALESCE(a.mahnStufe, 0) < 3 AND ")
             + zugriff() + QStringLiteral(" ORDER BY a.rechnungFaelligAm, a.auftragID"));
    q.setString(QStringLiteral("user"), ls.user);
    q.open();
    QList<FaelligeMahnung> out;
    for (bool row = !q.eof(); row; row = q.next()) {
        FaelligeMahnung m;
        m.rechnungFaelligAm = q.asDate(QStringLiteral("rechnungFaelligAm"));
        const int bisher = int(q.asInteger(QStringLiteral("mahnStufe")));
        m.gemahntAm = q.isNull(QStringLiteral("gemahntAm")) ? QDate() : q.asDate(QStringLiteral("gemahntAm"));
        m.stufe = faelligeStufe(m.rechnungFaelligAm, bisher, m.gemahntAm, stufen, heute);
        if (m.stufe == 0)
            continue;
        const ZahlungsStand stand = zahlungsStandAus(q);
        if (stand.offenRappen <= 0)
            continue; // paid in full, only not marked yet: nothing to remind
        m.auftragID = q.asInteger(QStringLiteral("auftragID"));
        m.auftragName = printableText(q.asString(QStringLiteral("auftragName")));
        m.kundenName = printableText(q.asString(QStringLiteral("kundenName")));
        m.kundenEmail = q.asString(QStringLiteral("kundenEmail")).trimmed();
        m.sprache = DocTexts::normalisiert(q.asString(QStringLiteral("kundenSprache")));
        m.stufenName = mahnStufenName(stufen[m.stufe], m.stufe, m.sprache);
        // A number shows only when the order numbers its invoices; otherwise rechnungText uses the
        // order name.
        if (q.asBoolean(QStringLiteral("rechnungNummerieren")))
            m.rechnungsNummer = q.asString(QStringLiteral("rechnungsNextNummer")).trimmed();
        m.rechnungsDatum = q.asDate(QStringLiteral("rechnungErstelltAm"));
        m.rechnungRappen = Money::fromVariant(q.value(QStringLiteral("total"))).rappen();
        m.bezahltRappen = stand.bezahltRappen;
        m.gebuehrenBisherRappen = stand.gebuehrenRappen;
        m.offenRappen = stand.offenRappen;
        m.gebuehrRappen = stufen[m.stufe].gebuehr.rappen();
        // For example, an open 25000 Rappen plus a fee of 2000 gives 27000. This is the bill's
        // amount and the TOTAL placeholder.
        m.neuesTotalRappen = m.offenRappen + m.gebuehrRappen;
        out << m;
    }
    q.close();
    return out;
}

// The local file: one statement per order and table, which nothing makes wait there.
void lokalSpeichern(DbConnection &connection, Tlokal_settings &ls, const QDate &heute, QList<ErstellteMahnung> &neu)
{
    QList<ErstellteMahnung> erstellt;
    DbTransaction transaction(connection);
    DbQuery stufe(QStringLiteral("mahnStufeSetzen"), &connection);
    stufe.setSql(QStringLiteral("UPDATE ") + ls.auftragTabName + QStringLiteral(" SET ") + kStufeSetzen
                 + QStringLiteral(" WHERE auftragID = :ID AND ") + kStufeWaerend);
    DbQuery dokument(QStringLiteral("mahnungDokument"), &connection);
    dokument.setSql(QStringLiteral("INSERT INTO artefact ") + kDokumentSpalten
                    + QStringLiteral(" VALUES (:TYP, :OWNER, :OWNERID, :PDF)"));
    DbQuery zeile(QStringLiteral("mahnungZeile"), &connection);
    zeile.setSql(QStringLiteral("INSERT INTO mahnungen ") + kZeilenSpalten
                 + QStringLiteral(" VALUES (:ID, :STUFE, :HEUTE, :USER, :GEBUEHR, :OFFEN, :TOTAL, :FAELLIG, :ARTEFACT, "
                                  "0, 0)"));
    for (ErstellteMahnung &e : neu) {
        const FaelligeMahnung &m = e.daten;
        stufe.clearParams();
        stufe.setInteger(QStringLiteral("STUFE"), m.stufe);
        stufe.setString(QStringLiteral("HEUTE"), isoTag(heute));
        stufe.setInteger(QStringLiteral("GEBUEHR"), m.gebuehrRappen);
        stufe.setInteger(QStringLiteral("ID"), m.auftragID);
        // The update only takes effect while the order is still at the previous level, unpaid and
        // issued.
        stufe.setInteger(QStringLiteral("VORHER"), m.stufe - 1);
        stufe.execute();
        // Another program created this level meanwhile, or the invoice was paid: leave it.
        if (stufe.rowsAffected() < 1)
            continue;
        dokument.clearParams();
        dokument.setString(QStringLiteral("TYP"), dokumentTyp(m));
        dokument.setString(QStringLiteral("OWNER"), kOwner);
        dokument.setInteger(QStringLiteral("OWNERID"), m.auftragID);
        dokument.setBlob(QStringLiteral("PDF"), e.pdf);
        dokument.execute();
        // The new document's key links the history row to its PDF; a key of 0 or less is stored as
        // NULL.
        const qint64 artefactID = dokument.lastInsertId();
        zeile.clearParams();
        zeile.setInteger(QStringLiteral("ID"), m.auftragID);
        zeile.setInteger(QStringLiteral("STUFE"), m.stufe);
        zeile.setString(QStringLiteral("HEUTE"), isoTag(heute));
        zeile.setString(QStringLiteral("USER"), ls.user);
        zeile.setInteger(QStringLiteral("GEBUEHR"), m.gebuehrRappen);
        zeile.setInteger(QStringLiteral("OFFEN"), m.offenRappen);
        zeile.setInteger(QStringLiteral("TOTAL"), m.neuesTotalRappen);
        zeile.setString(QStringLiteral("FAELLIG"), isoTag(e.faelligAm));
        zeile.setParam(QStringLiteral("ARTEFACT"), artefactID > 0 ? QVariant(artefactID) : QVariant());
        zeile.execute();
        e.mahnungID = zeile.lastInsertId();
        erstellt << e;
    }
    transaction.commit();
    // Orders skipped by the guard are left out of the result, so the caller sees only created
    // reminders.
    neu = erstellt;
}

// On a server, whatever the number of orders: the transaction's start with every order's
// guarded level and the reading of the orders it really changed (and of the server's packet
// limit); the documents and rows of those in multi-row INSERTs with the reading of the new
// rows' keys (one request per packet's worth of PDFs); the commit.
void aufDemServerSpeichern(DbConnection &connection, Tlokal_settings &ls, const QDate &heute,
                           QList<ErstellteMahnung> &neu)
{
    const QString fehler = QStringLiteral("Die Mahnungen können nicht gespeichert werden: ");
    DbTransaction transaction(connection, true);

    SammelAnfrage stufen(connection);
    // Collects the keys of the orders whose update changed a row as a comma list, such as
    // ",17,42".
    stufen.add(QStringLiteral("SET @fk_gemahnt = ''"));
    for (const ErstellteMahnung &e : std::as_const(neu)) {
        const FaelligeMahnung &m = e.daten;
        Werte &w = stufen.werte();
        // The named parameters of the shared update text are swapped for value markers of this
        // batch, because the statements go to the server together.
        const QString setzen = QString(kStufeSetzen)
                                   .replace(QStringLiteral(":STUFE"), w(m.stufe))
                                   .replace(QStringLiteral(":HEUTE"), w(isoTag(heute)))
                                   .replace(QStringLiteral(":GEBUEHR"), w(m.gebuehrRappen));
        const QString solange = QString(kStufeWaerend).replace(QStringLiteral(":VORHER"), w(m.stufe - 1));
        stufen.add(QStringLiteral("UPDATE ") + ls.auftragTabName + QStringLiteral(" SET ") + setzen
                   + QStringLiteral(" WHERE auftragID = ") + w(m.auftragID) + QStringLiteral(" AND ") + solange);
        // Another program created this level meanwhile, or the invoice was paid: its key stays out.
        Werte &k = stufen.werte();
        // ROW_COUNT() refers to the UPDATE just before it, so this SET must follow its UPDATE
        // directly.
        stufen.add(QStringLiteral("SET @fk_gemahnt = IF(ROW_COUNT() > 0, CONCAT(@fk_gemahnt, ',', ") + k(m.auftragID)
                   + QStringLiteral("), @fk_gemahnt)"));
    }
    stufen.add(QStringLiteral("SELECT @fk_gemahnt AS gemahnt, @@max_allowed_packet AS paket"));
    QSet<qint64> gemahnt;
    qint64 paket = 0;
    stufen.ausfuehren(fehler, [&](const DbQuery &q) {
        // Skipping empty parts drops the empty piece before the leading comma.
        for (const QString &id : q.asString(QStringLiteral("gemahnt")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            gemahnt.insert(id.toLongLong());
        paket = q.asInteger(QStringLiteral("paket"));
    });

    QList<ErstellteMahnung> erstellt;
    // Kept in the order of neu. Orders whose guarded update changed nothing get no document and no
    // row.
    for (const ErstellteMahnung &e : std::as_const(neu))
        if (gemahnt.contains(e.daten.auftragID))
            erstellt << e;
    if (!erstellt.isEmpty()) {
        // Below the server's limit for one request, with room for the statements' texts.
        const qsizetype grenze = qMax<qsizetype>(paket - 64 * 1024, 64 * 1024);
        SammelAnfrage schreiben(connection, grenze);
        // A row finds its document as the highest artefact key at or above this INSERT's first key
        // with the same owner, order and type. Each order appears once per run, so this is its own
        // new document.
        const QString artefactDerZeile = QStringLiteral("(SELECT MAX(d.artefactID) FROM artefact d WHERE d.artefactID >= "
                                                  "@fk_dokument AND d.artefactTabOwner = %1 AND d.artefactTabOwnerID = "
                                                  "%2 AND d.artefactTyp = %3)");
        for (qsizetype von = 0; von < erstellt.size();) {
            // Documents of about a quarter of a request in one INSERT, at least one.
            Werte &w = schreiben.werte();
            QStringList dokumente;
            qsizetype bis = von;
            for (; bis < erstellt.size(); ++bis) {
                const ErstellteMahnung &e = erstellt[bis];
                // Each PDF counts as twice its byte size against the limits.
                const qsizetype groesse = 2 * e.pdf.size();
                if (groesse > grenze)
                    throw AppError(QStringLiteral("Die Mahnung für „%1“ ist zu gross für den Datenbankserver: %2 KB, "
                                                  "er nimmt höchstens %3 KB in einer Anfrage an (max_allowed_packet).")
                                       .arg(e.daten.auftragName.simplified())
                                       .arg(groesse / 1024)
                                       .arg(grenze / 1024));
                // The first document of an INSERT is always taken. Example: with a 4 MiB limit the
                // quarter is 1 MiB, so PDFs of 300 KB, counted as 600 KB each, go one per INSERT.
                if (bis > von && w.groesse() + groesse > grenze / 4)
                    break;
                dokumente << QLatin1Char('(') + w(dokumentTyp(e.daten)) + QStringLiteral(", ") + w(kOwner)
                                 + QStringLiteral(", ") + w(e.daten.auftragID) + QStringLiteral(", ")
                                 + w(e.pdf.isNull() ? QByteArray("") : e.pdf) + QLatin1Char(')');
            }
            schreiben.add(QStringLiteral("INSERT INTO artefact ") + kDokumentSpalten + QStringLiteral(" VALUES ")
                          + dokumente.join(QStringLiteral(", ")));
            // The first key of a multi-row INSERT; the others are above it, not necessarily next to it.
            schreiben.add(QStringLiteral("SET @fk_dokument = LAST_INSERT_ID()"));
            Werte &z = schreiben.werte();
            QStringList zeilen;
            for (qsizetype i = von; i < bis; ++i) {
                const ErstellteMahnung &e = erstellt[i];
                const FaelligeMahnung &m = e.daten;
                const QString id = z(m.auftragID);
                zeilen << QStringList{id, z(m.stufe), z(isoTag(heute)), z(ls.user), z(m.gebuehrRappen),
                                      z(m.offenRappen), z(m.neuesTotalRappen), z(isoTag(e.faelligAm)),
                                      artefactDerZeile.arg(z(kOwner), id, z(dokumentTyp(m))), QStringLiteral("0"),
                                      QStringLiteral("0")}
                              .join(QStringLiteral(", "))
                              .prepend(QLatin1Char('('))
                              .append(QLatin1Char(')'));
            }
            schreiben.add(QStringLiteral("INSERT INTO mahnungen ") + kZeilenSpalten + QStringLiteral(" VALUES ")
                          + zeilen.join(QStringLiteral(", ")));
            // The first row's key is kept once. The final SELECT reads every history row from that
            // key upward, including rows written by others beside it.
            if (von == 0)
                schreiben.add(QStringLiteral("SET @fk_erste = LAST_INSERT_ID()"));
            von = bis;
        }
        // Level and order name a row: each one of this run's is this run's, whoever wrote beside it.
        schreiben.add(QStringLiteral("SELECT mahnungID, auftragID, stufe FROM mahnungen WHERE mahnungID >= @fk_erste"));
        // Keyed by order and level; rows of other orders above @fk_erste are simply not looked up.
        QHash<QPair<qint64, int>, qint64> schluessel;
        schreiben.ausfuehren(fehler, [&](const DbQuery &q) {
            schluessel.insert({q.asInteger(QStringLiteral("auftragID")), int(q.asInteger(QStringLiteral("stufe")))},
                              q.asInteger(QStringLiteral("mahnungID")));
        });
        for (ErstellteMahnung &e : erstellt) {
            e.mahnungID = schluessel.value({e.daten.auftragID, e.daten.stufe});
            // A created reminder without its row found aborts the save before the commit.
            if (e.mahnungID <= 0)
                throw AppError(fehler + QStringLiteral("Die Mahnung für „%1“ wurde nicht gefunden.")
                                            .arg(e.daten.auftragName.simplified()));
        }
    }
    transaction.commit();
    neu = erstellt;
}

} // namespace

// Needs only the levels, not the company row, so it also works when no company profile exists.
QList<FaelligeMahnung> faelligeMahnungen(Tlokal_settings &ls, const QDate &heute)
{
    return faelligMit(ls, MahnStufen::lesen(ls), heute);
}

// Without a selection all due reminders are created; an empty selection creates none.
QList<ErstellteMahnung> mahnungenErstellen(Tlokal_settings &ls, const QDate &heute,
                                           const std::optional<QSet<qint64>> &auswahl)
{
    const Mandant mandant = mandantLesen(ls);
    QList<FaelligeMahnung> faellig;
    for (const FaelligeMahnung &m : faelligMit(ls, mandant.stufen, heute))
        if (!auswahl || auswahl->contains(m.auftragID))
            faellig << m;
    // With nothing due, the run returns before checking the company row or reading texts.
    if (faellig.isEmpty())
        return {};
    if (!mandant.gefunden)
        throw AppError(QStringLiteral("Firmenprofil: Für den Benutzer „%1“ ist kein Firmenprofil erfasst.").arg(ls.user));
    QList<qint64> ids;
    for (const FaelligeMahnung &m : std::as_const(faellig))
        ids << m.auftragID;
    const QHash<qint64, AuftragTexte> texte = auftragTexteLesen(ls, ids);
    QList<ErstellteMahnung> neu;
    for (const FaelligeMahnung &m : std::as_const(faellig)) {
        const auto t = texte.constFind(m.auftragID);
        // A due order whose texts were not read stops the run before anything is stored.
        if (t == texte.constEnd())
            throw AppError(QStringLiteral("Auftrag: Der Auftrag %1 wurde nicht gefunden.").arg(m.auftragID));
        neu << dokumentBauen(ls, m, mandant, *t, heute);
    }

    DbConnection &connection = verbindung(ls);
    // MySQL saves in batched requests; any other connection saves statement by statement.
    if (connection.isMySql())
        aufDemServerSpeichern(connection, ls, heute, neu);
    else
        lokalSpeichern(connection, ls, heute, neu);
    return neu;
}

QList<MahnungEintrag> mahnHistorie(Tlokal_settings &ls, qint64 auftragID)
{
    return eintraegeLesen(ls, QStringLiteral("m.auftragID = :ID"), {QStringLiteral("ID"), auftragID});
}

QList<MahnungEintrag> offeneMahnungen(Tlokal_settings &ls)
{
    // Open means neither sent nor printed; a NULL flag counts as not set. Only orders the user may
    // access are listed.
    return eintraegeLesen(ls, QStringLiteral("COALESCE(m.verschickt, 0) = 0 AND COALESCE(m.gedruckt, 0) = 0 AND ")
                                  + zugriff(),
                          {QStringLiteral("user"), ls.user});
}

// One line per reminder; its state is "sent" if sent, else "printed" if printed, else "not yet
// sent".
QString mahnHistorieText(const QList<MahnungEintrag> &historie)
{
    QStringList zeilen;
    for (const MahnungEintrag &e : historie) {
        QString zustand;
        if (e.verschickt)
            zustand = QStringLiteral("verschickt %1 (%2)").arg(displayDate(e.verschicktAm), e.verschicktVon);
        else if (e.gedruckt)
            zustand = QStringLiteral("gedruckt");
        else
            zustand = QStringLiteral("noch nicht verschickt");
        zeilen << QStringLiteral("%1 vom %2 (%3), Gebühr CHF %4, Betrag CHF %5, %6")
                      .arg(e.stufenName, displayDate(e.erstelltAm), e.erstelltVon, Money(e.gebuehrRappen).display(0),
                           Money(e.totalRappen).display(0), zustand);
    }
    return zeilen.join(QLatin1Char('\n'));
}

QByteArray mahnungPdfLesen(Tlokal_settings &ls, qint64 mahnungID)
{
    DbQuery q(QStringLiteral("mahnungPdf"), &verbindung(ls));
    q.setSql(QStringLiteral("SELECT d.artefact FROM mahnungen m JOIN artefact d ON d.artefactID = m.artefactID WHERE "
                            "m.mahnungID = :ID"));
    q.setInteger(QStringLiteral("ID"), mahnungID);
    q.open();
    // No row and an empty document both lead to the same error.
    const QByteArray pdf = q.eof() ? QByteArray() : q.asBytes(QStringLiteral("artefact"));
    q.close();
    if (pdf.isEmpty())
        throw AppError(QStringLiteral("Zur Mahnung %1 ist kein PDF gespeichert.").arg(mahnungID));
    return pdf;
}

// Sets the flags, day and user whether or not the reminder was already marked sent, overwriting
// earlier values.
void mahnungVerschicktMarkieren(Tlokal_settings &ls, qint64 mahnungID, const QDate &heute)
{
    DbQuery q(QStringLiteral("mahnungVerschickt"), &verbindung(ls));
    q.setSql(QStringLiteral("UPDATE mahnungen SET verschickt = 1, verschicktAm = :HEUTE, verschicktVon = :USER WHERE "
                            "mahnungID = :ID"));
    q.setString(QStringLiteral("HEUTE"), isoTag(heute));
    q.setString(QStringLiteral("USER"), ls.user);
    q.setInteger(QStringLiteral("ID"), mahnungID);
    q.execute();
}

void mahnungGedrucktMarkieren(Tlokal_settings &ls, qint64 mahnungID)
{
    DbQuery q(QStringLiteral("mahnungGedruckt"), &verbindung(ls));
    q.setSql(QStringLiteral("UPDATE mahnungen SET gedruckt = 1 WHERE mahnungID = :ID"));
    q.setInteger(QStringLiteral("ID"), mahnungID);
    q.execute();
}

// A one-line summary of a due reminder: order, customer, level and new total.
QString mahnungZeile(const FaelligeMahnung &m)
{
    return QStringLiteral("%1 (%2): %3, neues Total CHF %4")
        .arg(m.auftragName.simplified(), m.kundenName.simplified(), m.stufenName, Money(m.neuesTotalRappen).display(0));
}
