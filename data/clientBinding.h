#pragma once

#include "data/sqlText.h"

#include <QHash>
#include <QString>
#include <QVariant>

// MySQL/MariaDB statements are sent with their values already in the text: a server-side
// prepared statement costs three network round trips (prepare, execute, close) where one
// plain statement costs one, which a distant server makes the user wait for at every save.
// Values are written as literals the server reads back exactly: texts quoted with
// backslash and quote escaped, bytes as hex, numbers and dates in the
// server's own forms, NULL for empty values (as the prepared path binds them). The
// session runs with backslash escapes on (MySQL's default), which the quoting expects.

// The literal of one value.
QString mysqlLiteral(const QVariant &value);
// The statement's text with each "?" marker replaced by the literal of its named value
// (names are looked up in lower case; a missing value is NULL).
QString bindOnClient(const SqlStatement &statement, const QHash<QString, QVariant> &values);
