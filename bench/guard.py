#!/usr/bin/env python3
"""Every benchmark of an earlier commit beside the working tree's, in turns on the same cores.

    bench/guard.py COMMIT [--cores 8-11] [--rounds 3] [--programs palette,note_doc]
                          [--filter REGEX] [--min-time 0.2] [--threshold 15]

The commit is checked out as a git worktree in a scratch folder (--scratch, default
build/guard/) and built there with the working tree's build flags; the working tree's own
build/ is built too. Then each round runs every benchmark program of both, one after the
other (the older first in odd rounds, the newer first in even ones), under `taskset -c` on
the same cores. Each row's figure is its CPU time (its wall time when the benchmark
measures wall time: a name ending in /real_time or /manual_time). The table gives each
row's median of the rounds old and new, the ratio new/old of the medians, the lowest and
highest ratio of a single round (the noise), and flags every row whose ratio is above
1 + threshold/100. ccache is used when it is on the PATH.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def git(root, *args):
    return subprocess.run(["git", "-C", str(root), *args], check=True, capture_output=True, text=True).stdout.strip()


def cache_flags(build):
    """The flags the working tree's build was configured with, to build the older commit alike."""
    wanted = ("CMAKE_BUILD_TYPE", "CMAKE_CXX_FLAGS", "CMAKE_C_FLAGS", "CMAKE_CXX_COMPILER", "CMAKE_C_COMPILER",
              "CMAKE_EXE_LINKER_FLAGS")
    flags = {"CMAKE_BUILD_TYPE": "Release", "CMAKE_CXX_FLAGS_RELEASE": "-O2 -DNDEBUG"}
    cache = build / "CMakeCache.txt"
    if cache.exists():
        for line in cache.read_text().splitlines():
            m = re.match(r"^([A-Z_]+):[A-Z]+=(.*)$", line)
            if m and (m[1] in wanted or re.fullmatch(r"CMAKE_(C|CXX)_FLAGS_[A-Z]+", m[1])):
                flags[m[1]] = m[2]
    return flags


def configure(source, build, flags):
    if (build / "build.ninja").exists():
        return
    cmd = ["cmake", "-S", str(source), "-B", str(build), "-G", "Ninja"]
    cmd += [f"-D{k}={v}" for k, v in flags.items() if v != ""]
    if shutil.which("ccache"):
        cmd += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
    run(cmd, stdout=subprocess.DEVNULL)


def bench_programs(source):
    """The Google Benchmark programs a tree declares (its window programs are run by their scripts)."""
    names = re.findall(r"^tovra_bench\((\w+)", (source / "bench" / "CMakeLists.txt").read_text(), re.M)
    return [n for n in names if "benchmark/benchmark.h" in (source / "bench" / f"{n}.cpp").read_text()]


def build(source, build_dir, programs, jobs):
    prefix = ["nice"] if shutil.which("nice") else []
    run(prefix + ["cmake", "--build", str(build_dir), "--", f"-j{jobs}", *[f"bench_{p}" for p in programs]])


def commit_tree(root, commit, scratch):
    sha = git(root, "rev-parse", "--verify", f"{commit}^{{commit}}")
    tree = scratch / sha[:12]
    if not (tree / ".git").exists():
        scratch.mkdir(parents=True, exist_ok=True)
        run(["git", "-C", str(root), "worktree", "add", "--detach", str(tree), sha], stdout=subprocess.DEVNULL)
    elif git(tree, "rev-parse", "HEAD") != sha:
        sys.exit(f"{tree} holds another commit than {sha}; remove it (git worktree remove {tree})")
    # Downloaded inputs that git does not track (the icon font) are taken from the working tree.
    for ignored in ("third_party/npm/node_modules",):
        if (root / ignored).exists() and not (tree / ignored).exists():
            (tree / ignored).symlink_to(root / ignored)
    return sha, tree


def figure(row):
    name = row["name"]
    key = "real_time" if name.endswith(("/real_time", "/manual_time")) else "cpu_time"
    return row[key] * UNIT_NS[row.get("time_unit", "ns")]


def run_program(exe, cores, args, out):
    cmd = ["taskset", "-c", cores, str(exe), f"--benchmark_out={out}", "--benchmark_out_format=json", *args]
    started = time.monotonic()
    done = subprocess.run(cmd, cwd=exe.parent, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        print(f"  {exe} failed ({done.returncode}): {done.stderr.strip()[-300:]}", file=sys.stderr)
    rows = {}
    if out.exists() and out.stat().st_size:
        try:
            for row in json.loads(out.read_text()).get("benchmarks", []):
                if row.get("run_type", "iteration") == "iteration" and "error_occurred" not in row:
                    # Repetitions a benchmark asks for itself: their median stands for the round.
                    rows.setdefault(row["name"], []).append(figure(row))
        except json.JSONDecodeError:
            print(f"  {out}: not JSON", file=sys.stderr)
    return {k: statistics.median(v) for k, v in rows.items()}, time.monotonic() - started


def shown(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def table(results, programs, threshold):
    lines = [f"| program | row | old | new | new/old | rounds' ratios (low-high) | spread old / new | |",
             "|---|---|---|---|---|---|---|---|"]
    flagged = 0
    for program in programs:
        old_rounds, new_rounds = results[program]["old"], results[program]["new"]
        names = list(dict.fromkeys([n for r in new_rounds for n in r] + [n for r in old_rounds for n in r]))
        for name in names:
            olds = [r[name] for r in old_rounds if name in r]
            news = [r[name] for r in new_rounds if name in r]
            if not olds or not news:
                lines.append(f"| {program} | {name} | {shown(statistics.median(olds)) if olds else '-'} | "
                             f"{shown(statistics.median(news)) if news else '-'} | | | | {'new row' if news else 'gone'} |")
                continue
            old, new = statistics.median(olds), statistics.median(news)
            ratio = new / old if old else float("inf")
            pairs = [n[name] / o[name] for o, n in zip(old_rounds, new_rounds) if name in o and name in n and o[name]]
            spread = lambda xs, m: f"{(max(xs) - min(xs)) / m * 100:.0f}%" if m else "-"
            flag = ""
            if ratio > 1 + threshold / 100:
                flag, flagged = "SLOWER", flagged + 1
            lines.append(f"| {program} | {name} | {shown(old)} | {shown(new)} | {ratio:.2f} | "
                         f"{min(pairs):.2f}-{max(pairs):.2f} | {spread(olds, old)} / {spread(news, new)} | {flag} |")
    return lines, flagged


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("commit", help="the earlier commit to measure the working tree against")
    ap.add_argument("--cores", help="taskset -c list both run on (default: every core this process may use)")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--programs", help="comma-separated programs, without bench_ (default: every one in both)")
    ap.add_argument("--filter", help="--benchmark_filter for every program")
    ap.add_argument("--min-time", help="--benchmark_min_time for every program")
    ap.add_argument("--threshold", type=float, default=15.0, help="percent slower that flags a row")
    ap.add_argument("--scratch", type=Path, help="folder of the older commit's worktree (default build/guard)")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", "6")))
    ap.add_argument("--new", help="a later commit to measure in place of the working tree (to find a change)")
    ap.add_argument("--no-build", action="store_true", help="run what both builds hold")
    a = ap.parse_args()

    root = Path(git(Path(__file__).resolve().parent, "rev-parse", "--show-toplevel"))
    scratch = (a.scratch or root / "build" / "guard").resolve()
    flags = cache_flags(root / "build")
    if shutil.which("ccache"):
        # Paths below the trees' common folder are hashed relative, so both trees share hits.
        os.environ.setdefault("CCACHE_BASEDIR", str(root.parent))
        os.environ.setdefault("CCACHE_NOHASHDIR", "1")
    cores = a.cores or ",".join(str(c) for c in sorted(os.sched_getaffinity(0)))

    sha, tree = commit_tree(root, a.commit, scratch)
    new_tree = commit_tree(root, a.new, scratch)[1] if a.new else root
    old_build, new_build = tree / "build", new_tree / "build"
    wanted = a.programs.split(",") if a.programs else None
    old_programs, new_programs = bench_programs(tree), bench_programs(new_tree)
    pick = lambda ps: [p for p in ps if wanted is None or p in wanted]
    if not a.no_build:
        for source, programs in ((new_tree, new_programs), (tree, old_programs)):
            configure(source, source / "build", flags)
            build(source, source / "build", pick(programs), a.jobs)
    programs = pick(list(dict.fromkeys(new_programs + old_programs)))

    args = []
    if a.filter:
        args.append(f"--benchmark_filter={a.filter}")
    if a.min_time:
        args.append(f"--benchmark_min_time={a.min_time}")
    stamp = time.strftime("%Y%m%d-%H%M%S")
    out_dir = scratch / "results" / stamp
    out_dir.mkdir(parents=True, exist_ok=True)
    head = git(new_tree, "rev-parse", "--short", "HEAD")
    dirty = " (with uncommitted changes)" if git(new_tree, "status", "--porcelain", "--untracked-files=no") else ""
    print(f"old {sha[:8]} ({tree}), new {head}{dirty} ({new_tree}); cores {cores}; {a.rounds} rounds", flush=True)

    results = {p: {"old": [], "new": []} for p in programs}
    sides = {"old": old_build / "bench", "new": new_build / "bench"}
    for rnd in range(a.rounds):
        order = ("old", "new") if rnd % 2 == 0 else ("new", "old")
        for program in programs:
            for side in order:
                exe = sides[side] / f"bench_{program}"
                if not exe.exists():
                    results[program][side].append({})
                    continue
                rows, took = run_program(exe, cores, args, out_dir / f"{program}.{side}.{rnd + 1}.json")
                results[program][side].append(rows)
                print(f"round {rnd + 1}: {program} {side} {took:.0f} s", flush=True)

    lines, flagged = table(results, programs, a.threshold)
    text = "\n".join(lines)
    (out_dir / "table.md").write_text(text + "\n")
    print(f"\nnew {head}{dirty} against old {sha[:8]}, cores {cores}, {a.rounds} rounds, "
          f"CPU time unless the row measures wall time; {flagged} rows more than {a.threshold:g}% slower\n")
    print(text)
    print(f"\n(the table and every run's JSON: {out_dir})")
    return 1 if flagged else 0


if __name__ == "__main__":
    sys.exit(main())
