#pragma once

#include <QString>

#include <functional>

class DbQuery;
class QObject;
class TmyControl;
class Tdm;

// The kinds of single-field edit.
enum TCallTyp { isWrong, isEdit, isMemo, isCheckBox, isSwitch, isComboBox, isComboEdit, isTime, isDate, isStringList };

using fakturoCallBack = std::function<void(const QString &str)>;
using TeditPartCallBack = std::function<void(QObject *obj, int feldID, TCallTyp aufrufObject)>;
using TeditPartCall = std::function<void(const QString &wasEdit, QObject *obj, TeditPartCallBack antwort,
                                         int feldID, const QString &titel1, const QString &titel2)>;
using TeditPartCallSql =
    std::function<void(DbQuery *qy, const QString &feldName, const QString &wasEdit, QObject *obj,
                       TeditPartCallBack antwort, int feldID, const QString &titel1, const QString &titel2)>;
// The shared Yes/No confirmation: returns at once; the continuation runs on "Yes" only.
using TconfirmCall =
    std::function<void(const QString &instruction, const QString &content, std::function<void()> onYes)>;

// The session state every screen works with.
class Tlokal_settings
{
public:
    // Takes the fixed handles and table names from the module; the eight switchable
    // list handles point at the SQLite variants until the database choice.
    explicit Tlokal_settings(Tdm &dm);

    // Points the eight list handles at the variants of the chosen database.
    void useDialect(bool cloud);
    // Re-runs the company query (mandant_QY) on the logged-in user's row and moves to it;
    // true when the user has a row.
    bool selectMandant();

    Tdm &dm;
    QString version = QStringLiteral("version1a");
    TmyControl *controlDB = nullptr;

    DbQuery *kunden_QY = nullptr;
    DbQuery *auftraegeZuItems_QY = nullptr;
    DbQuery *auftraegeVerwaltenAlle_QY = nullptr;
    DbQuery *auftraegeVerwaltenOffene_QY = nullptr;
    DbQuery *auftraegeVerwaltenOfferten_QY = nullptr;
    DbQuery *auftraegeVerwaltenLeere_QY = nullptr;
    DbQuery *auftraegeVerwaltenErledigte_QY = nullptr;
    DbQuery *auftragItem_QY = nullptr;
    DbQuery *tools_QY = nullptr;
    DbQuery *toolsTypen_QY = nullptr;
    DbQuery *einheiten_QY = nullptr;
    DbQuery *sprachen_QY = nullptr;
    DbQuery *mandant_QY = nullptr;
    DbQuery *user_QY = nullptr;
    DbQuery *gruppen_QY = nullptr;
    DbQuery *user2Gruppen_QY = nullptr;
    DbQuery *artefact_QY = nullptr;
    DbQuery *artefactTyp_QY = nullptr;
    DbQuery *artefactDelete_QY = nullptr;
    DbQuery *artefactInsert_QY = nullptr;
    DbQuery *any_QY = nullptr;
    DbQuery *any_QYUpdate = nullptr;

    QString KundenTabName = QStringLiteral("kunden");
    QString auftragTabName = QStringLiteral("auftraege");
    QString auftragItemTabName = QStringLiteral("auftragItems");
    QString toolsTabName = QStringLiteral("tools");
    QString toolsTypenTabName = QStringLiteral("toolsTypen");
    QString einheitenTabName = QStringLiteral("einheiten");
    QString sprachenTabName = QStringLiteral("sprachen");
    QString mandantTabName = QStringLiteral("mandant");
    QString userTabName = QStringLiteral("benutzer");
    QString gruppenTabName = QStringLiteral("gruppen");
    QString user2gruppenTabName = QStringLiteral("benutzer2Gruppen");
    QString artefactTabName = QStringLiteral("artefact");

    QString user = QStringLiteral("gast");
    QString gruppe = QStringLiteral("sys1");

    TconfirmCall TMSFMXTaskDialog1;
    TeditPartCall editCall;
    TeditPartCallSql editCallSQL;
    fakturoCallBack fakturoReturn;
    fakturoCallBack fakturoHeader;

    bool weAreInCloud = false;
    QString crlfC = QStringLiteral("\r\n");
    bool nonHtmlUser = false;
    bool easyEnter = false;
    bool helpSplitScreen = false;
    bool closeImmediate = false;
};
