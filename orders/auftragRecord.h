#pragma once

#include <QtGlobal>

#include <memory>

class DbConnection;
class DbQuery;
class Tlokal_settings;

// What the orders screen reads to show one order, without a window: the record with
// everything its tabs show in one statement (each statement is a round trip to a distant
// database), and the choices of its customer, owner and group boxes. Values travel as
// bound parameters.
class AuftragRecord
{
public:
    explicit AuftragRecord(Tlokal_settings &ls);
    ~AuftragRecord();

    // The order's columns with its item count (mengeItem), the payment columns of
    // zahlungsStandSpalten, the session company's mail address (mandantEMail) and reminder
    // level names (mahnung1Name .. mahnung3Name; NULL without a company row), and the
    // stored invoice documents dokumentHTML and dokumentJPG (NULL when there is none or
    // more than one of the type). Runs on the given connection (that of the list shown);
    // the query stays on the row until the next call. Unknown key: AppError
    // "Auftrag <id> nicht gefunden".
    DbQuery &lesen(qint64 auftragID, DbConnection *connection);

    // The customers the session may list (columns name, kundenID), the users it may make
    // owner (user) and its groups (gruppe), each executed and on its first row.
    DbQuery &kunden();
    DbQuery &benutzer();
    DbQuery &gruppen();

private:
    // Runs one of the session's named queries for its user (and group).
    DbQuery &fuerSitzung(DbQuery &query, bool mitGruppe);

    Tlokal_settings &m_ls;
    std::unique_ptr<DbQuery> m_record;
};
