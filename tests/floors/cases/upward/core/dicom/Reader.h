#pragma once

#include "volume/Placement.h"
