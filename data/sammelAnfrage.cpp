/*
 * Collects statements with bound parameters for a server and sends them in as few requests as a
 * byte limit allows. Each add() stores the text with the Werte gathered since the previous add,
 * then starts a fresh Werte. Its prefix (s1w, s2w and so on) keeps parameter names unique across
 * the batch. ausfuehren follows each counted statement with a session variable that sums
 * ROW_COUNT(), packs the statements into requests up to m_grenze, and reads counters or a closing
 * SELECT's rows from the last request.
 */
#include "data/sammelAnfrage.h"

#include "core/appError.h"
#include "data/dbQuery.h"

#include <QStringList>

namespace {

// Upper bounds of the literals the client binding writes: bytes as hex, texts quoted and
// escaped in UTF-8 (at most three bytes a character).
qsizetype literalGroesse(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QByteArray:
        // Example: 10 bytes give 2*10+3 = 23 and a 5-character text gives 3*5+2 = 17; every other
        // type is taken as 24.
        return 2 * v.toByteArray().size() + 3;
    case QMetaType::QString:
        return 3 * v.toString().size() + 2;
    default:
        return 24;
    }
}

bool istSelect(const QString &text)
{
    // Only the first 16 characters are trimmed and tested, so leading blanks before SELECT are
    // accepted.
    return text.left(16).trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

} // namespace

QString Werte::operator()(const QVariant &v)
{
    m_werte.append(v);
    m_groesse += literalGroesse(v);
    // The marker's number is the value's position, so setzen later binds the same names to the
    // same values.
    return QLatin1Char(':') + name(m_werte.size() - 1);
}

void Werte::setzen(DbQuery &q) const
{
    for (int i = 0; i < m_werte.size(); ++i)
        q.setParam(name(i), m_werte[i]);
}

SammelAnfrage::SammelAnfrage(DbConnection &db, qsizetype grenze) : m_db(db), m_grenze(grenze) {}

void SammelAnfrage::add(const QString &text, int *zaehler)
{
    m_saetze.append({text, m_naechste, zaehler});
    m_naechste = Werte(QStringLiteral("s") + QString::number(m_saetze.size()) + QLatin1Char('w'));
}

void SammelAnfrage::ausfuehren(const QString &fehlerText, const std::function<void(const DbQuery &)> &zeile)
{
    QList<int *> zaehler;
    for (const Satz &satz : std::as_const(m_saetze))
        if (satz.zaehler && !zaehler.contains(satz.zaehler))
            zaehler.append(satz.zaehler);
    // The counters are read by a SELECT appended last, which would clash with a statement that
    // reads rows itself.
    const bool liest = !m_saetze.isEmpty() && istSelect(m_saetze.last().text);
    if (liest && !zaehler.isEmpty())
        throw AppError(fehlerText + QStringLiteral("Gezählte Anweisungen und gelesene Zeilen in einer Anfrage."));
    // Each distinct counter gets one variable, numbered by its first appearance, so a counter
    // shared by several statements accumulates in a single variable.
    const auto variable = [&](int *z) { return QStringLiteral("@fk_zahl") + QString::number(zaehler.indexOf(z)); };

    // A statement travels with the count of its rows: ROW_COUNT() answers for the one before.
    struct Einheit
    {
        QStringList texte;
        const Werte *werte = nullptr;
        qsizetype groesse = 0;
    };
    QList<Einheit> einheiten;
    // A unit's size is its values' estimate plus each text and 2 characters for the ";\n"
    // separator.
    const auto einheit = [&](QStringList texte, const Werte *werte) {
        qsizetype groesse = werte ? werte->groesse() : 0;
        for (const QString &t : std::as_const(texte))
            groesse += t.size() + 2;
        einheiten.append({std::move(texte), werte, groesse});
    };
    for (int *z : std::as_const(zaehler))
        einheit({QStringLiteral("SET ") + variable(z) + QStringLiteral(" = 0")}, nullptr);
    for (const Satz &satz : std::as_const(m_saetze)) {
        QStringList texte{satz.text};
        if (satz.zaehler)
            texte << QStringLiteral("SET ") + variable(satz.zaehler) + QStringLiteral(" = ") + variable(satz.zaehler)
                         + QStringLiteral(" + ROW_COUNT()");
        einheit(texte, &satz.werte);
    }
    if (!zaehler.isEmpty()) {
        QStringList spalten;
        for (int *z : std::as_const(zaehler))
            spalten << variable(z);
        einheit({QStringLiteral("SELECT ") + spalten.join(QStringLiteral(", "))}, nullptr);
    }

    qsizetype von = 0;
    while (von < einheiten.size()) {
        qsizetype bis = von;
        qsizetype laenge = 0;
        // A request always takes at least one unit, so a unit over m_grenze goes alone. With a
        // limit of 100 and units of 60, 30 and 20, the first request holds 90 and the 20 starts
        // the next.
        while (bis < einheiten.size() && (bis == von || laenge + einheiten[bis].groesse <= m_grenze))
            laenge += einheiten[bis++].groesse;
        QStringList teile;
        DbQuery q(QStringLiteral("sammelAnfrage"), &m_db);
        for (qsizetype i = von; i < bis; ++i)
            teile << einheiten[i].texte;
        q.setSql(teile.join(QStringLiteral(";\n")));
        for (qsizetype i = von; i < bis; ++i)
            if (einheiten[i].werte)
                einheiten[i].werte->setzen(q);
        try {
            q.execute();
        } catch (const AppError &e) {
            throw AppError(fehlerText + e.message());
        }
        von = bis;
        // The counters and rows are read only after the last request, which holds the closing
        // SELECT. Counters are added to, not overwritten.
        if (von < einheiten.size())
            continue;
        for (int k = 0; k < zaehler.size(); ++k)
            *zaehler[k] += int(q.value(k).toLongLong());
        if (liest && zeile)
            for (bool row = !q.eof(); row; row = q.next())
                zeile(q);
    }
    // The statements are cleared only on success; after an exception they stay queued.
    m_saetze.clear();
}
