#pragma once

#include "core/appError.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

// The message of the AppError the call raises; empty when it raises none.
inline QString fehlerVon(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

// Sets (or with an empty value removes) one environment variable for as long as it
// lives, and restores what was there before.
class Umgebung
{
public:
    Umgebung(const char *name, const QByteArray &wert) : m_name(name), m_hatte(qEnvironmentVariableIsSet(name))
    {
        m_vorher = qgetenv(name);
        if (wert.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, wert);
    }
    ~Umgebung()
    {
        if (m_hatte)
            qputenv(m_name, m_vorher);
        else
            qunsetenv(m_name);
    }
    Umgebung(const Umgebung &) = delete;
    Umgebung &operator=(const Umgebung &) = delete;

private:
    const char *m_name;
    bool m_hatte;
    QByteArray m_vorher;
};
