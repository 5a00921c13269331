#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "orders/auftragListen.h"
#include "orders/auftragListenStream.h"
#include "tests/orders/auftragTestDb.h"

#include <QMap>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <tuple>

namespace {

struct ListenZeile
{
    QString text;
    QString detail;
    int mengeItem = 0;
    bool operator==(const ListenZeile &o) const
    {
        return text == o.text && detail == o.detail && mengeItem == o.mengeItem;
    }
};

// Orders in every state, odd ones included: flags left NULL, an invoice without its
// date, orders of another user inside and outside the session's groups.
class AuftragListenStreamTest : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, int>>
{
protected:
    AuftragListenStreamTest() : w(std::get<0>(GetParam()))
    {
        struct Seed
        {
            const char *name;
            QVariant offerte, erledigt, erstellt, bezahlt;
            const char *erstelltAm, *bezahltAm, *owner, *gruppe;
            int items;
            const char *total;
        };
        const QVariant n; // NULL
        const Seed seeds[] = {
            {"offen", 0, 0, 0, 0, nullptr, nullptr, "gast", "sys1", 2, "97.50"},
            {"offen leer", 0, 0, 0, 0, nullptr, nullptr, "gast", "sys1", 0, "0"},
            {"offerte", 1, 0, 0, 0, nullptr, nullptr, "gast", "sys1", 1, "1234567.85"},
            {"offerte leer", 1, 0, 0, 0, nullptr, nullptr, "gast", "sys1", 0, "0"},
            {"erledigt", 0, 1, 0, 0, nullptr, nullptr, "gast", "sys1", 3, "10.05"},
            {"verrechnet", 0, 1, 1, 0, "2026-03-11", nullptr, "gast", "sys1", 1, "2000"},
            {"bezahlt", 0, 1, 1, 1, "2026-03-11", "2026-03-20", "gast", "sys1", 1, "5.00"},
            {"offerte verrechnet", 1, 1, 1, 0, "2026-04-01", nullptr, "gast", "sys1", 1, "8.00"},
            {"ohne datum", 0, 1, 1, 0, nullptr, nullptr, "gast", "sys1", 1, "1.00"},
            {"erstellt null", 0, 1, n, 0, nullptr, nullptr, "gast", "sys1", 1, "1.00"},
            {"erledigt null", 1, n, 0, 0, nullptr, nullptr, "gast", "sys1", 0, "1.00"},
            {"offerte null", n, 0, 0, 0, nullptr, nullptr, "gast", "sys1", 0, "1.00"},
            {"gruppe", 0, 0, 0, 0, nullptr, nullptr, "anna", "sys1", 1, "3.00"},
            {"fremd", 0, 0, 0, 0, nullptr, nullptr, "anna", "fremd", 1, "3.00"},
            {"fremd erledigt", 0, 1, 0, 0, nullptr, nullptr, "anna", "fremd", 0, "3.00"},
        };
        const auto text = [](const char *t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
        for (const Seed &s : seeds) {
            w.db.exec(QStringLiteral("INSERT INTO auftraege(auftragName, kundenName, istOfferte, auftragErledigt, "
                                     "rechnungErstellt, rechnungBezahlt, rechnungErstelltAm, rechnungBezahltAm, total, "
                                     "adminOwner, adminGruppe) VALUES(:n, :k, :o, :e, :r, :b, :ra, :ba, :t, :ow, :g)"),
                      {QStringLiteral("n"), text(s.name), QStringLiteral("k"), QStringLiteral("Kunde ") + text(s.name).toString(),
                       QStringLiteral("o"), s.offerte, QStringLiteral("e"), s.erledigt, QStringLiteral("r"), s.erstellt,
                       QStringLiteral("b"), s.bezahlt, QStringLiteral("ra"), text(s.erstelltAm), QStringLiteral("ba"),
                       text(s.bezahltAm), QStringLiteral("t"), text(s.total), QStringLiteral("ow"), text(s.owner),
                       QStringLiteral("g"), text(s.gruppe)});
            const qint64 id = w.db.scalar(QStringLiteral("SELECT max(auftragID) FROM auftraege")).toLongLong();
            for (int i = 0; i < s.items; ++i)
                w.db.exec(QStringLiteral("INSERT INTO auftragItems(auftragID, name) VALUES(:a, 'x')"),
                          {QStringLiteral("a"), id});
        }
    }

    static QMap<qint64, ListenZeile> karte(const QVector<AuftragListenZeile> &zeilen)
    {
        QMap<qint64, ListenZeile> m;
        for (const AuftragListenZeile &z : zeilen) {
            EXPECT_FALSE(m.contains(z.id)) << "order " << z.id << " listed twice";
            m.insert(z.id, {z.text, z.detail, z.mengeItem});
        }
        return m;
    }

    // Every page of the stream, in pages of the size.
    static QVector<AuftragListenZeile> alle(AuftragListenStream &s, int seite)
    {
        QVector<AuftragListenZeile> out;
        while (!s.amEnde())
            out += s.naechsteSeite(seite);
        return out;
    }

    // The sort column's value of every row, to check the stream's order.
    QVector<std::pair<qint64, qint64>> ordnung(const QVector<AuftragListenZeile> &zeilen, const char *column)
    {
        QVector<std::pair<qint64, qint64>> out;
        for (const AuftragListenZeile &z : zeilen)
            out.append({w.db.scalar(QStringLiteral("SELECT ") + QString::fromLatin1(column) +
                                    QStringLiteral(" FROM auftraege WHERE auftragID = ") + QString::number(z.id))
                            .toLongLong(),
                        z.id});
        return out;
    }

    AuftragWelt w;
};

// Same orders with the same texts as the list texts give, whatever the page size; in
// the list's order (by the sort column, then by key) and without gaps or repeats.
TEST_P(AuftragListenStreamTest, SameRowsAsTheListTexts)
{
    const int seite = std::get<1>(GetParam());
    for (AuftragListe liste : {AuftragListe::Alle, AuftragListe::Offene, AuftragListe::Erledigte, AuftragListe::Offerten,
                               AuftragListe::Leere}) {
        SCOPED_TRACE(AuftragListen::buttonCaption(liste).toStdString());
        const QMap<qint64, ListenZeile> soll = karte(AuftragListen::oeffnen(*w.db.ls, liste));
        ASSERT_FALSE(soll.isEmpty());
        AuftragListenStream stream(*w.db.ls, liste);
        const QVector<AuftragListenZeile> zeilen = alle(stream, seite);
        EXPECT_EQ(karte(zeilen), soll);
        for (int i = 0; i < zeilen.size(); ++i)
            EXPECT_EQ(zeilen[i].row, i);
        const auto o = ordnung(zeilen, liste == AuftragListe::Offerten ? "0" : "auftragErledigt");
        EXPECT_TRUE(std::is_sorted(o.begin(), o.end()));
    }
    const QMap<qint64, ListenZeile> soll = karte(AuftragListen::auftraegeZuItems(*w.db.ls));
    ASSERT_EQ(soll.size(), 5); // two orders, two offers, the group's order
    auto stream = AuftragListenStream::zuItems(*w.db.ls);
    const QVector<AuftragListenZeile> zeilen = alle(*stream, seite);
    EXPECT_EQ(karte(zeilen), soll);
    const auto o = ordnung(zeilen, "istOfferte");
    EXPECT_TRUE(std::is_sorted(o.begin(), o.end()));
}

// Read from any order's place, forwards and backwards, a list gives the same rows as read
// from its start: what a list opened at an order shows around it. The window around a
// place (one statement on a server, whose parts a union returns in no order of its own)
// gives the same rows as the two directions read one by one.
TEST_P(AuftragListenStreamTest, ReadsFromAnyPlaceBothWays)
{
    const int seite = std::get<1>(GetParam());
    const auto ids = [](const QVector<AuftragListenZeile> &z) {
        QVector<std::pair<qint64, QString>> out;
        for (const AuftragListenZeile &x : z)
            out.append({x.id, x.text + x.detail});
        return out;
    };
    const auto pruefe = [&](AuftragListenStream &stream) {
        const QVector<AuftragListenZeile> ganz = stream.erste(-1);
        ASSERT_FALSE(ganz.isEmpty());
        EXPECT_EQ(ids(stream.erste(seite)), ids(ganz.mid(0, seite)));
        for (int i = 0; i < ganz.size(); ++i) {
            SCOPED_TRACE(i);
            const AuftragListenZeile &z = ganz[i];
            EXPECT_EQ(ids(stream.nach(z.sortKey, z.id, seite)), ids(ganz.mid(i + 1, seite)));
            const int von = seite < 0 ? 0 : qMax(0, i - seite);
            EXPECT_EQ(ids(stream.vor(z.sortKey, z.id, seite)), ids(ganz.mid(von, i - von)));
            const AuftragListenStream::Fenster f = stream.fenster(z.sortKey, z.id, seite);
            EXPECT_EQ(ids(f.vorher), ids(ganz.mid(von, i - von))) << "window before";
            EXPECT_EQ(ids(f.abHier), ids(ganz.mid(i, seite))) << "window from the place on";
        }
    };
    for (AuftragListe liste : {AuftragListe::Alle, AuftragListe::Offene, AuftragListe::Erledigte, AuftragListe::Offerten,
                               AuftragListe::Leere}) {
        SCOPED_TRACE(AuftragListen::buttonCaption(liste).toStdString());
        AuftragListenStream stream(*w.db.ls, liste);
        pruefe(stream);
    }
    pruefe(*AuftragListenStream::zuItems(*w.db.ls));
}

// The items screen's count stops after its limit: a long list costs no more to count than
// a short one, and the answer still tells "more than the limit".
TEST_P(AuftragListenStreamTest, CountStopsAfterItsLimit)
{
    const struct
    {
        int limit;
        int anzahl;
    } faelle[] = {{-1, 5}, {10, 5}, {5, 5}, {4, 5}, {2, 3}, {0, 1}};
    for (const auto &f : faelle)
        EXPECT_EQ(AuftragListenStream::zuItemsAnzahl(*w.db.ls, f.limit), f.anzahl) << f.limit;
}

INSTANTIATE_TEST_SUITE_P(Dialects, AuftragListenStreamTest,
                         ::testing::Combine(::testing::Values(TestDb::Dialect::SQLite, TestDb::Dialect::MySQL),
                                            ::testing::Values(-1, 1, 2)),
                         [](const auto &info) {
                             const int seite = std::get<1>(info.param);
                             return std::string(dialectName(std::get<0>(info.param))) +
                                    (seite < 0 ? std::string("Ganz") : "Seite" + std::to_string(seite));
                         });

// SQLite reads each list straight from an index in list order (forwards or backwards): no
// temporary sort of the whole result (which would make the first page as slow as the full list).
constexpr AuftragListenStream::Seite kSeiten[] = {
    AuftragListenStream::Seite::Erste, AuftragListenStream::Seite::Weiter,
    AuftragListenStream::Seite::NaechsterSchluessel, AuftragListenStream::Seite::Zurueck,
    AuftragListenStream::Seite::VorherigerSchluessel};

TEST(AuftragListenStreamPlan, SqliteStreamsInListOrder)
{
    AuftragWelt w(TestDb::Dialect::SQLite);
    DbConnection &c = *w.db.ls->any_QY->connection();
    QStringList texte;
    for (AuftragListe liste : {AuftragListe::Alle, AuftragListe::Offene, AuftragListe::Erledigte, AuftragListe::Offerten,
                               AuftragListe::Leere})
        for (auto seite : kSeiten)
            if ((seite != AuftragListenStream::Seite::NaechsterSchluessel &&
                 seite != AuftragListenStream::Seite::VorherigerSchluessel) ||
                AuftragListenStream::hatSortSchluessel(liste))
                texte << AuftragListenStream::sqlText(liste, false, seite);
    for (auto seite : kSeiten)
        texte << AuftragListenStream::zuItemsSqlText(false, seite);
    for (QString text : texte) {
        text.replace(QStringLiteral(":user"), QStringLiteral("'gast'"))
            .replace(QStringLiteral(":sk"), QStringLiteral("0"))
            .replace(QStringLiteral(":lastID"), QStringLiteral("0"));
        QSqlQuery q(c.database());
        ASSERT_TRUE(q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + text)) << text.toStdString();
        QString plan;
        while (q.next())
            plan += q.value(3).toString() + QLatin1Char('\n');
        EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << text.toStdString() << "\n" << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("MULTI-INDEX"))) << text.toStdString() << "\n" << plan.toStdString();
    }
    // One order's row (after an action on it) is read by its key, not by scanning the
    // list's index up to it.
    QStringList einzeln;
    for (AuftragListe liste : {AuftragListe::Alle, AuftragListe::Offene, AuftragListe::Erledigte, AuftragListe::Offerten,
                               AuftragListe::Leere})
        einzeln << AuftragListenStream::sqlText(liste, false, AuftragListenStream::Seite::EinAuftrag);
    einzeln << AuftragListenStream::zuItemsSqlText(false, AuftragListenStream::Seite::EinAuftrag);
    for (QString text : einzeln) {
        text.replace(QStringLiteral(":user"), QStringLiteral("'gast'")).replace(QStringLiteral(":auftragID"), QStringLiteral("7"));
        QSqlQuery q(c.database());
        ASSERT_TRUE(q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + text)) << text.toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(q.value(3).toString().contains(QStringLiteral("PRIMARY KEY"))) << q.value(3).toString().toStdString();
    }
}

} // namespace
