#include "CliOptions.h"
#include "Commands.h"
#include "Phantom.h"

#include <cstdio>

int RunPhantom(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return UsageError("phantom takes DIR");
    int slices = 64;
    int size = 256;
    for (size_t i = 1; i < arguments.size(); i += 2) {
        const std::string& option = arguments[i];
        if (i + 1 >= arguments.size())
            return UsageError(option + " needs a value");
        const auto value = ParseInt(arguments[i + 1]);
        if (option == "--n") {
            if (!value || *value < 2 || *value > 4096)
                return UsageError("--n takes a slice count from 2 to 4096");
            slices = *value;
        } else if (option == "--size") {
            if (!value || *value < 8 || *value > 4096)
                return UsageError("--size takes a side from 8 to 4096");
            size = *value;
        } else {
            return UsageError("unknown option " + option);
        }
    }
    const Status written = WritePhantomSeries(arguments[0], slices, size);
    if (!written.ok()) {
        std::fprintf(stderr, "quarnel-cli: %s\n", written.message().c_str());
        return kExitFailure;
    }
    std::printf("wrote %d slices of %d x %d to %s\n", slices, size, size, arguments[0].c_str());
    return kExitSuccess;
}
