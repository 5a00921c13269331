/*
 * Tests matching without a database. A RechnungsIndex is filled from payloads that buildPayload
 * makes, and a CamtDatei holds hand-made CamtZahlung values. zahlungenAbgleichen turns these into
 * one ZahlungsZeile per payment, and each Fall lists the expected result and difference of every
 * line in order. A second test checks that payloads lacking fields are not indexed.
 */
#include "payments/zahlungsAbgleich.h"
#include "qrbill/qrBillData.h"

#include <gtest/gtest.h>

namespace {

const QString kKonto = QStringLiteral("CH4431999123000889012");
// Two distinct QR references made by qrReference.
const QString kRef1 = qrReference(QStringLiteral("1"));
const QString kRef2 = qrReference(QStringLiteral("2"));

// The bill's account is written with blanks while the payments use kKonto without them, so the
// "Genau" case only matches if accounts are compared without blanks.
QString payload(const QString &typ, const QString &ref, qint64 rappen, const QString &waehrung = QStringLiteral("CHF"),
                const QString &konto = QStringLiteral("CH44 3199 9123 0008 8901 2"))
{
    QrBillData b;
    b.iban = konto;
    b.creditor = parseAddress(QStringLiteral("Muster AG\nWeg 1\n8000 Zürich"));
    b.amountRappen = rappen;
    b.currency = waehrung;
    b.referenceType = typ;
    b.reference = ref;
    return buildPayload(b);
}

CamtZahlung zahlung(const QString &ref, qint64 rappen, const QString &waehrung = QStringLiteral("CHF"),
                    const QString &konto = kKonto)
{
    CamtZahlung z;
    z.buchungsDatum = QDate(2026, 3, 12);
    z.betragRappen = rappen;
    z.waehrung = waehrung;
    z.referenz = ref;
    // Every non-empty reference is typed QRR, even the RF reference of the ambiguity case.
    z.referenzTyp = ref.isEmpty() ? QString() : QStringLiteral("QRR");
    z.konto = konto;
    return z;
}

struct Fall
{
    const char *name;
    QList<CamtZahlung> zahlungen;
    QList<ZahlungsErgebnis> ergebnisse;
    // May be shorter than ergebnisse; a missing entry is expected to be 0.
    QList<qint64> differenzen;
};

class Abgleich : public testing::TestWithParam<Fall>
{
};

// Order 1: kRef1 over 100.00 CHF; order 2: kRef2 over 50.00 EUR; order 3 has no reference;
// orders 4 and 5 share a reference (two bills with the same number).
TEST_P(Abgleich, GivesTheResultOfEveryPayment)
{
    RechnungsIndex index;
    EXPECT_TRUE(index.add(1, QStringLiteral("Eins"), payload(QStringLiteral("QRR"), kRef1, 10000), false));
    EXPECT_TRUE(index.add(2, QStringLiteral("Zwei"), payload(QStringLiteral("QRR"), kRef2, 5000, QStringLiteral("EUR")),
                          false));
    // A NON bill without a reference is not added, so no payment can ever reach order 3.
    EXPECT_FALSE(index.add(3, QStringLiteral("Drei"), payload(QStringLiteral("NON"), QString(), 7000), false))
        << "an invoice without reference is never matched";
    EXPECT_TRUE(index.add(4, QStringLiteral("Vier"), payload(QStringLiteral("SCOR"), QStringLiteral("RF18539007547034"), 100), false));
    EXPECT_TRUE(index.add(5, QStringLiteral("Fünf"), payload(QStringLiteral("SCOR"), QStringLiteral("RF18539007547034"), 100), true));

    CamtDatei datei;
    datei.zahlungen = GetParam().zahlungen;
    const QList<ZahlungsZeile> zeilen = zahlungenAbgleichen(datei, index);
    ASSERT_EQ(zeilen.size(), GetParam().ergebnisse.size());
    for (int i = 0; i < zeilen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(zeilen[i].ergebnis, GetParam().ergebnisse[i]) << ergebnisText(zeilen[i]).toStdString();
        EXPECT_EQ(zeilen[i].differenzRappen, GetParam().differenzen.value(i, 0));
    }
}

using E = ZahlungsErgebnis;
INSTANTIATE_TEST_SUITE_P(
    Faelle, Abgleich,
    testing::Values(
        Fall{"Genau", {zahlung(kRef1, 10000)}, {E::Bezahlt}, {}},
        Fall{"Teilzahlung", {zahlung(kRef1, 4000)}, {E::Teilzahlung}, {6000}},
        Fall{"Ueberschuss", {zahlung(kRef1, 10250)}, {E::Ueberzahlt}, {250}},
        Fall{"ZweiTeileErgebenDenBetrag", {zahlung(kRef1, 4000), zahlung(kRef1, 6000)}, {E::Teilzahlung, E::Bezahlt},
             {6000, 0}},
        Fall{"DoppeltInDerselbenDatei", {zahlung(kRef1, 10000), zahlung(kRef1, 10000)},
             {E::Bezahlt, E::BereitsBezahlt}, {}},
        Fall{"AnderesKonto", {zahlung(kRef1, 10000, QStringLiteral("CHF"), QStringLiteral("CH9300762011623852957"))},
             {E::Unbekannt}, {}},
        Fall{"AndereWaehrung", {zahlung(kRef2, 5000)}, {E::AndereWaehrung}, {}},
        Fall{"EuroRechnungInEuro", {zahlung(kRef2, 5000, QStringLiteral("EUR"))}, {E::Bezahlt}, {}},
        Fall{"UnbekannteReferenz", {zahlung(qrReference(QStringLiteral("99")), 7000)}, {E::Unbekannt}, {}},
        Fall{"OhneReferenzNieAutomatisch", {zahlung(QString(), 7000)}, {E::OhneReferenz}, {}},
        Fall{"ZweiRechnungenMitDerselbenReferenz",
             {zahlung(QStringLiteral("RF18539007547034"), 100)}, {E::Mehrdeutig}, {}}),
    [](const testing::TestParamInfo<Fall> &info) { return std::string(info.param.name); });

TEST(AbgleichIndex, PayloadWithoutAllFieldsIsNotIndexed)
{
    RechnungsIndex index;
    // A payload cut after three fields, and an empty one, are both rejected and leave the index
    // empty.
    EXPECT_FALSE(index.add(1, QStringLiteral("x"), QStringLiteral("SPC\r\n0200\r\n1"), false));
    EXPECT_FALSE(index.add(2, QStringLiteral("y"), QString(), false));
    EXPECT_EQ(index.size(), 0);
}

} // namespace
