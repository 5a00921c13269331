#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class DbQuery;
class Tlokal_settings;

// The rows a test starts from and the columns it checks, written once for every test
// (screen tests included, so that they state what matters to them and stay about the
// screen). Runs on the session's general query with bound parameters; the rows belong to
// the session user and group "sys1".
class TestDaten
{
public:
    explicit TestDaten(Tlokal_settings &ls);

    // A column and a value: a condition of a read (NULL asks for IS NULL), or what an
    // insert or change writes. Values always travel as bound parameters; tables and
    // columns are the test's own constants.
    enum class Vergleich { Gleich, Ungleich };
    struct Feld
    {
        QString spalte;
        QVariant wert;
        Vergleich vergleich = Vergleich::Gleich;
    };
    using Felder = QList<Feld>;
    // The change a fault-injecting trigger fires on.
    enum class Ereignis { Insert, Update, Delete };
    static QString sqlWort(Ereignis e);

    // Runs a statement with the given parameters (name, value, name, value...).
    void exec(const QString &sql, const QVariantList &params = {});
    // First column of the first row of a SELECT; invalid without a row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    // A customer with address ("<name>\r\nGasse 1\r\n8000 Zürich"), phone, e-mail and the
    // three texts; answers its key.
    qint64 kunde(const QString &name, bool nummerieren = false, qint64 nextNummer = 0);
    // A catalogue entry (prices as text, e.g. "120.00").
    void tool(const QString &name, const QString &einheit, const char *preis, double mwstSatz,
              const char *netto, bool mitarbeiter);
    // The company row ready for invoices: address, bank, account holder and mail address;
    // an empty IBAN makes invoices refused.
    void firma(const QString &iban);
    void setMwstPflicht(bool pflichtig);
    // The company row's shared database: the test server's database.
    void cloudDatenbank(const QString &host, int port, const QString &database, const QString &user,
                        const QString &password);
    // Removes every item, as another window may have meanwhile.
    void itemsLoeschen();
    // From now on the database refuses every statement of the kind (INSERT, UPDATE, DELETE)
    // on the table, as a full disk or a lost right would.
    void schreibenVerweigern(const QString &table, Ereignis ereignis);
    // A stored document (content "inhalt") of the order.
    void dokument(qint64 auftragID, const QString &typ);

    // n orders of the customer (key 0: none) without items, in one statement: all named
    // name, or with nummeriert "<name> <i>" (i counting from ersteNummer). Up to 10000.
    void auftraege(int n, qint64 kundenID, const QString &kundenName, const QString &name,
                   bool nummeriert = false, int ersteNummer = 0);
    // An order without customer key and items (as older versions left them).
    qint64 auftragOhneKunde(const QString &name, const QString &kundenName,
                            const QString &kundenTelefon = QString());
    // An invoiced order: created 40 days ago, due in faelligIn days (negative: overdue),
    // total as text, paid flag and the Rappen received so far.
    qint64 rechnung(const QString &name, const QString &kundenName, const char *total, int faelligIn,
                    bool bezahlt, qint64 bezahltRappen);

    // The lifecycle columns of an order and every stored document (key and type), as one
    // comparable text.
    QString auftragZustand(qint64 auftragID);
    // One column of an order, as text ("" for NULL) or as the driver gives it.
    QString auftragSpalte(qint64 auftragID, const QString &column);
    QVariant auftragWert(qint64 auftragID, const QString &column);
    // The newest order of that name; 0 when there is none.
    qint64 auftragID(const QString &auftragName);
    QString kundenSpalte(qint64 kundenID, const QString &column);
    // The content of the order's stored document of the type (the first one).
    QByteArray dokumentInhalt(qint64 auftragID, const QString &typ);
    QVariant itemSpalte(qint64 auftragID, const QString &name, const QString &column);
    // Rows of a table (of one order where auftragID > 0, by artefactTabOwnerID for artefact).
    qint64 anzahl(const QString &table, qint64 auftragID = 0);
    qint64 letzteAuftragID();
    // Orders of that name and customer name.
    qint64 anzahlAuftraege(const QString &auftragName, const QString &kundenName);

    // Reads and writes of any table for what the builders above do not cover, so that
    // the screen tests need no statements of their own.
    // The column of the first row meeting every condition; invalid without a row.
    QVariant wert(const QString &table, const QString &column, const Felder &wo = {});
    // The column of every such row as text ("" for NULL), in the order of orderBy (a
    // column; empty: as the database gives them).
    QStringList texte(const QString &table, const QString &column, const Felder &wo = {},
                      const QString &orderBy = QString());
    qint64 anzahlWo(const QString &table, const Felder &wo);
    // The sum of the column over the rows; NULL without a row.
    QVariant summe(const QString &table, const QString &column, const Felder &wo = {});
    void einfuegen(const QString &table, const Felder &werte);
    // Sets the columns of every row meeting the conditions (all rows without one).
    void aendern(const QString &table, const Felder &werte, const Felder &wo = {});
    void loeschen(const QString &table, const Felder &wo = {});
    // Sets q to read the columns (a list, "*" for all) of the rows meeting the conditions,
    // in the order of orderBy, with the values bound, without running it; zeilen runs it
    // too. For code under test that takes a query and reads whole records.
    void abfrage(DbQuery &q, const QString &table, const Felder &wo = {},
                 const QString &spalten = QStringLiteral("*"), const QString &orderBy = QString());
    void zeilen(DbQuery &q, const QString &table, const Felder &wo = {},
                const QString &spalten = QStringLiteral("*"), const QString &orderBy = QString());
    // The heads the logic classes hand to insertFromValues and updateFromValues.
    static QString insertKopf(const QString &table);
    static QString updateKopf(const QString &table);
    // A name that carries a statement, to show that entered texts are stored as they are
    // and never run.
    static QString nameMitAnweisung();

private:
    Tlokal_settings &m_ls;
};
