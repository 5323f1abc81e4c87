#!/usr/bin/env bash
# Runs the built suite through CTest as scripts/test.sh does, each test also
# writing Qt Test's JUnit report, then lists the slowest test functions (each
# data row on its own line, as Qt Test's time limit counts them) and the
# slowest tests, with the machine's load. No test function may need minutes:
# the suite has to pass on a machine many times busier than a quiet one.
# usage: scripts/test-times.sh [how many to list] [ctest options, e.g. -R tst_office]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-15}
shift || true
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
(cd "${BUILD_DIR:-build}" && FW_TEST_REPORT_DIR="$reports" \
  ctest --output-on-failure --parallel "$(nproc)" "$@") || status=$?
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
# One line per function or row: seconds, test, function.
perl -ne '
  if (/<testsuite name="([^"]*)"/) { $suite = $1 }
  if (/<testcase name="([^"]*)"[^>]*time="([0-9.]+)"/) {
    my ($name, $time) = ($1, $2);
    $name =~ s/&#x([0-9A-Fa-f]+);/chr(hex($1))/ge;
    $name =~ s/&quot;/"/g; $name =~ s/&lt;/</g; $name =~ s/&gt;/>/g; $name =~ s/&amp;/&/g;
    (my $test = $ARGV) =~ s{.*/|\.xml$}{}g;
    printf "%9.3f  %s  %s\n", $time, $test, $name;
  }' "$reports"/*.xml > "$reports/rows.txt" || true
echo "Slowest test functions (seconds, test, function(row)):"
sort -rn "$reports/rows.txt" | sed -n "1,${count}p"
echo "Slowest tests (seconds, test, sum of its functions):"
awk '{ t[$2] += $1 } END { for (k in t) printf "%9.3f  %s\n", t[k], k }' "$reports/rows.txt" | sort -rn | sed -n "1,${count}p"
exit "$status"
