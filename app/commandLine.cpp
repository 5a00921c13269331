/*
 * Decides whether a start is a command rather than the window, and runs that command.
 * isCommandLine inspects argv; runCommandLine creates the Qt application object, answers --help
 * and --version, looks the verb up in the verbs table, checks the argument count and calls the
 * handler. backup and restore open a CliSession and run a BackupSet function; the other verbs hand
 * stdout and stderr streams to their own command functions. Exit status is 0 on success, 1 when a
 * handler throws, and 2 for a usage error.
 */
#include "app/commandLine.h"

#include "app/cliSession.h"
#include "app/version.h"
#include "auswertung/auswertungBefehl.h"
#include "backup/backupSet.h"
#include "mahnung/mahnungenBefehl.h"
#include "payments/zahlungenBefehl.h"
#include "core/appError.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Progress, notes and errors go to stderr; in this file stdout carries only help and version text.
void printErr(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputs("\n", stderr);
}

void printOut(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputs("\n", stdout);
}

// One line per table on a terminal; a pipe or a cron mail stays quiet.
BackupProgress terminalProgress()
{
    // Returns a default-constructed progress when stderr is not a terminal.
    if (!isatty(fileno(stderr)))
        return {};
    return [](const QString &step, int done, int total) {
        // Skips row-count steps and the final "fertig" step. The counter is done+1 capped at
        // total: done 4 of 5 prints [5/5], and done 5 also prints [5/5].
        if (!step.contains(QLatin1String("Zeilen")) && step != QLatin1String("fertig"))
            printErr(QStringLiteral("[%1/%2] %3").arg(done + 1 > total ? total : done + 1).arg(total).arg(step));
        return true;
    };
}

using SetRun = BackupSummary (*)(DbConnection &, const QString &, const BackupProgress &);

// Prints the summary to stderr even on success. %1 to %4 take the directory with native
// separators, then tables, rows and documents. Failures arrive as exceptions that runCommandLine
// turns into exit 1.
int runOnSet(SetRun run, const QString &dir, const QString &done)
{
    CliSession session;
    const BackupSummary s = run(session.connection(), dir, terminalProgress());
    for (const QString &warning : s.warnings)
        printErr(QStringLiteral("Hinweis: ") + warning);
    printErr(done.arg(QDir::toNativeSeparators(dir)).arg(s.tables).arg(s.rows).arg(s.documents));
    return 0;
}

int backupVerb(const QStringList &args)
{
    // argCount 1 in the table ensures exactly one argument here.
    return runOnSet(&BackupSet::backupToDirectory, args.at(0),
                    QStringLiteral("Datenbank als Dateien auf %1 gesichert: %2 Tabellen, %3 Zeilen, %4 Dokumente"));
}

int restoreVerb(const QStringList &args)
{
    return runOnSet(&BackupSet::restoreFromDirectory, args.at(0),
                    QStringLiteral("Datenbank aus %1 wiederhergestellt: %2 Tabellen, %3 Zeilen, %4 Dokumente"));
}

int zahlungenVerb(const QStringList &args)
{
    // Streams are created per call and flushed when they are destroyed on return.
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runZahlungenCommand(args, out, err);
}

int mahnungenVerb(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runMahnungenCommand(args, out, err);
}

// liste chooses the invoice list (true) over the MWST report (false).
int auswertungVerb(const QStringList &args, bool liste)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runAuswertungCommand(args, liste, out, err);
}

int mwstVerb(const QStringList &args)
{
    return auswertungVerb(args, false);
}

int rechnungslisteVerb(const QStringList &args)
{
    return auswertungVerb(args, true);
}

struct Verb
{
    const char *name;
    const char *args;
    const char *help;
    int argCount; // -1: the verb checks its arguments itself
    int (*run)(const QStringList &args);
};

// One entry per verb.
const Verb verbs[] = {
    {"backup", "VERZEICHNIS", "sichert alle Tabellen und Dokumente in das Verzeichnis", 1, backupVerb},
    {"restore", "VERZEICHNIS", "ersetzt alle Tabellen und Dokumente durch die Sicherung im Verzeichnis", 1,
     restoreVerb},
    {"zahlungen", "[--pruefen] DATEI",
     "markiert die in der camt.054/053-Datei der Bank bezahlten Rechnungen (--pruefen: nur anzeigen)",
     -1, zahlungenVerb},
    {"mahnungen", "[--pruefen | --erstellen | --senden]",
     "zeigt die fälligen Mahnungen (--erstellen: erstellt sie, --senden: erstellt sie und verschickt sie per EMail)",
     -1, mahnungenVerb},
    {"mwst", "--von JJJJ-MM-TT --bis JJJJ-MM-TT [--vereinnahmt] [--csv DATEI]",
     "zeigt die MWST-Abrechnung des Zeitraums (vereinbarte oder vereinnahmte Entgelte), auf Wunsch als CSV", -1,
     mwstVerb},
    {"rechnungsliste", "--von JJJJ-MM-TT --bis JJJJ-MM-TT --csv DATEI",
     "speichert die Rechnungen des Zeitraums als CSV-Liste für die Treuhand", -1, rechnungslisteVerb},
};

// Built from the verbs table, so the help always lists the same verbs and argument forms that
// runCommandLine accepts. Help texts are decoded as UTF-8 because of their umlauts.
QString usage()
{
    QString text = QStringLiteral("Aufruf: fakturo [BEFEHL ARGUMENTE]\n\n"
                                  "Ohne Befehl startet das Programmfenster. Befehle laufen ohne Fenster im "
                                  "Verzeichnis der lokalen Datenbank\nund verwenden dieselbe Datenbank wie das "
                                  "Programm (lokal oder Cloud):\n\n");
    for (const Verb &v : verbs)
        text += QStringLiteral("  fakturo %1 %2\n      %3\n")
                    .arg(QLatin1String(v.name), QLatin1String(v.args), QString::fromUtf8(v.help));
    text += QStringLiteral("  fakturo --help\n      zeigt diese Hilfe\n"
                           "  fakturo --version\n      zeigt die Version des Programms\n\n"
                           "Exit-Status 0 bei Erfolg, sonst ungleich 0 mit der Meldung auf stderr.");
    return text;
}

} // namespace

// Any first argument not starting with '-' counts as a command, so a mistyped verb fails with exit
// 2 instead of opening the window. For example, "-platform offscreen" opens the window, while
// "--help" runs as a command.
bool isCommandLine(int argc, char *argv[])
{
    if (argc < 2)
        return false;
    // Options such as -platform belong to Qt and the window.
    const QByteArray first(argv[1]);
    return !first.startsWith('-') || first == "--help" || first == "-h" || first == "--version";
}

// Under cron there is no XDG_RUNTIME_DIR; Qt then picks one itself but warns on stderr,
// and cron mails every such line to the user. A private directory of our own is silent.
static void provideRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // For example, /tmp/runtime-1000 for uid 1000.
    const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(uint(getuid()));
    // An existing directory is accepted; any other mkdir failure leaves the variable unset.
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST)
        return;
    struct stat st {};
    // The variable is set only if the directory belongs to the current user with mode exactly
    // 0700, so a directory left with another owner or wider permissions is ignored.
    if (::stat(dir.constData(), &st) == 0 && st.st_uid == getuid() && (st.st_mode & 0777) == 0700)
        qputenv("XDG_RUNTIME_DIR", dir);
}

int runCommandLine(int argc, char *argv[])
{
    // Reminders are drawn with fonts, which need a GUI application; offscreen, so that the
    // verb also runs without a display (from cron, over ssh). The other verbs stay without
    // one: its start-up costs and may print warnings of its own.
    std::optional<QCoreApplication> core;
    // Exactly one of the two optionals holds the application object, and it lives until the
    // function returns.
    std::optional<QGuiApplication> gui;
    // Reads argv[1] directly because no application exists yet; callers must pass argc of at least
    // 2, as isCommandLine checks.
    if (qstrcmp(argv[1], "mahnungen") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        provideRuntimeDir();
        gui.emplace(argc, argv);
    } else
        core.emplace(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zoVurirora"));
    // mid(1) drops the program name and takeFirst removes the verb, leaving only the verb's own
    // arguments.
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString verb = args.takeFirst();
    if (verb == QLatin1String("--help") || verb == QLatin1String("-h")) {
        printOut(usage());
        return 0;
    }
    if (verb == QLatin1String("--version")) {
        printOut(QStringLiteral("fakturo ") + fakturoVersion());
        return 0;
    }
    for (const Verb &v : verbs) {
        if (verb != QLatin1String(v.name))
            continue;
        // A fixed count that does not match prints the expected form and exits 2; verbs marked -1
        // skip this check.
        if (v.argCount >= 0 && args.size() != v.argCount) {
            printErr(QStringLiteral("fakturo %1: erwartet %2").arg(verb, QLatin1String(v.args)));
            return 2;
        }
        // AppError and std::exception messages are printed with the verb and give exit 1; other
        // exception types are not caught here.
        try {
            return v.run(args);
        } catch (const AppError &e) {
            printErr(QStringLiteral("fakturo %1: %2").arg(verb, e.message()));
            return 1;
        } catch (const std::exception &e) {
            printErr(QStringLiteral("fakturo %1: %2").arg(verb, QString::fromLocal8Bit(e.what())));
            return 1;
        }
    }
    // An unknown verb exits 2, the same as a wrong argument count.
    printErr(QStringLiteral("Unbekannter Befehl \"%1\". Hilfe: fakturo --help").arg(verb));
    return 2;
}
