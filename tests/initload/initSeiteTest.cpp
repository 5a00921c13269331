/*
 * Drives the initial data page of the real main window through its steps on a fresh database, with
 * the bundled scheme pointed at the test set. ConfirmDialog is set to answer by itself, and its
 * questions and messages are recorded so tests can read what the user would have been asked and
 * told. step and loadChecked start the page's work and wait until initBusy() reports it done, so
 * each check sees the finished state. The fixture undoes every global setting in TearDown, and the
 * window is released before the data module it was built on.
 */
#include "gui/admin/settingsFrame.h"
#include "app/mainFakturo.h"
#include "data/controlDB.h"
#include "data/dataModul.h"
#include "data/dbQuery.h"
#include "initload/initQuelle.h"
#include "tests/initload/initTestSet.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/fkHtmlPanel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The real main window on a fresh database, its settings screen on the initial data
// page, with the bundled scheme serving the test set.
class InitSeite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The set is written and the bundled scheme redirected before the window exists, so the
        // page's first reads already see the test files.
        writeInitTestSet(data.path());
        InitQuelle::setInternVerzeichnis(data.path());
        // Every question is answered yes unless a test changes this, and messages go to the list
        // instead of a dialog.
        ConfirmDialog::setAutoAnswer(true);
        ConfirmDialog::clearAsked();
        ConfirmDialog::setMessageHook([this](const QString &text) { messages.append(text); });
        dm = std::make_unique<Tdm>(dir.filePath(QStringLiteral("riDerirarore.sqlite3")));
        w = std::make_unique<Tfakturo>(*dm);
        w->settings_BTClick();
        // The settings screen must be this frame type; a failed assertion here ends the test
        // before any step.
        f = dynamic_cast<Tsettings_Frame *>(w->screen(FkScreenId::Settings));
        ASSERT_NE(f, nullptr);
        // Opens the initial data page.
        f->dbFunktions_BTClick(4);
    }
    void TearDown() override
    {
        // The window was built on *dm, so it is released first.
        w.reset();
        dm.reset();
        // Clears the automatic answer, the hook and the redirect, so later tests start from the
        // defaults.
        ConfirmDialog::setAutoAnswer(std::nullopt);
        ConfirmDialog::setMessageHook({});
        InitQuelle::setInternVerzeichnis(QStringLiteral(":/initdata"));
    }
    void step(int tag)
    {
        // Tag 1 loads the languages, 2 the tool types, 3 the file list. A timeout ends only this
        // helper, as a failed assertion does in any gtest helper; the calling test goes on.
        f->downloadMandant_OK(tag);
        ASSERT_TRUE(QTest::qWaitFor([this]() { return !f->initBusy(); }, 20000));
    }
    void loadChecked()
    {
        f->downloadMandant_BTClick();
        ASSERT_TRUE(QTest::qWaitFor([this]() { return !f->initBusy(); }, 20000));
    }
    qint64 count(const QString &table)
    {
        // The count is read through the window's own settings connection, so it sees what the page
        // wrote.
        DbQuery &q = *w->lokal_Settings().any_QY;
        q.setSql(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
        q.clearParams();
        q.execute();
        return q.asInteger(QStringLiteral("n"));
    }
    // Languages, German, tool types, the plumbers, and the file list.
    void bisZurListe(const QString &indexFile = QStringLiteral("inhalt"))
    {
        step(1);
        f->sprachen_CB->setCurrentText(QStringLiteral("Deutsch"));
        step(2);
        f->toolTyp_CB->setCurrentText(QStringLiteral("Sanitär-Heizung"));
        f->firmainitfile_ED->setText(indexFile);
        // This click also switches the page to the file list tab, which step 3 fills.
        f->initdbInfo_BTv->click();
        step(3);
    }
    // The list's entry texts in their shown order.
    QStringList shown() const
    {
        QStringList texts;
        for (int i = 0; i < f->dateien_LBX->count(); ++i)
            texts << f->dateien_LBX->item(i)->text();
        return texts;
    }

    QTemporaryDir dir;
    QTemporaryDir data;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tfakturo> w;
    Tsettings_Frame *f = nullptr;
    QStringList messages;
};

TEST_F(InitSeite, StepsLeadFromLanguagesToTheFileList)
{
    // The index name defaults to inhalt, and the page names the bundled source.
    EXPECT_EQ(f->firmainitfile_ED->text(), QStringLiteral("inhalt"));
    EXPECT_TRUE(f->internetZugangHTTTP_HTML->toPlainText().contains(QStringLiteral("Mitgelieferte Startdaten")));
    // Nothing chosen: only the languages can be loaded.
    EXPECT_TRUE(f->initdbInfo_BTv->isHidden());
    EXPECT_TRUE(f->toolTypReload_BT->isHidden());

    step(1);
    EXPECT_EQ(f->sprachen_CB->count(), 2);
    EXPECT_EQ(f->setting_info_LB->text(), QStringLiteral("Sprachdateien geladen"));
    EXPECT_FALSE(f->toolTypReload_BT->isHidden());
    EXPECT_TRUE(f->initdbInfo_BTv->isHidden());

    f->sprachen_CB->setCurrentText(QStringLiteral("Deutsch"));
    step(2);
    EXPECT_EQ(f->toolTyp_CB->count(), 2);
    f->toolTyp_CB->setCurrentText(QStringLiteral("Sanitär-Heizung"));
    EXPECT_FALSE(f->initdbInfo_BTv->isHidden());
    EXPECT_EQ(f->initGewaehlt_LB->text(), QStringLiteral("Sprache=Deutsch, ToolTyp=Sanitär-Heizung"));

    f->initdbInfo_BTv->click();
    // Choosing both makes the info button open the list tab.
    EXPECT_EQ(f->init_TC->currentIndex(), 1);
    step(3);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Beispiel Firma"), QStringLiteral("Beispielkunden"),
                                    QStringLiteral("Deutsch Sanitär-Heizung"), QStringLiteral("Deutsch Einheiten")}));
    // A second list kept at the same positions holds each entry's files.
    EXPECT_EQ(f->dateienRealName_LBX->item(2)->text(), QStringLiteral("Deutsch/Sanitär-Heizung_tools.txt"));
    EXPECT_EQ(f->setting_info_LB->text(), QStringLiteral("Initial File geladen"));
    EXPECT_FALSE(f->downloadMandant_BT->isEnabled());
    // Nothing checked: nothing to ask, nothing loaded.
    f->downloadMandant_BTClick();
    EXPECT_TRUE(ConfirmDialog::asked().isEmpty());
    // An empty selection is not confirmed and loads zero tables.
    EXPECT_EQ(messages, QStringList{QStringLiteral("0 Tabelle(n) geladen")});

    // The back key returns to the first page; the language changed empties the tool types.
    EXPECT_TRUE(f->returnPressed());
    EXPECT_EQ(f->init_TC->currentIndex(), 0);
}

TEST_F(InitSeite, ConfirmedLoadNamesWhatIsReplacedAndCountsTheFiles)
{
    step(1);
    f->sprachen_CB->setCurrentText(QStringLiteral("Deutsch"));
    step(2);
    f->toolTyp_CB->setCurrentText(QStringLiteral("Elektro"));
    f->initdbInfo_BTv->click();
    step(3);
    // Entry 2 is the trade's tools; checking it enables loading.
    f->dateien_LBXItemClick(f->dateien_LBX->item(2));
    EXPECT_TRUE(f->downloadMandant_BT->isEnabled());
    loadChecked();
    ASSERT_EQ(count(QStringLiteral("tools")), 1);

    f->init_TC->setCurrentIndex(0);
    f->toolTyp_CB->setCurrentText(QStringLiteral("Sanitär-Heizung"));
    f->initdbInfo_BTv->click();
    step(3);
    // The sample company entry together with the other trade's tools.
    f->dateien_LBXItemClick(f->dateien_LBX->item(0));
    f->dateien_LBXItemClick(f->dateien_LBX->item(2));
    ConfirmDialog::clearAsked();
    messages.clear();
    loadChecked();
    // One question for the whole load, listing what each table loses: gast has no customers yet
    // and the one electrician's tool.
    ASSERT_EQ(ConfirmDialog::asked().size(), 1);
    const QString asked = ConfirmDialog::asked().first();
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Aktion bestätigen|Die Daten der ausgewählten Datenbanken werden geändert!")));
    EXPECT_TRUE(asked.contains(QStringLiteral("0 Kunden von gast werden ersetzt"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("1 Tool von gast wird ersetzt"))) << asked.toStdString();
    // The company entry names two files and the tools one, so three tables are loaded, with three
    // tools in place of one.
    EXPECT_EQ(messages, QStringList{QStringLiteral("3 Tabelle(n) geladen")});
    EXPECT_EQ(count(QStringLiteral("tools")), 3);
    EXPECT_EQ(count(QStringLiteral("kunden")), 2);
    // Loaded entries are unchecked and the button disabled again.
    EXPECT_EQ(f->dateien_LBX->item(0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(f->downloadMandant_BT->isEnabled());

    // Loading the languages again keeps the catalogue.
    f->init_TC->setCurrentIndex(0);
    // Loading the languages again reads only the languages table, so the tools stay.
    step(1);
    EXPECT_EQ(count(QStringLiteral("tools")), 3);
}

TEST_F(InitSeite, DeclinedConfirmationChangesNothing)
{
    // The window is shown, so the items have the geometry the mouse clicks need.
    w->show();
    bisZurListe();
    // A click on the entry's text or on its check box toggles it exactly once.
    QListWidget *list = f->dateien_LBX;
    const QRect rect = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
    // Eight pixels from the item's left edge is where the comment above puts the check box.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 8, rect.center().y()));
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(f->downloadMandant_BT->isEnabled());
    // The keyboard (and a screen reader) toggles the entry in focus.
    list->setFocus();
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
    EXPECT_TRUE(f->downloadMandant_BT->isEnabled());
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(f->downloadMandant_BT->isEnabled());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);
    f->dateien_LBXItemClick(f->dateien_LBX->item(2));
    // The question is declined, so nothing is loaded and the entry stays checked.
    ConfirmDialog::setAutoAnswer(false);
    loadChecked();
    EXPECT_EQ(count(QStringLiteral("tools")), 0);
    EXPECT_EQ(f->dateien_LBX->item(2)->checkState(), Qt::Checked);
}

TEST_F(InitSeite, AFailingFileStopsWithItsAddressAndTheCountSoFar)
{
    // Two index entries plus the two always appended; the second entry loads its customers and
    // then fails on the broken tools file.
    writeInitFile(data.path(), QStringLiteral("inhalt2"),
                  QByteArray("Deutsch/einheiten.txt Einheiten\nDeutsch/kunden.txt,Deutsch/halb_tools.txt Kaputt\n"));
    bisZurListe(QStringLiteral("inhalt2"));
    f->alleAuswaehlen_CHKB->setChecked(true);
    EXPECT_TRUE(f->downloadMandant_BT->isEnabled());
    // One message holds the failing file's address and ends with the tables loaded up to then:
    // units and customers.
    loadChecked();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("intern:/Deutsch/halb_tools.txt"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("2 Tabelle(n) geladen"))) << messages[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("einheiten")), 4);
    EXPECT_EQ(count(QStringLiteral("kunden")), 2);
    EXPECT_EQ(count(QStringLiteral("tools")), 0);
    // The entry loaded stays unchecked, the failed one and the rest stay checked.
    EXPECT_EQ(f->dateien_LBX->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f->dateien_LBX->item(1)->checkState(), Qt::Checked);

    f->alleAuswaehlen_CHKB->setChecked(false);
    EXPECT_FALSE(f->downloadMandant_BT->isEnabled());
}

TEST_F(InitSeite, AllesAuswaehlenChecksOnlyTheChosenLanguagesFiles)
{
    // Three index entries plus the two appended make five. Only the French entry names files
    // outside the chosen language.
    writeInitFile(data.path(), QStringLiteral("inhalt3"),
                  QByteArray("Deutsch/kunden.txt,Deutsch/mandant.txt Beispiel Firma\n"
                             "Fran\xC3\xA7" "ais/kunden.txt,Fran\xC3\xA7" "ais/mandant.txt Entreprise exemple\n"
                             "Deutsch/mandant.txt Firma\n"));
    bisZurListe(QStringLiteral("inhalt3"));
    ASSERT_EQ(f->dateien_LBX->count(), 5);
    f->alleAuswaehlen_CHKB->setChecked(true);
    QStringList checked;
    for (int i = 0; i < f->dateien_LBX->count(); ++i)
        if (f->dateien_LBX->item(i)->checkState() == Qt::Checked)
            checked << f->dateien_LBX->item(i)->text();
    EXPECT_EQ(checked, (QStringList{QStringLiteral("Beispiel Firma"), QStringLiteral("Firma"),
                                    QStringLiteral("Deutsch Sanitär-Heizung"), QStringLiteral("Deutsch Einheiten")}));
    loadChecked();
    // Two checked entries both carry the company file, and the second load replaces the first,
    // leaving one profile.
    EXPECT_EQ(count(QStringLiteral("mandant")), 1);
    EXPECT_EQ(count(QStringLiteral("kunden")), 2);
    f->alleAuswaehlen_CHKB->setChecked(false);
    EXPECT_FALSE(f->downloadMandant_BT->isEnabled());
}

TEST_F(InitSeite, MissingFilesAreReportedAndChangeNothing)
{
    writeInitFile(data.path(), QStringLiteral("inhalt3"), QByteArray("Deutsch/kunden.txt,Deutsch/fremd.txt Fremd\n"));
    // A missing index is reported with its address and leaves the list empty.
    bisZurListe(QStringLiteral("fehlt"));
    EXPECT_EQ(messages.value(0), QStringLiteral("Initial Datei nicht gefunden: intern:/fehlt"));
    EXPECT_EQ(f->dateien_LBX->count(), 0);

    f->firmainitfile_ED->setText(QStringLiteral("inhalt3"));
    // Reads inhalt3, written above in this test, after changing the index name.
    step(3);
    f->dateien_LBXItemClick(f->dateien_LBX->item(0));
    messages.clear();
    ConfirmDialog::clearAsked();
    loadChecked();
    // A forbidden table is refused before the question and before any change.
    EXPECT_TRUE(ConfirmDialog::asked().isEmpty());
    // The customers file listed first is not loaded either, so all files are checked before
    // anything changes.
    EXPECT_EQ(messages.value(0), QStringLiteral("Tabelle \"control\" unbekannt. Host = intern:/Deutsch/fremd.txt"));
    EXPECT_EQ(count(QStringLiteral("kunden")), 0);
}

TEST_F(InitSeite, VersionNotesAreShownAsText)
{
    // Page 5 shows the version notes.
    f->dbFunktions_BTClick(5);
    EXPECT_TRUE(f->version_HT->toPlainText().startsWith(QStringLiteral("Version 1.a")));
    // Loading the notes fills the panel with their text; the checks below require that the text
    // does not contain document.title.
    f->CornerButton2->click();
    ASSERT_TRUE(QTest::qWaitFor([this]() { return !f->initBusy(); }, 20000));
    EXPECT_TRUE(f->version_HT->toPlainText().contains(QStringLiteral("Startdaten für Handwerker")));
    EXPECT_FALSE(f->version_HT->toPlainText().contains(QStringLiteral("document.title")));
    EXPECT_EQ(f->setting_info_LB->text(), QStringLiteral("Version version1a Files geladen"));
}

TEST_F(InitSeite, ChosenAddressIsStoredAndCanGoBackToTheBundledSet)
{
    f->initDatenBasis_ED->setText(QStringLiteral("ftp://nein/"));
    // A refused address shows a message and stores nothing.
    f->initDatenBasis_BT->click();
    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Die Adresse muss mit http://")));
    f->initDatenBasis_ED->setText(QStringLiteral("https://daten.example.ch/fakturo"));
    f->initDatenBasis_BT->click();
    // A trailing slash is added on storing, and the page shows the new source.
    EXPECT_EQ(w->controlDB().get(QStringLiteral("initDatenBasis"), "<fehlt>"), QStringLiteral("https://daten.example.ch/fakturo/"));
    EXPECT_TRUE(f->internetZugangHTTTP_HTML->toPlainText().contains(QStringLiteral("https://daten.example.ch/fakturo/")));
    // Returns to the bundled set and clears the address field.
    f->initDatenIntern_BT->click();
    EXPECT_EQ(w->controlDB().get(QStringLiteral("initDatenBasis"), "<fehlt>"), QStringLiteral("intern:/"));
    EXPECT_TRUE(f->initDatenBasis_ED->text().isEmpty());
}

} // namespace
