#  include  "core/files/Store.h"
#include "ui/main/frmMain.h"
