#!/usr/bin/env bash
# Checks that every source file compiles on its own: configured without the
# precompiled headers and without unity batches, each file of the program,
# the tests and the benchmarks is run through its own compile command
# (syntax only). A file that leans on a header another file of its batch or
# the precompiled header brought in fails here. Prints the files that fail.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ALONE_DIR:-build-alone}"
cmake -S . -B "$dir" -G Ninja -DFW_PCH=OFF -DFW_UNITY=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# The moc output the tests include.
targets=$(ninja -C "$dir" -t targets all | sed -n 's/^\([a-z_0-9]*_autogen\):.*/\1/p' | sort -u)
ninja -C "$dir" ${targets} >/dev/null
python3 - "$dir" "$(pwd)" "${JOBS:-4}" <<'PY'
import concurrent.futures, json, os, shlex, subprocess, sys
build, source, jobs = sys.argv[1], sys.argv[2], int(sys.argv[3])
commands = []
for c in json.load(open(os.path.join(build, "compile_commands.json"))):
    f = c["file"]
    if not f.startswith(source + "/") or "_autogen" in f or f.startswith(os.path.abspath(build)):
        continue
    args, skip = [], False
    for a in shlex.split(c["command"]):
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif a not in ("-c", "-MD", "-MMD"):
            args.append(a)
    commands.append((f, args + ["-fsyntax-only"], c["directory"]))
def check(job):
    f, args, d = job
    r = subprocess.run(args, cwd=d, capture_output=True, text=True)
    return f, r.returncode, r.stderr
failed = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for f, rc, err in pool.map(check, commands):
        if rc:
            failed += 1
            print("== " + os.path.relpath(f, source) + "\n" + err[:2000])
print(f"{len(commands)} files, {failed} do not compile on their own")
sys.exit(1 if failed else 0)
PY
