#!/bin/sh
# An end-to-end test that this build cannot run, told as a skip so that it is not missed.
# Usage: left_out.sh NAME WHY
test_name="$1"
. "$(dirname "$0")/skips.sh"
skip "$2"
exit "$skipped_status"
