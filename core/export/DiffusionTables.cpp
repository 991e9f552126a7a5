/*
 * Turns the volumes' diffusion weightings into b-values and vectors along the written file's axes,
 * then into text. Each number is rounded through its own text when the tables are built, so the
 * values in memory equal those in the files.
 */
#include "export/DiffusionTables.h"

#include "report/StringPrintf.h"

#include <cmath>
#include <cstdlib>

namespace {
PatientVector Unit(const PatientVector& v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negation so that NaN is caught along with zero; a length that overflows to
    // infinity also gives the zero vector.
    if (!(length > 0.0) || !std::isfinite(length))
        return {0.0, 0.0, 0.0};
    return {v.x / length, v.y / length, v.z / length};
}

double Dot(const PatientVector& a, const PatientVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Determinant(const PatientVector& x, const PatientVector& y, const PatientVector& z)
{
    return x.x * (y.y * z.z - y.z * z.y) - y.x * (x.y * z.z - x.z * z.y) + z.x * (x.y * y.z - x.z * y.y);
}

// A value as the tables write it: up to 6 significant digits, never "-0".
std::string Number(double value)
{
    // Rounding noise of the projection (1e-17 for an axis-aligned direction) is no component.
    const std::string text = StringPrintf("%.6g", std::fabs(value) < 5e-7 ? 0.0 : value);
    return text == "-0" ? "0" : text;
}

// The value the text of value reads back as.
double Written(double value)
{
    // For example 0.70710678 is written as 0.707107 and comes back as exactly that value.
    return std::strtod(Number(value).c_str(), nullptr);
}

std::string Line(const std::vector<double>& values)
{
    std::string line;
    // The blank goes before every value but the first; an empty list gives a bare line end.
    for (const double value : values)
        line += (line.empty() ? "" : " ") + Number(value);
    return line + "\n";
}
}  // namespace

DiffusionTables FslDiffusionTables(const std::vector<DiffusionGradient>& volumes, const ExportPlacement& placement)
{
    // Steps are cut to unit length so that voxel size does not scale the components.
    const PatientVector x = Unit(placement.stepX);
    const PatientVector y = Unit(placement.stepY);
    const PatientVector z = Unit(placement.stepZ);
    // Steps along +x, +y and +z have determinant 1, so direction (1, 0, 0) is written as -1 0 0.
    // With the x step reversed the determinant is -1 and nothing is negated, but the projection
    // itself is -1: the same result.
    const double firstSign = Determinant(x, y, z) > 0.0 ? -1.0 : 1.0;
    DiffusionTables tables;
    for (const DiffusionGradient& volume : volumes) {
        tables.bvals.push_back(Written(volume.bValue));
        // A volume with b-value 0 gets the zero vector even when its header names a direction.
        const PatientVector g = volume.hasDirection && volume.bValue > 0.0 ? Unit(volume.direction)
                                                                           : PatientVector{0.0, 0.0, 0.0};
        // All three rows grow by one value per volume, which keeps their columns in step with the
        // b-values.
        tables.bvecs[0].push_back(Written(firstSign * Dot(g, x)));
        tables.bvecs[1].push_back(Written(Dot(g, y)));
        tables.bvecs[2].push_back(Written(Dot(g, z)));
    }
    return tables;
}

std::string BvalText(const DiffusionTables& tables)
{
    return Line(tables.bvals);
}

std::string BvecText(const DiffusionTables& tables)
{
    return Line(tables.bvecs[0]) + Line(tables.bvecs[1]) + Line(tables.bvecs[2]);
}
