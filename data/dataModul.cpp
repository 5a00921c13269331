/*
 * Builds the data module: a SQLite connection, a MySQL connection, and one DbQuery for each entry
 * of the namedQueries table, each stored in its Tdm member through a pointer to member. The query
 * texts come from builder functions that take a SqlDialectText, so one builder gives both the
 * SQLite and the MySQL form. An entry's Variant decides which form a query gets, or whether it
 * keeps both. Every query starts on the SQLite connection; query(name) finds it again by name, and
 * the destructor drops the queries before the connections.
 */
#include "data/dataModul.h"

#include "data/auftragListenText.h"
#include "data/sqlDialectText.h"

#include <QAtomicInt>

namespace {

using namespace AuftragListenText;

// Counts Tdm instances so that each gets its own Qt connection names: the first module uses suffix
// 0, the next 1.
QAtomicInt instanceCounter;

using Text = QString (*)(const SqlDialectText &);

// Shared: one text for both databases. SQLite / MySQL: the object of that dialect of a
// pair, both made from one text. PerConnection: one object that takes the text of the
// database it is bound to.
enum class Variant { Shared, SQLite, MySQL, PerConnection };

// An order is visible when the session user owns it or belongs to its owning group; :user is used
// twice.
const QString kVisibleOrder = QStringLiteral("(a.adminOwner = :user or a.adminGruppe in (select gruppe from "
                                             "benutzer2Gruppen bg where bg.user = :user))");

// The access letter that applies to the session user: owner, member of the owning
// group, anybody else.
QString user(const SqlDialectText &)
{
    // There is one select per access rule. The conditions on :user and :gruppe exclude each other,
    // so each user row falls into one branch and carries that branch's acc column.
    const struct
    {
        const char *acc, *where;
    } parts[] = {{"accOwner", "b.adminOwner = :user"},
                 {"accGruppe", "b.adminOwner <> :user and b.adminGruppe = :gruppe"},
                 {"accOthers", "b.adminOwner <> :user and b.adminGruppe <> :gruppe"}};
    QStringList selects;
    for (const auto &p : parts)
        selects << QStringLiteral(
                       "select *, (select count(*) from benutzer2Gruppen b2g where b2g.user = b.user) "
                       "as mengeUsedBenutzer, %1 as acc\nfrom benutzer b where %2")
                       .arg(QLatin1String(p.acc), QLatin1String(p.where));
    // mengeUsedBenutzer counts the groups the listed user belongs to.
    return selects.join(QStringLiteral("\nunion\n"));
}

QString kunden(const SqlDialectText &d)
{
    // The count is left open so each use can add its own ending: the detail adds the
    // not-yet-invoiced condition, and the mengeAuftraege column only closes the parenthesis.
    const QString orders = QStringLiteral("(select count(*) from auftraege a where a.kundenName = k.name");
    // The detail has three lines: the address, the pending order count, and the total order count.
    const QString detail = d.concat(
        {QStringLiteral("k.adresse"), d.lineBreak(), d.literal(QStringLiteral("  Pendente Aufträge = ")),
         orders + QStringLiteral(" and a.rechnungErstellt = 0)"), d.lineBreak(),
         d.literal(QStringLiteral("  Gesamt Aufträge = ")), orders + QLatin1Char(')')});
    return QStringLiteral("select *, ") + orders +
           QStringLiteral(") as mengeAuftraege,\n  k.name as anzeige,\n  ") + detail +
           QStringLiteral(" as detail\nfrom kunden k\nwhere k.adminOwner = :user or "
                          "k.adminGruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)");
}

QString tools(const SqlDialectText &d)
{
    // anzeige2 gives "einheit / preisProEinheit", and auswahl puts the name in front.
    const QString slash = d.literal(QStringLiteral(" / "));
    return QStringLiteral("select *, ") +
           d.concat({QStringLiteral("einheit"), slash, QStringLiteral("preisProEinheit")}) +
           QStringLiteral(" as anzeige2,\n  ") +
           d.concat({QStringLiteral("name"), slash, QStringLiteral("einheit"), slash,
                     QStringLiteral("preisProEinheit")}) +
           QStringLiteral(
               " as auswahl\nfrom tools t\nwhere t.user = :user or "
               "t.gruppe in (select gruppe from benutzer2Gruppen bg where bg.user = :user)\norder by name");
}

QString auftragItem(const SqlDialectText &d)
{
    // The detail has two lines: "CHF " and the formatted total, then the quantity and its unit.
    return QStringLiteral("select *, ") +
           d.concat({d.literal(QStringLiteral("CHF ")), d.amount(QStringLiteral("a.total")), d.lineBreak(),
                     QStringLiteral("a.menge"), d.literal(QStringLiteral(" ")),
                     QStringLiteral("a.einheit")}) +
           QStringLiteral(" as detail\nfrom auftragItems a\nwhere a.auftragID = :auftragID\n"
                          "order by istMitarbeiter, ausgefuertAm");
}

// The order lists: one select per state, joined by UNION. A state's display text
// names the state, then the item count or the date, then the amount.
struct Zweig
{
    // The branch's extra WHERE condition; it is joined to kVisibleOrder with "and".
    QString bedingung;
    // The SQL expression shown as the detail column for rows of this branch.
    QString detail;
};

QString auftragListe(const SqlDialectText &d, const QVector<Zweig> &zweige, const QString &orderBy,
                     const QString &anzeigeAlias = QStringLiteral("anzeigen"))
{
    // The display text is built once and reused in every branch.
    const QString anzeige = AuftragListenText::anzeige(d);
    QStringList selects;
    // Each branch selects every order column plus mengeItem, detail and the display alias, limited
    // to visible orders and the branch condition.
    for (const Zweig &z : zweige)
        selects << QStringLiteral("select *, ") + itemCount() + QStringLiteral(" as mengeItem,\n  ") +
                       z.detail + QStringLiteral(" as detail,\n  ") + anzeige + QStringLiteral(" as ") +
                       anzeigeAlias + QStringLiteral("\nfrom auftraege a\nwhere ") + kVisibleOrder +
                       QStringLiteral(" and ") + z.bedingung;
    QString sql = selects.join(QStringLiteral("\nunion\n"));
    // An empty orderBy leaves the union unsorted, as the open and offers lists do.
    if (!orderBy.isEmpty()) sql += QStringLiteral("\norder by ") + orderBy;
    return sql;
}

const QString kOffen = QStringLiteral("a.auftragErledigt = 0 and a.istOfferte = 0");
const QString kOffenOfferte = QStringLiteral("a.auftragErledigt = 0 and a.istOfferte = 1");

QVector<Zweig> erledigtZweige(const SqlDialectText &d)
{
    // Done orders are split by invoice state: not invoiced shows the amount, invoiced but unpaid
    // shows the open state, and paid shows the payment date.
    return {{QStringLiteral("a.auftragErledigt = 1 and a.rechnungErstellt = 0"),
             mitBetrag(d, zustand(d, QStringLiteral("Erledigt")))},
            {QStringLiteral("a.auftragErledigt = 1 and a.rechnungErstellt = 1 and a.rechnungBezahlt = 0"),
             rechnungOffen(d)},
            {QStringLiteral("a.auftragErledigt = 1 and a.rechnungErstellt = 1 and a.rechnungBezahlt = 1"),
             rechnungBezahlt(d)}};
}

QString auftraegeAlle(const SqlDialectText &d)
{
    // Both dialects show "Offen " with its blank in this one list.
    QVector<Zweig> z{{kOffen, mitMenge(d, d.literal(QStringLiteral("Offen ")))},
                     {kOffenOfferte, mitMenge(d, zustand(d, QStringLiteral("Offen/Offerte")))}};
    // The open branches come before the done ones, and sorting by auftragErledigt puts the open
    // rows (0) ahead of the done rows (1).
    return auftragListe(d, z + erledigtZweige(d), QStringLiteral("auftragErledigt"));
}

QString auftraegeOffen(const SqlDialectText &d)
{
    return auftragListe(d,
                        {{kOffen, mitMenge(d, zustand(d, QStringLiteral("Offen")))},
                         {kOffenOfferte, mitMenge(d, zustand(d, QStringLiteral("Offen/Offerte")))}},
                        QString());
}

QString auftraegeErledigt(const SqlDialectText &d)
{
    return auftragListe(d, erledigtZweige(d), QStringLiteral("auftragErledigt"));
}

QString auftraegeOfferten(const SqlDialectText &d)
{
    return auftragListe(
        d, {{QStringLiteral("a.istOfferte = 1"), mitMenge(d, zustand(d, QStringLiteral("Offen")))}},
        QString());
}

QString auftraegeLeere(const SqlDialectText &d)
{
    // Appended to each branch condition, so only orders with no items are listed; for the open
    // branch the condition becomes kOffen followed by " and <count> = 0".
    const QString leer = QStringLiteral(" and ") + itemCount() + QStringLiteral(" = 0");
    return auftragListe(d,
                        {{kOffen + leer, mitBetrag(d, zustand(d, QStringLiteral("Offen")))},
                         {kOffenOfferte + leer, mitBetrag(d, zustand(d, QStringLiteral("Offerte")))}},
                        QStringLiteral("auftragErledigt"));
}

// The order items screen's list: open orders, then open offers.
QString auftraegeZuItems(const SqlDialectText &d)
{
    const QString menge = d.literal(QStringLiteral("Menge Items = "), QStringLiteral("Items = "));
    // This list uses the alias "anzeige" instead of "anzeigen", and sorting by istOfferte puts
    // orders (0) before offers (1).
    return auftragListe(d,
                        {{kOffen, mitMenge(d, d.literal(QStringLiteral("Auftrag")), menge)},
                         {kOffenOfferte, mitMenge(d, d.literal(QStringLiteral("Offerte")), menge)}},
                        QStringLiteral("istOfferte"), QStringLiteral("anzeige"));
}

struct NamedQuery
{
    // The Tdm member that receives the created query.
    DbQuery *Tdm::*member;
    const char *name;
    const char *sql; // a text the same on both databases
    Text build;      // or a text made for the dialect; neither: users set the text before each use
    Variant variant = Variant::Shared;
    int tag = 0;
};

// Every named query, in the order of the module. Tag 1 keeps a query on the local file
// when the database choice moves the others.
const NamedQuery namedQueries[] = {
    {&Tdm::gruppen_QY, "gruppen_QY",
     "select *, (select count(*) from benutzer2Gruppen b2g where b2g.gruppe = g.gruppe) "
     "as mengeUsedGruppen\nfrom gruppen g",
     nullptr},
    {&Tdm::any_QY, "any_QY", nullptr, nullptr},
    {&Tdm::user_QY, "user_QY", nullptr, user},
    {&Tdm::kunden_QY_SQLite, "kunden_QY_SQLite", nullptr, kunden, Variant::SQLite},
    {&Tdm::auftraegeZuItems_QY_SQLite, "auftraegeZuItems_QY_SQLite", nullptr, auftraegeZuItems,
     Variant::SQLite},
    {&Tdm::user2gruppen_QY, "user2gruppen_QY", "select * from benutzer2Gruppen b2g where b2g.user = :user",
     nullptr},
    {&Tdm::benutzer_QY, "benutzer_QY", "select * from benutzer b where b.user = :user", nullptr},
    {&Tdm::tools_QY, "tools_QY", nullptr, tools, Variant::PerConnection},
    {&Tdm::auftragItem_QY_SQLite, "auftragItem_QY_SQLite", nullptr, auftragItem, Variant::SQLite},
    {&Tdm::mymandant_QY, "mymandant_QY", "select * from mandant;", nullptr},
    {&Tdm::auftraegeVerwalten_Alle_QY_SQLite, "auftraegeVerwalten_Alle_QY_SQLite", nullptr, auftraegeAlle,
     Variant::SQLite},
    {&Tdm::einheiten_QY, "einheiten_QY", "select * from einheiten order by einheit", nullptr},
    {&Tdm::toolsTypen_QY, "toolsTypen_QY", "select * from toolsTypen order by toolTyp", nullptr},
    {&Tdm::auftraegeVerwalten_Offen_QY_SQLite, "auftraegeVerwalten_Offen_QY_SQLite", nullptr, auftraegeOffen,
     Variant::SQLite},
    {&Tdm::auftraegeVerwalten_Erledigt_QY_SQLite, "auftraegeVerwalten_Erledigt_QY_SQLite", nullptr,
     auftraegeErledigt, Variant::SQLite},
    {&Tdm::auftraegeVerwalten_Offerten_QY_SQLite, "auftraegeVerwalten_Offerten_QY_SQLite", nullptr,
     auftraegeOfferten, Variant::SQLite},
    {&Tdm::auftraegeVerwalten_Leere_QY_SQLite, "auftraegeVerwalten_Leere_QY_SQLite", nullptr, auftraegeLeere,
     Variant::SQLite},
    {&Tdm::sprachen_QY, "sprachen_QY", "select * from sprachen order by sprache", nullptr},
    {&Tdm::controlDB_QY, "controlDB_QY", nullptr, nullptr, Variant::Shared, 1},
    {&Tdm::auftragItem_QY_MYSQL, "auftragItem_QY_MYSQL", nullptr, auftragItem, Variant::MySQL},
    {&Tdm::auftraegeZuItems_QY_MYSQL, "auftraegeZuItems_QY_MYSQL", nullptr, auftraegeZuItems, Variant::MySQL},
    {&Tdm::auftraegeVerwalten_Alle_QY_MYSQL, "auftraegeVerwalten_Alle_QY_MYSQL", nullptr, auftraegeAlle,
     Variant::MySQL},
    {&Tdm::auftraegeVerwalten_Offen_QY_MYSQL, "auftraegeVerwalten_Offen_QY_MYSQL", nullptr, auftraegeOffen,
     Variant::MySQL},
    {&Tdm::auftraegeVerwalten_Erledigt_QY_MYSQL, "auftraegeVerwalten_Erledigt_QY_MYSQL", nullptr,
     auftraegeErledigt, Variant::MySQL},
    {&Tdm::auftraegeVerwalten_Offerten_QY_MYSQL, "auftraegeVerwalten_Offerten_QY_MYSQL", nullptr,
     auftraegeOfferten, Variant::MySQL},
    {&Tdm::auftraegeVerwalten_Leere_QY_MYSQL, "auftraegeVerwalten_Leere_QY_MYSQL", nullptr, auftraegeLeere,
     Variant::MySQL},
    {&Tdm::any_QYUpdate, "any_QYUpdate", nullptr, nullptr},
    {&Tdm::kunden_QY_MYSQL, "kunden_QY_MYSQL", nullptr, kunden, Variant::MySQL},
    {&Tdm::artefact_QY, "artefact_QY",
     "select * from artefact where artefactTabOwnerID = :ID order by artefactTyp", nullptr},
    {&Tdm::artefactInsert_QY, "artefactInsert_QY",
     "insert into artefact(artefactTyp, artefactTabOwner, artefactTabOwnerID, artefact) "
     "values(:TYP, :OWNER, :OWNERID, :DATA)",
     nullptr},
    {&Tdm::artefactDelete_QY, "artefactDelete_QY", "delete from artefact where artefactTabOwnerID = :ID",
     nullptr},
    {&Tdm::artefactTyp_QY, "artefactTyp_QY",
     "select * from artefact where artefactTabOwnerID = :ID and artefactTyp = :TYP", nullptr},
};

} // namespace

Tdm::Tdm(const QString &sqliteFile)
{
    // fetchAndAddRelaxed returns the value before incrementing, so modules built at the same time
    // still get different suffixes.
    const QString suffix = QString::number(instanceCounter.fetchAndAddRelaxed(1));
    m_sqlite = std::make_unique<DbConnection>(DbConnection::Kind::SQLite,
                                              QStringLiteral("SQLite_UniConnection_") + suffix);
    m_mysql = std::make_unique<DbConnection>(DbConnection::Kind::MySQL,
                                             QStringLiteral("MYSQL_UniConnection_") + suffix);
    // Only the SQLite side gets its target here; the MySQL connection receives server settings
    // later, in verbindeGewaehlteCloud.
    m_sqlite->setDatabaseName(sqliteFile);
    SQLite_UniConnection = m_sqlite.get();
    MYSQL_UniConnection = m_mysql.get();

    const SqlDialectText sqlite(SqlDialect::SQLite);
    const SqlDialectText mysql(SqlDialect::MySQL);
    // Queries are created in table order, so m_queries and query() follow that order.
    for (const NamedQuery &n : namedQueries) {
        DbQuery *q = add(QString::fromLatin1(n.name), n.tag);
        this->*n.member = q;
        // A fixed text wins. A PerConnection builder stores both dialect texts. Other builders use
        // the MySQL form only for Variant::MySQL, so user_QY, which is Shared, gets the SQLite
        // text. Entries with neither, such as any_QY and controlDB_QY, keep an empty text.
        if (n.sql)
            q->setSql(QString::fromUtf8(n.sql));
        else if (n.build && n.variant == Variant::PerConnection)
            q->setDialectSql(n.build(sqlite), n.build(mysql));
        else if (n.build)
            q->setSql(n.build(n.variant == Variant::MySQL ? mysql : sqlite));
    }
}

Tdm::~Tdm()
{
    // Results must go before their connections are removed.
    m_queries.clear();
    // Clearing here destroys every DbQuery inside the destructor body, which runs before any
    // member is destroyed, the connections included.
    m_owned.clear();
}

DbQuery *Tdm::add(const QString &name, int tag)
{
    // m_owned holds ownership; m_queries only lists the same pointers for lookup by name.
    m_owned.push_back(std::make_unique<DbQuery>(name, m_sqlite.get(), tag));
    m_queries.push_back(m_owned.back().get());
    return m_owned.back().get();
}

DbQuery *Tdm::query(const QString &name) const
{
    // This is a linear search that returns the first query with that exact name, or nullptr for an
    // unknown one.
    for (DbQuery *q : m_queries)
        if (q->name() == name) return q;
    return nullptr;
}
