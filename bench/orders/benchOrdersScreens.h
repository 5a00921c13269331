#pragma once

#include "orders/auftragListen.h"

#include <QList>
#include <QStringList>

#include <memory>

class QStackedWidget;
class TAuftrag_Frame;
class TauftragItem_Frame;
class Tlokal_settings;

// Both order screens on a session, hosted offscreen as the main window hosts them;
// questions are answered yes, messages collected (benchMeldungen). The actions are the
// screens' own handlers.
struct BenchScreens
{
    ~BenchScreens();
    void oeffnen(Tlokal_settings &ls, int orders);
    // The list button of the orders screen.
    void zeigeListe(AuftragListe liste);
    // The order picked in the list of all orders, as after a click on it (untimed set-up).
    void waehleAuftrag(qint64 id);
    // The items screen on the first order's second item; then its quantity saved.
    void itemWaehlen();
    void itemSpeichern(int menge);
    // A new item on the same order, saved as the items screen saves it.
    void neuesItemSpeichern(int menge);
    // The next order to invoice (done) or to finish (open), from the end of the list.
    qint64 naechster(bool rechnung);

    Tlokal_settings *ls = nullptr;
    std::unique_ptr<QStackedWidget> host;
    TAuftrag_Frame *auftraege = nullptr;
    TauftragItem_Frame *items = nullptr;
    qint64 naechsteRechnung = 0;
    qint64 naechsteErledigung = 0;
};
// The messages the screens showed since the last call.
QStringList benchMeldungen();

namespace benchmark {
class BenchmarkReporter;
}

// The orders sizes of the screen benchmarks: FK_BENCH_SIZES (comma separated), by default
// 10000,100000; add 1000000 for the million.
QList<int> screenBenchmarkSizes();
void registerScreenBenchmarks();
// Prints like the console reporter and keeps every figure for printScreenTable().
benchmark::BenchmarkReporter *screenReporter();
// Closes the screens' database and prints the table of all sizes.
void printScreenTable();
