#include <QString>

QString fragment(const QString &table)
{
    // SELECT * FROM in a comment is no statement
    return QStringLiteral("select count(*) AS n FROM ") + table;
}
