#include "ui/link/LinkSession.h"
#include "ui/main/frmMain.h"
