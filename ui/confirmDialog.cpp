#include "ui/confirmDialog.h"
