#pragma once

#include <QString>

class QSqlError;

// What went wrong in the database, as far as the user can do something about it.
enum class DbErrorKind {
    Other,
    Locked,          // another program holds the file or the rows
    DiskFull,
    ReadOnly,
    NotADatabase,    // the file is something else
    Corrupt,         // the file is damaged
    CannotOpen,      // missing folder, a folder in place of the file, no rights
    ConnectionLost,  // the server went away during the session
    Unreachable,     // no server answers at that address, or it answers too late
    AccessDenied,
    UnknownDatabase,
    DuplicateKey,
    DataTooLong,
};

// Sorts an error of either driver (SQLite or MariaDB/MySQL) by its native code and text.
DbErrorKind classifyDbError(const QString &nativeCode, const QString &driverText);
DbErrorKind classifyDbError(const QSqlError &error);

// The one place that turns a driver's error into German: what happened and what to do,
// with the driver's own text appended for support.
QString dbErrorMessage(const QString &nativeCode, const QString &driverText);
QString dbErrorMessage(const QSqlError &error);

// The driver's own text of an error: the database's when there is one.
QString dbDriverText(const QSqlError &error);
