// The bundled initial data set: every shipped file loads through the program's own
// loader into a freshly built database, local and cloud, and its rows are what the
// screens, the invoice and the QR-bill accept.

#include "backup/metaFormat.h"
#include "core/appError.h"
#include "core/iban.h"
#include "core/money.h"
#include "core/mwst.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/schema.h"
#include "qrbill/qrAddress.h"
#include "tests/backup/backupFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Root of the shipped set; every relative path below is resolved against it, and the directory
// comes from a build-time macro.
const QString setDir = QStringLiteral(FK_INITDATA_DIR);
// The generator and its sources travel with the repository, not with the program.
const QString generatorDir = QStringLiteral("tools");

std::string str(const QString &s)
{
    return s.toStdString();
}

// Reads the whole file into memory. A file that cannot be opened throws AppError naming the
// relative path, so callers inside a try block record a failure and continue, while elsewhere the
// exception ends the test.
QByteArray fileBytes(const QString &relative)
{
    QFile f(setDir + QLatin1Char('/') + relative);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Datei fehlt: ") + relative);
    return f.readAll();
}

// The META files of the set, relative to its directory, sorted.
QStringList shippedMetaFiles()
{
    QStringList files;
    // Walks all subdirectories but keeps only .txt files, so the index file "inhalt" and any other
    // names without that suffix are never parameters.
    QDirIterator it(setDir, {QStringLiteral("*.txt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(setDir).relativeFilePath(it.next());
        // Skips the generator's tree and the top-level version notes, because neither is META
        // data; the version notes are checked on their own at the end.
        if (relative.startsWith(generatorDir + QLatin1Char('/')) || relative.startsWith(QStringLiteral("version")))
            continue;
        files << relative;
    }
    // Sorting keeps the parameter list, and so the test order and names, the same on every file
    // system.
    files.sort();
    return files;
}

QStringList languageDirs()
{
    // Subdirectories sorted by name, without the generator's directory, so the result can be
    // compared directly with the sorted list of languages.
    QStringList dirs = QDir(setDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    dirs.removeAll(generatorDir);
    return dirs;
}

struct MetaFile
{
    MetaHeader header;
    QVector<MetaRow> rows;

    // Returns exactly one value per row. An unknown column gives an empty string for every row
    // rather than failing, so a misnamed column shows up later as a failed comparison.
    QStringList column(const QString &name) const
    {
        const qsizetype at = header.columns.indexOf(name);
        QStringList values;
        for (const MetaRow &row : rows)
            values << (at >= 0 ? row.value(at).toString() : QString());
        return values;
    }
};

// The file as the program's reader sees it, without a database.
MetaFile readMeta(const QString &relative)
{
    // The buffer reads this array in place, so the array must stay alive until reading ends.
    QByteArray bytes = fileBytes(relative);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    MetaReader reader(buffer, relative);
    MetaFile file;
    // The header is read before any row and checked against the backup table list; nextRow then
    // fills the row until it returns false at the end.
    file.header = reader.readHeader(backupTableList());
    MetaRow row;
    while (reader.nextRow(row))
        file.rows << row;
    return file;
}

// The table a file has to fill, from its name alone.
QString tableOfFile(const QString &relative)
{
    // Examples: "Deutsch/X_tools.txt" gives "tools", "Deutsch/toolTypen.txt" gives "toolsTypen",
    // and "kunden.txt" loses its four-character ".txt" and gives "kunden".
    const QString name = QFileInfo(relative).fileName();
    if (name.endsWith(QStringLiteral("_tools.txt")))
        return QStringLiteral("tools");
    if (name == QLatin1String("toolTypen.txt"))
        return QStringLiteral("toolsTypen");
    return name.chopped(4);
}

QString languageOf(const QString &relative)
{
    // The first path part when there is a slash: "Deutsch/kunden.txt" gives "Deutsch", while
    // top-level "sprachen.txt" gives an empty string.
    return relative.contains(QLatin1Char('/')) ? relative.section(QLatin1Char('/'), 0, 0) : QString();
}

struct FileCase
{
    QString file;
    TestDb::Dialect dialect;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in failure
// messages, instead of raw bytes.
void PrintTo(const FileCase &c, std::ostream *os)
{
    *os << str(c.file) << " (" << dialectName(c.dialect) << ")";
}

// Each shipped file appears twice, once per dialect; MariaDB cases are later skipped in SetUp when
// no test server is running.
std::vector<FileCase> fileCases()
{
    std::vector<FileCase> cases;
    for (TestDb::Dialect d : {TestDb::Dialect::SQLite, TestDb::Dialect::MySQL})
        for (const QString &f : shippedMetaFiles())
            cases.push_back({f, d});
    return cases;
}

// "Français/Électricité_tools.txt" on MariaDB: "Francais_Electricite_tools_txt_Mysql".
std::string caseName(const ::testing::TestParamInfo<FileCase> &info)
{
    std::string name;
    // Decomposition splits an accented letter into its base letter plus a combining mark. The mark
    // is dropped, so "é" keeps only "e", and every other non-ASCII or non-alphanumeric character,
    // including "/" and ".", becomes an underscore.
    for (const QChar c : info.param.file.normalized(QString::NormalizationForm_D)) {
        if (c.isMark())
            continue;
        name += (c.unicode() < 128 && c.isLetterOrNumber()) ? static_cast<char>(c.unicode()) : '_';
    }
    return name + "_" + dialectName(info.param.dialect);
}

class ShippedFile : public ::testing::TestWithParam<FileCase>
{
protected:
    void SetUp() override
    {
        // Skipping here leaves m_db empty, and GoogleTest then runs no test body for that case.
        if (GetParam().dialect == TestDb::Dialect::MySQL && !haveTestMysql())
            GTEST_SKIP() << "MariaDB test server not running";
        // Each case gets its own database from builtDb, so the row count checked later comes from
        // this file's load.
        m_db = builtDb(GetParam().dialect);
    }

    // Loads the file as the initial-data page does: placeholders replaced whatever
    // their case, then the META loader on the general query. Answers the table.
    QString load()
    {
        // The placeholders are replaced case-insensitively before the loader runs, so ":user" is
        // replaced as well. The user and group checks below compare stored rows against these same
        // values.
        QString text = decodeMetaBytes(fileBytes(GetParam().file));
        text.replace(QStringLiteral(":USER"), m_db->ls->user, Qt::CaseInsensitive);
        text.replace(QStringLiteral(":GRUPPE"), m_db->ls->gruppe, Qt::CaseInsensitive);
        return metaToTable(*m_db->ls->any_QY, text, backupTableList(), GetParam().file);
    }

    QList<QSqlRecord> rowsOf(const QString &table)
    {
        // Queries through the connection behind the general query, so it sees exactly what load
        // wrote there.
        QSqlQuery q(m_db->ls->any_QY->connection()->database());
        q.setForwardOnly(true);
        // EXPECT, not ASSERT, because GoogleTest's fatal assertions can only be used in functions
        // returning void.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM ") + table));
        QList<QSqlRecord> rows;
        while (q.next())
            rows << q.record();
        return rows;
    }

    void checkTools(const MetaFile &file, const QList<QSqlRecord> &rows);
    void checkCustomers(const QList<QSqlRecord> &rows);
    void checkCompany(const MetaFile &file, const QList<QSqlRecord> &rows);
    static void checkTrades(const QList<QSqlRecord> &rows);
    static void checkLanguages(const QList<QSqlRecord> &rows);

    std::unique_ptr<TestDb> m_db;
};

void ShippedFile::checkTools(const MetaFile &file, const QList<QSqlRecord> &rows)
{
    EXPECT_GE(rows.size(), 10);
    EXPECT_LE(rows.size(), 30);
    const QString language = languageOf(GetParam().file);
    // A tools file may only use units listed in einheiten.txt of its own language directory.
    const QStringList units = readMeta(language + QStringLiteral("/einheiten.txt")).column(QStringLiteral("einheit"));
    // The item screen takes start and end times only for "h"; any other word for an hour
    // would make the user type the quantity instead.
    const QStringList otherHourWords = {QStringLiteral("Std."), QStringLiteral("Std"), QStringLiteral("Stunde"),
                                        QStringLiteral("heure"), QStringLiteral("ora")};
    // Checked on the file text, because once loaded the price is a number and its written form is
    // lost. "12", "12.5" and "12.50" pass; "12.505" and "12,50" fail.
    static const QRegularExpression twoDecimals(QStringLiteral("^\\d+(\\.\\d{1,2})?$"));
    const QStringList grossTexts = file.column(QStringLiteral("preisProEinheit"));
    for (const QString &g : grossTexts)
        EXPECT_TRUE(twoDecimals.match(g).hasMatch()) << "price " << str(g);

    for (const QSqlRecord &r : rows) {
        const std::string tool = str(r.value(QStringLiteral("name")).toString());
        bool ok = false;
        const Money gross = Money::fromVariant(r.value(QStringLiteral("preisProEinheit")), &ok);
        EXPECT_TRUE(ok && gross > Money(0)) << tool;
        // The stored rate is turned into an integer by satzHundertstel, and only the four values
        // listed pass.
        const qint64 rate = mwst::satzHundertstel(r.value(QStringLiteral("mwstSatz")).toDouble());
        EXPECT_TRUE(rate == 0 || rate == 260 || rate == 380 || rate == 810) << tool << ": " << rate;
        const Money net = Money::fromVariant(r.value(QStringLiteral("preisProEinheitNetto")));
        // The stored net price must equal, to the rappen, what nettoAusBrutto derives from the
        // gross price and rate, so the file's two prices cannot disagree.
        EXPECT_EQ(net.rappen(), mwst::nettoAusBrutto(gross, rate).rappen()) << tool;
        const QString unit = r.value(QStringLiteral("einheit")).toString();
        EXPECT_TRUE(units.contains(unit)) << tool << ": unit " << str(unit) << " missing in einheiten.txt";
        EXPECT_FALSE(otherHourWords.contains(unit)) << tool << ": hours are booked in h";
        const int staff = r.value(QStringLiteral("istMitarbeiter")).toInt();
        EXPECT_TRUE(staff == 0 || staff == 1) << tool;
        EXPECT_EQ(r.value(QStringLiteral("user")).toString(), m_db->ls->user) << tool;
        EXPECT_EQ(r.value(QStringLiteral("gruppe")).toString(), m_db->ls->gruppe) << tool;
        EXPECT_FALSE(r.value(QStringLiteral("info")).toString().trimmed().isEmpty()) << tool;
    }
}

void ShippedFile::checkCustomers(const QList<QSqlRecord> &rows)
{
    EXPECT_GE(rows.size(), 4);
    EXPECT_LE(rows.size(), 8);
    for (const QSqlRecord &r : rows) {
        const QString name = r.value(QStringLiteral("name")).toString();
        const QrAddressReading a = readAddress(r.value(QStringLiteral("adresse")).toString());
        EXPECT_TRUE(a.isReadable()) << str(name) << ": " << str(a.problem);
        EXPECT_EQ(a.address.name, name);
        EXPECT_EQ(r.value(QStringLiteral("adminOwner")).toString(), m_db->ls->user) << str(name);
        EXPECT_EQ(r.value(QStringLiteral("adminGruppe")).toString(), m_db->ls->gruppe) << str(name);
    }
}

void ShippedFile::checkCompany(const MetaFile &file, const QList<QSqlRecord> &rows)
{
    // ASSERT stops the check here because the lines below read the first row; a second company row
    // also fails.
    ASSERT_EQ(rows.size(), 1);
    const QSqlRecord &r = rows.first();
    EXPECT_EQ(r.value(QStringLiteral("user")).toString(), m_db->ls->user);
    // The company name must start with one of the three example words followed by a space.
    EXPECT_TRUE(r.value(QStringLiteral("firma")).toString().contains(QRegularExpression(
        QStringLiteral("^(Beispiel|Exemple|Esempio) "))));
    const QrAddressReading a = readAddress(r.value(QStringLiteral("adresse")).toString());
    EXPECT_TRUE(a.isReadable()) << str(a.problem);
    const QString iban = r.value(QStringLiteral("IBAN")).toString();
    QString problem;
    EXPECT_TRUE(isValidIban(iban, &problem)) << str(iban) << ": " << str(problem);
    EXPECT_NO_THROW(checkIbanField(iban, QStringLiteral("Konto IBAN"), false));
    const QString vat = r.value(QStringLiteral("mwstNummer")).toString();
    // Normalising the number must leave it unchanged, meaning the file already holds the
    // normalised form.
    EXPECT_EQ(mwst::mwstNummerNormalisiert(vat), vat) << "stored in its printed form";
    // Checked on the file header rather than the stored row, so a listed column fails even when
    // its values are empty.
    for (const char *secret : {"postfachPasswort", "FTPPasswort", "DBPasswort", "sicherungscode"})
        EXPECT_FALSE(file.header.columns.contains(QLatin1String(secret))) << secret;
}

void ShippedFile::checkTrades(const QList<QSqlRecord> &rows)
{
    EXPECT_GE(rows.size(), 8);
    for (const QSqlRecord &r : rows) {
        // A trade names its tools file and a part of an address.
        const QString trade = r.value(QStringLiteral("toolTyp")).toString();
        EXPECT_EQ(trade, trade.trimmed());
        // The trade becomes part of the file name "<trade>_tools.txt" in the next test, so a
        // slash, backslash or space would change or break that path.
        EXPECT_FALSE(trade.contains(QLatin1Char('/')) || trade.contains(QLatin1Char('\\')) ||
                     trade.contains(QLatin1Char(' ')))
            << str(trade);
    }
}

void ShippedFile::checkLanguages(const QList<QSqlRecord> &rows)
{
    QStringList languages;
    for (const QSqlRecord &r : rows)
        languages << r.value(QStringLiteral("sprache")).toString();
    // All three languages must be present; further languages are allowed.
    EXPECT_TRUE(languages.contains(QStringLiteral("Deutsch")));
    EXPECT_TRUE(languages.contains(QStringLiteral("Français")));
    EXPECT_TRUE(languages.contains(QStringLiteral("Italiano")));
}

TEST_P(ShippedFile, LoadsAndEveryRowIsUsable)
{
    const QString &path = GetParam().file;
    // The exact flavour the program writes: byte-order mark, CR LF only, end line.
    const QByteArray bytes = fileBytes(path);
    // The first three bytes are the UTF-8 byte-order mark, followed directly by the META keyword.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "META ")) << "exact flavour";
    // Equal counts mean no line ends with a bare LF; a lone CR is not detected by this count.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "lines end with CR LF";

    QString table;
    // A load error becomes a failure message carrying the loader's text, and FAIL then ends the
    // test body.
    try {
        table = load();
    } catch (const AppError &e) {
        FAIL() << str(e.message());
    }
    EXPECT_EQ(table, tableOfFile(path));
    const MetaFile file = readMeta(path);
    const QList<QSqlRecord> rows = rowsOf(table);
    // Equal counts mean the loader neither dropped nor duplicated any row that the reader sees.
    EXPECT_EQ(rows.size(), file.rows.size());
    // An empty file stops here, so the per-table checks below always have rows.
    ASSERT_GT(rows.size(), 0);

    for (const QSqlRecord &r : rows) {
        // Only string values are checked against the column's text limit. ADD_FAILURE lets the
        // loop continue, so every field that is too long is reported in one run.
        for (int i = 0; i < r.count(); ++i) {
            if (r.value(i).typeId() != QMetaType::QString)
                continue;
            try {
                checkTextFits(table, r.fieldName(i), r.value(i).toString(), r.fieldName(i));
            } catch (const AppError &e) {
                ADD_FAILURE() << str(e.message());
            }
        }
    }
    // Tables not named here, such as the units, get only the general checks above.
    if (table == QLatin1String("tools"))
        checkTools(file, rows);
    else if (table == QLatin1String("kunden"))
        checkCustomers(rows);
    else if (table == QLatin1String("mandant"))
        checkCompany(file, rows);
    else if (table == QLatin1String("toolsTypen"))
        checkTrades(rows);
    else if (table == QLatin1String("sprachen"))
        checkLanguages(rows);
}

// Test names come from caseName, so each file and dialect pair appears under a readable name.
INSTANTIATE_TEST_SUITE_P(Initdaten, ShippedFile, ::testing::ValuesIn(fileCases()), caseName);

// The paths the download page builds from the languages and trades lead to files,
// and no file lies there that no language or trade leads to.
TEST(InitDatenSatz, LanguagesAndTradesMatchTheFiles)
{
    // Both directions must hold: every listed language has a directory, and every directory is a
    // listed language.
    const QStringList languages = readMeta(QStringLiteral("sprachen.txt")).column(QStringLiteral("sprache"));
    QStringList sortedLanguages = languages;
    sortedLanguages.sort();
    EXPECT_EQ(sortedLanguages, languageDirs());
    for (const QString &language : languages) {
        const QDir dir(setDir + QLatin1Char('/') + language);
        // The trade files are appended below. Only toolTypen.txt and einheiten.txt are required in
        // every language, while kunden.txt and mandant.txt are required only for Deutsch, at the
        // end.
        QStringList allowed{QStringLiteral("toolTypen.txt"), QStringLiteral("einheiten.txt"),
                            QStringLiteral("kunden.txt"), QStringLiteral("mandant.txt")};
        EXPECT_TRUE(dir.exists(allowed[0]) && dir.exists(allowed[1])) << str(language);
        for (const QString &trade : readMeta(language + QStringLiteral("/toolTypen.txt")).column(QStringLiteral("toolTyp"))) {
            allowed << trade + QStringLiteral("_tools.txt");
            EXPECT_TRUE(dir.exists(allowed.last())) << str(language) << ": trade without file " << str(trade);
        }
        // Any file not in the allowed list is a stray that nothing leads to.
        for (const QString &f : dir.entryList(QDir::Files))
            EXPECT_TRUE(allowed.contains(f)) << str(language) << ": no trade leads to " << str(f);
    }
    EXPECT_TRUE(QFileInfo::exists(setDir + QStringLiteral("/Deutsch/kunden.txt")));
    EXPECT_TRUE(QFileInfo::exists(setDir + QStringLiteral("/Deutsch/mandant.txt")));
}

// Each index line is "files text": the files exist and are META files of the set.
TEST(InitDatenSatz, IndexLinesNameExistingFiles)
{
    const QString index = QString::fromUtf8(fileBytes(QStringLiteral("inhalt")));
    // Empty parts are skipped, so a trailing CR LF at the end of the index adds no empty line.
    const QStringList lines = index.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        // The blank separates the file list from the text; a line starting with a blank, or having
        // none, fails.
        ASSERT_GT(blank, 0) << str(line);
        EXPECT_FALSE(line.mid(blank + 1).trimmed().isEmpty()) << str(line);
        // A line "a.txt,b.txt Text" names the two files a.txt and b.txt.
        for (const QString &file : line.left(blank).split(QLatin1Char(','))) {
            EXPECT_FALSE(file.contains(QStringLiteral(".."))) << str(line);
            try {
                // readMeta throws when a file is missing or its header cannot be read; the failure
                // is recorded and the remaining files are still checked.
                const MetaFile meta = readMeta(file);
                EXPECT_EQ(meta.header.table, tableOfFile(file));
            } catch (const AppError &e) {
                ADD_FAILURE() << str(line) << ": " << str(e.message());
            }
        }
    }
}

// The version page shows the notes as rich text.
TEST(InitDatenSatz, VersionNotesAreSimpleHtml)
{
    const QByteArray bytes = fileBytes(QStringLiteral("version1a.txt"));
    // A decoder object is used instead of a one-shot conversion, so hasError can report invalid
    // UTF-8 after decoding.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    EXPECT_FALSE(utf8.hasError());
    EXPECT_TRUE(text.startsWith(QStringLiteral("<h2>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
}

} // namespace
