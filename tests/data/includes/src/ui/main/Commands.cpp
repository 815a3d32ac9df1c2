#include "ui/main/Commands.h"
#include "ui/main/frmMain.h"
