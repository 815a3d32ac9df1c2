#include "cli/Verb.h"
#include "print/Out.h"
#include "ui/main/frmMain.h"
#include "platform/Serial.h"
