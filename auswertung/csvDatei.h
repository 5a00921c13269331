#pragma once

#include "core/money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// CSV as Swiss spreadsheet users open it by double-click: UTF-8 with byte-order mark, ';'
// between fields, CRLF between lines, '.' as decimal point, dates DD.MM.YYYY. A field with
// ';', '"' or a line break is quoted, its quotes doubled.
namespace csvDatei {

QByteArray text(const QList<QStringList> &zeilen);
// "1234.50", "-3.20": no grouping, so that the spreadsheet reads a number.
inline QString betrag(Money m) { return m.toSql(); }
inline QString betrag(qint64 rappen) { return Money(rappen).toSql(); }
// "31.03.2026"; empty for no date.
QString datum(const QDate &d);
// Writes the file whole or not at all (QSaveFile); throws AppError with a German message
// naming the file.
void schreiben(const QString &pfad, const QByteArray &inhalt);

} // namespace csvDatei
