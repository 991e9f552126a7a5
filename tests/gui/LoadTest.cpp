// The load on its worker thread: the view shows its progress, the user's input is dropped
// while it runs (not kept for later), and the ways out end the process at once.
#include "tests/gui/DialogFixture.h"
#include "tests/gui/ViewPicture.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/ProgressPainter.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "view/RenderSlice.h"
#include "volume/TVolume.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gmock/gmock.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

namespace {
constexpr int kPatience = 60000;  // milliseconds

// Loads that the test can hold: once Hold has been called, a load first reports done of
// total (nothing for a total of 0), then waits for Release, then loads what it was asked for real.
class HeldLoads {
public:
    SeriesLoader Loader()
    {
        return [this](const LoadRequest& request, const Progress& progress, std::vector<std::string>& warnings,
                      SeriesCatalog& catalog) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (held_) {
                    if (total_ > 0)
                        progress.Report(done_, total_);
                    released_.wait(lock, [this] { return !held_; });
                }
            }
            return LoadIntoProgramVolume(request, progress, warnings, catalog);
        };
    }
    void Hold(int64_t done, int64_t total)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
        done_ = done;
        total_ = total;
    }
    void Release()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    int64_t done_ = 0;
    int64_t total_ = 0;
};

// A load that never ends on its own: it stops when cancelled, saying so, or never.
SeriesLoader EndlessLoad(bool stopsWhenCancelled)
{
    return [stopsWhenCancelled](const LoadRequest&, const Progress& progress, std::vector<std::string>&,
                                SeriesCatalog&) {
        if (!stopsWhenCancelled) {
            std::mutex never;
            std::condition_variable nothing;
            std::unique_lock<std::mutex> lock(never);
            nothing.wait(lock, [] { return false; });
        }
        while (!progress.Cancelled())
            std::this_thread::yield();
        std::fprintf(stderr, "the load stopped\n");
        return Status::Failure(StatusCode::Cancelled, "cancelled");
    };
}

// The view as it looks during a load: frame, and the progress of done of total with text.
QImage ProgressView(const QWidget& view, const QColor& background, int64_t done, int64_t total, const QString& text)
{
    QImage image(kPictureSide, kPictureSide, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(view.font());
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, kPictureSide - 1, kPictureSide - 1);
    PaintProgress(painter, QRect(1, 1, kPictureSide - 2, kPictureSide - 2), done, total, text);
    return image;
}

// A key pressed while the control has the focus, as the window system delivers it.
void KeyInto(CQuarnelDlg& dialog, MainDialogControl id, Qt::Key key)
{
    dialog.control(id)->setFocus();
    QTest::keyClick(dialog.windowHandle(), key);
}

class LoadTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        dialog = std::make_unique<CQuarnelDlg>(prompts, loads.Loader());
        WriteSeries(first.path(), 20, 16, ScatteredSlices(20, 16, 6));
        WriteSeries(second.path(), 12, 10, ScatteredSlices(12, 10, 4));
        Show();
    }

    void TearDown() override
    {
        loads.Release();
        WaitForLoad();
        DialogFixture::TearDown();
    }

    // Starts a load of folder that holds after reporting done of total.
    void StartHeldLoad(const std::string& folder, int64_t done, int64_t total)
    {
        loads.Hold(done, total);
        QSignalSpy reported(dialog.get(), &CQuarnelDlg::loadProgressed);
        ASSERT_TRUE(DropOnly({folder}, dialog->rect().center()));
        ASSERT_TRUE(dialog->LoadRunning());
        if (total > 0 && reported.isEmpty()) {
            ASSERT_TRUE(reported.wait(kPatience));
        }
    }

    HeldLoads loads;
    TempFolder first;
    TempFolder second;
};
}  // namespace

TEST_F(LoadTest, TheViewShowsTheProgressAndThePointerIsBusyUntilThePictureComes)
{
    struct Case {
        int64_t done, total;
        const char* text;
    };
    const Case cases[] = {{0, 0, "reading the folder"},
                          {0, 8, "reading headers"},
                          {3, 8, "3 of 8 slices read"},
                          {8, 8, "8 of 8 slices read"}};
    QWidget* view = dialog->control(SliceViewId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StderrCapture console;
        StartHeldLoad(first.path(), c.done, c.total);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        const QImage shown = ViewPixels().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(shown == ProgressView(*view, dialog->palette().color(QPalette::Window), c.done, c.total, c.text));
        // The bar itself: filled in proportion, the rest of its trough white.
        EXPECT_EQ(ShownProgressFill(shown), ProgressFill(kProgressBarWidth - 2, c.done, c.total));

        loads.Release();
        WaitForLoad();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        const TVolume& volume = *GetVolume();
        const ViewSettings settings = {-(volume.depth / 2), static_cast<int>(volume.minValue),
                                       static_cast<int>(volume.maxValue), 0, volume.width - 1, 0, volume.height - 1, 0,
                                       volume.depth - 1};
        EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), settings), "");
    }
}

// The series picked among several in a folder loads as a dropped folder does: on the worker,
// its progress in the view, the pointer busy, drops refused until it ends.
TEST_F(LoadTest, ThePickedSeriesLoadsOnTheWorkerLikeADroppedFolder)
{
    TempFolder several;
    const struct {
        const char* uid;
        const char* prefix;
        int slices;
    } series[] = {{"1.2.4", "b", 2}, {"1.2.3", "a", 3}};
    for (const auto& one : series) {
        for (int k = 0; k < one.slices; ++k) {
            DicomSliceFields fields;
            fields.imagePosition = "0\\0\\" + std::to_string(k);
            fields.extra = {{0x0020, 0x000E, one.uid}};
            WriteSlice(several.path(), one.prefix + std::to_string(k), fields);
        }
    }
    prompts.chosenRow = 0;
    prompts.chooseScript = [this](const ChoiceTable&) { loads.Hold(1, 3); };
    QSignalSpy reported(dialog.get(), &CQuarnelDlg::loadProgressed);
    StderrCapture console;
    ASSERT_TRUE(DropOnly({several.path()}, dialog->rect().center()));
    while (!reported.contains(QList<QVariant>{qint64{1}, qint64{3}})) {
        ASSERT_TRUE(reported.wait(kPatience));
    }
    ASSERT_EQ(prompts.choiceTables.size(), 1u);
    ASSERT_TRUE(dialog->LoadRunning());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    const QImage shown = ViewPixels().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown == ProgressView(*dialog->control(SliceViewId), dialog->palette().color(QPalette::Window), 1, 3,
                                      "1 of 3 slices read"));
    EXPECT_FALSE(DropOnly({first.path()}, dialog->rect().center()));

    loads.Release();
    WaitForLoad();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(GetVolume()->depth, 3);
    EXPECT_EQ(GetVolume()->width, 4);
    EXPECT_EQ(prompts.choiceTables.size(), 1u);
    EXPECT_TRUE(prompts.messages.empty());
}

// The console lines of a load on the worker are those of a load on the window's thread.
TEST_F(LoadTest, TheConsoleShowsTheLoadersLinesInTheirOrder)
{
    StderrCapture console;
    Drop({second.path()});
    EXPECT_EQ(console.text(), "resolution 12 10 4\n[0/4]done...-32768.000000 32767.000000\n");
}

TEST_F(LoadTest, InputDuringALoadIsDroppedAndNotActedOnAfterwards)
{
    StderrCapture console;
    Drop({first.path()});
    const ShownVolume firstShown = {"pitch:0.5000 0.5000 1.0000 (mm)\nreso :20 16 6", 20, 16, 6, -32768, 32767};
    ExpectFreshView(firstShown);
    SliderControl* sliceSlider = slider(SliceSliderId);
    sliceSlider->setFocus();
    prompts.savePath = std::nullopt;

    StartHeldLoad(second.path(), 1, 4);
    // As the window system delivers input: to the window, which hands it to a widget.
    QWindow* window = dialog->windowHandle();
    const auto click = [&](MainDialogControl id, QPoint at) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, dialog->control(id)->mapTo(dialog.get(), at));
    };
    click(SliceSliderId, QPoint(sliceSlider->width() / 2, 2));
    QTest::keyClick(window, Qt::Key_Home);
    QTest::keyClick(window, Qt::Key_Tab);
    click(WindowMinSliderId, dialog->control(WindowMinSliderId)->rect().center());
    click(ClipXMaxEditId, QPoint(4, 4));
    QTest::keyClick(window, '3');
    click(ExportSignedShortButtonId, QPoint(4, 4));
    QWidget* view = dialog->control(SliceViewId);
    const QPoint overView = view->mapTo(dialog.get(), QPoint(350, 350));
    QWheelEvent wheel(overView, window->mapToGlobal(overView), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &wheel);
    EXPECT_FALSE(DropOnly({first.path()}, dialog->rect().center()));
    // While the load runs nothing has moved, nothing was asked, and the focus stayed.
    EXPECT_EQ(QApplication::focusWidget(), sliceSlider);
    EXPECT_EQ(sliceSlider->Position(), -3);
    EXPECT_EQ(slider(WindowMinSliderId)->Position(), -32768);
    EXPECT_EQ(spin(ClipXMaxEditId)->text(), "19");
    EXPECT_TRUE(prompts.saveFilters.empty());
    EXPECT_TRUE(prompts.messages.empty());

    loads.Release();
    WaitForLoad();
    QCoreApplication::processEvents();
    const ShownVolume secondShown = {"pitch:0.5000 0.5000 1.0000 (mm)\nreso :12 10 4", 12, 10, 4, -32768, 32767};
    ExpectFreshView(secondShown);
    EXPECT_EQ(GetVolume()->width, 12);
    EXPECT_TRUE(prompts.saveFilters.empty());
    EXPECT_TRUE(prompts.messages.empty());
    // And the controls answer again.
    QTest::keyClick(sliceSlider, Qt::Key_Home);
    EXPECT_EQ(text(SliceIndexEditId), "3");
}

// Each way out ends the process with status 0 while a load runs: one whose worker stops at
// its next check (it says so before the process ends), and one stuck inside a file.
TEST_F(LoadTest, EveryWayOutEndsTheProcessDuringALoad)
{
    struct WayOut {
        const char* name;
        std::function<void(CQuarnelDlg&)> take;
    };
    const WayOut waysOut[] = {
        {"quit",
         [](CQuarnelDlg& d) {
             QWidget* quit = d.control(QuitButtonId);
             QTest::mouseClick(d.windowHandle(), Qt::LeftButton, Qt::NoModifier, quit->mapTo(&d, quit->rect().center()));
         }},
        {"escape", [](CQuarnelDlg& d) { KeyInto(d, ClipXMinEditId, Qt::Key_Escape); }},
        {"enter in an edit", [](CQuarnelDlg& d) { KeyInto(d, ClipXMinEditId, Qt::Key_Return); }},
        {"enter on the export button", [](CQuarnelDlg& d) { KeyInto(d, ExportSignedShortButtonId, Qt::Key_Enter); }},
        {"close box", [](CQuarnelDlg& d) { d.close(); }},
    };
    for (const bool stops : {true, false}) {
        dialog = std::make_unique<CQuarnelDlg>(prompts, EndlessLoad(stops));
        Show();
        for (const WayOut& wayOut : waysOut) {
            SCOPED_TRACE(std::string(wayOut.name) + (stops ? ", stopping load" : ", stuck load"));
            const auto loadThenLeave = [&] {
                RemoveAtExit(first.path());
                RemoveAtExit(second.path());
                DropOnly({first.path()}, dialog->rect().center());
                if (dialog->LoadRunning())
                    wayOut.take(*dialog);
            };
            const auto stopped = ::testing::HasSubstr("the load stopped\n");
            if (stops) {
                EXPECT_EXIT(loadThenLeave(), ::testing::ExitedWithCode(0), stopped);
            } else {
                EXPECT_EXIT(loadThenLeave(), ::testing::ExitedWithCode(0), ::testing::Not(stopped));
            }
        }
    }
}
