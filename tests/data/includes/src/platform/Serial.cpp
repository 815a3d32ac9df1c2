#include "platform/Serial.h"
#include "print/Page.h"
