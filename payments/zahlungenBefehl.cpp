/*
 * Runs the payments import from the command line: it reads the bank file, matches it with the
 * invoices, prints a column-aligned table, the reader's warnings and a summary, and unless only
 * checking books the payments and prints how many invoices were marked. runZahlungenCommand checks
 * the arguments and opens a BefehlsSitzung, then zahlungenEinlesen does the work on that session's
 * settings; either one turns an AppError into a message on err and exit code 1.
 */
#include "payments/zahlungenBefehl.h"

#include "core/appError.h"
#include "data/befehlsSitzung.h"
#include "payments/zahlungsAbgleich.h"

#include <QTextStream>

namespace {

void tabelleAusgeben(const QList<ZahlungsZeile> &zeilen, QTextStream &out)
{
    QList<QStringList> zeilenTexte{zahlungsSpalten()};
    for (const ZahlungsZeile &z : zeilen)
        zeilenTexte << zahlungsTexte(z);
    // The first row holds the headers; each column is as wide as its longest text, so a header
    // "Betrag" of 6 and amounts up to 9 characters give width 9.
    QVector<int> breite(zahlungsSpalten().size(), 0);
    for (const QStringList &texte : zeilenTexte)
        for (int i = 0; i < texte.size(); ++i)
            breite[i] = qMax(breite[i], static_cast<int>(texte[i].size()));
    for (const QStringList &texte : zeilenTexte) {
        QString zeile;
        // Column 1 is Betrag in zahlungsSpalten, padded on the left so amounts line up.
        for (int i = 0; i < texte.size(); ++i) {
            // Amounts right-aligned, the last column not padded.
            if (i == 1)
                zeile += texte[i].rightJustified(breite[i]);
            else
                zeile += i + 1 < texte.size() ? texte[i].leftJustified(breite[i]) : texte[i];
            // Two blanks separate columns, none follow the last.
            if (i + 1 < texte.size())
                zeile += QStringLiteral("  ");
        }
        out << zeile << '\n';
    }
}

} // namespace

int zahlungenEinlesen(Tlokal_settings &ls, const QString &datei, bool nurPruefen, QTextStream &out, QTextStream &err)
{
    try {
        const CamtDatei camt = readCamtFile(datei);
        const QList<ZahlungsZeile> zeilen = zahlungenAbgleichen(ls, camt);
        tabelleAusgeben(zeilen, out);
        for (const QString &w : camt.warnungen)
            out << QStringLiteral("Warnung: ") << w << '\n';
        out << zahlungsZusammenfassung(zeilen) << '\n';
        if (nurPruefen) {
            out << QStringLiteral("Nur geprüft: nichts markiert.") << '\n';
        } else {
            VerbuchungsBericht bericht;
            zahlungenVerbuchen(ls, zeilen, datei, &bericht);
            out << verbuchungsText(bericht) << '\n';
        }
        out.flush();
        return 0;
    } catch (const AppError &e) {
        // What was printed before the error is flushed first, so the table stays ahead of the
        // message when both streams go to one terminal.
        out.flush();
        err << QStringLiteral("Zahlungen nicht eingelesen: ") << e.message() << '\n';
        err.flush();
        return 1;
    }
}

int runZahlungenCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList dateien = args;
    // Every "--pruefen" is removed wherever it stands; what remains must be exactly one name not
    // starting with "--", so "--pruefen a.xml" and "a.xml --pruefen" both work while "a.xml b.xml"
    // gets the usage text.
    const bool nurPruefen = dateien.removeAll(QStringLiteral("--pruefen")) > 0;
    if (dateien.size() != 1 || dateien.first().startsWith(QLatin1String("--"))) {
        err << QStringLiteral("Aufruf: fakturo zahlungen [--pruefen] DATEI\n"
                              "Liest die camt.054- oder camt.053-Datei der Bank ein und markiert die bezahlten "
                              "Rechnungen; mit --pruefen wird nur die Tabelle gezeigt.")
            << '\n';
        err.flush();
        return 2;
    }
    try {
        // Opening the session sits inside the try, so an AppError while opening it also ends with
        // exit code 1.
        BefehlsSitzung sitzung;
        return zahlungenEinlesen(sitzung.ls(), dateien.first(), nurPruefen, out, err);
    } catch (const AppError &e) {
        err << QStringLiteral("Zahlungen nicht eingelesen: ") << e.message() << '\n';
        err.flush();
        return 1;
    }
}
