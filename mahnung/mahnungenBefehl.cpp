/*
 * Runs the reminder command: modusAus reads the one optional flag, then mahnungenBefehl lists the
 * reminders due, creates them, or creates them and mails each open one through mahnungSenden. It
 * writes one German line per reminder to out and each failure to err. runMahnungenCommand checks
 * the flag before it opens a BefehlsSitzung, so wrong arguments never touch the database. An
 * AppError ends the run with exit code 1; wrong arguments answer 2 through aufruf.
 */
#include "mahnung/mahnungenBefehl.h"

#include "core/appError.h"
#include "core/textUtils.h"
#include "data/befehlsSitzung.h"
#include "mahnung/mahnungMail.h"
#include "mahnung/mahnungen.h"

#include <QTextStream>

namespace {

enum class Modus { Pruefen, Erstellen, Senden };

// Sets Pruefen before any check, so modus holds a value even when the answer is false. No argument
// or "--pruefen" gives Pruefen; two arguments, as in "--erstellen --senden", are rejected.
bool modusAus(const QStringList &args, Modus *modus)
{
    *modus = Modus::Pruefen;
    if (args.size() > 1)
        return false;
    if (args.isEmpty() || args.first() == QLatin1String("--pruefen"))
        return true;
    if (args.first() == QLatin1String("--erstellen")) {
        *modus = Modus::Erstellen;
        return true;
    }
    if (args.first() == QLatin1String("--senden")) {
        *modus = Modus::Senden;
        return true;
    }
    return false;
}

int aufruf(QTextStream &err)
{
    err << QStringLiteral("Aufruf: fakturo mahnungen [--pruefen | --erstellen | --senden]\n"
                          "Zeigt die fälligen Mahnungen; --erstellen erstellt sie, --senden erstellt sie und "
                          "verschickt sie per EMail.")
        << '\n';
    err.flush();
    // Code 2 marks a usage error, apart from the 1 of a failed run.
    return 2;
}

} // namespace

int mahnungenBefehl(Tlokal_settings &ls, const QStringList &args, QTextStream &out, QTextStream &err,
                    const QDate &heute)
{
    const QString mahnung = QStringLiteral("Mahnung"), mahnungen = QStringLiteral("Mahnungen");
    Modus modus;
    if (!modusAus(args, &modus))
        return aufruf(err);
    try {
        if (modus == Modus::Pruefen) {
            const QList<FaelligeMahnung> faellig = faelligeMahnungen(ls, heute);
            for (const FaelligeMahnung &m : faellig)
                out << mahnungZeile(m) << '\n';
            out << anzahlText(faellig.size(), mahnung, mahnungen) + QStringLiteral(" fällig.") << '\n';
            out.flush();
            return 0;
        }
        // Both Erstellen and Senden create first; when nothing was due the list is empty and only
        // the count line is printed.
        const QList<ErstellteMahnung> erstellt = mahnungenErstellen(ls, heute);
        for (const ErstellteMahnung &e : erstellt)
            out << QStringLiteral("erstellt: ") << mahnungZeile(e.daten) << '\n';
        out << anzahlText(erstellt.size(), mahnung, mahnungen) + QStringLiteral(" erstellt.") << '\n';
        if (modus == Modus::Erstellen) {
            out.flush();
            return 0;
        }
        int verschickt = 0;
        int fehler = 0;
        // Mails every reminder of the session user that is neither sent nor printed, so ones
        // created on earlier runs go out too, not only those just created. A failed mail is
        // reported and counted but does not stop the others.
        for (const MahnungEintrag &m : offeneMahnungen(ls)) {
            const QString wer = QStringLiteral("%1 (%2): %3").arg(m.auftragName.simplified(), m.kundenName.simplified(),
                                                                 m.stufenName);
            if (m.kundenEmail.isEmpty()) {
                out << QStringLiteral("ohne EMail-Adresse, bitte drucken: ") << wer << '\n';
                continue;
            }
            const QString grund = mahnungSenden(ls, m, heute);
            if (grund.isEmpty()) {
                out << QStringLiteral("verschickt an ") << m.kundenEmail << QStringLiteral(": ") << wer << '\n';
                ++verschickt;
            } else {
                err << QStringLiteral("nicht verschickt: ") << wer << QStringLiteral(": ") << grund << '\n';
                ++fehler;
            }
        }
        out << anzahlText(verschickt, mahnung, mahnungen) + QStringLiteral(" verschickt.") << '\n';
        out.flush();
        err.flush();
        // One failed mail makes the exit code 1 even when others went out; reminders without an
        // address only ask for printing and do not count as failures.
        return fehler ? 1 : 0;
    } catch (const AppError &e) {
        // Flushes out first so the lines already written come before the error message.
        out.flush();
        err << QStringLiteral("Mahnungen: ") << e.message() << '\n';
        err.flush();
        return 1;
    }
}

int runMahnungenCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    Modus modus;
    if (!modusAus(args, &modus))
        return aufruf(err);
    try {
        BefehlsSitzung sitzung;
        return mahnungenBefehl(sitzung.ls(), args, out, err);
    } catch (const AppError &e) {
        err << QStringLiteral("Mahnungen: ") << e.message() << '\n';
        err.flush();
        return 1;
    }
}
