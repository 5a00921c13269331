/*
 * Drives the user and group admin frame the way a user would, by clicking its list views and
 * buttons, against BenutzerDbTest databases under SQLite and MySQL. Each test then checks both the
 * screen and the stored rows. The fixture opens the frame through Init with the session's table
 * names and queries, and collects every ConfirmDialog message through a hook instead of showing
 * it. Memberships moved between list views are written only when the row is saved, so tests move
 * items, step back with returnPressed and then press the save button. Further tests cover
 * refusals, access rules, failures halfway or at COMMIT, the back key, request counts and Init's
 * stops.
 */
#include "gui/admin/benutzerGruppenFrame.h"
#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "tests/admin/benutzerTestDb.h"
#include "tests/support/mysqlWire.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkSwitch.h"
#include "gui/ui/listHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Reads the visible texts of a list view row by row through listItemCount and listItemText.
QStringList items(const QListView *view)
{
    QStringList out;
    for (int i = 0; i < listItemCount(view); ++i)
        out << listItemText(view, i);
    return out;
}

// Gives -1 when the text is not listed, because QStringList::indexOf returns -1; callers turn that
// into an assertion failure.
int rowOf(const QListView *view, const QString &text)
{
    return static_cast<int>(items(view).indexOf(text));
}

class BenutzerFrame : public BenutzerDbTest
{
protected:
    void SetUp() override
    {
        BenutzerDbTest::SetUp();
        // Every message the frame would show lands in messages, so refusals can be compared and no
        // dialog waits for input.
        ConfirmDialog::setMessageHook([this](const QString &text) { messages << text; });
    }
    void TearDown() override
    {
        // The frame is destroyed while the hook still appends to messages, before the hook is
        // cleared.
        frame.reset();
        ConfirmDialog::setMessageHook({});
    }

    void open(const QString &user = QStringLiteral("gast"))
    {
        // Each call replaces the previous frame, so a second open runs Init again on the rows as
        // they now stand.
        frame = std::make_unique<TbenutzerGruppen_Frame>();
        frame->resize(800, 600);
        Tlokal_settings &ls = *db->ls;
        frame->Init(user, ls.userTabName, ls.gruppenTabName, ls.user2gruppenTabName, ls.any_QY, ls.user_QY,
                    ls.gruppen_QY);
    }

    void clickUser(const QString &id)
    {
        const int row = rowOf(frame->Benutzer_Sel_LV, id);
        // ASSERT_GE in a void helper ends only the helper, not the calling test.
        ASSERT_GE(row, 0) << id.toStdString();
        selectListItem(frame->Benutzer_Sel_LV, row, true);
    }
    void clickGruppe(const QString &g)
    {
        // The group list lies on Gruppen_TI, so that tab is made current before the group is
        // picked.
        frame->benutzer_gruppen_TC->setCurrentWidget(frame->Gruppen_TI);
        const int row = rowOf(frame->Gruppe_Sel_LV, g);
        ASSERT_GE(row, 0) << g.toStdString();
        selectListItem(frame->Gruppe_Sel_LV, row, true);
    }
    // Passes false to selectListItem, where clickUser and clickGruppe pass true; the tests use
    // select only to mark rows for the move buttons.
    void select(QListView *view, const QString &text)
    {
        const int row = rowOf(view, text);
        ASSERT_GE(row, 0) << text.toStdString();
        selectListItem(view, row, false);
    }
    void addUser(const QString &id, const QString &name = QStringLiteral("Name"))
    {
        // Add, fill in, save, with the fixed password "geheim" that a later test reads back.
        frame->Benutzer_Add_BT->click();
        frame->DBN_user_Benutzer->setText(id);
        frame->DBN_name_Benutzer->setText(name);
        frame->DBN_passwort_Benutzer->setText(QStringLiteral("geheim"));
        frame->Benutzer_Update_BT->click();
    }
    void addGruppe(const QString &g)
    {
        frame->benutzer_gruppen_TC->setCurrentWidget(frame->Gruppen_TI);
        frame->Gruppe_Add_BT->click();
        frame->DBN_gruppe_Gruppe->setText(g);
        frame->Gruppe_Update_BT->click();
    }

    // Only one frame lives at a time; open replaces it.
    std::unique_ptr<TbenutzerGruppen_Frame> frame;
    // Messages in the order the hook received them.
    QStringList messages;
};

// The administrator's errand: two users and a group, one user moved into the group.
TEST_P(BenutzerFrame, AdministratorCreatesUsersAndAGroupAndMovesAUserIn)
{
    setAdmin(QStringLiteral("gast"), true);
    open();
    EXPECT_EQ(items(frame->Benutzer_Sel_LV), QStringList{QStringLiteral("gast")});
    EXPECT_EQ(frame->benutzer_TC->currentWidget(), frame->benutzer_Auswahl_TI);

    // Apostrophes in a user and a group name test the quoting of values in the frame's statements.
    const QString obrien = QStringLiteral("O'Brien");
    const QString nord = QStringLiteral("Werk 'Nord'");
    addUser(QStringLiteral("anna"));
    EXPECT_EQ(frame->benutzerStatus_LB->text(), QStringLiteral("Benutzer anna angelegt"));
    addUser(obrien, QStringLiteral("Seán O'Brien"));
    addGruppe(nord);
    EXPECT_EQ(frame->gruppenStatus_LB->text(),
              QStringLiteral("Gruppe ") + nord + QStringLiteral(" angelegt"));
    // None of the three creations may raise a message.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

    // New users carry the presets and belong to the one who created them.
    EXPECT_EQ(benutzerWert(QStringLiteral("anna"), QStringLiteral("accOwner")),
              QStringList{QStringLiteral("w")});
    EXPECT_EQ(benutzerWert(QStringLiteral("anna"), QStringLiteral("accGruppe")),
              QStringList{QStringLiteral("r")});
    EXPECT_EQ(benutzerWert(QStringLiteral("anna"), QStringLiteral("accOthers")),
              QStringList{QStringLiteral("n")});
    EXPECT_EQ(benutzerWert(obrien, QStringLiteral("adminOwner")),
              QStringList{QStringLiteral("gast")});
    EXPECT_EQ(
        benutzerWert(obrien, QStringLiteral("name")),
        QStringList{QStringLiteral("Seán O'Brien")});

    // The user list sits on benutzer_TI. Picking O'Brien and pressing benutzer_gruppen_BT leads to
    // the membership page, which starts empty.
    frame->benutzer_gruppen_TC->setCurrentWidget(frame->benutzer_TI);
    clickUser(obrien);
    frame->benutzer_gruppen_BT->click();
    EXPECT_EQ(frame->benutzer_TC->currentWidget(), frame->benutzer_gruppen_TI);
    EXPECT_TRUE(items(frame->Benutzer_In_Gruppen_LV).isEmpty());
    select(frame->verfuegbare_Gruppen_fuer_Benutzer_LV, nord);
    // The move only changes the list views; the database is written on the save below.
    frame->item_Hinzufuegen_USR_BT->click();
    EXPECT_EQ(items(frame->Benutzer_In_Gruppen_LV), QStringList{nord});
    EXPECT_TRUE(groupsOf(obrien).isEmpty()); // nothing written before the save
    // Back from the membership page to the info page returns true; the save button is then pressed
    // there.
    EXPECT_TRUE(frame->returnPressed());
    frame->Benutzer_Update_BT->click();
    EXPECT_EQ(groupsOf(obrien), QStringList{nord});
    // Saved again straight away: the combos the refresh filled hold the row's owner and
    // rights, so nothing is overwritten with empty values.
    frame->Benutzer_Update_BT->click();
    EXPECT_EQ(benutzerWert(obrien, QStringLiteral("adminOwner")),
              QStringList{QStringLiteral("gast")});
    EXPECT_EQ(
        benutzerWert(obrien, QStringLiteral("accOwner")),
        QStringList{QStringLiteral("w")});
    EXPECT_EQ(frame->benutzerStatus_LB->text(), QStringLiteral("Benutzer O'Brien geändert"));

    // A member cannot be deleted; his group neither.
    clickUser(obrien);
    // Delete stays disabled for a user or a group with a membership between them.
    EXPECT_FALSE(frame->Benutzer_Delete_BT->isEnabled());
    clickGruppe(nord);
    EXPECT_FALSE(frame->Gruppe_Delete_BT->isEnabled());
    EXPECT_EQ(items(frame->gruppe_hat_benutzer_LV), QStringList{obrien});
}

TEST_P(BenutzerFrame, FirstOpeningListsTheNewUserAsHisOwn)
{
    // User neu has no row yet, so Init inserts one owned by neu and treats him as administrator
    // for this opening only.
    open(QStringLiteral("neu"));
    EXPECT_TRUE(frame->isAdmin);
    EXPECT_TRUE(frame->defaultGruppe.isEmpty());
    EXPECT_EQ(benutzerWert(QStringLiteral("neu"), QStringLiteral("adminOwner")),
              QStringList{QStringLiteral("neu")});
    EXPECT_TRUE(items(frame->Benutzer_Sel_LV).contains(QStringLiteral("neu")));
    // The second opening takes the flag from the row, which the insert left unset.
    open(QStringLiteral("neu"));
    EXPECT_FALSE(frame->isAdmin);
}

TEST_P(BenutzerFrame, DeleteNeedsASecondPress)
{
    // Delete arms on the first press and deletes on the second; a list click in between disarms
    // it.
    open();
    addUser(QStringLiteral("anna"));
    clickUser(QStringLiteral("anna"));
    ASSERT_TRUE(frame->Benutzer_Delete_BT->isEnabled());
    frame->Benutzer_Delete_BT->click();
    EXPECT_EQ(frame->benutzerStatus_LB->text(), QStringLiteral("Zum löschen nochmals löschen drücken"));
    EXPECT_EQ(benutzerWert(QStringLiteral("anna"), QStringLiteral("user")).size(), 1);

    // A click on a list item disarms it.
    clickUser(QStringLiteral("anna"));
    frame->Benutzer_Delete_BT->click();
    EXPECT_EQ(benutzerWert(QStringLiteral("anna"), QStringLiteral("user")).size(), 1);
    frame->Benutzer_Delete_BT->click();
    EXPECT_EQ(benutzerWert(QStringLiteral("anna"), QStringLiteral("user")).size(), 0);
    EXPECT_EQ(frame->benutzerStatus_LB->text(), QStringLiteral("Benutzer anna gelöscht"));
    // After the delete only gast is listed, and the page returns to the selection.
    EXPECT_EQ(items(frame->Benutzer_Sel_LV), QStringList{QStringLiteral("gast")});
    EXPECT_EQ(frame->benutzer_TC->currentWidget(), frame->benutzer_Auswahl_TI);

    // An empty group is deleted with two presses as well.
    addGruppe(QStringLiteral("leer"));
    clickGruppe(QStringLiteral("leer"));
    frame->Gruppe_Delete_BT->click();
    frame->Gruppe_Delete_BT->click();
    EXPECT_EQ(gruppenWert(QStringLiteral("leer"), QStringLiteral("gruppe")).size(), 0);
    EXPECT_EQ(frame->gruppenStatus_LB->text(), QStringLiteral("Gruppe leer gelöscht"));
}

// Refusals reach the user as a message; the list and the table stay as they were.
TEST_P(BenutzerFrame, BadNamesAreRefusedWithAMessage)
{
    // Four refusals in turn: empty id, existing user gast, 33 characters where 32 is the limit,
    // and existing group sys1.
    open();
    addUser(QString());
    addUser(QStringLiteral("gast"));
    addUser(QString(33, QLatin1Char('x')));
    addGruppe(QStringLiteral("sys1"));
    EXPECT_EQ(messages, (QStringList{QStringLiteral("BenutzerID darf NICHT leer sein."),
                                     QStringLiteral("Den Benutzer \"gast\" gibt es schon."),
                                     QStringLiteral("BenutzerID ist zu lang: höchstens 32 Zeichen."),
                                     QStringLiteral("Die Gruppe \"sys1\" gibt es schon.")}));
    // No refused row was written: one user and one group, as at the start.
    EXPECT_EQ(TestDaten(*db->ls).anzahl(QStringLiteral("benutzer")), 1);
    EXPECT_EQ(TestDaten(*db->ls).anzahl(QStringLiteral("gruppen")), 1);
    // The typed values wait on the edit page for a correction.
    EXPECT_EQ(frame->benutzer_TC->currentWidget(), frame->benutzer_info_TI);
    EXPECT_EQ(frame->DBN_user_Benutzer->text(), QString(33, QLatin1Char('x')));
}

TEST_P(BenutzerFrame, PasswordsAreMaskedAndANewUserStartsEmpty)
{
    open();
    addUser(QStringLiteral("anna"));
    clickUser(QStringLiteral("anna"));
    // The edit field masks the password but holds it, while the list's detail text for anna must
    // not contain it.
    EXPECT_EQ(frame->DBN_passwort_Benutzer->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame->DBN_passwort_Benutzer->text(), QStringLiteral("geheim"));
    EXPECT_FALSE(listItemDetail(frame->Benutzer_Sel_LV, rowOf(frame->Benutzer_Sel_LV, QStringLiteral("anna")))
                     .contains(QStringLiteral("geheim")));
    // Refills empty the fields, not their captions.
    for (QLabel *caption : frame->Benutzer_Fields_LB->findChildren<QLabel *>())
        if (caption->buddy() == frame->DBN_passwort_Benutzer) {
            EXPECT_EQ(caption->text(), QStringLiteral("Benutzer Passwort"));
        }

    // Add clears the fields and puts back the presets w, r and n, with admin unchecked. Delete and
    // memberships stay off until the row is saved.
    frame->Benutzer_Add_BT->click();
    EXPECT_EQ(frame->benutzerStatus_LB->text(), QStringLiteral("Neuer Benutzer"));
    EXPECT_TRUE(frame->DBN_passwort_Benutzer->text().isEmpty());
    EXPECT_TRUE(frame->DBN_name_Benutzer->text().isEmpty());
    EXPECT_EQ(frame->DBN_accOwner_Benutzer->currentText(), QStringLiteral("w"));
    EXPECT_EQ(frame->DBN_accGruppe_Benutzer->currentText(), QStringLiteral("r"));
    EXPECT_EQ(frame->DBN_accOthers_Benutzer->currentText(), QStringLiteral("n"));
    EXPECT_FALSE(frame->DBN_isAdmin_Benutzer->isChecked());
    EXPECT_FALSE(frame->Benutzer_Delete_BT->isEnabled());
    EXPECT_FALSE(frame->benutzer_gruppen_BT->isEnabled());
}

// Rows listed with "w" can be changed by an administrator only; the list shows each
// row with the access letter that applies to the working user.
TEST_P(BenutzerFrame, UpdateFollowsTheAccessOfTheRowAndTheAdminFlag)
{
    // gast is administrator in group sys1. The rows below differ in owner (gast, bert or none), in
    // group and in their three letters, and only lesen is expected to refuse an update.
    setAdmin(QStringLiteral("gast"), true);
    setDefaultGruppe(*db, QStringLiteral("gast"), QStringLiteral("sys1"));
    setAccOwner(*db, QStringLiteral("gast"), QStringLiteral("w"));
    benutzerZeile(*db, QStringLiteral("eigen"), QStringLiteral("gast"), QStringLiteral("x"), QStringLiteral("w"),
                  QStringLiteral("n"), QStringLiteral("n"));
    benutzerZeile(*db, QStringLiteral("gruppe"), QStringLiteral("bert"), QStringLiteral("sys1"), QStringLiteral("n"),
                  QStringLiteral("w"), QStringLiteral("n"));
    benutzerZeile(*db, QStringLiteral("lesen"), QStringLiteral("bert"), QStringLiteral("sys1"), QStringLiteral("w"),
                  QStringLiteral("r"), QStringLiteral("w"));
    benutzerZeile(*db, QStringLiteral("fremd"), QStringLiteral("bert"), QStringLiteral("x"), QStringLiteral("w"),
                  QStringLiteral("w"), QStringLiteral("w"));
    benutzerZeile(*db, QStringLiteral("ohneOwner"), QString(), QStringLiteral("sys1"), QStringLiteral("w"),
                  QStringLiteral("w"), QStringLiteral("w"));
    struct Row
    {
        const char *id;
        bool update;
    };
    // The same rows are checked once with gast as administrator and once without, reopening the
    // frame each time.
    for (bool admin : {true, false}) {
        setAdmin(QStringLiteral("gast"), admin);
        open();
        // A row with no owner is left out of the list.
        EXPECT_FALSE(items(frame->Benutzer_Sel_LV).contains(QStringLiteral("ohneOwner")));
        for (const Row &r : {Row{"gast", true}, Row{"eigen", true}, Row{"gruppe", true}, Row{"lesen", false},
                             Row{"fremd", true}}) {
            clickUser(QString::fromUtf8(r.id));
            // Update is enabled only when the row allows it and gast is administrator; without the
            // flag every row is refused.
            EXPECT_EQ(frame->Benutzer_Update_BT->isEnabled(), r.update && admin)
                << r.id << " admin " << admin;
        }
    }
}

TEST_P(BenutzerFrame, MembershipsOfANewGroupAreSetAfterItsFirstSave)
{
    open();
    addUser(QStringLiteral("anna"));
    frame->benutzer_gruppen_TC->setCurrentWidget(frame->Gruppen_TI);
    frame->Gruppe_Add_BT->click();
    // An unsaved group has no key yet, so its membership button stays disabled.
    EXPECT_FALSE(frame->gruppen_benutzer_BT->isEnabled());
    EXPECT_EQ(frame->gruppenStatus_LB->text(), QStringLiteral("Neue Gruppe"));
    frame->DBN_gruppe_Gruppe->setText(QStringLiteral("team"));
    frame->DBN_Info_Gruppe->setPlainText(QStringLiteral("Montage"));
    frame->Gruppe_Update_BT->click();
    EXPECT_EQ(gruppenWert(QStringLiteral("team"), QStringLiteral("info")),
              QStringList{QStringLiteral("Montage")});

    clickGruppe(QStringLiteral("team"));
    ASSERT_TRUE(frame->gruppen_benutzer_BT->isEnabled());
    frame->gruppen_benutzer_BT->click();
    // Without a selection nothing moves, but the save still rewrites the members.
    frame->item_Hinzufuegen_GRP_BT->click();
    EXPECT_TRUE(items(frame->gruppe_hat_benutzer_LV).isEmpty());
    // anna and gast are added and gast is taken out again, so only anna is saved as a member.
    select(frame->verfuegbare_Benutzer_fuer_Gruppe_LV, QStringLiteral("anna"));
    frame->item_Hinzufuegen_GRP_BT->click();
    select(frame->verfuegbare_Benutzer_fuer_Gruppe_LV, QStringLiteral("gast"));
    frame->item_Hinzufuegen_GRP_BT->click();
    select(frame->gruppe_hat_benutzer_LV, QStringLiteral("gast"));
    frame->item_WegNehmen_GRP_BT->click();
    frame->returnPressed();
    frame->Gruppe_Update_BT->click();
    EXPECT_EQ(groupsOf(QStringLiteral("anna")), QStringList{QStringLiteral("team")});
    // A second save at once keeps the owner and the text shown.
    frame->Gruppe_Update_BT->click();
    EXPECT_EQ(gruppenWert(QStringLiteral("team"), QStringLiteral("adminOwner")),
              QStringList{QStringLiteral("gast")});
    EXPECT_EQ(gruppenWert(QStringLiteral("team"), QStringLiteral("info")),
              QStringList{QStringLiteral("Montage")});
    // gast's own membership stays sys1: the add taken back was never written.
    EXPECT_EQ(groupsOf(QStringLiteral("gast")), QStringList{QStringLiteral("sys1")});
    // Now a member: anna can no longer be deleted.
    frame->benutzer_gruppen_TC->setCurrentWidget(frame->benutzer_TI);
    clickUser(QStringLiteral("anna"));
    EXPECT_FALSE(frame->Benutzer_Delete_BT->isEnabled());
}

// The start row gives gast no default group: a new group and a new user get the session's
// group, as the screen shows it, and the status tells a new row from a changed one.
TEST_P(BenutzerFrame, NewRowsGetTheGroupTheScreenShows)
{
    open();
    // sessionGruppe is set on the frame directly; the start row gives gast no default group.
    frame->sessionGruppe = QStringLiteral("sys1");
    addGruppe(QStringLiteral("aaa"));
    EXPECT_EQ(frame->gruppenStatus_LB->text(), QStringLiteral("Gruppe aaa angelegt"));
    frame->Gruppe_Add_BT->click();
    // "aaa" now comes first in the list; the session's group is still the one chosen.
    EXPECT_EQ(frame->DBN_adminGruppe_Gruppe->currentText(), QStringLiteral("sys1"));
    frame->DBN_gruppe_Gruppe->setText(QStringLiteral("bbb"));
    frame->Gruppe_Update_BT->click();
    // Both groups store sys1, even though "aaa" now heads the combo's list.
    EXPECT_EQ(gruppenWert(QStringLiteral("aaa"), QStringLiteral("adminGruppe")), QStringList{QStringLiteral("sys1")});
    EXPECT_EQ(gruppenWert(QStringLiteral("bbb"), QStringLiteral("adminGruppe")), QStringList{QStringLiteral("sys1")});

    frame->benutzer_gruppen_TC->setCurrentWidget(frame->benutzer_TI);
    frame->Benutzer_Add_BT->click();
    EXPECT_EQ(frame->DBN_defaultGruppe_Benutzer->currentText(), QStringLiteral("sys1"));
    EXPECT_EQ(frame->benutzerStatus_LB->text(), QStringLiteral("Neuer Benutzer"));
    frame->DBN_user_Benutzer->setText(QStringLiteral("anna"));
    frame->Benutzer_Update_BT->click();
    EXPECT_EQ(frame->benutzerStatus_LB->text(), QStringLiteral("Benutzer anna angelegt"));
    EXPECT_EQ(benutzerWert(QStringLiteral("anna"), QStringLiteral("defaultGruppe")),
              QStringList{QStringLiteral("sys1")});

    clickGruppe(QStringLiteral("aaa"));
    frame->DBN_Info_Gruppe->setPlainText(QStringLiteral("Büro"));
    frame->Gruppe_Update_BT->click();
    // A saved row that existed before reports "geändert", a new one "angelegt".
    EXPECT_EQ(frame->gruppenStatus_LB->text(), QStringLiteral("Gruppe aaa geändert"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(BenutzerFrame, NewUserWithoutAnyGroupGetsAHint)
{
    // With no group at all, Add on the user tab shows a hint instead of an empty group combo.
    ohneGruppen(*db);
    open();
    frame->Benutzer_Add_BT->click();
    EXPECT_TRUE(frame->benutzerStatus_LB->text().contains(QStringLiteral("zuerst eine Gruppe an")))
        << frame->benutzerStatus_LB->text().toStdString();
}

// A save that fails half way shows the error, keeps the old memberships and leaves the
// screen usable.
TEST_P(BenutzerFrame, AFailedSaveKeepsTheMembershipsAndTheScreenWorks)
{
    setAdmin(QStringLiteral("gast"), true);
    setAccOwner(*db, QStringLiteral("gast"), QStringLiteral("w"));
    open();
    addGruppe(QStringLiteral("kaputt"));
    // From here on, inserting a membership fails inside the save.
    breakMemberships(TestDaten::Ereignis::Insert);
    frame->benutzer_gruppen_TC->setCurrentWidget(frame->benutzer_TI);
    clickUser(QStringLiteral("gast"));
    frame->benutzer_gruppen_BT->click();
    select(frame->verfuegbare_Gruppen_fuer_Benutzer_LV, QStringLiteral("kaputt"));
    frame->item_Hinzufuegen_USR_BT->click();
    frame->returnPressed();
    frame->DBN_name_Benutzer->setText(QStringLiteral("Neuer Name"));
    frame->Benutzer_Update_BT->click();
    // Exactly one message, and it names the group whose membership failed.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("kaputt"))) << messages.first().toStdString();
    EXPECT_EQ(groupsOf(QStringLiteral("gast")), QStringList{QStringLiteral("sys1")});
    // The name change in the same save is not stored either: row and memberships stay as before.
    EXPECT_NE(benutzerWert(QStringLiteral("gast"), QStringLiteral("name")), QStringList{QStringLiteral("Neuer Name")});

    // The screen still loads rows and saves new users, without another message.
    addUser(QStringLiteral("anna"));
    clickUser(QStringLiteral("anna"));
    EXPECT_EQ(frame->DBN_user_Benutzer->text(), QStringLiteral("anna"));
    clickUser(QStringLiteral("gast"));
    EXPECT_EQ(frame->DBN_user_Benutzer->text(), QStringLiteral("gast"));
    EXPECT_EQ(messages.size(), 1);
}

// A save sends the row with its memberships (after the check that a new key is free),
// then the commit with the reading of the memberships the screen shows next: the saved
// row's and those of the row picked on the other tab, in one statement. Its own list
// follows, and the other tab's list when the member counts changed. The screen shows what
// was saved, on both tabs. Counted as the wire sees them.
TEST_P(BenutzerFrame, SaveShowsWhatWasSavedInFewRequests)
{
    setAdmin(QStringLiteral("gast"), true);
    open();
    const QString nord = QStringLiteral("Nord"), sued = QStringLiteral("Süd");
    addUser(QStringLiteral("anna"));
    addGruppe(nord);
    addGruppe(sued);
    clickGruppe(nord);
    frame->benutzer_gruppen_TC->setCurrentWidget(frame->benutzer_TI);
    clickUser(QStringLiteral("anna"));
    select(frame->verfuegbare_Gruppen_fuer_Benutzer_LV, nord);
    frame->item_Hinzufuegen_USR_BT->click();

    // The frame's queries share this connection; roundTrips counts its requests.
    DbConnection &c = *db->ls->any_QY->connection();
    std::unique_ptr<MysqlWire> wire;
    // On MySQL a wire recorder is attached and the connection is reopened, so every request passes
    // through it and both counts can be compared.
    if (c.isMySql()) {
        wire = MysqlWire::forTestServer();
        wire->attach(c);
        c.connect();
    }
    // Counts the requests of one click, prints them, and on MySQL checks the wire count and a
    // bound of 4. No messages may appear.
    const auto gezaehlt = [&](const char *was, QAbstractButton *button) {
        const qint64 vorher = c.roundTrips();
        const qint64 vorherWire = wire ? wire->requests() : 0;
        button->click();
        const qint64 n = c.roundTrips() - vorher;
        std::printf("requests, %s: %lld\n", was, static_cast<long long>(n));
        if (wire) {
            EXPECT_EQ(wire->requests() - vorherWire, n) << was << ": requests on the wire";
        }
        // SQLite runs each statement of the save on its own; it has no round trips.
        if (c.isMySql()) {
            EXPECT_LE(n, 4) << was;
        }
        EXPECT_TRUE(messages.isEmpty()) << was << ": " << messages.join(QLatin1Char('\n')).toStdString();
    };
    gezaehlt("user save with memberships", frame->Benutzer_Update_BT);
    EXPECT_EQ(groupsOf(QStringLiteral("anna")), QStringList{nord});
    EXPECT_EQ(frame->DBN_user_Benutzer->text(), QStringLiteral("anna"));
    EXPECT_EQ(items(frame->Benutzer_In_Gruppen_LV), QStringList{nord});
    // After the save, Nord has left the free groups and Süd remains.
    EXPECT_FALSE(items(frame->verfuegbare_Gruppen_fuer_Benutzer_LV).contains(nord));
    EXPECT_TRUE(items(frame->verfuegbare_Gruppen_fuer_Benutzer_LV).contains(sued));
    // The group picked earlier on the other tab is refreshed in the same save.
    EXPECT_EQ(items(frame->gruppe_hat_benutzer_LV), QStringList{QStringLiteral("anna")})
        << "the group picked on the other tab shows its new member";
    EXPECT_FALSE(frame->Gruppe_Delete_BT->isEnabled()) << "Nord has a member now";

    clickGruppe(nord);
    gezaehlt("group save", frame->Gruppe_Update_BT);
    EXPECT_EQ(frame->DBN_gruppe_Gruppe->text(), nord);
    EXPECT_EQ(items(frame->gruppe_hat_benutzer_LV), QStringList{QStringLiteral("anna")});
    EXPECT_FALSE(frame->Benutzer_Delete_BT->isEnabled()) << "anna is a member: she cannot be deleted";

    // New rows: the row picked on the other tab lists them among the others at once.
    frame->Gruppe_Add_BT->click();
    frame->DBN_gruppe_Gruppe->setText(QStringLiteral("West"));
    gezaehlt("new group", frame->Gruppe_Update_BT);
    EXPECT_EQ(frame->gruppenStatus_LB->text(), QStringLiteral("Gruppe West angelegt"));
    // In the database's order of names, which differs between the two.
    QStringList frei = items(frame->verfuegbare_Gruppen_fuer_Benutzer_LV);
    frei.sort();
    EXPECT_EQ(frei, (QStringList{QStringLiteral("Süd"), QStringLiteral("West"), QStringLiteral("sys1")}))
        << "anna, picked on the users tab, may join the new group";
    EXPECT_EQ(items(frame->Benutzer_In_Gruppen_LV), QStringList{nord});

    frame->benutzer_gruppen_TC->setCurrentWidget(frame->benutzer_TI);
    frame->Benutzer_Add_BT->click();
    frame->DBN_user_Benutzer->setText(QStringLiteral("bruno"));
    gezaehlt("new user", frame->Benutzer_Update_BT);
    EXPECT_EQ(frame->benutzerStatus_LB->text(), QStringLiteral("Benutzer bruno angelegt"));
    EXPECT_EQ(frame->DBN_user_Benutzer->text(), QStringLiteral("bruno"));
    // bruno has no memberships yet, may join West, and is offered to the group picked on the other
    // tab.
    EXPECT_TRUE(items(frame->Benutzer_In_Gruppen_LV).isEmpty());
    EXPECT_TRUE(items(frame->verfuegbare_Gruppen_fuer_Benutzer_LV).contains(QStringLiteral("West")));
    EXPECT_TRUE(items(frame->verfuegbare_Benutzer_fuer_Gruppe_LV).contains(QStringLiteral("bruno")))
        << "the group picked on the other tab may take the new user";
}

// A COMMIT that fails (refused by the local file on a deferred constraint, lost on the way
// to the server) shows its error and nothing as saved: the page keeps what was typed, the
// database the old row, the status no "geändert".
TEST_P(BenutzerFrame, AFailedCommitShowsItsErrorAndNothingAsSaved)
{
    // gast may write his own row, so only the failing commit stops the save.
    setAdmin(QStringLiteral("gast"), true);
    setAccOwner(*db, QStringLiteral("gast"), QStringLiteral("w"));
    open();
    addGruppe(QStringLiteral("Nord"));
    frame->benutzer_gruppen_TC->setCurrentWidget(frame->benutzer_TI);
    clickUser(QStringLiteral("gast"));
    const QStringList nameVorher = benutzerWert(QStringLiteral("gast"), QStringLiteral("name"));

    DbConnection &c = *db->ls->any_QY->connection();
    std::unique_ptr<MysqlWire> wire;
    // On MySQL the wire is told trennenBei COMMIT; on SQLite the database is set by
    // commitVerweigernNachUpdate to refuse the commit after an update of the user table.
    if (c.isMySql()) {
        wire = MysqlWire::forTestServer();
        wire->attach(c);
        wire->trennenBei("COMMIT");
    } else {
        db->commitVerweigernNachUpdate(db->ls->userTabName);
    }
    frame->benutzer_gruppen_BT->click();
    select(frame->verfuegbare_Gruppen_fuer_Benutzer_LV, QStringLiteral("Nord"));
    frame->item_Hinzufuegen_USR_BT->click();
    frame->returnPressed();
    frame->DBN_name_Benutzer->setText(QStringLiteral("Neuer Name"));
    frame->Benutzer_Update_BT->click();

    ASSERT_EQ(messages.size(), 1);
    // The message is expected to contain "Verbindung" on MySQL and "FOREIGN KEY" on SQLite.
    EXPECT_TRUE(messages.first().contains(wire ? QStringLiteral("Verbindung") : QStringLiteral("FOREIGN KEY")))
        << messages.first().toStdString();
    EXPECT_TRUE(frame->benutzerStatus_LB->text().isEmpty()) << frame->benutzerStatus_LB->text().toStdString();
    EXPECT_EQ(frame->benutzer_TC->currentWidget(), frame->benutzer_info_TI);
    EXPECT_EQ(frame->DBN_name_Benutzer->text(), QStringLiteral("Neuer Name"));
    // The page keeps the typed name and both memberships, sys1 and Nord, while the database keeps
    // the old name and only sys1.
    EXPECT_EQ(items(frame->Benutzer_In_Gruppen_LV), (QStringList{QStringLiteral("sys1"), QStringLiteral("Nord")}));
    EXPECT_EQ(benutzerWert(QStringLiteral("gast"), QStringLiteral("name")), nameVorher);
    EXPECT_EQ(groupsOf(QStringLiteral("gast")), QStringList{QStringLiteral("sys1")});
}

// Every BenutzerFrame test runs once per dialect, named by dialectParamName.
INSTANTIATE_TEST_SUITE_P(Dialects, BenutzerFrame,
                         ::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                         dialectParamName);

TEST(BenutzerFrameBack, BackGoesOnePageUpAndLeavesFromTheFirstUserPage)
{
    TestDb db;
    buildTables(db);
    TbenutzerGruppen_Frame f;
    Tlokal_settings &ls = *db.ls;
    f.Init(ls.user, ls.userTabName, ls.gruppenTabName, ls.user2gruppenTabName, ls.any_QY, ls.user_QY,
           ls.gruppen_QY);
    // On the first user page returnPressed answers false, meaning the frame is left.
    EXPECT_FALSE(f.returnPressed());

    selectListItem(f.Benutzer_Sel_LV, 0, true);
    // From the membership page, back goes to the info page and then to the selection.
    f.benutzer_gruppen_BT->click();
    EXPECT_TRUE(f.returnPressed());
    EXPECT_EQ(f.benutzer_TC->currentWidget(), f.benutzer_info_TI);
    EXPECT_TRUE(f.returnPressed());
    EXPECT_EQ(f.benutzer_TC->currentWidget(), f.benutzer_Auswahl_TI);
    EXPECT_FALSE(f.returnPressed());

    // Back from a new, unsaved user returns to the selection and clears the status.
    f.Benutzer_Add_BT->click();
    EXPECT_TRUE(f.returnPressed());
    EXPECT_EQ(f.benutzer_TC->currentWidget(), f.benutzer_Auswahl_TI);
    EXPECT_TRUE(f.benutzerStatus_LB->text().isEmpty());

    f.benutzer_gruppen_TC->setCurrentWidget(f.Gruppen_TI);
    selectListItem(f.Gruppe_Sel_LV, 0, true);
    // On the group tab, back goes from the membership page to the group info and selection pages,
    // then to the user tab, and then answers false.
    f.gruppen_benutzer_BT->click();
    EXPECT_TRUE(f.returnPressed());
    EXPECT_EQ(f.gruppen_TC->currentWidget(), f.gruppen_Info_TI);
    EXPECT_TRUE(f.returnPressed());
    EXPECT_TRUE(f.returnPressed());
    EXPECT_EQ(f.benutzer_gruppen_TC->currentWidget(), f.benutzer_TI);
    EXPECT_FALSE(f.returnPressed());
}

// One Init stop: legeAn builds setup, Init gets the benutzer and gruppen table names, and message
// is the AppError text expected.
struct InitStop
{
    const char *name;
    FremdeTabellen setup;
    const char *benutzer;
    const char *gruppen;
    const char *message;
};

// A missing user table is created with the other two (fallback); a group table is not
// created on its own.
const InitStop initStops[] = {
    {"UserTableWithoutUser", FremdeTabellen::LeuteOhneUser, "leute", "teams",
     "Benutzer Tabelle hat kein Feld \"user\""},
    {"GroupTableWithoutGruppe", FremdeTabellen::TeamsOhneGruppe, "leute", "teams",
     "Gruppen Tabelle hat kein Feld \"gruppe\""},
    {"GroupTableMissing", FremdeTabellen::OhneGruppenTabelle, "leute", "teams", "Gruppen Tabelle nicht definiert"},
};

class BenutzerFrameInit : public ::testing::TestWithParam<InitStop>
{
};

TEST_P(BenutzerFrameInit, StopsWithItsMessage)
{
    TestDb db;
    legeAn(db, GetParam().setup);
    TbenutzerGruppen_Frame f;
    Tlokal_settings &ls = *db.ls;
    // Init must throw; FAIL marks a run that returned normally.
    try {
        f.Init(QStringLiteral("gast"), QString::fromUtf8(GetParam().benutzer),
               QString::fromUtf8(GetParam().gruppen), QStringLiteral("lt"), ls.any_QY, ls.user_QY,
               ls.gruppen_QY);
        FAIL() << "no stop";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BenutzerFrameInit, ::testing::ValuesIn(initStops),
                         [](const auto &info) { return std::string(info.param.name); });

// A missing user table is created with its group and membership tables, under the
// names the session gives, and the screen opens on them.
TEST(BenutzerFrameInit, MissingTablesAreCreatedUnderTheirNames)
{
    TestDb db;
    TbenutzerGruppen_Frame f;
    Tlokal_settings &ls = *db.ls;
    // With no tables under these names, Init creates all three and lists only the session's user
    // O'Brien.
    f.Init(QStringLiteral("O'Brien"), QStringLiteral("leute"), QStringLiteral("teams"), QStringLiteral("lt"),
           ls.any_QY, ls.user_QY, ls.gruppen_QY);
    EXPECT_EQ(items(f.Benutzer_Sel_LV), QStringList{QStringLiteral("O'Brien")});
    EXPECT_EQ(TestDaten(ls).anzahl(QStringLiteral("teams")), 0);
    EXPECT_EQ(TestDaten(ls).anzahl(QStringLiteral("lt")), 0);
    // Tab 1, the group tab, stays visible on the three-table form.
    EXPECT_TRUE(f.benutzer_gruppen_TC->isTabVisible(1));
}

TEST(BenutzerFrameInit, UserOnlyFormHidesTheGroups)
{
    TestDb db;
    buildTables(db);
    TbenutzerGruppen_Frame f;
    Tlokal_settings &ls = *db.ls;
    // The overload without group names and group query hides the group tab and both group
    // captions.
    f.Init(QStringLiteral("gast"), ls.userTabName, ls.any_QY, ls.user_QY);
    EXPECT_FALSE(f.benutzer_gruppen_TC->isTabVisible(1));
    EXPECT_TRUE(f.defaultGruppe_LBI->isHidden());
    EXPECT_TRUE(f.adminGruppe_LBI->isHidden());
    EXPECT_EQ(items(f.Benutzer_Sel_LV), QStringList{QStringLiteral("gast")});
}

} // namespace
