/*
 * Gives the fuzz entry real files to read, below a folder named after the process id. The
 * constructor picks the base folder, clears what dead processes left there and creates path_, and
 * both methods join their names onto that path. A name such as series/1.dcm therefore needs
 * FreshSubfolder("series") first. A folder or file that cannot be made aborts the run.
 */
#include "ScratchFolder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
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

const char kPrefix[] = "quarnel-fuzz-";

// A fuzzer that crashed or was killed leaves its folder behind: remove those whose process
// is gone.
void RemoveLeftovers(const std::filesystem::path& base)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0)
            continue;
        // sizeof counts the closing zero, so 14 - 1 skips the 13 characters of the prefix.
        const std::string digits = name.substr(sizeof kPrefix - 1);
        // Nine digits at most keep the number within a 32-bit pid_t.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10));
        // Signal 0 delivers nothing and only asks whether the process exists. EPERM means it lives
        // under another user, so only ESRCH allows removal.
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
}
}  // namespace

ScratchFolder::ScratchFolder()
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    RemoveLeftovers(base);
    path_ = (base / (kPrefix + std::to_string(getpid()))).string();
    // A reused process id can meet an old folder of the same name, which RemoveLeftovers keeps
    // because this process is alive.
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
    // Closing flushes the buffer, so a late write error shows in the test below.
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
