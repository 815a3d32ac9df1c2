#include "SimRadio.h"
#include "core/files/Store.h"
#include "platform/Serial.h"
#include "ui/main/frmMain.h"
