#include "core/appError.h"
#include "data/dataModul.h"
#include "data/dbConnection.h"
#include "data/dbQuery.h"
#include "data/lokalSettings.h"
#include "data/schema.h"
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
#include <memory>

namespace {

constexpr int kInvoices = 100000;
constexpr int kPayments = 10000;
const QString kQrIban = QStringLiteral("CH4431999123000889012");

// One database and one bank file for the whole run, built on first use.
struct BenchDb
{
    BenchDb() : dm(dir.filePath(QStringLiteral("bench.sqlite3"))), ls(dm) { DB_Build(*ls.any_QY, ls.user, ls.gruppe); }
    QTemporaryDir dir;
    Tdm dm;
    Tlokal_settings ls;
    QString camt;
    bool gebaut = false;
};

// Invoices with QR references from their key, as the program stores them; every tenth
// invoice is paid. The file pays every tenth invoice from key 5 on: some exactly, some in
// part, some twice over, and some of them were paid before.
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
                     "rechnungBezahlt, total, adminOwner, adminGruppe) VALUES(?, ?, 'Anna Keller', 1, ?, ?, ?, "
                     "'gast', 'sys1')"));
        if (!bereit)
            throw AppError(q.lastError().text());
        for (int id = 1; id <= kInvoices; ++id) {
            bill.amountRappen = 10000 + id % 1000;
            bill.reference = qrReference(QString::number(id));
            bill.unstructuredMessage = QStringLiteral("Rechnung ") + QString::number(id);
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("Auftrag ") + QString::number(id));
            q.addBindValue(buildPayload(bill));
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
            const int id = i % 13 == 0 ? 10 * (i + 1) : 5 + i * 10;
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
    std::fprintf(stderr, "built %d invoices and a %.1f MB file with %d payments in %.1f s\n", kInvoices,
                 xml.size() / 1048576.0, kPayments, timer.elapsed() / 1000.0);
}

BenchDb &db()
{
    static BenchDb b;
    if (!b.gebaut) {
        build(b);
        b.gebaut = true;
    }
    return b;
}

void BM_CamtLesen(benchmark::State &state)
{
    BenchDb &b = db();
    for (auto _ : state) {
        const CamtDatei d = readCamtFile(b.camt);
        benchmark::DoNotOptimize(d.zahlungen.size());
    }
}
BENCHMARK(BM_CamtLesen)->Unit(benchmark::kMillisecond);

void BM_RechnungsIndex(benchmark::State &state)
{
    BenchDb &b = db();
    for (auto _ : state) {
        const RechnungsIndex index = rechnungsIndex(b.ls);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_RechnungsIndex)->Unit(benchmark::kMillisecond);

// The index as an import builds it: only the invoices the file refers to are kept.
void BM_RechnungsIndexFuerDatei(benchmark::State &state)
{
    BenchDb &b = db();
    const CamtDatei d = readCamtFile(b.camt);
    for (auto _ : state) {
        const RechnungsIndex index = rechnungsIndex(b.ls, &d);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_RechnungsIndexFuerDatei)->Unit(benchmark::kMillisecond);

void BM_Abgleichen(benchmark::State &state)
{
    BenchDb &b = db();
    const CamtDatei d = readCamtFile(b.camt);
    const RechnungsIndex index = rechnungsIndex(b.ls);
    for (auto _ : state) {
        const QList<ZahlungsZeile> zeilen = zahlungenAbgleichen(d, index);
        benchmark::DoNotOptimize(zeilen.size());
    }
}
BENCHMARK(BM_Abgleichen)->Unit(benchmark::kMillisecond);

// What the user waits for until the table shows: file, index and matching.
void BM_EinlesenBisZurTabelle(benchmark::State &state)
{
    BenchDb &b = db();
    for (auto _ : state) {
        const QList<ZahlungsZeile> zeilen = zahlungenAbgleichen(b.ls, readCamtFile(b.camt));
        benchmark::DoNotOptimize(zeilen.size());
    }
}
BENCHMARK(BM_EinlesenBisZurTabelle)->Unit(benchmark::kMillisecond);

// Marking the matched invoices in one transaction; the marks are undone between runs.
void BM_Verbuchen(benchmark::State &state)
{
    BenchDb &b = db();
    const QList<ZahlungsZeile> zeilen = zahlungenAbgleichen(b.ls, readCamtFile(b.camt));
    int markiert = 0;
    for (auto _ : state) {
        markiert = zahlungenVerbuchen(b.ls, zeilen);
        state.PauseTiming();
        QSqlQuery q(b.dm.SQLite_UniConnection->database());
        if (!q.exec(QStringLiteral("UPDATE auftraege SET rechnungBezahlt = 0, rechnungBezahltAm = NULL "
                                   "WHERE rechnungBezahltAm = '2026-03-12'")))
            throw AppError(q.lastError().text());
        state.ResumeTiming();
    }
    state.counters["markiert"] = markiert;
}
BENCHMARK(BM_Verbuchen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
