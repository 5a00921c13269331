/*
 * Checks the bank file import at library level, for two camt templates on each database dialect.
 * SetUp builds a ZahlungenWelt, a Szenario of invoices in it, and a camt file from the template
 * filled with the scenario's values. abgleichen reads and matches that file without writing. The
 * tests check each entry's result, what booking marks and with which date, that a second import
 * changes nothing, that a failure on one invoice undoes the whole file, and how many server
 * requests matching and booking take.
 */
#include "tests/payments/zahlungenWelt.h"

#include "core/appError.h"
#include "data/dbConnection.h"
#include "payments/zahlungenBefehl.h"
#include "payments/zahlungsAbgleich.h"
#include "tests/support/mysqlWire.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// One parameter set: the database dialect and the camt template file name.
struct ImportFall
{
    TestDb::Dialect dialect;
    const char *vorlage;
};

std::string importName(const testing::TestParamInfo<ImportFall> &info)
{
    // Non-alphanumerics become '_' because gtest parameter names allow only letters, digits and
    // underscores: "camt054_v08.xml" ends as "camt054_v08_xml". The cast to unsigned char keeps
    // isalnum defined for bytes above 127.
    std::string n = std::string(dialectName(info.param.dialect)) + "_" + info.param.vorlage;
    for (char &c : n)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

class ZahlungenImport : public testing::TestWithParam<ImportFall>
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body.
        if (GetParam().dialect == TestDb::Dialect::MySQL && !haveTestMysql())
            GTEST_SKIP() << "MariaDB test server not started";
        // The scenario is built on the world, and the file on both, so they must be created in
        // this order.
        welt = std::make_unique<ZahlungenWelt>(GetParam().dialect);
        szenario = std::make_unique<Szenario>(*welt);
        datei = welt->camtDatei(QString::fromLatin1(GetParam().vorlage), szenario->werte());
    }

    QList<ZahlungsZeile> abgleichen()
    {
        return zahlungenAbgleichen(*welt->db.ls, readCamtFile(datei));
    }

    // Members are destroyed in reverse order, so the scenario goes before the world it refers to.
    std::unique_ptr<ZahlungenWelt> welt;
    std::unique_ptr<Szenario> szenario;
    QString datei;
};

TEST_P(ZahlungenImport, MarksExactlyTheMatchedInvoicesWithTheirBookingDate)
{
    const Szenario &s = *szenario;
    // Invoice e's date, set by hand, is saved to show later that the import leaves it alone.
    const QDate handBezahlt = welt->bezahltAm(s.e);
    const QList<ZahlungsZeile> zeilen = abgleichen();

    struct Erwartet
    {
        qint64 auftrag;
        ZahlungsErgebnis ergebnis;
        qint64 differenz;
    };
    // One expected row per file entry, in file order. auftrag 0 stands for entries that match no
    // invoice. differenz is the Rappen difference the matcher reports: 12000 for the partial
    // payment, 500 for the overpaid one.
    const QList<Erwartet> erwartet = {{s.a, ZahlungsErgebnis::Bezahlt, 0},
                                      {s.b, ZahlungsErgebnis::Teilzahlung, 12000},
                                      {0, ZahlungsErgebnis::Unbekannt, 0},
                                      {0, ZahlungsErgebnis::Belastung, 0},
                                      {0, ZahlungsErgebnis::StornoOhneZahlung, 0},
                                      {s.c, ZahlungsErgebnis::Ueberzahlt, 500},
                                      {s.e, ZahlungsErgebnis::BereitsBezahlt, 0},
                                      {0, ZahlungsErgebnis::OhneReferenz, 0}};
    // The sizes are asserted equal first, so the loop can index both lists.
    ASSERT_EQ(zeilen.size(), erwartet.size());
    for (int i = 0; i < zeilen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(zeilen[i].auftragID, erwartet[i].auftrag);
        EXPECT_EQ(zeilen[i].ergebnis, erwartet[i].ergebnis) << ergebnisText(zeilen[i]).toStdString();
        EXPECT_EQ(zeilen[i].differenzRappen, erwartet[i].differenz);
    }

    // Only the Bezahlt and Ueberzahlt rows mark, so booking returns 2, for a and c.
    EXPECT_EQ(zahlungenVerbuchen(*welt->db.ls, zeilen), 2);
    EXPECT_TRUE(welt->bezahlt(s.a));
    // Each invoice takes its own entry's booking date, and the user who ran the import is
    // recorded.
    EXPECT_EQ(welt->bezahltAm(s.a), QDate(2026, 3, 12));
    EXPECT_EQ(welt->bezahltVon(s.a), welt->db.ls->user);
    EXPECT_TRUE(welt->bezahlt(s.c));
    EXPECT_EQ(welt->bezahltAm(s.c), QDate(2026, 3, 13));
    EXPECT_FALSE(welt->bezahlt(s.b)) << "a partial payment leaves the invoice open";
    EXPECT_FALSE(welt->bezahlt(s.d)) << "debit, reversal and pending entries mark nothing";
    EXPECT_EQ(welt->bezahltAm(s.e), handBezahlt) << "an invoice paid by hand keeps its date";
}

TEST_P(ZahlungenImport, SecondImportOfTheSameFileChangesNothing)
{
    // The first import books the file; the state snapshot taken after it is the reference.
    zahlungenVerbuchen(*welt->db.ls, abgleichen());
    const QString nachErstemImport = welt->zustand();

    const QList<ZahlungsZeile> zweimal = abgleichen();
    // On the second pass no row may lead to a mark, so booking returns 0 and the state stays
    // equal.
    for (const ZahlungsZeile &z : zweimal)
        EXPECT_FALSE(z.wirdMarkiert()) << ergebnisText(z).toStdString();
    EXPECT_EQ(zahlungenVerbuchen(*welt->db.ls, zweimal), 0);
    EXPECT_EQ(welt->zustand(), nachErstemImport);
}

TEST_P(ZahlungenImport, DatabaseFailureOnOneInvoiceMarksNoneOfTheFile)
{
    // The second invoice of the file cannot be written: the first must not stay marked.
    const QString name = QStringLiteral("fk_fail_c");
    // The trigger fires only for invoice c, the second one the file marks, so a's update has
    // already run when the error comes.
    const QString bedingung = QStringLiteral("OLD.auftragID = ") + QString::number(szenario->c);
    // MySQL raises the error with SIGNAL SQLSTATE '45000' and SQLite with RAISE(ABORT); both carry
    // the text "erzwungen".
    const QString sql = welt->db.isMySql()
                            ? QStringLiteral("CREATE TRIGGER ") + name
                                  + QStringLiteral(" BEFORE UPDATE ON auftraege FOR EACH ROW BEGIN IF ") + bedingung
                                  + QStringLiteral(" THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'erzwungen'; "
                                                   "END IF; END")
                            : QStringLiteral("CREATE TRIGGER ") + name
                                  + QStringLiteral(" BEFORE UPDATE ON auftraege WHEN ") + bedingung
                                  + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'erzwungen'); END");
    // The trigger is created on the same connection the import uses.
    QSqlQuery q(welt->db.ls->any_QY->connection()->database());
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();

    const QString vorher = welt->zustand();
    QString ausgabe, fehler;
    QTextStream out(&ausgabe), err(&fehler);
    // The whole command returns 1 and writes the database error to err.
    EXPECT_EQ(zahlungenEinlesen(*welt->db.ls, datei, false, out, err), 1);
    EXPECT_TRUE(fehler.contains(QStringLiteral("erzwungen"))) << fehler.toStdString();
    // The state must equal the snapshot, so a's mark was undone, and no transaction may be left
    // open on the connection.
    EXPECT_EQ(welt->zustand(), vorher);
    EXPECT_FALSE(welt->db.ls->any_QY->connection()->inTransaction());
}

// On a server the import's requests do not grow with the file: the look-up sends the
// invoices of the file's references and their payments (one request each per 500
// references), the booking the reading of the stored keys with the transaction's start,
// all changes in one request and the commit. Every request is counted, as the wire sees it.
TEST_P(ZahlungenImport, ImportTakesFewRequestsWhateverTheFileHolds)
{
    // On MySQL a wire proxy is attached and the connection is reopened, so every request passes
    // through it. This gives a second count beside the connection's own.
    DbConnection &c = *welt->db.ls->any_QY->connection();
    std::unique_ptr<MysqlWire> wire;
    if (c.isMySql()) {
        wire = MysqlWire::forTestServer();
        wire->attach(c);
        c.connect();
    }
    // Runs an action and returns how many round trips it took; when the wire is present, both
    // counts must agree.
    const auto zaehlen = [&](auto &&aktion) {
        const qint64 vorher = c.roundTrips();
        const qint64 vorherWire = wire ? wire->requests() : 0;
        aktion();
        const qint64 n = c.roundTrips() - vorher;
        if (wire) {
            EXPECT_EQ(wire->requests() - vorherWire, n) << "requests on the wire";
        }
        return n;
    };
    QList<ZahlungsZeile> zeilen;
    const qint64 abgleich = zaehlen([&] { zeilen = abgleichen(); });
    ASSERT_EQ(zeilen.size(), 8);
    VerbuchungsBericht bericht;
    const qint64 buchung = zaehlen([&] { zahlungenVerbuchen(*welt->db.ls, zeilen, datei, &bericht); });
    std::printf("requests, matching: %lld, booking: %lld\n", static_cast<long long>(abgleich),
                static_cast<long long>(buchung));
    // Matching the eight entries must take at most two requests.
    EXPECT_LE(abgleich, 2);
    // The local file, without round trips, books with a prepared statement per payment and invoice.
    if (c.isMySql()) {
        // Booking must take at most three requests, checked only on MySQL.
        EXPECT_LE(buchung, 3);
    }
    // The report counts four stored payments and two marked invoices.
    EXPECT_EQ(bericht.gespeichert, 4);
    EXPECT_EQ(bericht.markiert, 2) << "the counts come back with the changes";
    EXPECT_TRUE(welt->bezahlt(szenario->a));
    EXPECT_TRUE(welt->bezahlt(szenario->c));
    EXPECT_FALSE(welt->bezahlt(szenario->b));
}

// Four runs: each template on SQLite and on MySQL, named by importName.
INSTANTIATE_TEST_SUITE_P(Dateien, ZahlungenImport,
                         testing::Values(ImportFall{TestDb::Dialect::SQLite, "camt054_v08.xml"},
                                         ImportFall{TestDb::Dialect::SQLite, "camt053_v04.xml"},
                                         ImportFall{TestDb::Dialect::MySQL, "camt054_v08.xml"},
                                         ImportFall{TestDb::Dialect::MySQL, "camt053_v04.xml"}),
                         importName);

} // namespace
