#include "platform/case_insensitive_lookup.h"
