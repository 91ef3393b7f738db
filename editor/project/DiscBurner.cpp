#include "DiscBurner.h"
