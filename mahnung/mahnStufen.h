#pragma once

#include "core/money.h"

#include <QString>

class DbQuery;
class Tlokal_settings;

// The three reminder levels of the company profile ("Mahnungen").
struct MahnStufe
{
    QString name;  // as entered; empty: the default name in the customer's language
    int tage = 0;  // days after the due date (level 1) or after the previous reminder
    Money gebuehr; // the fee this reminder adds
    QString text;  // as entered (session line breaks); empty: the default text
};

struct MahnStufen
{
    static constexpr int kAnzahl = 3;
    MahnStufe stufe[kAnzahl];

    // Level n (1..3).
    const MahnStufe &operator[](int n) const { return stufe[n - 1]; }

    // The session user's levels; the defaults (10 days without fee, 20 days CHF 20.00,
    // 20 days CHF 30.00) without a company row. Negative days or fees count as 0.
    static MahnStufen lesen(Tlokal_settings &ls);
    // The columns of the levels in the company row, and the levels from a row read with them
    // (the defaults when the query has no row).
    static QString spalten();
    static MahnStufen aus(const DbQuery &q);
    static MahnStufen standard();
};

// The name of level n in the language, the entered one when there is one.
QString mahnStufenName(const MahnStufe &s, int n, const QString &sprache);
// The text of level n in the language, the entered one when there is one; placeholders
// not yet filled (see docs/mahnungen.md).
QString mahnStufenText(const MahnStufe &s, int n, const QString &sprache);
// The default name and text in the language ("Zahlungserinnerung", "1. Mahnung", ...).
QString standardMahnName(int n, const QString &sprache = QString());
QString standardMahnText(int n, const QString &sprache = QString());
