#include "dsp/FXLimiter.h"
