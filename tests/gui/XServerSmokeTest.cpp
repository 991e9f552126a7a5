// The real program on a real X server: `quarnel FOLDER` shows the load's progress in its view,
// then the folder's middle slice; Escape and Enter end it with status 0, during a load too.
// `quarnel DICOMDIR` opens the series it lists, the view focused for its keys. The
// line under the view follows the pointer, Ctrl+O opens the folder chooser, and on a 1024 x 768
// screen the window fits and scrolls to the whole view. The screenshots of the Open button and
// the pointer's line are kept in the build folder's screenshots/. Skipped where Xvfb is not
// installed.
#include "discovery/PathSeries.h"
#include "series/LoadSeries.h"
#include "tests/gui/ViewPicture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ConfinedCores.h"
#include "tests/support/DiscoveryFixture.h"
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
// Before a load, and once a folder is loaded (" \u2014 quarnel" ends its title).
const char kTitle[] = "^Drop A Folder Containing DCMs$| quarnel$";

// An Xvfb of its own on a free display, with a white root so that only the view's frame is
// black; stopped when this goes.
class VirtualScreen {
public:
    explicit VirtualScreen(const std::string& size)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", size + "x24", "-nolisten", "tcp",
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
    explicit OnScreen(const std::string& size = "1280x1024") : screen_(size) {}
    bool ready() const { return !screen_.display().empty(); }
    const std::map<std::string, std::string>& environment() const { return environment_; }

    // The whole screen as it is now; a null image when it cannot be had.
    QImage Screen() const
    {
        TempFolder shots;
        const std::string shot = shots.file("screen.png");
        if (!RunToEnd({"import", "-window", "root", "png:" + shot}, environment_, kPatience))
            return {};
        return QImage(QString::fromStdString(shot));
    }

    // The view as the screen shows it now; a null image when there is no view on screen.
    QImage View() const
    {
        const QImage screenshot = Screen();
        const QPoint frame = FindViewFrame(screenshot);
        return frame.x() < 0 ? QImage() : screenshot.copy(frame.x(), frame.y(), kPictureSide, kPictureSide);
    }

    // The id of the visible window whose title matches title, once there is one.
    std::string Window(const std::string& title) const
    {
        const auto window =
            RunToEnd({"xdotool", "search", "--sync", "--onlyvisible", "--name", title}, environment_, kPatience);
        return window ? window->substr(0, window->find('\n')) : std::string();
    }

    // Presses key in the window whose title matches title (the program's).
    bool Press(const std::string& key, const std::string& title = kTitle) const
    {
        const std::string windowId = Window(title);
        return !windowId.empty() && RunToEnd({"xdotool", "windowfocus", "--sync", windowId}, environment_, kPatience) &&
               RunToEnd({"xdotool", "key", key}, environment_, kPatience);
    }

    // Runs xdotool with arguments on this screen.
    bool Xdotool(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunToEnd(command, environment_, kPatience).has_value();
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
// The program runs on one core, so that a machine of many fast cores does not read the
// series between two paints of the bar.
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
    std::optional<ChildProcess> started;
    {
        const ConfinedCores oneCore(1);
        started.emplace(std::vector<std::string>{QUARNEL_EXE, folder.path()}, screen.environment());
    }
    ChildProcess& quarnel = *started;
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

namespace {
// Keeps a screenshot for people to look at: the build folder's screenshots/NAME.
void KeepScreenshot(const QImage& screen, const std::string& name)
{
    const std::string folder = std::string(QUARNEL_BUILD_DIR) + "/screenshots";
    mkdir(folder.c_str(), 0755);
    EXPECT_TRUE(screen.save(QString::fromStdString(folder + "/" + name))) << name;
}

// Whether the band of rows [top, top + height) and columns [left, left + width) of image holds
// pixels of more than one colour (text on the dialog's background).
bool HoldsText(const QImage& image, int left, int top, int width, int height)
{
    const QRgb background = image.pixel(left, top);
    for (int y = top; y < top + height && y < image.height(); ++y)
        for (int x = left; x < left + width && x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}
}  // namespace

// The Open button beside the export button, the pointer's line under the view as the pointer
// comes over the picture and leaves it, and Ctrl+O bringing up the folder chooser, which
// Escape closes with the view as it was.
TEST(XServerSmoke, ThePointersLineAndTheOpenButtonAndCtrlO)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    TempFolder folder;
    WriteSeries(folder.path(), 64, 48, Pattern(64, 48, 6));
    const ViewSettings settings = FirstSettings(folder.path());
    const OnScreen screen;
    ASSERT_TRUE(screen.ready()) << "Xvfb did not start";
    ChildProcess quarnel({QUARNEL_EXE, folder.path()}, screen.environment());
    ASSERT_TRUE(quarnel.started());

    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string difference = "no screenshot";
    while (!difference.empty() && std::chrono::steady_clock::now() < deadline) {
        const QImage view = screen.View();
        difference = view.isNull() ? "no view frame on screen" : CompareWithRenderSlice(view, settings);
    }
    ASSERT_EQ(difference, "");
    const QImage loaded = screen.Screen();
    KeepScreenshot(loaded, "open-button.png");
    const QPoint frame = FindViewFrame(loaded);
    // The line lies under the view, as tall as a line of text.
    const int lineTop = frame.y() + kPictureSide + 2;
    const int lineHeight = 12;
    EXPECT_FALSE(HoldsText(loaded, frame.x(), lineTop, kPictureSide, lineHeight));

    const QPoint over = frame + QPoint(1 + 300, 1 + 200);
    ASSERT_TRUE(screen.Xdotool({"mousemove", "--sync", std::to_string(over.x()), std::to_string(over.y())}));
    bool shown = false;
    QImage pointed;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        pointed = screen.Screen();
        shown = HoldsText(pointed, frame.x(), lineTop, kPictureSide, lineHeight);
    }
    EXPECT_TRUE(shown) << "no text under the view";
    KeepScreenshot(pointed, "pointer-line.png");
    // The picture itself does not change.
    EXPECT_EQ(CompareWithRenderSlice(pointed.copy(frame.x(), frame.y(), kPictureSide, kPictureSide), settings), "");

    ASSERT_TRUE(screen.Xdotool({"mousemove", "--sync", std::to_string(frame.x() / 2), std::to_string(frame.y() / 2)}));
    while (shown && std::chrono::steady_clock::now() < deadline)
        shown = HoldsText(screen.Screen(), frame.x(), lineTop, kPictureSide, lineHeight);
    EXPECT_FALSE(shown) << "the line stays after the pointer left the view";

    ASSERT_TRUE(screen.Press("ctrl+o"));
    EXPECT_FALSE(screen.Window("^Open a folder$").empty()) << "no folder chooser";
    ASSERT_TRUE(screen.Press("Escape", "^Open a folder$"));
    // A key within half a second after a modal dialog closed is taken as meant for it.
    const auto chooserClosed = std::chrono::steady_clock::now();
    difference = "no screenshot";
    while (!difference.empty() && std::chrono::steady_clock::now() < deadline) {
        const QImage view = screen.View();
        difference = view.isNull() ? "no view frame on screen" : CompareWithRenderSlice(view, settings);
    }
    EXPECT_EQ(difference, "");
    std::this_thread::sleep_until(chooserClosed + 600ms);
    ASSERT_TRUE(screen.Press("Escape"));
    EXPECT_EQ(quarnel.Wait(kPatience), 0);
    GetVolume()->ReleaseSlices();
}

// On a 1024 x 768 screen the window fits the screen; scrolled down by the wheel, the whole
// view is in sight, 700 x 700 and exact.
TEST(XServerSmoke, OnA1024By768ScreenTheWindowFitsAndScrollsToTheWholeView)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    TempFolder folder;
    WriteSeries(folder.path(), 64, 48, Pattern(64, 48, 6));
    const ViewSettings settings = FirstSettings(folder.path());
    const OnScreen screen("1024x768");
    ASSERT_TRUE(screen.ready()) << "Xvfb did not start";
    ChildProcess quarnel({QUARNEL_EXE, folder.path()}, screen.environment());
    ASSERT_TRUE(quarnel.started());

    const std::string window = screen.Window(kTitle);
    ASSERT_FALSE(window.empty());
    const auto geometry =
        RunToEnd({"xdotool", "getwindowgeometry", "--shell", window}, screen.environment(), kPatience);
    ASSERT_TRUE(geometry.has_value());
    const auto value = [&](const std::string& name) {
        const size_t at = geometry->find(name + "=");
        return at == std::string::npos ? -1 : std::atoi(geometry->c_str() + at + name.size() + 1);
    };
    EXPECT_LE(value("X") + value("WIDTH"), 1024) << *geometry;
    EXPECT_LE(value("Y") + value("HEIGHT"), 768) << *geometry;

    // The wheel over the window's empty left margin, below the slice slider, scrolls it.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::string difference = "no screenshot";
    while (!difference.empty() && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(screen.Xdotool({"mousemove", "--sync", "5", "700", "click", "--repeat", "10", "5"}));
        const QImage view = screen.View();
        difference = view.isNull() ? "no view frame on screen" : CompareWithRenderSlice(view, settings);
    }
    EXPECT_EQ(difference, "");
    ASSERT_TRUE(screen.Press("Escape"));
    EXPECT_EQ(quarnel.Wait(kPatience), 0);
    GetVolume()->ReleaseSlices();
}

// `quarnel DICOMDIR`: the file opens as quarnel-cli opens it, the view shows the middle slice
// of the series it lists and has the focus, so that Up steps to the next slice at once; Escape
// then ends the program.
TEST(XServerSmoke, QuarnelDicomdirShowsItsSeriesAndTheViewsKeysWorkAtOnce)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    TempFolder tree;
    WriteDiscoverySeries(tree.path(), SeriesToWrite{"1.2.3.4", "listed", 6, 48},
                         [](int k) { return "IMAGES/IM" + std::to_string(k + 1); });
    WriteDicomDir(tree.file("DICOMDIR"), {{"IMAGES", "IM1"}, {"IMAGES", "IM2"}, {"IMAGES", "IM3"}, {"IMAGES", "IM4"},
                                         {"IMAGES", "IM5"}, {"IMAGES", "IM6"}});
    ViewSettings settings;
    {
        StderrCapture console;
        SeriesCatalog catalog;
        ASSERT_TRUE(LoadPath(*GetVolume(), tree.file("DICOMDIR"), "", LoadOptions{}, catalog).ok());
        const TVolume& volume = *GetVolume();
        settings = {-(volume.depth / 2), static_cast<int>(volume.minValue), static_cast<int>(volume.maxValue),
                    {0, volume.width - 1, 0, volume.height - 1, 0, volume.depth - 1}};
    }
    const OnScreen screen;
    ASSERT_TRUE(screen.ready()) << "Xvfb did not start";
    ChildProcess quarnel({QUARNEL_EXE, tree.file("DICOMDIR")}, screen.environment());
    ASSERT_TRUE(quarnel.started());
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    const auto shows = [&](const ViewSettings& shown) {
        std::string difference = "no screenshot";
        while (!difference.empty() && std::chrono::steady_clock::now() < deadline) {
            const QImage view = screen.View();
            difference = view.isNull() ? "no view frame on screen" : CompareWithRenderSlice(view, shown);
        }
        return difference;
    };
    ASSERT_EQ(shows(settings), "");
    ASSERT_TRUE(screen.Press("Up"));
    ViewSettings next = settings;
    next.slicePosition -= 1;
    EXPECT_EQ(shows(next), "");
    ASSERT_TRUE(screen.Press("Escape"));
    EXPECT_EQ(quarnel.Wait(kPatience), 0);
    GetVolume()->ReleaseSlices();
}
