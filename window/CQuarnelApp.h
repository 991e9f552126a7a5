#pragma once

#include <memory>

class QApplication;

// The application: prints "start" on the console (standard error, unbuffered) when it is
// made, then runs the main dialog modally. The program ends when the dialog ends (Enter or
// Escape: status 0), when the quit button is clicked, or when the loader refuses a series
// (both std::exit(0) from inside the dialog). While a load runs, Enter, Escape and the close
// box end the process from inside the dialog too, the load abandoned.
class CQuarnelApp {
public:
    CQuarnelApp();

    // Makes the QApplication: Qt's high-DPI scaling off unless the user set it, so the view
    // is exactly 700 x 700 device pixels; printf-style numbers stay in the C locale's form;
    // every window carries the program's icon.
    static std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv);

    // Runs the main dialog; the command line's arguments after Qt's own reach it as dropped
    // items once it is shown. Returns the exit status.
    int InitInstance(int& argc, char** argv);
};
