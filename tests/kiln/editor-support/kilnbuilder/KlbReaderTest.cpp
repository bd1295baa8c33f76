#include "KlbTestSupport.h"
