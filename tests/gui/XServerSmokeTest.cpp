// The real program on a real X server: `quarnel FOLDER` shows the folder's middle slice in
// its view, and Escape ends it with status 0. Skipped where Xvfb is not installed.
#include "loading/LoadSeries.h"
#include "volume/TVolume.h"
#include "tests/support/ChildProcess.h"
#include "tests/gui/ViewPicture.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <memory>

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
}  // namespace

TEST(XServerSmoke, QuarnelFolderShowsTheMiddleSliceAndEscapeEndsIt)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    TempFolder folder;
    std::vector<std::vector<int16_t>> slices(5);
    for (int k = 0; k < 5; ++k)
        for (int v = 0; v < 64 * 48; ++v)
            slices[k].push_back(static_cast<int16_t>((v * 13 + k * 400) % 2000 - 500));
    WriteSeries(folder.path(), 64, 48, slices);
    const ViewSettings settings = FirstSettings(folder.path());

    VirtualScreen screen;
    ASSERT_FALSE(screen.display().empty()) << "Xvfb did not start";
    const std::map<std::string, std::string> onScreen = {
        {"DISPLAY", screen.display()}, {"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", ""}};
    ChildProcess quarnel({QUARNEL_EXE, folder.path()}, onScreen);
    ASSERT_TRUE(quarnel.started());

    const auto window = RunToEnd({"xdotool", "search", "--sync", "--onlyvisible", "--name", kTitle}, onScreen, kPatience);
    ASSERT_TRUE(window.has_value()) << quarnel.err();
    const std::string windowId = window->substr(0, window->find('\n'));

    // The load runs once the window is up; compare screenshots until the picture is there.
    TempFolder shots;
    const std::string shot = shots.file("screen.png");
    std::string difference = "no screenshot";
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!difference.empty() && std::chrono::steady_clock::now() < deadline) {
        if (!RunToEnd({"import", "-window", "root", "png:" + shot}, onScreen, kPatience))
            continue;
        const QImage screenshot(QString::fromStdString(shot));
        const QPoint frame = FindViewFrame(screenshot);
        difference = frame.x() < 0 ? "no view frame on screen"
                                   : CompareWithRenderSlice(screenshot.copy(frame.x(), frame.y(), 700, 700), settings);
    }
    EXPECT_EQ(difference, "");

    ASSERT_TRUE(RunToEnd({"xdotool", "windowfocus", "--sync", windowId}, onScreen, kPatience));
    ASSERT_TRUE(RunToEnd({"xdotool", "key", "Escape"}, onScreen, kPatience));
    EXPECT_EQ(quarnel.Wait(kPatience), 0);
    const std::string console = quarnel.err();
    EXPECT_EQ(console.substr(0, 6), "start\n");
    EXPECT_NE(console.find("resolution 64 48 5\n[0/5]done..."), std::string::npos) << console;
    GetVolume()->ReleaseSlices();
}
