#pragma once

// The command line for scripts and cron jobs: "fakturo <verb> ARGS", run in the directory
// of the local database, without a window or display. Without arguments (or with Qt's own
// options) the window starts instead: then isCommandLine answers false.
bool isCommandLine(int argc, char *argv[]);
// Runs the verb; German messages on stderr, exit status 0 on success.
int runCommandLine(int argc, char *argv[]);
