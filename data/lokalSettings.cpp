/*
 * Builds the session settings from the data module: the query handles that serve both databases
 * are copied once, and useDialect points the eight list handles at the SQLite or MySQL variants,
 * starting with SQLite. selectMandant reloads the company row for the user currently set.
 */
#include "data/lokalSettings.h"

#include "data/dataModul.h"
#include "data/dbQuery.h"

Tlokal_settings::Tlokal_settings(Tdm &module) : dm(module)
{
    tools_QY = dm.tools_QY;
    toolsTypen_QY = dm.toolsTypen_QY;
    einheiten_QY = dm.einheiten_QY;
    sprachen_QY = dm.sprachen_QY;
    mandant_QY = dm.mymandant_QY;
    user_QY = dm.user_QY;
    gruppen_QY = dm.gruppen_QY;
    user2Gruppen_QY = dm.user2gruppen_QY;
    artefact_QY = dm.artefact_QY;
    artefactTyp_QY = dm.artefactTyp_QY;
    artefactDelete_QY = dm.artefactDelete_QY;
    artefactInsert_QY = dm.artefactInsert_QY;
    any_QY = dm.any_QY;
    any_QYUpdate = dm.any_QYUpdate;
    useDialect(false);
}

void Tlokal_settings::useDialect(bool cloud)
{
    // Only the pointers change; no query is closed or run, so each handle shows whatever its
    // target query last held.
    kunden_QY = cloud ? dm.kunden_QY_MYSQL : dm.kunden_QY_SQLite;
    auftraegeZuItems_QY = cloud ? dm.auftraegeZuItems_QY_MYSQL : dm.auftraegeZuItems_QY_SQLite;
    auftraegeVerwaltenAlle_QY = cloud ? dm.auftraegeVerwalten_Alle_QY_MYSQL : dm.auftraegeVerwalten_Alle_QY_SQLite;
    auftraegeVerwaltenOffene_QY = cloud ? dm.auftraegeVerwalten_Offen_QY_MYSQL : dm.auftraegeVerwalten_Offen_QY_SQLite;
    auftraegeVerwaltenOfferten_QY =
        cloud ? dm.auftraegeVerwalten_Offerten_QY_MYSQL : dm.auftraegeVerwalten_Offerten_QY_SQLite;
    auftraegeVerwaltenLeere_QY = cloud ? dm.auftraegeVerwalten_Leere_QY_MYSQL : dm.auftraegeVerwalten_Leere_QY_SQLite;
    auftraegeVerwaltenErledigte_QY =
        cloud ? dm.auftraegeVerwalten_Erledigt_QY_MYSQL : dm.auftraegeVerwalten_Erledigt_QY_SQLite;
    auftragItem_QY = cloud ? dm.auftragItem_QY_MYSQL : dm.auftragItem_QY_SQLite;
}

bool Tlokal_settings::selectMandant()
{
    mandant_QY->close();
    // The text and parameters are replaced each time, so earlier parameters cannot leak into the
    // lookup.
    mandant_QY->setSql(QStringLiteral("SELECT * FROM ") + mandantTabName + QStringLiteral(" where user = :user ;"));
    mandant_QY->clearParams();
    mandant_QY->setString(QStringLiteral("user"), user);
    mandant_QY->execute();
    // false when the user has no row.
    return mandant_QY->first();
}
