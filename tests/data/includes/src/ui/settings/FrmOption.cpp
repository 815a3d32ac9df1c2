#include "FrmOption.h"
#include "cli/Verb.h"
#include "print/Out.h"
#include "ui/settings/Gone.h"
