#pragma once

#include <QString>

#include <stdexcept>

// The one exception type of the program: it carries the German text that the screen
// shows in a message box or status label.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};
