#include "ui/dbBinding.h"
