#include "print/Page.h"
#include "print/Out.h"
