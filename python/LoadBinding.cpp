/*
 * Loads a series for Python and hands its voxels to numpy together with an affine, a header and,
 * where present, diffusion and rescale data. Load turns the Python arguments into plain C++ values
 * while it still holds the interpreter lock, releases the lock for the file work, then takes it
 * back to raise errors or build Python objects. The float block is the one large piece that is not
 * copied: its ownership passes from the loaded series to a capsule behind the array. BindLoad
 * publishes the result type and the function.
 */
#include "Bindings.h"
#include "QuietConsole.h"
#include "array/SeriesArray.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {
// What load gives: the values as numpy sees them, where they lie and what the files say.
struct Volume {
    // Keeps the voxel memory alive by itself, so it stays usable after the Volume that held it is
    // gone.
    py::array array;
    py::array affine;
    py::dict header;
    py::object bvals;
    py::object bvecs;
    py::object rescale;
};

// The series' one block of values as a numpy array of shape (width, height, depth) or, for a
// run, (width, height, depth, volumes), x fastest as in a NIfTI file, without a copy: the
// array owns the loaded series through a capsule and frees it with its last view.
py::array ArrayOf(std::unique_ptr<WholeSeries> whole)
{
    const TVolume& first = *whole->volumes.front();
    const py::ssize_t step = sizeof(float);
    std::vector<py::ssize_t> shape = {first.width, first.height, first.depth};
    // Strides are in bytes. For 256 x 256 x 40 floats they are 4, 1024 and 262144, and a run adds
    // 10485760 as the step from one volume to the next.
    std::vector<py::ssize_t> strides = {step, step * first.width, step * first.width * first.height};
    // A single volume stays three-dimensional and gets no trailing axis of length 1.
    if (whole->volumes.size() > 1) {
        shape.push_back(static_cast<py::ssize_t>(whole->volumes.size()));
        strides.push_back(strides.back() * first.depth);
    }
    // Taken before the release below, which leaves whole null; first stays valid because the
    // capsule keeps the same object.
    float* values = whole->block->slice(0);
    const py::capsule owner(whole.release(), [](void* held) { delete static_cast<WholeSeries*>(held); });
    // Passing owner as the base is what makes pybind11 wrap the memory; without a base it would
    // copy the values.
    return py::array_t<float>(shape, strides, values, owner);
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

// Brings an index and a UID to one text form, so 3 and "3" choose alike; None becomes empty text.
// A float or another type is a usage error.
std::string SeriesChoice(const py::object& series)
{
    if (series.is_none())
        return "";
    if (py::isinstance<py::int_>(series) || py::isinstance<py::str>(series))
        return py::str(series);
    throw QuarnelUsageError("series takes the series' index or its UID");
}

// None becomes 0, which the range check keeps a caller from passing as a number. The 64-bit
// argument lets 2147483648 reach that check instead of wrapping in the cast.
int32_t VolumeChoice(const std::optional<int64_t>& volume)
{
    if (!volume)
        return 0;
    if (*volume < 1 || *volume > std::numeric_limits<int32_t>::max())
        throw QuarnelUsageError("volume takes a volume number from 1 to " +
                                std::to_string(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(*volume);
}

Volume Load(const std::string& path, const py::object& series, const std::optional<int64_t>& volume,
            const std::string& values, bool sidecarIdentity, bool verbose)
{
    // Checked before any file is read, so a misspelt value fails at once.
    if (values != "stored" && values != "rescaled")
        throw QuarnelUsageError("values takes stored or rescaled, not " + values);
    const std::string choice = SeriesChoice(series);
    LoadOptions options;
    options.volume = VolumeChoice(volume);
    SeriesArray loaded;
    Status status;
    {
        // Other Python threads may run until this block ends, so nothing inside touches a Python
        // object; errors are kept in status and thrown after the lock is back.
        py::gil_scoped_release released;
        QuietConsole console(verbose);
        SeriesCatalog catalog;
        status = LoadSeriesArray(loaded, path, choice, options, values == "rescaled", sidecarIdentity, catalog);
        const std::string text = console.Take();
        // A failure without its own message takes the last console line as its text and keeps its
        // code.
        if (!status.ok() && status.message().empty())
            status = Status::Failure(status.code(), LastLine(text));
    }
    // The two ambiguous cases come before the general failure test, so they raise UsageError with
    // a hint at the keyword to use.
    if (status.code() == StatusCode::SeveralSeries)
        throw QuarnelUsageError(status.message() + "; pick one with series=N or series=UID (quarnel.series lists them)");
    if (status.code() == StatusCode::SeveralVolumes)
        throw QuarnelUsageError(status.message() + "; pick one with volume=K");
    if (!status.ok())
        throw QuarnelError(status.message());

    Volume result;
    result.header = py::module_::import("json").attr("loads")(py::str(loaded.sidecar));
    result.affine = AffineOf(loaded.affine);
    result.rescale = loaded.rescale ? py::object(py::make_tuple(loaded.rescale->first, loaded.rescale->second))
                                    : py::none();
    // A default py::object holds no Python object at all, so both start as None for a series
    // without diffusion data.
    result.bvals = py::none();
    result.bvecs = py::none();
    if (loaded.diffusion) {
        // No base is given here, so numpy gets its own copy, which outlives loaded.
        result.bvals = py::array_t<double>(loaded.diffusion->bvals.size(), loaded.diffusion->bvals.data());
        // One row per axis and one column per volume: 7 volumes give shape (3, 7).
        py::array_t<double> bvecs({py::ssize_t{3}, static_cast<py::ssize_t>(loaded.diffusion->bvals.size())});
        auto cells = bvecs.mutable_unchecked<2>();
        for (py::ssize_t axis = 0; axis < 3; ++axis)
            for (py::ssize_t v = 0; v < cells.shape(1); ++v)
                cells(axis, v) = loaded.diffusion->bvecs[static_cast<size_t>(axis)][static_cast<size_t>(v)];
        result.bvecs = std::move(bvecs);
    }
    // The series moves to the heap so that the capsule can own it beyond this call; this comes
    // last, after the other results are read from loaded.
    result.array = ArrayOf(std::make_unique<WholeSeries>(std::move(loaded.whole)));
    return result;
}
}  // namespace

void BindLoad(py::module_& module)
{
    // Read-only attributes cannot be rebound from Python, but the elements of the arrays they hold
    // can still be changed.
    py::class_<Volume>(module, "Volume", "A loaded series: its values, where they lie and what the files say of them.")
        .def_readonly("array", &Volume::array,
                      "float32 numpy array of shape (width, height, depth), or (width, height, depth, volumes) for a"
                      " run of volumes (a 4-D series): column x, row y of slice z of volume v at [x, y, z, v], x"
                      " fastest, as a NIfTI file holds it; the loaded memory itself, not a copy")
        .def_readonly("affine", &Volume::affine,
                      "4 x 4 float64: voxel index (x, y, z, 1) to RAS millimetres, the sform a NIfTI export of the"
                      " whole series on its own voxels writes, so nibabel.Nifti1Image(array, affine) is that file")
        .def_readonly("header", &Volume::header,
                      "dict of the BIDS sidecar such an export writes beside the file (OUT.json): its keys and"
                      " values, from the headers of the (first) volume's slices")
        .def_readonly("bvals", &Volume::bvals,
                      "float64 numpy array of each volume's b-value (s/mm^2), the .bval file such an export writes"
                      " of a diffusion run; None for any other series")
        .def_readonly("bvecs", &Volume::bvecs,
                      "float64 numpy array of shape (3, volumes): each volume's gradient direction in the array's"
                      " voxel axes as FSL takes them (x negated for a positive determinant), the .bvec file such"
                      " an export writes of a diffusion run; None for any other series")
        .def_readonly("rescale", &Volume::rescale,
                      "(slope, intercept) of the series' Rescale Slope and Intercept, which turn stored values into"
                      " rescaled ones; None without them or when the slices differ in them");
    // The argument order and defaults must match Load's parameters. The None default for volume
    // reaches Load as an empty optional through pybind11/stl.h.
    module.def("load", &Load, py::arg("path"), py::arg("series") = py::none(), py::arg("volume") = py::none(),
               py::arg("values") = "stored", py::arg("sidecar_identity") = false, py::arg("verbose") = false,
               R"(Loads the series at path as quarnel-cli loads it (a folder of slices, or one series of a
folder tree or DICOMDIR, chosen by series: its index in quarnel.series or its UID). A run of
volumes (a 4-D series) loads whole, volume after volume, unless volume picks one (from 1).
values: "stored" (the files' values) or "rescaled" (Rescale Slope x stored + Rescale Intercept).
sidecar_identity: the patient's name, ID and birth date in the header, as
--sidecar-identity writes them. The console lines of the load (and the toolkit's) are printed
only when verbose. Raises quarnel.Error with quarnel-cli's message when the load fails,
quarnel.UsageError when the path holds several series and none is chosen, or the volume
asked for is not there.)");
}
