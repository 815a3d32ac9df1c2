#pragma once
#include "platform/Serial.h"
#include "ui/common/Sorter.h"
