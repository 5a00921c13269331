/*
 * Parses a bank's ISO 20022 camt.054 or camt.053 XML into a CamtDatei of credits, reversals,
 * debits and warnings, reading the input once from start to end with a QXmlStreamReader. readCamt
 * checks the device's size, then Leser::lesen finds the root element and dokument checks its
 * namespace and version before walking the notification or statement blocks, their Ntry entries
 * and each entry's TxDtls. All descent goes through kinder, ueberspringen or unter, which keep
 * m_tiefe equal to the number of open elements so that tiefer can stop over-deep input. Each entry
 * is first collected into the local Buchung and Transaktion structs and then sorted by
 * uebernehmen. An AppError that escapes Leser propagates out of readCamt, so the caller gets no
 * partial CamtDatei.
 */
#include "payments/camtReader.h"

#include "core/appError.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The root Document's namespace must start with this prefix; what follows it is taken as the
// message type, so the prefix plus "camt.054.001.08" yields "camt.054.001.08".
const QString kNamespacePrefix = QStringLiteral("urn:iso:std:iso:20022:tech:xsd:");
// The only message types accepted; a camt.053 or camt.054 of another version passes the type check
// in dokument but stops at this list, and the message then names all four.
const QStringList kVersionen = {QStringLiteral("camt.054.001.04"), QStringLiteral("camt.054.001.08"),
                                QStringLiteral("camt.053.001.04"), QStringLiteral("camt.053.001.08")};

// One TxDtls as read: strings come trimmed from text(), konto, referenz and referenzTyp are also
// compacted by camtKompakt and schuldner simplified; amount, currency and direction may stay empty
// and are then taken from the entry by uebernehmen.
struct Transaktion
{
    // Line of the TxDtls start tag, used in warnings and error messages.
    int zeile = 0;
    QString betrag;
    QString waehrung;
    QString richtung; // "CRDT" or "DBIT"; empty when the details leave it to the entry
    QString referenzTyp;
    QString referenz;
    QString schuldner;
    QString konto;        // RltdPties/CdtrAcct
    QString bankReferenz; // Refs/AcctSvcrRef
};

// One Ntry: amount, currency and direction serve as defaults for details that lack them, while
// status, reversal flag, date and reference apply to every detail.
struct Buchung
{
    int zeile = 0;
    QString betrag;
    QString waehrung;
    QString richtung;
    // True when RvslInd says so; it turns every detail of the entry into a reversal, whatever the
    // direction.
    bool storno = false;
    QString status;
    QString datum;
    QString bankReferenz;
    // Empty when the entry has no TxDtls; uebernehmen then builds one detail from the entry
    // itself.
    QList<Transaktion> transaktionen;
};

// The reader state and the collected m_datei live in the object and are shared by all private
// methods, which run in the order the elements appear in the file.
class Leser
{
public:
    // QXmlStreamReader keeps a pointer to the device, so the device must stay open and alive while
    // the Leser reads.
    explicit Leser(QIODevice &device) : m_xml(&device) {}

    // Returns the collected file once the root has been walked; a parse error, a wrong root or
    // input without any element throws instead.
    CamtDatei lesen()
    {
        // Skips the prolog, comments and whitespace before the root; on input that is not XML the
        // reader reports an error, atEnd turns true and the loop ends without a start element.
        while (!m_xml.atEnd() && !m_xml.isStartElement())
            m_xml.readNext();
        if (m_xml.isStartElement()) {
            // Remembers that a root was reached, so pruefeXml can tell input that is no XML at all
            // from a file that breaks later.
            m_startGesehen = true;
            dokument();
        }
        // The loops in kinder and ueberspringen simply stop when the reader hits an error, so an
        // error from anywhere in the walk is reported here, after dokument returns.
        pruefeXml();
        // dokument either sets the type or throws, so an empty type means no root element was read
        // at all.
        if (m_datei.nachrichtenTyp.isEmpty())
            throw AppError(QStringLiteral("Die Datei ist leer oder keine XML-Datei. Bitte wählen Sie die "
                                          "camt.054- oder camt.053-Datei aus dem E-Banking."));
        return m_datei;
    }

private:
    // Marked [[noreturn]], so each check can carry on after its call as if the condition held.
    [[noreturn]] void fehler(const QString &text) const { throw AppError(text); }

    // Turns the reader's error state into one of three German messages: no XML when no root was
    // reached, truncated when the input ended inside open elements, damaged with line and the
    // reader's text otherwise.
    void pruefeXml() const
    {
        if (!m_xml.hasError())
            return;
        if (!m_startGesehen)
            fehler(QStringLiteral("Die Datei ist keine XML-Datei. Bitte wählen Sie die camt.054- oder camt.053-Datei "
                                  "aus dem E-Banking."));
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            fehler(QStringLiteral("Die Datei ist unvollständig: sie bricht in Zeile %1 mitten in der Meldung ab. "
                                  "Bitte laden Sie sie erneut aus dem E-Banking herunter.")
                       .arg(m_xml.lineNumber()));
        fehler(QStringLiteral("Die Datei ist beschädigt (Zeile %1: %2).")
                   .arg(m_xml.lineNumber())
                   .arg(m_xml.errorString()));
    }

    // Children of the current element until its end; the callback reads or skips each one.
    template<typename F>
    void kinder(F &&f)
    {
        // readNextStartElement returns false at the end element of the current parent or on a
        // parse error, ending the loop in either case.
        while (m_xml.readNextStartElement()) {
            // The child counts toward the depth before the callback runs, so every descent the
            // callback makes is checked against the limit.
            tiefer(1);
            // A callback returns false for a name it does not handle, and ueberspringen then
            // consumes that child's whole subtree; a callback that returns true must itself have
            // read through the child's end element, or the next round would start inside it.
            if (!f(m_xml.name()))
                ueberspringen();
            // Taken back only after the child is fully read, so m_tiefe returns to the parent's
            // level.
            --m_tiefe;
        }
    }

    // Every descent passes here, so that a file of nested elements ends with a message
    // instead of exhausting the stack.
    void tiefer(int schritte)
    {
        // m_tiefe counts open elements with the root as 1; with kCamtMaxTiefe at 64, the 65th
        // element nested inside the others throws.
        m_tiefe += schritte;
        if (m_tiefe > kCamtMaxTiefe)
            fehler(QStringLiteral("Die Datei ist zu tief verschachtelt: in Zeile %1 stecken mehr als %2 Elemente "
                                  "ineinander. So schreibt keine Bank ihre Meldungen; die Datei wird nicht "
                                  "eingelesen.")
                       .arg(m_xml.lineNumber())
                       .arg(kCamtMaxTiefe));
    }

    // Reads to the end of the current element, keeping its character data when asked.
    void ueberspringen(QString *zeichen = nullptr)
    {
        // Elements opened inside the current one; an end element met while innen is 0 is the
        // current element's own end.
        int innen = 0;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                ++innen;
                // Skipped subtrees count too, since this loop descends into them as well.
                tiefer(1);
            } else if (m_xml.isEndElement()) {
                if (innen == 0)
                    break;
                --innen;
                --m_tiefe;
            } else if (zeichen && m_xml.isCharacters()) {
                // Characters of nested elements are kept as well, so a wrapper such as Sts holding
                // a Cd child yields the code's text.
                zeichen->append(m_xml.text());
            }
        }
        // When the reader stops on an error or at the end with elements still open, those innen
        // levels are taken back off m_tiefe.
        m_tiefe -= innen;
    }

    // Walks down the children of each name in the path and runs f on the last ones; other
    // children are skipped.
    template<typename F>
    void unter(std::initializer_list<const char *> pfad, F &&f)
    {
        // f is handed on as an lvalue so that one callback object serves every level of the
        // recursion.
        unter(pfad.begin(), pfad.end(), f);
    }
    template<typename F>
    void unter(const char *const *von, const char *const *bis, F &f)
    {
        // Path used up: the reader stands at the start of the last named element, and f must read
        // it through its end.
        if (von == bis) {
            f();
            return;
        }
        // Every child with the current name is descended, so f runs once per match; with two
        // Id/IBAN elements the later value overwrites the earlier.
        kinder([&](QStringView name) {
            if (name != QLatin1String(*von))
                return false;
            unter(von + 1, bis, f);
            return true;
        });
    }

    // Collects all character data up to the element's end, that of children included, then trims
    // it: "<Sts> <Cd>BOOK</Cd> </Sts>" gives "BOOK".
    QString text()
    {
        QString t;
        ueberspringen(&t);
        return t.trimmed();
    }

    // Called with the reader on the root start element; checks name, namespace, type and version
    // in that order, each failing check throwing its own message, then walks the wrapper's blocks.
    void dokument()
    {
        const QString ns = m_xml.namespaceUri().toString();
        if (m_xml.name() != QLatin1String("Document") || !ns.startsWith(kNamespacePrefix))
            fehler(QStringLiteral("Die Datei ist keine Bankmeldung im ISO-20022-Format. Bitte wählen Sie die camt.054- "
                                  "oder camt.053-Datei aus dem E-Banking."));
        // What follows the prefix, e.g. "camt.053.001.04"; its first nine characters decide the
        // message type before the version list is consulted.
        const QString typ = ns.mid(kNamespacePrefix.size());
        if (!typ.startsWith(QLatin1String("camt.054.")) && !typ.startsWith(QLatin1String("camt.053.")))
            fehler(QStringLiteral("Die Datei ist eine Meldung vom Typ %1, keine Gutschriftsanzeige (camt.054) und kein "
                                  "Kontoauszug (camt.053). Zahlungen können daraus nicht eingelesen werden.")
                       .arg(typ));
        if (!kVersionen.contains(typ))
            fehler(QStringLiteral("Die Version %1 wird nicht unterstützt. Eingelesen werden %2.")
                       .arg(typ, kVersionen.join(QStringLiteral(", "))));
        m_datei.nachrichtenTyp = typ;
        // The root was read by lesen, not through kinder, so its level is set by hand.
        m_tiefe = 1;
        // Both wrapper names and both block names are accepted at their level, whatever the
        // message type; any other child of the root or wrapper is skipped.
        kinder([this](QStringView name) {
            if (name != QLatin1String("BkToCstmrDbtCdtNtfctn") && name != QLatin1String("BkToCstmrStmt"))
                return false;
            kinder([this](QStringView n) {
                if (n != QLatin1String("Ntfctn") && n != QLatin1String("Stmt"))
                    return false;
                block();
                return true;
            });
            return true;
        });
    }

    // One notification or statement: the account, then its entries.
    void block()
    {
        // Holds the IBAN of the block's Acct; an Ntry met before any Acct gets an empty account.
        QString konto;
        kinder([this, &konto](QStringView name) {
            if (name == QLatin1String("Acct")) {
                // Compacted so it compares with the compacted invoice accounts; an Acct whose Id
                // holds no IBAN leaves konto empty.
                unter({"Id", "IBAN"}, [this, &konto]() { konto = camtKompakt(text()); });
                return true;
            }
            if (name == QLatin1String("Ntry")) {
                buchung(konto);
                return true;
            }
            return false;
        });
    }

    void betrag(QString &wert, QString &waehrung)
    {
        // The Ccy attribute must be read before text(), which moves the reader past the start
        // element; it is upper-cased, so "chf" becomes "CHF", while the amount text stays unparsed
        // until rappen.
        waehrung = m_xml.attributes().value(QLatin1String("Ccy")).toString().trimmed().toUpper();
        wert = text();
    }

    void buchung(const QString &konto)
    {
        Buchung b;
        // Line of the Ntry start tag, used for entry-level messages and for a detail built from
        // the entry.
        b.zeile = static_cast<int>(m_xml.lineNumber());
        kinder([this, &b](QStringView name) {
            if (name == QLatin1String("Amt"))
                betrag(b.betrag, b.waehrung);
            else if (name == QLatin1String("CdtDbtInd"))
                b.richtung = text();
            else if (name == QLatin1String("RvslInd")) {
                const QString v = text();
                // Only "true" and "1" mark a reversal; "false", "0" or any other text leave storno
                // false.
                b.storno = v == QLatin1String("true") || v == QLatin1String("1");
            }
            else if (name == QLatin1String("Sts"))
                b.status = text();
            else if (name == QLatin1String("BookgDt"))
                b.datum = text();
            else if (name == QLatin1String("AcctSvcrRef"))
                b.bankReferenz = text();
            else if (name == QLatin1String("NtryDtls"))
                kinder([this, &b](QStringView n) {
                    if (n != QLatin1String("TxDtls"))
                        return false;
                    // Several TxDtls, and several NtryDtls blocks, all append to the same list in
                    // file order.
                    b.transaktionen << transaktion();
                    return true;
                });
            else
                return false;
            return true;
        });
        // A parse error inside the entry leaves it half read; it is dropped and pruefeXml reports
        // the error once the walk ends.
        if (m_xml.hasError())
            return;
        uebernehmen(b, konto);
    }

    Transaktion transaktion()
    {
        Transaktion t;
        t.zeile = static_cast<int>(m_xml.lineNumber());
        kinder([this, &t](QStringView name) {
            // AmtDtls is read only while no Amt was seen, and an Amt after it overwrites, so a
            // direct Amt always wins.
            if (name == QLatin1String("Amt"))
                betrag(t.betrag, t.waehrung);
            else if (name == QLatin1String("AmtDtls") && t.betrag.isEmpty())
                transaktionsBetrag(t);
            else if (name == QLatin1String("CdtDbtInd"))
                t.richtung = text();
            else if (name == QLatin1String("Refs"))
                kinder([this, &t](QStringView n) {
                    if (n != QLatin1String("AcctSvcrRef"))
                        return false;
                    t.bankReferenz = text();
                    return true;
                });
            else if (name == QLatin1String("RltdPties"))
                kinder([this, &t](QStringView n) {
                    if (n == QLatin1String("Dbtr")) {
                        // name_ reads both the shape with Nm directly under Dbtr and the one with
                        // Pty in between.
                        t.schuldner = name_();
                        return true;
                    }
                    // The account the payer addressed: a statement of the ordinary IBAN names
                    // the QR-IBAN of the same account here.
                    if (n == QLatin1String("CdtrAcct")) {
                        unter({"Id", "IBAN"}, [this, &t]() { t.konto = camtKompakt(text()); });
                        return true;
                    }
                    return false;
                });
            else if (name == QLatin1String("RmtInf"))
                kinder([this, &t](QStringView n) {
                    if (n != QLatin1String("Strd"))
                        return false;
                    kinder([this, &t](QStringView s) {
                        // Only the first CdtrRefInf that yields a reference is used; later ones
                        // are skipped, but one following a CdtrRefInf without Ref is still read.
                        if (s != QLatin1String("CdtrRefInf") || !t.referenz.isEmpty())
                            return false;
                        referenz(t);
                        return true;
                    });
                    return true;
                });
            else
                return false;
            return true;
        });
        return t;
    }

    // Older files give the amount only in AmtDtls/TxAmt/Amt.
    void transaktionsBetrag(Transaktion &t)
    {
        unter({"TxAmt", "Amt"}, [this, &t]() { betrag(t.betrag, t.waehrung); });
    }

    // The debtor's name: Dbtr/Nm in .04, Dbtr/Pty/Nm in .08.
    QString name_()
    {
        // Takes the first Nm found directly or inside Pty; once a name is set, further Nm and Pty
        // children are skipped, and the recursion for Pty runs through kinder, so it counts toward
        // the depth.
        QString nm;
        kinder([this, &nm](QStringView n) {
            if (n == QLatin1String("Nm") && nm.isEmpty()) {
                nm = text().simplified();
                return true;
            }
            if (n == QLatin1String("Pty") && nm.isEmpty()) {
                nm = name_();
                return true;
            }
            return false;
        });
        return nm;
    }

    void referenz(Transaktion &t)
    {
        kinder([this, &t](QStringView n) {
            if (n == QLatin1String("Ref")) {
                t.referenz = camtKompakt(text());
                return true;
            }
            if (n == QLatin1String("Tp")) {
                // Cd "SCOR" or Prtry "QRR", one level down in CdOrPrtry.
                t.referenzTyp = camtKompakt(text());
                return true;
            }
            return false;
        });
        // A Tp without Ref is dropped; a Ref without Tp gets its type from the text: one starting
        // with "RF" becomes SCOR, any other QRR.
        if (t.referenz.isEmpty())
            t.referenzTyp.clear();
        else if (t.referenzTyp.isEmpty())
            t.referenzTyp = t.referenz.startsWith(QLatin1String("RF")) ? QStringLiteral("SCOR") : QStringLiteral("QRR");
    }

    // Converts the amount text to rappen: one to thirteen integer digits and optional decimals,
    // nothing else, so a sign, a comma, an inner blank or a leading dot is refused. "12.5" gives
    // 1250, "7" gives 700, "12.500" gives 1250, "12.505" throws; thirteen digits keep the product
    // far inside qint64.
    qint64 rappen(const QString &wert, int zeile) const
    {
        static const QRegularExpression zahl(QStringLiteral("^(\\d{1,13})(?:\\.(\\d+))?$"));
        const QRegularExpressionMatch m = zahl.match(wert);
        if (!m.hasMatch())
            fehler(QStringLiteral("Der Betrag „%1“ in Zeile %2 ist keine gültige Zahl.").arg(wert).arg(zeile));
        QString nachkomma = m.captured(2);
        // Trailing zeros do not change the amount; any other third decimal cannot be booked.
        while (nachkomma.size() > 2 && nachkomma.endsWith(QLatin1Char('0')))
            nachkomma.chop(1);
        if (nachkomma.size() > 2)
            fehler(QStringLiteral("Der Betrag %1 in Zeile %2 hat mehr als zwei Nachkommastellen. Die Datei wird nicht "
                                  "eingelesen.")
                       .arg(wert)
                       .arg(zeile));
        nachkomma = nachkomma.leftJustified(2, QLatin1Char('0'));
        return m.captured(1).toLongLong() * 100 + nachkomma.toInt();
    }

    QDate datum(const QString &wert, int zeile) const
    {
        // Only the first ten characters are parsed, so a date-time is cut to its date; an invalid
        // result throws and refuses the whole file.
        const QDate d = QDate::fromString(wert.left(10), Qt::ISODate);
        if (!d.isValid())
            fehler(QStringLiteral("Das Buchungsdatum „%1“ in Zeile %2 kann nicht gelesen werden.").arg(wert).arg(zeile));
        return d;
    }

    // Opening words of the not-booked warning; the empty fallback is reached only by a value
    // outside the three cases.
    static QString artWort(CamtArt art)
    {
        switch (art) {
        case CamtArt::Gutschrift:
            return QStringLiteral("Die Gutschrift");
        case CamtArt::Storno:
            return QStringLiteral("Das Storno");
        case CamtArt::Belastung:
            return QStringLiteral("Die Belastung");
        }
        return QString();
    }

    void uebernehmen(const Buchung &b, const QString &konto)
    {
        // A copy, so that an entry without details can get one built from the entry.
        QList<Transaktion> details = b.transaktionen;
        // An entry without details is one transaction of the whole amount.
        if (details.isEmpty()) {
            Transaktion t;
            t.zeile = b.zeile;
            details << t;
        }
        // The entry's date is parsed only when one of its credits or reversals gets that far, so
        // an unreadable date on an entry skipped for direction, status or being a debit does not
        // refuse the file.
        bool datumGelesen = false;
        QDate gebucht;
        // i counts every detail, skipped or not, and numbers batch references below: an entry
        // reference "R" with three details lacking their own gives "R/1", "R/2" and "R/3".
        for (int i = 0; i < details.size(); ++i) {
            Transaktion t = details[i];
            // The detail's own CdtDbtInd wins; only when it is empty does the entry's apply.
            const QString richtung = t.richtung.isEmpty() ? b.richtung : t.richtung;
            CamtArt art;
            // Banks mark a reversed credit either as a debit or keep the credit's direction;
            // both cancel a payment only when reference and amount agree.
            if (b.storno)
                art = CamtArt::Storno;
            else if (richtung == QLatin1String("CRDT"))
                art = CamtArt::Gutschrift;
            else if (richtung == QLatin1String("DBIT"))
                art = CamtArt::Belastung;
            else {
                m_datei.warnungen << QStringLiteral("Zeile %1: Die Buchung ist weder Gutschrift noch Belastung (%2) "
                                                    "und wird übersprungen.")
                                         .arg(t.zeile)
                                         .arg(richtung.isEmpty() ? QStringLiteral("ohne Angabe") : richtung);
                continue;
            }
            // An entry without Sts counts as booked; any value other than "BOOK" skips all of its
            // details.
            if (!b.status.isEmpty() && b.status != QLatin1String("BOOK")) {
                m_datei.warnungen << QStringLiteral("Zeile %1: %2 ist noch nicht gebucht (%3) und wird übersprungen.")
                                         .arg(t.zeile)
                                         .arg(artWort(art), b.status);
                continue;
            }
            // A lone detail without amount takes the entry's, but in a batch of two or more that
            // amount covers all of them, so the whole file is refused.
            if (t.betrag.isEmpty()) {
                if (details.size() > 1)
                    fehler(QStringLiteral("Zeile %1: Eine Transaktion der Sammelbuchung hat keinen Betrag.").arg(t.zeile));
                t.betrag = b.betrag;
                t.waehrung = b.waehrung;
            }
            CamtZahlung z;
            z.art = art;
            z.zeile = t.zeile;
            z.waehrung = t.waehrung;
            z.referenzTyp = t.referenzTyp;
            z.referenz = t.referenz;
            z.schuldner = t.schuldner;
            z.auszugKonto = konto;
            // The detail's CdtrAcct wins for matching, while auszugKonto keeps the block's account
            // either way.
            z.konto = t.konto.isEmpty() ? konto : t.konto;
            // The transaction's own reference; a batch shares the entry's, so its position
            // tells the transactions apart.
            z.bankReferenz = !t.bankReferenz.isEmpty() ? t.bankReferenz
                             : b.bankReferenz.isEmpty() ? QString()
                             : details.size() > 1       ? b.bankReferenz + QLatin1Char('/') + QString::number(i + 1)
                                                        : b.bankReferenz;
            if (art == CamtArt::Belastung) {
                // Only listed: a debit's odd amount or date must not refuse the whole file.
                z.buchungsDatum = QDate::fromString(b.datum.left(10), Qt::ISODate);
                try {
                    z.betragRappen = rappen(t.betrag, t.zeile);
                } catch (const AppError &) {
                    // An unreadable debit amount is listed as 0.
                    z.betragRappen = 0;
                }
                m_datei.storniUndBelastungen << z;
                continue;
            }
            if (!datumGelesen) {
                gebucht = datum(b.datum, b.zeile);
                datumGelesen = true;
            }
            z.buchungsDatum = gebucht;
            // Unlike a debit, a credit or reversal with an unreadable amount refuses the whole
            // file, and this happens before the currency check, so it holds for any currency.
            z.betragRappen = rappen(t.betrag, t.zeile);
            if (z.waehrung != QLatin1String("CHF") && z.waehrung != QLatin1String("EUR")) {
                m_datei.warnungen << QStringLiteral("Zeile %1: Zahlung über %2 %3 übersprungen: nur CHF und EUR werden "
                                                    "verbucht.")
                                         .arg(z.zeile)
                                         .arg(t.betrag, z.waehrung.isEmpty() ? QStringLiteral("(ohne Währung)")
                                                                             : z.waehrung);
                continue;
            }
            // Reversals go with the debits; zahlungen holds credits only.
            if (art == CamtArt::Storno)
                m_datei.storniUndBelastungen << z;
            else
                m_datei.zahlungen << z;
        }
    }

    QXmlStreamReader m_xml;
    // Filled block by block as the walk goes and returned whole by lesen.
    CamtDatei m_datei;
    bool m_startGesehen = false;
    int m_tiefe = 0; // depth of the current element
};

} // namespace

// Returns the text unchanged when it holds no whitespace and no lower-case letter; otherwise every
// whitespace character is dropped and the rest upper-cased, so "ab 12 c" becomes "AB12C".
QString camtKompakt(QStringView text)
{
    // Stored payloads and most bank files hold them compact already.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c.isLower(); }))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            out += c.toUpper();
    return out;
}

CamtDatei readCamt(QIODevice &device)
{
    // A sequential device cannot report its full size up front, so only random-access devices are
    // checked here; the size shows in whole MB rounded down, e.g. 33.5 MB as 33 against a limit of
    // 32.
    if (!device.isSequential() && device.size() > kCamtMaxBytes)
        throw AppError(QStringLiteral("Die Datei ist mit %1 MB zu gross; eingelesen werden Dateien bis %2 MB. Bitte "
                                      "laden Sie aus dem E-Banking einen kürzeren Zeitraum herunter.")
                           .arg(device.size() / (1024 * 1024))
                           .arg(kCamtMaxBytes / (1024 * 1024)));
    // An empty file gets its own message before any XML is read.
    if (!device.isSequential() && device.size() == 0)
        throw AppError(QStringLiteral("Die Datei ist leer. Bitte laden Sie sie erneut aus dem E-Banking herunter."));
    Leser leser(device);
    return leser.lesen();
}

// Only the file name, not its folder, appears in the open error; the file stays open while
// readCamt reads it and closes when QFile goes out of scope.
CamtDatei readCamtFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden: %2")
                           .arg(QFileInfo(fileName).fileName(), file.errorString()));
    return readCamt(file);
}
