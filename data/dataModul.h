#pragma once

#include "data/dbConnection.h"
#include "data/dbQuery.h"

#include <QString>

#include <memory>
#include <vector>

// The data module: both connections and every named query of the program. All
// queries start on the local SQLite connection; the database choice moves those with
// tag 0 (everything but the control store's query) to the chosen connection.
class Tdm
{
public:
    explicit Tdm(const QString &sqliteFile = QStringLiteral("riDerirarore.sqlite3"));
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    DbConnection *SQLite_UniConnection;
    DbConnection *MYSQL_UniConnection;

    DbQuery *gruppen_QY;
    DbQuery *any_QY;
    DbQuery *user_QY;
    DbQuery *kunden_QY_SQLite;
    DbQuery *auftraegeZuItems_QY_SQLite;
    DbQuery *user2gruppen_QY;
    DbQuery *benutzer_QY;
    DbQuery *tools_QY;
    DbQuery *auftragItem_QY_SQLite;
    DbQuery *mymandant_QY;
    DbQuery *auftraegeVerwalten_Alle_QY_SQLite;
    DbQuery *einheiten_QY;
    DbQuery *toolsTypen_QY;
    DbQuery *auftraegeVerwalten_Offen_QY_SQLite;
    DbQuery *auftraegeVerwalten_Erledigt_QY_SQLite;
    DbQuery *auftraegeVerwalten_Offerten_QY_SQLite;
    DbQuery *auftraegeVerwalten_Leere_QY_SQLite;
    DbQuery *sprachen_QY;
    DbQuery *controlDB_QY;
    DbQuery *auftragItem_QY_MYSQL;
    DbQuery *auftraegeZuItems_QY_MYSQL;
    DbQuery *auftraegeVerwalten_Alle_QY_MYSQL;
    DbQuery *auftraegeVerwalten_Offen_QY_MYSQL;
    DbQuery *auftraegeVerwalten_Erledigt_QY_MYSQL;
    DbQuery *auftraegeVerwalten_Offerten_QY_MYSQL;
    DbQuery *auftraegeVerwalten_Leere_QY_MYSQL;
    DbQuery *any_QYUpdate;
    DbQuery *kunden_QY_MYSQL;
    DbQuery *artefact_QY;
    DbQuery *artefactInsert_QY;
    DbQuery *artefactDelete_QY;
    DbQuery *artefactTyp_QY;

    // Every query, in the order of the module.
    const std::vector<DbQuery *> &queries() const { return m_queries; }
    // A query by its name; nullptr when there is none.
    DbQuery *query(const QString &name) const;

private:
    DbQuery *add(const QString &name, int tag = 0);

    std::unique_ptr<DbConnection> m_sqlite;
    std::unique_ptr<DbConnection> m_mysql;
    std::vector<std::unique_ptr<DbQuery>> m_owned;
    std::vector<DbQuery *> m_queries;
};
