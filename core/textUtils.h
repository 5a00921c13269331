#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>

// A count with its noun: "1 Rechnung", "0 Rechnungen", "3 Rechnungen".
QString anzahlText(qint64 anzahl, const QString &einzahl, const QString &mehrzahl);

// Yes/no as shown to the user: "Ja" / "Nein".
QString checkBoxText(bool checked);
QString yesNoText(bool value);

// Collected (database) forms: "hh:nn:ss", "YYYY-MM-DD", "YYYY-MM-DD hh:nn:ss".
// An invalid value gives the empty text.
QString timeText(const QTime &time);
QString dateText(const QDate &date);
QString dateTimeText(const QDateTime &dateTime);

// Display forms: "DD.MM.YYYY", "DD.MM.YYYY hh:nn", "hh:nn:ss".
QString displayDate(const QDate &date);
QString displayDateTime(const QDateTime &dateTime);
QString displayTime(const QTime &time);

// Hours + minutes / 60; seconds are ignored. 0 for an invalid time.
double decimalHours(const QTime &time);

// Absolute distance between a and b in whole seconds, modulo one day, as a time of day.
// The order of the arguments does not matter.
QTime timeBetween(const QTime &a, const QTime &b);
QTime timeBetween(const QDateTime &a, const QDateTime &b);

// Whole minutes of staff work from start to end, never negative.
// Same day (endNextDay false): an end before the start is taken as the two times swapped,
// exactly as decimalHours(timeBetween(start, end)) * 60, so 17:30..08:00 is 570 minutes.
// Night work must be marked with endNextDay: the end then lies on the following day, so
// 22:00..02:00 is 240 minutes (and an end not after the start counts up to a full day).
// Seconds are ignored, as with decimalHours. 0 when a time is invalid.
int minutesBetween(const QTime &start, const QTime &end, bool endNextDay = false);

// Modulo 10 recursive of the Swiss payment reference. Blanks and tabs are ignored.
// hasCheckDigit: the text ends with its check digit, which is then verified.
// digit receives the computed check digit, or '@' when a non-digit occurs (result false).
// A text without digits gives '0': true without check digit, false with one (there is
// nothing to compare).
bool mod10CheckDigit(const QString &text, bool hasCheckDigit, QChar &digit);

// Repairs UTF-8 read as Latin-1 for ü, è, ö, é, ä and à (the last written "Ã" + blank),
// every occurrence, ignoring letter case, in that order.
QString repairUmlauts(QString text);

// The text without bidirectional control characters (U+061C, U+200E, U+200F,
// U+202A..U+202E, U+2066..U+2069): a printed invoice must show its lines as typed, and one
// override would reverse everything after it.
QString withoutBidiControls(const QString &text);
// The text as a document may print it: without bidi controls and without control characters
// (NUL, ESC, DEL, U+0080..U+009F …) other than tab, CR and LF, which a PDF or mail would carry
// as garbage or cut off.
QString printableText(const QString &text);

// Every ":NAME:" of the template replaced by its value (values keyed by the name in upper
// case; the template's names ignore letter case), in one pass: a value is never searched
// again, so a customer text holding ":TOOLS:" stays text. An unknown name stays as it is.
QString fillPlaceholders(const QString &templ, const QHash<QString, QString> &values);
