#include "ui/widgetTexts.h"
