// A run of volumes at the same positions (fMRI, diffusion): one series of several volumes,
// written into one 4-D NIfTI file, or one volume of it on request; formats that hold one
// volume ask for one.
#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/DiscoveryFixture.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace {
constexpr int kVolumes = 3;
constexpr int kSlices = 4;

// Volume v (from 1) of the run: Acquisition Number v, its slice k holding 10 v + k everywhere,
// each volume 2 s after the one before.
void WriteRun(const std::string& folder)
{
    for (int run = 1; run <= kVolumes; ++run) {
        SeriesToWrite volume{"1.2.826.0.1.21", "bold", kSlices, 4, 10 * run};
        volume.acquisition = run;
        volume.extra = {{0x0018, 0x0080, "2000"}};
        WriteDiscoverySeries(folder, volume,
                             [run](int k) { return "run" + std::to_string(run) + "_" + std::to_string(k) + ".dcm"; });
    }
}

// What nibabel reads of path: its shape, pixdim[4], the time unit and every voxel, x fastest.
std::optional<std::string> ReadNifti(const std::string& path)
{
    const char read[] = R"(
import sys, nibabel, numpy
image = nibabel.load(sys.argv[1])
print(image.shape, float(image.header['pixdim'][4]), image.header.get_xyzt_units()[1],
      list(numpy.asanyarray(image.dataobj).flatten(order='F')))
)";
    return RunToEnd({"/usr/bin/python3", "-c", read, path}, {}, std::chrono::minutes(1));
}
}  // namespace

TEST(VolumeRun, IsOneSeriesWrittenAsOne4DNiftiFileOrOneVolumeAtATime)
{
    TempFolder folder;
    WriteRun(folder.path());
    TempFolder out;
    const CliRun listed = RunCli({"series", "--json", folder.path()});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("\"slices\":4,\"volumes\":3,"), std::string::npos) << listed.out;

    for (const char* stream : {"", "--stream"}) {
        SCOPED_TRACE(stream);
        std::vector<std::string> arguments = {"convert", folder.path(), out.file("run.nii")};
        if (*stream != '\0')
            arguments.push_back(stream);
        const CliRun converted = RunCli(arguments);
        ASSERT_EQ(converted.status, 0) << converted.err;
        const std::optional<std::string> run = ReadNifti(out.file("run.nii"));
        if (!run)
            GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
        std::string voxels;
        for (int volume = 1; volume <= kVolumes; ++volume)
            for (int k = 0; k < kSlices; ++k)
                for (int v = 0; v < 16; ++v)
                    voxels += (voxels.empty() ? "" : ", ") + std::to_string(10 * volume + k);
        EXPECT_EQ(*run, "(4, 4, 4, 3) 2.0 sec [" + voxels + "]\n");
    }
    // Each volume alone is the 4-D file's volume.
    const std::string whole = FileText(out.file("run.nii"));
    for (int volume = 1; volume <= kVolumes; ++volume) {
        const CliRun one = RunCli({"convert", folder.path(), out.file("one.nii"), "--volume", std::to_string(volume)});
        ASSERT_EQ(one.status, 0) << one.err;
        const std::string bytes = FileText(out.file("one.nii"));
        const size_t samples = bytes.size() - 352;
        EXPECT_EQ(bytes.substr(352), whole.substr(352 + samples * static_cast<size_t>(volume - 1), samples));
    }
    // A traw3D_ss file holds one volume.
    const CliRun traw = RunCli({"convert", folder.path(), out.file("v")});
    EXPECT_EQ(traw.status, 2);
    EXPECT_EQ(traw.err.rfind("quarnel-cli: series 1 holds 3 volumes; pick one with --volume K\n", 0), 0u) << traw.err;
    EXPECT_FALSE(PathExists(out.file("v.traw3D_ss")));
}

// A volume that lacks an image is refused with its name, never padded.
TEST(VolumeRun, AVolumeMissingAnImageIsRefusedByName)
{
    TempFolder folder;
    WriteRun(folder.path());
    ASSERT_EQ(std::remove(folder.file("run2_3.dcm").c_str()), 0);
    TempFolder out;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"convert", folder.path(), out.file("run.nii")},
          std::vector<std::string>{"convert", folder.path(), out.file("two.nii"), "--volume", "2"}}) {
        const CliRun refused = RunCli(arguments);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("cannot load the series: volume 2 of 3 holds 3 images where volume 1 holds 4 "
                                   "(its first file: run2_0.dcm)\n"),
                  std::string::npos)
            << refused.err;
    }
    EXPECT_FALSE(PathExists(out.file("run.nii")));
    EXPECT_FALSE(PathExists(out.file("two.nii")));
}

// convert-all writes a run as one NIfTI file, or one file of one volume each, its manifest
// naming them all.
TEST(VolumeRun, ConvertAllWritesOneNiftiFileOrOneFilePerVolume)
{
    TempFolder folder;
    WriteRun(folder.path());
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> outputs;
    };
    const Case cases[] = {
        {{"--nifti", "--name", "{description}"}, {"bold.nii", "bold.json"}},
        {{"--name", "{description}"}, {"bold_vol1.traw3D_ss", "bold_vol2.traw3D_ss", "bold_vol3.traw3D_ss"}},
    };
    for (const Case& c : cases) {
        TempFolder out;
        std::vector<std::string> arguments = {"convert-all", folder.path(), out.path()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun run = RunCli(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        std::string listed;
        for (const std::string& output : c.outputs) {
            EXPECT_TRUE(PathExists(out.file(output))) << output;
            listed += (listed.empty() ? "\"" : ",\"") + output + "\"";
        }
        EXPECT_NE(FileText(out.file("manifest.jsonl")).find("\"outputs\":[" + listed + "]"), std::string::npos)
            << FileText(out.file("manifest.jsonl"));
    }
}

// A diffusion run's .bval and .bvec (FSL's convention: the vectors in the written file's voxel
// axes, the first component negated for a positive determinant) give back each volume's
// gradient in the patient, as dcm2niix's give it for its own file.
TEST(VolumeRun, DiffusionTablesGiveEachVolumesGradientAsDcm2niixs)
{
    TempFolder folder;
    const char* gradients[][2] = {{"0", ""}, {"1000", "1\\0\\0"}, {"1000", "0\\0.6\\0.8"}};
    for (int run = 1; run <= 3; ++run) {
        SeriesToWrite volume{"1.2.826.0.1.22", "dwi", kSlices, 4, 10 * run};
        volume.acquisition = run;
        volume.extra = {{0x0008, 0x0060, "MR"}, {0x0018, 0x9087, gradients[run - 1][0]}};
        if (*gradients[run - 1][1] != '\0')
            volume.extra.push_back({0x0018, 0x9089, gradients[run - 1][1]});
        WriteDiscoverySeries(folder.path(), volume,
                             [run](int k) { return "dwi" + std::to_string(run) + "_" + std::to_string(k) + ".dcm"; });
    }
    TempFolder out;
    const CliRun converted = RunCli({"convert", folder.path(), out.file("dwi.nii")});
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(FileText(out.file("dwi.bval")), "0 1000 1000\n");
    // Back to the patient (RAS) through each file's own affine.
    const char world[] = R"(
import sys, os, nibabel, numpy
def world(nii, bvec):
    a = nibabel.load(nii).affine[:3, :3]
    axes = a / numpy.linalg.norm(a, axis=0)
    v = numpy.loadtxt(bvec).reshape(3, -1).copy()
    if numpy.linalg.det(a) > 0:
        v[0] = -v[0]
    return numpy.round(axes @ v, 4) + 0.0
ours = world(sys.argv[1], sys.argv[2])
print(ours.T.tolist())
# dcm2niix orders the volumes its own way: the same set of b-values and gradients.
if os.path.exists(sys.argv[4]):
    def table(bval, vectors):
        return sorted(zip(numpy.loadtxt(bval).tolist(), vectors.T.tolist()))
    mine = table(sys.argv[2].replace('.bvec', '.bval'), ours)
    peer = table(sys.argv[4].replace('.bvec', '.bval'), world(sys.argv[3], sys.argv[4]))
    print(all(b == c and numpy.abs(numpy.subtract(u, w)).max() < 1e-4 for (b, u), (c, w) in zip(mine, peer)))
)";
    const std::optional<std::string> peer =
        RunToEnd({"dcm2niix", "-o", out.path(), "-f", "peer", folder.path()}, {}, std::chrono::minutes(1));
    const std::optional<std::string> printed =
        RunToEnd({"/usr/bin/python3", "-c", world, out.file("dwi.nii"), out.file("dwi.bvec"), out.file("peer.nii"),
                  out.file("peer.bvec")},
                 {}, std::chrono::minutes(1));
    if (!printed)
        GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
    // LPS (1, 0, 0) is RAS (-1, 0, 0); LPS (0, 0.6, 0.8) is RAS (0, -0.6, 0.8).
    const std::string expected = "[[0.0, 0.0, 0.0], [-1.0, 0.0, 0.0], [0.0, -0.6, 0.8]]\n";
    EXPECT_EQ(*printed, peer && PathExists(out.file("peer.bvec")) ? expected + "True\n" : expected);
}

// The real Siemens DWI mosaics in Debian's heudiconv package (three volumes of 81 tiles): one
// 4-D file whose voxels, after both are turned to the closest canonical axes, are dcm2niix's,
// with its b-values and, back in the patient, its gradients.
TEST(VolumeRun, TheRealSiemensDiffusionMosaicsMatchDcm2niix)
{
    const std::string data = "/usr/lib/python3/dist-packages/heudiconv/tests/data/b0dwiForFmap";
    if (!PathExists(data))
        GTEST_SKIP() << "heudiconv's test data is not installed";
    TempFolder out;
    const CliRun converted = RunCli({"convert", data, out.file("ours.nii")});
    ASSERT_EQ(converted.status, 0) << converted.err;
    const std::optional<std::string> peer =
        RunToEnd({"dcm2niix", "-o", out.path(), "-f", "peer", data}, {}, std::chrono::minutes(2));
    if (!peer || !PathExists(out.file("peer.nii")))
        GTEST_SKIP() << "dcm2niix is not installed";
    EXPECT_EQ(FileText(out.file("ours.bval")), FileText(out.file("peer.bval")));
    const char compare[] = R"(
import sys, nibabel, numpy
def world(nii, bvec):
    a = nibabel.load(nii).affine[:3, :3]
    v = numpy.loadtxt(bvec).reshape(3, -1).copy()
    if numpy.linalg.det(a) > 0:
        v[0] = -v[0]
    return (a / numpy.linalg.norm(a, axis=0)) @ v
ours, peer = (nibabel.as_closest_canonical(nibabel.load(p)) for p in sys.argv[1:3])
print(ours.shape, numpy.array_equal(numpy.asanyarray(ours.dataobj), numpy.asanyarray(peer.dataobj)),
      numpy.abs(ours.affine - peer.affine).max() < 1e-3,
      numpy.abs(world(sys.argv[1], sys.argv[3]) - world(sys.argv[2], sys.argv[4])).max() < 1e-4)
)";
    const std::optional<std::string> printed =
        RunToEnd({"/usr/bin/python3", "-c", compare, out.file("ours.nii"), out.file("peer.nii"), out.file("ours.bvec"),
                  out.file("peer.bvec")},
                 {}, std::chrono::minutes(1));
    if (!printed)
        GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
    EXPECT_EQ(*printed, "(150, 152, 81, 3) True True True\n");
}

// The file's one scaling is the first volume's: a later volume of another Rescale Slope or
// Intercept is refused, naming it, held or streamed, and no file is left.
TEST(VolumeRun, AVolumeOfAnotherRescaleIsRefused)
{
    TempFolder folder;
    for (int run = 1; run <= kVolumes; ++run) {
        SeriesToWrite volume{"1.2.826.0.1.23", "bold", kSlices, 4, 10 * run};
        volume.acquisition = run;
        volume.extra = {{0x0028, 0x1053, run == 2 ? "2" : "1"}, {0x0028, 0x1052, "0"}};
        WriteDiscoverySeries(folder.path(), volume,
                             [run](int k) { return "run" + std::to_string(run) + "_" + std::to_string(k) + ".dcm"; });
    }
    TempFolder out;
    for (const char* values : {"stored", "rescaled"}) {
        for (const char* stream : {"", "--stream"}) {
            SCOPED_TRACE(std::string(values) + " " + stream);
            std::vector<std::string> arguments = {"convert", folder.path(), out.file("run.nii"), "--values", values};
            if (*stream != '\0')
                arguments.push_back(stream);
            const CliRun refused = RunCli(arguments);
            EXPECT_EQ(refused.status, 1);
            EXPECT_NE(refused.err.find("cannot export: volume 2 has another Rescale Slope or Intercept than volume 1\n"),
                      std::string::npos)
                << refused.err;
            EXPECT_FALSE(PathExists(out.file("run.nii")));
        }
    }
}
