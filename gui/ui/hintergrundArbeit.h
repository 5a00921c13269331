#pragma once

#include <QString>

#include <functional>

class QObject;

// Runs work that waits on a server (a mail, a transfer) on a worker thread, so that the
// window stays repainted; a wait cursor shows that it is busy. The work must not touch
// widgets or the database connections of the window's thread. fertig runs afterwards on
// the thread of context with the AppError text of the work (empty when it succeeded);
// it does not run when context is gone by then.
void imHintergrund(QObject *context, std::function<void()> arbeit, std::function<void(const QString &fehler)> fertig);
