#pragma once
#include "ui/fleet/Grid.h"
