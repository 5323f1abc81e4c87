#!/usr/bin/env bash
# Builds everything from clean in a build folder of its own (build-times
# unless BUILD_DIR says otherwise), configured as scripts/build.sh does, with
# every compile and link run through a launcher that records the CPU seconds
# (user + system) it took: on a shared machine wall times say more about the
# others' work than about ours. Prints the CPU seconds per target, the
# slowest steps, and the build's critical path: the chain of steps, each
# waiting for the one before, that no number of cores shortens. On an idle
# machine of N cores the build takes at least the larger of the path and the
# total over N.
# usage: scripts/build-times.sh [how many to list] [cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-15}
shift || true
dir=$(realpath -m "${BUILD_DIR:-build-times}")
# BUILD_DIR names the other scripts' build too: only a folder this script
# made, or an empty one, is emptied.
if [[ -n "$(ls -A "$dir" 2>/dev/null)" && ! -e "$dir/cpu-launcher" ]]; then
  echo "$dir holds files build-times.sh did not make: left as it is (name a folder of its own in BUILD_DIR)" >&2
  exit 1
fi
rm -rf "$dir"
mkdir -p "$dir"
log="$dir/cpu-seconds.log"
launcher="$dir/cpu-launcher"
# Runs a compile or link and appends "cpu-seconds output" for it.
cat > "$launcher" <<'PY'
#!/usr/bin/env python3
import os, sys
log, args = sys.argv[1], sys.argv[2:]
out = args[args.index("-o") + 1] if "-o" in args else args[-1]
pid = os.fork()
if pid == 0:
    try:
        os.execvp(args[0], args)
    finally:
        os._exit(127)
_, status, usage = os.wait4(pid, 0)
with open(log, "a") as f:
    f.write(f"{usage.ru_utime + usage.ru_stime:.3f} {out}\n")
sys.exit(os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 1)
PY
chmod +x "$launcher"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_DEBUG_INFO=lines \
  "-DCMAKE_C_COMPILER_LAUNCHER=$launcher;$log" "-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher;$log" \
  "-DCMAKE_CXX_LINKER_LAUNCHER=$launcher;$log" "$@" >/dev/null
rm -f "$log"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
# ninja prints a failed step's command and the compiler's words on its
# output: kept, and shown when the build fails.
if ! "$launcher" "$dir/whole-build.log" ninja -C "$dir" > "$dir/ninja.out"; then
  grep -A 30 '^FAILED:' "$dir/ninja.out" >&2 || tail -n 30 "$dir/ninja.out" >&2
  echo "build failed: nothing measured (ninja's output: $dir/ninja.out)" >&2
  exit 1
fi
echo "build: $(($(date +%s) - start)) s wall, load after: $(cut -d' ' -f1-3 /proc/loadavg)"
ninja -C "$dir" -t graph all > "$dir/graph.dot"
python3 - "$dir" "$count" "$(nproc)" <<'PY'
import collections, os, re, sys
build, count, cores = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
cpu = {}
for line in open(os.path.join(build, "cpu-seconds.log")):
    secs, out = line.split(" ", 1)
    cpu[os.path.relpath(os.path.join(build, out.strip()), build)] = float(secs)
whole = float(open(os.path.join(build, "whole-build.log")).read().split()[0])
# Steps that ran no compiler or linker (moc, rcc, archives) weigh their wall
# time, from ninja's log.
wall = {}
for line in open(os.path.join(build, ".ninja_log")):
    if not line.startswith("#"):
        start, end, _, out, _ = line.split("\t")
        wall[os.path.relpath(os.path.join(build, out), build)] = (int(end) - int(start)) / 1000
def weight(out):
    return cpu.get(out, wall.get(out, 0.0))
def target(out):
    m = re.search(r"([^/]+)\.dir/", out)
    return m.group(1) if m else os.path.basename(out).removeprefix("lib").removesuffix(".a")

# ninja's graph: a step with one input and one output is an arrow between
# them; any other is an ellipse its inputs point to and that points to its
# outputs.
label, steps, into = {}, set(), collections.defaultdict(set)
for line in open(os.path.join(build, "graph.dot")):
    if m := re.match(r'"(\w+)" \[label="([^"]*)"(, shape=ellipse)?\]', line):
        label[m.group(1)] = m.group(2)
        if m.group(3):
            steps.add(m.group(1))
    elif m := re.match(r'"(\w+)" -> "(\w+)"', line):
        into[m.group(2)].add(m.group(1))
def name(n):
    return os.path.relpath(os.path.join(build, label[n]), build)
def inputs(n):  # the files a file waits for
    for i in into[n]:
        if i in steps:
            yield from into[i]
        else:
            yield i
finish, before = {}, {}
sys.setrecursionlimit(100000)
def done(n):
    if n not in finish:
        best, prev = 0.0, None
        for i in inputs(n):
            if done(i) > best:
                best, prev = finish[i], i
        finish[n], before[n] = best + weight(name(n)), prev
    return finish[n]
for n in label:
    if n not in steps:
        done(n)

per = collections.Counter()
for out, secs in cpu.items():
    per[target(out)] += secs
print(f"CPU seconds: {sum(cpu.values()):.0f} in compiles and links "
      f"({len(cpu)} steps), {whole:.0f} in the whole build (moc, rcc, cmake too)")
print(f"Targets by CPU seconds:")
for t, secs in per.most_common(count):
    print(f"{secs:9.1f}  {t}")
print(f"Slowest steps (CPU seconds):")
for out, secs in sorted(cpu.items(), key=lambda x: -x[1])[:count]:
    print(f"{secs:9.1f}  {out}")
end = max(finish, key=finish.get)
path, n = [], end
while n:
    path.append(n)
    n = before[n]
print(f"Critical path: {finish[end]:.0f} s (the total over {cores} cores: {sum(cpu.values()) / cores:.0f} s)")
for n in reversed(path):
    if weight(name(n)) >= 0.5:
        print(f"{weight(name(n)):9.1f}  {name(n)}")
PY
