#include "toolkit/LoadDataDictionary.h"

#include "report/DiagPrintf.h"
#include "toolkit/DictionaryFile.h"

#include <dcmtk/dcmdata/dcdict.h>

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

std::vector<std::string> DictionaryPathEntries(const std::string& list)
{
    std::vector<std::string> entries;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(ENVIRONMENT_PATH_SEPARATOR, start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            entries.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

namespace {
// A missing entry is left to DCMTK's own "Cannot open file" report.
bool ExistsButIsNotRegular(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}
}  // namespace

void LoadDataDictionary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const char* variable = std::getenv(DCM_DICT_ENVIRONMENT_VARIABLE);
        const std::string extra = variable != nullptr ? variable : "";
#if DCM_DICT_DEFAULT == DCM_DICT_DEFAULT_USE_EXTERNAL
        // DCMTK fills the dictionary on first use from the variable, or from its default path
        // without it. It is given an empty file instead (/dev/null, which it takes for a loaded
        // dictionary of no lines), and the default path's files are read here, entry for
        // entry as DCMTK reads them but several times faster; a file this reader does not take
        // whole is left to DCMTK.
        setenv(DCM_DICT_ENVIRONMENT_VARIABLE, "/dev/null", 1);
        DcmDataDictionary& dictionary = dcmDataDict.wrlock();
        for (const std::string& standard : DictionaryPathEntries(DCM_DICT_DEFAULT_PATH))
            if (!ReadDictionaryFile(dictionary, standard))
                dictionary.loadDictionary(standard.c_str());
#else
        // Without the variable DCMTK fills the dictionary from its default on first use.
        unsetenv(DCM_DICT_ENVIRONMENT_VARIABLE);
        DcmDataDictionary& dictionary = dcmDataDict.wrlock();
#endif
        for (const std::string& entry : DictionaryPathEntries(extra)) {
            if (ExistsButIsNotRegular(entry))
                DiagPrintf("%s: %s is not a regular file, skipped\n", DCM_DICT_ENVIRONMENT_VARIABLE, entry.c_str());
            else
                dictionary.loadDictionary(entry.c_str());
        }
        dcmDataDict.wrunlock();
        if (variable != nullptr)
            setenv(DCM_DICT_ENVIRONMENT_VARIABLE, extra.c_str(), 1);
        else
            unsetenv(DCM_DICT_ENVIRONMENT_VARIABLE);
    });
}
