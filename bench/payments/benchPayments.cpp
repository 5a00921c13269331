#include "core/appError.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
#include "data/zahlungsReferenz.h"
#include "payments/camtReader.h"
#include "payments/zahlungsAbgleich.h"
#include "qrbill/qrBillData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kPayments = 10000;
const QString kQrIban = QStringLiteral("CH4431999123000889012");

// One database and one bank file per size, built on first use and kept for the run.
struct BenchDb
{
    explicit BenchDb(int n) : rechnungen(n), dm(dir.filePath(QStringLiteral("bench.sqlite3"))), ls(dm)
    {
        DB_Build(*ls.any_QY, ls.user, ls.gruppe);
    }
    int rechnungen;
    QTemporaryDir dir;
    Tdm dm;
    Tlokal_settings ls;
    QString camt;
};

// The invoices the file pays: spread over the whole table, so that a bigger database is
// not helped by a file that only touches its first pages.
int bezahlteRechnung(int i, int rechnungen)
{
    return 1 + (i * (rechnungen / kPayments) + i % 3) % rechnungen;
}

// Invoices with QR references from their key, stored as the program stores them (payload
// and reference column); every tenth invoice is paid. The file pays 10,000 of them: some
// exactly, some in part, some twice over, and some of them were paid before.
void build(BenchDb &b)
{
    QElapsedTimer timer;
    timer.start();

    QrBillData bill;
    bill.iban = kQrIban;
    bill.creditor = parseAddress(QStringLiteral("Muster Sanitär AG\nBahnhofstrasse 12\n8001 Zürich"));
    bill.debtor = parseAddress(QStringLiteral("Anna Keller\nSeeweg 3\n6003 Luzern"));
    bill.referenceType = QStringLiteral("QRR");

    DbConnection &c = *b.dm.SQLite_UniConnection;
    {
        DbTransaction tx(c);
        QSqlQuery q(c.database());
        const bool bereit = q.prepare(QStringLiteral(
            "INSERT INTO auftraege(auftragID, auftragName, kundenName, rechnungErstellt, rechnungQRCodeText, "
            "zahlungsReferenz, rechnungBezahlt, total, adminOwner, adminGruppe) VALUES(?, ?, 'Anna Keller', 1, ?, ?, "
            "?, ?, 'gast', 'sys1')"));
        if (!bereit)
            throw AppError(q.lastError().text());
        // The program's payload once, then only amount, reference and message change: a
        // million payloads built one by one would cost more than the whole benchmark.
        bill.amountRappen = 12345;
        bill.reference = QStringLiteral("@REF@");
        bill.unstructuredMessage = QStringLiteral("@NACHRICHT@");
        const QString vorlage = buildPayload(bill);
        for (int id = 1; id <= b.rechnungen; ++id) {
            bill.amountRappen = 10000 + id % 1000;
            QString payload = vorlage;
            payload.replace(QStringLiteral("123.45"), formatQrAmount(bill.amountRappen).remove(QLatin1Char(' ')));
            payload.replace(QStringLiteral("@REF@"), qrReference(QString::number(id)));
            payload.replace(QStringLiteral("@NACHRICHT@"), QStringLiteral("Rechnung ") + QString::number(id));
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("Auftrag ") + QString::number(id));
            q.addBindValue(payload);
            q.addBindValue(zahlungsReferenzAusPayload(payload));
            q.addBindValue(id % 10 == 0 ? 1 : 0);
            q.addBindValue(formatQrAmount(bill.amountRappen).remove(QLatin1Char(' ')));
            if (!q.exec())
                throw AppError(q.lastError().text());
        }
        tx.commit();
    }

    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.08\">\n"
                     "<BkToCstmrDbtCdtNtfctn><GrpHdr><MsgId>BENCH</MsgId></GrpHdr>\n<Ntfctn>\n"
                     "<Acct><Id><IBAN>CH4431999123000889012</IBAN></Id></Acct>\n";
    for (int n = 0; n < kPayments; n += 100) {
        xml += "<Ntry><Amt Ccy=\"CHF\">0</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>"
               "<BookgDt><Dt>2026-03-12</Dt></BookgDt><NtryDtls><Btch><NbOfTxs>100</NbOfTxs></Btch>\n";
        for (int i = n; i < n + 100; ++i) {
            const int id = i % 13 == 0 ? bezahlteRechnung(i - 1 < 0 ? 0 : i - 1, b.rechnungen)
                                       : bezahlteRechnung(i, b.rechnungen);
            const qint64 rappen = 10000 + id % 1000 + (i % 7 == 0 ? -500 : i % 11 == 0 ? 300 : 0);
            xml += "<TxDtls><Refs><AcctSvcrRef>B/" + QByteArray::number(i) + "</AcctSvcrRef></Refs><Amt Ccy=\"CHF\">"
                   + formatQrAmount(rappen).remove(QLatin1Char(' ')).toUtf8()
                   + "</Amt><CdtDbtInd>CRDT</CdtDbtInd><RltdPties><Dbtr><Pty><Nm>Kunde "
                   + QByteArray::number(id)
                   + "</Nm></Pty></Dbtr></RltdPties><RmtInf><Strd><CdtrRefInf><Tp><CdOrPrtry><Prtry>QRR</Prtry>"
                     "</CdOrPrtry></Tp><Ref>"
                   + qrReference(QString::number(id)).toUtf8() + "</Ref></CdtrRefInf></Strd></RmtInf></TxDtls>\n";
        }
        xml += "</NtryDtls></Ntry>\n";
    }
    xml += "</Ntfctn></BkToCstmrDbtCdtNtfctn></Document>\n";
    b.camt = b.dir.filePath(QStringLiteral("camt054.xml"));
    QFile f(b.camt);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
        throw AppError(QStringLiteral("Bankdatei nicht geschrieben"));
    std::fprintf(stderr, "built %d invoices and a %.1f MB file with %d payments in %.1f s\n", b.rechnungen,
                 xml.size() / 1048576.0, kPayments, timer.elapsed() / 1000.0);
}

// Emptied before main returns: a database closed after the application object is gone
// crashes the process at its end.
std::map<int, std::unique_ptr<BenchDb>> dbs;

BenchDb &db(int rechnungen)
{
    std::unique_ptr<BenchDb> &b = dbs[rechnungen];
    if (!b) {
        // One database at a time: a million invoices fill the temporary directory.
        dbs.clear();
        auto neu = std::make_unique<BenchDb>(rechnungen);
        build(*neu);
        dbs[rechnungen] = std::move(neu);
    }
    return *dbs[rechnungen];
}

void BM_CamtLesen(benchmark::State &state)
{
    BenchDb &b = db(int(state.range(0)));
    for (auto _ : state) {
        const CamtDatei d = readCamtFile(b.camt);
        benchmark::DoNotOptimize(d.zahlungen.size());
    }
}
BENCHMARK(BM_CamtLesen)->Arg(10000)->Unit(benchmark::kMillisecond);

// The invoices and payments the file refers to, found through the reference column.
void BM_RechnungenDerDatei(benchmark::State &state)
{
    BenchDb &b = db(int(state.range(0)));
    const CamtDatei d = readCamtFile(b.camt);
    for (auto _ : state) {
        const RechnungsIndex index = rechnungsIndex(b.ls, d);
        benchmark::DoNotOptimize(bisherigeZahlungen(b.ls, index).zahlungen.size());
    }
}

// What the user waits for until the table shows: file, look-up and matching.
void BM_EinlesenBisZurTabelle(benchmark::State &state)
{
    BenchDb &b = db(int(state.range(0)));
    for (auto _ : state) {
        const QList<ZahlungsZeile> zeilen = zahlungenAbgleichen(b.ls, readCamtFile(b.camt));
        benchmark::DoNotOptimize(zeilen.size());
    }
}

// Keeping the payments and marking the invoices in one transaction; undone between runs.
void BM_Verbuchen(benchmark::State &state)
{
    BenchDb &b = db(int(state.range(0)));
    const QList<ZahlungsZeile> zeilen = zahlungenAbgleichen(b.ls, readCamtFile(b.camt));
    int markiert = 0;
    for (auto _ : state) {
        markiert = zahlungenVerbuchen(b.ls, zeilen, b.camt);
        state.PauseTiming();
        QSqlQuery q(b.dm.SQLite_UniConnection->database());
        if (!q.exec(QStringLiteral("UPDATE auftraege SET rechnungBezahlt = 0, rechnungBezahltAm = NULL "
                                   "WHERE rechnungBezahltAm = '2026-03-12'"))
            || !q.exec(QStringLiteral("DELETE FROM zahlungen")))
            throw AppError(q.lastError().text());
        state.ResumeTiming();
    }
    state.counters["markiert"] = markiert;
}

// Sizes in this order so that each database is built once.
void groessen()
{
    for (const int n : {10000, 100000, 1000000}) {
        benchmark::RegisterBenchmark("BM_RechnungenDerDatei", BM_RechnungenDerDatei)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_EinlesenBisZurTabelle", BM_EinlesenBisZurTabelle)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_Verbuchen", BM_Verbuchen)->Arg(n)->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    groessen();
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        dbs.clear();
        return 1;
    }
    benchmark::Shutdown();
    dbs.clear();
    return 0;
}
