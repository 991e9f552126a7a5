#pragma once

// Marks a function to be built three times, for AVX-512 (x86-64-v4), for AVX2 and for the
// x86-64 baseline, the one to run chosen once at start by the processor: the per-voxel loops
// take two or four times the values per instruction. A clone runs the same operations in the
// same order (no fused multiply-add: contraction is off), so its results are bit for bit the
// baseline's. Other processors, and clang (which cannot clone a member function used before
// its definition), build the one version.
#if defined(__x86_64__) && !defined(__clang__)
#define WITH_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define WITH_VECTOR_CLONES
#endif
