/*
 * Turns a search for series into a Python list of dicts: the search fills C++ objects, a failed
 * Status becomes an exception, and otherwise each series' fields are copied into a dict.
 */
#include "Bindings.h"
#include "discovery/SeriesFields.h"

#include <pybind11/stl.h>

namespace py = pybind11;

namespace {
py::list Series(const std::string& path, const std::vector<std::string>& skip)
{
    if (!skip.empty())
        throw QuarnelUsageError("the series listing cannot leave images out yet: skip takes nothing");
    SeriesCatalog catalog;
    Status found;
    {
        // Other Python threads can run meanwhile; the closing brace takes the lock back before
        // Python objects are built.
        py::gil_scoped_release released;
        found = FindSeries(path, catalog);
    }
    if (!found.ok())
        throw QuarnelError(found.message());
    py::list series;
    for (const DiscoveredSeries& one : catalog.series) {
        py::dict fields;
        for (const SeriesField& field : SeriesFields(one)) {
            // Latin-1 has a character for every byte, so decoding cannot fail on text that is not
            // UTF-8.
            if (field.isNumber)
                fields[py::str(field.key)] = field.number;
            else
                fields[py::str(field.key)] = py::bytes(field.text).attr("decode")("latin-1");
        }
        series.append(fields);
    }
    return series;
}
}  // namespace

void BindSeries(py::module_& module)
{
    module.def("series", &Series, py::arg("path"), py::arg("skip") = std::vector<std::string>(),
               R"(The series found under path (a folder tree, a DICOMDIR, a file), reading headers only:
one dict per series, with the keys and values of "quarnel-cli series --json" (index, uid, number,
description, modality, orientation, patient, study_date, width, height, slices, path). A path
without series gives []; a path that cannot be read raises quarnel.Error.)");
}
