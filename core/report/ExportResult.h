#pragma once

#include <string>
#include <utility>

// What an export step ended with: success, or a failure with a message for the user
// (the window shows it in a message box, quarnel-cli turns it into exit status 1).
struct ExportResult {
    bool succeeded = true;
    std::string message;

    static ExportResult Success() { return {}; }
    static ExportResult Failure(std::string message) { return {false, std::move(message)}; }
};
