#include "tests/support/testDb.h"

#include "data/dbQuery.h"
#include "data/uniHelper.h"

TestDb::TestDb(Dialect dialect, const QString &user, const QString &gruppe)
{
    dm = std::make_unique<Tdm>(m_dir.filePath(QStringLiteral("riDerirarore.sqlite3")));
    ls = std::make_unique<Tlokal_settings>(*dm);
    ls->user = user;
    ls->gruppe = gruppe;
    if (dialect == Dialect::MySQL) {
        m_mysql = std::make_unique<TestMysqlDatabase>();
        DbConnection *c = dm->MYSQL_UniConnection;
        c->setServer(m_mysql->host);
        c->setPort(m_mysql->port);
        c->setDatabaseName(m_mysql->database);
        c->setUserName(m_mysql->user);
        c->setPassword(m_mysql->password);
        c->connect();
        rebindQueries(c, *dm);
        ls->useDialect(true);
        ls->weAreInCloud = true;
    }
}

TestDb::~TestDb()
{
    ls.reset();
    dm.reset();
}

QString TestDb::sqliteFile() const
{
    return m_dir.filePath(QStringLiteral("riDerirarore.sqlite3"));
}

void TestDb::exec(const QString &sql, const QVariantList &params)
{
    DbQuery &q = *ls->any_QY;
    q.setSql(sql);
    q.clearParams();
    for (int i = 0; i + 1 < params.size(); i += 2)
        q.setParam(params[i].toString(), params[i + 1]);
    q.execute();
}

QVariant TestDb::scalar(const QString &sql, const QVariantList &params)
{
    exec(sql, params);
    DbQuery &q = *ls->any_QY;
    const QVariant v = q.eof() ? QVariant() : q.value(0);
    q.close();
    return v;
}
