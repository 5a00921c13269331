#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures, drawn at run time so that every size stays sharp.
//
// fkIcon/fkPixmap: the general icon list, by index:
//   0 "check32", 1 "multiply32", 2 "question32", 3 "edit32", 4 "email32",
//   5 "floppy-disk32", 6 "add32", 7 "recycle-bin32", 8 "kmh32", 9 "left-arrow32",
//   10 "passwort-anzeigen32", 11 "auge32", 12 "copy(1)32", 13 "database32",
//   14 "archive32", 15 "pair-of-gears32", 16 "turn-right32", 17 "turn-left32".
// fkTabPixmap: the tab icons: 0 bank, 1 database, 2 ftp, 3 http, 4 user, 5 email.
// fkMenuPixmap: the main menu pictures by the entry's tag 1..8.
// An index out of range gives an empty picture.

enum : int { fkIconCount = 18, fkTabIconCount = 6 };

QIcon fkIcon(int index);
QPixmap fkPixmap(int index, int size = 32);
QString fkIconName(int index);

QIcon fkTabIcon(int index);
QPixmap fkTabPixmap(int index, int size = 32);

QIcon fkMenuIcon(int tag);
QPixmap fkMenuPixmap(int tag, int size = 64);
