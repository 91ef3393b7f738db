#include "DiscBurnDialog.h"
