#pragma once

#include <QString>

// What the start finds at the place of the local database file. Checked before anything
// opens the file for writing: a damaged file must not be made worse, and a file another
// program holds must not keep the window from appearing.
struct LocalFileCheck
{
    enum class State {
        Ok,           // usable, or missing and creatable
        ReadOnly,     // readable, but the file or its folder is write-protected: data can only be shown
        WriteProtected, // write-protected so that not even reading works (a WAL file needs its index)
        InUse,        // another program holds it; a later try may work
        Damaged,      // quick_check failed
        NotADatabase, // a file of another kind
        IsDirectory,  // a folder in place of the file
        CannotOpen,   // missing and not creatable, or not readable
    };

    State state = State::Ok;
    // The German message for the user, naming the file; empty when Ok.
    QString message;

    bool usable() const { return state == State::Ok || state == State::ReadOnly; }

    // busyMs: how long to wait for another program's lock before calling the file in use.
    static LocalFileCheck check(const QString &path, int busyMs = 500);
};
