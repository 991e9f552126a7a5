# quarnel.load of a 300-slice 512 x 512 series against the pydicom + numpy loop a user would
# write for the same array (each file read, sorted along the slice normal, its pixels put into
# one float32 volume in NIfTI's x-fastest order), and against `quarnel-cli convert` to NIfTI
# followed by nibabel.load of its samples. In one process, warm cache (one warm-up of each),
# then alternating rounds; printed as each side's seconds and load's ratio to the others.
#
# usage: python_load_bench [--cores N] [--rounds R] [--series DIR]
#   run by bench/run through build/release/bench/python_load_bench, which names the module,
#   quarnel-cli and load_bench (that writes the series, as for the other benchmarks).
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

import nibabel
import numpy as np
import pydicom

import quarnel


def pydicom_loop(folder):
    datasets = [pydicom.dcmread(path) for path in sorted(pathlib.Path(folder).iterdir())]
    normal = np.cross(np.array(datasets[0].ImageOrientationPatient[:3], float),
                      np.array(datasets[0].ImageOrientationPatient[3:], float))
    datasets.sort(key=lambda d: float(np.dot(normal, np.array(d.ImagePositionPatient, float))))
    volume = np.empty((datasets[0].Columns, datasets[0].Rows, len(datasets)), np.float32, order="F")
    for k, dataset in enumerate(datasets):
        volume[:, :, k] = dataset.pixel_array.T
    return volume


def quarnel_load(folder):
    return quarnel.load(folder).array


def convert_and_nibabel(folder, cli, out):
    subprocess.run([cli, "convert", folder, out, "--nifti"], check=True, stderr=subprocess.DEVNULL)
    return np.asanyarray(nibabel.load(out).dataobj)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cores", type=int, default=0, help="run on the first N cores (default: all)")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--series", help="a folder holding the series (default: written by load_bench)")
    arguments = parser.parse_args()
    if arguments.cores:
        os.sched_setaffinity(0, set(sorted(os.sched_getaffinity(0))[: arguments.cores]))
    scratch = tempfile.TemporaryDirectory()
    folder = arguments.series or os.path.join(scratch.name, "series")
    if not arguments.series:
        subprocess.run([os.environ["QUARNEL_LOAD_BENCH"], "--write-series", folder], check=True)
    out = os.path.join(scratch.name, "out.nii")
    sides = {
        "quarnel.load": lambda: quarnel_load(folder),
        "pydicom + numpy loop": lambda: pydicom_loop(folder),
        "convert + nibabel.load": lambda: convert_and_nibabel(folder, os.environ["QUARNEL_CLI"], out),
    }
    shapes = {}
    for name, side in sides.items():  # warm the cache
        shapes[name] = side().shape
    # The loop reads what load reads; convert writes NIfTI on cubic voxels, resampled along z
    # where the slice pitch differs from the pixel spacing.
    np.testing.assert_array_equal(quarnel_load(folder), pydicom_loop(folder))
    shape = shapes["quarnel.load"]
    seconds = {name: [] for name in sides}
    for _ in range(arguments.rounds):
        for name, side in sides.items():
            start = time.perf_counter()
            array = side()
            seconds[name].append(time.perf_counter() - start)
            del array
    cores = len(os.sched_getaffinity(0))
    print(f"series {shape[0]} x {shape[1]} x {shape[2]}, {cores} cores, median of {arguments.rounds} alternating rounds")
    load = statistics.median(seconds["quarnel.load"])
    for name, times in seconds.items():
        median = statistics.median(times)
        print(f"  {name:24s} {median:8.3f} s   quarnel.load / this = {load / median:6.3f}"
              f"   ({' x '.join(map(str, shapes[name]))})")


if __name__ == "__main__":
    sys.exit(main())
