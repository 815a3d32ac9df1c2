#include "print/Out.h"
#include "print/Page.h"
#include "ui/main/frmMain.h"
