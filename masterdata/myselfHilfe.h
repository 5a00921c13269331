#pragma once

#include <QString>

// The fixed help documents of the company profile: one per tab ("Sie", "EMail", "Bank",
// "HTTP", "FTP", "DB" = 0..5) and the overview of the tab "Hilfe" (6).
class MyselfHilfe
{
public:
    static QString html(int tab);
};
