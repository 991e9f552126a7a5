#include "CliOptions.h"
#include "Commands.h"
#include "Phantom.h"

#include <cstdio>

int RunPhantom(const std::vector<std::string>& arguments)
{
    std::string folder;
    int slices = 64;
    int size = 256;
    CommandLine line("phantom takes DIR", {folder});
    line.Value("--n", WholeNumberIn(slices, 2, 4096, "a slice count"));
    line.Value("--size", WholeNumberIn(size, 8, 4096, "a side"));
    if (const Status parsed = line.Parse(arguments); !parsed.ok())
        return UsageError(parsed.message());

    const Status written = WritePhantomSeries(folder, slices, size);
    if (!written.ok()) {
        std::fprintf(stderr, "quarnel-cli: %s\n", written.message().c_str());
        return kExitFailure;
    }
    std::printf("wrote %d slices of %d x %d to %s\n", slices, size, size, folder.c_str());
    return kExitSuccess;
}
