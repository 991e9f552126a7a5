// The real program on a real X server: `quarnel FOLDER` shows the load's progress in its view,
// then the folder's middle slice; Escape and Enter end it with status 0, during a load too.
// Skipped where Xvfb is not installed.
#include "series/LoadSeries.h"
#include "tests/gui/ViewPicture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/ProgressPainter.h"
#include "view/RenderSlice.h"
#include "volume/TVolume.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {
constexpr auto kPatience = 60s;
const char kTitle[] = "^Drop A Folder Containing DCMs$";

// An Xvfb of its own on a free display, with a white root so that only the view's frame is
// black; stopped when this goes.
class VirtualScreen {
public:
    VirtualScreen()
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                     "-wr"},
            std::map<std::string, std::string>{}, ends[1]);
        close(ends[1]);
        pollfd ready = {ends[0], POLLIN, 0};
        char number[16] = {};
        if (poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) == 1 &&
            read(ends[0], number, sizeof number - 1) > 0)
            display_ = std::string(":") + std::to_string(std::atoi(number));
        close(ends[0]);
    }
    const std::string& display() const { return display_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

// The middle slice's picture under the view's first settings, from the same folder.
ViewSettings FirstSettings(const std::string& folder)
{
    StderrCapture console;
    EXPECT_TRUE(LoadSeries(*GetVolume(), folder).ok());
    const TVolume& volume = *GetVolume();
    return {-(volume.depth / 2), static_cast<int>(volume.minValue), static_cast<int>(volume.maxValue), 0,
            volume.width - 1,    0, volume.height - 1, 0, volume.depth - 1};
}

// depth slices of columns x rows values that differ from slice to slice.
std::vector<std::vector<int16_t>> Pattern(int columns, int rows, int depth)
{
    std::vector<std::vector<int16_t>> slices(depth);
    for (int k = 0; k < depth; ++k)
        for (int v = 0; v < columns * rows; ++v)
            slices[k].push_back(static_cast<int16_t>((v * 13 + k * 400) % 2000 - 500));
    return slices;
}

// Waits until the file at path holds text, at most until deadline (woken by the file's
// changes, never by a timer). Whether it does.
bool WaitForText(const std::string& path, const std::string& text, std::chrono::steady_clock::time_point deadline)
{
    const int changes = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(changes, path.c_str(), IN_MODIFY);
    bool found = FileText(path).find(text) != std::string::npos;
    while (!found && std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd changed = {changes, POLLIN, 0};
        if (poll(&changed, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) == 1) {
            char events[4096];
            if (read(changes, events, sizeof events) < 0)
                break;
        }
        found = FileText(path).find(text) != std::string::npos;
    }
    close(changes);
    return found;
}

// The program on its own X server.
class OnScreen {
public:
    bool ready() const { return !screen_.display().empty(); }
    const std::map<std::string, std::string>& environment() const { return environment_; }

    // The view as the screen shows it now; a null image when there is no view on screen.
    QImage View() const
    {
        TempFolder shots;
        const std::string shot = shots.file("screen.png");
        if (!RunToEnd({"import", "-window", "root", "png:" + shot}, environment_, kPatience))
            return {};
        const QImage screenshot(QString::fromStdString(shot));
        const QPoint frame = FindViewFrame(screenshot);
        return frame.x() < 0 ? QImage() : screenshot.copy(frame.x(), frame.y(), kPictureSide, kPictureSide);
    }

    // Presses key in the program's window, found by its title.
    bool Press(const std::string& key) const
    {
        const auto window = RunToEnd({"xdotool", "search", "--sync", "--onlyvisible", "--name", kTitle}, environment_,
                                     kPatience);
        if (!window)
            return false;
        const std::string windowId = window->substr(0, window->find('\n'));
        return RunToEnd({"xdotool", "windowfocus", "--sync", windowId}, environment_, kPatience) &&
               RunToEnd({"xdotool", "key", key}, environment_, kPatience);
    }

private:
    VirtualScreen screen_;
    std::map<std::string, std::string> environment_ = {
        {"DISPLAY", screen_.display()}, {"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", ""}};
};
}  // namespace

// A series that takes about a second to load: while it loads, the view shows the progress
// bar partly filled (seen with the program held still by SIGSTOP as the console tells of each
// hundredth slice); then the view shows the exact middle slice, and Escape ends the program.
TEST(XServerSmoke, QuarnelFolderShowsTheProgressThenTheMiddleSliceAndEscapeEndsIt)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    constexpr int kSlices = 800;
    TempFolder folder;
    WriteSeries(folder.path(), 256, 256, Pattern(256, 256, kSlices));
    const ViewSettings settings = FirstSettings(folder.path());

    const OnScreen screen;
    ASSERT_TRUE(screen.ready()) << "Xvfb did not start";
    ChildProcess quarnel({QUARNEL_EXE, folder.path()}, screen.environment());
    ASSERT_TRUE(quarnel.started());

    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::optional<int> progress;
    for (int read = 100; read < kSlices && !progress; read += 100) {
        const std::string line = "[" + std::to_string(read) + "/" + std::to_string(kSlices) + "]done...";
        if (!WaitForText(quarnel.errPath(), line, deadline))
            break;
        kill(quarnel.pid(), SIGSTOP);
        const std::optional<int> fill = ShownProgressFill(screen.View());
        if (fill && *fill > 0 && *fill < kProgressBarWidth - 2)
            progress = fill;
        kill(quarnel.pid(), SIGCONT);
    }
    EXPECT_TRUE(progress.has_value()) << "no progress bar on screen during the load";

    std::string difference = "no screenshot";
    while (!difference.empty() && std::chrono::steady_clock::now() < deadline) {
        const QImage view = screen.View();
        difference = view.isNull() ? "no view frame on screen" : CompareWithRenderSlice(view, settings);
    }
    EXPECT_EQ(difference, "");

    ASSERT_TRUE(screen.Press("Escape"));
    EXPECT_EQ(quarnel.Wait(kPatience), 0);
    const std::string console = quarnel.err();
    EXPECT_EQ(console.substr(0, 6), "start\n");
    EXPECT_NE(console.find("resolution 256 256 800\n[0/800]done...[100/800]done..."), std::string::npos) << console;
    GetVolume()->ReleaseSlices();
}

// A regular file that another process cannot open for now: this one holds a write lease on
// it, which the other's open has to wait for (the kernel waits lease-break-time, 45 s by
// default, before it takes the lease away).
class LeasedFile {
public:
    explicit LeasedFile(const std::string& path)
    {
        // A lease holder hears of every waiting open by SIGIO, which would end it.
        signal(SIGIO, SIG_IGN);
        fd_ = open(path.c_str(), O_RDONLY);
        held_ = fd_ >= 0 && fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
    }
    ~LeasedFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    LeasedFile(const LeasedFile&) = delete;
    LeasedFile& operator=(const LeasedFile&) = delete;
    bool held() const { return held_; }
    // True once another process waits to open the file: the lease is then being broken, which
    // turns it into a read lease.
    bool wanted() const { return fcntl(fd_, F_GETLEASE) != F_WRLCK; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// A load that cannot go on: the last slice file cannot be opened while the test holds it, and
// the loader looks at every file's header before it reads any slice. Escape or Enter still
// ends the program at once with status 0, and nothing of the load is printed.
TEST(XServerSmoke, EscapeOrEnterEndsTheProgramDuringALoadStuckInAFile)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    TempFolder folder;
    WriteSeries(folder.path(), 64, 48, Pattern(64, 48, 251));
    const OnScreen screen;
    ASSERT_TRUE(screen.ready()) << "Xvfb did not start";
    for (const char* key : {"Escape", "Return"}) {
        SCOPED_TRACE(key);
        const LeasedFile held(folder.file("251.dcm"));
        ASSERT_TRUE(held.held());
        ChildProcess quarnel({QUARNEL_EXE, folder.path()}, screen.environment());
        ASSERT_TRUE(quarnel.started());
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!held.wanted() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE(held.wanted()) << "the program never opened the last file";
        // Held before the first slice is read: the bar is empty.
        std::optional<int> fill;
        while (fill != 0 && std::chrono::steady_clock::now() < deadline)
            fill = ShownProgressFill(screen.View());
        EXPECT_EQ(fill, 0);

        ASSERT_TRUE(screen.Press(key));
        EXPECT_EQ(quarnel.Wait(kPatience), 0);
        const std::string console = quarnel.err();
        EXPECT_EQ(console.substr(0, 6), "start\n");
        EXPECT_EQ(console.find("resolution"), std::string::npos) << console;
    }
}
