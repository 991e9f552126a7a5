// Dropping items on the dialog: one folder loads, anything else is refused with a box.
#include "tests/gui/DialogFixture.h"
#include "tests/support/DiscoveryFixture.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "volume/TVolume.h"


#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
using DropTest = DialogFixture;

// width x height x depth signed values that differ from voxel to voxel.
std::vector<std::vector<int16_t>> Ramp(int width, int height, int depth, int offset = 0)
{
    std::vector<std::vector<int16_t>> slices(depth);
    for (int k = 0; k < depth; ++k)
        for (int v = 0; v < width * height; ++v)
            slices[k].push_back(static_cast<int16_t>(offset + k * 1000 + v - 50));
    return slices;
}
}  // namespace

TEST_F(DropTest, AFolderLoadsAndSetsEveryViewControl)
{
    TempFolder folder;
    WriteSeries(folder.path(), 12, 10, Ramp(12, 10, 5), "0.5\\0.25", 2.0);
    Show();
    StderrCapture console;
    Drop({folder.path()});
    EXPECT_EQ(console.text(), "resolution 12 10 5\n[0/5]done...-50.000000 4069.000000\n");
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(GetVolume()->depth, 5);
    ExpectFreshView({"pitch:0.2500 0.5000 2.0000 (mm)\nreso :12 10 5", 12, 10, 5, -50, 4069});
}

// A file manager offers a dropped folder's path as text too: no control takes it as text, the
// dialog takes the drop wherever it lands and loads the folder.
TEST_F(DropTest, ADropAnywhereOnTheDialogLoadsTheFolder)
{
    TempFolder wide;
    WriteSeries(wide.path(), 12, 10, Ramp(12, 10, 3));
    TempFolder narrow;
    WriteSeries(narrow.path(), 6, 5, Ramp(6, 5, 2));
    const MainDialogControl targets[] = {InformationTextId, SliceIndexEditId, SliceSliderId,  WindowMinEditId,
                                         WindowMinSliderId, WindowMaxEditId,  ClipXMinEditId, ClipZMaxEditId,
                                         SliceViewId,       QuitButtonId,     ExportSignedShortButtonId};
    Show();
    StderrCapture console;
    bool toWide = true;
    for (const MainDialogControl target : targets) {
        SCOPED_TRACE(target);
        QWidget* control = dialog->control(target);
        DropAt({toWide ? wide.path() : narrow.path()}, control->mapTo(dialog.get(), control->rect().center()));
        EXPECT_EQ(GetVolume()->width, toWide ? 12 : 6);
        EXPECT_EQ(text(WindowMinEditId), "-50");
        EXPECT_EQ(text(WindowMaxEditId), toWide ? "2069" : "979");
        toWide = !toWide;
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DropTest, AnythingButOneFolderOrFileIsRefusedAndChangesNothing)
{
    TempFolder loaded;
    WriteSeries(loaded.path(), 4, 4, Ramp(4, 4, 3));
    TempFolder other;
    WriteSeries(other.path(), 4, 4, Ramp(4, 4, 2));
    const std::string file = other.file("1.dcm");
    struct Case {
        std::vector<std::string> items;
        std::string message;
    };
    const Case cases[] = {
        {{loaded.path(), other.path()}, "drop only one folder\n"},
        {{other.path(), file}, "drop only one folder\n"},
        {{other.file("absent")}, "the folder does not exist: " + other.file("absent") + "\n"},
    };
    Show();
    {
        StderrCapture console;
        Drop({loaded.path()});
    }
    spin(ClipXMinEditId)->SetPosition(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        prompts.messages.clear();
        StderrCapture console;
        Drop(c.items);
        EXPECT_EQ(console.text(), "");
        EXPECT_EQ(prompts.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(GetVolume()->depth, 3);
        EXPECT_EQ(text(InformationTextId), "pitch:0.5000 0.5000 1.0000 (mm)\nreso :4 4 3");
        EXPECT_EQ(spin(ClipXMinEditId)->Position(), 1);
    }
}

TEST_F(DropTest, ASecondFolderReplacesTheVolumeAndResetsTheView)
{
    TempFolder first;
    WriteSeries(first.path(), 8, 8, Ramp(8, 8, 6));
    TempFolder second;
    WriteSeries(second.path(), 6, 5, Ramp(6, 5, 4, 7), "1\\1", 3.0);
    Show();
    StderrCapture console;
    Drop({first.path()});
    spin(ClipXMinEditId)->SetPosition(3);
    spin(ClipZMaxEditId)->SetPosition(2);
    slider(SliceSliderId)->setValue(-5);
    slider(WindowMinSliderId)->setValue(100);

    Drop({second.path()});
    ExpectFreshView({"pitch:1.0000 1.0000 3.0000 (mm)\nreso :6 5 4", 6, 5, 4, -43, 2986});
}

// A folder that holds no series, or files that cannot be read as DICOM: the box tells why, and the series loaded before stays with its view, its title and
// the controls as the user left them.
TEST_F(DropTest, AFailedLoadKeepsTheSeriesLoadedBefore)
{
    TempFolder loaded;
    WriteSeries(loaded.path(), 4, 4, Ramp(4, 4, 3));
    TempFolder empty;
    TempFolder junk;
    std::ofstream(junk.file("notes.txt")) << "not DICOM";
    std::ofstream(junk.file("a.bin")) << "neither";
    struct Case {
        std::string folder;
        std::string message;
    };
    const Case cases[] = {{empty.path(), "no file exist\n" + empty.path()},
                          {junk.path(), "no file exist\n" + junk.path()}};
    Show();
    {
        StderrCapture quiet;
        Drop({loaded.path()});
    }
    const QString title = dialog->windowTitle();
    spin(ClipXMinEditId)->SetPosition(1);
    slider(SliceSliderId)->setValue(-2);
    const QImage before = ViewPixels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        prompts.messages.clear();
        StderrCapture console;
        Drop({c.folder});
        // Told on the console and, for a window started without one, in a box naming the folder.
        EXPECT_EQ(console.text().substr(console.text().size() - 14), "no file exist\n");
        EXPECT_EQ(prompts.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(GetVolume()->depth, 3);
        EXPECT_EQ(GetVolume()->slices[1][0], 950.0f);
        EXPECT_EQ(dialog->windowTitle(), title);
        EXPECT_EQ(text(InformationTextId), "pitch:0.5000 0.5000 1.0000 (mm)\nreso :4 4 3");
        EXPECT_EQ(spin(ClipXMinEditId)->Position(), 1);
        EXPECT_EQ(text(SliceIndexEditId), "2");
        EXPECT_EQ(ViewPixels(), before);
    }
}

// With nothing loaded before, a folder with too few files leaves the volume empty and the
// controls set from it.
TEST_F(DropTest, AFolderWithTooFewFilesLeavesNoVolumeAndSaysSoInABox)
{
    TempFolder single;
    Show();
    StderrCapture console;
    Drop({single.path()});
    EXPECT_EQ(GetVolume()->depth, 0);
    EXPECT_EQ(text(InformationTextId), "pitch:0.0000 0.0000 0.0000 (mm)\nreso :0 0 0");
    EXPECT_EQ(console.text().substr(console.text().size() - 14), "no file exist\n");
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"no file exist\n" + single.path()});
    EXPECT_EQ(dialog->windowTitle(), "Drop A Folder Containing DCMs");
    // The slice slider's range [1, 0] is reversed and holds its maximum, slice 0; the Z axis's
    // [0, -1] holds both numbers: minimum 0, maximum -1.
    EXPECT_EQ(slider(SliceSliderId)->Position(), 0);
    EXPECT_EQ(text(SliceIndexEditId), "0");
    EXPECT_EQ(spin(ClipZMinEditId)->text(), "0");
    EXPECT_EQ(spin(ClipZMaxEditId)->text(), "-1");
    EXPECT_EQ(spin(ClipXMaxEditId)->text(), "-1");
}

// Files without pixels fail past the header pass, before any slice is read: the series
// before stays, as nothing of the new one was read (FilesWithoutPixelsLeaveTheVolumeEmpty
// drops them on an empty window).
TEST_F(DropTest, AFailureBeforeAnySliceIsReadKeepsTheSeriesBefore)
{
    TempFolder loaded;
    WriteSeries(loaded.path(), 4, 4, Ramp(4, 4, 3));
    TempFolder folder;
    std::ofstream(folder.file("1.dcm")) << "not DICOM";
    std::ofstream(folder.file("2.dcm")) << "not DICOM either";
    Show();
    StderrCapture console;
    Drop({loaded.path()});
    const QString title = dialog->windowTitle();
    Drop({folder.path()});
    EXPECT_EQ(GetVolume()->depth, 3);
    EXPECT_EQ(text(InformationTextId), "pitch:0.5000 0.5000 1.0000 (mm)\nreso :4 4 3");
    EXPECT_EQ(dialog->windowTitle(), title);
}

// One slice is a series of depth 1: shown, its slice selector and Z bounds at 0.
TEST_F(DropTest, AFolderOfOneSliceShowsIt)
{
    TempFolder single;
    WriteSeries(single.path(), 4, 4, Ramp(4, 4, 1));
    Show();
    StderrCapture console;
    Drop({single.path()});
    EXPECT_EQ(GetVolume()->depth, 1);
    EXPECT_EQ(text(InformationTextId), "pitch:0.5000 0.5000 1.0000 (mm)\nreso :4 4 1");
    // The slice's file says nothing of its thickness: the box tells the pitch assumed.
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"warning: one slice without Spacing Between Slices or "
                                                         "Slice Thickness: its z pitch is taken as 1 mm"});
    EXPECT_EQ(text(SliceIndexEditId), "0");
    EXPECT_EQ(spin(ClipZMinEditId)->text(), "0");
    EXPECT_EQ(spin(ClipZMaxEditId)->text(), "0");
}

// No file holds pixels: the load fails (StatusCode::Unreadable) and leaves the volume empty.
TEST_F(DropTest, FilesWithoutPixelsLeaveTheVolumeEmpty)
{
    TempFolder folder;
    std::ofstream(folder.file("1.dcm")) << "not DICOM";
    std::ofstream(folder.file("2.dcm")) << "not DICOM either";
    Show();
    StderrCapture console;
    Drop({folder.path()});
    EXPECT_EQ(GetVolume()->depth, 0);
    EXPECT_EQ(text(InformationTextId), "pitch:0.0000 0.0000 0.0000 (mm)\nreso :0 0 0");
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"cannot load the series: its files hold no pixels (the first "
                                                         "file, 1.dcm, declares 0 x 0 values)"});
    EXPECT_TRUE(dialog->isVisible());
}

// File names that do not follow the slice positions: the slices come in position order, and
// the console's warning is told once more in a box after the load, which goes on.
TEST_F(DropTest, AWarningOfTheLoadIsToldInABoxAfterIt)
{
    TempFolder folder;
    WriteSeries(folder.path(), 4, 4, {std::vector<int16_t>(16, 0), std::vector<int16_t>(16, 1), std::vector<int16_t>(16, 2)});
    std::filesystem::rename(folder.file("2.dcm"), folder.file("4.dcm"));
    Show();
    StderrCapture console;
    Drop({folder.path()});
    EXPECT_EQ(GetVolume()->depth, 3);
    const std::string warning =
        "warning: the file names do not follow the slice positions: the slices are loaded in ascending position order";
    EXPECT_EQ(console.text().substr(0, warning.size() + 1), warning + "\n");
    EXPECT_EQ(prompts.messages, std::vector<std::string>{warning});
    EXPECT_EQ(GetVolume()->slices[1][0], 1.0f);
}

TEST_F(DropTest, ARefusedSeriesShowsItsBoxAndEndsTheProcessWithStatusZero)
{
    TempFolder folder;
    WriteSeries(folder.path(), 4, 4, Ramp(4, 4, 3));
    DicomSliceFields narrow;
    narrow.columns = 2;
    WriteSlice(folder.path(), "4.dcm", narrow);
    prompts.echo = true;
    Show();
    const auto dropRefused = [&] {
        RemoveAtExit(folder.path());
        Drop({folder.path()});
    };
    EXPECT_EXIT(dropRefused(), ::testing::ExitedWithCode(0),
                "message box: Format Error, one or some dicom file\\(s\\) have a different resolution");
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(DropTest, AnAllocationFailureIsToldInABoxAndTheWindowGoesOn)
{
    TempFolder folder;
    WriteOversizedSeries(folder.path());
    prompts.echo = true;
    Show();
    // In a child with a 4 GiB address space, where the 16 GiB slices cannot be had. The
    // information text shows what the load had read of the series (no pixel spacing).
    const auto dropWithLittleMemory = [&] {
        LimitAddressSpace();
        RemoveAtExit(folder.path());
        Drop({folder.path()});
        const bool told = text(InformationTextId) == "pitch:-1.0000 -1.0000 0.0000 (mm)\nreso :65535 65535 0";
        std::exit(GetVolume()->depth == 0 && dialog->isVisible() && told ? 0 : 1);
    };
    EXPECT_EXIT(dropWithLittleMemory(), ::testing::ExitedWithCode(0),
                "message box: not enough memory to load this folder\n");
}
#endif

// A file dropped, or named on the command line, is searched as quarnel-cli searches it: a
// DICOMDIR loads the series it lists; a file that holds no series is told in a box and keeps
// what was loaded. A drop of nothing that can be opened says so.
TEST_F(DropTest, ADicomdirOrAFileOpensAsQuarnelCliOpensIt)
{
    TempFolder loaded;
    WriteSeries(loaded.path(), 4, 4, Ramp(4, 4, 3));
    TempFolder tree;
    WriteDiscoverySeries(tree.path(), SeriesToWrite{"1.2.3.4", "listed", 5, 6},
                         [](int k) { return "IMAGES/IM" + std::to_string(k + 1); });
    WriteDicomDir(tree.file("DICOMDIR"), {{"IMAGES", "IM1"}, {"IMAGES", "IM2"}, {"IMAGES", "IM3"}, {"IMAGES", "IM4"},
                                         {"IMAGES", "IM5"}});
    std::ofstream(tree.file("notes.txt")) << "not DICOM";
    Show();
    {
        StderrCapture quiet;
        Drop({loaded.path()});
        Drop({tree.file("DICOMDIR")});
    }
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(GetVolume()->depth, 5);
    EXPECT_EQ(GetVolume()->width, 6);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "listed \u2014 " + tree.file("DICOMDIR") + " \u2014 quarnel");

    StderrCapture console;
    Drop({tree.file("notes.txt")});
    EXPECT_EQ(console.text(), "no file exist\n");
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"no file exist\n" + tree.file("notes.txt")});
    EXPECT_EQ(GetVolume()->depth, 5);

    prompts.messages.clear();
    Drop({});
    Drop({""});
    EXPECT_EQ(prompts.messages, std::vector<std::string>(2, "nothing to open was dropped: drop a folder or a DICOM file\n"));
}

// Once a load has brought a series in, the view has the focus: its keys step the slices with
// no click first. A load that brings nothing leaves the focus where it was.
TEST_F(DropTest, TheViewHasTheFocusAfterALoad)
{
    TempFolder folder;
    WriteSeries(folder.path(), 8, 8, Ramp(8, 8, 6));
    TempFolder empty;
    Show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    spin(ClipXMinEditId)->setFocus();
    StderrCapture quiet;
    Drop({empty.path()});
    EXPECT_EQ(QApplication::focusWidget(), spin(ClipXMinEditId));
    Drop({folder.path()});
    EXPECT_EQ(QApplication::focusWidget(), dialog->control(SliceViewId));
    EXPECT_EQ(text(SliceIndexEditId), "3");
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(text(SliceIndexEditId), "4");
}
