/*
 * Prepares the heap, the toolkit and the signal handling before any command runs, then passes on
 * the arguments without the program's name.
 */
#include "Commands.h"
#include "SignalCleanup.h"
#include "toolkit/LoadDataDictionary.h"
#include "toolkit/RegisterDecoders.h"
#include "work/WorkerHeap.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    PrepareHeapForWorkers();
    LoadDataDictionary();
    RegisterDecoders();
    RemoveTemporariesOnSignals();
    IgnoreSignalsOfFailedWrites();
    return RunQuarnelCli(std::vector<std::string>(argv + 1, argv + argc));
}
