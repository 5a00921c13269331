// Named in the sample's list of exceptions, but part of a window: refused all the same.
#include <QLabel>

const char *const s = "DELETE FROM kunden WHERE kundenID = :id";
