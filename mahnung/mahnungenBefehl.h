#pragma once

#include <QDate>
#include <QStringList>

class QTextStream;
class Tlokal_settings;

// "fakturo mahnungen [--pruefen | --erstellen | --senden]" on the database the program itself
// uses. --pruefen (the default) lists the reminders due, one German line each (order,
// customer, level, new total); --erstellen creates them; --senden creates them and then mails
// every reminder not yet sent or printed whose customer has an e-mail address, and names the
// others. Answers 0 on success, 1 with a German message on err when the database, a reminder
// or a mail failed, 2 on wrong arguments.
int runMahnungenCommand(const QStringList &args, QTextStream &out, QTextStream &err);

// The same on an open session.
int mahnungenBefehl(Tlokal_settings &ls, const QStringList &args, QTextStream &out, QTextStream &err,
                    const QDate &heute = QDate::currentDate());
