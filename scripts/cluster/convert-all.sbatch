#!/usr/bin/env bash
# A Slurm array job that converts every series under TREE into OUTDIR: array task K of N runs
# "quarnel-cli convert-all TREE OUTDIR --shard K/N" (with any further convert-all options), so
# the N tasks convert disjoint shares that cover every series once. Each task records its
# share in OUTDIR/manifest.K-of-N.jsonl; merge-manifests folds them into manifest.jsonl once
# all tasks ended. A task run again (a node lost) converts only what its share has not done.
# TREE and OUTDIR must be the same paths on every node (a shared file system).
#
#   job=$(sbatch --parsable --array=1-8 scripts/cluster/convert-all.sbatch TREE OUTDIR [options])
#   sbatch --dependency=afterany:$job scripts/cluster/merge-manifests OUTDIR
#
# QUARNEL_CLI names the program (default: quarnel-cli on the PATH); sbatch passes on the
# environment it was called in.
#SBATCH --job-name=quarnel-convert-all
#SBATCH --cpus-per-task=1
#SBATCH --output=quarnel-convert-all-%A-%a.out
set -euo pipefail
if [ $# -lt 2 ] || [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  echo "usage: sbatch --array=1-N $0 TREE OUTDIR [convert-all options]" >&2
  exit 2
fi
# The array's indices must run 1 .. N; the count is the highest index.
count=${SLURM_ARRAY_TASK_MAX}
exec "${QUARNEL_CLI:-quarnel-cli}" convert-all "$1" "$2" --shard "$SLURM_ARRAY_TASK_ID/$count" \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" "${@:3}"
