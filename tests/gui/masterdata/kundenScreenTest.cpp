/*
 * Tests the customer screen in each mode that KUNDEN_TOOLS_MODES yields. In form mode the widgets
 * are edited directly. In HTML mode the edit panel is shown and a field link opens the shared
 * single-field editor. The KundenScreen helpers read and change customer rows through TestDaten,
 * and send each edit to the panel that holds its field. The tests pick, add, edit, save and delete
 * customers, then check stored columns, list contents, status texts and back navigation. They also
 * cover validation, delete confirmations, document language and profile default texts.
 * KundenKeyboard walks the same flows by keyboard alone and checks accessible names and the Tab
 * order.
 */
#include "tests/gui/masterdata/kundenToolsFixture.h"

#include "app/editPartFrame.h"
#include "app/mainMenu.h"
#include "data/dbQuery.h"
#include "gui/masterdata/kundenFrame.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/dbBinding.h"
#include "gui/ui/fkHtmlPanel.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/listHelpers.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

class KundenScreen : public KundenToolsShell
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, because ls() and the window exist only after it.
        KundenToolsShell::SetUp();
        // Form mode reaches the single-field editor by a click only with this flag.
        ls().easyEnter = true;
    }

    // Rows are looked up by name alone, so each test gives its customers distinct names.
    QString kundeText(const QString &name, const QString &column)
    {
        return kundeWert(name, column).toString();
    }
    QVariant kundeWert(const QString &name, const QString &column)
    {
        return daten().wert(QStringLiteral("kunden"), column, {{QStringLiteral("name"), name}});
    }
    // Changes columns of every customer (of the one of that name).
    void kundenAendern(const TestDaten::Felder &werte, const QString &name = QString())
    {
        // The default QString() is null, so no filter is passed and every customer row changes. A
        // non-null name restricts the change to the rows with that name.
        daten().aendern(QStringLiteral("kunden"), werte,
                        name.isNull() ? TestDaten::Felder{}
                                      : TestDaten::Felder{{QStringLiteral("name"), name}});
    }
    int kundenCount() { return int(daten().anzahl(QStringLiteral("kunden"))); }
    // The panel of the inner tab that holds field n.
    FkHtmlPanel *panelOf(int feld)
    {
        // Fields 13, 5, 6, 7, 10, 11 and 14 sit on the invoice-information tab, and all others on
        // the main panel. For example, edit(13, ...) for the language goes to
        // RechnungsInfo_EDIT_HTML, and edit(3, ...) for the phone goes to kunden_EDIT_HTML.
        Tkunden_Frame *k = kunden();
        return QList<int>{13, 5, 6, 7, 10, 11, 14}.contains(feld) ? k->RechnungsInfo_EDIT_HTML : k->kunden_EDIT_HTML;
    }
    void edit(int feld, const QVariant &value) { editFeld(kunden(), panelOf(feld), feld, value); }
};

TEST_P(KundenScreen, ListPickEditSaveAndBack)
{
    addKunde(QStringLiteral("D'Amico"), QStringLiteral("Via Roma 1\n6900 Lugano"));
    addKunde(QStringLiteral("Müller & Söhne"), QStringLiteral("Bahnhofstrasse 5\n8001 Zürich"));
    Tkunden_Frame *k = openKunden();
    // The list must hold exactly the two customers added, and it is still the visible page.
    ASSERT_EQ(listItemCount(k->select_LV), 2);
    EXPECT_EQ(k->main_TC->currentWidget(), k->auswahl_TI);
    const int row = listRow(k->select_LV, QStringLiteral("Müller & Söhne"));
    // Each list entry's detail holds the stored address followed by the pending and total order
    // counts, both 0 here.
    EXPECT_EQ(listItemDetail(k->select_LV, row),
              QStringLiteral("Bahnhofstrasse 5\n8001 Zürich\n  Pendente Aufträge = 0\n  Gesamt Aufträge = 0"));

    // Picking a customer switches to the edit page. Update stays disabled until a field changes.
    pick(k->select_LV, QStringLiteral("Müller & Söhne"));
    EXPECT_EQ(k->main_TC->currentWidget(), k->editData_TI);
    EXPECT_EQ(k->kundenName_LB->text(), QStringLiteral("Müller & Söhne, Items = 0"));
    EXPECT_EQ(k->DBN_adresse_Kunde->toPlainText(), QStringLiteral("Bahnhofstrasse 5\n8001 Zürich"));
    // The QR label joins the address lines with " · " and ends with the country. The label is
    // visible for a complete address.
    EXPECT_EQ(k->adresseQr_LB->text(), QStringLiteral("Für die QR-Rechnung: Bahnhofstrasse 5 · 8001 Zürich · CH"));
    EXPECT_FALSE(k->adresseQr_LB->isHidden());
    EXPECT_FALSE(k->update_BT->isEnabled());
    // In form mode the HTML panel is hidden and the widget panel is shown. In HTML mode it is the
    // other way round.
    EXPECT_EQ(k->kunden_EDIT_HTML->isHidden(), formMode());
    EXPECT_EQ(k->kunden_EDIT_PNL->isHidden(), !formMode());
    if (!formMode()) {
        const QString html = k->kunden_EDIT_HTML->toHtml();
        // The HTML escapes the ampersand, while the plain text keeps the address line break.
        EXPECT_TRUE(html.contains(QStringLiteral("Müller &amp; Söhne")));
        EXPECT_TRUE(k->kunden_EDIT_HTML->toPlainText().contains(QStringLiteral("Bahnhofstrasse 5\n8001 Zürich")));
        EXPECT_TRUE(k->kunden_EDIT_HTML->toPlainText().contains(QStringLiteral("Erstellt am 20")));
    }

    // Three fields on both tabs are changed, 3 and 2 on the main panel and 6 on the invoice tab. A
    // single save must store all of them.
    edit(3, QStringLiteral("044 123 45 67"));
    edit(2, QStringLiteral("Bahnhofstrasse 7\n8001 Zürich"));
    edit(6, QStringLiteral("Zahlbar innert 30 Tagen"));
    EXPECT_TRUE(k->update_BT->isEnabled());
    if (!formMode()) {
        EXPECT_TRUE(k->kunden_EDIT_HTML->toPlainText().contains(QStringLiteral("044 123 45 67")));
    }
    k->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(kundeText(QStringLiteral("Müller & Söhne"), QStringLiteral("telefon")), QStringLiteral("044 123 45 67"));
    // Stored with CR LF like the company's address, whatever the memo delivers.
    EXPECT_EQ(kundeText(QStringLiteral("Müller & Söhne"), QStringLiteral("adresse")),
              QStringLiteral("Bahnhofstrasse 7\r\n8001 Zürich"));
    EXPECT_EQ(kundeText(QStringLiteral("Müller & Söhne"), QStringLiteral("endText")),
              QStringLiteral("Zahlbar innert 30 Tagen"));
    // The other customer is untouched.
    EXPECT_EQ(kundeText(QStringLiteral("D'Amico"), QStringLiteral("telefon")), QStringLiteral("044 000 00 00"));
    // After the save the screen stays on the edit page, returns to the first inner tab and
    // disables Update again.
    EXPECT_EQ(k->main_TC->currentWidget(), k->editData_TI);
    EXPECT_EQ(k->status_LB->text(), QStringLiteral("Müller & Söhne geändert"));
    EXPECT_EQ(k->edit_TC->currentIndex(), 0);
    EXPECT_FALSE(k->update_BT->isEnabled());
    EXPECT_EQ(k->DBN_telefon_Kunde->text(), QStringLiteral("044 123 45 67"));

    // The first back returns to the customer list. The second leaves the customers for the
    // functions menu and resets the window's status text.
    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    EXPECT_EQ(k->main_TC->currentWidget(), k->auswahl_TI);
    w->zurueck_BT->click();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    EXPECT_EQ(w->status_LB->text(), QStringLiteral("fakturo"));
}

TEST_P(KundenScreen, SavingWithAFilteredListKeepsTheSameCustomer)
{
    addKunde(QStringLiteral("Anna Bär"), QStringLiteral("Dorf 1"));
    addKunde(QStringLiteral("Zora Zeller"), QStringLiteral("Dorf 2"));
    Tkunden_Frame *k = openKunden();
    // The search narrows the list to one entry. After the save, the screen must still show Zora
    // Zeller and not whichever row the unfiltered list holds at that position.
    k->suche_ED->setText(QStringLiteral("Zeller"));
    ASSERT_EQ(listItemCount(k->select_LV), 1);
    pick(k->select_LV, QStringLiteral("Zora Zeller"));
    edit(3, QStringLiteral("079 111 22 33"));
    k->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(k->DBN_name_Kunde->text(), QStringLiteral("Zora Zeller"));
    EXPECT_EQ(k->kundenName_LB->text(), QStringLiteral("Zora Zeller, Items = 0"));
    EXPECT_EQ(kundeText(QStringLiteral("Anna Bär"), QStringLiteral("telefon")), QStringLiteral("044 000 00 00"));
}

TEST_P(KundenScreen, NewCustomerStartsEmptyOnTheFirstTabAndIsInserted)
{
    // The template customer is given an e-mail address and numbering, and is left on tab 1. The
    // new customer must then start without either value and on tab 0.
    addKunde(QStringLiteral("Vorlage AG"), QStringLiteral("Hauptstrasse 1\n3000 Bern"));
    kundenAendern({{QStringLiteral("email"), QStringLiteral("vorlage@example.ch")},
                   {QStringLiteral("rechnungNummerieren"), 1}});
    Tkunden_Frame *k = openKunden();
    pick(k->select_LV, QStringLiteral("Vorlage AG"));
    k->edit_TC->setCurrentIndex(1);
    w->zurueck_BT->click();

    k->add_BT->click();
    EXPECT_EQ(k->kundenName_LB->text(), QStringLiteral("Neuer Kunde Erstellen"));
    EXPECT_TRUE(k->DBN_name_Kunde->isEnabled());
    EXPECT_TRUE(k->delete_BT->isHidden());
    EXPECT_EQ(k->edit_TC->currentIndex(), 0);
    EXPECT_TRUE(k->DBN_adresse_Kunde->toPlainText().isEmpty());
    EXPECT_TRUE(k->DBN_email_Kunde->text().isEmpty());
    EXPECT_TRUE(k->DBN_grussText_kunde->toPlainText().isEmpty());
    EXPECT_FALSE(k->DBN_rechnungNummerieren_Kunde->isChecked());
    EXPECT_TRUE(k->adresseQr_LB->text().isEmpty());
    // A German postcode and town make the QR label warn, with text beginning "Achtung". The Swiss
    // address that follows replaces that address.
    k->DBN_adresse_Kunde->setPlainText(QStringLiteral("Gasthaus Seeblick\nSeestraße 5\n78462 Konstanz"));
    EXPECT_TRUE(k->adresseQr_LB->text().startsWith(QStringLiteral("Achtung"))) << k->adresseQr_LB->text().toStdString();
    k->DBN_adresse_Kunde->setPlainText(QStringLiteral("Luca D'Amico\nSeeweg 3\n6003 Luzern"));
    if (formMode()) {
        EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
        k->DBN_name_Kunde->setText(QStringLiteral("D'Amico & Co"));
    } else {
        // HTML mode asks for the name at once.
        ASSERT_EQ(currentTab(), QStringLiteral("edit_TI"));
        EXPECT_EQ(w->editPart()->fieldID(), 1);
        EXPECT_EQ(w->anzeige1_LB->text(), QStringLiteral("Neuer Kunde Erstellen"));
        w->editPart()->edit_ED->setText(QStringLiteral("D'Amico & Co"));
        w->editPart()->ok_BTClick();
        EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
        // For a new customer the name stays editable, so its link is offered.
        EXPECT_TRUE(k->kunden_EDIT_HTML->feldLinks().contains(1));
    }
    k->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(kundenCount(), 2);
    EXPECT_EQ(kundeText(QStringLiteral("D'Amico & Co"), QStringLiteral("adresse")),
              QStringLiteral("Luca D'Amico\r\nSeeweg 3\r\n6003 Luzern"));
    // The new row's owner is the session user.
    EXPECT_EQ(kundeText(QStringLiteral("D'Amico & Co"), QStringLiteral("adminOwner")), ls().user);
    EXPECT_TRUE(kundeText(QStringLiteral("D'Amico & Co"), QStringLiteral("email")).isEmpty());
    EXPECT_EQ(kundeText(QStringLiteral("D'Amico & Co"), QStringLiteral("rechnungNummerieren")), QStringLiteral("0"));
    EXPECT_EQ(k->main_TC->currentWidget(), k->auswahl_TI);
    EXPECT_EQ(k->main_status_LB->text(), QStringLiteral("D'Amico & Co eingefügt"));
    EXPECT_EQ(listItemCount(k->select_LV), 2);
}

// The language of a customer's documents: chosen by its name, stored as its code,
// German for customers stored without one and for new customers.
TEST_P(KundenScreen, LanguageChosenByNameStoredAsCode)
{
    // Dubois gets a null language and Rossi the code "it". The combo box lists the display names
    // in a fixed order and carries the accessible name Sprache.
    addKunde(QStringLiteral("Dubois Sàrl"), QStringLiteral("Rue du Lac 1\n1003 Lausanne"));
    addKunde(QStringLiteral("Rossi SA"), QStringLiteral("Via Nassa 5\n6900 Lugano"));
    kundenAendern({{QStringLiteral("sprache"), QVariant()}}, QStringLiteral("Dubois Sàrl"));
    kundenAendern({{QStringLiteral("sprache"), QStringLiteral("it")}}, QStringLiteral("Rossi SA"));
    Tkunden_Frame *k = openKunden();
    QStringList shown;
    for (int i = 0; i < k->DBN_sprache_Kunde->count(); ++i)
        shown << k->DBN_sprache_Kunde->itemText(i);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("Français"), QStringLiteral("Italiano"),
                                  QStringLiteral("English")}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(k->DBN_sprache_Kunde)->text(QAccessible::Name),
              QStringLiteral("Sprache"));

    pick(k->select_LV, QStringLiteral("Rossi SA"));
    EXPECT_EQ(k->DBN_sprache_Kunde->currentText(), QStringLiteral("Italiano"));
    w->zurueck_BT->click();
    pick(k->select_LV, QStringLiteral("Dubois Sàrl"));
    // A null code is shown as Deutsch. Loading it must not count as a change, so Update stays
    // disabled.
    EXPECT_EQ(k->DBN_sprache_Kunde->currentText(), QStringLiteral("Deutsch"));
    EXPECT_FALSE(k->update_BT->isEnabled());
    // The language is chosen by its display name, and the save stores the code "fr". Rossi's "it"
    // stays untouched.
    edit(13, QStringLiteral("Français"));
    if (!formMode()) {
        EXPECT_TRUE(k->RechnungsInfo_EDIT_HTML->toPlainText().contains(QStringLiteral("Français")));
    }
    k->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kundeText(QStringLiteral("Dubois Sàrl"), QStringLiteral("sprache")), QStringLiteral("fr"));
    EXPECT_EQ(kundeText(QStringLiteral("Rossi SA"), QStringLiteral("sprache")), QStringLiteral("it"));
    w->zurueck_BT->click();
    pick(k->select_LV, QStringLiteral("Dubois Sàrl"));
    EXPECT_EQ(k->DBN_sprache_Kunde->currentText(), QStringLiteral("Français"));
    w->zurueck_BT->click();

    // A new customer right after a French one starts in German.
    k->add_BT->click();
    EXPECT_EQ(k->DBN_sprache_Kunde->currentText(), QStringLiteral("Deutsch"));
    if (formMode()) {
        k->DBN_name_Kunde->setText(QStringLiteral("Neu AG"));
    } else {
        w->editPart()->edit_ED->setText(QStringLiteral("Neu AG"));
        w->editPart()->ok_BTClick();
    }
    k->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kundeText(QStringLiteral("Neu AG"), QStringLiteral("sprache")), QStringLiteral("de"));
}

// The company profile's texts per language: a new customer starts with the German ones,
// choosing a language swaps texts still holding a default, and what the user typed stays.
TEST_P(KundenScreen, ProfileDefaultTextsFollowTheLanguageButNeverReplaceTypedText)
{
    // The profile texts are written only into the session user's company row. No German end text
    // is set, so a new customer's end text starts empty. The German greeting is stored with "\r\n"
    // and is shown with "\n".
    daten().aendern(QStringLiteral("mandant"),
                    {{QStringLiteral("anredeTextDe"), QStringLiteral("Sehr geehrte Damen und Herren")},
                     {QStringLiteral("grussTextDe"), QStringLiteral("Freundliche Grüsse\r\nMuster AG")},
                     {QStringLiteral("anredeTextFr"), QStringLiteral("Madame, Monsieur,")},
                     {QStringLiteral("endTextFr"), QStringLiteral("Merci de votre confiance.")},
                     {QStringLiteral("grussTextFr"), QStringLiteral("Meilleures salutations")}},
                    {{QStringLiteral("user"), ls().user}});
    addKunde(QStringLiteral("Rossi SA"), QStringLiteral("Via Nassa 5\n6900 Lugano"));
    kundenAendern({{QStringLiteral("anredeText"), QStringLiteral("Caro Mario")},
                   {QStringLiteral("sprache"), QStringLiteral("de")}});
    Tkunden_Frame *k = openKunden();

    k->add_BT->click();
    if (formMode()) {
        k->DBN_name_Kunde->setText(QStringLiteral("Dubois Sàrl"));
    } else {
        w->editPart_Frame->edit_ED->setText(QStringLiteral("Dubois Sàrl"));
        w->editPart_Frame->ok_BTClick();
    }
    EXPECT_EQ(k->DBN_anredeText_Kunde->toPlainText(), QStringLiteral("Sehr geehrte Damen und Herren"));
    EXPECT_EQ(k->DBN_endText_Kunde->toPlainText(), QString());
    EXPECT_EQ(k->DBN_grussText_kunde->toPlainText(), QStringLiteral("Freundliche Grüsse\nMuster AG"));
    // The salutation is typed before the language changes to French. The typed salutation stays,
    // while the end text and the greeting, which still hold defaults or nothing, take the French
    // defaults.
    edit(5, QStringLiteral("Chère Madame Dubois,"));
    edit(13, QStringLiteral("Français"));
    EXPECT_EQ(k->DBN_anredeText_Kunde->toPlainText(), QStringLiteral("Chère Madame Dubois,"));
    EXPECT_EQ(k->DBN_endText_Kunde->toPlainText(), QStringLiteral("Merci de votre confiance."));
    EXPECT_EQ(k->DBN_grussText_kunde->toPlainText(), QStringLiteral("Meilleures salutations"));
    if (!formMode()) {
        EXPECT_TRUE(k->RechnungsInfo_EDIT_HTML->toPlainText().contains(QStringLiteral("Meilleures salutations")));
    }
    k->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kundeText(QStringLiteral("Dubois Sàrl"), QStringLiteral("sprache")), QStringLiteral("fr"));
    EXPECT_EQ(kundeText(QStringLiteral("Dubois Sàrl"), QStringLiteral("anredeText")), QStringLiteral("Chère Madame Dubois,"));
    EXPECT_EQ(kundeText(QStringLiteral("Dubois Sàrl"), QStringLiteral("endText")), QStringLiteral("Merci de votre confiance."));

    // An existing customer: loading it changes nothing; Italian has no defaults, so the
    // German greeting goes and the typed salutation stays.
    kundenAendern({{QStringLiteral("grussText"), QStringLiteral("Freundliche Grüsse\nMuster AG")}},
                  QStringLiteral("Rossi SA"));
    k->kundenRefresh();
    pick(k->select_LV, QStringLiteral("Rossi SA"));
    EXPECT_EQ(k->DBN_anredeText_Kunde->toPlainText(), QStringLiteral("Caro Mario"));
    EXPECT_FALSE(k->update_BT->isEnabled());
    edit(13, QStringLiteral("Italiano"));
    EXPECT_EQ(k->DBN_anredeText_Kunde->toPlainText(), QStringLiteral("Caro Mario"));
    EXPECT_EQ(k->DBN_grussText_kunde->toPlainText(), QString());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(KundenScreen, EmptyNameIsRefusedAndNothingWritten)
{
    Tkunden_Frame *k = openKunden();
    k->add_BT->click();
    // In HTML mode, back leaves the name editor with the name still empty.
    if (!formMode())
        w->zurueck_BT->click(); // abandons the name editor
    EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    // Update is enabled by hand so the click reaches the name check. The check refuses with one
    // message, writes no row and stays on the edit page.
    k->update_BT->setEnabled(true);
    k->update_BT->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Kundenname darf nicht leer sein")});
    EXPECT_EQ(kundenCount(), 0);
    EXPECT_EQ(k->main_TC->currentWidget(), k->editData_TI);
}

TEST_P(KundenScreen, NumberingSwitchOnWithEmptyNextNumberStoresOne)
{
    addKunde(QStringLiteral("Nummeriert"));
    addKunde(QStringLiteral("Ohne Nummer"));
    Tkunden_Frame *k = openKunden();
    pick(k->select_LV, QStringLiteral("Nummeriert"));
    EXPECT_FALSE(k->DBN_rechnungNummerieren_Kunde->isChecked());
    // Turning numbering on while the next number is empty stores 1, and the field on the screen
    // shows 1 as well.
    edit(10, true);
    k->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kundeText(QStringLiteral("Nummeriert"), QStringLiteral("rechnungNummerieren")), QStringLiteral("1"));
    EXPECT_EQ(kundeText(QStringLiteral("Nummeriert"), QStringLiteral("rechnungsNextNummer")), QStringLiteral("1"));
    EXPECT_EQ(k->DBN_rechnungsNextNummer_Kunde->text(), QStringLiteral("1"));

    // Switch off: the empty number stays empty.
    w->zurueck_BT->click();
    pick(k->select_LV, QStringLiteral("Ohne Nummer"));
    // Only the info field changes here, with numbering left off. The empty next number must stay
    // NULL and not become 0 or 1.
    edit(12, QStringLiteral("Stammkunde"));
    k->update_BT->click();
    EXPECT_TRUE(kundeWert(QStringLiteral("Ohne Nummer"), QStringLiteral("rechnungsNextNummer")).isNull());
    EXPECT_EQ(kundeText(QStringLiteral("Ohne Nummer"), QStringLiteral("info")), QStringLiteral("Stammkunde"));
}

// A customer's own payment term: whole days 0..365, empty for the company's; anything
// else is refused with a German message and nothing is written.
TEST_P(KundenScreen, PaymentTermIsWholeDaysOrEmpty)
{
    addKunde(QStringLiteral("Frist AG"));
    Tkunden_Frame *k = openKunden();
    pick(k->select_LV, QStringLiteral("Frist AG"));
    const auto frist = [&]() {
        return kundeWert(QStringLiteral("Frist AG"), QStringLiteral("zahlungsfrist"));
    };
    // NULL means the company's payment term applies.
    EXPECT_TRUE(frist().isNull());
    edit(14, QStringLiteral("45"));
    k->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(frist().toInt(), 45);

    // "366" is above the range, "-1" below it, "10.5" is not whole and "zwei" is not a number.
    // Each case must produce one message and keep 45. The info edit made alongside must not be
    // stored either, so the whole save is refused.
    for (const char *falsch : {"366", "-1", "10.5", "zwei"}) {
        messages.clear();
        edit(14, QString::fromUtf8(falsch));
        edit(12, QStringLiteral("geändert"));
        // Update is forced on so that every attempt reaches validation, whatever state the
        // previous refusal left the button in.
        k->update_BT->setEnabled(true);
        k->update_BT->click();
        ASSERT_EQ(messages.size(), 1) << falsch;
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Zahlungsfrist (Tage): Bitte eine ganze Zahl")))
            << messages.first().toStdString();
        EXPECT_EQ(frist().toInt(), 45) << falsch;
        EXPECT_NE(kundeText(QStringLiteral("Frist AG"), QStringLiteral("info")), QStringLiteral("geändert"));
    }

    messages.clear();
    // An empty entry clears the column back to NULL rather than storing 0.
    edit(14, QString());
    k->update_BT->setEnabled(true);
    k->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(frist().isNull()) << "empty: the company's term applies";
}

TEST_P(KundenScreen, DeleteAsksAndRunsOnlyOnYes)
{
    addKunde(QStringLiteral("Weg AG"));
    addKunde(QStringLiteral("Bleibt GmbH"));
    Tkunden_Frame *k = openKunden();
    pick(k->select_LV, QStringLiteral("Weg AG"));
    ASSERT_FALSE(k->delete_BT->isHidden());

    // With No, the question is recorded with its title and the customer's name, and both rows
    // remain. With Yes, exactly one row goes, the screen returns to the list and the status names
    // the deleted customer.
    ConfirmDialog::setAutoAnswer(false);
    k->delete_BT->click();
    EXPECT_EQ(ConfirmDialog::asked(), QStringList{QStringLiteral("Lösch bestätigen|Soll Kunde Weg AG gelöscht werden?")});
    EXPECT_EQ(kundenCount(), 2);

    ConfirmDialog::setAutoAnswer(true);
    k->delete_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kundenCount(), 1);
    EXPECT_EQ(kundeText(QStringLiteral("Bleibt GmbH"), QStringLiteral("name")), QStringLiteral("Bleibt GmbH"));
    EXPECT_EQ(k->main_TC->currentWidget(), k->auswahl_TI);
    EXPECT_EQ(k->main_status_LB->text(), QStringLiteral("Kunde Weg AG gelöscht"));
    EXPECT_EQ(listItemCount(k->select_LV), 1);
}

TEST_P(KundenScreen, CustomerUsedByAnOrderHasNoDeleteButtonAndCannotBeRenamed)
{
    addKunde(QStringLiteral("Stamm & Co"), QStringLiteral("Weg 1"));
    // An order that uses the customer raises Items to 1, hides Delete and disables the name.
    const qint64 order = addOrder(QStringLiteral("Stamm & Co"), QStringLiteral("Weg 1"));
    Tkunden_Frame *k = openKunden();
    pick(k->select_LV, QStringLiteral("Stamm & Co"));
    EXPECT_EQ(k->kundenName_LB->text(), QStringLiteral("Stamm & Co, Items = 1"));
    EXPECT_TRUE(k->delete_BT->isHidden());
    EXPECT_FALSE(k->DBN_name_Kunde->isEnabled());
    if (!formMode()) {
        // In HTML mode the name has no link, while the address keeps one. Fields 8 and 9 are shown
        // without links.
        EXPECT_FALSE(k->kunden_EDIT_HTML->feldLinks().contains(1));
        EXPECT_TRUE(k->kunden_EDIT_HTML->feldLinks().contains(2));
        // Owner and group are shown, not offered for editing.
        EXPECT_FALSE(k->kunden_EDIT_HTML->feldLinks().contains(8));
        EXPECT_FALSE(k->kunden_EDIT_HTML->feldLinks().contains(9));
        EXPECT_TRUE(k->kunden_EDIT_HTML->toPlainText().contains(QStringLiteral("Stamm & Co")));
    } else {
        // In form mode a click on the disabled name must not open the editor.
        QTest::mouseClick(k->DBN_name_Kunde, Qt::LeftButton);
        EXPECT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    }

    // Once the order is gone and the screen opened again, the button is back.
    daten().loeschen(QStringLiteral("auftraege"), {{QStringLiteral("auftragID"), order}});
    // Two backs leave the customers, and reopening reads the order counts again, so Delete returns
    // once the order is gone.
    w->zurueck_BT->click();
    w->zurueck_BT->click();
    openKunden();
    pick(k->select_LV, QStringLiteral("Stamm & Co"));
    EXPECT_FALSE(k->delete_BT->isHidden());
}

TEST_P(KundenScreen, DeletingACustomerAnOrderStartedUsingWarnsAndKeepsTheOrdersCopy)
{
    addKunde(QStringLiteral("Spät AG"), QStringLiteral("Gasse 3\n4000 Basel"));
    Tkunden_Frame *k = openKunden();
    pick(k->select_LV, QStringLiteral("Spät AG"));
    ASSERT_FALSE(k->delete_BT->isHidden());
    // An order is written after the list was read (another session, the cloud).
    const qint64 order = addOrder(QStringLiteral("Spät AG"), QStringLiteral("Gasse 3\n4000 Basel"));

    ConfirmDialog::setAutoAnswer(true);
    k->delete_BT->click();
    ASSERT_EQ(ConfirmDialog::asked().size(), 1);
    EXPECT_TRUE(ConfirmDialog::asked().first().startsWith(QStringLiteral("Lösch bestätigen|1 Auftrag verwendet diesen Kunden")))
        << ConfirmDialog::asked().first().toStdString();
    EXPECT_EQ(kundenCount(), 0);
    EXPECT_EQ(daten().auftragSpalte(order, QStringLiteral("kundenName")), QStringLiteral("Spät AG"));
    EXPECT_EQ(daten().auftragSpalte(order, QStringLiteral("kundenAdresse")),
              QStringLiteral("Gasse 3\n4000 Basel"));
}

TEST_P(KundenScreen, OwnerOutsideTheSessionListSurvivesASave)
{
    // Visible through the group, owned by someone the users list does not offer.
    addKunde(QStringLiteral("Fremd AG"), QStringLiteral("Weg 9"), QStringLiteral("anna"));
    Tkunden_Frame *k = openKunden();
    pick(k->select_LV, QStringLiteral("Fremd AG"));
    edit(3, QStringLiteral("031 000 11 22"));
    k->update_BT->click();
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kundeText(QStringLiteral("Fremd AG"), QStringLiteral("adminOwner")), QStringLiteral("anna"));
    EXPECT_EQ(kundeText(QStringLiteral("Fremd AG"), QStringLiteral("telefon")), QStringLiteral("031 000 11 22"));
}

TEST_P(KundenScreen, HelpOverlaysTheTabUntilBack)
{
    addKunde(QStringLiteral("Hilfe AG"));
    Tkunden_Frame *k = openKunden();
    pick(k->select_LV, QStringLiteral("Hilfe AG"));
    // On tab 1 the help replaces the invoice panel. Back closes the help and shows the panel
    // again, without leaving the edit page.
    k->edit_TC->setCurrentIndex(1);
    k->item_hilfe_BT->click();
    EXPECT_FALSE(k->RechnungsInfo_HELP_HTML->isHidden());
    EXPECT_TRUE(k->RechnungsInfo_PNL->isHidden());
    EXPECT_TRUE(k->RechnungsInfo_HELP_HTML->toPlainText().contains(QStringLiteral("Rechnung Information")));
    w->zurueck_BT->click();
    EXPECT_TRUE(k->RechnungsInfo_HELP_HTML->isHidden());
    EXPECT_FALSE(k->RechnungsInfo_PNL->isHidden());
    EXPECT_EQ(k->main_TC->currentWidget(), k->editData_TI);
}

INSTANTIATE_TEST_SUITE_P(Modes, KundenScreen, KUNDEN_TOOLS_MODES);

// Keyboard only: menu, list, edit link, editor with Enter and Escape.
class KundenKeyboard : public KundenToolsShell
{
};

// Tab through the panel until the link of the field has the focus.
bool focusLink(FkHtmlPanel *panel, int feld)
{
    // Presses Tab up to 40 times. The link counts as reached when the cursor's anchor, or the HTML
    // of the selected fragment, holds "feld:<n>". Returns false if neither happens within those
    // steps.
    panel->setFocus();
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(panel, Qt::Key_Tab);
        if (panel->textCursor().charFormat().anchorHref() == QStringLiteral("feld:%1").arg(feld) ||
            panel->textCursor().selection().toHtml().contains(QStringLiteral("feld:%1").arg(feld)))
            return true;
    }
    return false;
}

TEST_P(KundenKeyboard, OpenEditWithEnterAbandonWithEscape)
{
    addKunde(QStringLiteral("Tastatur AG"), QStringLiteral("Weg 1"));
    QListWidget *menu = w->mainMenu->auswahl_LBX;
    // From row 0, two Down presses select the third menu entry, and Return opens the customers.
    menu->setCurrentRow(0);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_EQ(currentTab(), QStringLiteral("kunden_TI"));
    Tkunden_Frame *k = kunden();

    // The list holds one customer, so Down and Return pick it.
    QTest::keyClick(k->select_LV, Qt::Key_Down);
    QTest::keyClick(k->select_LV, Qt::Key_Return);
    ASSERT_EQ(k->main_TC->currentWidget(), k->editData_TI);
    ASSERT_EQ(k->DBN_name_Kunde->text(), QStringLiteral("Tastatur AG"));

    if (formMode()) {
        // Form mode: the field itself is typed into.
        k->DBN_telefon_Kunde->setFocus();
        // Ctrl+A selects the existing text, so the typed number replaces it instead of being
        // appended.
        QTest::keyClick(k->DBN_telefon_Kunde, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(k->DBN_telefon_Kunde, QStringLiteral("061 222 33 44"));
    } else {
        auto openEditor = [&](int feld) {
            ASSERT_TRUE(focusLink(k->kunden_EDIT_HTML, feld)) << feld;
            QTest::keyClick(k->kunden_EDIT_HTML, Qt::Key_Return);
            ASSERT_EQ(currentTab(), QStringLiteral("edit_TI"));
        };
        openEditor(3);
        QLineEdit *ed = w->editPart()->edit_ED;
        ed->selectAll();
        QTest::keyClicks(ed, QStringLiteral("061 222 33 44"));
        // Return accepts the editor's value and writes it into the phone field.
        QTest::keyClick(ed, Qt::Key_Return);
        ASSERT_EQ(currentTab(), QStringLiteral("kunden_TI"));
        EXPECT_EQ(k->DBN_telefon_Kunde->text(), QStringLiteral("061 222 33 44"));

        openEditor(4);
        QLineEdit *ed2 = w->editPart()->edit_ED;
        ed2->selectAll();
        QTest::keyClicks(ed2, QStringLiteral("falsch@example.ch"));
        // Escape discards the typed address, so the e-mail field keeps its earlier value.
        QTest::keyClick(ed2, Qt::Key_Escape);
        ASSERT_EQ(currentTab(), QStringLiteral("kunden_TI"));
        EXPECT_EQ(k->DBN_email_Kunde->text(), QStringLiteral("info@example.ch"));
    }
    EXPECT_TRUE(k->update_BT->isEnabled());
    k->update_BT->setFocus();
    // Space on the focused button clicks it. The values are then read without a name filter, which
    // works because only one customer exists.
    QTest::keyClick(k->update_BT, Qt::Key_Space);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(daten().wert(QStringLiteral("kunden"), QStringLiteral("telefon")).toString(),
              QStringLiteral("061 222 33 44"));
    EXPECT_EQ(daten().wert(QStringLiteral("kunden"), QStringLiteral("email")).toString(),
              QStringLiteral("info@example.ch"));
}

TEST_P(KundenKeyboard, EveryVisibleInputHasANameAndTabFollowsTheFields)
{
    addKunde(QStringLiteral("Barrierefrei AG"));
    Tkunden_Frame *k = openKunden();
    // The list-page controls need accessible names as well.
    for (QWidget *c : std::initializer_list<QWidget *>{k->suche_ED, k->select_LV, k->add_BT})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name).isEmpty())
            << c->objectName().toStdString();
    pick(k->select_LV, QStringLiteral("Barrierefrei AG"));
    for (int tab = 0; tab < 2; ++tab) {
        k->edit_TC->setCurrentIndex(tab);
        // The inputs a Tab can reach, in the order of the focus chain.
        QList<QWidget *> chain;
        // Follows the focus chain from the tab widget until it wraps back, capped at 400 steps. It
        // collects the visible, enabled, Tab-reachable widgets inside the frame, each only once.
        QWidget *f = k->edit_TC;
        for (int i = 0; i < 400; ++i) {
            f = f->nextInFocusChain();
            if (f == k->edit_TC)
                break;
            if (k->isAncestorOf(f) && f->isVisible() && f->isEnabled() && (f->focusPolicy() & Qt::TabFocus) &&
                !chain.contains(f))
                chain << f;
        }
        QList<QWidget *> inputs;
        for (QWidget *c : k->findChildren<QWidget *>()) {
            if (!c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus))
                continue;
            if (qobject_cast<QLineEdit *>(c) || qobject_cast<QPlainTextEdit *>(c) || qobject_cast<QComboBox *>(c) ||
                qobject_cast<QAbstractButton *>(c) || qobject_cast<QTextBrowser *>(c)) {
                // The input inside a combo box is skipped, because the combo box itself is
                // checked.
                if (qobject_cast<QComboBox *>(c->parentWidget()))
                    continue;
                EXPECT_FALSE(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Name).isEmpty())
                    << c->objectName().toStdString();
                EXPECT_TRUE(chain.contains(c)) << "Tab skips " << c->objectName().toStdString();
                inputs << c;
            }
        }
        // The fields come in the order they are shown, top to bottom.
        QList<int> tops;
        // Only widgets with an fkTag above 1000 are counted, and their vertical positions must
        // rise in chain order. Form mode expects 6 on tab 0 and 7 on tab 1, while in HTML mode
        // these widgets are not in the chain at all.
        for (QWidget *c : chain)
            if (fkTag(c) > 1000)
                tops << c->mapTo(k, QPoint(0, 0)).y();
        EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
        // The invoice tab holds the payment term as well.
        EXPECT_EQ(tops.size(), formMode() ? (tab == 0 ? 6 : 7) : 0);
    }
}

// Both runs use SQLite and differ only in the flag, and shellModeName gives each run its name.
INSTANTIATE_TEST_SUITE_P(Modes, KundenKeyboard,
                         ::testing::Values(ShellMode{TestDb::Dialect::SQLite, false},
                                           ShellMode{TestDb::Dialect::SQLite, true}),
                         shellModeName);

} // namespace
