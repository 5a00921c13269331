#pragma once

#include <QByteArray>
#include <QString>

class DbConnection;
class DbQuery;
class QIODevice;
class Tdm;

// Whether a column of the current row is empty / true, decided by the column's type.
bool myIsEmpty(const DbQuery &query, const QString &column);
bool myIsTrue(const DbQuery &query, const QString &column);

// Running a built statement on a reused query.
bool closeQuery(DbQuery &query);
void setQueryText(DbQuery &query, const QString &text);
int runQuery(DbQuery &query);
int runQueryText(DbQuery &query, const QString &text);

// Document bytes between parameters, columns and streams (images: orders/dokumentBild.h).
void paramFromStream(DbQuery &query, const QString &param, QIODevice &stream);
void blobToStream(const DbQuery &query, const QString &column, QIODevice &stream);

// Moves every query of the module with tag 0 to the connection; the control store's
// query (tag 1) stays local.
void rebindQueries(DbConnection *connection, Tdm &module);
