# quarnel.load of runs of volumes (4-D series: bold/ and dwi/ of WriteFixtureSeries.cpp)
# against the 4-D NIfTI file, its sidecar and its FSL tables that quarnel-cli convert writes,
# read by nibabel and numpy; and the reading done without the GIL.
import json
import os
import shutil
import sys
import threading
import time

import nibabel
import numpy as np
import pytest

import quarnel


def run_values(columns, rows, slices, volumes):
    """What the fixture writer stores: 1000 v + 100 z + 10 y + x - 300 at [x, y, z, v]."""
    x, y, z, v = np.meshgrid(*map(np.arange, (columns, rows, slices, volumes)), indexing="ij")
    return (1000 * v + 100 * z + 10 * y + x - 300).astype(np.float32)


def converted(cli, folder, out, *options):
    status, _, err = cli("convert", folder, out, *options)
    assert status == 0, err
    return nibabel.load(out)


@pytest.mark.parametrize("folder, shape", [("bold", (6, 5, 4, 3)), ("dwi", (4, 3, 3, 3))])
def test_a_run_loads_whole_as_the_4d_nifti_file_convert_writes(series_root, tmp_path, cli, folder, shape):
    path = str(series_root / folder)
    exported = converted(cli, path, tmp_path / "run.nii")
    v = quarnel.load(path)
    assert v.array.shape == exported.shape == shape
    np.testing.assert_array_equal(v.array, run_values(*shape))
    np.testing.assert_array_equal(v.array, exported.dataobj.get_unscaled())
    np.testing.assert_array_equal(exported.affine, v.affine.astype(np.float32).astype(np.float64))
    # One block, volume after volume, handed over as it was loaded.
    assert v.array.dtype == np.float32 and v.array.flags.f_contiguous and not v.array.flags.owndata
    assert type(v.array.base).__name__ == "PyCapsule"
    image = nibabel.Nifti1Image(v.array, v.affine)
    assert nibabel.aff2axcodes(image.affine) == nibabel.aff2axcodes(exported.affine)


def test_a_volume_of_a_run_is_convert_volume_k(series_root, tmp_path, cli):
    path = str(series_root / "bold")
    whole = quarnel.load(path).array
    for volume in (1, 2, 3):
        exported = converted(cli, path, tmp_path / "one.nii", "--volume", volume)
        one = quarnel.load(path, volume=volume)
        assert one.array.shape == exported.shape == (6, 5, 4)
        np.testing.assert_array_equal(one.array, exported.dataobj.get_unscaled())
        np.testing.assert_array_equal(one.array, whole[..., volume - 1])
        np.testing.assert_array_equal(one.affine, quarnel.load(path).affine)
    # A series of one volume is its own volume 1.
    np.testing.assert_array_equal(quarnel.load(str(series_root / "cubic"), volume=1).array,
                                  quarnel.load(str(series_root / "cubic")).array)


def test_rescaled_values_of_a_run_are_what_nibabel_makes_of_the_file(series_root, tmp_path, cli):
    path = str(series_root / "bold")
    exported = converted(cli, path, tmp_path / "run.nii")
    rescaled = quarnel.load(path, values="rescaled")
    assert rescaled.rescale == (2.0, -1024.0)
    np.testing.assert_array_equal(rescaled.array, exported.get_fdata(dtype=np.float32))
    np.testing.assert_array_equal(rescaled.array, run_values(6, 5, 4, 3) * 2 - 1024)
    exported = converted(cli, path, tmp_path / "rescaled.nii", "--values", "rescaled")
    np.testing.assert_array_equal(rescaled.array, exported.get_fdata(dtype=np.float32))


def test_the_diffusion_tables_are_the_files_convert_writes(series_root, tmp_path, cli):
    path = str(series_root / "dwi")
    converted(cli, path, tmp_path / "dwi.nii")
    v = quarnel.load(path)
    assert v.bvals.dtype == np.float64 and v.bvecs.dtype == np.float64 and v.bvecs.shape == (3, 3)
    np.testing.assert_array_equal(v.bvals, np.loadtxt(tmp_path / "dwi.bval"))
    np.testing.assert_array_equal(v.bvecs, np.loadtxt(tmp_path / "dwi.bvec"))
    np.testing.assert_array_equal(v.bvals, [0, 1000, 1000])
    # Back in the patient (RAS) through the affine: LPS (1, 0, 0) and (0, 0.6, 0.8).
    axes = v.affine[:3, :3] / np.linalg.norm(v.affine[:3, :3], axis=0)
    vectors = v.bvecs.copy()
    if np.linalg.det(v.affine[:3, :3]) > 0:
        vectors[0] = -vectors[0]
    np.testing.assert_allclose((axes @ vectors).T, [[0, 0, 0], [-1, 0, 0], [0, -0.6, 0.8]], atol=1e-5)

    # Neither one volume of it nor a run without b-values has tables, as convert writes none.
    for folder, options in [("dwi", {"volume": 2}), ("bold", {}), ("cubic", {})]:
        for file in tmp_path.iterdir():
            file.unlink()
        converted(cli, series_root / folder, tmp_path / "out.nii", *(["--volume", "2"] if options else []))
        one = quarnel.load(str(series_root / folder), **options)
        assert one.bvals is None and one.bvecs is None
        assert not (tmp_path / "out.bval").exists()


def test_the_real_siemens_diffusion_mosaics_load_as_convert_writes_them(tmp_path, cli):
    # Debian's heudiconv ships three DWI mosaics of 81 tiles each.
    data = "/usr/lib/python3/dist-packages/heudiconv/tests/data/b0dwiForFmap"
    if not os.path.isdir(data):
        pytest.skip("heudiconv's test data is not installed")
    exported = converted(cli, data, tmp_path / "dwi.nii")
    v = quarnel.load(data)
    assert v.array.shape == exported.shape == (150, 152, 81, 3)
    np.testing.assert_array_equal(v.array, exported.dataobj.get_unscaled())
    np.testing.assert_array_equal(exported.affine, v.affine.astype(np.float32).astype(np.float64))
    np.testing.assert_array_equal(v.bvals, np.loadtxt(tmp_path / "dwi.bval"))
    np.testing.assert_array_equal(v.bvecs, np.loadtxt(tmp_path / "dwi.bvec"))
    assert v.header == json.loads((tmp_path / "dwi.json").read_text())
    assert "SliceTiming" in v.header and "PhaseEncodingDirection" in v.header


def test_a_volume_missing_an_image_is_refused_with_the_clis_line(series_root, tmp_path, cli):
    folder = tmp_path / "bold"
    shutil.copytree(series_root / "bold", folder)
    (folder / "v2_3.dcm").unlink()
    for options, arguments in [({}, []), ({"volume": 2}, ["--volume", "2"])]:
        status, _, err = cli("convert", folder, tmp_path / "out.nii", *arguments)
        assert status == 1
        with pytest.raises(quarnel.Error) as raised:
            quarnel.load(str(folder), **options)
        assert not isinstance(raised.value, quarnel.UsageError)
        assert str(raised.value) == err.splitlines()[-1]
        assert str(raised.value).startswith("cannot load the series: volume 2 of 3 holds 3 images where volume 1 holds 4")
    # The volumes that hold every image load.
    np.testing.assert_array_equal(quarnel.load(str(folder), volume=3).array, run_values(6, 5, 4, 3)[..., 2])

    status, _, err = cli("convert", folder, tmp_path / "out.nii", "--volume", "4")
    assert status == 2
    with pytest.raises(quarnel.UsageError) as raised:
        quarnel.load(str(folder), volume=4)
    assert str(raised.value).split(";")[0] == err.splitlines()[0].removeprefix("quarnel-cli: ").split(";")[0]
    for volume in (0, -1, 2**31):
        with pytest.raises(quarnel.UsageError, match="volume takes a volume number from 1 to 2147483647"):
            quarnel.load(str(folder), volume=volume)


def test_the_gil_is_released_while_a_series_is_read(series_root):
    # With a switch interval longer than the test, a thread that waits for the GIL gets it only
    # when the one holding it lets it go: every count the other thread makes between the two
    # readings around a load was made while load was reading. A busy machine may not run the
    # other thread within one load: a few are tried, and one that saw it run is enough.
    path = str(series_root / "large")
    counted = [0]
    stop = threading.Event()

    def count():
        while not stop.is_set():
            counted[0] += 1
            time.sleep(0.0001)

    interval = sys.getswitchinterval()
    other = threading.Thread(target=count)
    sys.setswitchinterval(1000.0)
    ran = []
    try:
        other.start()
        while counted[0] == 0:
            time.sleep(0.001)
        for _ in range(50):
            before = counted[0]
            array = quarnel.load(path).array
            ran.append(counted[0] - before)
            if ran[-1] > 0:
                break
    finally:
        stop.set()
        sys.setswitchinterval(interval)
        other.join()
    assert array.shape == (256, 256, 128)
    assert ran[-1] > 0, ran
