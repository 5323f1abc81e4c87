#!/usr/bin/env bash
# Runs the built suite through CTest as scripts/test.sh does, each test also
# writing Qt Test's JUnit report, then lists the slowest test functions (each
# data row on its own line, as Qt Test's time limit counts them) and the
# slowest tests, and the tests the run waited for last, with the machine's
# load. No test function may need minutes: the suite has to pass on a
# machine many times busier than a quiet one. Where the build's time goes,
# target by target: scripts/build-times.sh.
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
    $name =~ s/&quot;/"/g; $name =~ s/&apos;/\x27/g; $name =~ s/&lt;/</g; $name =~ s/&gt;/>/g; $name =~ s/&amp;/&/g;
    (my $test = $ARGV) =~ s{.*/|\.xml$}{}g;
    printf "%9.3f  %s  %s\n", $time, $test, $name;
  }' "$reports"/*.xml > "$reports/rows.txt" || true
echo "Slowest test functions (seconds, test, function(row)):"
sort -rn "$reports/rows.txt" | sed -n "1,${count}p"
echo "Slowest tests (seconds, test, sum of its functions):"
awk '{ t[$2] += $1 } END { for (k in t) printf "%9.3f  %s\n", t[k], k }' "$reports/rows.txt" | sort -rn | sed -n "1,${count}p"
# When each test started and ended, from the first one's start: those that
# ended last are the ones the whole run waited for.
perl -MTime::Local -ne '
  if (/<testsuite [^>]*timestamp="([^"]*)"[^>]*time="([0-9.]+)"/) {
    my ($stamp, $time) = ($1, $2);
    $stamp =~ s/&#x([0-9A-Fa-f]+);/chr(hex($1))/ge;
    my ($y, $mo, $d, $h, $mi, $s) = $stamp =~ /(\d+)-(\d+)-(\d+)T(\d+):(\d+):(\d+)/ or next;
    (my $test = $ARGV) =~ s{.*/|\.xml$}{}g;
    printf "%d %.0f %s\n", timelocal($s, $mi, $h, $d, $mo - 1, $y), $time, $test;
  }' "$reports"/*.xml > "$reports/runs.txt" || true
echo "Tests that ended last (started at, seconds, ended at, test; from the first start):"
awk 'NR == FNR { if (first == "" || $1 < first) first = $1; next }
     { printf "%5d  %5d  %5d  %s\n", $1 - first, $2, $1 - first + $2, $3 }' "$reports/runs.txt" "$reports/runs.txt" |
  sort -k3,3nr | sed -n "1,${count}p"
exit "$status"
