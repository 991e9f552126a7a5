// quarnel-cli-docs FOLDER DATE: writes quarnel-cli.1, quarnel.1 and the bash completion
// quarnel-cli.bash into FOLDER, made from the commands' declarations; run by the build.
#include "BashCompletion.h"
#include "ManualPages.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {
bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (file)
        return true;
    std::fprintf(stderr, "quarnel-cli-docs: cannot write %s\n", path.c_str());
    return false;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quarnel-cli-docs FOLDER DATE\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string date = argv[2];
    const bool written = WriteText(folder + "/quarnel-cli.1", CliManualPage(QUARNEL_VERSION, date)) &&
                         WriteText(folder + "/quarnel.1", WindowManualPage(QUARNEL_VERSION, date)) &&
                         WriteText(folder + "/quarnel-cli.bash", BashCompletion());
    return written ? 0 : 1;
}
