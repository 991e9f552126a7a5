// The export button: save dialog, size dialog and the written file, against quarnel-cli
// convert on the same series; cancels, the extension rule, and failures told in a box.
#include "resources/ExportDataSizeControls.h"
#include "tests/gui/DialogFixture.h"
#include "tests/gui/ModalAnswers.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "TExportDataSizeDlg.h"
#include "toolkit/BackgroundTask.h"
#include "toolkit/QtModalPrompts.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

using namespace std::chrono_literals;

namespace {
// The longest wait granted to one quarnel-cli run before the test gives up on it.
constexpr auto kPatience = 60s;
// The save dialog's filters: the traw3D_ss one first, then NIfTI.
const std::vector<std::pair<std::string, std::string>> kFilter = {{"traw signed short 3D (*traw3D_ss)", "*.traw3D_ss"},
                                                                  {"NIfTI-1 (*.nii *.nii.gz)", "*.nii *.nii.gz"}};
// The fixture's export at full resolution (24, 12, 15): header and samples.
const size_t kFullSizeBytes = 36 + 2 * 24 * 12 * 15;

// Lists only the folder's own entries, without descending, and names a symbolic link by its own
// name. The set sorts them, so the unspecified order of the directory iterator never matters to a
// comparison.
std::set<std::string> Names(const TempFolder& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.insert(entry.path().filename().string());
    return names;
}

// A user in the size dialog: keys on its slider, a click on its flip box if asked, then OK
// or Escape.
std::function<void(QDialog&)> SizeChoice(std::vector<Qt::Key> sliderKeys, bool flip, bool ok)
{
    // Everything is captured by copy, since the returned function runs long after this call has
    // ended. A failed ASSERT in here leaves only this lambda, not the test that set it.
    return [=](QDialog& modal) {
        auto* sizeDialog = qobject_cast<TExportDataSizeDlg*>(&modal);
        ASSERT_NE(sizeDialog, nullptr);
        auto* slider = sizeDialog->control<SliderControl>(ResolutionSliderId);
        // With no keys the slider stays where the dialog opened it, which the tests expect to be
        // full resolution.
        for (Qt::Key key : sliderKeys)
            QTest::keyClick(slider, key);
        if (flip)
            QTest::mouseClick(sizeDialog->control(FlipStackOrderCheckId), Qt::LeftButton);
        if (ok)
            QTest::mouseClick(sizeDialog->control(ExportSizeOkButtonId), Qt::LeftButton);
        else
            QTest::keyClick(slider, Qt::Key_Escape);
    };
}

// A 20 x 16 x 8 series with pitches (0.8, 0.5, 1.25), clipped to X 2..16, Y 3..14, Z 1..6
// through the edits: full resolution (24, 12, 15), and (4, 2, 2) at the slider's minimum.
class ExportTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // DICOM pixel spacing gives the row spacing first, so "0.5\\0.8" means 0.5 along Y and 0.8
        // along X. The clipped box then measures 15 * 0.8 = 12, 12 * 0.5 = 6 and 6 * 1.25 = 7.5;
        // divided by the smallest pitch, 0.5, that is (24, 12, 15).
        WriteSeries(series.path(), 20, 16, ScatteredSlices(20, 16, 8), "0.5\\0.8", 1.25);
        Show();
    }

    // Maximums first: a minimum typed digit by digit never passes its maximum on the way.
    void LoadAndClip()
    {
        Drop({series.path()});
        // The order matters for the maximums too: typing "16" passes through 1, which would lie
        // below an X minimum already set to 2.
        const std::pair<MainDialogControl, const char*> typed[] = {
            {ClipXMaxEditId, "16"}, {ClipXMinEditId, "2"}, {ClipYMaxEditId, "14"},
            {ClipYMinEditId, "3"},  {ClipZMaxEditId, "6"}, {ClipZMinEditId, "1"}};
        for (const auto& [id, number] : typed) {
            Type(id, number);
            // Reads the edit back, so that a number altered on the way in shows here and not as a
            // puzzling export. The ASSERT ends this method only; the calling test goes on.
            ASSERT_EQ(spin(id)->text(), number);
        }
    }

    void LoadAndClipQuietly()
    {
        // The capture ends with this method, so a capture the test opens afterwards holds the
        // export's lines without those of the load.
        StderrCapture quiet;
        LoadAndClip();
    }

    void ClickExport() { QTest::mouseClick(dialog->control(ExportSignedShortButtonId), Qt::LeftButton); }

    // Input and output lie in separate folders, so Names(out) shows just what the exports and the
    // test itself put there.
    TempFolder series;
    TempFolder out;
};
}  // namespace

TEST_F(ExportTest, WritesWhatQuarnelCliConvertWritesWithTheSameConsoleLines)
{
    // The rate is the output pitch over the series pitch: 0.5 / 0.8 = 0.625, 0.5 / 0.5 = 1 and 0.5
    // / 1.25 = 0.4.
    const std::string fullSize =
        "24 12 15\n"
        "resolution (24 12 15)\n"
        "rate       (0.625000 1.000000 0.400000)\n"
        "pitch      (0.500000 0.500000 0.500000)\n" +
        ExportProgress(15);
    // The same box of 12 x 6 x 7.5 cut into (4, 2, 2) gives pitches 3, 3 and 3.75, and so rates 3
    // / 0.8 = 3.75, 3 / 0.5 = 6 and 3.75 / 1.25 = 3. Only two slices are left to report progress
    // on.
    const std::string smallest =
        "24 12 15\n"
        "resolution (4 2 2)\n"
        "rate       (3.750000 6.000000 3.000000)\n"
        "pitch      (3.000000 3.000000 3.750000)\n" +
        ExportProgress(2);
    struct Case {
        const char* name;
        std::vector<Qt::Key> sliderKeys;
        bool flip;
        // The X resolution handed to convert as --size; it must be the one that sliderKeys reach
        // in the dialog.
        const char* size;
        std::string exportLines;
    };
    const Case cases[] = {
        {"full", {}, false, "24", fullSize},
        {"full-flipped", {}, true, "24", fullSize},
        {"smallest", {Qt::Key_Home}, false, "4", smallest},
        {"smallest-flipped", {Qt::Key_Home}, true, "4", smallest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.savePath = out.file(c.name);
        prompts.modalScript = SizeChoice(c.sliderKeys, c.flip, true);
        // Opened before the load, because convert prints its load and its export in one run and
        // the two texts are compared whole. For the same reason the series is loaded anew in every
        // round.
        StderrCapture console;
        LoadAndClip();
        ClickExport();
        const std::string windowLines = WithoutToolkitLog(console.text());

        // The "cli-" prefix keeps the two programs from writing over each other in the shared
        // folder. The clip text repeats the numbers typed by LoadAndClip and must change with
        // them.
        std::vector<std::string> convert = {QUARNEL_CLI, "convert", series.path(), out.file(std::string("cli-") + c.name),
                                            "--clip", "2:16,3:14,1:6", "--size", c.size};
        if (c.flip)
            convert.push_back("--flip");
        ChildProcess cli(convert, {});
        ASSERT_EQ(cli.Wait(kPatience), 0) << cli.err();

        EXPECT_EQ(windowLines, WithoutToolkitLog(cli.err()));
        // Without this check a shorter text would make the unsigned subtraction below wrap around,
        // and substr would throw.
        ASSERT_GE(windowLines.size(), c.exportLines.size());
        // Equal output from both programs could still be wrong in both, so the tail is also held
        // against the fixed lines. The load's lines come before it.
        EXPECT_EQ(windowLines.substr(windowLines.size() - c.exportLines.size()), c.exportLines);
        const std::string written = FileText(out.file(std::string(c.name) + ".traw3D_ss"));
        // Compared inside EXPECT_TRUE, so a mismatch does not print the binary contents.
        EXPECT_TRUE(written == FileText(out.file(std::string("cli-") + c.name + ".traw3D_ss")));
        // Converting to std::string compares the characters and not the pointers. The sizes are 36
        // + 8640 = 8676 bytes at full resolution and 36 + 32 = 68 at the smallest.
        EXPECT_EQ(written.size(), c.size == std::string("24") ? kFullSizeBytes : 36 + 2 * 4 * 2 * 2);
        EXPECT_TRUE(prompts.messages.empty());
    }
    // One save dialog for each of the four cases, each offering the same filters; a case added
    // above changes this count.
    EXPECT_EQ(prompts.saveFilters, std::vector(4, kFilter));
}

TEST_F(ExportTest, CancelInTheSaveDialogAsksNothingMoreAndLeavesNoTrace)
{
    LoadAndClipQuietly();
    StderrCapture console;
    ClickExport();
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(prompts.saveFilters, std::vector(1, kFilter));
    // The size dialog never opened.
    EXPECT_EQ(prompts.modalRuns, 0);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(Names(out).empty());
}

TEST_F(ExportTest, CancelInTheSizeDialogPrintsOnlyItsLineAndTouchesNoFile)
{
    LoadAndClipQuietly();
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // the export starts.
    std::ofstream(out.file("volume.traw3D_ss")) << "old";
    // The slider and the flip box are changed before Escape, so the cancel has to discard real
    // choices.
    prompts.modalScript = SizeChoice({Qt::Key_Home}, true, false);
    // The first name leads to the file that already exists, the second to one that does not and
    // must not appear.
    for (const char* chosen : {"volume", "fresh"}) {
        SCOPED_TRACE(chosen);
        prompts.savePath = out.file(chosen);
        StderrCapture console;
        ClickExport();
        // The full resolution is printed before the size dialog is answered, so this line appears
        // even on a cancel.
        EXPECT_EQ(console.text(), "24 12 15\n");
    }
    EXPECT_EQ(prompts.modalRuns, 2);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(Names(out), std::set<std::string>{"volume.traw3D_ss"});
    EXPECT_EQ(FileText(out.file("volume.traw3D_ss")), "old");
}

TEST_F(ExportTest, TheSecondFilterWritesTheNiftiFileConvertWrites)
{
    struct Case {
        const char* chosen;
        const char* written;
    };
    // Both NIfTI endings count as complete, so .nii is added to the bare name only and .nii.gz
    // stays as it is.
    const Case cases[] = {{"volume", "volume.nii"}, {"volume.nii", "volume.nii"}, {"volume.nii.gz", "volume.nii.gz"}};
    LoadAndClipQuietly();
    prompts.modalScript = SizeChoice({Qt::Key_Home}, true, true);
    // An index into kFilter, where 0 is traw3D_ss and 1 is NIfTI.
    prompts.saveFilter = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        prompts.savePath = out.file(c.chosen);
        StderrCapture quiet;
        ClickExport();
        // The name passed here already carries its ending, and "4" and --flip match the Home key
        // and the flip click of the script.
        ChildProcess cli({QUARNEL_CLI, "convert", series.path(), out.file(std::string("cli-") + c.written), "--clip",
                          "2:16,3:14,1:6", "--size", "4", "--flip"},
                         {});
        ASSERT_EQ(cli.Wait(kPatience), 0) << cli.err();
        const std::string written = FileText(out.file(c.written));
        // Two empty texts would pass the comparison below.
        EXPECT_FALSE(written.empty());
        EXPECT_TRUE(written == FileText(out.file(std::string("cli-") + c.written)));
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ExportTest, TheSuffixIsAppendedUnlessTheNameEndsInExactlyIt)
{
    struct Case {
        const char* chosen;
        const char* written;
        // Files put in the folder before the export, each holding "old".
        std::set<std::string> before;
    };
    const Case cases[] = {
        // The file with the suffix is replaced; the save dialog has asked whether to replace it.
        {"volume", "volume.traw3D_ss", {"volume.traw3D_ss"}},
        {"volume.raw", "volume.raw.traw3D_ss", {"volume.raw"}},
        {"volume.traw3D_ss", "volume.traw3D_ss", {}},
        {"volume.TRAW3D_SS", "volume.TRAW3D_SS.traw3D_ss", {}},
    };
    LoadAndClipQuietly();
    prompts.modalScript = SizeChoice({}, false, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // A new folder for each case, so that the listing below can be compared exactly.
        TempFolder folder;
        for (const std::string& name : c.before)
            std::ofstream(folder.file(name)) << "old";
        prompts.savePath = folder.file(c.chosen);
        {
            StderrCapture quiet;
            ClickExport();
        }
        // The dialog was told which file the name chosen makes, to ask before replacing it.
        EXPECT_EQ(prompts.writtenPaths.back(), folder.file(c.written));
        // Where the written name was there before, the insert adds nothing: "volume" still leaves
        // one file, while "volume.raw" leaves two.
        std::set<std::string> after = c.before;
        after.insert(c.written);
        EXPECT_EQ(Names(folder), after);
        // The full size also proves the replacement, as the old content was three bytes long.
        EXPECT_EQ(FileText(folder.file(c.written)).size(), kFullSizeBytes);
        for (const std::string& name : c.before) {
            if (name != c.written) {
                EXPECT_EQ(FileText(folder.file(name)), "old") << name;
            }
        }
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ExportTest, AFailedOpenOrWriteIsToldInABoxNamingTheFile)
{
    LoadAndClipQuietly();
    const std::string toFullDevice = out.file("full.traw3D_ss");
    // On Linux /dev/full can be opened but refuses every write for lack of space, so this case
    // gets past the open and fails in the writing. The link's name already has the suffix, so none
    // is added.
    std::filesystem::create_symlink("/dev/full", toFullDevice);
    struct Case {
        std::string chosen;
        std::string message;
        // The 1000 bytes of the last case lie well below the 8676 of a full export, so the file is
        // begun and breaks off partway.
        rlim_t fileSizeLimit;
    };
    const Case cases[] = {
        {out.file("missing/volume"),
         "cannot open " + out.file("missing/volume.traw3D_ss") + " for writing: No such file or directory",
         RLIM_INFINITY},
        // A link to the full device: the writes fail, and neither link nor device is removed.
        {toFullDevice, "cannot write " + toFullDevice + ": No space left on device", RLIM_INFINITY},
        {out.file("big"), "cannot write " + out.file("big.traw3D_ss") + ": File too large (incomplete file removed)",
         1000},
    };
    prompts.modalScript = SizeChoice({}, false, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        prompts.messages.clear();
        prompts.savePath = c.chosen;
        std::string lines;
        {
            // The limit holds for this block only and is lifted before the next case; the captured
            // lines are copied out to outlive it.
            const FileSizeLimit limit(c.fileSizeLimit);
            ASSERT_TRUE(limit.applied());
            StderrCapture console;
            ClickExport();
            lines = WithoutToolkitLog(console.text());
        }
        EXPECT_EQ(prompts.messages, std::vector{c.message});
        // The extra one is for the newline, and the check keeps the subtraction below from
        // wrapping.
        ASSERT_GE(lines.size(), c.message.size() + 1);
        EXPECT_EQ(lines.substr(lines.size() - c.message.size() - 1), c.message + "\n");
    }
    // Neither the missing folder nor the incomplete big.traw3D_ss is there; the link is the one
    // entry left.
    EXPECT_EQ(Names(out), std::set<std::string>{"full.traw3D_ss"});
    EXPECT_TRUE(std::filesystem::is_symlink(toFullDevice));
    EXPECT_TRUE(DevFullIntact());
}

TEST_F(ExportTest, WhatCannotBeExportedIsRefusedBeforeAnyQuestion)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string message;
    };
    // The case without a volume has to come first, since each later one sets a volume that stays
    // for those after it.
    const Case cases[] = {
        {"no volume", [] {}, "cannot export: no volume is loaded"},
        {"slices at one position",
         [&] {
             // The last argument is the slice pitch; zero stands for slices that all share one
             // position.
             SetVolume(4, 4, 3, 0.0f, 1.0f, 1.0, 1.0, 0.0);
             dialog->UpdateViewControls();
         },
         "cannot export: the voxel pitch (1.000000 1.000000 0.000000) is not positive and finite"},
        {"no pixel spacing",
         [&] {
             SetVolume(4, 4, 3, 0.0f, 1.0f, -1.0, -1.0, 2.0);
             dialog->UpdateViewControls();
         },
         "cannot export: the voxel pitch (-1.000000 -1.000000 2.000000) is not positive and finite"},
        // Not reachable through the edits, which keep the order; the core's refusal is shown.
        {"reversed clipping box",
         [&] {
             SetVolume(20, 16, 8, 0.0f, 1.0f);
             dialog->UpdateViewControls();
             // With their signals blocked, the edits do not tell the dialog of the new values, so
             // nothing puts 10 and 5 back in order. The blockers end with this lambda, before the
             // export is clicked.
             const QSignalBlocker quietMinimum(spin(ClipXMinEditId));
             const QSignalBlocker quietMaximum(spin(ClipXMaxEditId));
             spin(ClipXMinEditId)->setValue(10);
             spin(ClipXMaxEditId)->setValue(5);
         },
         "cannot export: clipping box X 10:5 is not an ordered range within 0:19"},
    };
    // Both dialogs have answers ready, so an export that got past the refusal would run through
    // and show in the checks after the loop.
    prompts.savePath = out.file("volume");
    prompts.modalScript = SizeChoice({}, false, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        prompts.messages.clear();
        StderrCapture console;
        ClickExport();
        // These refusals appear in the box alone, unlike failures to open or write, which are
        // printed as well.
        EXPECT_EQ(console.text(), "");
        EXPECT_EQ(prompts.messages, std::vector{c.message});
    }
    EXPECT_TRUE(prompts.saveFilters.empty());
    EXPECT_EQ(prompts.modalRuns, 0);
    EXPECT_TRUE(Names(out).empty());
}

// The export runs behind the progress dialog, which hears of every slice written: the slice
// being written, counted from 1, and the last one once all are.
TEST_F(ExportTest, TheProgressDialogCountsTheSlicesAsTheyAreWritten)
{
    LoadAndClipQuietly();
    prompts.savePath = out.file("volume");
    prompts.modalScript = SizeChoice({}, false, true);
    {
        StderrCapture quiet;
        ClickExport();
    }
    EXPECT_EQ(prompts.progressRuns, 1);
    std::vector<std::string> expected;
    // Each text comes after a slice is written and names the next: after the first it is "slice 2
    // of 15", after the 14th "slice 15 of 15". After the 15th, min(16, 15) gives 15 again, so the
    // last text comes twice.
    for (int written = 1; written <= 15; ++written)
        expected.push_back("slice " + std::to_string(std::min(written + 1, 15)) + " of 15");
    EXPECT_EQ(prompts.progressTexts, expected);
    EXPECT_EQ(FileText(out.file("volume.traw3D_ss")).size(), kFullSizeBytes);
    EXPECT_TRUE(prompts.messages.empty());
}

// Cancel in the progress dialog: the export stops before its next slice, says so on the
// console and leaves no file of its own, the file it would have replaced untouched; no box,
// and the next export runs as ever. The export is held before its first line by the
// console's lock, taken as the size dialog closes, so that the cancel surely comes before
// the first slice.
TEST_F(ExportTest, CancelInTheProgressDialogStopsTheExportAndLeavesTheOldFile)
{
    LoadAndClipQuietly();
    std::ofstream(out.file("volume.traw3D_ss")) << "old";
    prompts.savePath = out.file("volume");
    const auto choose = SizeChoice({}, false, true);
    // Holds choose by reference, so choose must live as long as this script may run.
    prompts.modalScript = [&choose](QDialog& modal) {
        choose(modal);
        // The stdio lock belongs to the thread that takes it: other threads printing to stderr
        // wait, while this one may still print.
        flockfile(stderr);
    };
    // Cancelling before unlocking is what fixes the outcome; the other way round the export could
    // write slices first. The unlock must run on the thread that took the lock, so both scripts
    // have to run on the same one.
    prompts.progressScript = [](BackgroundTask& task) {
        task.Cancel();
        funlockfile(stderr);
    };
    std::string lines;
    {
        StderrCapture console;
        ClickExport();
        lines = WithoutToolkitLog(console.text());
    }
    // The export prints its sizes before it first looks for a cancel, so these lines come out, but
    // no slice progress follows.
    EXPECT_EQ(lines,
              "24 12 15\n"
              "resolution (24 12 15)\n"
              "rate       (0.625000 1.000000 0.400000)\n"
              "pitch      (0.500000 0.500000 0.500000)\n"
              "export cancelled\n");
    EXPECT_TRUE(prompts.progressTexts.empty());
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(Names(out), std::set<std::string>{"volume.traw3D_ss"});
    EXPECT_EQ(FileText(out.file("volume.traw3D_ss")), "old");

    // Drops the locking script along with its partner; kept alone, it would take the lock with
    // nothing to release it, and the export would wait forever.
    prompts.modalScript = choose;
    prompts.progressScript = nullptr;
    {
        StderrCapture quiet;
        ClickExport();
    }
    // The second export does replace the old file, so the cancel left nothing behind that blocks a
    // later one.
    EXPECT_EQ(FileText(out.file("volume.traw3D_ss")).size(), kFullSizeBytes);
}

// The window's own prompts, the real save dialog: NIfTI-1 picked in its file-type box writes
// the NIfTI file of the name typed, as convert writes it.
TEST_F(ExportTest, TheRealSaveDialogsNiftiFilterWritesANiftiFile)
{
    QtModalPrompts real;
    dialog = std::make_unique<CQuarnelDlg>(real);
    Show();
    LoadAndClipQuietly();
    const QString typed = QString::fromStdString(out.file("volume"));
    ModalAnswers answers({SaveDialogStep(typed, 1, "NIfTI-1 (*.nii *.nii.gz)"),
                          [&](QWidget* modal) {
                              auto* box = qobject_cast<QMessageBox*>(modal);
                              if (box == nullptr)
                                  return false;
                              EXPECT_EQ(box->text(), typed + ".nii\nThis file does not exist.\nDo you want to create it?");
                              box->button(QMessageBox::Yes)->click();
                              return true;
                          },
                          [&](QWidget* modal) {
                              auto* size = qobject_cast<TExportDataSizeDlg*>(modal);
                              if (size == nullptr)
                                  return false;
                              QTest::mouseClick(size->control(ExportSizeOkButtonId), Qt::LeftButton);
                              return true;
                          }});
    {
        StderrCapture quiet;
        ClickExport();
    }
    EXPECT_EQ(answers.answered(), 3u);
    // An Escape meant for the progress dialog, which closed a moment ago, ends nothing.
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Names(out), std::set<std::string>{"volume.nii"});
    // The window's export takes its counts from the size dialog: the cubic grid.
    ChildProcess cli(
        {QUARNEL_CLI, "convert", series.path(), out.file("cli.nii"), "--clip", "2:16,3:14,1:6", "--grid", "cubic"}, {});
    ASSERT_EQ(cli.Wait(kPatience), 0) << cli.err();
    const std::string written = FileText(out.file("volume.nii"));
    ASSERT_GT(written.size(), 348u);
    EXPECT_EQ(written.substr(344, 4), std::string("n+1\0", 4));
    EXPECT_TRUE(written == FileText(out.file("cli.nii")));
}

// While the export runs the window takes nothing: the ways out, keys into the edits and clicks
// are dropped, not kept for later; once it has ended, Escape ends the program as ever.
TEST_F(ExportTest, InputWhileTheExportRunsIsDropped)
{
    LoadAndClipQuietly();
    prompts.savePath = out.file("volume");
    prompts.modalScript = SizeChoice({}, false, true);
    prompts.progressScript = [this](BackgroundTask&) {
        spin(ClipXMinEditId)->setFocus();
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Escape, Qt::Key_Return})
            QTest::keyClick(dialog->windowHandle(), key);
        QTest::mouseClick(dialog->control(QuitButtonId), Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    {
        StderrCapture quiet;
        ClickExport();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(spin(ClipXMinEditId)->Position(), 2);
    EXPECT_EQ(FileText(out.file("volume.traw3D_ss")).size(), kFullSizeBytes);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

// The line under the export button says what the last export did: the file written with its
// size and voxels, a cancel, or the reason nothing was written.
TEST_F(ExportTest, TheStatusLineSaysWhatWasWrittenOrWhyNot)
{
    const auto line = [this] { return text(ExportStatusTextId).toStdString(); };
    EXPECT_EQ(line(), "");
    ClickExport();
    EXPECT_EQ(line(), "nothing written: cannot export: no volume is loaded");

    LoadAndClipQuietly();
    prompts.modalScript = SizeChoice({}, false, true);
    prompts.savePath = out.file("volume");
    {
        StderrCapture quiet;
        ClickExport();
    }
    EXPECT_EQ(line(), "wrote volume.traw3D_ss: 8676 bytes, 24 x 12 x 15 voxels");
    EXPECT_EQ(dialog->control(ExportStatusTextId)->toolTip().toStdString(), out.file("volume.traw3D_ss"));

    const std::string missing = std::string(120, 'm');
    prompts.savePath = out.file(missing + "/volume");
    prompts.messages.clear();
    {
        StderrCapture quiet;
        ClickExport();
    }
    // Too long for the line: cut in the middle there, whole in its tip.
    const std::string why = "nothing written: cannot open " + out.file(missing + "/volume.traw3D_ss") +
                            " for writing: No such file or directory";
    EXPECT_EQ(dialog->control(ExportStatusTextId)->toolTip().toStdString(), why);
    EXPECT_EQ(line().substr(0, 29), why.substr(0, 29));
    EXPECT_NE(line().find("\u2026"), std::string::npos);
    EXPECT_EQ(line().substr(line().size() - 20), why.substr(why.size() - 20));

    // Held before its first line by the console's lock, so that the cancel comes first.
    prompts.savePath = out.file("volume");
    prompts.modalScript = [](QDialog& modal) {
        SizeChoice({}, false, true)(modal);
        flockfile(stderr);
    };
    prompts.progressScript = [](BackgroundTask& task) {
        task.Cancel();
        funlockfile(stderr);
    };
    {
        StderrCapture quiet;
        ClickExport();
    }
    EXPECT_EQ(line(), "export cancelled: nothing written");

    // A cancel in the save dialog asks nothing and leaves the line as it was.
    const std::string before = line();
    prompts.savePath = std::nullopt;
    ClickExport();
    EXPECT_EQ(line(), before);
}
