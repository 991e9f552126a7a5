#include "Commands.h"
#include "SignalCleanup.h"
#include "loading/LoadDataDictionary.h"
#include "loading/RegisterDecoders.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    LoadDataDictionary();
    RegisterDecoders();
    RemoveTemporariesOnSignals();
    return RunQuarnelCli(std::vector<std::string>(argv + 1, argv + argc));
}
