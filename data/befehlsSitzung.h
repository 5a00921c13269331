#pragma once

#include <QString>

#include <memory>

class Tdm;
class Tlokal_settings;

// The database a command run from cron works on, as the program itself would open it: the
// local file in the current directory, or the cloud when the program was switched to it.
// The user and group are the ones the program last logged in with. A missing local file is
// refused (it would be created empty: the program runs in another directory), and so is a
// chosen cloud that is not set up; both with AppError in German. The schema is brought up
// to date as at start-up.
class BefehlsSitzung
{
public:
    BefehlsSitzung();
    ~BefehlsSitzung();
    BefehlsSitzung(const BefehlsSitzung &) = delete;
    BefehlsSitzung &operator=(const BefehlsSitzung &) = delete;

    Tlokal_settings &ls() { return *m_ls; }

    static QString datenbankDatei();

private:
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<Tlokal_settings> m_ls;
};
