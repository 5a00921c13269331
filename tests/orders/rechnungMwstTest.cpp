/*
 * Checks that an invoice built from many single-unit items shows VAT computed once per rate from
 * the gross sum, for each case on SQLite and MySQL. Each case books its items through AuftragWelt
 * and computes the expected figures with erwartet, a reference independent of the program. It then
 * renders the invoice documents and looks for the same net and VAT per rate in the HTML table, in
 * the text taken from the PDF and in the bill information's /32/ field. It also compares the
 * stored order net with the summed expected nets and checks the service date or period line.
 */
#include "invoiceTestTools.h"
#include "orders/rechnung.h"
#include "tests/orders/auftragTestDb.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Items of one kind booked on the order: count x price at a rate, supplied on a day of March.
struct Posten
{
    // The test saves this many separate items of quantity 1, not one item with this quantity, so
    // that rounding per item would show up.
    int anzahl;
    qint64 preisRappen;
    qint64 satzHundertstel; // 810 for 8.1 %
    int tag;
};

struct MwstCase
{
    const char *name;
    std::vector<Posten> posten;
    // Figures stated outright for the highest rate (-1: only the rule below); they guard
    // the rule itself against a wrong reading.
    qint64 steuerErwartet = -1;
    qint64 nettoErwartet = -1;
};

void PrintTo(const MwstCase &c, std::ostream *os) { *os << c.name; }

// The rule, written independently of the program: per rate the gross sum s; VAT =
// s x rate / (100 + rate), half up to the Rappen once; net = s - VAT.
struct Satz
{
    qint64 brutto = 0;
    qint64 steuer = 0;
    qint64 netto = 0;
};

// The map is ordered by rate from high to low, so begin() is the highest rate, which the test
// checks against steuerErwartet, and the S1 list comes out in that order too.
std::map<qint64, Satz, std::greater<>> erwartet(const std::vector<Posten> &posten)
{
    std::map<qint64, Satz, std::greater<>> saetze;
    for (const Posten &p : posten)
        saetze[p.satzHundertstel].brutto += p.anzahl * p.preisRappen;
    for (auto &[r, s] : saetze) {
        // The rate is in hundredths of a percent, so rate / (100 + rate) becomes r / (10000 + r).
        const qint64 d = 10000 + r;
        // Integer half-up rounding: floor((2·s·r + d) / (2·d)) equals s·r/d rounded to the nearest
        // Rappen. Example: s = 10000 at 810 gives d = 10810 and (16200000 + 10810) / 21620 = 749,
        // since 749.3 rounds down.
        s.steuer = (2 * s.brutto * r + d) / (2 * d);
        s.netto = s.brutto - s.steuer;
    }
    return saetze;
}

// "1'234.50"
QString chf(qint64 rappen)
{
    // Example: 123450 gives "1234", the loop inserts at index 1 to give "1'234", and the decimals
    // add ".50".
    QString franken = QString::number(rappen / 100);
    // Works from the right in steps of three, so each insert lies left of the ones already made
    // and does not shift them.
    for (qsizetype i = franken.size() - 3; i > 0; i -= 3)
        franken.insert(i, QLatin1Char('\''));
    return franken + QStringLiteral(".%1").arg(rappen % 100, 2, 10, QLatin1Char('0'));
}

// Drops a trailing zero of the two decimals: 810 gives "8.1", 380 gives "3.8", 0 gives "0".
QString satzText(qint64 r)
{
    QString t = QString::number(r / 100);
    if (r % 100)
        t += QLatin1Char('.') + QString::number(r % 100 % 10 == 0 ? r % 100 / 10 : r % 100);
    return t;
}

// The S1 amount: whole francs without decimals.
QString s1Betrag(qint64 rappen)
{
    // Example: 9251 gives "92.51", while 10000 gives "100" with no decimals.
    return rappen % 100 ? QString::number(rappen / 100) + QStringLiteral(".%1").arg(rappen % 100, 2, 10, QLatin1Char('0'))
                        : QString::number(rappen / 100);
}

class MwstProSatz : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, MwstCase>>
{
};

// Many small items: the VAT on the invoice (HTML, PDF, bill information) and the order's net
// follow one rounding per rate, and net plus VAT of the lines is the total.
TEST_P(MwstProSatz, VatRoundedOncePerRateEverywhere)
{
    const auto &[dialect, c] = GetParam();
    AuftragWelt w(dialect);
    w.setMwstPflicht(true);
    w.db.exec(QStringLiteral("UPDATE mandant SET adresse = :a, anschriftOrt = 'Zürich,', IBAN = :i, qrcode = 0, "
                             "mwstNummer = 'CHE-123.456.788 MWST' WHERE user = :u"),
              {QStringLiteral("a"), QStringLiteral("Muster AG\r\nBahnhofstrasse 1\r\n8000 Zürich"), QStringLiteral("i"),
               QStringLiteral("CH93 0076 2011 6238 5295 7"), QStringLiteral("u"), w.db.ls->user});
    const qint64 id = w.auftrag(QStringLiteral("Kleinteile"));
    // The start values lie outside the range, so the first item's day replaces both.
    int tagMin = 31;
    int tagMax = 1;
    qint64 total = 0;
    for (const Posten &p : c.posten) {
        for (int i = 0; i < p.anzahl; ++i) {
            AuftragItem item;
            item.auftragID = id;
            item.name = QStringLiteral("Teil %1").arg(i);
            item.einheit = QStringLiteral("Stk");
            item.menge = 1;
            item.preisProEinheit = Money(p.preisRappen);
            // The item takes the rate in percent: 810 becomes 8.1.
            item.mwstSatz = double(p.satzHundertstel) / 100;
            item.ausgefuertAm = QDate(2026, 3, p.tag);
            w.items.speichern(item);
        }
        tagMin = std::min(tagMin, p.tag);
        tagMax = std::max(tagMax, p.tag);
        // The total is the gross sum, VAT included, and is later compared with the invoice's
        // total.
        total += p.anzahl * p.preisRappen;
    }
    const auto saetze = erwartet(c.posten);
    // Only cases with stated figures are checked here, and only for the highest rate.
    if (c.steuerErwartet >= 0) {
        EXPECT_EQ(saetze.begin()->second.steuer, c.steuerErwartet);
        EXPECT_EQ(saetze.begin()->second.netto, c.nettoErwartet);
    }

    const RechnungDokumente d = rechnungDokumente(*w.db.ls, id, QDate(2026, 3, 20));

    qint64 nettoSumme = 0;
    QStringList s1;
    QTemporaryDir dir;
    const QString datei = dir.filePath(QStringLiteral("r.pdf"));
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d.pdf);
    }
    const QString pdf = pdfText(datei);
    for (const auto &[r, s] : saetze) {
        nettoSumme += s.netto;
        // One S1 entry per rate, such as "8.1:92.51"; they are joined with ';' after "/32/".
        s1 << satzText(r) + QLatin1Char(':') + s1Betrag(s.netto);
        const QString html = QStringLiteral("MWST %1 %</td><td class=\"tarbHh\"></td><td class=\"tarbCHFHh\">%2</td><td "
                                            "class=\"tarbCHF\">%3</td>")
                                 .arg(satzText(r), chf(s.netto), chf(s.steuer));
        EXPECT_TRUE(d.html.contains(html)) << html.toStdString() << "\n" << d.html.toStdString();
        // In the PDF text the columns are separated only by whitespace. The values are escaped
        // because they contain '.' and an apostrophe.
        const QRegularExpression zeile(QStringLiteral("MWST %1 %\\s+%2\\s+%3\\n")
                                           .arg(QRegularExpression::escape(satzText(r)),
                                                QRegularExpression::escape(chf(s.netto)),
                                                QRegularExpression::escape(chf(s.steuer))));
        EXPECT_TRUE(zeile.match(pdf).hasMatch()) << zeile.pattern().toStdString() << "\n" << pdf.toStdString();
    }
    EXPECT_TRUE(d.bill.billInformation.contains(QStringLiteral("/32/") + s1.join(QLatin1Char(';'))))
        << d.bill.billInformation.toStdString();
    EXPECT_EQ(d.rec.totalBetrag.rappen(), total);
    // The order's stored net must be the sum of the nets rounded per rate, not a sum over single
    // items.
    EXPECT_EQ(w.betrag(QStringLiteral("SELECT totalNetto FROM auftraege WHERE auftragID = ") + QString::number(id)),
              Money(nettoSumme));

    // A single day gives "Leistungsdatum"; several days give "Leistungszeitraum" from the first to
    // the last day, with an en dash and two-digit days.
    const QString leistung = tagMin == tagMax ? QStringLiteral("Leistungsdatum: %1.03.2026").arg(tagMin, 2, 10, QLatin1Char('0'))
                                              : QStringLiteral("Leistungszeitraum: %1.03.2026 – %2.03.2026")
                                                    .arg(tagMin, 2, 10, QLatin1Char('0'))
                                                    .arg(tagMax, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(d.html.contains(leistung)) << d.html.toStdString();
    EXPECT_TRUE(pdf.contains(leistung)) << pdf.toStdString();
}

// VierzigMalFuenfRappen shows why rounding happens once: 5 Rappen at 8.1 % is 0.37, which rounds
// to 0 per item, but 200 Rappen gives 14.99, which rounds to 15. HundertMalEinFranken gives 749
// against 7 × 100 = 700 per item.
const MwstCase kFaelle[] = {
    {"HundertMalEinFranken", {{100, 100, 810, 2}}, 749, 9251},
    {"VierzigMalFuenfRappen", {{40, 5, 810, 3}}, 15, 185},
    {"DreissigMalSechsRappen", {{30, 6, 810, 3}}, 13, 167},
    {"ReduzierterSatz", {{77, 35, 260, 4}, {1, 35, 260, 4}}},
    {"Beherbergung", {{53, 95, 380, 5}}},
    {"DreiSaetzeGemischt", {{60, 100, 810, 2}, {45, 45, 260, 5}, {30, 10, 380, 9}}},
    {"MitNullSatz", {{10, 200, 0, 2}, {33, 33, 810, 12}}},
};

// Test names are the case name followed by the dialect.
INSTANTIATE_TEST_SUITE_P(
    Faelle, MwstProSatz,
    ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL), ::testing::ValuesIn(kFaelle)),
    [](const auto &info) {
        return std::string(std::get<1>(info.param).name) + dialectName(std::get<0>(info.param));
    });

} // namespace
