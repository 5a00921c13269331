#pragma once

#include <QString>
#include <QStringList>

class QTextStream;
class Tlokal_settings;

// "fakturo zahlungen [--pruefen] FILE": reads the bank's file, prints the table of its
// payments and marks the matched invoices paid, on the database the program itself uses
// (the local file in the current directory, or the cloud when it is chosen there).
// Answers 0 when the file was read, 1 with a German message on err when the file or the
// database failed (nothing marked), 2 on wrong arguments.
int runZahlungenCommand(const QStringList &args, QTextStream &out, QTextStream &err);

// The same on an open session; with nurPruefen the table is printed and nothing marked.
int zahlungenEinlesen(Tlokal_settings &ls, const QString &datei, bool nurPruefen, QTextStream &out, QTextStream &err);
