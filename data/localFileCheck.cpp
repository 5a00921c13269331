#include "data/localFileCheck.h"

#include "data/dbConnection.h"
#include "data/dbErrorText.h"
#include "data/dbQuery.h"
#include "core/appError.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Gives each probe its own connection name; the atomic increment keeps two checks running at once
// from drawing the same number.
QAtomicInt probeCounter;

LocalFileCheck result(LocalFileCheck::State state, const QString &message)
{
    LocalFileCheck r;
    r.state = state;
    r.message = message;
    return r;
}

// The absolute path with native separators, between German quotation marks.
QString quoted(const QString &path)
{
    return QStringLiteral("„") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) + QStringLiteral("“");
}

} // namespace

LocalFileCheck LocalFileCheck::check(const QString &path, int busyMs)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const QString name = quoted(path);
    // Tested first, since a folder also exists and may be readable.
    if (file.isDir())
        return result(State::IsDirectory,
                      QStringLiteral("An Stelle der Datenbankdatei ") + name +
                          QStringLiteral(" liegt ein Ordner. Bitte verschieben oder benennen Sie den Ordner um "
                                         "und starten Sie das Programm neu."));
    if (!file.exists()) {
        // A missing file is Ok when its folder can be written, as the program can create it there.
        if (folder.isDir() && folder.isWritable())
            return {};
        return result(State::CannotOpen, QStringLiteral("Die Datenbankdatei ") + name +
                                             QStringLiteral(" kann nicht angelegt werden: der Ordner fehlt oder ist "
                                                            "schreibgeschützt. Bitte starten Sie das Programm in "
                                                            "einem Ordner, in dem Sie schreiben dürfen."));
    }
    if (!file.isReadable())
        return result(State::CannotOpen, QStringLiteral("Die Datenbankdatei ") + name +
                                             QStringLiteral(" kann nicht gelesen werden. Bitte prüfen Sie die "
                                                            "Rechte der Datei."));

    // A read-only probe: nothing is written, whatever the file turns out to be.
    DbConnection probe(DbConnection::Kind::SQLite,
                       QStringLiteral("localFileCheck_") + QString::number(probeCounter.fetchAndAddRelaxed(1)));
    probe.setDatabaseName(path);
    probe.setReadOnly(true);
    probe.setBusyTimeoutMs(busyMs);
    QSqlError error;
    QString answer;
    try {
        // A failed connect raises AppError; the catch then reads the error from the probe's
        // database instead.
        probe.connect();
        QSqlQuery q(probe.database());
        // quick_check answers "ok" in its first row when it finds nothing wrong.
        if (q.exec(QStringLiteral("PRAGMA quick_check")) && q.next())
            answer = q.value(0).toString();
        else
            error = q.lastError();
    } catch (const AppError &) {
        error = probe.database().lastError();
    }
    // Without an error the kind is Other, which matches none of the tests below.
    const DbErrorKind kind = error.isValid() ? classifyDbError(error) : DbErrorKind::Other;
    const QString driver = error.isValid() ? QStringLiteral(" (Meldung der Datenbank: ") + dbDriverText(error) +
                                                 QLatin1Char(')')
                                           : QString();
    // Reached only after the probe's busy timeout of busyMs ran out on another program's lock.
    if (error.isValid() && kind == DbErrorKind::Locked)
        return result(State::InUse, QStringLiteral("Die Datenbankdatei ") + name +
                                        QStringLiteral(" wird von einem anderen Programm benutzt. Bitte schliessen "
                                                       "Sie das andere Programm oder warten Sie, bis es fertig ist, "
                                                       "und versuchen Sie es noch einmal."));
    // Tested before permissions, so a foreign file is never reported as write-protected.
    if (error.isValid() && kind == DbErrorKind::NotADatabase)
        return result(State::NotADatabase, QStringLiteral("Die Datei ") + name +
                                               QStringLiteral(" ist keine Datenbank dieses Programms. Es wurde "
                                                              "nichts verändert. Bitte stellen Sie eine "
                                                              "Datensicherung wieder her oder verschieben Sie die "
                                                              "Datei.") + driver);
    // Permissions are no damage: restoring a backup over the file would lose good data.
    if (error.isValid() && (kind == DbErrorKind::ReadOnly || !file.isWritable() || !folder.isWritable()))
        return result(State::WriteProtected,
                      QStringLiteral("Die Datenbankdatei ") + name +
                          QStringLiteral(" oder ihr Ordner ist schreibgeschützt; so kann sie nicht geöffnet werden. "
                                         "Die Daten sind unverändert. Bitte erlauben Sie das Schreiben auf die Datei "
                                         "und ihren Ordner (Eigenschaften der Datei, z. B. „chmod u+w“) oder "
                                         "kopieren Sie die Datei in einen Ordner, in dem Sie schreiben dürfen, und "
                                         "starten Sie das Programm neu.") + driver);
    // Any error on a write-protected file or folder has already been reported as protection, so
    // this only reports open failures on writable places.
    if (error.isValid() && kind == DbErrorKind::CannotOpen)
        return result(State::CannotOpen, QStringLiteral("Die Datenbankdatei ") + name +
                                             QStringLiteral(" kann nicht geöffnet werden. Bitte prüfen Sie die "
                                                            "Rechte der Datei und ihres Ordners.") + driver);
    // Every remaining error, or an answer other than "ok", is treated as damage.
    if (error.isValid() || answer != QLatin1String("ok"))
        return result(State::Damaged, QStringLiteral("Die Datenbankdatei ") + name +
                                          QStringLiteral(" ist beschädigt. Es wurde nichts geöffnet oder verändert. "
                                                         "Bitte stellen Sie eine Datensicherung wieder her.") +
                                          (error.isValid() ? driver : QString()));
    // A clean file that cannot be written is still usable, only for display.
    if (!file.isWritable() || !folder.isWritable())
        return result(State::ReadOnly, QStringLiteral("Die Datenbankdatei ") + name +
                                           QStringLiteral(" oder ihr Ordner ist schreibgeschützt. Es können nur "
                                                          "Daten angezeigt werden; Änderungen werden nicht "
                                                          "gespeichert."));
    return {};
}
