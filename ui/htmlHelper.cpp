#include "ui/htmlHelper.h"
