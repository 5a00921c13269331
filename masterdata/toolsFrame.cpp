#include "masterdata/toolsFrame.h"
