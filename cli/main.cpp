/*
 * Sets up the data dictionary, the decoders and the signal handling before any command runs, then
 * passes on the arguments without the program's name.
 */
#include "Commands.h"
#include "decoding/RegisterDecoders.h"
#include "dicom/LoadDataDictionary.h"
#include "SignalCleanup.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    LoadDataDictionary();
    RegisterDecoders();
    RemoveTemporariesOnSignals();
    IgnoreSignalsOfFailedWrites();
    return RunQuarnelCli(std::vector<std::string>(argv + 1, argv + argc));
}
