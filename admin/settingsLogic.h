#pragma once

#include <QString>

class DbQuery;
class Tlokal_settings;

// What the settings screen decides without widgets: which backup channels the company
// record can serve, the summary shown beside the channel buttons, and the switches
// written to the session and the control store at once.
class SettingsLogic
{
public:
    struct Channels
    {
        bool ftp = false;
        bool db = false;
        bool email = false;
        QString html;  // the summary: FTP, Datenbank, EMail
    };

    // From the current row of the company query; no row: nothing available.
    static Channels channels(const DbQuery *mandant);

    // Switch tag 1..4 set to on: the session flag follows and the control store keeps it.
    // A store that refuses the value throws (AppError) and leaves the flag as it was, so the
    // screen never shows a choice the next start would not know.
    static void setSwitch(Tlokal_settings &ls, int tag, bool on);
    static bool switchValue(const Tlokal_settings &ls, int tag);
    static QString switchKey(int tag);
};
