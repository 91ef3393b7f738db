#include "DiscPage.h"
