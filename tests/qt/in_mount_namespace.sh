#!/usr/bin/env bash
# Runs a test in a private mount namespace of its own, where it may mount and unmount as it
# likes without touching the machine's mounts; CAMDROP_PRIVATE_MOUNTS=1 tells it so. Where
# the machine allows no such namespace (no root, a confined container), the test runs
# without the variable and skips what needs it.
# Usage: in_mount_namespace.sh TEST [ARGS...]
set -euo pipefail

if unshare -m --propagation private true 2>/dev/null; then
  exec unshare -m --propagation private env CAMDROP_PRIVATE_MOUNTS=1 "$@"
fi
exec "$@"
