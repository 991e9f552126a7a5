#pragma once

#include "volume/PatientAxes.h"

// One volume's diffusion weighting as its files say it: the b-value (s/mm^2) and, unless it is
// a b = 0 volume or an isotropic one, the gradient direction in patient coordinates (LPS).
struct DiffusionGradient {
    double bValue = 0.0;
    bool hasDirection = false;
    PatientVector direction;
};
