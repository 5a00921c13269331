#pragma once

#include <QString>

class Tdm;

// Connects the data module's server connection to the cloud database named in the company
// row of user (the profile's "DB" tab, read from the local file) and points the session
// queries at it. Answers false, changing nothing, when the row or one of its cloud settings
// is missing; raises "Cloud-Datenbank nicht erreichbar: …" when the server refuses.
bool verbindeGewaehlteCloud(Tdm &dm, const QString &user);
