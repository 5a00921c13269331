#include "core/textUtils.h"
#include "data/dbConnection.h"
#include "data/rechnungFaelligkeit.h"
#include "data/schema.h"
#include "invoiceTestTools.h"
#include "orders/rechnung.h"
#include "tests/orders/auftragTestDb.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDate kRechnungsTag(2027, 1, 1);

// An order world whose company can bill: address and account.
class FristWelt : public AuftragWelt
{
public:
    explicit FristWelt(TestDb::Dialect dialect) : AuftragWelt(dialect)
    {
        db.exec(QStringLiteral("UPDATE mandant SET adresse = :a, anschriftOrt = 'Zürich,', IBAN = :i, bank = 'ZKB', "
                               "konto = '80-151-4', kontoInhaber = 'Müller AG' WHERE user = :u"),
                {QStringLiteral("a"), QStringLiteral("Müller AG\r\nBahnhofstrasse 12\r\n8001 Zürich"), QStringLiteral("i"),
                 QStringLiteral("CH93 0076 2011 6238 5295 7"), QStringLiteral("u"), db.ls->user});
    }

    qint64 auftragMitPosition(const QString &name, bool offerte = false)
    {
        const qint64 id = auftrag(name, offerte);
        item(id, QStringLiteral("Montage"), "150.00", 1);
        return id;
    }
    void firmenFrist(const QVariant &tage)
    {
        db.exec(QStringLiteral("UPDATE mandant SET zahlungsfrist = :t WHERE user = :u"),
                {QStringLiteral("t"), tage, QStringLiteral("u"), db.ls->user});
    }
    void kundenFrist(qint64 auftragID, const QVariant &tage)
    {
        db.exec(QStringLiteral("UPDATE kunden SET zahlungsfrist = :t WHERE kundenID = (SELECT kundenID FROM auftraege "
                               "WHERE auftragID = :a)"),
                {QStringLiteral("t"), tage, QStringLiteral("a"), auftragID});
    }
    QDate faellig(qint64 auftragID)
    {
        const QVariant v = db.scalar(QStringLiteral("SELECT rechnungFaelligAm FROM auftraege WHERE auftragID = :a"),
                                     {QStringLiteral("a"), auftragID});
        return v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
    }
};

struct FristFall
{
    const char *name;
    QVariant firma;  // mandant.zahlungsfrist
    QVariant kunde;  // kunden.zahlungsfrist
    int tage;        // the term that must apply
};

class ZahlungsfristTest : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, FristFall>>
{
protected:
    ZahlungsfristTest() : w(std::get<0>(GetParam())) {}
    FristWelt w;
};

// The due date is the invoice date plus the customer's own term, else the company's (30
// days when the profile holds none); it is printed on the invoice.
TEST_P(ZahlungsfristTest, DueDateFromTheTermInForceIsStoredAndPrinted)
{
    const FristFall &f = std::get<1>(GetParam());
    w.firmenFrist(f.firma);
    const qint64 id = w.auftragMitPosition(QStringLiteral("Bad"));
    w.kundenFrist(id, f.kunde);
    RechnungDokumente d;
    ASSERT_TRUE(RechnungErstellen(*w.db.ls, id, &d, kRechnungsTag));
    const QDate soll = kRechnungsTag.addDays(f.tage);
    EXPECT_EQ(w.faellig(id), soll);
    const QString zeile = QStringLiteral("Zahlbar bis ") + displayDate(soll);
    EXPECT_TRUE(d.html.contains(zeile)) << d.html.toStdString();
}

const FristFall kFristFaelle[] = {
    {"CompanyDefault", QVariant(), QVariant(), 30},
    {"CompanyTerm", 10, QVariant(), 10},
    {"CustomerOverrides", 10, 45, 45},
    {"CustomerZeroDays", 30, 0, 0},
    {"DamagedCompanyValue", 9999, QVariant(), 30},
};

INSTANTIATE_TEST_SUITE_P(Faelle, ZahlungsfristTest,
                         ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                                            ::testing::ValuesIn(kFristFaelle)),
                         [](const auto &info) {
                             return std::string(dialectName(std::get<0>(info.param))) + std::get<1>(info.param).name;
                         });

class FaelligkeitTest : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    FaelligkeitTest() : w(GetParam()) {}
    FristWelt w;
};

// A later change of a term leaves the invoice's due date; cancelling the invoice clears it
// and the next invoice gets the term then in force. An offer asks for no payment date.
TEST_P(FaelligkeitTest, FixedWithTheInvoiceAndComputedAnewAfterCancelling)
{
    w.firmenFrist(20);
    const qint64 id = w.auftragMitPosition(QStringLiteral("Bad"));
    ASSERT_TRUE(RechnungErstellen(*w.db.ls, id, nullptr, kRechnungsTag));
    EXPECT_EQ(w.faellig(id), QDate(2027, 1, 21));

    w.firmenFrist(60);
    w.kundenFrist(id, 5);
    EXPECT_EQ(w.faellig(id), QDate(2027, 1, 21));
    EXPECT_FALSE(RechnungErstellen(*w.db.ls, id, nullptr, QDate(2027, 2, 1))) << "an invoice is made once";
    EXPECT_EQ(w.faellig(id), QDate(2027, 1, 21));

    rechnungAufheben(*w.db.ls, id);
    EXPECT_FALSE(w.faellig(id).isValid());
    ASSERT_TRUE(RechnungErstellen(*w.db.ls, id, nullptr, QDate(2027, 2, 1)));
    EXPECT_EQ(w.faellig(id), QDate(2027, 2, 6));

    const qint64 offerte = w.auftragMitPosition(QStringLiteral("Offerte Dach"), true);
    RechnungDokumente d;
    ASSERT_TRUE(RechnungErstellen(*w.db.ls, offerte, &d, kRechnungsTag));
    EXPECT_FALSE(w.faellig(offerte).isValid());
    EXPECT_FALSE(d.html.contains(QStringLiteral("Zahlbar bis")));
}

// The PDF the customer gets names the due date, in the customer's language.
TEST_P(FaelligkeitTest, PdfInvoiceShowsTheDueDate)
{
    const qint64 id = w.auftragMitPosition(QStringLiteral("Bad"));
    const qint64 en = w.auftragMitPosition(QStringLiteral("Kitchen"));
    w.db.exec(QStringLiteral("UPDATE kunden SET sprache = 'en' WHERE kundenID = (SELECT kundenID FROM auftraege "
                             "WHERE auftragID = :a)"),
              {QStringLiteral("a"), en});
    QTemporaryDir dir;
    for (const auto &[auftragID, zeile] : {std::pair{id, QStringLiteral("Zahlbar bis 31.01.2027")},
                                           std::pair{en, QStringLiteral("Payable by 31.01.2027")}}) {
        RechnungDokumente d;
        ASSERT_TRUE(RechnungErstellen(*w.db.ls, auftragID, &d, kRechnungsTag));
        const QString file = dir.filePath(QStringLiteral("r%1.pdf").arg(auftragID));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d.pdf);
        f.close();
        const QString text = pdfText(file, 1);
        EXPECT_TRUE(text.contains(zeile)) << zeile.toStdString() << "\n" << text.toStdString();
    }
}

// Invoices from before due dates were kept get invoice date + term in force once, when the
// database is opened; what has a due date, an offer and an invoice without a date stay.
TEST_P(FaelligkeitTest, OlderInvoicesGetTheirDueDateOnceWhenTheDatabaseIsOpened)
{
    w.firmenFrist(20);
    const auto alteRechnung = [&](const QString &name, const char *am, bool offerte = false) {
        const qint64 id = w.auftragMitPosition(name, offerte);
        w.db.exec(QStringLiteral("UPDATE auftraege SET auftragErledigt = 1, rechnungErstellt = 1, rechnungErstelltAm = :am "
                                 "WHERE auftragID = :a"),
                  {QStringLiteral("am"), am ? QVariant(QString::fromLatin1(am)) : QVariant(), QStringLiteral("a"), id});
        return id;
    };
    const qint64 firma = alteRechnung(QStringLiteral("Firma"), "2026-03-11");
    const qint64 kunde = alteRechnung(QStringLiteral("Kunde"), "2026-12-20");
    w.kundenFrist(kunde, 45);
    const qint64 schonDa = alteRechnung(QStringLiteral("Schon"), "2026-03-11");
    w.db.exec(QStringLiteral("UPDATE auftraege SET rechnungFaelligAm = '2026-05-01' WHERE auftragID = :a"),
              {QStringLiteral("a"), schonDa});
    const qint64 offerte = alteRechnung(QStringLiteral("Offerte"), "2026-03-11", true);
    const qint64 ohneDatum = alteRechnung(QStringLiteral("Ohne"), nullptr);
    const qint64 offen = w.auftragMitPosition(QStringLiteral("Offen"));

    // As a database of the version before: the index that marks the work done is missing.
    w.db.exec(w.db.isMySql() ? QStringLiteral("DROP INDEX auftraege_faellig ON auftraege")
                             : QStringLiteral("DROP INDEX auftraege_faellig"));
    DB_Build(*w.db.ls->any_QY, w.db.ls->user, w.db.ls->gruppe);
    EXPECT_EQ(w.faellig(firma), QDate(2026, 3, 31));
    EXPECT_EQ(w.faellig(kunde), QDate(2027, 2, 3));
    EXPECT_EQ(w.faellig(schonDa), QDate(2026, 5, 1));
    EXPECT_FALSE(w.faellig(offerte).isValid());
    EXPECT_FALSE(w.faellig(ohneDatum).isValid());
    EXPECT_FALSE(w.faellig(offen).isValid());

    // Once: a later start changes nothing, even where a date is still missing.
    w.db.exec(QStringLiteral("UPDATE auftraege SET rechnungFaelligAm = NULL WHERE auftragID = :a"),
              {QStringLiteral("a"), firma});
    DB_Build(*w.db.ls->any_QY, w.db.ls->user, w.db.ls->gruppe);
    EXPECT_FALSE(w.faellig(firma).isValid());

    // Run again after a kill, or by a second program: only empty dates are written.
    EXPECT_EQ(faelligkeitenNachtragen(*w.db.ls->any_QY->connection()), 1);
    EXPECT_EQ(faelligkeitenNachtragen(*w.db.ls->any_QY->connection()), 0);
    EXPECT_EQ(w.faellig(firma), QDate(2026, 3, 31));
}

INSTANTIATE_TEST_SUITE_P(Dialects, FaelligkeitTest, ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

} // namespace
