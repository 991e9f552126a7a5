#include "ScratchFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz scratch folder: %s\n", what.c_str());
    std::abort();
}
}  // namespace

ScratchFolder::ScratchFolder()
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    path_ = (base / ("quarnel-fuzz-" + std::to_string(getpid()))).string();
    fs::remove_all(path_, error);
    if (!fs::create_directory(path_, error))
        Fail("cannot create " + path_);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::WriteFile(const std::string& name, std::string_view bytes) const
{
    const std::string path = path_ + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file)
        Fail("cannot write " + path);
    return path;
}

std::string ScratchFolder::FreshSubfolder(const std::string& name) const
{
    namespace fs = std::filesystem;
    const std::string path = path_ + "/" + name;
    std::error_code error;
    fs::remove_all(path, error);
    if (!fs::create_directory(path, error))
        Fail("cannot create " + path);
    return path;
}
