// A run of volumes (a 4-D series) in the window: one row in the chooser, one volume shown at a
// time with a volume control beside the slice slider (none for a series of one volume), each
// volume chosen loaded with the view kept, and the export of the volume shown or of all of
// them in one 4-D NIfTI file, read back with nibabel and against quarnel-cli convert.
#include "resources/ExportDataSizeControls.h"
#include "tests/gui/DialogFixture.h"
#include "tests/gui/ModalAnswers.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DiscoveryFixture.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "TExportDataSizeDlg.h"
#include "toolkit/ChoiceTableDialog.h"
#include "toolkit/QtModalPrompts.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "volume/TVolume.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace {
constexpr int kVolumes = 3;
constexpr int kSlices = 4;
constexpr int kLoadPatience = 60000;  // milliseconds

// Volume v (from 1) of the run: Acquisition Number v, its slice k holding v + k everywhere
// (so that the volumes' ranges overlap), on cubic 2 mm voxels, 2 s apart.
void WriteRun(const std::string& folder)
{
    for (int volume = 1; volume <= kVolumes; ++volume) {
        SeriesToWrite run;
        run.uid = "1.2.826.0.1.77";
        run.description = "bold";
        run.count = kSlices;
        run.first = volume;
        run.acquisition = volume;
        run.extra = {{0x0018, 0x0080, "2000"}, {0x0028, 0x0030, "2\\2"}};
        WriteDiscoverySeries(folder, run, [volume](int k) {
            return "run" + std::to_string(volume) + "_" + std::to_string(k) + ".dcm";
        });
    }
}

// What nibabel reads of path: its shape, pixdim[4], the time unit and every voxel, x fastest;
// nothing when python3 with nibabel is missing.
std::optional<std::string> ReadNifti(const std::string& path)
{
    const char read[] = R"(
import sys, nibabel, numpy
image = nibabel.load(sys.argv[1])
print(image.shape, float(image.header['pixdim'][4]), image.header.get_xyzt_units()[1],
      [int(v) for v in numpy.asanyarray(image.dataobj).flatten(order='F')])
)";
    return RunToEnd({"/usr/bin/python3", "-c", read, path}, {}, std::chrono::minutes(1));
}

// The voxels of the volumes first .. last of the run as nibabel prints them.
std::string RunVoxels(int first, int last)
{
    std::string voxels;
    for (int volume = first; volume <= last; ++volume)
        for (int k = 0; k < kSlices; ++k)
            for (int v = 0; v < 16; ++v)
                voxels += (voxels.empty() ? "" : ", ") + std::to_string(volume + k);
    return "[" + voxels + "]";
}

// A shown dialog and a folder holding the run.
class RunWindowTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        WriteRun(run.path());
        Show();
    }

    void DropQuietly(const std::string& path)
    {
        StderrCapture quiet;
        Drop({path});
    }

    // Runs choose (the user on the volume control), then waits for the volume's load to end.
    void ChooseVolume(const std::function<void(SpinEditControl&)>& choose)
    {
        QSignalSpy loaded(dialog.get(), &CQuarnelDlg::loadFinished);
        choose(*spin(VolumeEditId));
        ASSERT_TRUE(loaded.wait(kLoadPatience)) << "the volume did not load";
    }

    // Types number into the volume edit and leaves it.
    void TypeVolume(const char* number)
    {
        ChooseVolume([this, number](SpinEditControl&) { Type(VolumeEditId, number); });
    }

    // The first voxel of every slice: v + k for volume v.
    static std::vector<float> SliceValues()
    {
        std::vector<float> values;
        for (int z = 0; z < GetVolume()->depth; ++z)
            values.push_back(GetVolume()->slices[z][0]);
        return values;
    }

    static std::vector<float> VolumeValues(int volume)
    {
        std::vector<float> values;
        for (int k = 0; k < kSlices; ++k)
            values.push_back(static_cast<float>(volume + k));
        return values;
    }

    bool VolumeControlShown() const
    {
        return dialog->control(VolumeLabelId)->isVisible() && dialog->control(VolumeEditId)->isVisible() &&
               dialog->control(VolumeCountTextId)->isVisible();
    }

    bool VolumeControlHidden() const
    {
        return dialog->control(VolumeLabelId)->isHidden() && dialog->control(VolumeEditId)->isHidden() &&
               dialog->control(VolumeCountTextId)->isHidden();
    }

    void ClickExport() { QTest::mouseClick(dialog->control(ExportSignedShortButtonId), Qt::LeftButton); }

    TempFolder run;
    TempFolder out;
};
}  // namespace

// The control comes with a run, from a drop or from the chooser, and goes with a series of one
// volume; nothing loaded shows none.
TEST_F(RunWindowTest, ARunHasAVolumeControlAndASeriesOfOneVolumeNone)
{
    EXPECT_TRUE(VolumeControlHidden());
    {
        StderrCapture console;
        Drop({run.path()});
        EXPECT_EQ(console.text(), "resolution 4 4 4\n[0/4]done...1.000000 4.000000\n");
    }
    EXPECT_TRUE(prompts.choiceTables.empty());
    EXPECT_EQ(SliceValues(), VolumeValues(1));
    ASSERT_TRUE(VolumeControlShown());
    EXPECT_EQ(text(VolumeLabelId), "volume");
    EXPECT_EQ(text(VolumeCountTextId), "of 3");
    EXPECT_EQ(spin(VolumeEditId)->minimum(), 1);
    EXPECT_EQ(spin(VolumeEditId)->maximum(), kVolumes);
    EXPECT_EQ(spin(VolumeEditId)->Position(), 1);
    // Under the slice slider, left of the view.
    const QRect slider = dialog->control(SliceSliderId)->geometry();
    const QRect edit = dialog->control(VolumeEditId)->geometry();
    EXPECT_GT(edit.top(), slider.bottom());
    EXPECT_LT(edit.right(), dialog->control(SliceViewId)->geometry().left());

    TempFolder plain;
    WriteSeries(plain.path(), 8, 8, ScatteredSlices(8, 8, 3));
    DropQuietly(plain.path());
    EXPECT_EQ(GetVolume()->depth, 3);
    EXPECT_TRUE(VolumeControlHidden());

    // Beside another series the run is one row of the chooser, its slices those of a volume.
    TempFolder tree;
    WriteRun(tree.file("run"));
    std::filesystem::create_directories(tree.file("other"));
    WriteSeries(tree.file("other"), 8, 8, ScatteredSlices(8, 8, 3));
    prompts.chooseScript = [this](const ChoiceTable& table) {
        for (size_t row = 0; row < table.rows.size(); ++row)
            if (table.rows[row].cells[3] == "bold")
                prompts.chosenRow = row;
    };
    DropQuietly(tree.path());
    ASSERT_EQ(prompts.choiceTables.size(), 1u);
    const ChoiceTable& asked = prompts.choiceTables[0];
    ASSERT_EQ(asked.rows.size(), 2u);
    EXPECT_EQ(asked.headings.back(), "Volumes");
    for (const ChoiceRow& row : asked.rows) {
        const bool isRun = row.cells[3] == "bold";
        EXPECT_EQ(row.cells[7], isRun ? "4" : "3");
        EXPECT_EQ(row.cells[8], isRun ? "3" : "1");
    }
    EXPECT_EQ(SliceValues(), VolumeValues(1));
    EXPECT_TRUE(VolumeControlShown());
    EXPECT_EQ(spin(VolumeEditId)->Position(), 1);
}

// Each volume chosen (typed, an arrow key, Enter) loads with a load's lines; the slice, the box,
// the plane and the window stay, the window held within the new volume's values; the focus
// stays on the control, and Enter there ends nothing.
TEST_F(RunWindowTest, ChoosingAVolumeLoadsItAndKeepsTheView)
{
    DropQuietly(run.path());
    slider(SliceSliderId)->setValue(-1);
    Type(ClipXMinEditId, "1");
    Type(ClipZMaxEditId, "2");
    slider(WindowMinSliderId)->setValue(3);
    slider(WindowMaxSliderId)->setValue(4);
    dialog->control(SliceViewId)->setFocus();
    QTest::keyClick(dialog->control(SliceViewId), Qt::Key_C);
    const QImage coronalOfVolume1 = ViewPixels();
    const QString title = dialog->windowTitle();

    {
        StderrCapture console;
        TypeVolume("3");
        EXPECT_EQ(console.text(), "resolution 4 4 4\n[0/4]done...3.000000 6.000000\n");
    }
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(SliceValues(), VolumeValues(3));
    EXPECT_EQ(spin(VolumeEditId)->Position(), 3);
    EXPECT_EQ(slider(SliceSliderId)->Position(), -1);
    EXPECT_EQ(text(SliceIndexEditId), "1");
    EXPECT_EQ(spin(ClipXMinEditId)->Position(), 1);
    EXPECT_EQ(spin(ClipZMaxEditId)->Position(), 2);
    EXPECT_EQ(slider(WindowMinSliderId)->minimum(), 3);
    EXPECT_EQ(slider(WindowMaxSliderId)->maximum(), 6);
    EXPECT_EQ(slider(WindowMinSliderId)->Position(), 3);
    EXPECT_EQ(slider(WindowMaxSliderId)->Position(), 4);
    EXPECT_EQ(text(InformationTextId), "pitch:2.0000 2.0000 2.0000 (mm)\nreso :4 4 4");
    EXPECT_FALSE(ViewPixels() == coronalOfVolume1);
    EXPECT_EQ(dialog->windowTitle(), title);
    EXPECT_EQ(dialog->focusWidget(), spin(VolumeEditId));

    // The widest window of volume 3 is held within volume 2's values; Down on the control
    // steps to it.
    slider(WindowMaxSliderId)->setValue(6);
    ChooseVolume([](SpinEditControl& edit) { QTest::keyClick(&edit, Qt::Key_Down); });
    EXPECT_EQ(SliceValues(), VolumeValues(2));
    EXPECT_EQ(slider(WindowMinSliderId)->Position(), 3);
    EXPECT_EQ(slider(WindowMaxSliderId)->Position(), 5);
    EXPECT_EQ(text(WindowMaxEditId), "5");
    EXPECT_EQ(dialog->focusWidget(), spin(VolumeEditId));

    // Enter finishes the number typed: volume 1 loads, the window stays open, and the view is
    // the one it showed of volume 1.
    QSignalSpy ended(dialog.get(), &QDialog::finished);
    ChooseVolume([](SpinEditControl& edit) {
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, "1");
        QTest::keyClick(&edit, Qt::Key_Return);
    });
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(SliceValues(), VolumeValues(1));
    slider(WindowMaxSliderId)->setValue(4);
    EXPECT_TRUE(ViewPixels() == coronalOfVolume1);
}

// A volume that lacks an image is told in a box, on the console too; the volume shown stays,
// with its control, and the program goes on.
TEST_F(RunWindowTest, AVolumeThatCannotLoadIsToldAndTheVolumeShownStays)
{
    ASSERT_EQ(std::remove(run.file("run2_3.dcm").c_str()), 0);
    DropQuietly(run.path());
    ASSERT_EQ(SliceValues(), VolumeValues(1));
    const std::string why =
        "cannot load the series: volume 2 of 3 holds 3 images where volume 1 holds 4 (its first file: run2_0.dcm)";
    {
        StderrCapture console;
        TypeVolume("2");
        EXPECT_EQ(console.text(), why + "\n");
    }
    EXPECT_EQ(prompts.messages, std::vector<std::string>{why});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(SliceValues(), VolumeValues(1));
    EXPECT_EQ(spin(VolumeEditId)->Position(), 1);
    EXPECT_TRUE(VolumeControlShown());
    // The next volume loads.
    TypeVolume("3");
    EXPECT_EQ(SliceValues(), VolumeValues(3));
}

// The NIfTI export of a run writes the volume shown, or with the size dialog's box ticked all
// of them in one 4-D file; the progress counts volumes and slices, the line says what was
// written.
TEST_F(RunWindowTest, TheNiftiExportWritesTheVolumeShownOrEveryVolume)
{
    const struct Case {
        const char* name;
        bool all;
        const char* shape;
        std::string voxels;
        const char* voxelsLine;
        const char* lastProgress;
    } cases[] = {
        {"shown", false, "(4, 4, 4)", RunVoxels(2, 2), "4 x 4 x 4 voxels", "slice 4 of 4"},
        {"all", true, "(4, 4, 4, 3) 2.0 sec", RunVoxels(1, 3), "4 x 4 x 4 x 3 voxels", "volume 3 of 3, slice 4 of 4"},
    };
    DropQuietly(run.path());
    TypeVolume("2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".nii";
        prompts.savePath = out.file(c.name);
        prompts.saveFilter = 1;
        prompts.progressTexts.clear();
        prompts.modalScript = [&c](QDialog& modal) {
            auto* size = qobject_cast<TExportDataSizeDlg*>(&modal);
            ASSERT_NE(size, nullptr);
            auto* all = size->control<QCheckBox>(AllVolumesCheckId);
            ASSERT_NE(all, nullptr);
            EXPECT_EQ(all->text(), "all 3 volumes in one 4-D file");
            EXPECT_FALSE(all->isChecked());
            EXPECT_TRUE(all->isVisible());
            EXPECT_TRUE(modal.rect().contains(all->geometry()));
            if (c.all)
                QTest::mouseClick(all, Qt::LeftButton);
            QTest::mouseClick(size->control(ExportSizeOkButtonId), Qt::LeftButton);
        };
        {
            StderrCapture quiet;
            ClickExport();
        }
        EXPECT_TRUE(prompts.messages.empty());
        ASSERT_TRUE(PathExists(out.file(name)));
        ASSERT_FALSE(prompts.progressTexts.empty());
        EXPECT_EQ(prompts.progressTexts.back(), c.lastProgress);
        if (c.all) {
            // Told after each slice written, of the one to be written next.
            ASSERT_GT(prompts.progressTexts.size(), size_t{kSlices});
            EXPECT_EQ(prompts.progressTexts[kSlices - 1], "volume 2 of 3, slice 1 of 4");
        }
        EXPECT_EQ(text(ExportStatusTextId).toStdString(),
                  "wrote " + name + ": " + std::to_string(FileText(out.file(name)).size()) + " bytes, " +
                      c.voxelsLine);
        const std::optional<std::string> read = ReadNifti(out.file(name));
        if (!read)
            GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
        EXPECT_EQ(read->substr(0, std::string(c.shape).size()), c.shape);
        EXPECT_EQ(read->substr(read->find('[')), c.voxels + "\n");
    }
}

// A traw3D_ss file holds one volume, and a series of one volume has one: neither is offered
// all volumes, and the size dialog keeps the template's size.
TEST_F(RunWindowTest, OnlyANiftiFileOfARunIsOfferedEveryVolume)
{
    TempFolder plain;
    WriteSeries(plain.path(), 8, 8, ScatteredSlices(8, 8, 3));
    const TExportDataSizeDlg templateSized(1, 1, 1);
    const struct Case {
        const char* name;
        std::string folder;
        size_t filter;
        const char* written;
        bool offered;
    } cases[] = {
        {"run, traw3D_ss", run.path(), 0, "run.traw3D_ss", false},
        {"plain, NIfTI", plain.path(), 1, "plain.nii", false},
        {"run, NIfTI", run.path(), 1, "runnifti.nii", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropQuietly(c.folder);
        const std::string written = c.written;
        prompts.savePath = out.file(written.substr(0, written.find('.')));
        prompts.saveFilter = c.filter;
        prompts.modalScript = [&](QDialog& modal) {
            auto* size = qobject_cast<TExportDataSizeDlg*>(&modal);
            ASSERT_NE(size, nullptr);
            EXPECT_EQ(size->control(AllVolumesCheckId) != nullptr, c.offered);
            EXPECT_EQ(modal.height() > templateSized.height(), c.offered);
            EXPECT_EQ(modal.width(), templateSized.width());
            QTest::mouseClick(size->control(ExportSizeOkButtonId), Qt::LeftButton);
        };
        {
            StderrCapture quiet;
            ClickExport();
        }
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_TRUE(PathExists(out.file(c.written)));
    }
    // The traw3D_ss file is the volume shown: 36 bytes of header, then 4 x 4 x 4 samples.
    EXPECT_EQ(FileText(out.file("run.traw3D_ss")).size(), 36u + 2u * 64u);
}

// Every volume is read from its files while the export runs: one that lacks an image ends the
// export with a box naming it, and no file is left.
TEST_F(RunWindowTest, AnExportOfEveryVolumeStopsAtOneThatCannotBeRead)
{
    ASSERT_EQ(std::remove(run.file("run2_3.dcm").c_str()), 0);
    DropQuietly(run.path());
    prompts.savePath = out.file("run");
    prompts.saveFilter = 1;
    prompts.modalScript = [](QDialog& modal) {
        auto* size = qobject_cast<TExportDataSizeDlg*>(&modal);
        ASSERT_NE(size, nullptr);
        QTest::mouseClick(size->control(AllVolumesCheckId), Qt::LeftButton);
        QTest::mouseClick(size->control(ExportSizeOkButtonId), Qt::LeftButton);
    };
    const std::string why =
        "cannot load the series: volume 2 of 3 holds 3 images where volume 1 holds 4 (its first file: run2_0.dcm)";
    {
        StderrCapture console;
        ClickExport();
        EXPECT_NE(console.text().find(why + "\n"), std::string::npos) << console.text();
    }
    EXPECT_EQ(prompts.messages, std::vector<std::string>{why});
    EXPECT_FALSE(PathExists(out.file("run.nii")));
    EXPECT_EQ(text(ExportStatusTextId).toStdString(), "nothing written: " + why);
    EXPECT_EQ(SliceValues(), VolumeValues(1));
}

// The window's own prompts, the real save and size dialogs: NIfTI-1 and the box ticked write the
// 4-D file quarnel-cli convert writes of the run on the cubic grid, byte for byte.
TEST_F(RunWindowTest, TheRealDialogsWriteThe4DFileConvertWrites)
{
    QtModalPrompts real;
    dialog = std::make_unique<CQuarnelDlg>(real);
    Show();
    DropQuietly(run.path());
    TypeVolume("3");
    const QString typed = QString::fromStdString(out.file("run"));
    ModalAnswers answers({SaveDialogStep(typed, 1),
                          [&](QWidget* modal) {
                              auto* box = qobject_cast<QMessageBox*>(modal);
                              if (box == nullptr)
                                  return false;
                              box->button(QMessageBox::Yes)->click();
                              return true;
                          },
                          [&](QWidget* modal) {
                              auto* size = qobject_cast<TExportDataSizeDlg*>(modal);
                              if (size == nullptr)
                                  return false;
                              QTest::mouseClick(size->control(AllVolumesCheckId), Qt::LeftButton);
                              QTest::mouseClick(size->control(ExportSizeOkButtonId), Qt::LeftButton);
                              return true;
                          }});
    {
        StderrCapture quiet;
        ClickExport();
    }
    EXPECT_EQ(answers.answered(), 3u);
    ChildProcess cli({QUARNEL_CLI, "convert", run.path(), out.file("cli.nii"), "--grid", "cubic"}, {});
    ASSERT_EQ(cli.Wait(60s), 0) << cli.err();
    const std::string written = FileText(out.file("run.nii"));
    ASSERT_GT(written.size(), 352u);
    EXPECT_TRUE(written == FileText(out.file("cli.nii")));
    const std::optional<std::string> read = ReadNifti(out.file("run.nii"));
    if (!read)
        GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
    EXPECT_EQ(*read, "(4, 4, 4, 3) 2.0 sec " + RunVoxels(1, 3) + "\n");
}
