/*
 * Exercises the order logic against a fresh test world for each SQL dialect: creating, copying and
 * deleting orders, walking the status lifecycle through button tags, refusing stale steps back,
 * and keeping every listed action all-or-nothing when a write to one table is forced to fail. The
 * fixture's helpers read single columns back with plain SELECTs, so each check sees what was
 * really written rather than what the logic reports. The rollback suite compares a text snapshot
 * of three tables before and after the failure. The list test checks which orders each of the five
 * lists holds.
 */
#include "data/dbQuery.h"
#include "orders/auftragListen.h"
#include "tests/orders/auftragTestDb.h"
#include "core/appError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Turns a UTF-8 literal into a QString so that names and messages with umlauts, such as "Zürich",
// compare equal to the strings read from the database.
QString s(const char *text) { return QString::fromUtf8(text); }

// gtest builds a new fixture for each test and dialect, so each test starts with its own world;
// the zero order count checked in SaveChecksComeBeforeAnyWrite relies on this.
class AuftragLogicTest : public ::testing::TestWithParam<TestDb::Dialect>
{
protected:
    AuftragLogicTest() : w(GetParam()) {}

    // The status as the order's view reports it; the button tags passed to ausfuehren below are
    // checked against this value.
    int status(qint64 id) { return w.auftraege.ansicht(id).status; }
    QString text(const QString &sql) { return w.db.scalar(sql).toString(); }
    // The column name is pasted into the SQL text, so only literals from the tests belong here;
    // NULL and empty both come back as an empty string, which is why isNull exists.
    QString col(qint64 id, const char *column)
    {
        return text(QStringLiteral("SELECT ") + s(column) + QStringLiteral(" FROM auftraege WHERE auftragID = ") +
                    QString::number(id));
    }
    // Tells a cleared date (NULL) apart from an empty value, which col cannot.
    bool isNull(qint64 id, const char *column)
    {
        return w.db.scalar(QStringLiteral("SELECT ") + s(column) + QStringLiteral(" FROM auftraege WHERE auftragID = ") +
                           QString::number(id))
            .isNull();
    }
    // Counts the documents attached to an order: artefact rows whose owner id is the order's key.
    qint64 docs(qint64 id)
    {
        return w.anzahl(QStringLiteral("SELECT count(*) FROM artefact WHERE artefactTabOwnerID = ") + QString::number(id));
    }

    // Built in the constructor with the dialect of the test's parameter.
    AuftragWelt w;
};

// Every status of the lifecycle, reached by the actions of its buttons, with the
// flag's date and user always set and cleared together.
TEST_P(AuftragLogicTest, LifecycleReachesEveryStatus)
{
    // ISO date; it is compared with the first ten characters of the stored value, so any time part
    // is ignored.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // A new offer starts at status 3 and has no items.
    const qint64 offer = w.auftrag(s("Garten"), true);
    EXPECT_EQ(status(offer), 3);
    // Tag 3 only returns the action that asks for confirmation; the status changes only once
    // offerte2AuftragOK runs.
    EXPECT_EQ(w.auftraege.ausfuehren(3, offer), AuftragAktion::OfferteZuAuftrag);
    EXPECT_EQ(status(offer), 3) << "the conversion waits for the confirmation";
    w.auftraege.offerte2AuftragOK(offer);
    EXPECT_EQ(status(offer), 7);

    // The first item moves the order from 7 to 8.
    w.item(offer, s("Rasen mähen"), "85.00", 2);
    EXPECT_EQ(status(offer), 8);

    // Tag 8 marks the order done and records the date and the session user together with the flag.
    w.auftraege.ausfuehren(8, offer);
    EXPECT_EQ(status(offer), 9);
    EXPECT_EQ(col(offer, "auftragErledigtVon"), s("gast"));
    EXPECT_EQ(col(offer, "auftragErledigtAm").left(10), today);

    // Tag 9 only returns the invoice action; the test then sets the flag and adds three documents
    // itself.
    EXPECT_EQ(w.auftraege.ausfuehren(9, offer), AuftragAktion::RechnungErstellen);
    EXPECT_EQ(status(offer), 9) << "the invoice creation sets the flag itself";
    w.auftraege.setFlag(offer, s("rechnungErstellt"));
    w.dokument(offer, s("HTML"));
    w.dokument(offer, s("PDF"));
    w.dokument(offer, s("JPG"));
    EXPECT_EQ(status(offer), 10);
    // Sending the invoice sets a flag but leaves the status at 10.
    w.auftraege.setFlag(offer, s("rechnungVerschickt"));
    EXPECT_EQ(status(offer), 10);

    // Tag 10 leads to 11 and tag 11 leads to 12, and closing records its user.
    w.auftraege.ausfuehren(10, offer);
    EXPECT_EQ(status(offer), 11);
    w.auftraege.ausfuehren(11, offer);
    EXPECT_EQ(status(offer), 12);
    EXPECT_EQ(col(offer, "auftragAbgeschlossenVon"), s("gast"));

    // Back from closed: closed and sent are cleared, paid stays.
    w.auftraege.ausfuehren(5, offer);
    EXPECT_EQ(status(offer), 11);
    // A cleared flag is 0 and its date is NULL; its user reads as empty through col, whether it is
    // NULL or ''.
    EXPECT_EQ(col(offer, "rechnungVerschickt").toInt(), 0);
    EXPECT_TRUE(isNull(offer, "rechnungVerschicktAm"));
    EXPECT_EQ(col(offer, "rechnungVerschicktVon"), QString());
    EXPECT_TRUE(isNull(offer, "auftragAbgeschlossenAm"));
    EXPECT_EQ(col(offer, "rechnungBezahltVon"), s("gast"));

    // Back from invoiced to done keeps the documents.
    w.auftraege.ausfuehren(5, offer);
    // Each press of tag 5 steps back one status (11 to 10 to 9), and the three documents survive.
    EXPECT_EQ(status(offer), 10);
    w.auftraege.ausfuehren(5, offer);
    EXPECT_EQ(status(offer), 9);
    EXPECT_EQ(docs(offer), 3);

    // "Rechnung aufheben" of a paid order: all five flags and the documents go.
    w.auftraege.setFlag(offer, s("rechnungErstellt"));
    // Setting both flags straight from 9 reaches 11 without sending or closing, the state the
    // rollback starts from.
    w.auftraege.setFlag(offer, s("rechnungBezahlt"));
    EXPECT_EQ(status(offer), 11);
    // Tag 4 only asks for the rollback; rollBackOK performs it and returns to 8 because the order
    // still has items.
    EXPECT_EQ(w.auftraege.ausfuehren(4, offer), AuftragAktion::RechnungAufheben);
    w.auftraege.rollBackOK(offer);
    EXPECT_EQ(status(offer), 8);
    EXPECT_EQ(docs(offer), 0);
    // The loop relies on every lifecycle flag having companion columns named flag+"Am" and
    // flag+"Von".
    for (const QString &flag : AuftragLogic::lifecycleFlags()) {
        EXPECT_EQ(col(offer, flag.toUtf8().constData()).toInt(), 0) << flag.toStdString();
        EXPECT_TRUE(isNull(offer, (flag + QStringLiteral("Am")).toUtf8().constData())) << flag.toStdString();
        EXPECT_EQ(col(offer, (flag + QStringLiteral("Von")).toUtf8().constData()), QString()) << flag.toStdString();
    }
}

// A screen still showing the order before the flag was set elsewhere (the payment of a
// bank file, a second window) presses the button again: the first date and user stay.
TEST_P(AuftragLogicTest, StepOnAFlagSetMeanwhileKeepsItsDateAndUser)
{
    struct Fall
    {
        // The button tag whose action sets flag.
        int tag;
        const char *flag;
    };
    for (const Fall &f : {Fall{8, "auftragErledigt"}, Fall{10, "rechnungBezahlt"}, Fall{11, "auftragAbgeschlossen"}}) {
        SCOPED_TRACE(f.flag);
        // A fresh order for each case, so that the cases do not affect one another.
        const qint64 id = w.auftrag(s("Dach"), false);
        w.item(id, s("Ziegel"), "10.00", 1);
        const QString flag = s(f.flag);
        // Sets the flag, a planted date and the user 'bank' directly, the way a second program
        // would, bypassing the logic.
        w.db.exec(QStringLiteral("UPDATE auftraege SET ") + flag + QStringLiteral(" = 1, ") + flag +
                      QStringLiteral("Am = '2026-03-12', ") + flag + QStringLiteral("Von = 'bank' WHERE auftragID = ") +
                      QString::number(id));
        // Pressing the button for a flag that is already set must leave the planted date and user
        // untouched.
        w.auftraege.ausfuehren(f.tag, id);
        EXPECT_EQ(col(id, f.flag).toInt(), 1);
        EXPECT_EQ(col(id, (flag + QStringLiteral("Am")).toUtf8().constData()).left(10), s("2026-03-12"));
        EXPECT_EQ(col(id, (flag + QStringLiteral("Von")).toUtf8().constData()), s("bank"));
    }
}

// A screen still showing the order as invoiced (or done) while a bank file marked it paid
// (or another window moved it on): its step back must not undo that change. It is refused
// with a message naming the status now, and nothing is written; the step back of the
// status shown still works.
TEST_P(AuftragLogicTest, StaleStepBackDoesNotUndoAChangeMadeElsewhere)
{
    struct Fall
    {
        // Shown by SCOPED_TRACE when a check fails.
        const char *name;
        int gezeigt;              // what the screen shows
        const char *meanwhile;    // the flag another program set since
        int danach;               // status after the refused step
    };
    // When the screen shows invoiced and the invoice is paid elsewhere, the result is Bezahlt;
    // when it shows done and the invoice is created elsewhere, the result is RechnungErstellt.
    for (const Fall &f : {Fall{"bank paid the invoice", AuftragStatus::RechnungErstellt, "rechnungBezahlt",
                               AuftragStatus::Bezahlt},
                          Fall{"invoice created elsewhere", AuftragStatus::Erledigt, "rechnungErstellt",
                               AuftragStatus::RechnungErstellt}}) {
        SCOPED_TRACE(f.name);
        const qint64 id = w.auftrag(s("Dach"), false);
        w.item(id, s("Ziegel"), "10.00", 1);
        w.auftraege.setFlag(id, s("auftragErledigt"));
        if (f.gezeigt == AuftragStatus::RechnungErstellt)
            w.auftraege.setFlag(id, s("rechnungErstellt"));
        // Guards the premise: the order really shows the status the screen is assumed to show.
        ASSERT_EQ(status(id), f.gezeigt);
        const QString flag = s(f.meanwhile);
        w.db.exec(QStringLiteral("UPDATE auftraege SET ") + flag + QStringLiteral(" = 1, ") + flag +
                  QStringLiteral("Am = '2026-03-12', ") + flag + QStringLiteral("Von = 'bank' WHERE auftragID = ") +
                  QString::number(id));

        try {
            // The last argument is the status the caller showed; with a null connection the step
            // is executed rather than returned, as the later call on the same order shows.
            w.auftraege.schrittMitLesen(5, id, nullptr, f.gezeigt);
            ADD_FAILURE() << "the stale step back was not refused";
        } catch (const AppError &e) {
            // The message must name the status the order has now, so that the user sees why the
            // step was refused.
            EXPECT_TRUE(e.message().contains(AuftragStatus::statusText(f.danach))) << e.message().toStdString();
        }
        // Status, planted date and user are unchanged: the refusal wrote nothing.
        EXPECT_EQ(status(id), f.danach);
        EXPECT_EQ(col(id, (flag + QStringLiteral("Am")).toUtf8().constData()).left(10), s("2026-03-12"));
        EXPECT_EQ(col(id, (flag + QStringLiteral("Von")).toUtf8().constData()), s("bank"));

        // Seen as it is now, the step back is the user's and runs.
        w.auftraege.schrittMitLesen(5, id, nullptr, f.danach);
        // The same call given the current status goes through and steps back to the status that
        // was shown before.
        EXPECT_EQ(status(id), f.gezeigt);
    }
}

// The step back's statement undoes only the flag it read: a newer flag set between its
// reading and its writing keeps the row as it is.
TEST_P(AuftragLogicTest, StepBackStatementKeepsAFlagSetAfterItWasRead)
{
    const qint64 id = w.auftrag(s("Dach"), false);
    // Done and invoiced: the state a step back would undo.
    w.item(id, s("Ziegel"), "10.00", 1);
    w.auftraege.setFlag(id, s("auftragErledigt"));
    w.auftraege.setFlag(id, s("rechnungErstellt"));
    // Read by the same session the caller reads from: the statement comes back unsent.
    const QString schritt = w.auftraege.schrittMitLesen(5, id, w.db.ls->any_QY->connection(),
                                                              AuftragStatus::RechnungErstellt);
    // A non-empty text means the statement was built for the caller to run later, not executed.
    ASSERT_FALSE(schritt.isEmpty());
    // The newer flag lands between the reading and the execution of the held statement.
    w.auftraege.setFlag(id, s("rechnungBezahlt"));
    // Running the late statement must leave the paid row untouched, including its invoice flag.
    w.db.exec(schritt);
    EXPECT_EQ(status(id), AuftragStatus::Bezahlt);
    EXPECT_EQ(col(id, "rechnungErstellt").toInt(), 1);
}

TEST_P(AuftragLogicTest, NewOrderTakesCustomerDataAndAdvancesNumbering)
{
    // The customer's next invoice number, 41, must reach the new order's data as the text "41".
    const qint64 kunde = w.kunde(s("Huber"), true, 41);
    AuftragDaten d = w.auftraege.neuerAuftragFuerKunde(kunde);
    EXPECT_EQ(d.kundenName, s("Huber"));
    // The address lines are joined with CRLF.
    EXPECT_EQ(d.kundenAdresse, s("Huber\r\nGasse 1\r\n8000 Zürich"));
    EXPECT_EQ(d.kundenEmail, s("kunde@example.ch"));
    EXPECT_EQ(d.kundenGrussText, s("Freundliche Grüsse"));
    EXPECT_EQ(d.rechnungsNextNummer, s("41"));
    EXPECT_EQ(d.adminOwner, s("gast"));
    EXPECT_EQ(d.adminGruppe, s("sys1"));
    d.auftragName = s("Hecke");
    // The apostrophe is the thousands separator: 1'505.00 becomes Money(150500), which is 1505.00
    // counted in hundredths.
    d.vorgabeBetrag = Money::fromText(s("1'505.00"));
    const qint64 id = w.auftraege.insertAuftrag(d);

    // The order keeps number 41 and the customer's counter moves on to 42.
    EXPECT_EQ(col(id, "rechnungsNextNummer").toInt(), 41);
    EXPECT_EQ(w.anzahl(QStringLiteral("SELECT rechnungsNextNummer FROM kunden WHERE kundenID = ") + QString::number(kunde)), 42);
    EXPECT_EQ(w.betrag(QStringLiteral("SELECT vorgabeBetrag FROM auftraege WHERE auftragID = ") + QString::number(id)),
              Money(150500));
    // With no items the total is 0 and the status is 7.
    EXPECT_EQ(w.betrag(QStringLiteral("SELECT total FROM auftraege WHERE auftragID = ") + QString::number(id)), Money(0));
    EXPECT_EQ(status(id), 7);
    const AuftragAnsicht a = w.auftraege.ansicht(id);
    // A new empty order can be deleted but cannot be closed, and it has no invoice tab.
    EXPECT_TRUE(a.deleteVisible);
    EXPECT_FALSE(a.abschliessenVisible);
    EXPECT_FALSE(a.rechnungenTabVisible);

    d.auftragName = s("Hecke schneiden");
    // Turning the order into an offer on update moves the status from 7 back to 3.
    d.istOfferte = true;
    w.auftraege.updateAuftrag(id, d);
    EXPECT_EQ(w.auftraege.lesen(id).auftragName, s("Hecke schneiden"));
    EXPECT_EQ(status(id), 3);
}

TEST_P(AuftragLogicTest, SaveChecksComeBeforeAnyWrite)
{
    const qint64 kunde = w.kunde(s("Huber"), true, 41);
    AuftragDaten d = w.auftraege.neuerAuftragFuerKunde(kunde);
    // Each invalid copy must throw an AppError whose message starts with the given text, German as
    // the user sees it.
    const auto fails = [&](AuftragDaten x, const char *message) {
        try {
            w.auftraege.insertAuftrag(x);
            ADD_FAILURE() << "no error for " << message;
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(s(message))) << e.message().toStdString();
        }
    };
    AuftragDaten noName = d;
    noName.auftragName.clear();
    fails(noName, "Ein Auftragsname fehlt");
    AuftragDaten noKunde = d;
    noKunde.kundenName.clear();
    fails(noKunde, "Kein Kunde ausgewählt");
    AuftragDaten badNumber = d;
    badNumber.rechnungsNextNummer = s("4x1");
    // The message for a bad number starts with the rejected text in quotes.
    fails(badNumber, "'4x1'");
    // No order row and an unchanged counter of 41: every check runs before the first write.
    EXPECT_EQ(w.anzahl(s("SELECT count(*) FROM auftraege")), 0);
    EXPECT_EQ(w.anzahl(s("SELECT rechnungsNextNummer FROM kunden")), 41);
}

TEST_P(AuftragLogicTest, CopyCarriesItemsButNoLifecycleDocumentsOrNumbering)
{
    const qint64 kunde = w.kunde(s("Huber"), true, 7);
    AuftragDaten d = w.auftraege.neuerAuftragFuerKunde(kunde);
    d.auftragName = s("Garten");
    d.istOfferte = true;
    const qint64 id = w.auftraege.insertAuftrag(d);
    // 97.50 × 2.75 = 268.125, which is stored as Money(26813), that is 268.13.
    w.item(id, s("Arbeit"), "97.50", 2.75, s("h"));
    w.item(id, s("Kies"), "1234.55", 1);
    w.auftraege.setFlag(id, s("auftragErledigt"));
    w.auftraege.setFlag(id, s("rechnungErstellt"));
    w.dokument(id, s("PDF"));

    // The source is an invoiced offer with a document, so the copy has something to drop.
    const qint64 copy = w.auftraege.copyAuftrag(id);
    ASSERT_NE(copy, id);
    // The copy's name gets " Kopie" appended.
    EXPECT_EQ(col(copy, "auftragName"), s("Garten Kopie"));
    EXPECT_EQ(col(copy, "istOfferte").toInt(), 1);
    EXPECT_EQ(col(copy, "kundenAdresse"), s("Huber\r\nGasse 1\r\n8000 Zürich"));
    // Numbering is switched off and the next number is NULL, so a copy never uses up an invoice
    // number.
    EXPECT_EQ(col(copy, "rechnungNummerieren").toInt(), 0);
    EXPECT_TRUE(isNull(copy, "rechnungsNextNummer"));
    // Every lifecycle flag is 0, although the source is done and invoiced.
    for (const QString &flag : AuftragLogic::lifecycleFlags())
        EXPECT_EQ(col(copy, flag.toUtf8().constData()).toInt(), 0) << flag.toStdString();
    // Documents stay with the source: the copy has none and the source still has its one.
    EXPECT_EQ(docs(copy), 0);
    EXPECT_EQ(docs(id), 1);
    EXPECT_EQ(w.anzahl(QStringLiteral("SELECT count(*) FROM auftragItems WHERE auftragID = ") + QString::number(copy)), 2);
    const Money expected = Money(26813) + Money(123455);
    // The copy's stored total matches the sum of its items: 268.13 + 1234.55 = 1502.68.
    EXPECT_EQ(w.betrag(QStringLiteral("SELECT total FROM auftraege WHERE auftragID = ") + QString::number(copy)), expected);
    EXPECT_EQ(w.betrag(QStringLiteral("SELECT sum(total) FROM auftragItems WHERE auftragID = ") + QString::number(copy)),
              expected);

    // A quote in the name is a value like any other.
    w.db.exec(QStringLiteral("UPDATE auftraege SET auftragName = :n WHERE auftragID = ") + QString::number(id),
              {s("n"), s("O'Brien's Garten")});
    // The name with apostrophes was written through a bound parameter; the copy must carry it
    // through its own statements unchanged.
    const qint64 copy2 = w.auftraege.copyAuftrag(id);
    EXPECT_EQ(col(copy2, "auftragName"), s("O'Brien's Garten Kopie"));
}

TEST_P(AuftragLogicTest, DeleteRemovesOrderItemsAndDocumentsOnly)
{
    // Two orders with items and documents each; only the deleted one may lose its rows.
    const qint64 keep = w.auftrag(s("Bleibt"));
    w.item(keep, s("Kies"), "10.00", 1);
    w.dokument(keep, s("PDF"));
    const qint64 gone = w.auftrag(s("Weg"));
    w.item(gone, s("Kies"), "10.00", 1);
    w.dokument(gone, s("HTML"));
    w.dokument(gone, s("PDF"));

    w.auftraege.deleteOK(gone);
    EXPECT_EQ(w.anzahl(QStringLiteral("SELECT count(*) FROM auftraege WHERE auftragID = ") + QString::number(gone)), 0);
    EXPECT_EQ(w.anzahl(QStringLiteral("SELECT count(*) FROM auftragItems WHERE auftragID = ") + QString::number(gone)), 0);
    EXPECT_EQ(docs(gone), 0);
    EXPECT_EQ(w.anzahl(QStringLiteral("SELECT count(*) FROM auftragItems WHERE auftragID = ") + QString::number(keep)), 1);
    EXPECT_EQ(docs(keep), 1);
}

TEST_P(AuftragLogicTest, FlagClauseQuotesTheUser)
{
    // A second world whose session user contains an apostrophe.
    AuftragWelt o(GetParam(), s("o'neil"));
    const qint64 id = o.auftrag(s("Zaun"));
    o.item(id, s("Latte"), "5.00", 3);
    // Tag 8 writes the user into auftragErledigtVon, which must read back exactly as given.
    o.auftraege.ausfuehren(8, id);
    EXPECT_EQ(o.db.scalar(QStringLiteral("SELECT auftragErledigtVon FROM auftraege WHERE auftragID = ") + QString::number(id))
                  .toString(),
              s("o'neil"));
}

// A failure in the middle of an action leaves the database as it was before.
struct RollbackCase
{
    const char *name;
    // The table whose write is made to fail.
    const char *table;
    // The kind of write that fails on that table.
    TestDaten::Ereignis event;
    // The action under test; it must throw AppError once the failure is armed.
    std::function<void(AuftragWelt &, qint64 id)> action;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const RollbackCase &c, std::ostream *os) { *os << c.name; }

// Parameterized by dialect and case; each test builds its own world from the dialect.
class AuftragRollback : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, RollbackCase>>
{
};

// Renders the three tables as one pipe-joined line per row, ordered by key, so that two snapshots
// are equal only when the same rows hold the same values in these columns.
QStringList snapshot(AuftragWelt &w)
{
    QStringList out;
    // The session's shared query; it is reset, cleared of parameters and closed each time so that
    // it is left free for later use.
    DbQuery &q = *w.db.ls->any_QY;
    for (const char *sql : {"SELECT auftragID, auftragName, total, auftragErledigt, auftragErledigtVon, rechnungErstellt "
                            "FROM auftraege ORDER BY auftragID",
                            "SELECT auftragItemID, auftragID, total FROM auftragItems ORDER BY auftragItemID",
                            "SELECT artefactID, artefactTabOwnerID FROM artefact ORDER BY artefactID"}) {
        q.setSql(s(sql));
        q.clearParams();
        q.execute();
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fields().size(); ++i)
                cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        q.close();
    }
    return out;
}

TEST_P(AuftragRollback, NothingHalfDone)
{
    const RollbackCase &c = std::get<1>(GetParam());
    AuftragWelt w(std::get<0>(GetParam()));
    const qint64 id = w.auftrag(s("Garten"));
    w.item(id, s("Kies"), "10.00", 2);
    w.auftraege.setFlag(id, s("auftragErledigt"));
    w.auftraege.setFlag(id, s("rechnungErstellt"));
    w.dokument(id, s("PDF"));
    // Taken after the setup, so the order's item, flags and document are part of it.
    const QStringList before = snapshot(w);

    // Arms the failure only now, so the setup writes above are not affected.
    w.fehlerAusloesen(s(c.table), c.event);
    EXPECT_THROW(c.action(w, id), AppError);
    // After the throw every table matches the snapshot and no transaction is left open.
    EXPECT_EQ(snapshot(w), before);
    EXPECT_FALSE(w.db.ls->any_QY->connection()->inTransaction());
}

// Case name plus dialect makes the test name, such as CopyItemsFailSQLite.
INSTANTIATE_TEST_SUITE_P(
    Actions, AuftragRollback,
    ::testing::Combine(
        ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
        ::testing::Values(
            RollbackCase{"CopyItemsFail", "auftragItems", TestDaten::Ereignis::Insert,
                         [](AuftragWelt &w, qint64 id) { w.auftraege.copyAuftrag(id); }},
            RollbackCase{"CopyResetFails", "auftraege", TestDaten::Ereignis::Update,
                         [](AuftragWelt &w, qint64 id) { w.auftraege.copyAuftrag(id); }},
            RollbackCase{"DeleteOrderFails", "auftraege", TestDaten::Ereignis::Delete,
                         [](AuftragWelt &w, qint64 id) { w.auftraege.deleteOK(id); }},
            RollbackCase{"ResetDocumentsFail", "artefact", TestDaten::Ereignis::Delete,
                         [](AuftragWelt &w, qint64 id) { w.auftraege.rollBackOK(id); }},
            RollbackCase{"NewOrderCounterFails", "kunden", TestDaten::Ereignis::Update,
                         [](AuftragWelt &w, qint64) {
                             AuftragDaten d = w.auftraege.neuerAuftragFuerKunde(w.kunde(QStringLiteral("Nr"), true, 5));
                             w.auftraege.insertAuftrag(d);
                         }},
            RollbackCase{"ItemSumFails", "auftraege", TestDaten::Ereignis::Update,
                         [](AuftragWelt &w, qint64 id) { w.item(id, QStringLiteral("Sand"), "3.00", 1); }},
            RollbackCase{"ItemDeleteSumFails", "auftraege", TestDaten::Ereignis::Update,
                         [](AuftragWelt &w, qint64 id) {
                             // anzahl reads the largest item key as a number; it is the item added
                             // in the setup.
                             const qint64 item =
                                 w.anzahl(QStringLiteral("SELECT max(auftragItemID) FROM auftragItems"));
                             w.items.loeschen(item);
                         }})),
    [](const auto &info) {
        return std::string(std::get<1>(info.param).name) + dialectName(std::get<0>(info.param));
    });

// The five lists after a mix of actions: the rows each list holds, by key and item count.
QStringList listRows(AuftragWelt &w, AuftragListe liste)
{
    // Each row becomes "id:itemcount"; sorting makes the comparison independent of the list's
    // order.
    QStringList out;
    for (const AuftragListenZeile &z : AuftragListen::oeffnen(*w.db.ls, liste))
        out << QString::number(z.id) + QLatin1Char(':') + QString::number(z.mengeItem);
    out.sort();
    return out;
}

TEST_P(AuftragLogicTest, ListsHoldTheRightOrders)
{
    const qint64 leer = w.auftrag(s("Leer"));
    const qint64 offerteLeer = w.auftrag(s("Offerte leer"), true);
    const qint64 offerte = w.auftrag(s("Offerte"), true);
    w.item(offerte, s("Kies"), "1.00", 1);
    const qint64 offen = w.auftrag(s("Offen"));
    w.item(offen, s("Kies"), "1.00", 2);
    w.item(offen, s("Sand"), "1.00", 2);
    const qint64 erledigt = w.auftrag(s("Erledigt"));
    w.item(erledigt, s("Kies"), "1.00", 1);
    w.auftraege.ausfuehren(8, erledigt);
    // The copies carry the single item of their source and are then moved on by their own flags.
    const qint64 rechnung = w.auftraege.copyAuftrag(erledigt);
    w.auftraege.setFlag(rechnung, s("auftragErledigt"));
    w.auftraege.setFlag(rechnung, s("rechnungErstellt"));
    const qint64 bezahlt = w.auftraege.copyAuftrag(erledigt);
    for (const char *f : {"auftragErledigt", "rechnungErstellt", "rechnungBezahlt"})
        w.auftraege.setFlag(bezahlt, s(f));
    const qint64 geloescht = w.auftrag(s("Gelöscht"));
    // A deleted order must not appear in any list.
    w.auftraege.deleteOK(geloescht);
    // Someone else's order is in none of the lists.
    w.db.exec(s("INSERT INTO auftraege(auftragName, adminOwner, adminGruppe) VALUES('Fremd', 'carl', 'other')"));

    const auto r = [](qint64 id, int n) { return QString::number(id) + QLatin1Char(':') + QString::number(n); };
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    // Alle holds every live order of the session; Offene holds the orders not done, offers
    // included; Leere holds those without items, whether order or offer.
    EXPECT_EQ(listRows(w, AuftragListe::Alle),
              sorted({r(leer, 0), r(offerteLeer, 0), r(offerte, 1), r(offen, 2), r(erledigt, 1), r(rechnung, 1),
                      r(bezahlt, 1)}));
    EXPECT_EQ(listRows(w, AuftragListe::Offene), sorted({r(leer, 0), r(offerteLeer, 0), r(offerte, 1), r(offen, 2)}));
    EXPECT_EQ(listRows(w, AuftragListe::Offerten), sorted({r(offerteLeer, 0), r(offerte, 1)}));
    EXPECT_EQ(listRows(w, AuftragListe::Leere), sorted({r(leer, 0), r(offerteLeer, 0)}));
    EXPECT_EQ(listRows(w, AuftragListe::Erledigte), sorted({r(erledigt, 1), r(rechnung, 1), r(bezahlt, 1)}));

    // The key of a picked row, and the query left on it for the record.
    DbQuery &q = *AuftragListen::query(*w.db.ls, AuftragListe::Offerten);
    // Runs the list on the query that query() returned, leaving that query open for the calls
    // below.
    const QVector<AuftragListenZeile> zeilen = AuftragListen::oeffnen(*w.db.ls, AuftragListe::Offerten);
    ASSERT_EQ(zeilen.size(), 2);
    // Row 1 of the open query carries the same key as the second list row, and a row past the end
    // gives 0.
    EXPECT_EQ(AuftragListen::auftragIDAt(q, 1), zeilen[1].id);
    // fromRow reads the row the query was left on; every row of this list is an offer.
    EXPECT_EQ(AuftragFlags::fromRow(q).istOfferte, true);
    EXPECT_EQ(AuftragListen::auftragIDAt(q, 5), 0);
    // Tag 4 gives the header of the list of open orders and offers.
    EXPECT_EQ(AuftragListen::headerText(AuftragListen::vonTag(4)), s("Offene Aufträge/Offerten"));
}

// Test names carry the dialect, so a failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Dialects, AuftragLogicTest, ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         [](const auto &info) { return std::string(dialectName(info.param)); });

} // namespace
