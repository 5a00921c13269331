#include "masterdata/kundenFrame.h"
