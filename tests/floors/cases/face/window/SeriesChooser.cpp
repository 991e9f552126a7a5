#include "dicom/Reader.h"
