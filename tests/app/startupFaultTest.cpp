/*
 * Checks how the program starts when its database file is damaged, is not a database, has been
 * replaced by a folder, is write-protected, is locked by another connection, or is set to use a
 * cloud server that cannot be reached. StartupFaults::restartOn drops the running window and data
 * module, lets a case spoil the file, records the file's SHA-256 hash and starts again, collecting
 * the start's messages. Each case then checks the message text and the main menu's info label.
 * saveUnit attempts a write, so the test can see whether it is refused and whether the file's hash
 * stayed the same.
 */
#include "data/controlDB.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/uniHelper.h"
#include "app/mainMenu.h"
#include "core/appError.h"
#include "tests/app/shellFixture.h"
#include "gui/ui/confirmDialog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>

#include <functional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Hashes the whole file with SHA-256. A path that cannot be opened gives an empty array, so two
// unreadable states still compare equal.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Restarts the program on a file that the case has spoiled first.
class StartupFaults : public ShellTest
{
protected:
    // The window and data module are released before the spoil runs. Messages are cleared so the
    // assertions see only this start's messages. The hash is taken after spoiling and before the
    // start, so comparing against it shows whether starting or saving touched the file.
    void restartOn(const std::function<void()> &spoil)
    {
        w.reset();
        dm.reset();
        spoil();
        messages.clear();
        before = fileHash(dbFile());
        dm = std::make_unique<Tdm>(dbFile());
        startWindow();
    }
    void saveUnit()
    {
        // Inserts one row through the window's shared query. The fault cases expect this to throw
        // AppError; the in-use case expects it to succeed after the retry.
        DbQuery &q = *w->lokal_Settings().any_QY;
        q.setSql(QStringLiteral("INSERT INTO einheiten(einheit) VALUES('Std')"));
        q.execute();
    }
    QByteArray before;
};

// One spoiled-file case: name becomes the test's suffix, spoil changes the file at the given path,
// and says is a fragment that the single start message must contain.
struct SpoiledFile
{
    const char *name;
    std::function<void(const QString &path)> spoil;
    const char *says;
};

class SpoiledFiles : public StartupFaults, public ::testing::WithParamInterface<SpoiledFile>
{
};

// A spoiled file must give exactly one message, which names the native path, and the info label
// must show that same text. Neither the start nor the refused save may change the file's hash.
TEST_P(SpoiledFiles, NothingIsWrittenAndTheMessageNamesTheFile)
{
    restartOn([this]() { GetParam().spoil(dbFile()); });
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromUtf8(GetParam().says))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(dbFile()))) << messages[0].toStdString();
    EXPECT_EQ(w->mainMenu->info_LB->text(), messages[0]);
    EXPECT_EQ(fileHash(dbFile()), before) << "the start changed the file";
    EXPECT_THROW(saveUnit(), AppError);
    EXPECT_EQ(fileHash(dbFile()), before);
}

// Needs more than two pages of 4096 bytes. From the second page on, 1500 bytes are overwritten
// starting 100 bytes into each page. For a 12288-byte file the writes start at 4196 and 8292, and
// the next offset, 12388, ends the loop.
void garble(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    ASSERT_GT(size, 8192);
    // The header page stays valid; the pages of the tables turn to noise.
    for (qint64 at = 4096 + 100; at < size; at += 4096) {
        f.seek(at);
        f.write(QByteArray(1500, '\x5a'));
    }
}

// Garbage replaces the file with 800 copies of a 14-byte text line, 11200 bytes in all. Directory
// removes the file and creates a folder of the same name.
const SpoiledFile spoiledFiles[] = {
    {"Damaged", garble, "ist beschädigt. Es wurde nichts geöffnet oder verändert. Bitte stellen Sie eine "
                        "Datensicherung wieder her."},
    {"Garbage",
     [](const QString &path) {
         QFile f(path);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(QByteArray("Rechnung 2024\n").repeated(800));
     },
     "ist keine Datenbank dieses Programms"},
    {"Directory",
     [](const QString &path) {
         QFile::remove(path);
         ASSERT_TRUE(QDir().mkdir(path));
     },
     "liegt ein Ordner"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SpoiledFiles, ::testing::ValuesIn(spoiledFiles),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StartupFaults, WriteProtectedFileOnlyShowsData)
{
    const QString path = dbFile();
    // chattr +i makes the file immutable even for root. GTEST_SKIP inside the lambda only leaves
    // the lambda, so IsSkipped is checked once restartOn returns.
    restartOn([&]() {
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
            GTEST_SKIP() << "no way to protect a file against root here (chattr)";
    });
    if (IsSkipped())
        return;
    // Clears the immutable attribute when the test body is left, also after a failed ASSERT, so
    // the file is writable again afterwards.
    const auto unprotect = qScopeGuard(
        [&]() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path}); });
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Es können nur Daten angezeigt werden"))) << messages[0].toStdString();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    EXPECT_EQ(w->lokal_Settings().mandant_QY->recordCount(), 1) << "the data is shown";
    try {
        saveUnit();
        ADD_FAILURE() << "saved into a write-protected file";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("schreibgeschützt"))) << e.message().toStdString();
    }
}

// A file whose permission forbids writing (as a copy from a CD or a backup tool leaves
// it) is good data: the message says it is write-protected and what to do, and never
// invites to restore an old backup over it.
struct ProtectedCase
{
    const char *name;
    mode_t fileMode;
    mode_t folderMode;
};

class WriteProtected : public StartupFaults, public ::testing::WithParamInterface<ProtectedCase>
{
protected:
    // The real and effective ids return to root first, because only the owner or root may chmod
    // the file and folder that were handed to nobody. Only then do both get owner-only modes back.
    void TearDown() override
    {
        if (m_lowered)
            EXPECT_EQ(setresuid(0, 0, 0), 0);
        const QString folder = QFileInfo(dbFile()).absolutePath();
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        ::chmod(QFile::encodeName(dbFile()).constData(), 0600);
        StartupFaults::TearDown();
    }
    // Set once the test has lowered its ids, so TearDown knows to raise them again.
    bool m_lowered = false;
};

TEST_P(WriteProtected, IsToldAsWriteProtectedNotAsDamaged)
{
    const ProtectedCase c = GetParam();
    const QString folder = QFileInfo(dbFile()).absolutePath();
    restartOn([&]() {
        // root writes whatever the permission says: the check runs as an ordinary user
        // (real and effective, as access() asks for the real one); root stays saved.
        if (geteuid() == 0) {
            const passwd *nobody = getpwnam("nobody");
            ASSERT_NE(nobody, nullptr);
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid), 0);
            ASSERT_EQ(::chown(QFile::encodeName(dbFile()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(dbFile()).constData(), c.fileMode), 0);
            // Real and effective ids become nobody's while the saved id stays 0. That saved id is
            // what lets TearDown's setresuid(0, 0, 0) succeed.
            ASSERT_EQ(setresuid(nobody->pw_uid, nobody->pw_uid, 0), 0);
            m_lowered = true;
        } else {
            ASSERT_EQ(::chmod(QFile::encodeName(dbFile()).constData(), c.fileMode), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        }
    });
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("schreibgeschützt"))) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("beschädigt"))) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("Datensicherung"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(dbFile()))) << messages[0].toStdString();
    EXPECT_EQ(fileHash(dbFile()), before) << "the start changed the file";
    EXPECT_THROW(saveUnit(), AppError);
    EXPECT_EQ(fileHash(dbFile()), before);
}

// Folder keeps the file writable at 0644 but takes write permission off its folder; the other two
// cases make the file itself read-only.
INSTANTIATE_TEST_SUITE_P(Cases, WriteProtected,
                         ::testing::Values(ProtectedCase{"File", 0444, 0755}, ProtectedCase{"FileAndFolder", 0444, 0555},
                                           ProtectedCase{"Folder", 0644, 0555}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StartupFaults, FileInUseShowsTheWindowAndRetries)
{
    // Declared outside the spoil lambda so that its connection and exclusive lock outlive
    // restartOn and are still held while the program starts.
    DbConnection holder(DbConnection::Kind::SQLite, QStringLiteral("holder"));
    restartOn([&]() {
        holder.setDatabaseName(dbFile());
        holder.connect();
        DbQuery q(QStringLiteral("lock"), &holder);
        // Exclusive locking mode plus an open exclusive transaction with a pending insert keeps
        // the file locked until the rollback below.
        q.setSql(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        q.execute();
        q.setSql(QStringLiteral("BEGIN EXCLUSIVE; INSERT INTO einheiten(einheit) VALUES('h')"));
        q.execute();
    });
    EXPECT_TRUE(w->mainMenu->info_LB->text().contains(QStringLiteral("wird von einem anderen Programm benutzt")))
        << w->mainMenu->info_LB->text().toStdString();
    ASSERT_NE(ConfirmDialog::current(), nullptr);
    EXPECT_EQ(ConfirmDialog::current()->instruction(), QStringLiteral("Datenbank in Gebrauch"));

    holder.rollback();
    holder.disconnect();
    // With the lock released, pressing yes retries the start. processEvents lets the retry run
    // before the label and tab are checked.
    ConfirmDialog::current()->ja_BT()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->mainMenu->info_LB->text().isEmpty()) << w->mainMenu->info_LB->text().toStdString();
    EXPECT_EQ(currentTab(), QStringLiteral("funktions_TI"));
    saveUnit();
    EXPECT_EQ(w->lokal_Settings().mandant_QY->recordCount(), 1);
}

TEST_F(StartupFaults, UnreachableCloudKeepsTheChoiceAndSaysSoAtEveryStart)
{
    // A port that nobody listens on: the server is "down".
    const int port = 1;
    runQueryText(*w->lokal_Settings().any_QY,
                 QStringLiteral("UPDATE mandant SET DBHost = '127.0.0.1', DBPort = %1, DBName = 'f', DBUser = 'u', "
                                "DBPasswort = 'p'")
                     .arg(port));
    // Together with the mandant row now pointing at a dead port, the stored cloudDB choice makes
    // every start try the cloud and fall back to local.
    w->controlDB().put(QStringLiteral("cloudDB"), true);
    // Two starts show that the fallback message and the unreachable mark come back on each start,
    // not only on the first.
    for (int start = 0; start < 2; ++start) {
        messages.clear();
        startWindow();
        ASSERT_EQ(messages.size(), 1) << start;
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Cloud-Datenbank nicht erreichbar: "))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith(QStringLiteral(" Es wird lokal gearbeitet."))) << messages[0].toStdString();
        EXPECT_EQ(control(QStringLiteral("cloudDB")), QStringLiteral("1")) << "the choice is kept";
        EXPECT_FALSE(w->lokal_Settings().weAreInCloud);
        EXPECT_TRUE(w->cloudUnreachable());
        EXPECT_EQ(w->databaseImageIndex(), 14);
        EXPECT_TRUE(w->database_LokalCloud_BT->toolTip().contains(QStringLiteral("Cloud nicht erreichbar")));
        EXPECT_EQ(header(), QStringLiteral("fakturo – lokal, Cloud nicht erreichbar"));
    }
    // Switching deliberately makes local the choice, and the mark goes.
    ConfirmDialog::setAutoAnswer(true);
    // The auto answer confirms the switch dialog. Resetting it to nullopt afterwards keeps later
    // dialogs from being answered automatically.
    w->database_LokalCloud_BT->click();
    ConfirmDialog::setAutoAnswer(std::nullopt);
    EXPECT_EQ(control(QStringLiteral("cloudDB")), QStringLiteral("0"));
    EXPECT_FALSE(w->cloudUnreachable());
    EXPECT_EQ(header(), QStringLiteral("fakturo"));
}

} // namespace
