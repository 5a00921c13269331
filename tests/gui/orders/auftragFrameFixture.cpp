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
    return std::string(dialectName(std::get<0>(info.param))) + (std::get<1>(info.param) ? "_Html" : "_Form");
}

void AuftragFrameTest::SetUp()
{
    ConfirmDialog::setAutoAnswer(std::nullopt);
    ConfirmDialog::clearAsked();
    ConfirmDialog::setMessageHook([this](const QString &text) { messages << text; });
    w = std::make_unique<AuftragWelt>(std::get<0>(GetParam()));
    ls = w->db.ls.get();
    ls->nonHtmlUser = !htmlMode();

    host = std::make_unique<QStackedWidget>();
    frame = new TAuftrag_Frame(host.get());
    editor = new TeditPart_Frame(host.get());
    host->addWidget(frame);
    host->addWidget(editor);
    host->resize(900, 760);
    host->show();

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
    host.reset();
    w.reset();
    ConfirmDialog::setAutoAnswer(std::nullopt);
    ConfirmDialog::setMessageHook({});
}

void AuftragFrameTest::firma(const QString &iban)
{
    w->db.exec(QStringLiteral("UPDATE mandant SET adresse = :A, anschriftOrt = :O, IBAN = :I, QRIBAN = '', bank = :B, "
                              "konto = :K, kontoInhaber = :H, email = :E WHERE user = :U"),
               {QStringLiteral("A"), QStringLiteral("Müller & Söhne AG\r\nBahnhofstrasse 12\r\n8001 Zürich"),
                QStringLiteral("O"), QStringLiteral("Zürich,"), QStringLiteral("I"), iban, QStringLiteral("B"),
                QStringLiteral("Zürcher Kantonalbank"), QStringLiteral("K"), QStringLiteral("80-151-4"),
                QStringLiteral("H"), QStringLiteral("Müller & Söhne AG"), QStringLiteral("E"),
                QStringLiteral("buero@mueller.ch"), QStringLiteral("U"), ls->user});
}

qint64 AuftragFrameTest::auftragMitItems(const QString &name)
{
    const qint64 id = w->auftrag(name);
    w->item(id, QStringLiteral("Sanitärinstallateur"), "110.00", 12, QStringLiteral("h"));
    w->item(id, QStringLiteral("Kupferrohr"), "185.00", 1);
    return id;
}

void AuftragFrameTest::liste(int tag)
{
    // Back to the start page the way the user goes: with the back button.
    for (int i = 0; i < 6 && frame->main_TC->currentWidget() != frame->sqlAuswahl_TI; ++i)
        frame->returnPressed();
    drueck(frame->auswerten_BTs.at(tag - 1));
}

int AuftragFrameTest::listRow(qint64 auftragID)
{
    for (int row = 0; row < listItemCount(frame->select_LV); ++row)
        if (listItemKey(frame->select_LV, row) == auftragID)
            return row;
    return -1;
}

void AuftragFrameTest::serie(int n)
{
    const qint64 kunde = w->kunde(QStringLiteral("Massen AG"));
    for (int i = 0; i < n; ++i)
        w->db.exec(QStringLiteral("INSERT INTO auftraege(auftragName, kundenID, kundenName, adminOwner, adminGruppe) "
                                  "VALUES('Serie', :K, 'Massen AG', :U, 'sys1')"),
                   {QStringLiteral("K"), kunde, QStringLiteral("U"), ls->user});
}

void AuftragFrameTest::oeffne(qint64 auftragID)
{
    const int row = listRow(auftragID);
    ASSERT_GE(row, 0) << "order " << auftragID << " not listed";
    selectListItem(frame->select_LV, row, true);
    ASSERT_EQ(frame->auftragID(), auftragID);
}

void AuftragFrameTest::drueck(QAbstractButton *button)
{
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
    DbQuery q(QStringLiteral("zustand"), ls->any_QY->connection());
    q.setSql(QStringLiteral("SELECT istOfferte, auftragErledigt, auftragErledigtAm, auftragErledigtVon, rechnungErstellt, "
                            "rechnungErstelltAm, rechnungErstelltVon, rechnungQRCodeText, rechnungVerschickt, "
                            "rechnungBezahlt, rechnungBezahltAm, auftragAbgeschlossen, auftragAbgeschlossenAm "
                            "FROM auftraege WHERE auftragID = :ID"));
    q.setInteger(QStringLiteral("ID"), auftragID);
    q.open();
    QString s;
    for (const DbField &f : q.fields())
        s += f.name + QLatin1Char('=') + q.asString(f.name) + QLatin1Char('\n');
    q.setSql(QStringLiteral("SELECT artefactID, artefactTyp FROM artefact ORDER BY artefactID"));
    q.open();
    for (bool row = !q.eof(); row; row = q.next())
        s += q.asString(QStringLiteral("artefactID")) + QLatin1Char(' ') + q.asString(QStringLiteral("artefactTyp"))
             + QLatin1Char('\n');
    return s;
}

qint64 AuftragFrameTest::dokumente(qint64 auftragID)
{
    return w->anzahl(QStringLiteral("SELECT count(*) FROM artefact WHERE artefactTabOwnerID = ")
                     + QString::number(auftragID));
}

QString AuftragFrameTest::spalte(qint64 auftragID, const char *column)
{
    return w->db
        .scalar(QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM auftraege WHERE auftragID = ")
                + QString::number(auftragID))
        .toString();
}
