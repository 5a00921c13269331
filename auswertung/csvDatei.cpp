/*
 * Turns rows of strings into CSV bytes and writes them to disk through QSaveFile. feld quotes one
 * field, text assembles the lines, datum formats dates, and schreiben turns any failure to open,
 * write or commit into an AppError.
 */
#include "auswertung/csvDatei.h"

#include "core/appError.h"

#include <QDir>
#include <QSaveFile>

namespace csvDatei {

namespace {

QString feld(const QString &f)
{
    // A field with none of the four special characters passes unchanged; a"b;c becomes "a""b;c".
    if (!f.contains(QLatin1Char(';')) && !f.contains(QLatin1Char('"')) && !f.contains(QLatin1Char('\n'))
        && !f.contains(QLatin1Char('\r')))
        return f;
    return QLatin1Char('"') + QString(f).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QByteArray text(const QList<QStringList> &zeilen)
{
    // An empty list still yields the mark alone.
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList &zeile : zeilen) {
        QStringList felder;
        for (const QString &f : zeile)
            felder << feld(f);
        out += felder.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    return out;
}

QString datum(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

void schreiben(const QString &pfad, const QByteArray &inhalt)
{
    QSaveFile file(pfad);
    // A short write counts as failure, and without a commit the target file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(inhalt) != inhalt.size() || !file.commit())
        throw AppError(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: %2")
                           .arg(QDir::toNativeSeparators(pfad), file.errorString()));
}

} // namespace csvDatei
