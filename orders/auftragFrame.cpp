#include "orders/auftragFrame.h"
