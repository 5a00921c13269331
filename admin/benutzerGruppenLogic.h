#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DbQuery;

// Users, groups and memberships: the statements behind the users screen. Everything runs
// on the general query handed in; every value (IDs, names, passwords) travels as a bound
// parameter, only the table names are part of the texts. Saving a user or group with its
// memberships and deleting one run in one transaction each, so a failure leaves the old
// rows as they were.
class BenutzerGruppenLogic
{
public:
    // Empty group and membership table names: user-only mode.
    BenutzerGruppenLogic(DbQuery &anyQY, const QString &benutzerTabelle,
                         const QString &gruppenTabelle = QString(), const QString &b2gTabelle = QString());

    QString benutzerTabelle() const { return m_benutzer; }
    QString gruppenTabelle() const { return m_gruppen; }
    QString b2gTabelle() const { return m_b2g; }
    bool userOnly() const { return m_gruppen.isEmpty(); }

    // The list statements for the table names: ":B:", ":G:" and ":B2G:" replaced (any
    // case) by the user, group and membership table names.
    static QString fillTemplate(QString text, const QString &benutzer, const QString &gruppen,
                                const QString &b2g);
    QString userListSql() const;
    QString groupListSql() const;
    // Sets the two list queries' texts; a missing group query is skipped.
    void prepareTabellen(DbQuery *userQY, DbQuery *gruppenQY) const;

    // The fallback definition of the user (0), group (1) or membership (2) table.
    static QString fallbackCreateText(int which, const QString &table);
    // Creates each given table that cannot be read, without default rows. Answers the
    // tables it created.
    QStringList createTabellen();

    // The columns of a table; AppError when it cannot be read.
    QStringList tableColumns(const QString &table);

    // The working user's row: his admin flag and default group. Without a row one is
    // inserted for him (as his own owner when the table has adminOwner), and for this
    // opening he is an administrator without default group.
    struct WorkingUser
    {
        bool isAdmin = false;
        QString defaultGruppe;
        bool inserted = false;
    };
    WorkingUser ensureWorkingUser(const QString &user);

    // An update is open to an administrator on rows he may write ("w").
    static bool canUpdate(const QString &acc, bool isAdmin);

    // The longest text a column of the user and group tables takes; 0 for no limit.
    static int maxLength(const QString &column, bool gruppenTabelle);

    // Saves a user or group from collected columns and values (the key column among
    // them). New rows are checked first: an empty, too long or taken key and values too
    // long for their columns are refused with a German AppError before anything is
    // written. memberships (when given) replace the stored ones in the same transaction.
    // Answers the key as saved (blanks around it removed).
    // `lesen` (given the key) reads what the screen shows after the save; on a server the
    // commit travels with its first statement, and a failed COMMIT stops it
    // (DbTransaction::commitMitLesen).
    using Lesen = std::function<void(const QString &key)>;
    QString saveUser(bool isNew, const QString &originalId, QStringList columns, QStringList values,
                     const QStringList *groups = nullptr, const Lesen &lesen = {});
    QString saveGruppe(bool isNew, const QString &originalGruppe, QStringList columns, QStringList values,
                       const QStringList *users = nullptr, const Lesen &lesen = {});

    // Deletes the row and its memberships in one transaction.
    void deleteUser(const QString &id);
    void deleteGruppe(const QString &gruppe);

    // Membership lists, sorted by name.
    QStringList groupsOfUser(const QString &id);
    QStringList groupsNotOfUser(const QString &id);
    QStringList usersOfGroup(const QString &gruppe);
    QStringList usersNotOfGroup(const QString &gruppe);

    // The members and the rows that are not, as the lists above give them, in one
    // statement: a distant server answers it in one round trip.
    struct Mitglieder
    {
        QStringList drin;
        QStringList frei;
    };
    Mitglieder groupsForUser(const QString &id);
    Mitglieder usersForGroup(const QString &gruppe);
    // Both at once, in one statement: the groups of a user and the users of a group. An
    // empty key leaves its side empty.
    struct MitgliederBeider
    {
        Mitglieder benutzer;
        Mitglieder gruppe;
    };
    MitgliederBeider mitgliederBeider(const QString &user, const QString &gruppe);

    // Whether a row with the key exists (in the database's own comparison of keys).
    bool userExists(const QString &id);
    bool gruppeExists(const QString &gruppe);

private:
    QString save(bool gruppe, bool isNew, const QString &original, QStringList &columns, QStringList &values,
                 const QStringList *members, const Lesen &lesen);
    void checkValues(bool gruppe, bool isNew, const QStringList &columns, const QStringList &values);
    // The statements that replace the key's memberships (parameters bound on the query).
    QStringList membershipTexts(bool gruppe, const QString &key, const QStringList &members);
    QStringList column(const QString &sql, const QString &name, const QString &param);
    // The other side of the memberships of a user (keyColumn "user") or group, and the
    // rows of the other table that are not among them.
    QStringList members(const QString &keyColumn, const QString &otherColumn, const QString &key);
    QStringList nonMembers(const QString &keyColumn, const QString &otherColumn, const QString &otherTable,
                           const QString &key);
    bool exists(const QString &table, const QString &keyColumn, const QString &key);
    // The memberships of a group (gruppe) or user.
    Mitglieder membership(bool gruppe, const QString &key);
    // Its members (drin = 1) and the others (drin = 0) as rows (n, drin); the key is the
    // parameter `param`.
    QString membershipSql(bool gruppe, const QString &param) const;
    void readMembership(Mitglieder &out, int seite = -1);

    DbQuery &m_q;
    QString m_benutzer;
    QString m_gruppen;
    QString m_b2g;
};
