#pragma once

#include <QChar>
#include <QLatin1Char>
#include <QString>

// Word functions after the REXX string functions COUNTSTR, WORDS, WORD and PARSE.
// Positions are 1-based; texts are compared case-sensitively.

// Number of non-overlapping occurrences of needle in haystack, scanning from the left;
// 0 when either text is empty.
int countStr(const QString &needle, const QString &haystack);

// Cuts text at the first occurrence of delim. When found, *word gets the part before it
// and rest the part after it, except that a variable holding exactly "." keeps it (the
// caller's way to discard that part). When not found, *word gets the whole text and rest
// becomes empty. word may be null; text and rest may be the same object.
// Returns the new value of rest.
QString parse(const QString &text, QString *word, const QString &delim, QString &rest);

// Number of words. With the space delimiter, runs of spaces separate words and leading or
// trailing spaces give none; with any other delimiter each delimiter separates (empty
// words count), and a trailing delimiter adds no word.
int words(QString text, QChar delim = QLatin1Char(' '));

// The n-th word (1-based), untrimmed; empty when there are fewer words or n < 1.
QString word(QString text, int n, QChar delim = QLatin1Char(' '));
