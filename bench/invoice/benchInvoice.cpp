/*
 * Times invoice creation for one finished order with 30 items in a fresh SQLite file. BenchDb
 * builds the company settings, the order and its items once. Each iteration calls
 * RechnungErstellen. Then, outside the timed part, it applies the clause built for
 * rechnungErstellt to the same order, so the next iteration starts from the same state. After the
 * loop the invoice documents are built once, and only their PDF size is reported.
 */
#include "data/dataModul.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/orderFlags.h"
#include "data/schema.h"
#include "orders/rechnung.h"
#include "core/appError.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kItems = 30;

// params is a flat list of name and value pairs, e.g. {"A", address, "O", place} sets :A and :O. A
// trailing name without a value is skipped by the i + 1 < size test.
void exec(Tlokal_settings &ls, const QString &sql, const QVariantList &params = {})
{
    DbQuery &q = *ls.any_QY;
    q.setSql(sql);
    q.clearParams();
    for (int i = 0; i + 1 < params.size(); i += 2)
        q.setParam(params[i].toString(), params[i + 1]);
    q.execute();
}

// A company with a QR-IBAN and one finished order of 30 items in a fresh SQLite file.
struct BenchDb
{
    BenchDb()
    {
        // dir is declared before dm and ls, so it exists before the file is opened, and it is
        // destroyed after them, once the database is closed.
        dm = std::make_unique<Tdm>(dir.filePath(QStringLiteral("riDerirarore.sqlite3")));
        ls = std::make_unique<Tlokal_settings>(*dm);
        DB_Build(*ls->any_QY, ls->user, ls->gruppe);
        exec(*ls,
             QStringLiteral("UPDATE mandant SET adresse = :A, anschriftOrt = :O, IBAN = :I, QRIBAN = :Q, bank = :B, "
                            "konto = :K, kontoInhaber = :H, qrcode = 1"),
             {QStringLiteral("A"), QStringLiteral("Müller & Söhne AG\r\nBahnhofstrasse 12\r\n8001 Zürich"),
              QStringLiteral("O"), QStringLiteral("Zürich,"), QStringLiteral("I"),
              QStringLiteral("CH93 0076 2011 6238 5295 7"), QStringLiteral("Q"),
              QStringLiteral("CH44 3199 9123 0008 8901 2"), QStringLiteral("B"), QStringLiteral("Zürcher Kantonalbank"),
              QStringLiteral("K"), QStringLiteral("80-151-4"), QStringLiteral("H"), QStringLiteral("Müller & Söhne AG")});
        exec(*ls,
             QStringLiteral("INSERT INTO auftraege(auftragName, kundenName, kundenAdresse, kundenAnredeText, "
                            "kundenEndText, kundenGrussText, total, adminOwner, adminGruppe, rechnungNummerieren, "
                            "rechnungsNextNummer, auftragErledigt) VALUES('Badumbau', 'Luca D''Amico', :A, :AN, :E, :G, "
                            ":T, 'gast', 'sys1', 1, 42, 1); SELECT last_insert_rowid() as id"),
             {QStringLiteral("A"), QStringLiteral("Luca D'Amico\r\nSeeweg 3\r\n6003 Luzern"), QStringLiteral("AN"),
              QStringLiteral("Sehr geehrter Herr D'Amico\r\n\r\nWir erlauben uns zu verrechnen:"), QStringLiteral("E"),
              QStringLiteral("Zahlbar innert 30 Tagen."), QStringLiteral("G"), QStringLiteral("Freundliche Grüsse"),
              QStringLiteral("T"), QStringLiteral("8250.00")});
        auftragID = ls->any_QY->asInteger(QStringLiteral("id"));
        // 30 items of 2.5 h at 110.00 make 275.00 each and 8250.00 in all, the total given to the
        // order. istMitarbeiter alternates: 1 for odd positions, 0 for even ones.
        for (int i = 1; i <= kItems; ++i)
            exec(*ls,
                 QStringLiteral("INSERT INTO auftragItems(auftragID, name, einheit, preisProEinheit, istMitarbeiter, "
                                "menge, total) VALUES(:ID, :N, 'h', '110.00', :S, 2.5, '275.00')"),
                 {QStringLiteral("ID"), auftragID, QStringLiteral("N"), QStringLiteral("Position %1").arg(i), QStringLiteral("S"), i % 2});
    }

    QTemporaryDir dir;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<Tlokal_settings> ls;
    qint64 auftragID = 0;
};

void BM_RechnungErstellen30Items(benchmark::State &state)
{
    BenchDb db;
    Tlokal_settings &ls = *db.ls;
    for (auto _ : state) {
        // A failed creation ends the run with an error instead of timing the same failure again.
        if (!RechnungErstellen(ls, db.auftragID)) {
            state.SkipWithError("no invoice created");
            break;
        }
        state.PauseTiming();
        updateOrder(ls, flagClearClause(ls, QStringLiteral("rechnungErstellt")), QString::number(db.auftragID));
        state.ResumeTiming();
    }
    // Runs once after the timed loop, for today's date, only to report the size of the PDF.
    const RechnungDokumente d = rechnungDokumente(ls, db.auftragID, QDate::currentDate());
    state.counters["pdf_kB"] = double(d.pdf.size()) / 1024.0;
}
BENCHMARK(BM_RechnungErstellen30Items)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets QGuiApplication start without a display, unless the caller chose
    // a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    try {
        ::benchmark::RunSpecifiedBenchmarks();
    } catch (const AppError &e) {
        // An AppError that escapes a benchmark ends the run with exit code 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    ::benchmark::Shutdown();
    return 0;
}
