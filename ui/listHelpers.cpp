#include "ui/listHelpers.h"
