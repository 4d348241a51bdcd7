#!/usr/bin/env bash
# Runs the wizard unattended against the simulated data card.
set -euo pipefail
echo "demo: the unattended update against the simulated data card is not built yet." >&2
exit 1
