/*
 * Tests the invoice text helpers: the invoice-number formatter, the supply-date line, the HTML
 * invoice generator and its style sheet. The helpers rec() and item() build a generateRec and
 * RechnungItem rows. Their values contain HTML specials, CRLF breaks, placeholder look-alikes and
 * control characters. generateHTMLRechnung renders them, and the tests search the returned string
 * for literal fragments. Where order matters, each search starts from where the previous fragment
 * was found, so the fragments must appear in the listed order. Parameterized suites cover number
 * formatting, the supply-date line and the staff and material blocks.
 */
#include "orders/generateRec.h"
#include "orders/rechnung.h"
#include "orders/rechnungHtml.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace {

// One formatting case: stored is the raw value as it may come from storage (an int, an empty
// QVariant, a padded string or a 64-bit number), and name becomes the test's name suffix.
struct NummerCase
{
    const char *name;
    QVariant stored;
    const char *expected;
};

class RechnungsNummer : public ::testing::TestWithParam<NummerCase>
{
};

// Shorter numbers are zero-padded to ten digits and split five plus five, e.g. 1234567 -> "00012
// 34567". An empty value or empty string gives all zeros, surrounding spaces are ignored, and an
// eleven-digit value keeps its first five digits and puts the remaining six after the space.
TEST_P(RechnungsNummer, TenDigitsSplitAfterFive)
{
    EXPECT_EQ(rechnungsNummerText(GetParam().stored), QString::fromUtf8(GetParam().expected));
}

// The lambda turns each case's name into the test name, so names must be unique and contain only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RechnungsNummer,
    ::testing::Values(NummerCase{"Zweiundvierzig", QVariant(42), "00000 00042"},
                      NummerCase{"SiebenStellen", QVariant(1234567), "00012 34567"},
                      NummerCase{"Leer", QVariant(), "00000 00000"},
                      NummerCase{"LeererText", QVariant(QString()), "00000 00000"},
                      NummerCase{"AlsText", QVariant(QStringLiteral(" 42 ")), "00000 00042"},
                      NummerCase{"ElfStellen", QVariant(qint64(12345678901)), "12345 678901"}),
    [](const auto &info) { return std::string(info.param.name); });

// Builds an invoice whose firm and customer texts contain &, <, > and an apostrophe. The display
// fields go through htmlMitBreaks with CRLF as the separator, while the *MitCRLF fields keep the
// raw text. Money(123456785) is in Rappen and must display as 1'234'567.85.
generateRec rec()
{
    const QString crlf = QStringLiteral("\r\n");
    generateRec r;
    r.mandantMitCRLF = QStringLiteral("Müller & Söhne <AG>\r\nBahnhofstrasse 1\r\n8000 Zürich");
    r.Mandant = htmlMitBreaks(r.mandantMitCRLF, crlf);
    r.kundeMitCRLF = QStringLiteral("Luca D'Amico\r\n<b>Seeweg</b> 3\r\n6000 Luzern");
    r.kunde = htmlMitBreaks(r.kundeMitCRLF, crlf);
    r.anschriftOrt = QStringLiteral("Zürich & Umgebung,");
    r.rechnungsDatum = QStringLiteral("05.03.2024");
    r.erledigtDatum = QStringLiteral("01.03.2024");
    r.anredeText = htmlMitBreaks(QStringLiteral("Sehr geehrter Herr D'Amico"), crlf);
    r.rechnungEndText = htmlMitBreaks(QStringLiteral("Zahlbar in 30 Tagen"), crlf);
    r.grussText = htmlMitBreaks(QStringLiteral("Freundliche Grüsse"), crlf);
    r.totalBetrag = Money(123456785);
    r.total = r.totalBetrag.display(0);
    return r;
}

// The row total is computed here with Money::times, not by the generator, so each test fixes the
// amount a row shows. For example, 9500 at 2.5 gives 237.50.
RechnungItem item(const char *name, bool staff, qint64 preis, double menge)
{
    RechnungItem i;
    i.name = QString::fromUtf8(name);
    i.istMitarbeiter = staff;
    i.preisProEinheit = Money(preis);
    i.menge = menge;
    i.total = Money(preis).times(menge);
    return i;
}

// The customer address must be followed by four <br> and then the place and invoice date. Raw tags
// and carriage returns must not survive anywhere in the output.
TEST(RechnungHtml, ValuesAreEscapedAndLineBreaksBecomeBr)
{
    const QString html = generateHTMLRechnung(rec(), {item("Kabel <5m> & Stecker", false, 1250, 2)});
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<p class=\"adr\">Müller &amp; Söhne &lt;AG&gt;<br/>Bahnhofstrasse 1<br/>8000 Zürich</p>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(
        "Luca D'Amico<br/>&lt;b&gt;Seeweg&lt;/b&gt; 3<br/>6000 Luzern<br><br><br><br>Zürich &amp; Umgebung, 05.03.2024")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"tarbWer\">Kabel &lt;5m&gt; &amp; Stecker</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<p class=\"rech\">Auftrag vom 01.03.2024</p>"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<AG>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>Seeweg")));
    EXPECT_FALSE(html.contains(QLatin1Char('\r')));
    // A million francs keep their Rappen.
    EXPECT_TRUE(html.contains(QStringLiteral("<b>1'234'567.85<b>")));
    // Every template placeholder must be replaced, even for fields rec() leaves empty, such as the
    // bank text.
    for (const char *placeholder : {":MANDANTADRESSE:", ":DATUM:", ":KUNDENADRESSE:", ":BETREF:", ":ANREDETEXT:",
                                    ":ENDTEXT:", ":GRUSSTEXT:", ":ORT:", ":BANK:", ":TOOLS:", ":TOTAL:"})
        EXPECT_FALSE(html.contains(QLatin1String(placeholder))) << placeholder;
}

// A customer's text that looks like a placeholder stays text: the template is filled in one
// pass and values are never searched again.
TEST(RechnungHtml, PlaceholdersInsideValuesStayAsTyped)
{
    // Each counted string appearing exactly once shows that neither the :TOTAL: in the item name
    // nor the :Datum: in the salutation was expanded.
    generateRec r = rec();
    r.kunde = htmlMitBreaks(QStringLiteral("Firma :ort: :TOOLS:\r\n8000 Zürich"), QStringLiteral("\r\n"));
    r.anredeText = htmlMitBreaks(QStringLiteral("Betrifft :BANK: und :Datum:"), QStringLiteral("\r\n"));
    r.zahlInfo = QStringLiteral("IBAN: :TOOLS:");
    const QString html = generateHTMLRechnung(r, {item("Kabel :TOTAL:", false, 1250, 2)});
    EXPECT_TRUE(html.contains(QStringLiteral("Firma :ort: :TOOLS:<br/>8000 Zürich"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("Betrifft :BANK: und :Datum:")));
    EXPECT_TRUE(html.contains(QStringLiteral("IBAN: :TOOLS:")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Kabel :TOTAL:<")));
    EXPECT_EQ(html.count(QStringLiteral("Rechnungstotal")), 1);
    EXPECT_EQ(html.count(QStringLiteral("05.03.2024")), 1);
}

TEST(RechnungHtml, NoBidiControlReachesTheInvoice)
{
    generateRec r = rec();
    r.kunde = htmlMitBreaks(QStringLiteral("Luca D'Amico\r\n6000 \u202ELuzern"), QStringLiteral("\r\n"));
    r.anschriftOrt = QStringLiteral("Z\u2067ürich");
    const QString html = generateHTMLRechnung(r, {item("Kabel\u202E 5m", false, 1250, 2)});
    for (const char16_t c : {u'\u202E', u'\u2067'})
        EXPECT_FALSE(html.contains(QChar(c)));
    EXPECT_TRUE(html.contains(QStringLiteral("6000 Luzern")));
}

// NUL, ESC, DEL and C1 controls typed into a text never reach the invoice.
TEST(RechnungHtml, NoControlCharacterReachesTheInvoice)
{
    generateRec r = rec();
    r.kunde = htmlMitBreaks(QStringLiteral("Luca\u0000 D'Amico\r\n6000 Lu\u001Bzern"), QStringLiteral("\r\n"));
    r.anredeText = htmlMitBreaks(QStringLiteral("Guten\u007F Tag\u0085"), QStringLiteral("\r\n"));
    const QString html = generateHTMLRechnung(r, {item("Kabel\x01 5m", false, 1250, 2)});
    for (const QChar c : html)
        EXPECT_FALSE(c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) << int(c.unicode());
    EXPECT_TRUE(html.contains(QStringLiteral("Luca D'Amico<br/>6000 Luzern"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(">Kabel 5m<")));
}

// The subject names the invoice number as the PDF title does, and the day or period of the
// supply when the items carry one.
TEST(RechnungHtml, NumberAndDateOfSupplyInTheSubject)
{
    // The subject shows the stored number as typed ("42"), not in the padded ten-digit form.
    // leistungsZeile is taken as given and appended after a <br>.
    generateRec r = rec();
    r.rechnungNummerieren = true;
    r.rechnungsNummerGespeichert = QStringLiteral("42");
    r.leistungsZeile = QStringLiteral("Leistungszeitraum: 02.03.2024 – 09.03.2024");
    const QString html = generateHTMLRechnung(r, {item("Kabel", false, 1250, 2)});
    EXPECT_TRUE(html.contains(QStringLiteral("<p class=\"rech\"><b>Rechnung Nr:</b> 42 – Auftrag vom 01.03.2024<br>"
                                             "Leistungszeitraum: 02.03.2024 – 09.03.2024</p>")))
        << html.toStdString();
}

// One case for the supply-date line: each date in tage becomes one item, and zeile is the expected
// line.
struct LeistungCase
{
    const char *name;
    QList<QDate> tage;
    const char *zeile;
};

class Leistung : public ::testing::TestWithParam<LeistungCase>
{
};

// The expected lines show that the earliest and latest valid dates are chosen, not the first and
// last items. A single distinct day gives "Leistungsdatum", an invalid QDate is ignored, and no
// items give an empty string.
TEST_P(Leistung, FirstAndLastDayOfTheItems)
{
    QList<RechnungItem> items;
    for (const QDate &tag : GetParam().tage) {
        RechnungItem i = item("Teil", false, 100, 1);
        i.ausgefuertAm = tag;
        items << i;
    }
    EXPECT_EQ(leistungsZeile(items), QString::fromUtf8(GetParam().zeile));
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, Leistung,
    ::testing::Values(LeistungCase{"EinTag", {QDate(2024, 3, 2), QDate(2024, 3, 2)}, "Leistungsdatum: 02.03.2024"},
                      // items come by kind and date: the staff block's first day is not the first
                      LeistungCase{"ZeitraumUngeordnet",
                                   {QDate(2024, 3, 9), QDate(2024, 3, 12), QDate(2024, 2, 28), QDate(2024, 3, 1)},
                                   "Leistungszeitraum: 28.02.2024 – 12.03.2024"},
                      LeistungCase{"UeberJahresende", {QDate(2023, 12, 30), QDate(2024, 1, 3)},
                                   "Leistungszeitraum: 30.12.2023 – 03.01.2024"},
                      LeistungCase{"OhneDatum", {QDate(), QDate(2024, 3, 5)}, "Leistungsdatum: 05.03.2024"},
                      LeistungCase{"KeinePositionen", {}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// satz is the VAT rate in percent, as used in the MWST rows.
RechnungItem itemMitSatz(const char *name, qint64 preis, double menge, double satz)
{
    RechnungItem i = item(name, false, preis, menge);
    i.mwstSatz = satz;
    return i;
}

// A VAT-liable company's invoice: its number, then net and VAT per rate before the total,
// adding up to the total to the Rappen.
TEST(RechnungHtml, VatNumberAndOneLinePerRateAddingUpToTheTotal)
{
    // The VAT number is appended to the firm address. Each rate gets one row of net and VAT,
    // computed from the rate's gross sum, and the rows are ordered by falling rate rather than
    // item order.
    generateRec r = rec();
    r.mwstPflicht = true;
    r.mwstNummer = QStringLiteral("CHE-123.456.788 MWST");
    const QList<RechnungItem> items{itemMitSatz("Montage", 10000, 3, 8.1), itemMitSatz("Buch", 3333, 1, 2.6),
                                    itemMitSatz("Zimmer", 12000, 1, 3.8), itemMitSatz("Kabel", 1999, 7, 8.1)};
    Money total;
    for (const RechnungItem &i : items)
        total += i.total;
    r.totalBetrag = total;
    r.total = total.display(0);
    const QString html = generateHTMLRechnung(r, items);
    EXPECT_TRUE(html.contains(QStringLiteral("8000 Zürich<br/>MWST-Nr.: CHE-123.456.788 MWST</p>"))) << html.toStdString();

    // 8.1 %: 300.00 + 139.93 = 439.93 gross; VAT 439.93 x 8.1 / 108.1 = 32.964 -> 32.96 once for
    // the rate (the item nets 277.52 + 129.44 would give 32.97); net 406.97.
    const QStringList expected{
        QStringLiteral(">MWST 8.1 %</td><td class=\"tarbHh\"></td><td class=\"tarbCHFHh\">406.97</td><td class=\"tarbCHF\">32.96<"),
        QStringLiteral(">MWST 3.8 %</td><td class=\"tarbHh\"></td><td class=\"tarbCHFHh\">115.61</td><td class=\"tarbCHF\">4.39<"),
        QStringLiteral(">MWST 2.6 %</td><td class=\"tarbHh\"></td><td class=\"tarbCHFHh\">32.49</td><td class=\"tarbCHF\">0.84<"),
        QStringLiteral("Rechnungstotal")};
    qsizetype at = 0;
    for (const QString &e : expected) {
        const qsizetype found = html.indexOf(e, at);
        EXPECT_GE(found, at) << e.toStdString() << "\n" << html.toStdString();
        // qMax keeps the start position when a fragment is missing (indexOf returns -1), so the
        // later fragments are still checked.
        at = qMax(at, found);
    }
    // The nets and VAT amounts add up to the items' gross: 300.00 + 139.93 + 33.33 + 120.00 =
    // 593.26.
    EXPECT_EQ(Money(40697 + 3296 + 11561 + 439 + 3249 + 84), total);

    // With mwstPflicht off, neither the stored VAT number nor any VAT row may appear.
    r.mwstPflicht = false;
    const QString ohne = generateHTMLRechnung(r, items);
    EXPECT_FALSE(ohne.contains(QStringLiteral("MWST")));
    EXPECT_FALSE(ohne.contains(QStringLiteral("Mehrwertsteuer")));
}

// Input items for one block-order case, plus fragments that must not appear.
struct BlockCase
{
    const char *name;
    QList<RechnungItem> items;
    QStringList expectedOrder; // fragments in this order
    QStringList absent;
};

class RechnungHtmlBlocks : public ::testing::TestWithParam<BlockCase>
{
};

// ASSERT ends the case at the first missing fragment. The search moves past each match, so
// fragments may not overlap.
TEST_P(RechnungHtmlBlocks, StaffBlockThenMaterialBlockThenTotal)
{
    const QString html = generateHTMLRechnung(rec(), GetParam().items);
    qsizetype at = 0;
    for (const QString &fragment : GetParam().expectedOrder) {
        const qsizetype found = html.indexOf(fragment, at);
        ASSERT_GE(found, at) << fragment.toStdString() << "\n" << html.toStdString();
        at = found + fragment.size();
    }
    for (const QString &fragment : GetParam().absent)
        EXPECT_FALSE(html.contains(fragment)) << fragment.toStdString();
}

// The headings and the total row are matched literally, exactly as the template emits them.
const QString kStaffHead = QStringLiteral("<u>Mitarbeiter</u>");
const QString kMaterialHead = QStringLiteral("<u>Material/Anderes</u>");
const QString kTotalRow = QStringLiteral("<b>Rechnungstotal<b>");

// Staff rows show quantity, unit price and total, e.g. 2.5 x 95.00 = 237.50. Staff rows come
// before material rows regardless of input order, and a block without rows emits no heading.
INSTANTIATE_TEST_SUITE_P(
    Cases, RechnungHtmlBlocks,
    ::testing::Values(
        BlockCase{"NurMitarbeiter",
                  {item("Montage", true, 9500, 2.5), item("Beratung", true, 12000, 1)},
                  {kStaffHead, QStringLiteral(">Montage</td><td class=\"tarbHh\">2.5</td><td class=\"tarbCHFHh\">95.00</td>"
                                              "<td class=\"tarbCHF\">237.50</td>"),
                   QStringLiteral(">Beratung<"),
                   // the total follows the last staff row directly
                   QStringLiteral("<td class=\"tarbCHF\">120.00</td></tr><tr><td colspane=\"4\" "
                                  "class=\"tarbWer\"><br/><br/><br/></td></tr>"),
                   kTotalRow},
                  {kMaterialHead}},
        BlockCase{"NurMaterial",
                  {item("Schrauben", false, 5, 100)},
                  {kMaterialHead, QStringLiteral(">Schrauben<"), kTotalRow},
                  {kStaffHead}},
        BlockCase{"BeideInAbfragereihenfolge",
                  // The query delivers material first; the invoice shows staff first.
                  {item("Rohr", false, 4200, 3), item("Kleinmaterial", false, 1000, 1), item("Monteur", true, 9000, 4)},
                  {kStaffHead, QStringLiteral(">Monteur<"), kMaterialHead, QStringLiteral(">Rohr<"),
                   QStringLiteral(">Kleinmaterial<"), kTotalRow},
                  {}},
        BlockCase{"OhneItems", {}, {QStringLiteral("<td><hr></td/</tr>") + QStringLiteral("<tr><td colspane"), kTotalRow},
                  {kStaffHead, kMaterialHead}}),
    [](const auto &info) { return std::string(info.param.name); });

// The style sheet must define every class the template uses, plus the page size, font and the two
// absolute top offsets.
TEST(RechnungHtml, StyleSheetHasThePageAndTheClassesOfTheTemplate)
{
    const QString css = rechnungStyleSheet();
    for (const char *rule : {".adr {", ".adr1 {", ".rech {", ".txt {", ".bank {", "table {", ".tarbWer {", ".tarbHh {",
                             ".tarbCHFHh {", ".tarbCHF {", "width: 21cm", "height: 29cm",
                             "font-family: Arial, Helvetica, sans-serif", "top: 25cm", "top: 11cm"})
        EXPECT_TRUE(css.contains(QLatin1String(rule))) << rule;
}

} // namespace
