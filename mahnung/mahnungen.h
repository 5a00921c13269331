#pragma once

#include "mahnung/mahnStufen.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Tlokal_settings;

// An invoice due for its next reminder on a given day, with what the reminder would ask.
struct FaelligeMahnung
{
    qint64 auftragID = 0;
    QString auftragName;
    QString kundenName;
    QString kundenEmail;
    QString sprache;              // the customer's language
    int stufe = 0;                // the level of this reminder (1..3)
    QString stufenName;           // in the customer's language
    QString rechnungsNummer;      // as stored; empty for an unnumbered invoice
    QDate rechnungsDatum;
    QDate rechnungFaelligAm;
    QDate gemahntAm;              // the last reminder's day; invalid before the first
    qint64 rechnungRappen = 0;    // the invoice's total
    qint64 bezahltRappen = 0;     // valid payments
    qint64 gebuehrenBisherRappen = 0;
    qint64 offenRappen = 0;       // total + earlier fees - payments
    qint64 gebuehrRappen = 0;     // this level's fee
    qint64 neuesTotalRappen = 0;  // offenRappen + gebuehrRappen
};

// Days the customer gets to pay a reminder: its new due date is the day of creation plus these.
constexpr int kMahnFristTage = 10;

// The level due on heute for an invoice due on faelligAm whose last reminder had level
// mahnStufe on gemahntAm (0: none yet), or 0 when none is. Level 1 once the due date plus the
// level's days is reached, level n once the previous reminder's day plus level n's days is;
// always at least one day after the due date or the previous reminder. Never beyond level 3,
// never without a due date.
int faelligeStufe(const QDate &faelligAm, int mahnStufe, const QDate &gemahntAm, const MahnStufen &stufen,
                  const QDate &heute);

// The invoices of the session user (own orders and those of the user's groups) due for a
// reminder on heute: invoiced, no offer, not marked paid, with an open amount, a due date and
// a level due; sorted by due date. One statement.
QList<FaelligeMahnung> faelligeMahnungen(Tlokal_settings &ls, const QDate &heute = QDate::currentDate());

struct ErstellteMahnung
{
    qint64 mahnungID = 0;
    FaelligeMahnung daten;
    QDate faelligAm;  // the reminder's own due date
    QByteArray pdf;
};

// Creates the reminders due on heute: all of them, or those of the chosen orders. Builds every
// PDF first (a failure names the order and creates nothing), then in one transaction per call:
// per order the level, day and fees on the order (only while it still has the level read, so a
// second program creating at the same time creates nothing twice), the PDF as a document of the
// order and the row in mahnungen. A failure rolls back all of them. Answers what was created;
// empty when nothing was due. On a server the requests do not grow with the number of
// reminders (see docs/mahnungen.md); the local file keeps a statement per order and table.
QList<ErstellteMahnung> mahnungenErstellen(Tlokal_settings &ls, const QDate &heute = QDate::currentDate(),
                                           const std::optional<QSet<qint64>> &auswahl = std::nullopt);

// One row of mahnungen with its order's names.
struct MahnungEintrag
{
    qint64 mahnungID = 0;
    qint64 auftragID = 0;
    int stufe = 0;
    QString stufenName;
    QDate erstelltAm;
    QString erstelltVon;
    qint64 gebuehrRappen = 0;
    qint64 offenRappen = 0;
    qint64 totalRappen = 0;
    QDate faelligAm;
    qint64 artefactID = 0;
    bool verschickt = false;
    QDate verschicktAm;
    QString verschicktVon;
    bool gedruckt = false;
    QString auftragName;
    QString kundenName;
    QString kundenEmail;
};

// The reminders of one order by level.
QList<MahnungEintrag> mahnHistorie(Tlokal_settings &ls, qint64 auftragID);
// The session user's reminders neither mailed nor printed, oldest first.
QList<MahnungEintrag> offeneMahnungen(Tlokal_settings &ls);
// One line per reminder for the order screen: "Zahlungserinnerung vom 12.02.2026, Gebühr CHF
// 0.00, Betrag CHF 1'505.00, verschickt 12.02.2026 (gast)".
QString mahnHistorieText(const QList<MahnungEintrag> &historie);
// The stored PDF of a reminder; AppError when it is gone.
QByteArray mahnungPdfLesen(Tlokal_settings &ls, qint64 mahnungID);
// Marks a reminder sent (day and session user) or printed.
void mahnungVerschicktMarkieren(Tlokal_settings &ls, qint64 mahnungID, const QDate &heute = QDate::currentDate());
void mahnungGedrucktMarkieren(Tlokal_settings &ls, qint64 mahnungID);
// "Badumbau (Muster AG): Zahlungserinnerung, neues Total CHF 1'505.00"
QString mahnungZeile(const FaelligeMahnung &m);
