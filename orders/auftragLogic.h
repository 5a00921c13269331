#pragma once

#include "orders/auftragStatus.h"
#include "core/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class DbConnection;
class DbQuery;
class Tlokal_settings;

// The editable columns of an order, as the orders screen collects them. The totals and
// the lifecycle columns are not part of it: the totals follow the items and the
// lifecycle changes only through the state actions.
struct AuftragDaten
{
    QString auftragName;
    qint64 kundenID = 0;
    QString kundenName;
    QString kundenAdresse;
    QString kundenTelefon;
    QString kundenEmail;
    QString info;
    QString kundenEndText;
    QString kundenAnredeText;
    QString kundenGrussText;
    bool rechnungNummerieren = false;
    QString rechnungsNextNummer; // text of the edit; an integer when numbering is on
    bool istOfferte = false;
    Money vorgabeBetrag;
    QString adminOwner;
    QString adminGruppe;
    QDateTime auftragErstellt; // invalid: now
};

// Orders and offers: saving, the lifecycle actions, copy, delete and offer to order. All
// statements run on the session's general query; an action of several statements runs
// in one transaction, so a failure leaves nothing half done. Values travel as bound
// parameters; only keys (as digits) and the quoted session user of the flag clauses are
// part of the statement texts.
class AuftragLogic
{
public:
    explicit AuftragLogic(Tlokal_settings &ls);

    // The five lifecycle flags, in the order the reset clears them.
    static QStringList lifecycleFlags();
    // "<name> Kopie".
    static QString kopieName(const QString &auftragName);

    // A new, empty order owned by the session user and group.
    AuftragDaten neuerAuftrag() const;
    // Copies the customer's address, phone, e-mail, the three texts and the invoice
    // numbering into the order (the customer combo box of the screen). Unknown key: AppError.
    void kundeUebernehmen(AuftragDaten &auftrag, qint64 kundenID) const;
    AuftragDaten neuerAuftragFuerKunde(qint64 kundenID) const;

    // Checks what saving needs: "Ein Auftragsname fehlt", "Kein Kunde ausgewählt", and an
    // integer invoice number when numbering is on.
    static void pruefen(const AuftragDaten &auftrag);
    // Inserts the order, advances the customer's invoice counter when numbering is on
    // and resets the lifecycle; one transaction. Answers the new key.
    qint64 insertAuftrag(const AuftragDaten &auftrag);
    void updateAuftrag(qint64 auftragID, const AuftragDaten &auftrag);
    AuftragDaten lesen(qint64 auftragID) const;

    // The lifecycle columns and the item count of one order, read from the database.
    AuftragFlags flags(qint64 auftragID) const;
    AuftragAnsicht ansicht(qint64 auftragID) const;

    // A flag with its date and user (flagSetClause / flagClearClause).
    void setFlag(qint64 auftragID, const QString &flag);
    void clearFlag(qint64 auftragID, const QString &flag);

    // The button with this tag was pressed on the order. Runs the plain flag steps (5, 8,
    // 10, 11) and answers what the tag stands for; the confirmed steps (3, 4), the
    // e-mail (6) and the invoice creation (9) are left to the caller, which then calls
    // offerte2AuftragOK, rollBackOK, or setFlag "rechnungErstellt" / "rechnungVerschickt".
    AuftragAktion ausfuehren(int tag, qint64 auftragID);
    // The same plain flag steps for a caller that reads from the session `lesen` next (the
    // order's list row): answers the step's statement for the caller to send ahead of its
    // reading, in one request to a server (AuftragListenStream::zeile,
    // OffeneRechnungen::zeile). When `lesen` is another session, the step runs here and
    // the answer is empty; other tags change nothing and answer empty. The step back
    // reads the order's flags for its statement. With `gezeigterStatus` (the status the
    // screen shows) the step back is refused with a message when the order has moved on
    // meanwhile (a bank file's payment, a second window): it would undo that change.
    QString schrittMitLesen(int tag, qint64 auftragID, const DbConnection *lesen, int gezeigterStatus = 0);

    // Clears the newest of closed, paid, invoiced, done, and always "sent".
    void schrittZurueck(qint64 auftragID);
    void offerte2AuftragOK(qint64 auftragID);
    // "Rechnung aufheben": clears all five flags, the due date, the reminder level and fees,
    // and deletes the stored documents and the reminders; one transaction. `lesen` reads
    // what the screen shows next on the connection `leser`; on a server the commit goes
    // with its first statement in one request, and a failed COMMIT stops it
    // (DbTransaction::commitMitLesen).
    void rollBackOK(qint64 auftragID, const DbConnection *leser = nullptr, const std::function<void()> &lesen = {});
    // The order with its items under "<name> Kopie", lifecycle cleared, no documents,
    // no invoice numbering; one transaction. Answers the new key.
    qint64 copyAuftrag(qint64 auftragID);
    // The order's documents, items and the order itself; one transaction.
    void deleteOK(qint64 auftragID);

private:
    DbQuery &q() const;
    // Clears the five flags and deletes the documents, after the statements `davor`, all in
    // one request (parameter :ID besides those the caller bound); `rechnung`: the invoice's
    // due date and reminders as well.
    void clearAll(qint64 auftragID, const QString &davor = QString(), bool rechnung = false);
    // The UPDATE of a plain flag step; empty for any other tag.
    QString schrittText(AuftragAktion aktion, qint64 auftragID, int gezeigterStatus = 0) const;
    void ausfuehrenText(const QString &text);
    QString lastIdTail() const;
    qint64 insertedId(DbQuery &query) const;

    Tlokal_settings &m_ls;
};
