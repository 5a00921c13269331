// One program instance on a local file, saving customers, orders and items with the
// functions the screens use. The test starts two of them on one file and compares what
// they report with what the file holds afterwards.
//
//   fk_save_program <file> <tag> <saves> <busy ms>
//
// Prints one line per save: "OK\t<table>\t<name>" or "FEHLER\t<table>\t<name>\t<message>".
//
//   fk_save_program --build-mysql <file> <host> <port> <database> <user> <password>
//
// The first start on a cloud database: prints "BEREIT" once connected, builds the tables
// and prints "FERTIG"; the test kills it somewhere in between.

#include "core/appError.h"
#include "core/money.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
#include "data/uniHelper.h"
#include "orders/auftragItemLogic.h"
#include "orders/auftragLogic.h"
#include "gui/ui/dbBinding.h"

#include <QCoreApplication>
#include <QTextStream>

#include <functional>

namespace {

int buildMysql(const QStringList &args)
{
    QTextStream out(stdout);
    Tdm dm(args[2]);
    Tlokal_settings ls(dm);
    ls.user = QStringLiteral("gast");
    ls.gruppe = QStringLiteral("sys1");
    DbConnection *c = dm.MYSQL_UniConnection;
    c->setServer(args[3]);
    c->setPort(args[4].toInt());
    c->setDatabaseName(args[5]);
    c->setUserName(args[6]);
    c->setPassword(args[7]);
    try {
        c->connect();
        rebindQueries(c, dm);
        ls.useDialect(true);
        out << "BEREIT" << Qt::endl;
        DB_Build(*ls.any_QY, ls.user, ls.gruppe);
    } catch (const AppError &e) {
        out << "FEHLER\t" << e.message() << Qt::endl;
        return 1;
    }
    out << "FERTIG" << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 8 && args[1] == QLatin1String("--build-mysql"))
        return buildMysql(args);
    if (args.size() != 5) {
        QTextStream(stderr) << "Aufruf: fk_save_program <Datei> <Kennung> <Anzahl> <Wartezeit ms>\n";
        return 2;
    }
    const QString tag = args[2];
    const int saves = args[3].toInt();
    QTextStream out(stdout);

    Tdm dm(args[1]);
    Tlokal_settings ls(dm);
    ls.user = QStringLiteral("gast");
    ls.gruppe = QStringLiteral("sys1");
    try {
        // The start builds what is missing, as the window does; both may start at once.
        DB_Build(*ls.any_QY, ls.user, ls.gruppe);
        DbConnection &c = *dm.SQLite_UniConnection;
        c.disconnect();
        c.setBusyTimeoutMs(args[4].toInt());
        c.connect();
    } catch (const AppError &e) {
        out << "START\t" << e.message() << '\n';
        return 1;
    }

    AuftragLogic orders(ls);
    AuftragItemLogic items(ls);
    qint64 kunde = 0;
    qint64 auftrag = 0;
    const auto report = [&](const char *table, const QString &name, const std::function<void()> &save) {
        try {
            save();
            out << "OK\t" << table << '\t' << name << '\n';
        } catch (const AppError &e) {
            out << "FEHLER\t" << table << '\t' << name << '\t' << e.message() << '\n';
        }
        out.flush();
    };
    for (int i = 0; i < saves; ++i) {
        const QString name = tag + QStringLiteral("-") + QString::number(i);
        // An order needs a customer and an item an order: the first saved one of each.
        if (i % 3 == 0 || kunde == 0) {
            report("kunden", name, [&]() {
                DbQuery &any = *ls.any_QY;
                any.clearParams();
                insertFromValues(any, QStringLiteral("INSERT INTO ") + ls.KundenTabName,
                                 {QStringLiteral("name"), QStringLiteral("adresse"), QStringLiteral("adminOwner"),
                                  QStringLiteral("adminGruppe")},
                                 {name, QStringLiteral("Weg 1\r\n8000 Zürich"), ls.user, ls.gruppe},
                                 any.connection()->lastInsertIdTail());
                const qint64 id = any.asInteger(QStringLiteral("id"));
                any.close();
                kunde = id;
            });
        } else if (i % 3 == 1 || auftrag == 0) {
            report("auftraege", name, [&]() {
                AuftragDaten d = orders.neuerAuftragFuerKunde(kunde);
                d.auftragName = name;
                auftrag = orders.insertAuftrag(d);
            });
        } else {
            report("auftragItems", name, [&]() {
                AuftragItem item;
                item.auftragID = auftrag;
                item.name = name;
                item.einheit = QStringLiteral("Stk");
                item.menge = 2;
                item.preisProEinheit = Money(1250);
                AuftragItemLogic::berechnen(item, false);
                items.speichern(item);
            });
        }
    }
    return 0;
}
