/*
 * Returns the FK_VERSION macro, which the build must define, as a QString.
 */
#include "app/version.h"

QString fakturoVersion()
{
    return QStringLiteral(FK_VERSION);
}
