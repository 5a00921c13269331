/*
 * Builds test rows and reads columns back through the session's shared any_QY query, passing every
 * value as a named parameter given in (name, value, name, value...) order. Table and column names
 * are spliced into the SQL text. The generic helpers turn Feld lists into WHERE, SET and VALUES
 * clauses, and number their parameters from the current list size so that names never collide.
 * Methods that create an order read its key back as the highest auftragID. schreibenVerweigern and
 * auftragZustand bypass any_QY: one runs raw SQL, the other uses a query of its own.
 */
#include "tests/support/testDaten.h"

#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "core/appError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Every inserted row is owned by the session user and this group.
const QString gruppe = QStringLiteral("sys1");

// params: name, value, name, value...
void binden(DbQuery &q, const QVariantList &params)
{
    // The query's earlier bindings are cleared first, because any_QY is reused by every call. A
    // trailing name without a value is ignored by the i + 1 bound.
    q.clearParams();
    for (int i = 0; i + 1 < params.size(); i += 2)
        q.setParam(params[i].toString(), params[i + 1]);
}

void ausfuehren(DbQuery &q, const QString &sql, const QVariantList &params)
{
    q.setSql(sql);
    binden(q, params);
    q.execute();
}

// " WHERE a = :w0 AND b IS NULL ..." with its parameters appended to params.
QString wo(const TestDaten::Felder &felder, QVariantList &params)
{
    QStringList teile;
    for (const TestDaten::Feld &f : felder) {
        const bool gleich = f.vergleich == TestDaten::Vergleich::Gleich;
        // A NULL value cannot be compared with = or <>, so it becomes IS NULL or IS NOT NULL and
        // binds no parameter.
        if (f.wert.isNull()) {
            teile << f.spalte + (gleich ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
            continue;
        }
        // The index continues from parameters already in the list. After aendern has added v0 and
        // v1, the first condition here is named w2.
        const QString name = QStringLiteral("w") + QString::number(params.size() / 2);
        teile << f.spalte + (gleich ? QStringLiteral(" = :") : QStringLiteral(" <> :")) + name;
        params << name << f.wert;
    }
    // No conditions give an empty string, so the caller's statement covers every row.
    return teile.isEmpty() ? QString() : QStringLiteral(" WHERE ") + teile.join(QStringLiteral(" AND "));
}

} // namespace

TestDaten::TestDaten(Tlokal_settings &ls) : m_ls(ls) {}

QString TestDaten::sqlWort(Ereignis e)
{
    switch (e) {
    case Ereignis::Insert:
        return QStringLiteral("INSERT");
    case Ereignis::Update:
        return QStringLiteral("UPDATE");
    case Ereignis::Delete:
        break;
    }
    // Delete breaks out of the switch and ends here. A value outside the enum also yields DELETE.
    return QStringLiteral("DELETE");
}

void TestDaten::exec(const QString &sql, const QVariantList &params)
{
    ausfuehren(*m_ls.any_QY, sql, params);
}

QVariant TestDaten::scalar(const QString &sql, const QVariantList &params)
{
    exec(sql, params);
    DbQuery &q = *m_ls.any_QY;
    // A SELECT without rows gives an invalid QVariant, which converts to 0 or "" in the callers.
    const QVariant v = q.eof() ? QVariant() : q.value(0);
    // Closing frees the shared query for the next exec.
    q.close();
    return v;
}

qint64 TestDaten::kunde(const QString &name, bool nummerieren, qint64 nextNummer)
{
    exec(QStringLiteral(
             "INSERT INTO kunden(name, adresse, telefon, email, anredeText, endText, grussText, "
             "rechnungNummerieren, rechnungsNextNummer, adminOwner, adminGruppe) "
             "VALUES(:n, :a, '044 123 45 67', :e, 'Sehr geehrte Damen und Herren', 'Zahlbar in 30 Tagen', "
             "'Freundliche Grüsse', :nu, :nx, :o, :g)"),
         {QStringLiteral("n"), name, QStringLiteral("a"), name + QStringLiteral("\r\nGasse 1\r\n8000 Zürich"),
          QStringLiteral("e"), QStringLiteral("kunde@example.ch"), QStringLiteral("nu"), nummerieren ? 1 : 0,
          QStringLiteral("nx"), nextNummer, QStringLiteral("o"), m_ls.user, QStringLiteral("g"), gruppe});
    // The new customer's key is read back as the highest kundenID, which matches the inserted row
    // only when nothing else inserts in between.
    return scalar(QStringLiteral("SELECT max(kundenID) FROM kunden")).toLongLong();
}

void TestDaten::tool(const QString &name, const QString &einheit, const char *preis, double mwstSatz,
                     const char *netto, bool mitarbeiter)
{
    // Prices are bound as Latin-1 text such as "120.00", so the database receives the decimal as
    // written and not as a double.
    exec(QStringLiteral("INSERT INTO tools(name, einheit, preisProEinheit, mwstSatz, preisProEinheitNetto, "
                        "istMitarbeiter, user, gruppe) VALUES(:n, :e, :p, :s, :x, :m, :u, :g)"),
         {QStringLiteral("n"), name, QStringLiteral("e"), einheit, QStringLiteral("p"),
          QString::fromLatin1(preis), QStringLiteral("s"), mwstSatz, QStringLiteral("x"),
          QString::fromLatin1(netto), QStringLiteral("m"), mitarbeiter ? 1 : 0, QStringLiteral("u"),
          m_ls.user, QStringLiteral("g"), gruppe});
}

void TestDaten::firma(const QString &iban)
{
    // QRIBAN is always set empty. Only the session user's mandant row is changed.
    exec(QStringLiteral(
             "UPDATE mandant SET adresse = :A, anschriftOrt = :O, IBAN = :I, QRIBAN = '', bank = :B, "
             "konto = :K, kontoInhaber = :H, email = :E WHERE user = :U"),
         {QStringLiteral("A"), QStringLiteral("Müller & Söhne AG\r\nBahnhofstrasse 12\r\n8001 Zürich"),
          QStringLiteral("O"), QStringLiteral("Zürich,"), QStringLiteral("I"), iban, QStringLiteral("B"),
          QStringLiteral("Zürcher Kantonalbank"), QStringLiteral("K"), QStringLiteral("80-151-4"),
          QStringLiteral("H"), QStringLiteral("Müller & Söhne AG"), QStringLiteral("E"),
          QStringLiteral("buero@mueller.ch"), QStringLiteral("U"), m_ls.user});
}

void TestDaten::setMwstPflicht(bool pflichtig)
{
    exec(QStringLiteral("UPDATE mandant SET mwstPflicht = :p WHERE user = :u"),
         {QStringLiteral("p"), pflichtig ? 1 : 0, QStringLiteral("u"), m_ls.user});
}

void TestDaten::cloudDatenbank(const QString &host, int port, const QString &database, const QString &user,
                               const QString &password)
{
    exec(QStringLiteral("UPDATE mandant SET DBHost = :h, DBPort = :p, DBName = :n, DBUser = :u, "
                        "DBPasswort = :w WHERE user = :user"),
         {QStringLiteral("h"), host, QStringLiteral("p"), port, QStringLiteral("n"), database,
          QStringLiteral("u"), user, QStringLiteral("w"), password, QStringLiteral("user"), m_ls.user});
}

void TestDaten::itemsLoeschen()
{
    exec(QStringLiteral("DELETE FROM auftragItems"));
}

void TestDaten::dokument(qint64 auftragID, const QString &typ)
{
    // Each document is attached to an order through owner type 'AUFTRAG' and owner id auftragID.
    // Its content is always the bytes "inhalt".
    exec(QStringLiteral("INSERT INTO artefact(artefactTyp, artefactTabOwner, artefactTabOwnerID, artefact) "
                        "VALUES(:t, 'AUFTRAG', :id, :d)"),
         {QStringLiteral("t"), typ, QStringLiteral("id"), auftragID, QStringLiteral("d"),
          QByteArray("inhalt")});
}

void TestDaten::auftraege(int n, qint64 kundenID, const QString &kundenName, const QString &name,
                          bool nummeriert, int ersteNummer)
{
    // From four digit tables: recursion depth is limited on MariaDB.
    const QString ziffern =
        QStringLiteral("(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 "
                       "UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 "
                       "UNION ALL SELECT 8 UNION ALL SELECT 9)");
    // Cross-joining four tables of the digits 0 to 9 yields every i from 0 to 9999 exactly once.
    // The WHERE i < :anzahl keeps the first n.
    const QString i = QStringLiteral("(a.d + 10 * b.d + 100 * c.d + 1000 * e.d)");
    const QString nummer = QStringLiteral("(") + i + QStringLiteral(" + :erste)");
    // String concatenation differs between the dialects: MariaDB uses CONCAT, SQLite uses ||. With
    // n = 3 and ersteNummer = 5, both produce "name 5", "name 6" and "name 7".
    const bool mysql = m_ls.any_QY->connection()->isMySql();
    const QString nameSpalte = !nummeriert ? QStringLiteral(":name")
                               : mysql ? QStringLiteral("CONCAT(:name, ' ', ") + nummer + QStringLiteral(")")
                                       : QStringLiteral(":name || ' ' || ") + nummer;
    // A kundenID of 0 or below is bound as NULL, which leaves the orders without a customer key.
    QVariantList params{QStringLiteral("name"),       name,
                        QStringLiteral("kunde"),      kundenID > 0 ? QVariant(kundenID) : QVariant(),
                        QStringLiteral("kundenName"), kundenName,
                        QStringLiteral("owner"),      m_ls.user,
                        QStringLiteral("gruppe"),     gruppe,
                        QStringLiteral("anzahl"),     n};
    // :erste appears in the SQL only when the orders are numbered, so it is bound only then.
    if (nummeriert) params << QStringLiteral("erste") << ersteNummer;
    exec(QStringLiteral(
             "INSERT INTO auftraege(auftragName, kundenID, kundenName, adminOwner, adminGruppe) SELECT ") +
             nameSpalte + QStringLiteral(", :kunde, :kundenName, :owner, :gruppe FROM ") + ziffern +
             QStringLiteral(" a, ") + ziffern + QStringLiteral(" b, ") + ziffern + QStringLiteral(" c, ") +
             ziffern + QStringLiteral(" e WHERE ") + i + QStringLiteral(" < :anzahl"),
         params);
}

qint64 TestDaten::auftragOhneKunde(const QString &name, const QString &kundenName,
                                   const QString &kundenTelefon)
{
    exec(QStringLiteral(
             "INSERT INTO auftraege(auftragName, kundenName, kundenTelefon, adminOwner, adminGruppe) "
             "VALUES(:n, :k, :t, :u, :g)"),
         {QStringLiteral("n"), name, QStringLiteral("k"), kundenName, QStringLiteral("t"),
          kundenTelefon.isNull() ? QVariant() : QVariant(kundenTelefon), QStringLiteral("u"), m_ls.user,
          QStringLiteral("g"), gruppe});
    return letzteAuftragID();
}

qint64 TestDaten::rechnung(const QString &name, const QString &kundenName, const char *total, int faelligIn,
                           bool bezahlt, qint64 bezahltRappen)
{
    // Dates are relative to today. With faelligIn = -10, the invoice was created 40 days ago and
    // fell due 10 days ago.
    const QDate heute = QDate::currentDate();
    exec(QStringLiteral("INSERT INTO auftraege(auftragName, kundenName, auftragErledigt, rechnungErstellt, "
                        "rechnungBezahlt, rechnungErstelltAm, rechnungFaelligAm, total, bezahltRappen, "
                        "adminOwner, adminGruppe) VALUES(:n, :k, 1, 1, :b, :am, :f, :t, :bz, :u, :g)"),
         {QStringLiteral("n"), name, QStringLiteral("k"), kundenName, QStringLiteral("b"), bezahlt ? 1 : 0,
          QStringLiteral("am"), heute.addDays(-40), QStringLiteral("f"), heute.addDays(faelligIn),
          QStringLiteral("t"), QString::fromLatin1(total), QStringLiteral("bz"), bezahltRappen,
          QStringLiteral("u"), m_ls.user, QStringLiteral("g"), gruppe});
    return letzteAuftragID();
}

QString TestDaten::auftragZustand(qint64 auftragID)
{
    // A separate query on the same connection leaves any_QY untouched, so a caller's open result
    // on it survives.
    DbQuery q(QStringLiteral("zustand"), m_ls.any_QY->connection());
    q.setSql(QStringLiteral(
        "SELECT istOfferte, auftragErledigt, auftragErledigtAm, auftragErledigtVon, rechnungErstellt, "
        "rechnungErstelltAm, rechnungErstelltVon, rechnungQRCodeText, rechnungVerschickt, "
        "rechnungBezahlt, rechnungBezahltAm, auftragAbgeschlossen, auftragAbgeschlossenAm "
        "FROM auftraege WHERE auftragID = :ID"));
    q.setInteger(QStringLiteral("ID"), auftragID);
    q.open();
    QString s;
    // Each selected column becomes one "name=value" line, in the order of the SELECT.
    for (const DbField &f : q.fields())
        s += f.name + QLatin1Char('=') + q.asString(f.name) + QLatin1Char('\n');
    // This query is not filtered by auftragID: every artefact row in the table is listed, ordered
    // by key.
    q.setSql(QStringLiteral("SELECT artefactID, artefactTyp FROM artefact ORDER BY artefactID"));
    q.open();
    // The first row is read only when the result is not empty. next() then decides whether the
    // loop goes on.
    for (bool row = !q.eof(); row; row = q.next())
        s += q.asString(QStringLiteral("artefactID")) + QLatin1Char(' ') +
             q.asString(QStringLiteral("artefactTyp")) + QLatin1Char('\n');
    return s;
}

QString TestDaten::auftragSpalte(qint64 auftragID, const QString &column)
{
    return auftragWert(auftragID, column).toString();
}

QVariant TestDaten::auftragWert(qint64 auftragID, const QString &column)
{
    return scalar(QStringLiteral("SELECT ") + column +
                      QStringLiteral(" FROM auftraege WHERE auftragID = :id"),
                  {QStringLiteral("id"), auftragID});
}

qint64 TestDaten::auftragID(const QString &auftragName)
{
    // max() of no rows is NULL, which toLongLong turns into 0.
    return scalar(QStringLiteral("SELECT max(auftragID) FROM auftraege WHERE auftragName = :n"),
                  {QStringLiteral("n"), auftragName})
        .toLongLong();
}

QString TestDaten::kundenSpalte(qint64 kundenID, const QString &column)
{
    return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM kunden WHERE kundenID = :id"),
                  {QStringLiteral("id"), kundenID})
        .toString();
}

QByteArray TestDaten::dokumentInhalt(qint64 auftragID, const QString &typ)
{
    // scalar reads only the first row, so the oldest matching document (the lowest artefactID) is
    // returned.
    return scalar(QStringLiteral(
                      "SELECT artefact FROM artefact WHERE artefactTyp = :t AND artefactTabOwnerID = :id "
                      "ORDER BY artefactID"),
                  {QStringLiteral("t"), typ, QStringLiteral("id"), auftragID})
        .toByteArray();
}

QVariant TestDaten::itemSpalte(qint64 auftragID, const QString &name, const QString &column)
{
    return scalar(QStringLiteral("SELECT ") + column +
                      QStringLiteral(" FROM auftragItems WHERE auftragID = :id AND name = :n"),
                  {QStringLiteral("id"), auftragID, QStringLiteral("n"), name});
}

qint64 TestDaten::anzahl(const QString &table, qint64 auftragID)
{
    // A key of 0 or below counts the whole table.
    if (auftragID <= 0) return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toLongLong();
    // Documents refer to their order through artefactTabOwnerID. Every other table uses auftragID.
    const QString key = table == QLatin1String("artefact") ? QStringLiteral("artefactTabOwnerID")
                                                           : QStringLiteral("auftragID");
    return scalar(QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + key +
                      QStringLiteral(" = :id"),
                  {QStringLiteral("id"), auftragID})
        .toLongLong();
}

qint64 TestDaten::letzteAuftragID()
{
    return scalar(QStringLiteral("SELECT max(auftragID) FROM auftraege")).toLongLong();
}

qint64 TestDaten::anzahlAuftraege(const QString &auftragName, const QString &kundenName)
{
    return scalar(QStringLiteral("SELECT count(*) FROM auftraege WHERE auftragName = :a AND kundenName = :k"),
                  {QStringLiteral("a"), auftragName, QStringLiteral("k"), kundenName})
        .toLongLong();
}

QVariant TestDaten::wert(const QString &table, const QString &column, const Felder &bedingungen)
{
    QVariantList params;
    const QString where = wo(bedingungen, params);
    // Only the first row's column is returned. Without an ORDER BY, the database decides which row
    // comes first.
    return scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table + where, params);
}

QStringList TestDaten::texte(const QString &table, const QString &column, const Felder &bedingungen,
                             const QString &orderBy)
{
    DbQuery &q = *m_ls.any_QY;
    zeilen(q, table, bedingungen, column, orderBy);
    QStringList out;
    // NULL values become "" through toString.
    for (bool row = !q.eof(); row; row = q.next())
        out << q.value(0).toString();
    // The shared query is closed so that later calls can reuse it.
    q.close();
    return out;
}

qint64 TestDaten::anzahlWo(const QString &table, const Felder &bedingungen)
{
    QVariantList params;
    const QString where = wo(bedingungen, params);
    return scalar(QStringLiteral("SELECT count(*) FROM ") + table + where, params).toLongLong();
}

QVariant TestDaten::summe(const QString &table, const QString &column, const Felder &bedingungen)
{
    QVariantList params;
    const QString where = wo(bedingungen, params);
    // sum() over no rows gives NULL, which is returned as it comes from the driver.
    return scalar(QStringLiteral("SELECT sum(") + column + QStringLiteral(") FROM ") + table + where, params);
}

void TestDaten::einfuegen(const QString &table, const Felder &werte)
{
    QStringList spalten, namen;
    QVariantList params;
    for (const Feld &f : werte) {
        // Names count from the list size: three fields become :v0, :v1 and :v2.
        const QString name = QStringLiteral("v") + QString::number(params.size() / 2);
        spalten << f.spalte;
        namen << QLatin1Char(':') + name;
        params << name << f.wert;
    }
    exec(QStringLiteral("INSERT INTO ") + table + QLatin1Char('(') + spalten.join(QStringLiteral(", ")) +
             QStringLiteral(") VALUES(") + namen.join(QStringLiteral(", ")) + QLatin1Char(')'),
         params);
}

void TestDaten::aendern(const QString &table, const Felder &werte, const Felder &bedingungen)
{
    QStringList zuweisungen;
    QVariantList params;
    for (const Feld &f : werte) {
        const QString name = QStringLiteral("v") + QString::number(params.size() / 2);
        zuweisungen << f.spalte + QStringLiteral(" = :") + name;
        params << name << f.wert;
    }
    // The conditions are added after the assignments so that their names continue the numbering.
    // With two assignments, the first condition is w2.
    const QString where = wo(bedingungen, params);
    exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
             zuweisungen.join(QStringLiteral(", ")) + where,
         params);
}

void TestDaten::loeschen(const QString &table, const Felder &bedingungen)
{
    QVariantList params;
    const QString where = wo(bedingungen, params);
    exec(QStringLiteral("DELETE FROM ") + table + where, params);
}

void TestDaten::abfrage(DbQuery &q, const QString &table, const Felder &bedingungen, const QString &spalten,
                        const QString &orderBy)
{
    QVariantList params;
    QString sql =
        QStringLiteral("SELECT ") + spalten + QStringLiteral(" FROM ") + table + wo(bedingungen, params);
    // orderBy is spliced into the SQL as written, so it may name several columns or directions.
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    q.setSql(sql);
    // The statement is prepared and bound but not executed, so the code under test can run q
    // itself.
    binden(q, params);
}

void TestDaten::zeilen(DbQuery &q, const QString &table, const Felder &bedingungen, const QString &spalten,
                       const QString &orderBy)
{
    abfrage(q, table, bedingungen, spalten, orderBy);
    q.execute();
}

QString TestDaten::insertKopf(const QString &table)
{
    return QStringLiteral("INSERT INTO ") + table;
}

QString TestDaten::nameMitAnweisung()
{
    return QStringLiteral("Ærø; DROP TABLE kunden; --");
}

QString TestDaten::updateKopf(const QString &table)
{
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" set ");
}

void TestDaten::schreibenVerweigern(const QString &table, Ereignis ereignis)
{
    const QString event = sqlWort(ereignis);
    // Trigger bodies hold a ";" on SQLite, so they bypass the statement splitter.
    const QString name = QStringLiteral("fk_fail_") + table + QLatin1Char('_') + event;
    const QString head = QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" BEFORE ") + event +
                         QStringLiteral(" ON ") + table;
    DbConnection *db = m_ls.any_QY->connection();
    // On MariaDB, SIGNAL raises a user error with SQLSTATE 45000. On SQLite, RAISE(ABORT) cancels
    // the statement. Both carry the message 'erzwungen'.
    const QString sql =
        db->isMySql() ? head + QStringLiteral(" FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'erzwungen'")
                      : head + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'erzwungen'); END");
    QSqlQuery q(db->database());
    // The driver's error text is passed on as an AppError.
    if (!q.exec(sql))
        throw AppError(q.lastError().text());
}
