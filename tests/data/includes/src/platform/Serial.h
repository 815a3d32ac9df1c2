#pragma once
#include "core/files/Store.h"
