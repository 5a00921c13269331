/*
 * Builds and runs the SQL behind user and group administration on one shared DbQuery. The three
 * table names are fixed at construction and spliced into the statement texts, while every value
 * goes in as a named parameter. The list statements are only prepared as text for other queries to
 * run. The other methods set the SQL, bind, execute and close m_q themselves, so none may be
 * interleaved with another use of the same query. Saves and deletes open a DbTransaction and send
 * several statements, joined by semicolons, in one execute. Membership reads come either as plain
 * sorted lists or as one UNION result split by its drin and seite columns.
 */
#include "admin/benutzerGruppenLogic.h"

#include "core/appError.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"

#include <QVariant>

namespace {

// Three disjoint branches pick the access column by how the row relates to the current user. Rows
// he owns get accOwner, rows of his admin group that he does not own get accGruppe, and all other
// rows get accOthers, each exposed as acc. mengeUsedBenutzer counts the row's membership entries.
// :user and :gruppe stay parameters for the query that runs the text.
const char *const userListFull = "SELECT *, ( SELECT count(*) from :B2G: b2g where b2g.user = b.user ) as "
                                 "mengeUsedBenutzer, accOwner as acc "
                                 "FROM :B: b where b.adminOwner = :user "
                                 "UNION SELECT *, ( SELECT count(*) from :B2G: b2g where b2g.user = b.user ) "
                                 "as mengeUsedBenutzer, accGruppe as acc "
                                 "FROM :B: b where b.adminOwner <> :user and b.adminGruppe = :gruppe "
                                 "UNION SELECT *, ( SELECT count(*) from :B2G: b2g where b2g.user = b.user ) "
                                 "as mengeUsedBenutzer, accOthers as acc "
                                 "FROM :B: b where b.adminOwner <> :user and b.adminGruppe <> :gruppe ";

// Used without a group table: the membership count is the constant 0, only :user is bound, and
// every row not owned by the user gets accGruppe as acc.
const char *const userListOnly =
    "SELECT *, 0 as mengeUsedBenutzer, accOwner as acc FROM :B: b where b.adminOwner = :user "
    "UNION SELECT *,  0 as mengeUsedBenutzer, accGruppe as acc FROM :B: b where b.adminOwner <> :user";

// mengeUsedGruppen counts the membership rows of each group; the statement has no parameters.
const char *const groupList =
    "SELECT *, (SELECT count(*) from :B2G: b2g where b2g.gruppe = g.gruppe ) as mengeUsedGruppen FROM :G: g";

// Indexed by fallbackCreateText's which: 0 is the user table, 1 the group table and 2 the
// membership table. The membership table's key over both columns allows one row per user and group
// pair.
const char *const fallbackTexts[] = {
    "CREATE TABLE :TABLE: ( user \tTEXT(32) NOT NULL, name\tTEXT(64), passwort\tTEXT(128), "
    "defaultGruppe\tTEXT(32), "
    "adminOwner\tTEXT(32), adminGruppe\tTEXT(32), isAdmin\tINTEGER, accOwner\tTEXT(1), accGruppe\tTEXT(1), "
    "accOthers\tTEXT(1), PRIMARY KEY(user) )",
    "CREATE TABLE :TABLE: ( gruppe\tTEXT(32) NOT NULL, info\tTEXT(255), adminOwner\tTEXT(32), "
    "adminGruppe\tTEXT(32), "
    "PRIMARY KEY(gruppe) )",
    "CREATE TABLE :TABLE: ( user\tTEXT(32) NOT NULL, gruppe\tTEXT(32) NOT NULL, PRIMARY KEY(user,gruppe) )",
};

// Maps a column name to the most characters it accepts and to the caption used in the German
// length error.
struct ColumnLimit
{
    const char *column;
    int length;
    const char *caption;
};

// The narrowest definition of each column (the program's own tables), so that a value
// accepted here fits wherever the table came from.
const ColumnLimit benutzerLimits[] = {
    {"user", 32, "BenutzerID"},
    {"name", 64, "Benutzer Name"},
    {"passwort", 128, "Benutzer Passwort"},
    {"defaultGruppe", 32, "Default Gruppe"},
    {"adminOwner", 32, "Admin Benutzer"},
    {"adminGruppe", 32, "Admin Gruppe"},
    {"accOwner", 1, "Access Benutzer"},
    {"accGruppe", 1, "Access Gruppe"},
    {"accOthers", 1, "Access Andere"},
};
// Searched only for the group table; a column in neither array has no limit, because findLimit
// then answers nullptr.
const ColumnLimit gruppenLimits[] = {
    {"gruppe", 32, "Gruppen Name"},
    {"info", 128, "Zusatz Informationen"},
    {"adminOwner", 32, "Admin Benutzer"},
    {"adminGruppe", 32, "Admin Gruppe"},
};

// Matches case-insensitively, so "USER" and "user" share one limit; gruppe picks the array, and
// the first match wins.
const ColumnLimit *findLimit(const QString &column, bool gruppe)
{
    if (gruppe) {
        for (const ColumnLimit &l : gruppenLimits)
            if (column.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0) return &l;
    } else {
        for (const ColumnLimit &l : benutzerLimits)
            if (column.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0) return &l;
    }
    return nullptr;
}

// Characters as the database counts them (a letter outside the BMP is one, not two).
int characters(const QString &text)
{
    // Example: a QString of length 2 that holds one such letter gives 1 here, and "abc" gives 3.
    return static_cast<int>(text.toUcs4().size());
}

// Returns the first case-insensitive match or -1; callers test for >= 0 to learn whether a table
// has a column.
int indexOfColumn(const QStringList &columns, const QString &name)
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// isAdmin is the only column bound as a number. Blank text becomes a null Int variant, so NULL is
// stored. Other text goes through toInt, which gives 0 for non-numeric input such as "ja". Every
// other column is bound as its text, untrimmed.
QVariant paramValue(const QString &column, const QString &text)
{
    if (column.compare(QLatin1String("isAdmin"), Qt::CaseInsensitive) == 0) {
        if (text.trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::Int));
        return text.trimmed().toInt();
    }
    return text;
}

} // namespace

// Holds a reference to the query, so the DbQuery must outlive this object; an empty group table
// name turns on userOnly.
BenutzerGruppenLogic::BenutzerGruppenLogic(DbQuery &anyQY, const QString &benutzerTabelle,
                                           const QString &gruppenTabelle, const QString &b2gTabelle)
    : m_q(anyQY), m_benutzer(benutzerTabelle), m_gruppen(gruppenTabelle), m_b2g(b2gTabelle)
{
}

// Plain text substitution, so the table names land in the SQL unquoted; for example ":b: x" with
// benutzer "users" becomes "users x".
QString BenutzerGruppenLogic::fillTemplate(QString text, const QString &benutzer, const QString &gruppen,
                                           const QString &b2g)
{
    // ":B2G:" first: ":B:" and ":G:" are not part of it, but the order keeps that obvious.
    text.replace(QStringLiteral(":B2G:"), b2g, Qt::CaseInsensitive);
    text.replace(QStringLiteral(":B:"), benutzer, Qt::CaseInsensitive);
    text.replace(QStringLiteral(":G:"), gruppen, Qt::CaseInsensitive);
    return text;
}

QString BenutzerGruppenLogic::userListSql() const
{
    // The full statement needs the membership table and a :gruppe parameter, so without a group
    // table the reduced one is used.
    return fillTemplate(QString::fromUtf8(userOnly() ? userListOnly : userListFull), m_benutzer, m_gruppen,
                        m_b2g);
}

QString BenutzerGruppenLogic::groupListSql() const
{
    return fillTemplate(QString::fromUtf8(groupList), m_benutzer, m_gruppen, m_b2g);
}

void BenutzerGruppenLogic::prepareTabellen(DbQuery *userQY, DbQuery *gruppenQY) const
{
    if (userQY) userQY->setSql(userListSql());
    // In user-only mode the group query keeps whatever SQL it had.
    if (gruppenQY && !userOnly()) gruppenQY->setSql(groupListSql());
}

QString BenutzerGruppenLogic::fallbackCreateText(int which, const QString &table)
{
    // which is clamped to 0..2, so -1 yields the user table and 7 the membership table instead of
    // reading past the array.
    QString text = QString::fromUtf8(fallbackTexts[qBound(0, which, 2)]);
    text.replace(QStringLiteral(":TABLE:"), table, Qt::CaseInsensitive);
    return text;
}

QStringList BenutzerGruppenLogic::createTabellen()
{
    QStringList created;
    const QString tables[] = {m_benutzer, m_gruppen, m_b2g};
    for (int i = 0; i < 3; ++i) {
        const QString &table = tables[i];
        // Empty names are skipped, which in user-only mode leaves the group and membership tables
        // alone.
        if (table.isEmpty()) continue;
        try {
            // A table counts as present when its column query succeeds; any AppError from that
            // query leads to the CREATE below.
            tableColumns(table);
            continue;
        } catch (const AppError &) {
            // missing: created below
        }
        // Position i picks the matching fallback definition, so tables[] must stay in the order
        // user, group, membership.
        m_q.setSql(fallbackCreateText(i, table));
        m_q.clearParams();
        m_q.execute();
        m_q.close();
        created << table;
    }
    return created;
}

// Closing before the rethrow leaves m_q ready for the caller's next statement; on success the
// names come in the order m_q.fields() reports them.
QStringList BenutzerGruppenLogic::tableColumns(const QString &table)
{
    // "where 1 = 0": the columns without fetching a remote table's rows.
    m_q.setSql(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"));
    m_q.clearParams();
    try {
        m_q.execute();
    } catch (const AppError &) {
        m_q.close();
        throw;
    }
    QStringList names;
    for (const DbField &f : m_q.fields())
        names << f.name;
    m_q.close();
    return names;
}

// The columns are checked first because the user table may lack some of them; a missing isAdmin or
// defaultGruppe just gives false or an empty group.
BenutzerGruppenLogic::WorkingUser BenutzerGruppenLogic::ensureWorkingUser(const QString &user)
{
    const QStringList cols = tableColumns(m_benutzer);
    const bool hasIsAdmin = indexOfColumn(cols, QStringLiteral("isAdmin")) >= 0;
    const bool hasDefaultGruppe = indexOfColumn(cols, QStringLiteral("defaultGruppe")) >= 0;
    const bool hasAdminOwner = indexOfColumn(cols, QStringLiteral("adminOwner")) >= 0;

    WorkingUser w;
    m_q.setSql(QStringLiteral("SELECT * FROM ") + m_benutzer + QStringLiteral(" WHERE user = :user"));
    m_q.clearParams();
    m_q.setString(QStringLiteral("user"), user);
    m_q.execute();
    // Only a count of exactly one counts as found; any other count goes on to the insert below.
    if (m_q.recordCount() == 1) {
        m_q.first();
        // NULL, or any value other than 1, means not an administrator.
        w.isAdmin = hasIsAdmin && !m_q.isNull(QStringLiteral("isAdmin")) &&
                    m_q.asInteger(QStringLiteral("isAdmin")) == 1;
        w.defaultGruppe = hasDefaultGruppe ? m_q.asString(QStringLiteral("defaultGruppe")) : QString();
        m_q.close();
        return w;
    }
    m_q.close();
    // When adminOwner exists, the new user becomes his own owner, so the owner branch of the list
    // statement gives him accOwner on his row.
    m_q.setSql(QStringLiteral("INSERT INTO ") + m_benutzer +
               (hasAdminOwner ? QStringLiteral("(user,adminOwner) VALUES(:user,:user)")
                              : QStringLiteral("(user) VALUES(:user)")));
    m_q.clearParams();
    m_q.setString(QStringLiteral("user"), user);
    m_q.execute();
    m_q.close();
    // The inserted row stores no isAdmin value, but for this run the caller is an administrator,
    // and inserted tells him that a row was created.
    w.isAdmin = true;
    w.inserted = true;
    return w;
}

bool BenutzerGruppenLogic::canUpdate(const QString &acc, bool isAdmin)
{
    // Only a lower-case "w" grants; "W", "r" or an empty acc refuse, as does any acc when isAdmin
    // is false.
    return isAdmin && acc == QLatin1String("w");
}

int BenutzerGruppenLogic::maxLength(const QString &column, bool gruppenTabelle)
{
    // Example: ("name", false) gives 64, and ("isAdmin", false) gives 0 because isAdmin has no
    // entry.
    const ColumnLimit *l = findLimit(column, gruppenTabelle);
    return l ? l->length : 0;
}

// The checks run in order: the empty key for new rows, then each column's length, then the
// database lookup of a taken key. The round trip therefore happens only for values that pass the
// local checks.
void BenutzerGruppenLogic::checkValues(bool gruppe, bool isNew, const QStringList &columns,
                                       const QStringList &values)
{
    const QString keyColumn = gruppe ? QStringLiteral("gruppe") : QStringLiteral("user");
    const int k = indexOfColumn(columns, keyColumn);
    // values.value(k) answers an empty string when values is shorter than columns, which then
    // fails the empty-key check.
    const QString key = k >= 0 ? values.value(k) : QString();
    if (isNew) {
        if (key.isEmpty())
            throw AppError(gruppe ? QStringLiteral("Gruppen Name darf NICHT leer sein.")
                                  : QStringLiteral("BenutzerID darf NICHT leer sein."));
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ColumnLimit *l = findLimit(columns[i], gruppe);
        // Lengths are checked on updates too; for example a 33-character user ID throws
        // "BenutzerID ist zu lang: höchstens 32 Zeichen.".
        if (l && characters(values.value(i)) > l->length)
            throw AppError(QString::fromUtf8(l->caption) + QStringLiteral(" ist zu lang: höchstens ") +
                           QString::number(l->length) + QStringLiteral(" Zeichen."));
    }
    if (isNew && (gruppe ? gruppeExists(key) : userExists(key)))
        throw AppError((gruppe ? QStringLiteral("Die Gruppe \"") : QStringLiteral("Den Benutzer \"")) + key +
                       QStringLiteral("\" gibt es schon."));
}

QString BenutzerGruppenLogic::saveUser(bool isNew, const QString &originalId, QStringList columns,
                                       QStringList values, const QStringList *groups, const Lesen &lesen)
{
    return save(false, isNew, originalId, columns, values, groups, lesen);
}

QString BenutzerGruppenLogic::saveGruppe(bool isNew, const QString &originalGruppe, QStringList columns,
                                         QStringList values, const QStringList *users, const Lesen &lesen)
{
    return save(true, isNew, originalGruppe, columns, values, users, lesen);
}

QString BenutzerGruppenLogic::save(bool gruppe, bool isNew, const QString &original, QStringList &columns,
                                   QStringList &values, const QStringList *members, const Lesen &lesen)
{
    const QString table = gruppe ? m_gruppen : m_benutzer;
    const QString keyColumn = gruppe ? QStringLiteral("gruppe") : QStringLiteral("user");
    int k = indexOfColumn(columns, keyColumn);
    // A new row always gets its key column, appended with an empty value when it is missing, so
    // checkValues refuses it as empty before anything is sent.
    if (isNew && k < 0) {
        columns << keyColumn;
        values << QString();
        k = static_cast<int>(columns.size()) - 1;
    }
    // A key typed with blanks around it would be another user than the one meant (and
    // MySQL drops trailing blanks of CHAR keys anyway).
    if (k >= 0) values[k] = values[k].trimmed();
    // An update needs the key the row was read with, because its WHERE clause uses that key and
    // not the edited values.
    if (!isNew && original.isEmpty())
        throw AppError(gruppe ? QStringLiteral("Gruppen Name darf NICHT leer sein.")
                              : QStringLiteral("BenutzerID darf NICHT leer sein."));
    checkValues(gruppe, isNew, columns, values);
    // After trimming, " anna " is saved and answered as "anna"; an update keeps original even when
    // the key field was edited.
    const QString key = isNew ? values[k] : original;

    // The row and its memberships go in one request with the transaction's start: each
    // request is a round trip to a distant server.
    DbTransaction t(*m_q.connection(), true);
    m_q.close();
    // The parameters are cleared once here; the F, K1 and membership binds that follow all add up
    // on m_q for the single joined statement.
    m_q.clearParams();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Each value gets a positional name F0, F1 and so on, whatever its column. An insert of
        // (user,name) gives VALUES(:F0,:F1); an update gives "name = :F1", with the key's mark
        // left out.
        const QString name = QStringLiteral("F") + QString::number(i);
        marks << (isNew ? QStringLiteral(":") + name : columns[i] + QStringLiteral(" = :") + name);
    }
    QStringList texte;
    if (isNew) {
        texte << QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
                     QStringLiteral(") VALUES(") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    } else {
        // The key is not editable: the row keeps the key it was read with.
        QStringList sets;
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (static_cast<int>(i) != k) sets << marks[i];
        // When only the key column was given, no UPDATE is sent, but the memberships may still be
        // replaced.
        if (!sets.isEmpty())
            texte << QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QLatin1Char(',')) +
                         QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :K1");
        m_q.setString(QStringLiteral("K1"), key);
    }
    // Every column is bound, including the key's F parameter that an UPDATE does not refer to.
    for (qsizetype i = 0; i < columns.size(); ++i)
        m_q.setParam(QStringLiteral("F") + QString::number(i), paramValue(columns[i], values[i]));
    // Memberships change only when a list is passed: an empty list deletes them all, while nullptr
    // leaves the stored ones.
    if (members && !m_b2g.isEmpty()) texte << membershipTexts(gruppe, key, *members);
    if (!texte.isEmpty()) {
        m_q.setSql(texte.join(QStringLiteral(";\n")));
        m_q.execute();
    }
    m_q.close();
    // The read callback is passed only when one was given; it captures key by reference, which
    // stays valid for this call.
    t.commitMitLesen(m_q.connection(), lesen ? [&lesen, &key]() { lesen(key); } : std::function<void()>());
    return key;
}

// Deletes the key's rows, then adds one INSERT per member with its own U/G pair. Example: user
// "anna" with groups {a,b} binds U0=anna, G0=a, U1=anna, G1=b. It binds on m_q, so it must run
// after save clears the parameters and before the joined statement executes.
QStringList BenutzerGruppenLogic::membershipTexts(bool gruppe, const QString &key, const QStringList &members)
{
    const QString keyColumn = gruppe ? QStringLiteral("gruppe") : QStringLiteral("user");
    QStringList texte{QStringLiteral("DELETE FROM ") + m_b2g + QStringLiteral(" WHERE ") + keyColumn +
                      QStringLiteral(" = :K")};
    m_q.setString(QStringLiteral("K"), key);
    for (qsizetype i = 0; i < members.size(); ++i) {
        const QString n = QString::number(i);
        texte << QStringLiteral("INSERT INTO ") + m_b2g + QStringLiteral("(user,gruppe) VALUES(:U") + n +
                     QStringLiteral(",:G") + n + QStringLiteral(")");
        m_q.setString(QStringLiteral("U") + n, gruppe ? members[i] : key);
        m_q.setString(QStringLiteral("G") + n, gruppe ? key : members[i]);
    }
    return texte;
}

void BenutzerGruppenLogic::deleteUser(const QString &id)
{
    // Both deletes share :K and go in one execute; without a membership table only the user row is
    // deleted. The commit is reached only after execute returns.
    DbTransaction t(*m_q.connection(), true);
    QString sql = QStringLiteral("DELETE FROM ") + m_benutzer + QStringLiteral(" WHERE user = :K");
    if (!m_b2g.isEmpty())
        sql += QStringLiteral(";\nDELETE FROM ") + m_b2g + QStringLiteral(" WHERE user = :K");
    m_q.setSql(sql);
    m_q.clearParams();
    m_q.setString(QStringLiteral("K"), id);
    m_q.execute();
    m_q.close();
    t.commit();
}

void BenutzerGruppenLogic::deleteGruppe(const QString &gruppe)
{
    // Deletes the group row and its membership rows with one :K binding in one request.
    DbTransaction t(*m_q.connection(), true);
    m_q.setSql(QStringLiteral("DELETE FROM ") + m_gruppen + QStringLiteral(" WHERE gruppe = :K;\nDELETE FROM ") + m_b2g +
               QStringLiteral(" WHERE gruppe = :K"));
    m_q.clearParams();
    m_q.setString(QStringLiteral("K"), gruppe);
    m_q.execute();
    m_q.close();
    t.commit();
}

// Collects one named column of every result row; the loop ends when first or next answers false or
// eof is set, so an empty result gives an empty list.
QStringList BenutzerGruppenLogic::column(const QString &sql, const QString &name, const QString &param)
{
    m_q.setSql(sql);
    m_q.clearParams();
    m_q.setString(QStringLiteral("K"), param);
    m_q.execute();
    QStringList out;
    for (bool ok = m_q.first(); ok && !m_q.eof(); ok = m_q.next())
        out << m_q.asString(name);
    m_q.close();
    return out;
}

QStringList BenutzerGruppenLogic::members(const QString &keyColumn, const QString &otherColumn,
                                          const QString &key)
{
    // DISTINCT drops duplicate membership rows; for example ("user", "gruppe", "anna") lists
    // anna's groups, sorted.
    return column(QStringLiteral("SELECT DISTINCT ") + otherColumn + QStringLiteral(" FROM ") + m_b2g +
                      QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :K ORDER BY ") + otherColumn,
                  otherColumn, key);
}

QStringList BenutzerGruppenLogic::nonMembers(const QString &keyColumn, const QString &otherColumn,
                                             const QString &otherTable, const QString &key)
{
    // Rows of otherTable whose name is not among the key's memberships, for example every group
    // that anna is not in.
    return column(QStringLiteral("SELECT DISTINCT ") + otherColumn + QStringLiteral(" FROM ") + otherTable +
                      QStringLiteral(" WHERE ") + otherColumn + QStringLiteral(" NOT IN (SELECT DISTINCT ") +
                      otherColumn + QStringLiteral(" FROM ") + m_b2g + QStringLiteral(" WHERE ") + keyColumn +
                      QStringLiteral(" = :K) ORDER BY ") + otherColumn,
                  otherColumn, key);
}

QStringList BenutzerGruppenLogic::groupsOfUser(const QString &id)
{
    return members(QStringLiteral("user"), QStringLiteral("gruppe"), id);
}

QStringList BenutzerGruppenLogic::groupsNotOfUser(const QString &id)
{
    return nonMembers(QStringLiteral("user"), QStringLiteral("gruppe"), m_gruppen, id);
}

QStringList BenutzerGruppenLogic::usersOfGroup(const QString &gruppe)
{
    return members(QStringLiteral("gruppe"), QStringLiteral("user"), gruppe);
}

QStringList BenutzerGruppenLogic::usersNotOfGroup(const QString &gruppe)
{
    return nonMembers(QStringLiteral("gruppe"), QStringLiteral("user"), m_benutzer, gruppe);
}

// Members come from the membership table with drin 1, and the rest of the other table with drin 0.
// The parameter name is an argument, so mitgliederBeider can embed two copies with different keys.
// With param "K", :K appears in both branches.
QString BenutzerGruppenLogic::membershipSql(bool gruppe, const QString &param) const
{
    const QString keyColumn = gruppe ? QStringLiteral("gruppe") : QStringLiteral("user");
    const QString otherColumn = gruppe ? QStringLiteral("user") : QStringLiteral("gruppe");
    const QString otherTable = gruppe ? m_benutzer : m_gruppen;
    const QString mitglieder = QStringLiteral("SELECT DISTINCT ") + otherColumn + QStringLiteral(" FROM ") + m_b2g +
                               QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :") + param;
    return QStringLiteral("SELECT DISTINCT ") + otherColumn + QStringLiteral(" AS n, 1 AS drin FROM ") + m_b2g +
           QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :") + param +
           QStringLiteral(" UNION SELECT DISTINCT ") + otherColumn + QStringLiteral(", 0 FROM ") + otherTable +
           QStringLiteral(" WHERE ") + otherColumn + QStringLiteral(" NOT IN (") + mitglieder + QStringLiteral(")");
}

// seite -1 takes every row, while 0 or 1 keep only rows of that side, which needs a seite column
// in the result. A non-zero drin sends the name to drin, otherwise it goes to frei, in result
// order.
void BenutzerGruppenLogic::readMembership(Mitglieder &out, int seite)
{
    for (bool ok = m_q.first(); ok && !m_q.eof(); ok = m_q.next()) {
        if (seite >= 0 && m_q.asInteger(QStringLiteral("seite")) != seite)
            continue;
        (m_q.asInteger(QStringLiteral("drin")) ? out.drin : out.frei) << m_q.asString(QStringLiteral("n"));
    }
}

BenutzerGruppenLogic::Mitglieder BenutzerGruppenLogic::membership(bool gruppe, const QString &key)
{
    // ORDER BY 1 sorts by name across both branches, so drin and frei each come out sorted.
    m_q.setSql(membershipSql(gruppe, QStringLiteral("K")) + QStringLiteral(" ORDER BY 1"));
    m_q.clearParams();
    m_q.setString(QStringLiteral("K"), key);
    m_q.execute();
    Mitglieder out;
    readMembership(out);
    m_q.close();
    return out;
}

BenutzerGruppenLogic::Mitglieder BenutzerGruppenLogic::groupsForUser(const QString &id)
{
    return membership(false, id);
}

BenutzerGruppenLogic::Mitglieder BenutzerGruppenLogic::usersForGroup(const QString &gruppe)
{
    return membership(true, gruppe);
}

BenutzerGruppenLogic::MitgliederBeider BenutzerGruppenLogic::mitgliederBeider(const QString &user,
                                                                             const QString &gruppe)
{
    MitgliederBeider out;
    // Empty keys save a query: both empty answer empty lists, and a single empty one runs only the
    // other side's own statement.
    if (user.isEmpty() && gruppe.isEmpty())
        return out;
    if (user.isEmpty()) {
        out.gruppe = usersForGroup(gruppe);
        return out;
    }
    if (gruppe.isEmpty()) {
        out.benutzer = groupsForUser(user);
        return out;
    }
    // Each side sorted as the single reading sorts it.
    m_q.setSql(QStringLiteral("SELECT 0 AS seite, n, drin FROM (") + membershipSql(false, QStringLiteral("KU")) +
               QStringLiteral(") b UNION ALL SELECT 1, n, drin FROM (") + membershipSql(true, QStringLiteral("KG")) +
               QStringLiteral(") g ORDER BY 1, 2"));
    m_q.clearParams();
    m_q.setString(QStringLiteral("KU"), user);
    m_q.setString(QStringLiteral("KG"), gruppe);
    m_q.execute();
    readMembership(out.benutzer, 0);
    readMembership(out.gruppe, 1);
    m_q.close();
    return out;
}

bool BenutzerGruppenLogic::exists(const QString &table, const QString &keyColumn, const QString &key)
{
    // count(*) under the database's own key equality, so its case and blank rules decide; any
    // count above zero answers true.
    m_q.setSql(QStringLiteral("SELECT count(*) AS n FROM ") + table + QStringLiteral(" WHERE ") + keyColumn +
               QStringLiteral(" = :K"));
    m_q.clearParams();
    m_q.setString(QStringLiteral("K"), key);
    m_q.execute();
    const bool found = m_q.asInteger(QStringLiteral("n")) > 0;
    m_q.close();
    return found;
}

bool BenutzerGruppenLogic::userExists(const QString &id)
{
    return exists(m_benutzer, QStringLiteral("user"), id);
}

bool BenutzerGruppenLogic::gruppeExists(const QString &gruppe)
{
    return exists(m_gruppen, QStringLiteral("gruppe"), gruppe);
}
