#pragma once

#include "backup/ftpClient.h"
#include "tests/support/testDb.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <string>

// A database with its tables built.
std::unique_ptr<TestDb> builtDb(TestDb::Dialect dialect);

// Rows that the old writer could not carry: quotes, "^", commas, backslash-n, CR LF,
// lone LF and CR, tabs, characters outside Windows-1252, empty next to NULL, large exact
// amounts, date-times with seconds, and three documents (PDF, HTML, JPG) plus a row
// without bytes.
void seedHostile(TestDb &db);

// Every row of every backed-up table, in key order, NULL and bytes made visible.
std::string dumpTables(TestDb &db);

// The document bytes seedHostile stores.
QByteArray samplePdf();

// The FTP server of the fixture (tls: the instance offering AUTH TLS) with a fresh
// directory of its own; empty host when the servers are not running.
FtpAccount testFtpAccount(bool tls, const QString &directoryName);
