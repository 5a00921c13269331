#pragma once

#include "gui/orders/auftragFrame.h"
#include "tests/orders/auftragTestDb.h"

#include <QStackedWidget>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

class QAbstractButton;
class TeditPart_Frame;

// The orders screen on a built database of either dialect, in HTML or form mode, hosted
// beside the real single-field editor the way the main window hosts both: an edit request
// shows the editor, its answer returns to the screen. Messages and questions go to the test.
class AuftragFrameTest : public ::testing::TestWithParam<std::tuple<TestDb::Dialect, bool>>
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool htmlMode() const { return std::get<1>(GetParam()); }
    // The company of the session user, ready for invoices (an empty IBAN refuses them).
    void firma(const QString &iban = QStringLiteral("CH93 0076 2011 6238 5295 7"));
    // An order with two items (staff and material); total 1505.00.
    qint64 auftragMitItems(const QString &name);

    void liste(int tag);
    int listRow(qint64 auftragID);
    // n open orders named "Serie" (no items), after those made so far.
    void serie(int n);
    void oeffne(qint64 auftragID);
    // A press of a button the user can see and use.
    void drueck(QAbstractButton *button);
    bool editorOffen() const;
    void editorOk();

    // The lifecycle columns and the documents of an order, as one comparable text.
    QString zustand(qint64 auftragID);
    qint64 dokumente(qint64 auftragID);
    QString spalte(qint64 auftragID, const char *column);

    std::unique_ptr<AuftragWelt> w;
    Tlokal_settings *ls = nullptr;
    std::unique_ptr<QStackedWidget> host;
    TAuftrag_Frame *frame = nullptr;
    TeditPart_Frame *editor = nullptr;
    TeditPartCallBack pending;
    QStringList messages;
    QString header;
    int editRequests = 0;
    QString lastEditTitel2;
};

std::string auftragFrameParamName(const ::testing::TestParamInfo<std::tuple<TestDb::Dialect, bool>> &info);
