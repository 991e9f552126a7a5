/*
 * Builds the leading bytes of a NIfTI-1 file through the reference library: a nifti_image is
 * filled from the facts, converted to the on-disk header struct and copied into a zeroed array.
 * Place sets both transforms when the facts carry a placement; without one both codes stay as the
 * library made them.
 */
#include "export/NiftiHeader.h"

#include "export/NiftiAffine.h"
#include "report/Utf8.h"

#include <nifti1_io.h>

#include <cstring>
#include <memory>

namespace {
// The library allocates the image, so its own function must free it, on the early returns too.
struct NiftiImageFree {
    void operator()(nifti_image* image) const { nifti_image_free(image); }
};

int Datatype(SampleType samples)
{
    switch (samples) {
    case SampleType::UInt16:
        return DT_UINT16;
    case SampleType::Int8:
        return DT_INT8;
    case SampleType::UInt8:
        return DT_UINT8;
    case SampleType::Float32:
        return DT_FLOAT32;
    case SampleType::Int16:
        break;
    }
    return DT_INT16;
}

// Besides the transforms this overwrites dx, dy and dz with the lengths of the matrix columns: a
// column (3, 0, 4) gives 5. The caller must therefore set the pitches before it and copy them to
// pixdim after it.
void Place(nifti_image& image, const ExportPlacement& placement)
{
    mat44& sform = image.sto_xyz;
    const NiftiMatrix affine = NiftiAffine(placement);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            sform.m[row][column] = static_cast<float>(affine[row][column]);
    image.sform_code = NIFTI_XFORM_SCANNER_ANAT;
    // The qform is the sform's rotation, its voxel sizes the lengths of the steps.
    nifti_mat44_to_quatern(sform, &image.quatern_b, &image.quatern_c, &image.quatern_d, &image.qoffset_x,
                           &image.qoffset_y, &image.qoffset_z, &image.dx, &image.dy, &image.dz, &image.qfac);
    image.qform_code = NIFTI_XFORM_SCANNER_ANAT;
}
}  // namespace

std::optional<std::array<unsigned char, kNiftiHeaderBytes>> NiftiHeaderBytes(const NiftiFacts& facts)
{
    const bool run = facts.volumes > 1;
    // The first entry is the number of dimensions. Five volumes of 64 x 64 x 30 give {4, 64, 64,
    // 30, 5, 1, 1, 1}; a single one gives {3, 64, 64, 30, 1, 1, 1, 1}.
    const int dims[8] = {run ? 4 : 3, facts.counts.x, facts.counts.y, facts.counts.z, run ? facts.volumes : 1, 1, 1, 1};
    // The last argument, 0, asks for no voxel buffer, as only the header is wanted.
    std::unique_ptr<nifti_image, NiftiImageFree> image(nifti_make_new_nim(dims, Datatype(facts.samples), 0));
    if (!image)
        return std::nullopt;
    image->dx = static_cast<float>(facts.pitches.x);
    image->dy = static_cast<float>(facts.pitches.y);
    image->dz = static_cast<float>(facts.pitches.z);
    if (facts.placement)
        Place(*image, *facts.placement);
    image->pixdim[1] = image->dx;
    image->pixdim[2] = image->dy;
    image->pixdim[3] = image->dz;
    image->xyz_units = NIFTI_UNITS_MM;
    if (run) {
        image->dt = static_cast<float>(facts.volumeSeconds);
        image->pixdim[4] = image->dt;
        image->time_units = NIFTI_UNITS_SEC;
    }
    image->scl_slope = static_cast<float>(facts.slope);
    image->scl_inter = static_cast<float>(facts.intercept);
    // One byte is held back for the ending zero, which strncpy does not write when the text fills
    // its limit.
    const std::string descrip(Utf8Prefix(facts.description, sizeof image->descrip - 1));
    std::strncpy(image->descrip, descrip.c_str(), sizeof image->descrip - 1);
    image->nifti_type = NIFTI_FTYPE_NIFTI1_1;
    image->iname_offset = kNiftiHeaderBytes;

    const nifti_1_header header = nifti_convert_nim2nhdr(image.get());
    std::array<unsigned char, kNiftiHeaderBytes> bytes{};  // the extension flag: 4 zero bytes
    static_assert(sizeof header == 348, "a NIfTI-1 header is 348 bytes");
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}
