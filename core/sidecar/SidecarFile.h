#pragma once

#include "report/Status.h"

#include <string>

// Writes text to path whole or not at all (OutputFile): a failure says why, naming the file.
Status WriteSidecar(const std::string& path, const std::string& text);
