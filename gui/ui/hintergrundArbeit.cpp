/*
 * Runs the work on a new QThread and hands its outcome back through the thread's finished signal.
 */
#include "gui/ui/hintergrundArbeit.h"

#include "core/appError.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>

#include <memory>

void imHintergrund(QObject *context, std::function<void()> arbeit, std::function<void(const QString &fehler)> fertig)
{
    // Shared by the worker, which writes an error text, and the finished slot, which reads it
    // after the thread has ended. It stays empty when nothing was thrown.
    auto fehler = std::make_shared<QString>();
    QThread *thread = QThread::create([arbeit = std::move(arbeit), fehler]() {
        try {
            arbeit();
        } catch (const AppError &e) {
            *fehler = e.message();
        } catch (const std::exception &e) {
            *fehler = QString::fromLocal8Bit(e.what());
        } catch (...) {
            *fehler = QStringLiteral("Unbekannter Fehler");
        }
    });
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QObject::connect(thread, &QThread::finished, thread, []() { QGuiApplication::restoreOverrideCursor(); });
    // Queued to the thread of context. The connection ends with context, so fertig is then
    // skipped.
    QObject::connect(thread, &QThread::finished, context, [fertig = std::move(fertig), fehler]() { fertig(*fehler); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
