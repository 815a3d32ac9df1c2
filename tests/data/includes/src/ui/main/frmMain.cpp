#include "ui/main/frmMain.h"
#include "ui/link/LinkSession.h"
#include "ui/main/Commands.h"
// #include "cli/Verb.h"
