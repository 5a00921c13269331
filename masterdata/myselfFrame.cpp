#include "masterdata/myselfFrame.h"
