/*
 * Writes a small set of initial-data files into a directory for the load tests. writeInitTestSet
 * calls writeInitFile once per file, mostly with bytes built by metaFile: a header line, one line
 * per quoted row and an "END" trailer counting the rows, with every line ended by CRLF. Besides
 * the well-formed tables it writes a plain index file with lines meant to be skipped, an HTML note
 * and three broken files, so both loading and refusing have input. Any file that cannot be written
 * throws std::runtime_error.
 */
#include "tests/initload/initTestSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>

void writeInitFile(const QString &dir, const QString &relPath, const QByteArray &bytes)
{
    // relPath may hold subdirectories, such as a language directory; they are joined with a
    // forward slash.
    const QString path = dir + QLatin1Char('/') + relPath;
    // The result of mkpath is not checked; if the directory cannot be made, the open below fails
    // and throws instead.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // A short write counts as a failure just like a failed open, so a half-written file never
    // passes silently.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray metaFile(const QString &header, const QStringList &lines)
{
    // Every META file begins with these three fixed bytes, ahead of the header.
    QByteArray out("\xEF\xBB\xBF");
    out += header.toUtf8() + "\r\n";
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    // The trailer counts only the data lines, not the header: two rows give "END 2".
    out += "END " + QByteArray::number(lines.size()) + "\r\n";
    return out;
}

void writeInitTestSet(const QString &dir)
{
    // The language names listed here are also the directory names used for the per-language files
    // below.
    writeInitFile(dir, QStringLiteral("sprachen.txt"),
                  metaFile(QStringLiteral("META sprachen NEW 0,sprache"), {QStringLiteral("'Deutsch'"), QStringLiteral("'Français'")}));
    writeInitFile(dir, QStringLiteral("Deutsch/toolTypen.txt"),
                  metaFile(QStringLiteral("META toolsTypen NEW 0,toolTyp"),
                           {QStringLiteral("'Elektro'"), QStringLiteral("'Sanitär-Heizung'")}));
    // The second language has one tool type and no tools file of its own.
    writeInitFile(dir, QStringLiteral("Français/toolTypen.txt"),
                  metaFile(QStringLiteral("META toolsTypen NEW 0,toolTyp"), {QStringLiteral("'Électricité'")}));
    const QString toolsHeader =
        QStringLiteral("META tools NEW 0,name,einheit,preisProEinheit,mwstSatz,preisProEinheitNetto,istMitarbeiter,user,gruppe,info");
    // Each tools file is named after a tool type of the first language plus "_tools.txt". Every
    // row has one value per header column, and the placeholders appear in mixed upper and lower
    // case, one of them inside the free text.
    writeInitFile(dir, QStringLiteral("Deutsch/Sanitär-Heizung_tools.txt"),
                  metaFile(toolsHeader, {QStringLiteral("'Monteur Std.','Std.',118.00,8.1,109.16,1,':user',':GRUPPE','von :User erfasst'"),
                                         QStringLiteral("'Kupferrohr 15 mm','m',14.50,8.1,13.41,0,':USER',':gruppe',''"),
                                         QStringLiteral("'Anfahrt, Pauschale','Pauschal',65.00,8.1,60.13,0,':USER',':GRUPPE',''")}));
    writeInitFile(dir, QStringLiteral("Deutsch/Elektro_tools.txt"),
                  metaFile(toolsHeader, {QStringLiteral("'Elektriker Std.','Std.',115.00,8.1,106.38,1,':USER',':GRUPPE',''")}));
    writeInitFile(dir, QStringLiteral("Deutsch/einheiten.txt"),
                  metaFile(QStringLiteral("META einheiten NEW 0,einheit"),
                           {QStringLiteral("'Std.'"), QStringLiteral("'m'"), QStringLiteral("'Pauschal'"), QStringLiteral("'m²'")}));
    writeInitFile(dir, QStringLiteral("Deutsch/kunden.txt"),
                  metaFile(QStringLiteral("META kunden NEW 0,name,adresse,adminOwner,adminGruppe"),
                           {QStringLiteral("'Muster AG','Bahnhofstrasse 1\\r\\n8001 Zürich',':USER',':GRUPPE'"),
                            QStringLiteral("'Beck GmbH','Dorfstrasse 5\\r\\n3000 Bern',':USER',':GRUPPE'")}));
    writeInitFile(dir, QStringLiteral("Deutsch/mandant.txt"),
                  metaFile(QStringLiteral("META mandant NEW 0,user,firma"), {QStringLiteral("':USER','Beispiel Firma AG'")}));
    // The index file has no header or trailer. Its lines are: two files before a description, a
    // line without a space, a line starting with a space, an empty line, and a last line ending
    // with LF only.
    writeInitFile(dir, QStringLiteral("inhalt"),
                  QByteArray("Deutsch/kunden.txt,Deutsch/mandant.txt Beispiel Firma\r\n"
                             "OhneLeerzeichen\r\n"
                             " nur-Text-ohne-Datei\r\n"
                             "\r\n"
                             "Deutsch/kunden.txt Beispielkunden\n"));
    // The note is HTML and carries a script element, written as raw bytes.
    writeInitFile(dir, QStringLiteral("version1a.txt"),
                  QByteArray("<h2>Neu in Version 1.a</h2><p>Startdaten f\xC3\xBCr Handwerker.</p>"
                             "<script>document.title='x'</script>"));
    // Error cases.
    writeInitFile(dir, QStringLiteral("Deutsch/kaputt.txt"), QByteArray("Hallo, keine Tabelle\r\n"));
    // A well-formed META file whose table is none of the tables written above.
    writeInitFile(dir, QStringLiteral("Deutsch/fremd.txt"),
                  metaFile(QStringLiteral("META control NEW 0,schluessel,wert"), {QStringLiteral("'user','eindringling'")}));
    // The second row has three values against nine columns, while the first row is complete.
    writeInitFile(dir, QStringLiteral("Deutsch/halb_tools.txt"),
                  metaFile(toolsHeader, {QStringLiteral("'Gut','Std.',1.00,8.1,0.93,0,':USER',':GRUPPE',''"),
                                         QStringLiteral("'Schlecht','Std.',1.00")}));
}
