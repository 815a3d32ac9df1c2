#include "core/files/Store.h"
