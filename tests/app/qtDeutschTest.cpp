/*
 * Checks that Qt's built-in dialogs and menus show German text once ladeQtDeutsch has run on the
 * application. The suite loads the translation once, and each test stops at once if that load
 * failed. The tests then build a file dialog without the native dialog, a message box and a line
 * edit's context menu. They compare the button, label and action texts against expected German
 * strings, after removing the '&' mnemonic markers.
 */
#include "app/qtDeutsch.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Qt's own dialogs and menus read German once the program has loaded Qt's translation.
class QtDeutsch : public ::testing::Test
{
protected:
    // Runs once before the suite's tests and needs an application object to exist already, because
    // instance() is dereferenced. The result is kept in loaded so each test can end with one
    // ASSERT_TRUE instead of reporting every German text as missing.
    static void SetUpTestSuite() { loaded = ladeQtDeutsch(*QCoreApplication::instance()); }
    static bool loaded;
};
bool QtDeutsch::loaded = false;

// Collects the text of every descendant button that has text, with '&' removed, so "&Öffnen"
// compares equal to "Öffnen".
QStringList buttonTexts(const QWidget *w)
{
    QStringList texts;
    for (const QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (!b->text().isEmpty())
            texts << b->text().remove(QLatin1Char('&'));
    return texts;
}

TEST_F(QtDeutsch, FileDialogLabelsAndButtons)
{
    ASSERT_TRUE(loaded);
    QFileDialog open(nullptr, QStringLiteral("Bankdatei wählen"));
    // Only Qt's own widget dialog has child labels and buttons that findChild can reach, so the
    // native dialog is switched off before anything is looked up.
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setFileMode(QFileDialog::ExistingFile);
    EXPECT_EQ(open.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Suchen in:"));
    EXPECT_EQ(open.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text().remove(QLatin1Char('&')),
              QStringLiteral("Dateiname:"));
    const QStringList openButtons = buttonTexts(&open);
    EXPECT_TRUE(openButtons.contains(QStringLiteral("Öffnen"))) << openButtons.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(openButtons.contains(QStringLiteral("Abbrechen"))) << openButtons.join(QLatin1Char('|')).toStdString();

    QFileDialog directory(nullptr, QStringLiteral("Sicherungsverzeichnis wählen"));
    directory.setOption(QFileDialog::DontUseNativeDialog);
    directory.setFileMode(QFileDialog::Directory);
    directory.setOption(QFileDialog::ShowDirsOnly);
    const QStringList dirButtons = buttonTexts(&directory);
    EXPECT_TRUE(dirButtons.contains(QStringLiteral("Auswählen"))) << dirButtons.join(QLatin1Char('|')).toStdString();
    // Catches a directory dialog whose choose button is German but whose cancel button is still
    // untranslated.
    EXPECT_FALSE(dirButtons.contains(QStringLiteral("Cancel")));
}

TEST_F(QtDeutsch, MessageBoxButtonsAndTextFieldMenu)
{
    ASSERT_TRUE(loaded);
    QMessageBox box(QMessageBox::Question, QStringLiteral("zoVurirora"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const QStringList texts = buttonTexts(&box);
    for (const char *expected : {"Ja", "Nein", "Abbrechen"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << ": " << texts.join(QLatin1Char('|')).toStdString();

    QLineEdit edit;
    edit.setText(QStringLiteral("Text"));
    // createStandardContextMenu hands back a new menu that the caller owns, and the unique_ptr
    // deletes it at scope end.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (const QAction *a : menu->actions())
        actions << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    for (const char *expected : {"Kopieren", "Einfügen", "Alles auswählen"})
        EXPECT_TRUE(actions.contains(QString::fromUtf8(expected))) << expected << ": " << actions.join(QLatin1Char('|')).toStdString();
}

} // namespace
