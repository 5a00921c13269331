#include "orders/auftragItemFrame.h"
