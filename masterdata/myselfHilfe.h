#pragma once

#include <QString>

// The fixed help documents of the company profile: one per tab ("Sie", "EMail", "Bank",
// "HTTP", "FTP", "DB", "Mahnungen" = 0..6) and the overview of the tab "Hilfe" (7).
class MyselfHilfe
{
public:
    static QString html(int tab);
};
