#pragma once

#include <QString>

// A small initial data set written by the tests (the real one is bundled from
// initdata/): two languages, two tool types, a trade's tools with placeholders, units,
// sample customers and company, an index file with lines to skip, version notes, and
// broken files for the error cases.
void writeInitTestSet(const QString &dir);
// Writes one file (creating its directory); text goes out as UTF-8.
void writeInitFile(const QString &dir, const QString &relPath, const QByteArray &bytes);
// An exact META file: header, lines, "END <n>".
QByteArray metaFile(const QString &header, const QStringList &lines);
