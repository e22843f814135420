// The package's classes that are still wholly inline live in their headers.
#include "tramec/zdataset_log.h"
