// The module `quarnel`: Quarnel's core as Python sees it. A thin face: every rule it follows
// is the core's (or, for convert, quarnel-cli's own command), the bindings only turn values.
#include "Bindings.h"
#include "toolkit/LoadDataDictionary.h"
#include "toolkit/RegisterDecoders.h"

namespace py = pybind11;

PYBIND11_MODULE(quarnel, module)
{
    module.doc() = "Quarnel: series of DICOM slices as numpy arrays with their NIfTI affines, and conversions.";
    // What quarnel-cli's main does first, once per process.
    LoadDataDictionary();
    RegisterDecoders();
    const py::object error = py::register_exception<QuarnelError>(module, "Error", PyExc_RuntimeError);
    py::register_exception<QuarnelUsageError>(module, "UsageError", error.ptr());
    module.attr("__version__") = QUARNEL_VERSION;
    BindSeries(module);
    BindLoad(module);
    BindConvert(module);
}
