#include "data/schema.h"

#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/rechnungFaelligkeit.h"
#include "data/offeneSummen.h"
#include "data/uebersichtSummen.h"
#include "data/zahlungsReferenz.h"
#include "core/appError.h"

#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include <functional>
#include <optional>

namespace {

// Money columns are DECIMAL(12, 2): with (5, 2) MySQL refuses or clips anything above
// 999.99, which no invoice can live with.
const QVector<QPair<QString, QString>> &tableTexts()
{
    static const QVector<QPair<QString, QString>> texts = {
        {QStringLiteral("benutzer"), QStringLiteral("CREATE TABLE benutzer (user CHAR(32) NOT NULL, name  CHAR(64), passwort  CHAR(128), defaultGruppe  CHAR(32), adminOwner  CHAR(32), adminGruppe  CHAR(32), isAdmin INTEGER DEFAULT 0, accOwner CHAR(1), accGruppe CHAR(1), accOthers  CHAR(1), PRIMARY KEY(user) )")},
        {QStringLiteral("gruppen"), QStringLiteral("CREATE TABLE gruppen (gruppe CHAR(32) NOT NULL, info CHAR(128), adminOwner CHAR(32), adminGruppe CHAR(32), PRIMARY KEY(gruppe) )")},
        {QStringLiteral("benutzer2Gruppen"), QStringLiteral("CREATE TABLE benutzer2Gruppen ( user CHAR(32) NOT NULL, gruppe CHAR(32) NOT NULL, PRIMARY KEY(user,gruppe) )")},
        {QStringLiteral("kunden"), QStringLiteral("CREATE TABLE kunden ( kundenID  INTEGER :MYSQL:, kundeErstellt  TIMESTAMP DEFAULT CURRENT_TIMESTAMP, name  CHAR(64) NOT NULL, adresse  CHAR(128), telefon  CHAR(16), anredeText  CHAR(128), endText  CHAR(128), grussText  CHAR(128), email  CHAR(128), rechnungNummerieren  INTEGER DEFAULT 0, rechnungsNextNummer  INTEGER, info  CHAR(128), adminOwner  CHAR(64) NOT NULL, adminGruppe  CHAR(64) NOT NULL, sprache CHAR(2) DEFAULT 'de', zahlungsfrist INTEGER,  PRIMARY KEY(kundenID :SQLITE:) );")},
        {QStringLiteral("auftraege"), QStringLiteral("CREATE TABLE auftraege ( auftragID  INTEGER :MYSQL:, auftragErstellt  TIMESTAMP DEFAULT CURRENT_TIMESTAMP, istOfferte INTEGER DEFAULT 0, auftragName  CHAR(128) NOT NULL, kundenID  INTEGER, kundenName  CHAR(64), kundenAdresse  CHAR(128), kundenTelefon  CHAR(16), kundenEmail  CHAR(128), kundenAnredeText  CHAR(128), kundenEndText  CHAR(128), kundenGrussText  CHAR(128), vorgabeBetrag  DECIMAL(12, 2) DEFAULT 0, total  DECIMAL(12, 2) DEFAULT 0, totalNetto DECIMAL(12, 2), adminOwner  CHAR(64) NOT NULL, adminGruppe  CHAR(64) NOT NULL, info  CHAR(128), rechnungNummerieren  INTEGER DEFAULT 0, rechnungsNextNummer  INTEGER, auftragErledigt  INTEGER DEFAULT 0, auftragErledigtVon  CHAR(64), auftragErledigtAm  Date, rechnungErstellt  INTEGER DEFAULT 0, rechnungErstelltVon  CHAR(64), rechnungErstelltAm  Date, rechnungQRCodeText  TEXT, rechnungVerschickt  INTEGER DEFAULT 0, rechnungVerschicktAm  DATE, rechnungVerschicktVon\tCHAR(64), rechnungBezahlt  INTEGER DEFAULT 0, rechnungBezahltAm  DATE, rechnungBezahltVon\tCHAR(64), auftragAbgeschlossen  INTEGER DEFAULT 0, auftragAbgeschlossenAm  DATE, auftragAbgeschlossenVon\tCHAR(64), zahlungsReferenz CHAR(32), rechnungFaelligAm DATE, mahnStufe INTEGER DEFAULT 0, gemahntAm DATE, mahnGebuehrenRappen BIGINT DEFAULT 0, bezahltRappen BIGINT DEFAULT 0,  PRIMARY KEY(auftragID :SQLITE:) );")},
        {QStringLiteral("auftragItems"), QStringLiteral("CREATE TABLE auftragItems ( auftragItemID  INTEGER :MYSQL:, auftragItemErstellt  TIMESTAMP DEFAULT CURRENT_TIMESTAMP, auftragID  INTEGER NOT NULL, ausgefuertAm  DATE DEFAULT current_date, name  CHAR(64), einheit  CHAR(16), preisProEinheit DECIMAL(12, 2) DEFAULT 0, PreisProEinheitNetto DECIMAL(12, 2) DEFAULT 0, mwstSatz INTEGER DEFAULT 0, istMitarbeiter  INTEGER DEFAULT 0, menge  NUMERIC DEFAULT 0, timeStart  TIME DEFAULT '00:00:00', timeEnd  TIME DEFAULT '00:00:00', info  CHAR(128), total DECIMAL(12, 2) DEFAULT 0, totalNetto DECIMAL(12, 2) DEFAULT 0,  PRIMARY KEY(auftragItemID :SQLITE:) );")},
        {QStringLiteral("tools"), QStringLiteral("CREATE TABLE tools ( toolID  INTEGER :MYSQL:, toolErstellt  TIMESTAMP DEFAULT CURRENT_TIMESTAMP, name  CHAR(64), einheit  char(16), preisProEinheit DECIMAL(12, 2) DEFAULT 0, mwstSatz INTEGER DEFAULT 0, preisProEinheitNetto DECIMAL(12, 2) DEFAULT 0, istMitarbeiter INTEGER DEFAULT 0, user  CHAR(64) NOT NULL, gruppe CHAR(64) NOT NULL, info  CHAR(128),  PRIMARY KEY(toolID :SQLITE:) );")},
        {QStringLiteral("einheiten"), QStringLiteral("CREATE TABLE einheiten ( einheit   char(16), PRIMARY KEY(einheit) );")},
        {QStringLiteral("mandant"), QStringLiteral("CREATE TABLE mandant ( mandantErstellt  TIMESTAMP DEFAULT CURRENT_TIMESTAMP, user  CHAR(64) NOT NULL, name  CHAR(64), firma  CHAR(64), firmencode CHAR(32), firmainitfile CHAR(32), adresse  CHAR(128), anschriftOrt  CHAR(64), telefon  CHAR(16), email  CHAR(64), smtpHost  CHAR(64), smtpPort  INTEGER, smtpTransport  CHAR(16), postfachBenutzername  CHAR(64), postfachPasswort  CHAR(64), emailGetested  INTEGER DEFAULT 0, emailRechnungsDaten  INTEGER DEFAULT 0, emailKopie  INTEGER DEFAULT 0, IBAN  CHAR(32), konto  CHAR(16), kontoInhaber  CHAR(64), bank  CHAR(64), qrcode  INTEGER DEFAULT 0, QRIBAN  CHAR(32), FTPHost  CHAR(64), FTPDirectory  CHAR(64), FTPUser  CHAR(64), FTPPasswort  CHAR(64), FTPTransport  CHAR(16), HTTPHost  CHAR(64), DBHost  CHAR(64), DBPort  INTEGER, DBName  CHAR(64), DBUser  CHAR(64), DBPasswort  CHAR(64), sicherungscode  CHAR(64), mwstPflicht INTEGER DEFAULT 0, mwstNummer CHAR(32), qrReferenzPraefix CHAR(16), zahlungsfrist INTEGER DEFAULT 30, mahnung1Name CHAR(64), mahnung1Tage INTEGER DEFAULT 10, mahnung1Gebuehr DECIMAL(12, 2) DEFAULT 0, mahnung1Text TEXT, mahnung2Name CHAR(64), mahnung2Tage INTEGER DEFAULT 20, mahnung2Gebuehr DECIMAL(12, 2) DEFAULT 20, mahnung2Text TEXT, mahnung3Name CHAR(64), mahnung3Tage INTEGER DEFAULT 20, mahnung3Gebuehr DECIMAL(12, 2) DEFAULT 30, mahnung3Text TEXT, anredeTextDe CHAR(128), anredeTextFr CHAR(128), anredeTextIt CHAR(128), anredeTextEn CHAR(128), endTextDe CHAR(128), endTextFr CHAR(128), endTextIt CHAR(128), endTextEn CHAR(128), grussTextDe CHAR(128), grussTextFr CHAR(128), grussTextIt CHAR(128), grussTextEn CHAR(128), mailTextDe TEXT, mailTextFr TEXT, mailTextIt TEXT, mailTextEn TEXT,  PRIMARY KEY(user) );")},
        {QStringLiteral("artefact"), QStringLiteral("CREATE TABLE artefact (  artefactID INTEGER :MYSQL:,  artefactTyp CHAR(8) NOT NULL,  artefactTabOwnerID INTEGER NOT NULL,  artefactTabOwner char(16),  artefact BLOB,  PRIMARY KEY(artefactID :SQLITE:) );")},
        {QStringLiteral("sprachen"), QStringLiteral("CREATE TABLE sprachen ( sprache\tCHAR(32), PRIMARY KEY(sprache) );")},
        {QStringLiteral("toolsTypen"), QStringLiteral("CREATE TABLE toolsTypen ( toolTyp\tCHAR(32), PRIMARY KEY(toolTyp) );")},
        // Booked payments; amounts in Rappen so that sums stay exact on both dialects. A
        // reversal is a row of its own that names the payment it cancels (stornoVon); the
        // cancelled payment carries the reversal's booking date (storniertAm).
        {QStringLiteral("zahlungen"), QStringLiteral("CREATE TABLE zahlungen ( zahlungID INTEGER :MYSQL:, auftragID INTEGER NOT NULL, betragRappen BIGINT NOT NULL, waehrung CHAR(3) NOT NULL, buchungsDatum DATE NOT NULL, konto CHAR(34) NOT NULL, referenz CHAR(32), bankReferenz CHAR(64) NOT NULL, schuldner CHAR(70), dateiName CHAR(128), eingelesenVon CHAR(64), eingelesenAm TIMESTAMP DEFAULT CURRENT_TIMESTAMP, stornoVon INTEGER, storniertAm DATE, PRIMARY KEY(zahlungID :SQLITE:), UNIQUE(bankReferenz) );")},
        // Reminders sent for an invoice, one row per level; amounts in Rappen. The document
        // itself is an artefact of the order, named by artefactID.
        {QStringLiteral("mahnungen"), QStringLiteral("CREATE TABLE mahnungen ( mahnungID INTEGER :MYSQL:, auftragID INTEGER NOT NULL, stufe INTEGER NOT NULL, erstelltAm DATE NOT NULL, erstelltVon CHAR(64), gebuehrRappen BIGINT DEFAULT 0, offenRappen BIGINT DEFAULT 0, totalRappen BIGINT DEFAULT 0, faelligAm DATE, artefactID INTEGER, verschickt INTEGER DEFAULT 0, verschicktAm DATE, verschicktVon CHAR(64), gedruckt INTEGER DEFAULT 0, PRIMARY KEY(mahnungID :SQLITE:), UNIQUE(auftragID, stufe) );")},
    };
    return texts;
}

struct DefaultRow
{
    const char *table;
    const char *values;
};

const DefaultRow defaultRows[] = {
    {"benutzer", "(user,adminOwner,adminGruppe) VALUES(:V1,:V1,:V2)"},
    {"gruppen", "(gruppe,adminOwner,adminGruppe) VALUES(:V2,:V1,:V2)"},
    {"benutzer2Gruppen", "(user,gruppe) VALUES(:V1,:V2)"},
    {"mandant", "(user) VALUES(:V1)"},
};

// Indexes the lists need to stay fast with many orders and items.
struct ListIndex
{
    const char *name;
    const char *table;
    const char *columns;
    bool nurMysql = false; // SQLite reads these figures from sums its triggers keep
};

const ListIndex listIndexes[] = {
    {"auftraege_owner", "auftraege", "adminOwner"},
    {"auftraege_gruppe", "auftraege", "adminGruppe"},
    {"auftraege_kunde", "auftraege", "kundenName"},
    {"auftraege_liste_erledigt", "auftraege", "auftragErledigt"},
    {"auftraege_liste_offen", "auftraege", "auftragErledigt, istOfferte"},
    {"auftragItems_auftrag", "auftragItems", "auftragID"},
    {"kunden_owner", "kunden", "adminOwner"},
    {"kunden_gruppe", "kunden", "adminGruppe"},
    {"tools_user", "tools", "user"},
    {"benutzer2Gruppen_gruppe", "benutzer2Gruppen", "gruppe"},
    {"artefact_owner", "artefact", "artefactTabOwnerID"},
    {"zahlungen_auftrag", "zahlungen", "auftragID"},
    // Built after the references of older invoices are filled in, so that its presence
    // says the filling is complete (see DB_Build).
    {"auftraege_referenz", "auftraege", "zahlungsReferenz"},
    // Likewise marks the due dates of older invoices as filled in.
    {"auftraege_faellig", "auftraege", "rechnungFaelligAm"},
    // The list of open invoices in due-date order and its sums read from the index alone.
    // Built after the paid amounts of older invoices are filled in (see DB_Build).
    {"auftraege_offene_rechnungen", "auftraege",
     "rechnungBezahlt, rechnungErstellt, istOfferte, rechnungFaelligAm, auftragID, adminOwner, adminGruppe, total, "
     "mahnGebuehrenRappen, bezahltRappen"},
    // The overview on MariaDB (no triggers there): its months, best customers and days to
    // payment read the months' invoices and payments from these alone.
    {"auftraege_uebersicht_rechnung", "auftraege",
     "rechnungErstellt, istOfferte, rechnungErstelltAm, adminOwner, adminGruppe, kundenName, total", true},
    {"auftraege_uebersicht_bezahlt", "auftraege",
     "rechnungBezahlt, rechnungErstellt, istOfferte, rechnungBezahltAm, adminOwner, adminGruppe, rechnungErstelltAm, "
     "total", true},
    {"zahlungen_uebersicht", "zahlungen", "buchungsDatum, stornoVon, storniertAm, auftragID, betragRappen", true},
};

bool indexGilt(const ListIndex &index, bool mysql)
{
    return mysql || !index.nurMysql;
}

// What the database holds at start: tables (and views), their columns and their indexes,
// read in one statement. A distant server answers each statement after a network delay,
// so the start asks once instead of probing every table and index.
struct Catalogue
{
    bool caseSensitiveTables = false;
    bool mysql = false;
    QSet<QString> tables;
    QSet<QString> columns; // "table.column", lower case
    QSet<QString> indexes; // lower case
    QHash<QString, QStringList> fixedColumns; // MySQL CHAR columns by table (lower case)

    QString tableKey(const QString &table) const { return caseSensitiveTables ? table : table.toLower(); }
    bool hasTable(const QString &table) const { return tables.contains(tableKey(table)); }
    bool hasColumn(const QString &table, const QString &column) const
    {
        return columns.contains(table.toLower() + QLatin1Char('.') + column.toLower());
    }
    bool hasIndex(const QString &index) const { return indexes.contains(index.toLower()); }
};

Catalogue readCatalogue(DbQuery &q)
{
    if (q.connection()->isMySql()) {
        q.setSql(QStringLiteral(
            "SELECT 'L' AS art, @@lower_case_table_names AS tab, '' AS name "
            "UNION ALL SELECT 'T', table_name, '' FROM information_schema.tables WHERE table_schema = DATABASE() "
            "UNION ALL SELECT 'C', table_name, column_name FROM information_schema.columns "
            "WHERE table_schema = DATABASE() "
            "UNION ALL SELECT 'I', table_name, index_name FROM information_schema.statistics "
            "WHERE table_schema = DATABASE() "
            "UNION ALL SELECT 'F', table_name, column_name FROM information_schema.columns "
            "WHERE table_schema = DATABASE() AND data_type = 'char'"));
    } else {
        q.setSql(QStringLiteral(
            "SELECT 'T' AS art, name AS tab, '' AS name FROM sqlite_master WHERE type IN ('table', 'view') "
            "UNION ALL SELECT 'C', m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c "
            "WHERE m.type = 'table' "
            "UNION ALL SELECT 'I', tbl_name, name FROM sqlite_master WHERE type = 'index'"));
    }
    q.clearParams();
    q.execute();
    Catalogue c;
    // MySQL compares table names as the file system does unless told otherwise.
    c.caseSensitiveTables = q.connection()->isMySql();
    c.mysql = q.connection()->isMySql();
    QStringList tables;
    for (bool row = q.first(); row; row = q.next()) {
        const QString art = q.asString(QStringLiteral("art"));
        const QString table = q.asString(QStringLiteral("tab"));
        const QString name = q.asString(QStringLiteral("name"));
        if (art == QLatin1String("L"))
            c.caseSensitiveTables = table.trimmed() == QLatin1String("0");
        else if (art == QLatin1String("T"))
            tables << table;
        else if (art == QLatin1String("C"))
            c.columns.insert(table.toLower() + QLatin1Char('.') + name.toLower());
        else if (art == QLatin1String("F"))
            c.fixedColumns[table.toLower()] << name;
        else
            c.indexes.insert(name.toLower());
    }
    q.close();
    for (const QString &table : tables)
        c.tables.insert(c.tableKey(table));
    return c;
}

// Runs the change in q. A server finishes a change whose program was killed, and another
// installation may start on the same new database: when the change fails because it is
// in place by now, that is the goal reached.
// Answers false when the change was found in place instead.
bool executeUnlessDoneMeanwhile(DbQuery &q, const std::function<bool(const Catalogue &)> &done)
{
    q.clearParams();
    try {
        q.execute();
        return true;
    } catch (const AppError &) {
        if (q.connection()->inTransaction() || !done(readCatalogue(q)))
            throw;
        return false;
    }
}

void createMissingIndexes(DbQuery &q, const Catalogue &catalogue)
{
    for (const ListIndex &index : listIndexes) {
        const QString name = QLatin1String(index.name);
        if (catalogue.hasIndex(name) || !indexGilt(index, q.connection()->isMySql()))
            continue;
        q.setSql(QStringLiteral("CREATE INDEX ") + name + QStringLiteral(" ON ") + QLatin1String(index.table) +
                 QStringLiteral(" (") + QLatin1String(index.columns) + QStringLiteral(")"));
        executeUnlessDoneMeanwhile(q, [&](const Catalogue &now) { return now.hasIndex(name); });
    }
}

} // namespace

QStringList applicationTables()
{
    QStringList names;
    for (const auto &t : tableTexts())
        names << t.first;
    return names;
}

QStringList resetTableOrder()
{
    return {QStringLiteral("benutzer"),  QStringLiteral("gruppen"),   QStringLiteral("benutzer2Gruppen"),
            QStringLiteral("kunden"),    QStringLiteral("auftraege"), QStringLiteral("auftragItems"),
            QStringLiteral("tools"),     QStringLiteral("einheiten"), QStringLiteral("mandant"),
            QStringLiteral("artefact"),  QStringLiteral("toolsTypen"), QStringLiteral("sprachen"),
            QStringLiteral("zahlungen"), QStringLiteral("mahnungen")};
}

QString createTableTemplate(const QString &table)
{
    for (const auto &t : tableTexts())
        if (t.first.compare(table, Qt::CaseInsensitive) == 0)
            return t.second;
    return QString();
}

namespace {

// MariaDB pads CHAR and drops trailing blanks when reading it back; VARCHAR keeps a text
// exactly as it was saved. SQLite keeps every text whatever the declaration says.
QString mysqlVarchar(QString text)
{
    static const QRegularExpression fixed(QStringLiteral("(^|[^A-Za-z_])char\\("), QRegularExpression::CaseInsensitiveOption);
    return text.replace(fixed, QStringLiteral("\\1VARCHAR("));
}

} // namespace

QString mandantSprachSpalte(const QString &basis, const QString &sprache)
{
    // The columns exist for these four; a further document language has none.
    static const QStringList mitSpalten = {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("it"),
                                           QStringLiteral("en")};
    const QString code = sprache.trimmed().toLower();
    if (!mitSpalten.contains(code))
        return QString();
    return basis + code.at(0).toUpper() + code.at(1);
}

QString createTableText(const QString &table, bool mysql)
{
    QString text = createTableTemplate(table);
    text.replace(QStringLiteral(":MYSQL:"), mysql ? QStringLiteral("AUTO_INCREMENT") : QString(),
                 Qt::CaseInsensitive);
    text.replace(QStringLiteral(":SQLITE:"), mysql ? QString() : QStringLiteral("AUTOINCREMENT"),
                 Qt::CaseInsensitive);
    if (mysql) {
        // A MySQL BLOB ends at 64 KB, too small for a PDF invoice.
        text.replace(QStringLiteral(" artefact BLOB,"), QStringLiteral(" artefact LONGBLOB,"));
        // A bare NUMERIC has no decimals in MySQL: 2.75 hours would be booked as 3.
        // DOUBLE keeps the quantity as the local file does.
        text.replace(QStringLiteral("menge  NUMERIC DEFAULT 0"), QStringLiteral("menge  DOUBLE DEFAULT 0"));
        // An INTEGER rate turns the Swiss 8.1 % VAT into 8 %.
        text.replace(QStringLiteral("mwstSatz INTEGER DEFAULT 0"), QStringLiteral("mwstSatz DECIMAL(5, 2) DEFAULT 0"));
        text = mysqlVarchar(text);
    }
    return text;
}

namespace {

// Columns added to tables after their first version; databases made before get them at the
// next start.
struct AddedColumn
{
    const char *table;
    const char *column;
    const char *type;
};
const AddedColumn addedColumns[] = {
    {"mandant", "mwstNummer", "CHAR(32)"},
    {"mandant", "qrReferenzPraefix", "CHAR(16)"},
    {"mandant", "FTPTransport", "CHAR(16)"},
    // The company's default texts per document language.
    {"mandant", "anredeTextDe", "CHAR(128)"},
    {"mandant", "anredeTextFr", "CHAR(128)"},
    {"mandant", "anredeTextIt", "CHAR(128)"},
    {"mandant", "anredeTextEn", "CHAR(128)"},
    {"mandant", "endTextDe", "CHAR(128)"},
    {"mandant", "endTextFr", "CHAR(128)"},
    {"mandant", "endTextIt", "CHAR(128)"},
    {"mandant", "endTextEn", "CHAR(128)"},
    {"mandant", "grussTextDe", "CHAR(128)"},
    {"mandant", "grussTextFr", "CHAR(128)"},
    {"mandant", "grussTextIt", "CHAR(128)"},
    {"mandant", "grussTextEn", "CHAR(128)"},
    {"mandant", "mailTextDe", "TEXT"},
    {"mandant", "mailTextFr", "TEXT"},
    {"mandant", "mailTextIt", "TEXT"},
    {"mandant", "mailTextEn", "TEXT"},
    // The language of the customer's documents; customers from before write German.
    {"kunden", "sprache", "CHAR(2) DEFAULT 'de'"},
    {"auftraege", "zahlungsReferenz", "CHAR(32)"},
    // Payment terms and reminders: the due date is fixed when the invoice is made; a
    // customer without a term of its own pays within the company's.
    {"mandant", "zahlungsfrist", "INTEGER DEFAULT 30"},
    {"mandant", "mahnung1Name", "CHAR(64)"},
    {"mandant", "mahnung1Tage", "INTEGER DEFAULT 10"},
    {"mandant", "mahnung1Gebuehr", "DECIMAL(12, 2) DEFAULT 0"},
    {"mandant", "mahnung1Text", "TEXT"},
    {"mandant", "mahnung2Name", "CHAR(64)"},
    {"mandant", "mahnung2Tage", "INTEGER DEFAULT 20"},
    {"mandant", "mahnung2Gebuehr", "DECIMAL(12, 2) DEFAULT 20"},
    {"mandant", "mahnung2Text", "TEXT"},
    {"mandant", "mahnung3Name", "CHAR(64)"},
    {"mandant", "mahnung3Tage", "INTEGER DEFAULT 20"},
    {"mandant", "mahnung3Gebuehr", "DECIMAL(12, 2) DEFAULT 30"},
    {"mandant", "mahnung3Text", "TEXT"},
    {"kunden", "zahlungsfrist", "INTEGER"},
    {"auftraege", "rechnungFaelligAm", "DATE"},
    {"auftraege", "mahnStufe", "INTEGER DEFAULT 0"},
    {"auftraege", "gemahntAm", "DATE"},
    {"auftraege", "mahnGebuehrenRappen", "BIGINT DEFAULT 0"},
    // The sum of an invoice's valid payments, kept by the payment import.
    {"auftraege", "bezahltRappen", "BIGINT DEFAULT 0"},
};

void addMissingColumns(DbQuery &q, const Catalogue &catalogue, const QStringList &created)
{
    for (const AddedColumn &c : addedColumns) {
        const QString table = QLatin1String(c.table);
        // A table built by this start has every column already.
        if (created.contains(table) || catalogue.hasColumn(table, QLatin1String(c.column)))
            continue;
        q.setSql(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + QLatin1String(c.column) +
                 QLatin1Char(' ') + (q.connection()->isMySql() ? mysqlVarchar(QLatin1String(c.type)) : QLatin1String(c.type)));
        executeUnlessDoneMeanwhile(q, [&](const Catalogue &now) { return now.hasColumn(table, QLatin1String(c.column)); });
    }
}

// The column's declaration as this program creates it ("VARCHAR(64) NOT NULL"); empty
// for a column it does not know.
QString mysqlDeclaration(const QString &table, const QString &column)
{
    const QString text = createTableText(table, true);
    const QRegularExpression declared(QStringLiteral("(?:^|[(,\\s])") + QRegularExpression::escape(column) +
                                          QStringLiteral("\\s+(varchar\\(\\d+\\)(?:\\s+NOT NULL)?)"),
                                      QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = declared.match(text);
    if (m.hasMatch())
        return m.captured(1);
    for (const AddedColumn &c : addedColumns)
        if (table == QLatin1String(c.table) && column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return mysqlVarchar(QLatin1String(c.type));
    return {};
}

// Cloud databases built before kept texts in CHAR columns: one ALTER per table turns
// them into VARCHAR. The server runs each ALTER whole or not at all, and a second start
// doing the same finds nothing left to change.
void widenFixedColumns(DbQuery &q, const Catalogue &catalogue)
{
    for (const QString &table : applicationTables()) {
        QStringList changes;
        for (const QString &column : catalogue.fixedColumns.value(table.toLower())) {
            const QString declaration = mysqlDeclaration(table, column);
            if (!declaration.isEmpty())
                changes << QStringLiteral("MODIFY ") + column + QLatin1Char(' ') + declaration;
        }
        if (changes.isEmpty())
            continue;
        q.setSql(QStringLiteral("ALTER TABLE ") + table + QLatin1Char(' ') + changes.join(QStringLiteral(", ")));
        q.clearParams();
        q.execute();
    }
}

bool hasFixedColumns(const Catalogue &catalogue)
{
    for (const QString &table : applicationTables())
        for (const QString &column : catalogue.fixedColumns.value(table.toLower()))
            if (!mysqlDeclaration(table, column).isEmpty())
                return true;
    return false;
}

} // namespace

int columnWidth(const QString &table, const QString &column)
{
    const QString text = createTableTemplate(table);
    if (text.isEmpty() || column.isEmpty())
        return 0;
    const QRegularExpression declared(QStringLiteral("(?:^|[(,\\s])") + QRegularExpression::escape(column) +
                                          QStringLiteral("\\s+char\\((\\d+)\\)"),
                                      QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = declared.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

void checkTextFits(const QString &table, const QString &column, const QString &value, const QString &caption)
{
    const int width = columnWidth(table, column);
    const int length = static_cast<int>(value.toUcs4().size());
    if (width <= 0 || length <= width)
        return;
    throw AppError(QStringLiteral("Das Feld „") + caption + QStringLiteral("“ ist zu lang: höchstens ") +
                   QString::number(width) + QStringLiteral(" Zeichen, eingegeben ") + QString::number(length) +
                   QStringLiteral(". Bitte kürzen Sie den Text; es wurde nichts gespeichert."));
}

namespace {

bool isStartRowTable(const QString &table)
{
    for (const auto &row : defaultRows)
        if (table == QLatin1String(row.table))
            return true;
    return false;
}

void insertStartRow(DbQuery &q, const QString &table, const QString &target, const QString &user,
                    const QString &gruppe)
{
    for (const auto &row : defaultRows) {
        if (table != QLatin1String(row.table))
            continue;
        q.setSql(QStringLiteral("INSERT INTO ") + target + QLatin1String(row.values));
        q.clearParams();
        q.setString(QStringLiteral("V1"), user);
        if (table != QLatin1String("mandant"))
            q.setString(QStringLiteral("V2"), gruppe);
        q.execute();
    }
}

bool somethingMissing(const Catalogue &catalogue)
{
    for (const auto &t : tableTexts())
        if (!catalogue.hasTable(t.first))
            return true;
    for (const ListIndex &index : listIndexes)
        if (indexGilt(index, catalogue.mysql) && !catalogue.hasIndex(QLatin1String(index.name)))
            return true;
    for (const AddedColumn &c : addedColumns)
        if (!catalogue.hasColumn(QLatin1String(c.table), QLatin1String(c.column)))
            return true;
    return false;
}

// The existing start-row tables that hold no row, read in one statement.
QStringList emptyStartRowTables(DbQuery &q, const Catalogue &catalogue)
{
    QStringList tables;
    QStringList probes;
    for (const auto &row : defaultRows) {
        const QString table = QLatin1String(row.table);
        if (!catalogue.hasTable(table))
            continue;
        tables << table;
        probes << QStringLiteral("EXISTS(SELECT 1 FROM ") + table + QStringLiteral(") AS ") + table;
    }
    if (tables.isEmpty())
        return {};
    q.setSql(QStringLiteral("SELECT ") + probes.join(QStringLiteral(", ")));
    q.clearParams();
    q.execute();
    QStringList empty;
    for (const QString &table : tables)
        if (q.asInteger(table) == 0)
            empty << table;
    q.close();
    return empty;
}

// An earlier version built table by table without a transaction, and a start killed
// between a CREATE and its INSERT left a table without its start row. Such a database is
// completed only when it evidently never finished: the caller knows it was never marked
// as built, and a table, column or index is still missing, or all start rows are gone.
// A start row the user removed later stays removed.
void completeStartRows(DbQuery &q, const Catalogue &before, const QString &user, const QString &gruppe)
{
    const QStringList empty = emptyStartRowTables(q, before);
    int existing = 0;
    for (const auto &row : defaultRows)
        existing += before.hasTable(QLatin1String(row.table)) ? 1 : 0;
    const bool allGone = existing == int(std::size(defaultRows)) && empty.size() == existing;
    if (empty.isEmpty() || !(allGone || somethingMissing(before)))
        return;
    for (const QString &table : empty)
        insertStartRow(q, table, table, user, gruppe);
}

} // namespace

QStringList DB_Build(DbQuery &anyQY, const QString &user, const QString &gruppe, bool unfinishedBefore)
{
    DbConnection &connection = *anyQY.connection();
    const bool mysql = connection.isMySql();
    Catalogue catalogue = readCatalogue(anyQY);
    // The usual start finds everything in place and writes nothing.
    if (!unfinishedBefore && !somethingMissing(catalogue) && !hasFixedColumns(catalogue)) {
        offeneSummenEinrichten(connection); // only where its triggers went missing
        uebersichtSummenEinrichten(connection);
        return {};
    }
    // A start killed half-way must not leave a table without its default row. SQLite
    // builds everything in one transaction; MySQL commits each CREATE on its own, so a
    // table with a default row is filled under another name and renamed when complete.
    std::optional<DbTransaction> transaction;
    if (!mysql && !connection.inTransaction() && !connection.isReadOnly()) {
        transaction.emplace(connection);
        // A second window may have built the tables while this one waited for the lock.
        catalogue = readCatalogue(anyQY);
    }
    // A file that may only be shown is left as it is.
    if (unfinishedBefore && !connection.isReadOnly())
        completeStartRows(anyQY, catalogue, user, gruppe);
    QStringList created;
    for (const auto &t : tableTexts()) {
        const QString &table = t.first;
        if (catalogue.hasTable(table))
            continue;
        const bool staged = mysql && isStartRowTable(table);
        const QString target = staged ? table + QStringLiteral("_neu") : table;
        QString text = createTableText(table, mysql);
        if (staged) {
            anyQY.setSql(QStringLiteral("DROP TABLE IF EXISTS ") + target);
            anyQY.clearParams();
            anyQY.execute();
            text.replace(QStringLiteral("CREATE TABLE ") + table + QLatin1Char(' '),
                         QStringLiteral("CREATE TABLE ") + target + QLatin1Char(' '));
        }
        created << table;
        const auto tableInPlace = [&](const Catalogue &now) { return now.hasTable(table); };
        anyQY.setSql(text);
        if (!executeUnlessDoneMeanwhile(anyQY, [&](const Catalogue &now) { return !staged && tableInPlace(now); }))
            continue;
        insertStartRow(anyQY, table, target, user, gruppe);
        if (staged) {
            anyQY.setSql(QStringLiteral("RENAME TABLE ") + target + QStringLiteral(" TO ") + table);
            if (!executeUnlessDoneMeanwhile(anyQY, tableInPlace)) {
                // Built meanwhile with its start row; this copy is not needed.
                anyQY.setSql(QStringLiteral("DROP TABLE IF EXISTS ") + target);
                anyQY.clearParams();
                anyQY.execute();
            }
        }
    }
    addMissingColumns(anyQY, catalogue, created);
    if (mysql && !connection.isReadOnly())
        widenFixedColumns(anyQY, catalogue);
    // Invoices made before the reference column get theirs once. A start killed half-way
    // (MySQL commits page by page) or a second program doing the same meanwhile is
    // harmless: only empty columns are written, and the index that marks the work as done
    // comes last.
    if (!catalogue.hasIndex(QStringLiteral("auftraege_referenz")) && !created.contains(QStringLiteral("auftraege"))
        && !connection.isReadOnly())
        zahlungsReferenzenNachtragen(connection);
    // Due dates of older invoices, the same way: the term in force, once.
    if (!catalogue.hasIndex(QStringLiteral("auftraege_faellig")) && !created.contains(QStringLiteral("auftraege"))
        && !connection.isReadOnly())
        faelligkeitenNachtragen(connection);
    if (!catalogue.hasIndex(QStringLiteral("auftraege_offene_rechnungen")) && !created.contains(QStringLiteral("auftraege"))
        && !connection.isReadOnly())
        bezahltRappenNachtragen(connection);
    createMissingIndexes(anyQY, catalogue);
    offeneSummenEinrichten(connection);
    uebersichtSummenEinrichten(connection);
    anyQY.close();
    anyQY.clearParams();
    if (transaction)
        transaction->commit();
    return created;
}

void resetTables(DbQuery &anyQY, const QString &user, const QString &gruppe)
{
    for (const QString &table : resetTableOrder()) {
        anyQY.setSql(QStringLiteral("DROP TABLE ") + table);
        try {
            anyQY.execute();
        } catch (const AppError &) {
            // the table was missing: nothing to drop
        }
    }
    anyQY.close();
    DB_Build(anyQY, user, gruppe);
}
