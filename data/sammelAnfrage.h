#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class DbConnection;
class DbQuery;

// A statement's values as named parameters: they travel bound, never as SQL text.
class Werte
{
public:
    // The prefix keeps the names of statements sent together apart.
    explicit Werte(const QString &praefix = QStringLiteral("w")) : m_praefix(praefix) {}
    // Takes the value; answers its marker for the statement's text.
    QString operator()(const QVariant &v);
    void setzen(DbQuery &q) const;
    // About the bytes the values take in a request to a server (bytes as hex, texts in UTF-8).
    qsizetype groesse() const { return m_groesse; }

private:
    QString name(qsizetype i) const { return m_praefix + QString::number(i); }

    QString m_praefix;
    QVariantList m_werte;
    qsizetype m_groesse = 0;
};

// Statements for a MariaDB/MySQL server sent together, in as few requests as their size
// allows: a request ends before a statement that would take it beyond the limit (one
// statement bigger than the limit goes alone). The rows the counted statements changed come
// back in the same request through session variables; or, when the last statement is a
// SELECT, its rows (counted statements and such a reading exclude each other).
class SammelAnfrage
{
public:
    // Far below the server's default packet limit of 16 MB.
    static constexpr qsizetype kStandardGrenze = 4 * 1024 * 1024;

    explicit SammelAnfrage(DbConnection &db, qsizetype grenze = kStandardGrenze);

    // The values of the next statement; valid until add().
    Werte &werte() { return m_naechste; }
    // zaehler: the rows the statement changes are added to it.
    void add(const QString &text, int *zaehler = nullptr);
    bool isEmpty() const { return m_saetze.isEmpty(); }

    // Sends the statements; a failure raises AppError with fehlerText in front. zeile gets
    // each row of a closing SELECT.
    void ausfuehren(const QString &fehlerText, const std::function<void(const DbQuery &)> &zeile = nullptr);

private:
    struct Satz
    {
        QString text;
        Werte werte;
        int *zaehler;
    };

    DbConnection &m_db;
    qsizetype m_grenze;
    QList<Satz> m_saetze;
    Werte m_naechste{QStringLiteral("s0w")};
};
