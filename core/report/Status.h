#pragma once

#include <string>
#include <utility>

// What a step of the core ended with: success, or a failure of a kind with a message for the
// user. The core never ends the process and never shows anything but console lines: the window
// turns a failure into a message box, quarnel-cli into an exit status. A step that printed the
// failure's line itself, in its place among its other lines, says so (printed()); the caller
// prints the message of any other failure.
enum class StatusCode {
    Ok,
    NoInput,      // nothing to work on: no slice file, no volume loaded
    Refused,      // the input breaks a rule: slices of different sizes, a pitch that is not positive
    Unreadable,   // the input holds no pixels to load: none in its files, or fewer than they declare
    OutOfMemory,  // memory could not be had; nothing half-made is kept
    Failed,       // the system refused: a file could not be opened, written or closed
    Cancelled,    // the user asked the step to stop; nothing half-made is kept
    NotOneSeries,  // a folder that is not one plain series of ".dcm" files: its series are to be found
    SeveralSeries,  // a path holds several series and none (or no existing one) was chosen
    SeveralVolumes  // the series holds several volumes (a 4-D run) and none (or no existing one) was chosen
};

class [[nodiscard]] Status {
public:
    Status() = default;

    static Status Ok() { return {}; }
    static Status Failure(StatusCode code, std::string message) { return Status(code, std::move(message)); }
    static Status Failure(std::string message) { return Status(StatusCode::Failed, std::move(message)); }
    // The same failure, marked as printed on the console already.
    Status Printed() const
    {
        Status printed = *this;
        printed.printed_ = !ok();
        return printed;
    }

    bool ok() const { return code_ == StatusCode::Ok; }
    StatusCode code() const { return code_; }
    // Empty on success.
    const std::string& message() const { return message_; }
    bool printed() const { return printed_; }

private:
    Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}

    StatusCode code_ = StatusCode::Ok;
    std::string message_;
    bool printed_ = false;
};
