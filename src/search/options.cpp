// The option values, at their defaults until "setoption" changes them.
#include "search/options.h"

EngineOptions engineOptions = DefaultEngineOptions;
