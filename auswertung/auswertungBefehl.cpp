/*
 * Runs the two command-line evaluations. runAuswertungCommand parses the arguments, opens a
 * command session, and hands its connection and user to mwstAusgeben or rechnungslisteAusgeben.
 * Parsing reports its first problem as a German message and exit code 2. A failing session,
 * computation or file write is caught as AppError and ends in code 1. The session lives in
 * runAuswertungCommand until the printer returns, because the connection passed down comes from
 * it.
 */
#include "auswertung/auswertungBefehl.h"

#include "auswertung/csvDatei.h"
#include "auswertung/mwstAbrechnung.h"
#include "auswertung/rechnungsliste.h"
#include "core/appError.h"
#include "data/befehlsSitzung.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"

#include <QDir>
#include <QTextStream>

#include <memory>

std::optional<AuswertungsArgumente> auswertungsArgumente(const QStringList &args, bool liste, QString *fehler)
{
    AuswertungsArgumente a;
    // Reads the ISO date after option i into ziel and fails when the option is the last argument
    // or the text does not parse; fehler must not be null, since every failure writes to it.
    const auto datumNach = [&](int i, QDate *ziel) {
        if (i + 1 >= args.size()) {
            *fehler = QStringLiteral("%1 braucht ein Datum (JJJJ-MM-TT).").arg(args[i]);
            return false;
        }
        *ziel = QDate::fromString(args[i + 1], Qt::ISODate);
        if (!ziel->isValid()) {
            *fehler = QStringLiteral("„%1“ ist kein Datum (JJJJ-MM-TT).").arg(args[i + 1]);
            return false;
        }
        return true;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // A repeated --von or --bis overrides the earlier one.
        if (arg == QLatin1String("--von") || arg == QLatin1String("--bis")) {
            if (!datumNach(i, arg == QLatin1String("--von") ? &a.von : &a.bis))
                return std::nullopt;
            // Skips the date just consumed.
            ++i;
        } else if (arg == QLatin1String("--vereinnahmt") && !liste) {
            a.vereinnahmt = true;
        } else if (arg == QLatin1String("--csv") && i + 1 < args.size()) {
            a.csv = args[++i];
        } else {
            *fehler = QStringLiteral("Unbekanntes Argument „%1“.").arg(arg);
            return std::nullopt;
        }
    }
    // Both dates are required; a one-day period, with bis equal to von, is allowed.
    if (!a.von.isValid() || !a.bis.isValid()) {
        *fehler = QStringLiteral("--von und --bis sind nötig.");
        return std::nullopt;
    }
    if (a.bis < a.von) {
        *fehler = QStringLiteral("--bis liegt vor --von.");
        return std::nullopt;
    }
    if (liste && a.csv.isEmpty()) {
        *fehler = QStringLiteral("--csv DATEI ist nötig.");
        return std::nullopt;
    }
    return a;
}

int mwstAusgeben(DbConnection &connection, const QString &user, const AuswertungsArgumente &a, QTextStream &out,
                 QTextStream &err)
{
    try {
        const MwstAbrechnung m = mwstAbrechnungBerechnen(connection, user, {a.von, a.bis},
                                                         a.vereinnahmt ? MwstMethode::Vereinnahmt
                                                                       : MwstMethode::Vereinbart);
        // The CSV is written before the text is printed, so a failing file write prints no
        // statement.
        if (!a.csv.isEmpty())
            csvDatei::schreiben(a.csv, mwstAbrechnungCsv(m));
        for (const QString &zeile : mwstAbrechnungText(m))
            out << zeile << '\n';
        if (!a.csv.isEmpty())
            out << QStringLiteral("CSV gespeichert: ") << QDir::toNativeSeparators(a.csv) << '\n';
        out.flush();
        return 0;
    } catch (const AppError &e) {
        // Whatever already reached out is flushed first, so it comes before the message on err.
        out.flush();
        err << QStringLiteral("MWST-Abrechnung nicht erstellt: ") << e.message() << '\n';
        err.flush();
        return 1;
    }
}

int rechnungslisteAusgeben(DbConnection &connection, const QString &user, const AuswertungsArgumente &a,
                           QTextStream &out, QTextStream &err)
{
    try {
        const QList<RechnungsListenZeile> zeilen = rechnungslisteBerechnen(connection, user, a.von, a.bis);
        // No empty check is needed: the parser already refused an invoice list without --csv.
        csvDatei::schreiben(a.csv, rechnungslisteCsv(zeilen));
        out << QStringLiteral("Rechnungsliste %1 – %2: %3 Rechnungen in %4 gespeichert.")
                   .arg(csvDatei::datum(a.von), csvDatei::datum(a.bis))
                   .arg(zeilen.size())
                   .arg(QDir::toNativeSeparators(a.csv))
            << '\n';
        out.flush();
        return 0;
    } catch (const AppError &e) {
        out.flush();
        err << QStringLiteral("Rechnungsliste nicht erstellt: ") << e.message() << '\n';
        err.flush();
        return 1;
    }
}

int runAuswertungCommand(const QStringList &args, bool liste, QTextStream &out, QTextStream &err)
{
    QString fehler;
    const std::optional<AuswertungsArgumente> a = auswertungsArgumente(args, liste, &fehler);
    if (!a) {
        // Bad arguments print the reason and the usage line of the chosen command, and return 2.
        err << fehler << '\n'
            << (liste ? QStringLiteral("Aufruf: fakturo rechnungsliste --von JJJJ-MM-TT --bis JJJJ-MM-TT --csv DATEI")
                      : QStringLiteral("Aufruf: fakturo mwst --von JJJJ-MM-TT --bis JJJJ-MM-TT [--vereinnahmt] "
                                       "[--csv DATEI]"))
            << '\n';
        err.flush();
        return 2;
    }
    std::unique_ptr<BefehlsSitzung> sitzung;
    try {
        // Opening the session can throw AppError; that is reported like the computation's own
        // failures, with code 1.
        sitzung = std::make_unique<BefehlsSitzung>();
    } catch (const AppError &e) {
        err << (liste ? QStringLiteral("Rechnungsliste nicht erstellt: ") : QStringLiteral("MWST-Abrechnung nicht erstellt: "))
            << e.message() << '\n';
        err.flush();
        return 1;
    }
    Tlokal_settings &ls = sitzung->ls();
    // The connection is a reference reached through the session, so sitzung must outlive the call
    // below.
    DbConnection &connection = *ls.any_QY->connection();
    return liste ? rechnungslisteAusgeben(connection, ls.user, *a, out, err)
                 : mwstAusgeben(connection, ls.user, *a, out, err);
}
