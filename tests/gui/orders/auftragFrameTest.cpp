#include "app/editPartFrame.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "gui/orders/auftragFrameRechnung.h"
#include "orders/rechnung.h"
#include "tests/gui/orders/auftragFrameFixture.h"
#include "tests/qrbill/qrTestTools.h"
#include "tests/support/mysqlWire.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkListModel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/listHelpers.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// What the edit page shows for a status: the state button, the other buttons, the
// date/user rows and the invoice tab.
struct Ansicht
{
    int status;
    const char *caption; // "" = state button hidden
    bool update;
    bool stepBack;
    bool erledigt, rechnung, bezahlt, abgeschlossen;
    bool rechnungen;
};

const Ansicht kAnsichten[] = {
    {8, "Auftrag abschliessen", true, false, false, false, false, false, false},
    {9, "Rechnung erstellen", false, true, true, false, false, false, false},
    {10, "Kunde hat Bezahlt", false, true, true, true, false, false, true},
    {11, "Auftrag abschliessen", false, true, true, true, true, false, true},
    {12, "", false, true, true, true, true, true, true},
};

class AuftragFrameScreen : public AuftragFrameTest
{
protected:
    // On the server the requests are counted on the wire as well: the count must miss none.
    static std::unique_ptr<MysqlWire> amDraht(DbConnection &c)
    {
        if (!c.isMySql())
            return nullptr;
        std::unique_ptr<MysqlWire> wire = MysqlWire::forTestServer();
        wire->attach(c);
        return wire;
    }

    void erwarte(int status)
    {
        SCOPED_TRACE(status);
        const Ansicht *a = nullptr;
        for (const Ansicht &x : kAnsichten)
            if (x.status == status)
                a = &x;
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(frame->auftragStatus(), status);
        EXPECT_EQ(frame->abschliessen_BT->isVisible(), *a->caption != 0);
        if (*a->caption) {
            EXPECT_EQ(frame->abschliessen_BT->text(), s(a->caption));
        }
        EXPECT_EQ(frame->update_BT->isVisible(), a->update);
        EXPECT_EQ(frame->stepBack_BT->isVisible(), a->stepBack);
        EXPECT_FALSE(frame->delete_BT->isVisible()) << "orders with items are not deleted";
        EXPECT_EQ(!frame->erledigt_Data_LI->isHidden(), a->erledigt);
        EXPECT_EQ(!frame->rechnung_Data_LI->isHidden(), a->rechnung);
        EXPECT_EQ(!frame->bezahlt_Data_TI->isHidden(), a->bezahlt);
        EXPECT_EQ(!frame->abgeschlossen_Data_LI->isHidden(), a->abgeschlossen);
        EXPECT_EQ(frame->edit_TC->isTabVisible(frame->edit_TC->indexOf(frame->rechnung_TI)), a->rechnungen);
        // Editing only before the work is done.
        if (htmlMode()) {
            EXPECT_EQ(frame->auftragKundeAnzeige_HTML->feldLinks().isEmpty(), !a->update);
            EXPECT_EQ(frame->auftragStatusAnzeige_HTML->toPlainText().contains(s("Erledigt am / von")), a->erledigt);
        } else {
            EXPECT_EQ(frame->auftragKundeAnzeige_LBX->isEnabled(), a->update);
        }
    }
};

// Every status from open to closed through the state button, and back again by the
// back step; each status with its buttons, rows and the flags with their date and user.
TEST_P(AuftragFrameScreen, LifecycleThroughTheButtons)
{
    firma();
    const qint64 id = auftragMitItems(s("Badumbau"));
    liste(1);
    EXPECT_EQ(header, s("Alle Aufträge/Offerten"));
    oeffne(id);
    EXPECT_EQ(frame->auftragName_Edit_LB->text(), s("Badumbau / Auftrag ist offen"));
    EXPECT_EQ(frame->edit_TC->tabText(0), s("Auftrag"));
    erwarte(8);

    drueck(frame->abschliessen_BT);
    erwarte(9);
    EXPECT_EQ(spalte(id, "auftragErledigt"), s("1"));
    EXPECT_EQ(spalte(id, "auftragErledigtVon"), ls->user);
    EXPECT_EQ(QDate::fromString(spalte(id, "auftragErledigtAm").left(10), Qt::ISODate), QDate::currentDate());

    drueck(frame->abschliessen_BT);
    erwarte(10);
    EXPECT_EQ(dokumente(id), 3);
    EXPECT_EQ(frame->edit_TC->currentWidget(), frame->rechnung_TI) << "the new invoice is shown";

    // No mail account in the company profile: the confirmed send says so and changes nothing.
    const QString vorher = zustand(id);
    frame->rechnungs_TC->setCurrentWidget(frame->rechnungs_TC->email_TI);
    ConfirmDialog::setAutoAnswer(true);
    drueck(frame->rechnungs_TC->emailVerschicken_BT);
    ConfirmDialog::setAutoAnswer(std::nullopt);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().contains(s("SMTP Host fehlt"))) << messages.last().toStdString();
    EXPECT_EQ(zustand(id), vorher);

    drueck(frame->abschliessen_BT);
    erwarte(11);
    drueck(frame->abschliessen_BT);
    erwarte(12);
    EXPECT_EQ(spalte(id, "auftragAbgeschlossen"), s("1"));

    // Back again; each step clears the newest flag and "sent" with it.
    w->auftraege.setFlag(id, QStringLiteral("rechnungVerschickt"));
    drueck(frame->stepBack_BT);
    erwarte(11);
    EXPECT_EQ(spalte(id, "rechnungVerschickt"), s("0"));
    EXPECT_TRUE(spalte(id, "auftragAbgeschlossenAm").isEmpty());
    drueck(frame->stepBack_BT);
    erwarte(10);
    drueck(frame->stepBack_BT);
    erwarte(9);
    EXPECT_EQ(dokumente(id), 3) << "the step back keeps the documents";
    drueck(frame->stepBack_BT);
    erwarte(8);
    EXPECT_TRUE(messages.size() == 1) << messages.join(QLatin1Char('|')).toStdString();
}

// The window shows the invoice as created while a bank file marks it paid: its step back
// would take the payment back. It says so, shows the order as it is now and writes nothing.
TEST_P(AuftragFrameScreen, StaleStepBackKeepsThePaymentMarkedElsewhere)
{
    firma();
    const qint64 id = auftragMitItems(s("Dach"));
    w->auftraege.setFlag(id, QStringLiteral("auftragErledigt"));
    ASSERT_TRUE(RechnungErstellen(*ls, id));
    liste(1);
    oeffne(id);
    erwarte(10);

    // The bank file's import, from another program.
    w->daten.aendern(QStringLiteral("auftraege"),
                     {{QStringLiteral("rechnungBezahlt"), 1},
                      {QStringLiteral("rechnungBezahltAm"), QStringLiteral("2026-03-12")},
                      {QStringLiteral("rechnungBezahltVon"), QStringLiteral("bank")}},
                     {{QStringLiteral("auftragID"), id}});
    const QString vorher = zustand(id);
    drueck(frame->stepBack_BT);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().contains(s("Kunde hat bezahlt"))) << messages.last().toStdString();
    EXPECT_EQ(zustand(id), vorher);
    erwarte(11);

    // Now that the screen shows the payment, the step back is the user's own.
    drueck(frame->stepBack_BT);
    erwarte(10);
    EXPECT_EQ(messages.size(), 1);
}

TEST_P(AuftragFrameScreen, RechnungAufhebenAsksThenClearsEverything)
{
    firma();
    const qint64 id = auftragMitItems(s("Dach"));
    w->auftraege.setFlag(id, QStringLiteral("auftragErledigt"));
    ASSERT_TRUE(RechnungErstellen(*ls, id));
    w->auftraege.setFlag(id, QStringLiteral("rechnungBezahlt"));
    liste(3);
    oeffne(id);
    erwarte(11);
    frame->edit_TC->setCurrentWidget(frame->rechnung_TI);

    const QString vorher = zustand(id);
    ConfirmDialog::setAutoAnswer(false);
    drueck(frame->rechnungs_TC->auftragBack_BT);
    EXPECT_EQ(ConfirmDialog::asked(),
              QStringList{s("Zurücksetzen bestätigen|Soll Auftrag Dach wirklich zurückgesetzt werden?")});
    EXPECT_EQ(zustand(id), vorher) << "No changes nothing";

    ConfirmDialog::setAutoAnswer(true);
    drueck(frame->rechnungs_TC->auftragBack_BT);
    for (const char *flag : {"auftragErledigt", "rechnungErstellt", "rechnungVerschickt", "rechnungBezahlt",
                             "auftragAbgeschlossen"}) {
        EXPECT_EQ(spalte(id, flag), s("0")) << flag;
        EXPECT_TRUE(spalte(id, (std::string(flag) + "Am").c_str()).isEmpty()) << flag;
    }
    EXPECT_EQ(dokumente(id), 0);
    // The order left the list of done orders; the back step shows the list again.
    EXPECT_EQ(listRow(id), -1);
    EXPECT_EQ(frame->edit_TC->currentIndex(), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// "Rechnung aufheben" on a server: the start with the changes, then the commit with the
// reading of the order's list row, the list around its new place and its record. A COMMIT
// that fails stops that reading: its error is shown, and the order stays invoiced in the
// database, on its page and in the list. The local file refuses the COMMIT on a deferred
// constraint, the server's is lost on the way.
TEST_P(AuftragFrameScreen, RechnungAufhebenTakesFewRequestsAndAFailedCommitChangesNothing)
{
    DbConnection *c = ls->auftraegeVerwaltenAlle_QY->connection();
    const std::unique_ptr<MysqlWire> wire = amDraht(*c);
    firma();
    const qint64 dach = auftragMitItems(s("Dach"));
    const qint64 garten = auftragMitItems(s("Garten"));
    for (const qint64 id : {dach, garten}) {
        w->auftraege.setFlag(id, QStringLiteral("auftragErledigt"));
        ASSERT_TRUE(RechnungErstellen(*ls, id));
    }
    serie(3);
    liste(1);
    ConfirmDialog::setAutoAnswer(true);
    const auto aufRechnung = [&](qint64 id) {
        selectListItem(frame->select_LV, listRow(id), true);
        ASSERT_EQ(frame->auftragID(), id);
        frame->edit_TC->setCurrentWidget(frame->rechnung_TI);
    };

    aufRechnung(dach);
    const qint64 vorher = c->roundTrips();
    const qint64 vorherWire = wire ? wire->requests() : 0;
    drueck(frame->rechnungs_TC->auftragBack_BT);
    const qint64 n = c->roundTrips() - vorher;
    std::printf("round trips, Rechnung aufheben with refresh: %lld\n", static_cast<long long>(n));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    if (wire) {
        EXPECT_EQ(wire->requests() - vorherWire, n) << "requests on the wire";
    }
    // SQLite runs the start, each statement, the commit and each part of the list window
    // on their own.
    EXPECT_LE(n, c->isMySql() ? 4 : 12);
    EXPECT_EQ(spalte(dach, "rechnungErstellt"), s("0"));
    EXPECT_EQ(dokumente(dach), 0);
    EXPECT_EQ(frame->auftragStatus(), 8);
    EXPECT_TRUE(listItemDetail(frame->select_LV, listRow(dach)).startsWith(s("Offen")))
        << listItemDetail(frame->select_LV, listRow(dach)).toStdString();

    if (wire) {
        wire->trennenBei("COMMIT");
    } else {
        w->db.commitVerweigernNachUpdate(QStringLiteral("auftraege"));
    }
    const QString zustandVorher = zustand(garten);
    aufRechnung(garten);
    const QString zeileVorher = listItemDetail(frame->select_LV, listRow(garten));
    drueck(frame->rechnungs_TC->auftragBack_BT);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(wire ? s("Verbindung") : s("FOREIGN KEY"))) << messages.first().toStdString();
    EXPECT_EQ(zustand(garten), zustandVorher);
    EXPECT_EQ(dokumente(garten), 3);
    EXPECT_EQ(frame->auftragStatus(), 10);
    EXPECT_EQ(frame->edit_TC->currentWidget(), frame->rechnung_TI) << "the invoice stays shown";
    EXPECT_EQ(listItemDetail(frame->select_LV, listRow(garten)), zeileVorher);
}

TEST_P(AuftragFrameScreen, OfferBecomesOrderAfterYes)
{
    const qint64 id = w->auftrag(s("Offerte Garten"), true);
    liste(4);
    EXPECT_EQ(header, s("Offene Aufträge/Offerten"));
    oeffne(id);
    EXPECT_EQ(frame->auftragStatus(), 3);
    EXPECT_EQ(frame->edit_TC->tabText(0), s("Offerte"));
    EXPECT_EQ(frame->abschliessen_BT->text(), s("Offerte zu Auftrag"));
    EXPECT_TRUE(frame->delete_BT->isVisible());
    EXPECT_FALSE(frame->edit_TC->isTabVisible(frame->edit_TC->indexOf(frame->rechnung_TI)));

    ConfirmDialog::setAutoAnswer(false);
    drueck(frame->abschliessen_BT);
    EXPECT_EQ(ConfirmDialog::asked(),
              QStringList{s("Umwandeln bestätigen|Soll Offerte Offerte Garten wirklich in eine Auftrag umgewandelt werden?")});
    EXPECT_EQ(spalte(id, "istOfferte"), s("1"));

    ConfirmDialog::setAutoAnswer(true);
    drueck(frame->abschliessen_BT);
    EXPECT_EQ(spalte(id, "istOfferte"), s("0"));
    EXPECT_EQ(frame->main_TC->currentWidget(), frame->auswahl_TI);

    liste(1);
    oeffne(id);
    EXPECT_EQ(frame->auftragStatus(), 7);
    EXPECT_EQ(frame->edit_TC->tabText(0), s("Auftrag"));
    EXPECT_FALSE(frame->abschliessen_BT->isVisible()) << "no state button without items";
    EXPECT_TRUE(frame->delete_BT->isVisible());
    EXPECT_EQ(frame->auftragName_Edit_LB->text(), s("Offerte Garten / Keine Items gebucht"));
}

TEST_P(AuftragFrameScreen, CopyKeepsItemsAndStartsFresh)
{
    firma();
    const qint64 id = auftragMitItems(s("Garten"));
    w->auftraege.setFlag(id, QStringLiteral("auftragErledigt"));
    ASSERT_TRUE(RechnungErstellen(*ls, id));
    liste(1);
    oeffne(id);
    drueck(frame->copyAuftrag_BT);
    EXPECT_TRUE(ConfirmDialog::asked().isEmpty()) << "copy asks nothing";

    const qint64 kopie = w->daten.auftragID(s("Garten Kopie"));
    ASSERT_GT(kopie, id);
    EXPECT_EQ(w->daten.anzahl(QStringLiteral("auftragItems"), kopie),
              2);
    EXPECT_EQ(spalte(kopie, "total"), spalte(id, "total"));
    EXPECT_EQ(spalte(kopie, "kundenAdresse"), spalte(id, "kundenAdresse"));
    EXPECT_EQ(spalte(kopie, "auftragErledigt"), s("0"));
    EXPECT_EQ(spalte(kopie, "rechnungErstellt"), s("0"));
    EXPECT_EQ(dokumente(kopie), 0);
    EXPECT_EQ(dokumente(id), 3);
    EXPECT_EQ(frame->auftragID(), id) << "the original stays open";
    EXPECT_GE(listRow(kopie), 0) << "the copy is listed";
}

TEST_P(AuftragFrameScreen, DeleteAsksAndRemovesTheEmptyOrder)
{
    const qint64 id = w->auftrag(s("Leer"));
    w->dokument(id, QStringLiteral("HTML"));
    liste(5);
    oeffne(id);
    EXPECT_EQ(frame->auftragStatus(), 7);

    ConfirmDialog::setAutoAnswer(false);
    drueck(frame->delete_BT);
    EXPECT_EQ(ConfirmDialog::asked(), QStringList{s("Löschen bestätigen|Soll Auftrag Leer wirklich gelöscht werden?")});
    EXPECT_EQ(w->daten.anzahl(QStringLiteral("auftraege")), 1);

    ConfirmDialog::setAutoAnswer(true);
    drueck(frame->delete_BT);
    EXPECT_EQ(w->daten.anzahl(QStringLiteral("auftraege")), 0);
    EXPECT_EQ(dokumente(id), 0);
    EXPECT_EQ(frame->main_status_LB->text(), s("Auftrag 'Leer' gelöscht"));
    EXPECT_EQ(frame->main_TC->currentWidget(), frame->sqlAuswahl_TI);
    EXPECT_EQ(listItemCount(frame->select_LV), 0);
}

// The invoice is created from the screen; the tab shows what was stored.
TEST_P(AuftragFrameScreen, InvoiceTabShowsTheStoredDocuments)
{
    firma();
    const qint64 id = auftragMitItems(s("Badumbau"));
    w->auftraege.setFlag(id, QStringLiteral("auftragErledigt"));
    liste(3);
    oeffne(id);
    drueck(frame->abschliessen_BT);
    ASSERT_EQ(frame->auftragStatus(), 10) << messages.join(QLatin1Char('|')).toStdString();
    AuftragFrameRechnung *tab = frame->rechnungs_TC;

    const QString payload = spalte(id, "rechnungQRCodeText");
    ASSERT_TRUE(payload.startsWith(s("SPC\r\n0200\r\n1\r\n")));
    const QString html = QString::fromUtf8(w->daten.dokumentInhalt(id, QStringLiteral("HTML")));
    EXPECT_EQ(tab->storedHtml(), html);
    const QString shown = tab->rechnung_HT->toPlainText();
    for (const char *part : {"Müller & Söhne AG", "Badumbau AG", "Sanitärinstallateur", "Kupferrohr", "Rechnungstotal",
                             "Bankverbindung", "Zahlbar in 30 Tagen"})
        EXPECT_TRUE(shown.contains(s(part))) << part << "\n" << shown.toStdString();
    EXPECT_LT(shown.indexOf(s("Rechnungstotal")), shown.indexOf(s("Bankverbindung"))) << "printed order";

    EXPECT_EQ(tab->qrMemo_MM->toPlainText(), QString(payload).replace(s("\r\n"), s("\n")));
    EXPECT_EQ(tab->qrMemo_MM->toPlainText().split(QLatin1Char('\n')).size(), 32) << "31 elements and the bill information";
    ASSERT_FALSE(tab->imgQRCode->pixmap().isNull());
    const DecodedQr stored = decodeQr(tab->imgQRCode->pixmap().toImage());
    EXPECT_TRUE(stored.found);
    EXPECT_EQ(stored.text, payload) << "the stored JPG";
    const DecodedQr page = decodeQr(tab->qrBild());
    EXPECT_EQ(page.text, payload) << "the QR page";

    QString geoeffnet;
    AuftragFrameRechnung::setPdfOeffner([&geoeffnet](const QString &path) { geoeffnet = path; });
    drueck(tab->pdfAnzeigen_BT);
    AuftragFrameRechnung::setPdfOeffner({});
    QFile pdf(geoeffnet);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << geoeffnet.toStdString();
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    pdf.close();
    // Written into a directory only this user may enter, not under a name in /tmp that
    // another user could foresee.
    const QFileInfo dir(QFileInfo(geoeffnet).absolutePath());
    EXPECT_NE(dir.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(dir.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                   | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    pdf.remove();
}

// A company without IBAN can't issue a QR-bill: the message says where to fix it, the
// order and its documents stay as they were, and the screen stays usable.
TEST_P(AuftragFrameScreen, RefusedInvoiceChangesNothing)
{
    firma(QString());
    const qint64 id = auftragMitItems(s("Fassade"));
    w->auftraege.setFlag(id, QStringLiteral("auftragErledigt"));
    w->dokument(id, QStringLiteral("PDF"));
    liste(1);
    oeffne(id);
    ASSERT_EQ(frame->auftragStatus(), 9);
    const QString vorher = zustand(id);

    drueck(frame->abschliessen_BT);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(s("Firmenprofil: Es ist keine IBAN erfasst"))) << messages.last().toStdString();
    EXPECT_EQ(zustand(id), vorher);
    EXPECT_EQ(frame->auftragStatus(), 9);
    EXPECT_FALSE(frame->isOnEdit);

    firma();
    drueck(frame->abschliessen_BT);
    EXPECT_EQ(frame->auftragStatus(), 10);
    EXPECT_EQ(dokumente(id), 3);
}

// A new order: the customer is chosen (its data copied), the name follows, then it is
// saved; numbering takes the customer's next number and advances it.
TEST_P(AuftragFrameScreen, NewOrderForACustomer)
{
    const qint64 kunde = w->kunde(s("Meier AG"), true, 41);
    w->kunde(s("Anderer Kunde"));
    frame->run(ls);
    drueck(frame->add_BT);
    EXPECT_EQ(frame->auftragStatus(), 1);
    EXPECT_EQ(frame->auftragName_Edit_LB->text(), s("Neuen Auftrag erstellen"));
    EXPECT_EQ(frame->edit_TC->tabText(0), s("Neu"));
    EXPECT_FALSE(frame->abschliessen_BT->isVisible());
    EXPECT_FALSE(frame->copyAuftrag_BT->isVisible());
    EXPECT_EQ(frame->DBN_adminOwner_Auftrag->currentText(), ls->user);
    EXPECT_EQ(frame->DBN_adminGruppe_Auftrag->currentText(), ls->gruppe);

    if (htmlMode()) {
        // The editor steps: first the customer, then the name (prefilled with it).
        ASSERT_TRUE(editorOffen());
        EXPECT_EQ(lastEditTitel2, s("Neu"));
        const QList<QListWidgetItem *> found = editor->comboBox_ListBox->findItems(s("Meier AG"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        editor->comboBox_ListBox->setCurrentItem(found.first());
        editorOk();
        ASSERT_TRUE(editorOffen());
        EXPECT_EQ(editor->edit_ED->text(), s("Meier AG"));
        editor->edit_ED->setText(s("Meier Umbau"));
        editorOk();
        EXPECT_FALSE(editorOffen());
        EXPECT_EQ(editRequests, 2);
        EXPECT_TRUE(frame->auftragKundeAnzeige_HTML->toPlainText().contains(s("Gasse 1")));
    } else {
        EXPECT_FALSE(editorOffen());
        frame->DBN_kundenName_Auftrag->setCurrentIndex(frame->DBN_kundenName_Auftrag->findText(s("Meier AG")));
        frame->DBN_auftragName_Auftrag->setText(s("Meier Umbau"));
    }
    EXPECT_EQ(frame->DBN_kundenAdresse_Auftrag->toPlainText(), s("Meier AG\nGasse 1\n8000 Zürich"));
    EXPECT_EQ(frame->DBN_rechnungsNextNummer_Auftrag->text(), s("41"));
    drueck(frame->update_BT);

    ASSERT_EQ(w->daten.anzahl(QStringLiteral("auftraege")), 1) << messages.join(QLatin1Char('|')).toStdString();
    const qint64 id = w->daten.letzteAuftragID();
    EXPECT_EQ(spalte(id, "auftragName"), s("Meier Umbau"));
    EXPECT_EQ(spalte(id, "kundenID").toLongLong(), kunde);
    EXPECT_EQ(spalte(id, "kundenAdresse"), s("Meier AG\r\nGasse 1\r\n8000 Zürich"));
    EXPECT_EQ(spalte(id, "rechnungsNextNummer"), s("41"));
    EXPECT_EQ(w->daten.kundenSpalte(kunde, QStringLiteral("rechnungsNextNummer")),
              s("42"));
    EXPECT_EQ(spalte(id, "adminOwner"), ls->user);
    EXPECT_EQ(frame->main_status_LB->text(), s("Auftrag Meier Umbau eingefügt"));
    EXPECT_EQ(frame->main_TC->currentWidget(), frame->sqlAuswahl_TI);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_P(AuftragFrameScreen, SaveWithoutCustomerIsRefused)
{
    w->kunde(s("Meier AG"));
    frame->run(ls);
    drueck(frame->add_BT);
    host->setCurrentWidget(frame); // the editor step abandoned
    frame->DBN_auftragName_Auftrag->setText(s("Ohne Kunde"));
    drueck(frame->update_BT);
    EXPECT_EQ(messages, QStringList{s("Kein Kunde ausgewählt")});
    EXPECT_EQ(w->daten.anzahl(QStringLiteral("auftraege")), 0);
    EXPECT_EQ(frame->auftragStatus(), 1) << "the entry stays for correction";
}

// An edit of an open order: in HTML mode through the panel's link and the editor, in
// form mode in the control itself; saved with update_BT.
TEST_P(AuftragFrameScreen, EditAndSaveAnOpenOrder)
{
    const qint64 id = auftragMitItems(s("Küche"));
    liste(2);
    oeffne(id);
    EXPECT_FALSE(frame->update_BT->isEnabled()) << "nothing changed yet";
    if (htmlMode()) {
        EXPECT_EQ(frame->auftragKundeAnzeige_HTML->feldLinks(), (QList<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(frame->auftragStatusAnzeige_HTML->feldLinks(), (QList<int>{31, 32, 34, 35}))
            << "the running total is not edited here";
        Q_EMIT frame->auftragKundeAnzeige_HTML->feldClicked(4, s("Telefonnummer"));
        ASSERT_TRUE(editorOffen());
        EXPECT_EQ(lastEditTitel2, s("Küche"));
        editor->edit_ED->setText(s("044 999 00 00"));
        editorOk();
        EXPECT_TRUE(frame->auftragKundeAnzeige_HTML->toPlainText().contains(s("044 999 00 00")));
    } else {
        frame->DBN_kundenTelefon_Auftrag->setText(s("044 999 00 00"));
    }
    frame->DBN_vorgabeBetrag_Auftrag->setText(s("1'505.50"));
    EXPECT_TRUE(frame->update_BT->isEnabled());
    drueck(frame->update_BT);
    EXPECT_EQ(spalte(id, "kundenTelefon"), s("044 999 00 00"));
    EXPECT_EQ(Money::fromVariant(w->daten.auftragWert(id, QStringLiteral("vorgabeBetrag"))),
              Money::fromText(s("1505.50")));
    EXPECT_EQ(spalte(id, "kundenAdresse"), s("Küche AG\r\nGasse 1\r\n8000 Zürich")) << "line breaks kept";
    EXPECT_EQ(frame->main_TC->currentWidget(), frame->auswahl_TI);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_P(AuftragFrameScreen, BackStepsOutPageByPage)
{
    firma();
    const qint64 id = auftragMitItems(s("Zaun"));
    w->auftraege.setFlag(id, QStringLiteral("auftragErledigt"));
    ASSERT_TRUE(RechnungErstellen(*ls, id));
    liste(1);
    oeffne(id);
    frame->edit_TC->setCurrentWidget(frame->rechnung_TI);
    frame->rechnungs_TC->setCurrentIndex(1);
    header = s("vorher");

    EXPECT_TRUE(frame->returnPressed());
    EXPECT_EQ(frame->rechnungs_TC->currentIndex(), 0);
    EXPECT_EQ(frame->edit_TC->currentWidget(), frame->rechnung_TI);
    EXPECT_TRUE(frame->returnPressed());
    EXPECT_EQ(frame->edit_TC->currentIndex(), 0);
    EXPECT_TRUE(header.isEmpty());
    EXPECT_TRUE(frame->returnPressed());
    EXPECT_EQ(frame->main_TC->currentWidget(), frame->auswahl_TI);
    EXPECT_EQ(selectedListIndex(frame->select_LV), -1);
    EXPECT_TRUE(frame->returnPressed());
    EXPECT_EQ(frame->main_TC->currentWidget(), frame->sqlAuswahl_TI);
    EXPECT_FALSE(frame->returnPressed()) << "the start page leaves the screen";

    // An unsaved new order is dropped.
    drueck(frame->add_BT);
    host->setCurrentWidget(frame);
    frame->DBN_auftragName_Auftrag->setText(s("Verworfen"));
    EXPECT_TRUE(frame->returnPressed());
    EXPECT_EQ(frame->auftragStatus(), 2);
    EXPECT_EQ(frame->main_TC->currentWidget(), frame->sqlAuswahl_TI);
    EXPECT_EQ(w->daten.anzahl(QStringLiteral("auftraege")), 1);
}

// After an action the list is read again: an order that left the list is replaced by the
// one that takes its place; one that is still listed stays open.
TEST_P(AuftragFrameScreen, RefreshOpensTheRightOrder)
{
    const qint64 a = auftragMitItems(s("A"));
    const qint64 b = auftragMitItems(s("B"));
    liste(2);
    ASSERT_EQ(listItemCount(frame->select_LV), 2);
    selectListItem(frame->select_LV, 0, true);
    const qint64 erster = frame->auftragID();
    const qint64 zweiter = erster == a ? b : a;
    drueck(frame->abschliessen_BT);
    EXPECT_EQ(listItemCount(frame->select_LV), 1);
    EXPECT_EQ(frame->auftragID(), zweiter);
    EXPECT_EQ(frame->auftragStatus(), 8);

    liste(1);
    oeffne(zweiter);
    drueck(frame->abschliessen_BT);
    EXPECT_EQ(frame->auftragID(), zweiter) << "still listed, so still open";
    EXPECT_EQ(frame->auftragStatus(), 9);

    // The last one of a list: back to the (empty) list.
    liste(2);
    EXPECT_EQ(listItemCount(frame->select_LV), 0);
}

// Thousands of orders are listed through the model, not as one widget per row.
TEST_P(AuftragFrameScreen, LargeListUsesTheModel)
{
    w->daten.auftraege(5000, w->kunde(s("Massen AG")), s("Massen AG"), s("Auftrag"), true);
    const int widgetsBefore = int(frame->findChildren<QWidget *>().size());
    liste(1);
    // The first page at once, the rest as the list is scrolled down.
    FkListModel *model = listModel(frame->select_LV);
    EXPECT_EQ(model->rowCount(), 200);
    for (int i = 0; i < 100 && model->canFetchMore(QModelIndex()); ++i) {
        frame->select_LV->scrollToBottom();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(listItemCount(frame->select_LV), 5000);
    EXPECT_EQ(model->rowCount(), 5000);
    EXPECT_LT(int(frame->findChildren<QWidget *>().size()), widgetsBefore + 10);
    selectListItem(frame->select_LV, 4999, true);
    EXPECT_EQ(frame->auftragStatus(), 7);
    EXPECT_TRUE(frame->auftragName_Edit_LB->text().startsWith(s("Auftrag "))) << frame->auftragName_Edit_LB->text().toStdString();

    // A refresh opens the list at the picked order (a page before it and one from it on),
    // not by reading it from its start; scrolling up reads the rows before it.
    const qint64 offen = frame->auftragID();
    ASSERT_EQ(listItemKey(frame->select_LV, 4999), offen);
    frame->auftragRefresh();
    EXPECT_EQ(frame->auftragID(), offen);
    const int row = selectedListIndex(frame->select_LV);
    EXPECT_EQ(row, 200);
    EXPECT_EQ(listItemKey(frame->select_LV, row), offen);
    EXPECT_EQ(model->rowCount(), 201);
    for (int i = 0; i < 100 && model->canFetchBefore(); ++i) {
        frame->select_LV->scrollToTop();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(model->rowCount(), 5000);
    EXPECT_EQ(listItemKey(frame->select_LV, 4999), offen);
    EXPECT_EQ(selectedListIndex(frame->select_LV), 4999);

    // The search covers the rows not read yet.
    liste(1);
    EXPECT_LT(model->rowCount(), 5000);
    frame->suchen_ED->setText(s("Auftrag 4321\n"));
    ASSERT_EQ(listItemCount(frame->select_LV), 1);
    selectListItem(frame->select_LV, 0, true);
    EXPECT_TRUE(frame->auftragName_Edit_LB->text().startsWith(s("Auftrag 4321 ")))
        << frame->auftragName_Edit_LB->text().toStdString();
}

// Creating the invoice of an order deep in a long list: the order keeps its place, so only
// its row is read again (new detail text, still selected), the list is not read anew.
TEST_P(AuftragFrameScreen, InvoiceUpdatesOnlyTheOrdersRow)
{
    firma();
    const qint64 id = auftragMitItems(s("Badumbau"));
    w->auftraege.setFlag(id, QStringLiteral("auftragErledigt"));
    serie(300);
    liste(1);
    FkListModel *model = listModel(frame->select_LV);
    const int row = model->rowOfKey(id); // after all open orders
    ASSERT_GE(row, 300);
    selectListItem(frame->select_LV, row, true);
    ASSERT_EQ(frame->auftragID(), id);
    const int geladen = model->rowCount();
    int resets = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [&resets]() { ++resets; });
    drueck(frame->abschliessen_BT);
    ASSERT_EQ(frame->auftragStatus(), 10) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model->rowCount(), geladen);
    EXPECT_EQ(selectedListIndex(frame->select_LV), row);
    EXPECT_EQ(frame->auftragID(), id);
    EXPECT_TRUE(model->detailText(row).startsWith(s("Rechnung erstellt"))) << model->detailText(row).toStdString();

    // A screen reader hears the state with the row's name; the status tab names the due date.
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString name = frame->select_LV->model()->index(row, 0).data(Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(name.startsWith(s("Badumbau")) && name.contains(QStringLiteral(", Rechnung erstellt am ") + heute))
        << name.toStdString();
    EXPECT_FALSE(frame->rechnungsStand_LB->isHidden());
    EXPECT_EQ(frame->rechnungsStand_LB->text(),
              QStringLiteral("Rechnung erstellt am %1, zahlbar bis %2")
                  .arg(heute, QDate::currentDate().addDays(30).toString(QStringLiteral("dd.MM.yyyy"))));
}

// Finishing an order moves it from the open orders to the done ones, behind hundreds of
// open orders: the list opens at its new place (a page before it, one from it on) instead
// of being read from its start, and the order stays picked. The page before it holds the
// open orders that end the first group.
TEST_P(AuftragFrameScreen, StatusChangeOpensTheListAtTheNewPlace)
{
    firma();
    const qint64 id = auftragMitItems(s("Badumbau"));
    serie(450);
    liste(1);
    FkListModel *model = listModel(frame->select_LV);
    ASSERT_EQ(listItemKey(frame->select_LV, 0), id);
    selectListItem(frame->select_LV, 0, true);
    ASSERT_EQ(frame->auftragID(), id);
    int gelesen = 0;
    QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                     [&gelesen](const QModelIndex &, int first, int last) { gelesen += last - first + 1; });
    drueck(frame->abschliessen_BT);
    ASSERT_EQ(frame->auftragStatus(), 9) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(frame->auftragID(), id);
    const int row = selectedListIndex(frame->select_LV);
    ASSERT_GE(row, 0);
    EXPECT_EQ(listItemKey(frame->select_LV, row), id);
    EXPECT_EQ(row, 200);
    EXPECT_EQ(model->rowCount(), 201);
    EXPECT_EQ(gelesen, 0);
    EXPECT_TRUE(model->detailText(row).startsWith(s("Erledigt"))) << model->detailText(row).toStdString();
    EXPECT_TRUE(model->detailText(row - 1).startsWith(s("Offen"))) << model->detailText(row - 1).toStdString();
    EXPECT_TRUE(model->canFetchBefore());
    EXPECT_FALSE(model->canFetchMore(QModelIndex()));
}

bool hatDunklePixel(const QImage &bild)
{
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (qGray(bild.pixel(x, y)) < 128)
                return true;
    return false;
}

// Opening an order and creating its invoice with the list shown again take a few
// statements: each is a round trip to a cloud database, which a distant server makes the
// user wait for.
TEST_P(AuftragFrameScreen, OpenAndInvoiceTakeFewStatements)
{
    DbConnection *c = ls->auftraegeVerwaltenAlle_QY->connection();
    // The documents' statement of some 100 KB is one request too.
    const std::unique_ptr<MysqlWire> wire = amDraht(*c);
    firma();
    const qint64 id = auftragMitItems(s("Badumbau"));
    w->auftraege.setFlag(id, QStringLiteral("auftragErledigt"));
    auftragMitItems(s("Küche"));
    liste(1);
    const int row = listRow(id);
    ASSERT_GE(row, 0);
    struct Zaehler
    {
        qint64 statements, requests;
    };
    const auto stand = [&]() { return Zaehler{c->roundTrips(), wire ? wire->requests() : 0}; };
    const auto pruefen = [&](const Zaehler &vorher, const char *was) {
        const qint64 n = c->roundTrips() - vorher.statements;
        if (wire) {
            EXPECT_EQ(wire->requests() - vorher.requests, n) << was << ": requests on the wire";
        }
        return n;
    };
    Zaehler vorher = stand();
    selectListItem(frame->select_LV, row, true);
    ASSERT_EQ(frame->auftragID(), id);
    const qint64 oeffnen = pruefen(vorher, "order opened");
    vorher = stand();
    drueck(frame->abschliessen_BT);
    ASSERT_EQ(frame->auftragStatus(), 10) << messages.join(QLatin1Char('|')).toStdString();
    const qint64 rechnung = pruefen(vorher, "invoice");
    vorher = stand();
    selectListItem(frame->select_LV, listRow(id), true);
    const qint64 rechnungOeffnen = pruefen(vorher, "invoiced order opened");
    std::printf("round trips, order opened: %lld, invoice with refresh: %lld, invoiced order opened: %lld\n",
                static_cast<long long>(oeffnen), static_cast<long long>(rechnung),
                static_cast<long long>(rechnungOeffnen));
    // The record brings the company's mail address and the stored documents along. The
    // invoice reads order and company in one statement, its items in a second, writes with
    // the transaction's start in a third and commits; the list row and the record follow.
    // SQLite runs each statement and the transaction's start on its own.
    EXPECT_LE(oeffnen, 1);
    EXPECT_LE(rechnung, c->isMySql() ? 6 : 9);
    EXPECT_LE(rechnungOeffnen, 1);
    // What was read in fewer statements still shows the invoice and its QR code.
    EXPECT_FALSE(frame->rechnungs_TC->rechnung_HT->toPlainText().isEmpty());
    EXPECT_TRUE(hatDunklePixel(frame->rechnungs_TC->imgQRCode->pixmap().toImage())) << "the stored QR image is shown";
}

// A step that moves the order to another place in the list (done, and back again) costs
// on a server: the step sent with the reading of the order's new row, the list around
// that place in one statement, and the order's record; the step back reads the flags
// first. The order stays picked at its new place and shows its new status.
TEST_P(AuftragFrameScreen, StatusChangeThatMovesTheOrderTakesFewStatements)
{
    DbConnection *c = ls->auftraegeVerwaltenAlle_QY->connection();
    const std::unique_ptr<MysqlWire> wire = amDraht(*c);
    firma();
    const qint64 id = auftragMitItems(s("Badumbau"));
    for (const char *name : {"Küche", "Dach"})
        w->auftraege.setFlag(auftragMitItems(s(name)), QStringLiteral("auftragErledigt"));
    serie(5);
    liste(1);
    selectListItem(frame->select_LV, listRow(id), true);
    ASSERT_EQ(frame->auftragID(), id);
    const struct
    {
        const char *was;
        QAbstractButton *button;
        int status;
        int server; // requests at most
    } schritte[] = {{"done", frame->abschliessen_BT, 9, 3}, {"step back", frame->stepBack_BT, 8, 4}};
    for (const auto &f : schritte) {
        SCOPED_TRACE(f.was);
        const qint64 vorher = c->roundTrips();
        const qint64 vorherWire = wire ? wire->requests() : 0;
        drueck(f.button);
        ASSERT_EQ(frame->auftragStatus(), f.status) << messages.join(QLatin1Char('|')).toStdString();
        const qint64 n = c->roundTrips() - vorher;
        if (wire) {
            EXPECT_EQ(wire->requests() - vorherWire, n) << "requests on the wire";
        }
        std::printf("round trips, %s with refresh: %lld\n", f.was, static_cast<long long>(n));
        // SQLite runs the step, the row, each part of the two pages and the record on their own.
        EXPECT_LE(n, c->isMySql() ? f.server : f.server + 4);
        EXPECT_EQ(frame->auftragID(), id);
        const int row = selectedListIndex(frame->select_LV);
        ASSERT_GE(row, 0);
        EXPECT_EQ(listItemKey(frame->select_LV, row), id);
        EXPECT_EQ(listItemCount(frame->select_LV), 8) << "each order once";
        EXPECT_TRUE(listItemDetail(frame->select_LV, row).startsWith(f.status == 9 ? s("Erledigt") : s("Offen")))
            << listItemDetail(frame->select_LV, row).toStdString();
    }
    EXPECT_EQ(w->daten.anzahlWo(QStringLiteral("auftraege"), {{QStringLiteral("auftragErledigt"), 1}}), 2);
}

// A step the database refuses is not shown as done: its error is shown, the order keeps
// its status in the database, on its page and in the list.
TEST_P(AuftragFrameScreen, RefusedStepShowsItsErrorAndChangesNothing)
{
    firma();
    const qint64 id = auftragMitItems(s("Badumbau"));
    serie(3);
    liste(1);
    selectListItem(frame->select_LV, listRow(id), true);
    ASSERT_EQ(frame->auftragStatus(), 8);
    const QString zeileVorher = listItemDetail(frame->select_LV, listRow(id));
    w->fehlerAusloesen(QStringLiteral("auftraege"), TestDaten::Ereignis::Update);
    messages.clear();
    drueck(frame->abschliessen_BT);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(s("erzwungen"))) << messages.first().toStdString();
    EXPECT_EQ(frame->auftragStatus(), 8);
    EXPECT_EQ(spalte(id, "auftragErledigt"), s("0"));
    EXPECT_EQ(listItemDetail(frame->select_LV, listRow(id)), zeileVorher);
}

// The invoice tab takes its documents from the order's record; a document stored twice
// (left by an interrupted older version) is not guessed at: that page stays empty, the
// others show.
TEST_P(AuftragFrameScreen, DocumentStoredTwiceIsNotShown)
{
    firma();
    const qint64 id = auftragMitItems(s("Doppelt"));
    w->auftraege.setFlag(id, QStringLiteral("auftragErledigt"));
    ASSERT_TRUE(RechnungErstellen(*ls, id));
    liste(1);
    selectListItem(frame->select_LV, listRow(id), true);
    ASSERT_FALSE(frame->rechnungs_TC->rechnung_HT->toPlainText().isEmpty());
    w->dokument(id, QStringLiteral("HTML"));
    selectListItem(frame->select_LV, listRow(id), true);
    EXPECT_TRUE(frame->rechnungs_TC->rechnung_HT->toPlainText().isEmpty());
    EXPECT_FALSE(frame->rechnungs_TC->qrMemo_MM->toPlainText().isEmpty());
    EXPECT_TRUE(hatDunklePixel(frame->rechnungs_TC->imgQRCode->pixmap().toImage()));
}

// Every visible input and every icon-only button has a name for assistive technology,
// on every page and tab of the screen.
TEST_P(AuftragFrameScreen, EveryInputIsNamed)
{
    firma();
    const qint64 id = auftragMitItems(s("Benannt"));
    w->auftraege.setFlag(id, QStringLiteral("auftragErledigt"));
    ASSERT_TRUE(RechnungErstellen(*ls, id));
    auto pruefe = [this](const char *wo) {
        for (QWidget *c : frame->findChildren<QWidget *>()) {
            if (!c->isVisible())
                continue;
            auto *button = qobject_cast<QAbstractButton *>(c);
            const bool input = qobject_cast<QLineEdit *>(c) || qobject_cast<QPlainTextEdit *>(c)
                               || qobject_cast<QComboBox *>(c) || qobject_cast<QDateEdit *>(c)
                               || qobject_cast<QListView *>(c) || qobject_cast<QTextBrowser *>(c)
                               || qobject_cast<FkSwitch *>(c) || (button && button->text().isEmpty());
            if (!input || qobject_cast<QTabBar *>(c->parentWidget()))
                continue;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << wo << ": " << c->metaObject()->className() << " "
                                                                << c->objectName().toStdString();
        }
    };
    pruefe("start");
    liste(1);
    pruefe("list");
    oeffne(id);
    for (int tab = 0; tab < frame->edit_TC->count(); ++tab) {
        frame->edit_TC->setCurrentIndex(tab);
        pruefe("edit");
    }
    for (int tab = 0; tab < frame->rechnungs_TC->count(); ++tab) {
        frame->rechnungs_TC->setCurrentIndex(tab);
        pruefe("invoice");
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AuftragFrameScreen,
                         ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                                            ::testing::Bool()),
                         auftragFrameParamName);

} // namespace
