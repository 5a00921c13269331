/*
 * Implements the orders-screen fixture. SetUp builds an AuftragWelt test database for the dialect
 * parameter and sets the session's HTML flag from the second parameter. It hosts the orders frame
 * and the single-field editor in one QStackedWidget. The session's confirm, header and edit
 * callbacks are routed into fixture fields: an edit request shows the editor and keeps the frame's
 * callback in `pending`, and the editor's answer switches back and runs it. The remaining helpers
 * move through the list and read an order's state from the test data.
 */
#include "tests/gui/orders/auftragFrameFixture.h"

#include "app/editPartFrame.h"
#include "data/dbQuery.h"
#include "gui/ui/confirmDialog.h"
#include "gui/ui/listHelpers.h"

#include <QAbstractButton>
#include <QListView>
#include <QPushButton>

std::string auftragFrameParamName(const ::testing::TestParamInfo<std::tuple<TestDb::Dialect, bool>> &info)
{
    // Test names read as the dialect's name plus "_Html" or "_Form", e.g. the SQLite case in HTML
    // mode ends in "_Html".
    return std::string(dialectName(std::get<0>(info.param))) + (std::get<1>(info.param) ? "_Html" : "_Form");
}

void AuftragFrameTest::SetUp()
{
    // ConfirmDialog keeps its auto answer, questions and hook in static state, so they are reset
    // here before each test.
    ConfirmDialog::setAutoAnswer(std::nullopt);
    ConfirmDialog::clearAsked();
    ConfirmDialog::setMessageHook([this](const QString &text) { messages << text; });
    w = std::make_unique<AuftragWelt>(std::get<0>(GetParam()));
    ls = w->db.ls.get();
    // Set before frame_Init so the frame starts in the mode under test.
    ls->nonHtmlUser = !htmlMode();

    host = std::make_unique<QStackedWidget>();
    frame = new TAuftrag_Frame(host.get());
    editor = new TeditPart_Frame(host.get());
    host->addWidget(frame);
    host->addWidget(editor);
    host->resize(900, 760);
    host->show();

    // The callbacks are installed before frame_Init and run, which receive the settings they live
    // in.
    ls->TMSFMXTaskDialog1 = ConfirmDialog::confirmCall(host.get());
    ls->fakturoHeader = [this](const QString &text) { header = text; };
    ls->editCall = [this](const QString &wasEdit, QObject *obj, TeditPartCallBack antwort, int feldID,
                          const QString &, const QString &titel2) {
        ++editRequests;
        lastEditTitel2 = titel2;
        pending = std::move(antwort);
        host->setCurrentWidget(editor);
        editor->runEdit(
            wasEdit, obj,
            [this](QObject *o, int id, TCallTyp kind) {
                host->setCurrentWidget(frame);
                // A copy is called because the callback can request the next edit, which reassigns
                // `pending` while it still runs; the new order's customer step followed by its
                // name step does this.
                const TeditPartCallBack call = pending;
                call(o, id, kind);
            },
            feldID);
    };
    frame->frame_Init(ls);
    frame->run(ls);
}

void AuftragFrameTest::TearDown()
{
    // The host, with the frame and editor it owns, goes before the world whose settings those
    // widgets hold.
    host.reset();
    w.reset();
    ConfirmDialog::setAutoAnswer(std::nullopt);
    ConfirmDialog::setMessageHook({});
}

void AuftragFrameTest::firma(const QString &iban)
{
    w->daten.firma(iban);
}

qint64 AuftragFrameTest::auftragMitItems(const QString &name)
{
    const qint64 id = w->auftrag(name);
    w->item(id, QStringLiteral("Sanitärinstallateur"), "110.00", 12, QStringLiteral("h"));
    w->item(id, QStringLiteral("Kupferrohr"), "185.00", 1);
    return id;
}

// Goes back at most six times until the start page shows, then presses the evaluation button for
// tag; tag counts from 1.
void AuftragFrameTest::liste(int tag)
{
    // Back to the start page the way the user goes: with the back button.
    for (int i = 0; i < 6 && frame->main_TC->currentWidget() != frame->sqlAuswahl_TI; ++i)
        frame->returnPressed();
    drueck(frame->auswerten_BTs.at(tag - 1));
}

// A linear scan of the listed rows by key; -1 when the order is not in the list.
int AuftragFrameTest::listRow(qint64 auftragID)
{
    for (int row = 0; row < listItemCount(frame->select_LV); ++row)
        if (listItemKey(frame->select_LV, row) == auftragID)
            return row;
    return -1;
}

void AuftragFrameTest::serie(int n)
{
    w->daten.auftraege(n, w->kunde(QStringLiteral("Massen AG")), QStringLiteral("Massen AG"), QStringLiteral("Serie"));
}

void AuftragFrameTest::oeffne(qint64 auftragID)
{
    const int row = listRow(auftragID);
    ASSERT_GE(row, 0) << "order " << auftragID << " not listed";
    // Picks the row and requires that the frame then has this order open.
    selectListItem(frame->select_LV, row, true);
    ASSERT_EQ(frame->auftragID(), auftragID);
}

void AuftragFrameTest::drueck(QAbstractButton *button)
{
    // A button the user could not see or use fails the test instead of being clicked anyway.
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    button->click();
}

bool AuftragFrameTest::editorOffen() const
{
    return host->currentWidget() == editor;
}

void AuftragFrameTest::editorOk()
{
    ASSERT_TRUE(editorOffen());
    editor->ok_BTClick();
}

QString AuftragFrameTest::zustand(qint64 auftragID)
{
    return w->daten.auftragZustand(auftragID);
}

qint64 AuftragFrameTest::dokumente(qint64 auftragID)
{
    return w->daten.anzahl(QStringLiteral("artefact"), auftragID);
}

QString AuftragFrameTest::spalte(qint64 auftragID, const char *column)
{
    return w->daten.auftragSpalte(auftragID, QLatin1String(column));
}
