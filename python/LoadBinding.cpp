#include "Bindings.h"
#include "QuietConsole.h"
#include "discovery/PathSeries.h"
#include "export/NiftiAffine.h"
#include "export/RescaleValues.h"
#include "volume/TVolume.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>

namespace py = pybind11;

namespace {
// What load gives: the volume as numpy sees it, where it lies and what the load learned.
struct Volume {
    py::array array;
    py::array affine;
    py::dict header;
    py::object rescale;
};

py::object Numbers(const double* values, int count, bool known)
{
    if (!known)
        return py::none();
    py::tuple numbers(count);
    for (int i = 0; i < count; ++i)
        numbers[i] = values[i];
    return numbers;
}

// What `quarnel-cli info` says of the volume, with None where it prints null.
py::dict Header(const TVolume& volume)
{
    const SeriesAttributes& attributes = volume.attributes;
    py::dict header;
    header["width"] = volume.width;
    header["height"] = volume.height;
    header["depth"] = volume.depth;
    header["pitch"] = py::make_tuple(volume.pitchX, volume.pitchY, volume.pitchZ);
    header["min"] = volume.minValue;
    header["max"] = volume.maxValue;
    header["modality"] = py::bytes(attributes.modality).attr("decode")("latin-1");
    header["description"] = py::bytes(attributes.description).attr("decode")("latin-1");
    header["rescaleSlope"] = attributes.hasRescale ? py::object(py::float_(attributes.rescaleSlope)) : py::none();
    header["rescaleIntercept"] =
        attributes.hasRescale ? py::object(py::float_(attributes.rescaleIntercept)) : py::none();
    header["orientation"] = Numbers(attributes.first.orientation, 6, attributes.first.hasOrientation);
    header["position"] = Numbers(attributes.first.position, 3, attributes.first.hasPosition);
    return header;
}

// The volume's one block of values as a numpy array of shape (width, height, depth), x
// fastest as in a NIfTI file, without a copy: the array owns the volume through a capsule
// and frees it with its last view.
py::array ArrayOf(std::unique_ptr<TVolume> volume)
{
    const py::ssize_t width = volume->width;
    const py::ssize_t height = volume->height;
    const py::ssize_t depth = volume->depth;
    float* values = volume->slices.block();
    const py::capsule owner(volume.release(), [](void* held) { delete static_cast<TVolume*>(held); });
    const py::ssize_t step = sizeof(float);
    return py::array_t<float>({width, height, depth}, {step, step * width, step * width * height}, values, owner);
}

py::array AffineOf(const NiftiMatrix& matrix)
{
    py::array_t<double> affine({4, 4});
    auto cells = affine.mutable_unchecked<2>();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            cells(row, column) = matrix[row][column];
    return std::move(affine);
}

std::string SeriesChoice(const py::object& series)
{
    if (series.is_none())
        return "";
    if (py::isinstance<py::int_>(series) || py::isinstance<py::str>(series))
        return py::str(series);
    throw QuarnelUsageError("series takes the series' index or its UID");
}

Volume Load(const std::string& path, const py::object& series, const std::string& values, bool verbose)
{
    if (values != "stored" && values != "rescaled")
        throw QuarnelUsageError("values takes stored or rescaled, not " + values);
    const std::string choice = SeriesChoice(series);
    auto volume = std::make_unique<TVolume>();
    Status loaded;
    {
        py::gil_scoped_release released;
        QuietConsole console(verbose);
        LoadOptions options;
        options.oneBlock = true;
        SeriesCatalog catalog;
        loaded = LoadPath(*volume, path, choice, options, catalog);
        if (loaded.ok() && values == "rescaled")
            loaded = RescaleVolume(*volume);
        const std::string text = console.Take();
        if (!loaded.ok() && loaded.message().empty())
            loaded = Status::Failure(loaded.code(), LastLine(text));
    }
    if (loaded.code() == StatusCode::SeveralSeries)
        throw QuarnelUsageError(loaded.message() + "; pick one with series=N or series=UID (quarnel.series lists them)");
    if (!loaded.ok())
        throw QuarnelError(loaded.message());

    const SeriesAttributes& attributes = volume->attributes;
    Volume result;
    result.header = Header(*volume);
    result.affine = AffineOf(SourceGridAffine(*volume));
    result.rescale = attributes.hasRescale && attributes.rescaleUniform
                         ? py::object(py::make_tuple(attributes.rescaleSlope, attributes.rescaleIntercept))
                         : py::none();
    result.array = ArrayOf(std::move(volume));
    return result;
}
}  // namespace

void BindLoad(py::module_& module)
{
    py::class_<Volume>(module, "Volume", "A loaded series: its values, where they lie and what the load learned.")
        .def_readonly("array", &Volume::array,
                      "float32 numpy array of shape (width, height, depth): column x, row y of slice z at [x, y, z],"
                      " x fastest, as a NIfTI file holds it; the loaded memory itself, not a copy")
        .def_readonly("affine", &Volume::affine,
                      "4 x 4 float64: voxel index (x, y, z, 1) to RAS millimetres, the sform a NIfTI export of the"
                      " whole series on its own voxels writes, so nibabel.Nifti1Image(array, affine) is that file")
        .def_readonly("header", &Volume::header,
                      "dict of what `quarnel-cli info` prints: width, height, depth, pitch, min, max, modality,"
                      " description, rescaleSlope, rescaleIntercept, orientation, position (None where it prints"
                      " null)")
        .def_readonly("rescale", &Volume::rescale,
                      "(slope, intercept) of the series' Rescale Slope and Intercept, which turn stored values into"
                      " rescaled ones; None without them or when the slices differ in them");
    module.def("load", &Load, py::arg("path"), py::arg("series") = py::none(), py::arg("values") = "stored",
               py::arg("verbose") = false,
               R"(Loads the series at path as quarnel-cli loads it (a folder of slices, or one series of a
folder tree or DICOMDIR, chosen by series: its index in quarnel.series or its UID). values:
"stored" (the files' values) or "rescaled" (Rescale Slope x stored + Rescale Intercept).
The console lines of the load (and the toolkit's) are printed only when verbose. Raises
quarnel.Error with quarnel-cli's message when the load fails, quarnel.UsageError when the
path holds several series and none is chosen.)");
}
