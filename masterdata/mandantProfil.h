#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Tlokal_settings;

// One field of the company profile: its number (caption tag n, control tag 1000 + n),
// title, control name (column by the "DBN_" rule), kind and the width of its column.
struct MandantFeld
{
    enum Art { Text, NurLesen, Mehrzeilig, Schalter, Passwort, Zahl, Email, Telefon, Tage, Betrag };
    int feld;
    QString titel;
    QString control;
    Art art;
    int maxLaenge; // characters the column holds; 0 for numbers and switches
};

// The texts a customer starts with in one document language.
struct KundenTexte
{
    QString anrede;
    QString end;
    QString gruss;
};

// What the company profile screen does with the data, without a window: the check of the
// values, the one INSERT or UPDATE of the user's row and the re-reading of the session's
// company query.
class MandantProfil
{
public:
    explicit MandantProfil(Tlokal_settings &ls);

    // Every field in the order of its tab's rows.
    static const QList<MandantFeld> &felder();
    // The tab (0 "Sie" .. 5 "DB", 6 "Mahnungen") that holds field n; -1 outside the ranges.
    static int tabOfFeld(int feld);

    // Re-runs the session's company query on the logged-in user's row and moves to it;
    // true when the user has a row.
    bool selectMandant();
    bool hasRow() const;
    // The row's creation stamp as "YYYY-MM-DD hh:nn:ss"; empty without a row.
    QString erstelltText() const;

    // Refuses values the row cannot take, naming the field: a wrong IBAN or QR-IBAN, a
    // VAT number of the wrong form or check digit, a QR reference prefix that is not
    // digits, the switch "QR IBAN vorhanden" on without a QR-IBAN, an unknown SMTP or FTP
    // transport type, a payment term that is not whole days 0..365, a text longer than its
    // column, reminder days outside 0..3650, a reminder fee that is no amount. Throws
    // AppError; nothing is changed.
    static void pruefeWerte(const QStringList &columns, const QStringList &values);
    // The lines of a multi-line text joined by the session's line break, whatever
    // break the control gave.
    static QString mitZeilenumbruch(const QString &text, const QString &lineBreak);

    // Checks, then updates the user's row (or inserts it when there is none) and re-reads
    // the company query. Answers the status text ("Mandant Daten geändert" / "erstellt").
    QString speichern(QStringList columns, QStringList values);

    // The warning the profile shows while mail or backups are set to go unencrypted
    // (transport "keine"); empty when both are encrypted.
    static QString transportWarnung(const QString &smtpTransport, const QString &ftpTransport);

    // The profile's texts for new customers of that language (tab "Texte"), line breaks as
    // '\n'; empty without a profile row or for a language the profile keeps no texts for.
    KundenTexte kundenVorgaben(const QString &sprache) const;
    // A customer's text once its language changes from that of alteVorgabe to that of
    // neueVorgabe: the new default while the text is empty or still the old default (so
    // nothing the user typed), otherwise the text unchanged.
    static QString vorgabeText(const QString &text, const QString &alteVorgabe, const QString &neueVorgabe);

    // The maker's download address for the initial data.
    static QString herstellerHttpHost();

private:
    Tlokal_settings &m_ls;
};
