#pragma once

#include "backup/metaFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class DbQuery;
class TmyControl;
class Tlokal_settings;

// One entry of the list of loadable files: the text shown and the files it loads
// (one path relative to the base address, or several joined by ",").
struct InitEintrag
{
    QString text;
    QString dateien;
};

// A data file fetched and its header checked, not yet loaded.
struct InitDatei
{
    QString adresse;  // readable, for messages
    QByteArray bytes;
    MetaHeader header;
};

// What the initial data page does without widgets. Fetching (holeDatei, holeDateien,
// holeIndex) touches no database and runs on a worker thread; loading runs on the
// thread of the connection. Each file loads in one transaction: all its rows or none.
// Values travel as bound parameters; ":USER" and ":GRUPPE" (any case) in a value become
// the session's user and group.
class InitDaten
{
public:
    // The control store key of the base address chosen by the user.
    static const QString basisKey;

    // The stored base address, the bundled set when none is stored.
    static QString basis(TmyControl *control);
    // Checks and stores a base address (empty: back to the bundled set); AppError when
    // it is not one (see InitQuelle::normiereBasis). Returns the stored address.
    static QString setBasis(TmyControl &control, const QString &basis);

    // The index file's entries: each line cut at its first blank into the file list and
    // the text; a line without a blank or with an empty part is skipped.
    static QVector<InitEintrag> parseIndex(const QString &text);
    // The index entries followed by the chosen trade's tools and the language's units.
    static QVector<InitEintrag> dateiListe(const QString &indexText, const QString &sprache, const QString &toolTyp);
    // The file names of an entry's comma-separated file list, in order.
    static QStringList dateienVon(const QString &eintragDateien);

    // The index file; an error page (HTTP status or a body starting "<HTML>") gives
    // "Initial Datei nicht gefunden: " + address.
    static QString holeIndex(const QString &basis, const QString &datei);
    // Fetches a data file and checks its header: a META file naming a table of the
    // accepted list (and, when given, the expected table). Nothing is changed.
    static InitDatei holeDatei(const QString &basis, const QString &datei, const QString &erwarteteTabelle = {});
    static QVector<InitDatei> holeDateien(const QString &basis, const QStringList &dateien);

    // Whether an entry belongs to the chosen language: none of its files lies in the
    // directory of another language of the list ("Alles auswählen" takes only these).
    static bool gehoertZurSprache(const InitEintrag &eintrag, const QString &sprache, const QStringList &sprachen);

    // The rows of a table that a load for the user replaces: customers, orders and tools
    // by their owner, the company profile and memberships by their user, items and
    // documents by their order's owner. Other users' rows are never touched. The shared
    // catalogues (languages, tool types, units) have no condition: all their rows.
    static MetaScope bereich(const QString &table, const QString &user);

    // The confirmation's lines: per table what loading the files does to the rows now,
    // e.g. "6 Kunden von gast werden ersetzt", "17 Einheiten werden ersetzt (für alle Benutzer)".
    static QStringList aenderungen(DbQuery &query, const QVector<InitDatei> &dateien, const QString &user);

    // Loads one file in one transaction and re-reads the session query of its table. Only
    // the session user's rows are replaced (see bereich); a file with rows of another
    // user is refused and changes nothing. Returns the table name.
    static QString loadDataFile(Tlokal_settings &ls, const InitDatei &datei);
    // Re-runs the session queries that show the table, keeping their current row; a
    // closed query stays closed.
    static void refreshQueriesOf(Tlokal_settings &ls, const QString &table);
};
