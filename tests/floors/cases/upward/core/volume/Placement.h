#pragma once

#include "dicom/Reader.h"
