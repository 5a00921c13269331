#pragma once

#include <QString>

class DbQuery;

// Key/value settings of this installation in the local table "control". Every get
// reads the table and every put writes it at once; failures throw nothing (a read gives
// the default, a failed write leaves the table as it was and put returns false, so that a
// choice that must last, such as local or cloud, is not taken when it was not stored).
class TmyControl
{
public:
    explicit TmyControl(DbQuery *db);

    QString get(const QString &key, const QString &def);
    QString get(const QString &key, const char *def) { return get(key, QString::fromUtf8(def)); }
    int get(const QString &key, int def);
    bool get(const QString &key, bool def);
    bool put(const QString &key, const QString &val);
    bool put(const QString &key, const char *val) { return put(key, QString::fromUtf8(val)); }
    bool put(const QString &key, int val);
    bool put(const QString &key, bool val);
    bool testKey(const QString &key);

    bool tabelOK() const { return m_tabelOK; }
    QString controlDBName() const { return m_controlDBName; }

    // The CREATE TABLE text of the control table.
    static QString createText(const QString &table);

private:
    bool selectKey(const QString &key);
    QString readValue(const QString &key);
    bool writeValue(const QString &key, const QString &value);

    DbQuery *m_myCntl;
    bool m_tabelOK = false;
    QString m_controlDBName;
};
