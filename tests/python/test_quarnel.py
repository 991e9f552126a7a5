# quarnel.series, quarnel.load and quarnel.convert against what quarnel-cli says and writes of
# the same series, and against readers of their own (pydicom for the files, nibabel for the
# NIfTI export).
import json
import math
import sys

import nibabel
import numpy as np
import pydicom
import pytest

import quarnel


def stored_values(columns, rows, slices):
    """What the fixture writer stores: 100 z + 10 y + x - 300 at [x, y, z]."""
    x, y, z = np.meshgrid(np.arange(columns), np.arange(rows), np.arange(slices), indexing="ij")
    return (100 * z + 10 * y + x - 300).astype(np.float32)


def cli_problem(err):
    """The usage problem quarnel-cli names (after the load's lines, when the series told it)."""
    return next(line for line in err.splitlines() if line.startswith("quarnel-cli: ")).removeprefix("quarnel-cli: ")


def test_series_lists_what_series_json_prints(series_root, cli):
    for folder in ["two-series", "cubic", "cubic/1.dcm"]:
        status, out, _ = cli("series", "--json", series_root / folder)
        assert status == 0
        expected = [json.loads(line) for line in out.splitlines()]
        assert quarnel.series(str(series_root / folder)) == expected
        assert quarnel.series(str(series_root / folder), skip=()) == expected
    assert [s["description"] for s in quarnel.series(str(series_root / "two-series"))] == ["fixture 4", "fixture 5"]


def test_series_of_an_empty_or_missing_path(series_root, tmp_path, cli):
    assert quarnel.series(str(tmp_path)) == []
    missing = str(tmp_path / "missing")
    with pytest.raises(quarnel.Error) as raised:
        quarnel.series(missing)
    assert str(raised.value) == cli_problem(cli("series", missing)[2])
    with pytest.raises(quarnel.UsageError):
        quarnel.series(str(series_root), skip=("localizer",))


def test_load_gives_the_stored_values_in_nifti_order_without_a_copy(series_root):
    v = quarnel.load(str(series_root / "cubic"))
    assert v.array.shape == (6, 5, 4)
    assert v.array.dtype == np.float32
    np.testing.assert_array_equal(v.array, stored_values(6, 5, 4))
    # x fastest, as a NIfTI file: Fortran order, the memory the load filled, owned by a capsule.
    assert v.array.flags.f_contiguous and not v.array.flags.owndata
    assert type(v.array.base).__name__ == "PyCapsule"
    # The array keeps the volume alive without the object that gave it.
    array = v.array
    del v
    np.testing.assert_array_equal(array, stored_values(6, 5, 4))


def test_load_reads_what_pydicom_reads(series_root):
    for folder in ["cubic", "anisotropic"]:
        files = sorted((series_root / folder).glob("*.dcm"), key=lambda p: int(p.stem))
        stack = np.stack([pydicom.dcmread(f).pixel_array.T for f in files], axis=2)
        np.testing.assert_array_equal(quarnel.load(str(series_root / folder)).array, stack)


def pydicom_affine(folder):
    """The RAS affine of a series of parallel slices, from its first two files' headers."""
    files = sorted(folder.glob("*.dcm"), key=lambda p: int(p.stem))
    first, second = pydicom.dcmread(files[0]), pydicom.dcmread(files[1])
    row, column = np.array(first.ImageOrientationPatient[:3], float), np.array(first.ImageOrientationPatient[3:], float)
    spacing_row, spacing_column = map(float, first.PixelSpacing)
    step = np.array(second.ImagePositionPatient, float) - np.array(first.ImagePositionPatient, float)
    lps = np.eye(4)
    lps[:3, 0], lps[:3, 1], lps[:3, 2] = row * spacing_column, column * spacing_row, step
    lps[:3, 3] = np.array(first.ImagePositionPatient, float)
    return np.diag([-1.0, -1.0, 1.0, 1.0]) @ lps


def test_the_affine_is_where_the_files_put_the_voxels(series_root):
    for folder in ["cubic", "anisotropic"]:
        v = quarnel.load(str(series_root / folder))
        assert v.affine.shape == (4, 4) and v.affine.dtype == np.float64
        np.testing.assert_allclose(v.affine, pydicom_affine(series_root / folder), atol=1e-9)


def test_nibabel_image_of_load_is_the_nifti_export_where_the_grids_agree(series_root, tmp_path, cli):
    # Cubic voxels: the export's cubic grid is the series' own.
    folder = str(series_root / "cubic")
    status, _, err = cli("convert", folder, tmp_path / "cli.nii")
    assert status == 0, err
    quarnel.convert(folder, str(tmp_path / "python.nii"))
    exported = nibabel.load(tmp_path / "cli.nii")
    assert (tmp_path / "python.nii").read_bytes() == (tmp_path / "cli.nii").read_bytes()

    v = quarnel.load(folder)
    image = nibabel.Nifti1Image(v.array, v.affine)
    assert image.shape == exported.shape
    # The file keeps its sform in float32: the same numbers, rounded once.
    np.testing.assert_array_equal(exported.affine, v.affine.astype(np.float32).astype(np.float64))
    np.testing.assert_array_equal(exported.dataobj.get_unscaled(), v.array)
    assert nibabel.aff2axcodes(image.affine) == nibabel.aff2axcodes(exported.affine)
    # Rescaled values are what a reader makes of the file's scaling.
    rescaled = quarnel.load(folder, values="rescaled")
    np.testing.assert_array_equal(rescaled.array, exported.get_fdata(dtype=np.float32))
    assert v.rescale == (2.0, -1024.0)
    np.testing.assert_array_equal(v.array * 2 - 1024, rescaled.array)


@pytest.mark.parametrize(
    "folder, load_options, convert_options",
    [
        ("cubic", {}, []),
        ("anisotropic", {}, []),
        ("cubic", {"values": "rescaled"}, []),
        ("cubic", {"sidecar_identity": True}, ["--sidecar-identity"]),
        ("bold", {}, []),
        ("bold", {"volume": 2}, ["--volume", "2"]),
        ("dwi", {}, []),
    ],
)
def test_header_is_the_sidecar_convert_writes(series_root, tmp_path, cli, folder, load_options, convert_options):
    status, _, err = cli("convert", series_root / folder, tmp_path / "out.nii", *convert_options)
    assert status == 0, err
    header = quarnel.load(str(series_root / folder), **load_options).header
    assert header == json.loads((tmp_path / "out.json").read_text())
    assert header["ConversionSoftware"] == "quarnel"


def test_load_refusals_are_the_clis(series_root, tmp_path, cli):
    missing = str(tmp_path / "missing")
    with pytest.raises(quarnel.Error) as raised:
        quarnel.load(missing)
    assert str(raised.value) == cli("info", missing)[2].splitlines()[-1]

    two = str(series_root / "two-series")
    with pytest.raises(quarnel.UsageError) as raised:
        quarnel.load(two)
    assert str(raised.value).startswith(cli_problem(cli("info", two)[2]).split(";")[0])
    assert quarnel.load(two, series=2).array[0, 0, 0] == -300
    assert quarnel.load(two, series="1.2.826.0.1.3680043.9.7.4").affine[2, 3] == 0.0
    assert quarnel.load(two, series="2").affine[2, 3] == 10.0

    mixed = str(series_root / "mixed-rescale")
    assert quarnel.load(mixed).rescale is None
    with pytest.raises(quarnel.Error, match="Rescale Slope and Intercept differ"):
        quarnel.load(mixed, values="rescaled")
    with pytest.raises(quarnel.UsageError, match="values takes stored or rescaled, not hu"):
        quarnel.load(mixed, values="hu")


@pytest.mark.parametrize(
    "options, arguments",
    [
        ({"size": "x"}, ["--size", "x"]),
        ({"size": 2147483648}, ["--size", "2147483648"]),
        ({"size": 7}, ["--size", "7"]),
        ({"flip": "yes"}, ["--flip=yes"]),
        ({"zoom": 2}, ["--zoom=2"]),
        ({"values": "hu"}, ["--values", "hu"]),
        ({"clip": ((0, 9), (0, 4), (0, 3))}, ["--clip", "0:9,0:4,0:3"]),
        ({"pitch": (1, 0, 1)}, ["--pitch", "1,0,1"]),
        ({"nrrd": True, "nifti": True}, ["--nrrd", "--nifti"]),
    ],
)
def test_convert_refuses_as_the_cli_does(series_root, tmp_path, cli, options, arguments):
    folder = str(series_root / "cubic")
    status, _, err = cli("convert", folder, tmp_path / "cli", *arguments)
    assert status == 2
    with pytest.raises(quarnel.UsageError) as raised:
        quarnel.convert(folder, str(tmp_path / "python"), **options)
    assert str(raised.value) == cli_problem(err)
    assert list(tmp_path.iterdir()) == []


def test_convert_takes_the_clis_options_and_fails_as_it_does(series_root, tmp_path, cli):
    folder = str(series_root / "anisotropic")
    for options, arguments in [
        ({"size": 4, "flip": True, "clip": "1:5,0:4,1:3"}, ["--size", "4", "--flip", "--clip", "1:5,0:4,1:3"]),
        ({"nifti": True, "values": "rescaled", "pitch": (1, 1, 1)}, ["--nifti", "--values", "rescaled", "--pitch=1,1,1"]),
        ({"nrrd": True, "stream": True, "order": "position", "flip": False}, ["--nrrd", "--stream", "--order", "position"]),
    ]:
        assert cli("convert", folder, tmp_path / "cli", *arguments)[0] == 0
        quarnel.convert(folder, str(tmp_path / "python"), **options)
        for cli_file in sorted(tmp_path.glob("cli*")):
            python_file = tmp_path / cli_file.name.replace("cli", "python", 1)
            text = cli_file.read_bytes().replace(b"cli.traw3D_ss", b"python.traw3D_ss")
            assert python_file.read_bytes() == text, cli_file.name
        for file in tmp_path.iterdir():
            file.unlink()

    unwritable = str(tmp_path / "missing" / "out.nii")
    status, _, err = cli("convert", folder, unwritable)
    assert status == 1
    with pytest.raises(quarnel.Error) as raised:
        quarnel.convert(folder, unwritable)
    assert not isinstance(raised.value, quarnel.UsageError)
    assert str(raised.value) == err.splitlines()[-1]


def test_the_console_is_quiet_unless_asked(series_root, tmp_path, cli, capfd):
    folder = str(series_root / "cubic")
    quarnel.series(folder)
    quarnel.load(folder)
    quarnel.convert(folder, str(tmp_path / "quiet.nii"))
    with pytest.raises(quarnel.Error):
        quarnel.load(str(tmp_path / "missing"))
    assert capfd.readouterr() == ("", "")

    quarnel.load(folder, verbose=True)
    assert capfd.readouterr().err == cli("info", folder)[2]
    quarnel.convert(folder, str(tmp_path / "loud.nii"), verbose=True)
    assert capfd.readouterr().err == cli("convert", folder, tmp_path / "cli.nii")[2]
