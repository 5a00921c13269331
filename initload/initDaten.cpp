/*
 * Fetches the initial data files listed by an index, reports what loading them would change, and
 * loads them into the session database. The index text becomes entries whose comma-separated file
 * lists are fetched through InitQuelle. Each file's META header is read before any database
 * access. aenderungen then counts the rows each table's scope holds now, and loadDataFile replaces
 * or updates those rows in one transaction, filling :USER and :GRUPPE in string values. The scope
 * conditions and the singular and plural labels all come from tabellenBereiche, so bereich,
 * aenderungen and loadDataFile agree. After a load, refreshQueriesOf re-reads the session queries
 * bound to the loaded table.
 */
#include "initload/initDaten.h"

#include "core/appError.h"
#include "data/controlDB.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/rechnungFaelligkeit.h"
#include "data/zahlungsReferenz.h"
#include "initload/initQuelle.h"

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>

const QString InitDaten::basisKey = QStringLiteral("initDatenBasis");

QString InitDaten::basis(TmyControl *control)
{
    // Without a control store there is nothing to read, so the bundled set is the answer.
    if (!control)
        return InitQuelle::intern;
    try {
        // The stored value goes through normiereBasis again, so it comes back ending with "/"; an
        // empty stored value gives the bundled set.
        return InitQuelle::normiereBasis(control->get(basisKey, InitQuelle::intern));
    } catch (const AppError &) {
        // A stored address that is no longer valid: the bundled set still works.
        return InitQuelle::intern;
    }
}

QString InitDaten::setBasis(TmyControl &control, const QString &basis)
{
    // Normalised before storing, so the store only holds what normiereBasis accepts; when it
    // throws, nothing is written.
    const QString checked = InitQuelle::normiereBasis(basis);
    control.put(basisKey, checked);
    return checked;
}

QVector<InitEintrag> InitDaten::parseIndex(const QString &text)
{
    QVector<InitEintrag> entries;
    // "\r\n" is tried first so a Windows line end ends one line, not two; the expression is built
    // once and shared by all calls.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString all = text;
    // A leading byte-order mark would otherwise become part of the first entry's file list.
    if (all.startsWith(QChar(0xFEFF)))
        all.remove(0, 1);
    for (const QString &line : all.split(lineBreak)) {
        // Only the first blank splits, so the shown text may contain blanks and the file list may
        // not; e.g. "a.txt,b.txt Kunden und Aufträge" gives files "a.txt,b.txt" and text "Kunden
        // und Aufträge". A line starting with a blank has an empty file part and is skipped.
        const int blank = line.indexOf(QLatin1Char(' '));
        if (blank < 0)
            continue;
        const QString dateien = line.left(blank).trimmed();
        const QString shown = line.mid(blank + 1).trimmed();
        if (dateien.isEmpty() || shown.isEmpty())
            continue;
        entries.append({shown, dateien});
    }
    return entries;
}

QVector<InitEintrag> InitDaten::dateiListe(const QString &indexText, const QString &sprache, const QString &toolTyp)
{
    QVector<InitEintrag> entries = parseIndex(indexText);
    // Two entries are always added after the index ones, even for an empty index; e.g. sprache
    // "Deutsch" and toolTyp "Maler" give "Deutsch Maler" loading "Deutsch/Maler_tools.txt", then
    // "Deutsch Einheiten" loading "Deutsch/einheiten.txt".
    entries.append({sprache + QLatin1Char(' ') + toolTyp, sprache + QLatin1Char('/') + toolTyp + QStringLiteral("_tools.txt")});
    entries.append({sprache + QStringLiteral(" Einheiten"), sprache + QStringLiteral("/einheiten.txt")});
    return entries;
}

QStringList InitDaten::dateienVon(const QString &eintragDateien)
{
    QStringList files;
    // Names are trimmed and empty pieces from doubled or trailing commas dropped, so " a.txt,
    // ,b.txt," gives "a.txt" and "b.txt".
    for (const QString &f : eintragDateien.split(QLatin1Char(',')))
        if (!f.trimmed().isEmpty())
            files << f.trimmed();
    return files;
}

QString InitDaten::holeIndex(const QString &basis, const QString &datei)
{
    const QString text = InitQuelle::holeText(basis, datei);
    // A body starting with "<HTML>" is taken as an error page rather than an index; the comparison
    // is case-sensitive.
    if (text.startsWith(QLatin1String("<HTML>")))
        throw AppError(QStringLiteral("Initial Datei nicht gefunden: ") + basis + datei);
    return text;
}

InitDatei InitDaten::holeDatei(const QString &basis, const QString &datei, const QString &erwarteteTabelle)
{
    InitDatei d;
    d.adresse = basis + datei;
    // An AppError from holen (missing file, unreachable server) passes to the caller unchanged.
    d.bytes = InitQuelle::holen(basis, datei);
    // The buffer and reader live only for the header check; loadDataFile reads the bytes again
    // from the start.
    QBuffer buffer(&d.bytes);
    buffer.open(QIODevice::ReadOnly);
    MetaReader reader(buffer, d.adresse);
    // backupTableList() is passed so the header's table is matched against the accepted list.
    d.header = reader.readHeader(backupTableList());
    // An empty erwarteteTabelle skips this check, as every call from holeDateien does.
    if (!erwarteteTabelle.isEmpty() && d.header.table != erwarteteTabelle)
        throw AppError(QStringLiteral("Datei ") + d.adresse + QStringLiteral(" beinhaltet eine falsche Tabellen angabe"));
    return d;
}

QVector<InitDatei> InitDaten::holeDateien(const QString &basis, const QStringList &dateien)
{
    QVector<InitDatei> result;
    // Fetched in order; the first failing file throws, so the caller gets every file or an
    // exception.
    for (const QString &f : dateien)
        result.append(holeDatei(basis, f));
    return result;
}

namespace {

// One table's load scope: an SQL condition with one "?" for the user (empty for shared catalogues)
// and the labels of the confirmation lines.
struct TabellenBereich
{
    const char *table;
    const char *condition; // empty: a catalogue shared by all users
    const char *einzahl;
    const char *mehrzahl;
};

// A table not listed here has no scope: bereich gives an empty condition, so all its rows are
// counted and loaded, and aenderungen shows the bare table name.
const TabellenBereich tabellenBereiche[] = {
    {"kunden", "adminOwner = ?", "Kunde", "Kunden"},
    {"auftraege", "adminOwner = ?", "Auftrag", "Aufträge"},
    {"tools", "user = ?", "Tool", "Tools"},
    {"mandant", "user = ?", "Firmenprofil", "Firmenprofile"},
    {"benutzer", "adminOwner = ?", "Benutzer", "Benutzer"},
    {"gruppen", "adminOwner = ?", "Gruppe", "Gruppen"},
    {"benutzer2Gruppen", "user = ?", "Gruppenzugehörigkeit", "Gruppenzugehörigkeiten"},
    {"auftragItems", "auftragID IN (SELECT auftragID FROM auftraege WHERE adminOwner = ?)", "Auftragsposition",
     "Auftragspositionen"},
    {"artefact",
     "artefactTabOwner = 'AUFTRAG' AND artefactTabOwnerID IN (SELECT auftragID FROM auftraege WHERE adminOwner = ?)",
     "Dokument", "Dokumente"},
    {"einheiten", "", "Einheit", "Einheiten"},
    {"sprachen", "", "Sprache", "Sprachen"},
    {"toolsTypen", "", "Tool-Typ", "Tool-Typen"},
};

// Exact, case-sensitive match on the table name; nullptr when the table is not listed.
const TabellenBereich *bereichVon(const QString &table)
{
    for (const TabellenBereich &b : tabellenBereiche)
        if (table == QLatin1String(b.table))
            return &b;
    return nullptr;
}

// The rows of the table in the scope (all rows without a condition).
qint64 zeilenIm(DbQuery &query, const QString &table, const MetaScope &scope)
{
    // The table name comes from the accepted list, checked when the file was fetched.
    QString sql = QStringLiteral("SELECT COUNT(*) AS n FROM ") + table;
    // Parameters left from an earlier statement on the shared query are cleared first.
    query.clearParams();
    if (!scope.condition.isEmpty()) {
        QString condition = scope.condition;
        for (int i = 0; i < scope.values.size(); ++i)
            condition.replace(condition.indexOf(QLatin1Char('?')), 1, QStringLiteral(":v%1").arg(i));
        sql += QStringLiteral(" WHERE ") + condition;
    }
    query.setSql(sql);
    for (int i = 0; i < scope.values.size(); ++i)
        query.setString(QStringLiteral("v%1").arg(i), scope.values[i].toString());
    query.execute();
    const qint64 rows = query.asInteger(QStringLiteral("n"));
    // Closed so the shared query is free for the next count or for the load.
    query.close();
    return rows;
}

} // namespace

bool InitDaten::gehoertZurSprache(const InitEintrag &eintrag, const QString &sprache, const QStringList &sprachen)
{
    // Only paths with a directory part count; a top-level file such as "kunden.txt" never excludes
    // an entry.
    for (const QString &f : dateienVon(eintrag.dateien)) {
        const int slash = f.indexOf(QLatin1Char('/'));
        if (slash <= 0)
            continue;
        const QString dir = f.left(slash);
        // The chosen language's own directory, and directories that are no language of the list,
        // are ignored; e.g. with sprachen {Deutsch, Français} and sprache Deutsch, a file
        // "Français/tools.txt" excludes the entry. An entry without files belongs.
        if (dir != sprache && sprachen.contains(dir))
            return false;
    }
    return true;
}

MetaScope InitDaten::bereich(const QString &table, const QString &user)
{
    const TabellenBereich *b = bereichVon(table);
    // Unlisted tables and shared catalogues both give an empty scope.
    if (!b || !*b->condition)
        return {};
    // The single value is the user, filling the condition's one "?".
    return {QString::fromUtf8(b->condition), {user}};
}

QStringList InitDaten::aenderungen(DbQuery &query, const QVector<InitDatei> &dateien, const QString &user)
{
    QStringList lines;
    QStringList seen;
    for (const InitDatei &d : dateien) {
        const QString table = d.header.table;
        // Only the first file of a table gives a line; later files of the same table would count
        // the same rows.
        if (seen.contains(table))
            continue;
        seen << table;
        // An empty mode or "NEW" is reported as replacing the scoped rows; any other mode as
        // updating them.
        const bool replace = d.header.mode.isEmpty() || d.header.mode == QLatin1String("NEW");
        const MetaScope scope = bereich(table, user);
        // Counts the rows as they are now, with the same scope loadDataFile uses.
        const qint64 rows = zeilenIm(query, table, scope);
        const TabellenBereich *b = bereichVon(table);
        // One row takes the singular forms: kunden with 1 row for gast gives "1 Kunde von gast
        // wird ersetzt".
        QString line = QString::number(rows) + QLatin1Char(' ') +
                       (b ? QString::fromUtf8(rows == 1 ? b->einzahl : b->mehrzahl) : table);
        if (!scope.condition.isEmpty())
            line += QStringLiteral(" von ") + user;
        line += rows == 1 ? QStringLiteral(" wird ") : QStringLiteral(" werden ");
        line += replace ? QStringLiteral("ersetzt") : QStringLiteral("aktualisiert");
        if (scope.condition.isEmpty())
            line += QStringLiteral(" (für alle Benutzer)");
        lines << line;
    }
    return lines;
}

QString InitDaten::loadDataFile(Tlokal_settings &ls, const InitDatei &datei)
{
    // A local array for the buffer to wrap, leaving datei untouched; reading restarts at the
    // header.
    QByteArray bytes = datei.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    MetaReader reader(buffer, datei.adresse);
    static const QRegularExpression placeholder(QStringLiteral(":(USER|GRUPPE)"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Read once so every row gets the same names.
    const QString user = ls.user;
    const QString gruppe = ls.gruppe;
    // Replaced in the values, after the line has been read: a user name with a quote or
    // a comma stays one literal value.
    auto adjust = [&](MetaRow &row) {
        for (QVariant &v : row) {
            // Only strings can hold a placeholder; numbers, dates and nulls pass unchanged.
            if (v.typeId() != QMetaType::QString)
                continue;
            QString text = v.toString();
            // Without a colon no placeholder can match, and the value is left as it is.
            if (!text.contains(QLatin1Char(':')))
                continue;
            QString out;
            int last = 0;
            // Rebuilds the text from the pieces between matches; e.g. "Team :gruppe von :User"
            // becomes "Team " + group + " von " + user.
            auto it = placeholder.globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                out += text.mid(last, m.capturedStart() - last);
                out += m.captured(1).compare(QLatin1String("USER"), Qt::CaseInsensitive) == 0 ? user : gruppe;
                last = m.capturedEnd();
            }
            out += text.mid(last);
            v = out;
        }
    };
    // The load and zeilenIm both use the session's shared query and its connection, so the counts
    // inside the transaction see the rows just loaded.
    DbConnection &db = *ls.any_QY->connection();
    const MetaScope scope = bereich(datei.header.table, user);
    const bool replace = datei.header.mode.isEmpty() || datei.header.mode == QLatin1String("NEW");
    QString table;
    {
        // The count before, the load, the ownership check and the order follow-ups share this
        // transaction; commit is reached only when no exception left the block.
        DbTransaction transaction(db);
        try {
            // Counted only for scoped tables; it is what an update must leave.
            const qint64 before = scope.condition.isEmpty() ? 0 : zeilenIm(*ls.any_QY, datei.header.table, scope);
            // The scope is passed only for tables that have one, so a shared catalogue loads
            // without a condition.
            table = loadTableMeta(db.database(), reader, backupTableList(), QStringLiteral("artefact"), {}, adjust,
                                  scope.condition.isEmpty() ? nullptr : &scope);
            // Every row loaded must be the user's own: a row of somebody else would be
            // added to his data, which this load must not touch.
            const qint64 expected = !replace ? before : datei.header.mode.isEmpty() ? 0 : reader.rowsRead();
            if (!scope.condition.isEmpty() && zeilenIm(*ls.any_QY, table, scope) != expected)
                throw AppError(QStringLiteral("Die Datei enthält Zeilen anderer Benutzer. Geladen werden nur Zeilen "
                                              "von ") + user +
                               QStringLiteral(" (Platzhalter :USER); es wurde nichts geändert."));
        } catch (const AppError &e) {
            // The message names the file, whatever part of the load failed.
            if (e.message().contains(datei.adresse))
                throw;
            throw AppError(datei.adresse + QStringLiteral(": ") + e.message());
        }
        // Invoices of the file get the reference column the payment import looks them up by.
        if (table == QLatin1String("auftraege")) {
            // Run inside the same transaction, so the added references and due dates commit with
            // the orders or not at all.
            zahlungsReferenzenNachtragen(db);
            faelligkeitenNachtragen(db);
        }
        transaction.commit();
    }
    // Refreshed only after commit, so screens read the committed rows; a failed load never gets
    // here.
    refreshQueriesOf(ls, table);
    return table;
}

void InitDaten::refreshQueriesOf(Tlokal_settings &ls, const QString &table)
{
    // The order table maps to five overview queries; a table missing from the hash gives an empty
    // vector and nothing is refreshed.
    const QHash<QString, QVector<DbQuery *>> byTable = {
        {QStringLiteral("mandant"), {ls.mandant_QY}},
        {QStringLiteral("benutzer"), {ls.user_QY}},
        {QStringLiteral("gruppen"), {ls.gruppen_QY}},
        {QStringLiteral("benutzer2Gruppen"), {ls.user2Gruppen_QY}},
        {QStringLiteral("kunden"), {ls.kunden_QY}},
        {QStringLiteral("auftragItems"), {ls.auftragItem_QY}},
        {QStringLiteral("tools"), {ls.tools_QY}},
        {QStringLiteral("einheiten"), {ls.einheiten_QY}},
        {QStringLiteral("toolsTypen"), {ls.toolsTypen_QY}},
        {QStringLiteral("sprachen"), {ls.sprachen_QY}},
        {QStringLiteral("artefact"), {ls.artefact_QY}},
        {QStringLiteral("auftraege"),
         {ls.auftraegeVerwaltenAlle_QY, ls.auftraegeVerwaltenOffene_QY, ls.auftraegeVerwaltenOfferten_QY,
          ls.auftraegeVerwaltenLeere_QY, ls.auftraegeVerwaltenErledigte_QY}},
    };
    const QVector<DbQuery *> queries = byTable.value(table);
    for (DbQuery *q : queries) {
        // Null or closed queries are skipped, so a screen not opened yet is not opened here.
        if (!q || !q->isActive())
            continue;
        try {
            // The position is taken before refresh and restored with seek(row - 1) only when it
            // was past the first row.
            const int row = q->recNo();
            q->refresh();
            if (row > 1)
                q->seek(row - 1);
        } catch (const AppError &) {
            // the screen reads its query again when it is opened
        }
    }
}
