#pragma once

#include <QString>

class DbQuery;

// The lifecycle columns of one order row, plus its item count.
struct AuftragFlags
{
    bool istOfferte = false;
    bool auftragErledigt = false;
    bool rechnungErstellt = false;
    bool rechnungVerschickt = false;
    bool rechnungBezahlt = false;
    bool auftragAbgeschlossen = false;
    int mengeItem = 0;
    QString kundenEmail;

    // From the current row of an order list query (or any row with the order columns and
    // "mengeItem"). A NULL flag reads as not set.
    static AuftragFlags fromRow(const DbQuery &row);
};

// What the edit page of the orders screen shows for one order.
struct AuftragAnsicht
{
    int status = 2;
    QString statusText;
    QString firstTabCaption;        // "Auftrag", "Offerte" or "Neu"
    QString abschliessenCaption;    // empty: the state button is hidden
    bool abschliessenVisible = false;
    int abschliessenTag = 0;        // the status code
    bool deleteVisible = false;
    bool updateVisible = false;
    bool stepBackVisible = false;
    bool inputsEnabled = false;     // the list boxes of bound controls / editable panel rows
    bool erledigtRowVisible = false;
    bool rechnungRowVisible = false;
    bool eMailRowVisible = false;
    bool bezahltRowVisible = false;
    bool abgeschlossenRowVisible = false;
    bool rechnungenTabVisible = false;  // also: the stored invoice is loaded
    bool emailPanelVisible = false;     // the "EMail senden" panel
    bool emailVerschicktVisible = false; // "Eine EMail wurde veschickt"
    QString title;                   // auftragName + " / " + status text
};

// What a press of a button with one of the order action tags does.
enum class AuftragAktion {
    OfferteZuAuftrag,   // 3, confirmed
    RechnungAufheben,   // 4, confirmed
    SchrittZurueck,     // 5
    EmailSenden,        // 6, confirmed by the e-mail step
    Erledigen,          // 8
    RechnungErstellen,  // 9
    Bezahlt,            // 10
    Abschliessen,       // 11
    NurAktualisieren    // any other tag: refresh only
};

// A Yes/No question before a far-reaching action.
struct Bestaetigung
{
    QString instruction;
    QString content;
};

// The status rules of an order: which status, what the screen shows and which action a
// tag stands for. No database access.
class AuftragStatus
{
public:
    static constexpr int Neu = 1;
    static constexpr int Neutral = 2;
    static constexpr int Offerte = 3;
    static constexpr int OhneItems = 7;
    static constexpr int Offen = 8;
    static constexpr int Erledigt = 9;
    static constexpr int RechnungErstellt = 10;
    static constexpr int Bezahlt = 11;
    static constexpr int Abgeschlossen = 12;

    // 3 for an offer; else the first of: no items 7, closed 12, paid 11, invoiced 10, done 9; else 8.
    static int statusOf(const AuftragFlags &flags);
    static QString statusText(int status);
    static QString abschliessenCaption(int status);
    static AuftragAnsicht ansicht(const AuftragFlags &flags, const QString &auftragName);
    // The edit page of a new order, before it is saved.
    static AuftragAnsicht neuAnsicht();

    static AuftragAktion aktion(int tag);

    static Bestaetigung offerteBestaetigung(const QString &name);
    static Bestaetigung rollBackBestaetigung(const QString &name);
    static Bestaetigung loeschenBestaetigung(const QString &name);
    static Bestaetigung erledigenBestaetigung(const QString &name);
};
