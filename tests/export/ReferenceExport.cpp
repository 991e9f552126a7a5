/*
 * Computes the whole expected export in memory: the header, then the samples of the clip box
 * resampled by trilinear interpolation. Samples run along x fastest, then y, then z, and flip only
 * reverses the order of the slices. Positions are in source voxels, where voxel n reaches from n
 * to n + 1 and has its centre at n + 0.5.
 */
#include "tests/export/ReferenceExport.h"

#include <cstring>

namespace {
// The type of value alone decides how many bytes are added: 4 for the int counts, 8 for the double
// pitches, 2 for a short sample. Nothing is added for alignment.
template <typename T>
void Append(std::vector<unsigned char>& bytes, T value)
{
    unsigned char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}
}  // namespace

std::vector<unsigned char> ReferenceExportBytes(const TVolume& volume, const ClipBox& box, const AxisCounts& counts,
                                                bool flip)
{
    const int xmin = box.xmin, xmax = box.xmax, ymin = box.ymin, ymax = box.ymax, zmin = box.zmin, zmax = box.zmax;
    const int m_outResX = counts.x, m_outResY = counts.y, m_outResZ = counts.z;
    // The box limits are inclusive, hence the + 1: 10 to 19 is 10 voxels, and 5 output samples
    // give a rate of 2. The pitch grows by the same rate, which keeps the physical extent.
    const double rateX = (double)(xmax - xmin + 1) / m_outResX;
    const double rateY = (double)(ymax - ymin + 1) / m_outResY;
    const double rateZ = (double)(zmax - zmin + 1) / m_outResZ;
    const double pitchX = rateX * volume.pitchX;
    const double pitchY = rateY * volume.pitchY;
    const double pitchZ = rateZ * volume.pitchZ;

    std::vector<unsigned char> bytes;
    Append(bytes, m_outResX);
    Append(bytes, m_outResY);
    Append(bytes, m_outResZ);
    Append(bytes, pitchX);
    Append(bytes, pitchY);
    Append(bytes, pitchZ);

    const int W = volume.width;
    std::vector<float> A(W * volume.height);
    std::vector<float> B(W * volume.height);
    for (int i = 0; i < m_outResZ; i++) {
        const int s = flip ? m_outResZ - 1 - i : i;
        // With rate 2, zmin 10 and s 0 the centre is 11, so z0 is 10, z1 is 11 and fz is 0.5. At
        // rate 1 fz is 0 and the source slice comes through unchanged.
        const double zc = (s + 0.5) * rateZ + zmin;
        int z0 = (int)(zc - 0.5);
        int z1 = (int)(zc + 0.5);
        // Keeps voxels outside the box from contributing. At rate 0.5 and zmin 10 the first centre
        // is 10.25: z0 goes from 9 to 10, equal to z1, and fz is -0.25. The weights still add up
        // to 1, so the edge value results.
        if (z0 < zmin) z0 = zmin;
        if (z0 > zmax) z0 = zmax;
        if (z1 < zmin) z1 = zmin;
        if (z1 > zmax) z1 = zmax;
        const double fz = zc - (z0 + 0.5);
        std::memcpy(A.data(), volume.slices[z0], sizeof(float) * A.size());
        std::memcpy(B.data(), volume.slices[z1], sizeof(float) * B.size());
        for (int j = 0; j < m_outResY; j++) {
            const double yc = (j + 0.5) * rateY + ymin;
            int y0 = (int)(yc - 0.5);
            int y1 = (int)(yc + 0.5);
            if (y0 < ymin) y0 = ymin;
            if (y0 > ymax) y0 = ymax;
            if (y1 < ymin) y1 = ymin;
            if (y1 > ymax) y1 = ymax;
            const double fy = yc - (y0 + 0.5);
            for (int k = 0; k < m_outResX; k++) {
                const double xc = (k + 0.5) * rateX + xmin;
                int x0 = (int)(xc - 0.5);
                int x1 = (int)(xc + 0.5);
                if (x0 < xmin) x0 = xmin;
                if (x0 > xmax) x0 = xmax;
                if (x1 < xmin) x1 = xmin;
                if (x1 > xmax) x1 = xmax;
                const double fx = xc - (x0 + 0.5);
                const double c00 = B[y0 * W + x0] * fz + A[y0 * W + x0] * (1 - fz);
                const double c10 = B[y0 * W + x1] * fz + A[y0 * W + x1] * (1 - fz);
                const double c01 = B[y1 * W + x0] * fz + A[y1 * W + x0] * (1 - fz);
                const double c11 = B[y1 * W + x1] * fz + A[y1 * W + x1] * (1 - fz);
                const double u0 = c01 * fy + c00 * (1 - fy);
                const double u1 = c11 * fy + c10 * (1 - fy);
                double v = (1 - fx) * u0 + u1 * fx;
                // The limits come before the conversion, which is undefined for values out of
                // range. NaN passes both comparisons and is caught by the next test.
                if (v < -32768.0) v = -32768.0;
                if (v > 32767.0) v = 32767.0;
                if (v != v) v = 0.0;
                // The conversion cuts towards zero: 12.9 becomes 12 and -12.9 becomes -12.
                Append(bytes, (short)v);
            }
        }
    }
    return bytes;
}
