#pragma once

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

// The errors the module raises: quarnel.Error for a load, a search or a write that failed,
// quarnel.UsageError (a quarnel.Error) for what was asked wrong; each with the message
// quarnel-cli prints.
struct QuarnelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct QuarnelUsageError : QuarnelError {
    using QuarnelError::QuarnelError;
};

// quarnel.series, quarnel.load and its Volume, quarnel.convert.
void BindSeries(pybind11::module_& module);
void BindLoad(pybind11::module_& module);
void BindConvert(pybind11::module_& module);
