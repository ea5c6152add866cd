# Skips, sourced by common.sh, by left_out.sh and by scripts/test: a test that cannot run a part
# here says so with skip and goes on. It then ends with skipped_status, which ctest counts as a
# skip (the tests' SKIP_RETURN_CODE, read from this line by CMakeLists.txt), and each skip is added
# to the file EKONOMIK_SKIPS names, when it names one, for scripts/test's summary.
skipped_status=77
skipped=0
# The test as ctest names it: e2e_NAME for tests/e2e/NAME_test.sh.
test_name="${test_name:-e2e_$(basename "$0" .sh | sed 's/_test$//')}"
skip() {
  skipped=$((skipped + 1))
  echo "SKIP: $*"
  if [ -n "${EKONOMIK_SKIPS:-}" ]; then echo "$test_name: $*" >>"$EKONOMIK_SKIPS"; fi
  return 0
}
