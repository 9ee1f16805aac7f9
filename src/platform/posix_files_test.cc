#include "platform/native_files.h"
