#include "DiscImage.h"
