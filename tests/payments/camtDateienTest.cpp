/*
 * Tests how bank camt XML files are read and imported. readCamt reads from an in-memory buffer.
 * Its input is either a template under FK_CAMT_DIR with its @…@ placeholders replaced, or a file
 * from minimal(), which builds one credit for a given namespace, amount, currency and booking
 * date. kern() reduces parsed payments to one line each for comparison. Broken files go through
 * zahlungenEinlesen against a ZahlungenWelt with one open invoice and must give exit status 1, a
 * given German message and an unchanged database state. A file in a foreign currency gives status
 * 0 and a warning, and also leaves the state unchanged.
 */
#include "tests/payments/zahlungenWelt.h"

#include "core/appError.h"
#include "payments/camtReader.h"
#include "payments/zahlungenBefehl.h"

#include <QBuffer>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// A missing template throws AppError, so the test fails instead of reading an empty file.
QByteArray vorlage(const char *name)
{
    QFile f(QStringLiteral(FK_CAMT_DIR "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Vorlage fehlt"));
    return f.readAll();
}

// The bytes are read through a QBuffer, so no file is written for the reader tests.
CamtDatei lesen(const QByteArray &inhalt)
{
    QBuffer b;
    b.setData(inhalt);
    b.open(QIODevice::ReadOnly);
    return readCamt(b);
}

// What identifies a payment, without the line it stood on.
QStringList kern(const CamtDatei &d)
{
    // Each payment becomes date|amount in Rappen|currency|reference type|reference|account. An
    // empty reference shows as adjacent bars; the debtor and the line number are left out.
    QStringList out;
    for (const CamtZahlung &z : d.zahlungen)
        out << QStringList{z.buchungsDatum.toString(Qt::ISODate), QString::number(z.betragRappen), z.waehrung,
                           z.referenzTyp,  z.referenz, z.konto}
                   .join(QLatin1Char('|'));
    return out;
}

TEST(CamtLesen, NotificationTakesEveryBookedCreditOfEveryNotificationAndBatch)
{
    // The third expected reference is not one of the placeholders; it comes from the template
    // itself.
    QByteArray xml = vorlage("camt054_v08.xml");
    xml.replace("@QRIBAN@", "CH4431999123000889012").replace("@IBAN@", "CH9300762011623852957");
    xml.replace("@REF_A@", "000000000000000000000000011").replace("@REF_B@", "000000000000000000000000022");
    xml.replace("@REF_C@", "RF18539007547034").replace("@REF_D@", "000000000000000000000000044");
    xml.replace("@REF_E@", "RF712348231");
    const CamtDatei d = lesen(xml);

    EXPECT_EQ(d.nachrichtenTyp, QStringLiteral("camt.054.001.08"));
    EXPECT_EQ(kern(d), (QStringList{
                           QStringLiteral("2026-03-12|150500|CHF|QRR|000000000000000000000000011|CH4431999123000889012"),
                           QStringLiteral("2026-03-12|10000|CHF|QRR|000000000000000000000000022|CH4431999123000889012"),
                           QStringLiteral("2026-03-12|5000|CHF|QRR|210000000003139471430009017|CH4431999123000889012"),
                           QStringLiteral("2026-03-13|40500|CHF|SCOR|RF18539007547034|CH9300762011623852957"),
                           QStringLiteral("2026-03-13|6000|CHF|SCOR|RF712348231|CH9300762011623852957"),
                           QStringLiteral("2026-03-13|8000|CHF|||CH9300762011623852957"),
                       }));
    EXPECT_EQ(d.zahlungen[0].schuldner, QStringLiteral("Anna Keller"));
    EXPECT_EQ(d.zahlungen[5].schuldner, QStringLiteral("Franz Gerber"));
    // Of the entries that are not taken, only the pending one yields a warning.
    ASSERT_EQ(d.warnungen.size(), 1) << "the pending credit is named, debit and reversal are not";
    EXPECT_TRUE(d.warnungen[0].contains(QStringLiteral("PDNG")));
}

TEST(CamtLesen, StatementOfTheOlderVersionGivesTheSamePayments)
{
    QByteArray v08 = vorlage("camt054_v08.xml");
    QByteArray v04 = vorlage("camt053_v04.xml");
    // Both files get the same short references, so their kern lists can be compared.
    for (QByteArray *x : {&v08, &v04})
        x->replace("@QRIBAN@", "CH4431999123000889012")
            .replace("@IBAN@", "CH9300762011623852957")
            .replace("@REF_A@", "11")
            .replace("@REF_B@", "22")
            .replace("@REF_C@", "RF18539007547034")
            .replace("@REF_D@", "44")
            .replace("@REF_E@", "RF712348231");
    const CamtDatei auszug = lesen(v04);
    EXPECT_EQ(auszug.nachrichtenTyp, QStringLiteral("camt.053.001.04"));
    EXPECT_EQ(kern(auszug), kern(lesen(v08)));
    EXPECT_EQ(auszug.zahlungen[1].schuldner, QStringLiteral("Beat Huber")) << "Dbtr/Nm of the older version";
}

// The smallest file of a kind with one credit, for the namespace and amount cases.
QByteArray minimal(const QString &ns, const QString &betrag = QStringLiteral("10.00"),
                   const QString &ccy = QStringLiteral("CHF"), const QString &datum = QStringLiteral("2026-03-12"))
{
    // A camt.053 namespace builds a statement (BkToCstmrStmt/Stmt). Any other namespace, including
    // pain.001 and camt.052 in the broken cases, builds a notification
    // (BkToCstmrDbtCdtNtfctn/Ntfctn).
    const bool auszug = ns.startsWith(QLatin1String("camt.053"));
    return QStringLiteral("<?xml version=\"1.0\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:%1\"><%2>"
                          "<GrpHdr><MsgId>1</MsgId></GrpHdr><%3><Acct><Id><IBAN>CH9300762011623852957</IBAN></Id></Acct>\n"
                          "<Ntry><Amt Ccy=\"%5\">%4</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts>"
                          "<BookgDt><Dt>%6</Dt></BookgDt></Ntry></%3></%2></Document>\n")
        .arg(ns, auszug ? QStringLiteral("BkToCstmrStmt") : QStringLiteral("BkToCstmrDbtCdtNtfctn"),
             auszug ? QStringLiteral("Stmt") : QStringLiteral("Ntfctn"), betrag, ccy, datum)
        .toUtf8();
}

TEST(CamtLesen, AllFourVersionsAreRead)
{
    for (const char *ns : {"camt.054.001.04", "camt.054.001.08", "camt.053.001.04", "camt.053.001.08"}) {
        SCOPED_TRACE(ns);
        const CamtDatei d = lesen(minimal(QLatin1String(ns)));
        ASSERT_EQ(d.zahlungen.size(), 1);
        // The default amount of 10.00 is 1000 Rappen.
        EXPECT_EQ(d.zahlungen[0].betragRappen, 1000);
    }
}

TEST(CamtLesen, AmountsWithTrailingZerosOrOneDecimalAreExact)
{
    // "12.5" and "12.500" both give 1250 and "7" gives 700; a third decimal that is not zero, as
    // in 10.005, is rejected in the broken-file table.
    EXPECT_EQ(lesen(minimal(QStringLiteral("camt.054.001.08"), QStringLiteral("12.5"))).zahlungen[0].betragRappen, 1250);
    EXPECT_EQ(lesen(minimal(QStringLiteral("camt.054.001.08"), QStringLiteral("12.500"))).zahlungen[0].betragRappen,
              1250);
    EXPECT_EQ(lesen(minimal(QStringLiteral("camt.054.001.08"), QStringLiteral("7"))).zahlungen[0].betragRappen, 700);
}

// Broken files go through the whole import against a database with an open invoice: a
// German message, exit status 1, nothing changed.
struct KaputteDatei
{
    const char *name;
    // A function, so each file is built when its test runs.
    std::function<QByteArray()> inhalt;
    const char *meldung;
};

class KaputteDateien : public testing::TestWithParam<KaputteDatei>
{
};

TEST_P(KaputteDateien, GivesAMessageAndMarksNothing)
{
    // The open invoice of 10.00 matches the amount of a valid minimal file, so a wrongly accepted
    // file would change the state snapshot.
    ZahlungenWelt welt(TestDb::Dialect::SQLite);
    welt.mitQrIban(true);
    welt.rechnung(QStringLiteral("Badumbau"), "10.00");
    const QString vorher = welt.zustand();
    const QString pfad = welt.datei(QStringLiteral("bank.xml"), GetParam().inhalt());

    QString ausgabe, fehler;
    QTextStream out(&ausgabe), err(&fehler);
    // Exit status 1 marks the rejected file, and the message goes to the error stream.
    EXPECT_EQ(zahlungenEinlesen(*welt.db.ls, pfad, false, out, err), 1);
    EXPECT_TRUE(fehler.contains(QString::fromUtf8(GetParam().meldung))) << fehler.toStdString();
    EXPECT_EQ(welt.zustand(), vorher);
}

QByteArray gueltig()
{
    return minimal(QStringLiteral("camt.054.001.08"));
}

// 300,000 party elements one inside the other (3.3 MB) between the given tags, placed
// before the given text of a valid file.
QByteArray verschachtelt(const char *vor, const QByteArray &oeffnen, const QByteArray &schliessen)
{
    // The nesting is inserted before the first occurrence of vor in a valid file.
    QByteArray x = gueltig();
    const QByteArray bombe = oeffnen + QByteArray("<Pty>").repeated(300000) + "<Nm>Anna</Nm>"
                             + QByteArray("</Pty>").repeated(300000) + schliessen;
    // With "</Ntry>" the nesting ends up inside the entry as the payer; with "<Ntry>" it ends up
    // before the entry in an unknown element.
    return x.insert(x.indexOf(vor), bombe);
}

INSTANTIATE_TEST_SUITE_P(
    Tabelle, KaputteDateien,
    testing::Values(
        KaputteDatei{"KeinXml", [] { return QByteArray("Kontoauszug März\n1505.00 CHF\n"); }, "keine XML-Datei"},
        KaputteDatei{"Leer", [] { return QByteArray(); }, "Die Datei ist leer"},
        KaputteDatei{"NurLeerzeichen", [] { return QByteArray("  \n\n "); }, "keine XML-Datei"},
        KaputteDatei{"Html", [] { return QByteArray("<html><body>Anmeldung abgelaufen</body></html>"); },
                     "keine Bankmeldung"},
        KaputteDatei{"Zahlungsauftrag", [] { return minimal(QStringLiteral("pain.001.001.09")); }, "pain.001.001.09"},
        KaputteDatei{"Camt052", [] { return minimal(QStringLiteral("camt.052.001.08")); }, "camt.052.001.08"},
        KaputteDatei{"UnbekannteVersion", [] { return minimal(QStringLiteral("camt.054.001.02")); },
                     "Version camt.054.001.02 wird nicht unterstützt"},
        KaputteDatei{"Abgeschnitten", [] { return gueltig().left(gueltig().size() * 2 / 3); }, "unvollständig"},
        KaputteDatei{"FalscheTags", [] { return QByteArray(gueltig()).replace("</Ntry>", "</Eintrag>"); },
                     "beschädigt"},
        KaputteDatei{"DreiNachkommastellen", [] { return minimal(QStringLiteral("camt.054.001.08"), QStringLiteral("10.005")); },
                     "mehr als zwei Nachkommastellen"},
        KaputteDatei{"KeineZahl", [] { return minimal(QStringLiteral("camt.054.001.08"), QStringLiteral("1'000.00")); },
                     "keine gültige Zahl"},
        KaputteDatei{"OhneDatum",
                     [] {
                         // A date in Swiss notation rather than ISO, so no booking date can be
                         // read.
                         return minimal(QStringLiteral("camt.054.001.08"), QStringLiteral("10.00"), QStringLiteral("CHF"),
                                        QStringLiteral("12.03.2026"));
                     },
                     "Buchungsdatum"},
        // The payer's name is read through nested parties: read as they come, they would
        // exhaust the stack; skipped, they must not pass either.
        KaputteDatei{"VerschachtelteParteien",
                     [] {
                         // The payer's party chain, opened inside the entry's transaction details.
                         return verschachtelt("</Ntry>", "<NtryDtls><TxDtls><RltdPties><Dbtr>",
                                              "</Dbtr></RltdPties></TxDtls></NtryDtls>");
                     },
                     "zu tief verschachtelt"},
        KaputteDatei{"VerschachtelungImUebergangenenTeil",
                     [] { return verschachtelt("<Ntry>", "<Unbekannt>", "</Unbekannt>"); }, "zu tief verschachtelt"},
        KaputteDatei{"FuenfzigMegabyte",
                     [] {
                         // 50 MiB of spaces between elements keep the XML well-formed, so only the
                         // size limit can reject the file.
                         QByteArray x = gueltig();
                         x.insert(x.indexOf("<Ntry>"), QByteArray(50 * 1024 * 1024, ' '));
                         return x;
                     },
                     "zu gross"}),
    [](const testing::TestParamInfo<KaputteDatei> &info) { return std::string(info.param.name); });

TEST(CamtLesen, ForeignCurrencyIsListedAsWarningAndNotBooked)
{
    ZahlungenWelt welt(TestDb::Dialect::SQLite);
    welt.mitQrIban(true);
    welt.rechnung(QStringLiteral("Badumbau"), "10.00");
    const QString vorher = welt.zustand();
    // The same valid file as in the broken cases, except for the currency USD.
    const QString pfad = welt.datei(QStringLiteral("usd.xml"), minimal(QStringLiteral("camt.054.001.08"),
                                                                        QStringLiteral("10.00"), QStringLiteral("USD")));
    QString ausgabe, fehler;
    QTextStream out(&ausgabe), err(&fehler);
    // A foreign currency does not fail the import: the status is 0 and the warning goes to the
    // output stream, not the error stream.
    EXPECT_EQ(zahlungenEinlesen(*welt.db.ls, pfad, false, out, err), 0) << fehler.toStdString();
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("Warnung: Zeile 3: Zahlung über 10.00 USD übersprungen")))
        << ausgabe.toStdString();
    // The skipped payment books nothing, so the state must match the snapshot.
    EXPECT_EQ(welt.zustand(), vorher);
}

} // namespace
