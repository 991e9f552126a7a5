#pragma once

#include <string>
#include <string_view>

// A folder of this process's own for the files of one fuzz input, on the memory file
// system /dev/shm when there is one (else the system's temporary folder), removed with
// everything in it when destroyed. A crashed process leaves it behind; the next one
// removes the folders of processes that are gone.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Writes bytes to the file name inside the folder, replacing it; returns its path.
    // Aborts when the file cannot be written: the input would not be tested.
    std::string WriteFile(const std::string& name, std::string_view bytes) const;

    // Empties (or creates) the subfolder name and returns its path.
    std::string FreshSubfolder(const std::string& name) const;

private:
    std::string path_;
};
