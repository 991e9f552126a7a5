#pragma once

// Marks a function to be built twice, for the x86-64 baseline and for AVX2, the one to run
// chosen once at start by the processor: the per-voxel loops take twice the values per
// instruction. A clone runs the same operations in the same order (AVX2 brings no fused
// multiply-add, and contraction is off), so its results are bit for bit the baseline's.
// Other processors, and clang (which cannot clone a member function used before its
// definition), build the one version.
#if defined(__x86_64__) && !defined(__clang__)
#define WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define WITH_AVX2_CLONE
#endif
