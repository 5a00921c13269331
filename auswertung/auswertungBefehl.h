#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class DbConnection;
class QTextStream;

// The arguments of "fakturo mwst" and "fakturo rechnungsliste".
struct AuswertungsArgumente
{
    QDate von;
    QDate bis;
    bool vereinnahmt = false;
    QString csv; // empty: no file
};

// --von JJJJ-MM-TT --bis JJJJ-MM-TT [--vereinnahmt] [--csv DATEI]; the invoice list takes no
// --vereinnahmt and needs --csv. Empty with the German reason in *fehler for anything else.
std::optional<AuswertungsArgumente> auswertungsArgumente(const QStringList &args, bool liste, QString *fehler);

// Print the statement (and write the CSV) / write the invoice list, on an open database.
// Answer 0 when done, 1 with a German message on err when the database or the file failed.
int mwstAusgeben(DbConnection &connection, const QString &user, const AuswertungsArgumente &a, QTextStream &out,
                 QTextStream &err);
int rechnungslisteAusgeben(DbConnection &connection, const QString &user, const AuswertungsArgumente &a,
                           QTextStream &out, QTextStream &err);

// "fakturo mwst …" (liste false) and "fakturo rechnungsliste …" on the database the program
// itself would open (data/befehlsSitzung.h): 0 done, 1 database or file failed (also when
// the current directory holds no database: it would be created empty and report an empty
// period), 2 wrong arguments with the usage line on err.
int runAuswertungCommand(const QStringList &args, bool liste, QTextStream &out, QTextStream &err);
