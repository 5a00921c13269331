/*
 * Sorts a driver error into a DbErrorKind and turns it into the German sentence shown to the user.
 * classifyDbError tries the numeric native code first, then falls back to case-insensitive phrases
 * in the driver's text. advice maps each kind to its sentence, and dbErrorMessage appends the
 * trimmed driver text for support. The QSqlError overloads read that text through dbDriverText, so
 * the database's own text wins over the general one. DbConnection raises every failure as an
 * AppError built from dbErrorMessage and tests classifyDbError for the locked and lost-connection
 * cases.
 */
#include "data/dbErrorText.h"

#include <QSqlError>

namespace {

// Case-insensitive substring test, so "Database Is Locked" matches the part "database is locked".
bool has(const QString &text, const char *part)
{
    return text.contains(QLatin1String(part), Qt::CaseInsensitive);
}

// Other falls out of the switch to the general sentence below it, as would any value the switch
// does not list.
QString advice(DbErrorKind kind)
{
    switch (kind) {
    case DbErrorKind::Locked:
        return QStringLiteral("Die Datenbank ist von einem anderen Programm gesperrt (z. B. einem zweiten "
                              "Fenster oder einer Datensicherung). Nichts wurde gespeichert. Bitte warten Sie "
                              "einen Moment und versuchen Sie es noch einmal.");
    case DbErrorKind::DiskFull:
        return QStringLiteral("Der Datenträger ist voll. Nichts wurde gespeichert. Bitte schaffen Sie Platz "
                              "und versuchen Sie es noch einmal.");
    case DbErrorKind::ReadOnly:
        return QStringLiteral("Die Datenbank ist schreibgeschützt; es können nur Daten angezeigt werden. "
                              "Nichts wurde gespeichert. Bitte prüfen Sie die Schreibrechte der Datei und "
                              "ihres Ordners.");
    case DbErrorKind::NotADatabase:
        return QStringLiteral("Die Datei ist keine Datenbank dieses Programms. Bitte stellen Sie eine "
                              "Datensicherung wieder her oder entfernen Sie die Datei.");
    case DbErrorKind::Corrupt:
        return QStringLiteral("Die Datenbankdatei ist beschädigt. Bitte stellen Sie eine Datensicherung "
                              "wieder her.");
    case DbErrorKind::CannotOpen:
        return QStringLiteral("Die Datenbankdatei kann nicht geöffnet werden. Bitte prüfen Sie, ob der "
                              "Ordner existiert, ob an ihrer Stelle ein Ordner liegt und ob Sie die nötigen "
                              "Rechte haben.");
    case DbErrorKind::ConnectionLost:
        return QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen. Was zuletzt gespeichert "
                              "werden sollte, ist womöglich nicht gespeichert. Bitte prüfen Sie die "
                              "Verbindung und versuchen Sie es noch einmal.");
    case DbErrorKind::Unreachable:
        return QStringLiteral("Der Datenbankserver ist nicht erreichbar oder antwortet nicht. Bitte prüfen "
                              "Sie die Netzwerkverbindung und die Serveradresse und versuchen Sie es später "
                              "noch einmal.");
    case DbErrorKind::AccessDenied:
        return QStringLiteral("Der Datenbankserver verweigert die Anmeldung. Bitte prüfen Sie Benutzer und "
                              "Passwort der Datenbank im Mandanten.");
    case DbErrorKind::UnknownDatabase:
        return QStringLiteral("Die Datenbank existiert auf dem Server nicht. Bitte prüfen Sie den "
                              "Datenbanknamen im Mandanten.");
    case DbErrorKind::DuplicateKey:
        return QStringLiteral("Ein Eintrag mit diesem Schlüssel existiert bereits. Bitte wählen Sie einen "
                              "anderen Namen.");
    case DbErrorKind::DataTooLong:
        return QStringLiteral("Ein Text ist länger, als das Feld fassen kann. Nichts wurde gespeichert. "
                              "Bitte kürzen Sie den Text.");
    case DbErrorKind::Other:
        break;
    }
    return QStringLiteral("Die Datenbank meldet einen Fehler. Bitte versuchen Sie es noch einmal; bleibt der "
                          "Fehler, geben Sie die folgende Meldung an Ihren Support weiter.");
}

} // namespace

DbErrorKind classifyDbError(const QString &nativeCode, const QString &driverText)
{
    bool numeric = false;
    // The code is trimmed before parsing, so " 1062 " counts as 1062. An empty or non-numeric code
    // leaves numeric false and goes straight to the text tests.
    const int code = nativeCode.trimmed().toInt(&numeric);
    // MariaDB/MySQL client (2xxx) and server (1xxx) codes first: they are unambiguous.
    if (numeric && code >= 1000) {
        switch (code) {
        case 1205: // lock wait timeout
        case 1213: // deadlock
            return DbErrorKind::Locked;
        case 1021: // disk full
        case 1114: // table is full
            return DbErrorKind::DiskFull;
        case 1036: // table is read only
        case 1290: // --read-only
        case 1792: // read-only transaction
            return DbErrorKind::ReadOnly;
        case 1044:
        case 1045:
        case 1142:
        case 1227:
            return DbErrorKind::AccessDenied;
        case 1049:
            return DbErrorKind::UnknownDatabase;
        case 1062:
        case 1586:
            return DbErrorKind::DuplicateKey;
        case 1406:
            return DbErrorKind::DataTooLong;
        case 2006: // server has gone away
        case 2013: // lost connection during query
        case 2055: // lost connection at handshake
        case 1053: // server shutdown in progress
        case 1927: // connection was killed
        case 4031: // disconnected by the server for inactivity
            return DbErrorKind::ConnectionLost;
        case 2002: // no socket
        case 2003: // no server at that address
        case 2005: // unknown host
        case 2026: // TLS
            return DbErrorKind::Unreachable;
        // A code of 1000 or more that is not listed also goes on to the text tests instead of
        // ending as Other.
        default:
            break;
        }
    }
    const QString &t = driverText;
    // The tests run top down and the first match wins. A text such as "Lost connection to server
    // (timeout)" gives ConnectionLost, not Unreachable, so moving a test changes which kind such
    // mixed texts get.
    if (has(t, "gone away") || has(t, "lost connection"))
        return DbErrorKind::ConnectionLost;
    if (has(t, "can't connect") || has(t, "timed out") || has(t, "timeout"))
        return DbErrorKind::Unreachable;
    if (has(t, "database is locked") || has(t, "database table is locked") || has(t, "database is busy"))
        return DbErrorKind::Locked;
    if (has(t, "disk is full") || has(t, "disk full") || has(t, "no space left"))
        return DbErrorKind::DiskFull;
    // The phrases "read-only" and "read only" match anywhere in the text, not only in SQLite's
    // "readonly database".
    if (has(t, "readonly database") || has(t, "read-only") || has(t, "read only"))
        return DbErrorKind::ReadOnly;
    if (has(t, "not a database"))
        return DbErrorKind::NotADatabase;
    if (has(t, "malformed") || has(t, "corrupt"))
        return DbErrorKind::Corrupt;
    if (has(t, "unable to open database") || has(t, "cannot open"))
        return DbErrorKind::CannotOpen;
    if (has(t, "access denied"))
        return DbErrorKind::AccessDenied;
    if (has(t, "unknown database"))
        return DbErrorKind::UnknownDatabase;
    if (has(t, "unique constraint failed") || has(t, "duplicate entry"))
        return DbErrorKind::DuplicateKey;
    if (has(t, "data too long"))
        return DbErrorKind::DataTooLong;
    // Also reached with an empty driver text and no usable code.
    return DbErrorKind::Other;
}

DbErrorKind classifyDbError(const QSqlError &error)
{
    // The text comes from dbDriverText, so the database's own message is matched when it has one.
    return classifyDbError(error.nativeErrorCode(), dbDriverText(error));
}

QString dbErrorMessage(const QString &nativeCode, const QString &driverText)
{
    // The trimmed text is both classified and shown, so surrounding whitespace never changes the
    // result. For example, code "1062" with "Duplicate entry 'a' for key 'name'" gives the
    // DuplicateKey sentence followed by " (Meldung der Datenbank: Duplicate entry 'a' for key
    // 'name')".
    const QString text = driverText.trimmed();
    const QString sentence = advice(classifyDbError(nativeCode, text));
    // Without a driver text the user sees only the advice sentence, with no empty brackets.
    if (text.isEmpty())
        return sentence;
    return sentence + QStringLiteral(" (Meldung der Datenbank: ") + text + QStringLiteral(")");
}

QString dbErrorMessage(const QSqlError &error)
{
    return dbErrorMessage(error.nativeErrorCode(), dbDriverText(error));
}

QString dbDriverText(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    // Falls back to QSqlError::text() only when the database text is empty after trimming.
    return db.isEmpty() ? error.text().trimmed() : db;
}
