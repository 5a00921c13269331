/*
 * Runs the built command-line program as a child process against the sample invoice database and
 * checks its exit code, the messages it prints and the files it writes. `fakturo` starts the
 * binary in the database's directory and collects output from both streams. A parameterised table
 * lists the argument errors and successful runs. Separate tests cover a directory without a
 * database and compare the VAT statement lines with the figures `AuswertungsWelt::vereinbart`
 * computes.
 */
#include "auswertung/mwstAbrechnung.h"
#include "tests/auswertung/auswertungWelt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Lauf
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Removes the display variables so the program starts without a window system and must run purely
// from the command line.
Lauf fakturo(const QString &dir, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral(FK_FAKTURO_BIN), args);
    // Waits up to two minutes; a hang fails the expectation but still returns whatever output was
    // collected.
    EXPECT_TRUE(p.waitForFinished(120000));
    // A crash or kill is reported as exit code -1, so it cannot be mistaken for a real exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

struct Aufruf
{
    const char *name;
    QStringList args;
    int exitCode;
    const char *stdoutEnthaelt;
    const char *stderrEnthaelt;
    const char *datei; // written in the database's directory
};

class Befehl : public testing::TestWithParam<Aufruf>
{
};

// Each case builds its own SQLite world, so no run sees files or rows left by another.
TEST_P(Befehl, ExitStatusLinesAndFile)
{
    const Aufruf &a = GetParam();
    AuswertungsWelt w(TestDb::Dialect::SQLite);
    const Lauf r = fakturo(w.db.dir(), a.args);
    EXPECT_EQ(r.exitCode, a.exitCode) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(a.stdoutEnthaelt))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(a.stderrEnthaelt))) << r.err.toStdString();
    if (a.datei) {
        QFile f(QDir(w.db.dir()).filePath(QString::fromLatin1(a.datei)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Every CSV the program writes must begin with the UTF-8 byte-order mark.
        EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF"));
    }
}

const QStringList q1{QStringLiteral("--von"), QStringLiteral("2026-01-01"), QStringLiteral("--bis"),
                     QStringLiteral("2026-03-31")};

// The cases expect exit code 2 for argument errors and 1 for failures while running. The six
// listed invoices match A, B, D, G, J and K, the counted invoices dated in the quarter.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Befehl,
    testing::Values(
        Aufruf{"Vereinbart", QStringList{QStringLiteral("mwst")} + q1, 0,
               "MWST-Abrechnung 01.01.2026 – 31.03.2026, vereinbarte Entgelte", "", nullptr},
        Aufruf{"VereinnahmtMitCsv",
               QStringList{QStringLiteral("mwst")} + q1
                   + QStringList{QStringLiteral("--vereinnahmt"), QStringLiteral("--csv"), QStringLiteral("mwst.csv")},
               0, "CSV gespeichert: mwst.csv", "", "mwst.csv"},
        Aufruf{"Rechnungsliste",
               QStringList{QStringLiteral("rechnungsliste")} + q1
                   + QStringList{QStringLiteral("--csv"), QStringLiteral("liste.csv")},
               0, "Rechnungsliste 01.01.2026 – 31.03.2026: 6 Rechnungen in liste.csv gespeichert.", "", "liste.csv"},
        Aufruf{"ListeOhneCsv", QStringList{QStringLiteral("rechnungsliste")} + q1, 2, "", "--csv DATEI ist nötig.",
               nullptr},
        Aufruf{"KeinDatum",
               {QStringLiteral("mwst"), QStringLiteral("--von"), QStringLiteral("2026-13-01"), QStringLiteral("--bis"),
                QStringLiteral("2026-03-31")},
               2, "", "„2026-13-01“ ist kein Datum", nullptr},
        Aufruf{"BisVorVon",
               {QStringLiteral("mwst"), QStringLiteral("--von"), QStringLiteral("2026-03-31"), QStringLiteral("--bis"),
                QStringLiteral("2026-01-01")},
               2, "", "--bis liegt vor --von.", nullptr},
        Aufruf{"VereinnahmtGibtEsNurBeiMwst",
               QStringList{QStringLiteral("rechnungsliste"), QStringLiteral("--vereinnahmt")} + q1, 2, "",
               "Unbekanntes Argument „--vereinnahmt“", nullptr},
        Aufruf{"CsvNichtSchreibbar",
               QStringList{QStringLiteral("rechnungsliste")} + q1
                   + QStringList{QStringLiteral("--csv"), QStringLiteral("fehlt/liste.csv")},
               1, "", "Rechnungsliste nicht erstellt: Die Datei", nullptr}),
    [](const testing::TestParamInfo<Aufruf> &info) { return std::string(info.param.name); });

// The directory is empty, so the program must fail with exit code 1.
TEST(BefehlOhneDatenbank, RefusesInsteadOfReportingAnEmptyYear)
{
    QTemporaryDir leer;
    const Lauf r = fakturo(leer.path(), QStringList{QStringLiteral("mwst")} + q1);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("keine Datenbank"))) << r.err.toStdString();
    // A refused run must not leave a new database file behind.
    EXPECT_FALSE(QFile::exists(QDir(leer.path()).filePath(QStringLiteral("riDerirarore.sqlite3"))));
}

TEST(BefehlZeilen, StatementPrintsTheFormLinesWithTheTax)
{
    AuswertungsWelt w(TestDb::Dialect::SQLite);
    const Lauf r = fakturo(w.db.dir(), QStringList{QStringLiteral("mwst")} + q1);
    ASSERT_EQ(r.exitCode, 0);
    // Expected figures come from plain integer sums over the same rows, so a rounding difference
    // shows up as a mismatch in box 399 or 303.
    const Erwartet e = w.vereinbart(QDate(2026, 1, 1), QDate(2026, 3, 31));
    EXPECT_TRUE(r.out.contains(QStringLiteral("399  Total geschuldete Steuer, Steuer ") + Money(e.steuerTotal).display(0)))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("303  Leistungen zu 8.1 %: ") + Money(e.netto.value(810)).display(0)))
        << r.out.toStdString();
}

} // namespace
