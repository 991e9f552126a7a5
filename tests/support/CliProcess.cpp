/*
 * Runs the built command-line program as a child process and collects its exit status, standard
 * output and standard error. The public functions only assemble an argument vector, putting
 * prlimit or unshare in front of the program where a limit is wanted, and all end in Run.
 * Arguments go through as separate strings.
 */
#include "tests/support/CliProcess.h"

#include "tests/support/ChildProcess.h"

namespace {
CliRun Run(const std::vector<std::string>& command)
{
    ChildProcess child(command, {});
    CliRun run;
    // Generous: a sanitized build on a loaded machine is slow, and a hang still ends.
    run.status = child.Wait(std::chrono::minutes(5)).value_or(-1);
    // Read after Wait, so a child that ended has written everything. After a timeout this is what
    // it wrote so far, and the child's destructor ends it.
    run.out = child.out();
    run.err = child.err();
    return run;
}
}  // namespace

CliRun RunCli(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {QUARNEL_CLI};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run(command);
}

CliRun RunCliWithin(size_t addressSpaceBytes, const std::vector<std::string>& arguments)
{
    return RunCliLimited("--as=" + std::to_string(addressSpaceBytes), arguments);
}

CliRun RunCliLimited(const std::string& limit, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command = {"prlimit", limit, QUARNEL_CLI};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run(command);
}

CliRun RunCliOnSmallDisk(const std::string& folder, size_t bytes, const std::vector<std::string>& arguments)
{
    // Tried first with a harmless command, so a refused namespace is reported as kNoSmallDisk and
    // not as the program's own failure.
    if (Run({"unshare", "-m", "true"}).status != 0)
        return CliRun{kNoSmallDisk, "", "no mount namespace"};
    // The file system goes with the namespace: what the run left in it is listed first.
    const std::string script =
        "mount -t tmpfs -o size=" + std::to_string(bytes) + " quarnel-test \"$0\" || exit " +
        std::to_string(kNoSmallDisk) +
        "; \"$@\"; status=$?; cd \"$0\" && for f in * .[!.]*; do [ -e \"$f\" ] && stat -c '%n %s' \"$f\"; "
        "done; exit $status";
    // The word after the script becomes $0 (the folder), the rest "$@", so paths need no quoting
    // inside the script. The program's status is saved before the listing, whose commands would
    // overwrite $?.
    std::vector<std::string> command = {"unshare", "-m", "sh", "-c", script, folder, QUARNEL_CLI};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Run(command);
}
