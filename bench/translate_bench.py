#!/usr/bin/env python3
"""Measures the translator on large generated sources.

    translate_bench.py [--vekc PATH] [--cc CC] [--lines N] [--repeat R]

For each source size (N/8, N/4, N/2, N and 2N lines, from gen_source.py)
it runs `vekc -vp -nocpp` in a scratch directory and prints the lines
translated per second and the peak resident memory of the run, and beside
them the time the host C compiler takes for -fsyntax-only on the C file
that was written (with the runtime headers) and the ratio of the two.
Goals: at N lines translating takes at most a tenth of the syntax check,
and the peak memory does not grow with the number of units.

Each time is the best of R runs (default 3), each peak the greatest.
The translator defaults to $VEKC, else build/vekc under the source tree.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # leave no cache in the source tree
import gen_source  # noqa: E402

# The flags with which the generated C is checked, as the build's own check
# of the program tests' C compiles it.
CC_FLAGS = ["-std=c17", "-Werror=implicit-function-declaration", "-Werror=int-conversion",
            "-Werror=incompatible-pointer-types", "-DMSVC=12", "-D_CRT_SECURE_NO_DEPRECATE=1"]


def run_measured(argv, cwd):
    """Runs argv in cwd; returns (status, seconds, peak RSS in KiB, stderr)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, seconds, usage.ru_maxrss, err.decode(errors="replace")


def best_of(repeat, argv, cwd, what):
    """The fastest of repeat runs and the greatest peak memory among them."""
    times, peak = [], 0
    for _ in range(repeat):
        status, seconds, rss, err = run_measured(argv, cwd)
        if status != 0:
            sys.stderr.write(f"{what} failed with status {status}:\n{err[:2000]}\n")
            sys.exit(1)
        times.append(seconds)
        peak = max(peak, rss)
    return min(times), peak


def count_units(text):
    # Every unit ends with a line that is "}" or a top-level declaration.
    return sum(1 for line in text.splitlines() if line == "}" or (line.endswith(";") and not line.startswith(" ")))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--vekc", default=os.environ.get("VEKC", os.path.join(ROOT, "build", "vekc")))
    ap.add_argument("--cc", default=os.environ.get("CC", "cc"))
    ap.add_argument("--lines", type=int, default=100000)
    ap.add_argument("--repeat", type=int, default=3)
    args = ap.parse_args()
    if not os.access(args.vekc, os.X_OK):
        sys.exit(f"no translator at {args.vekc} (give --vekc or set VEKC)")
    vekc = os.path.abspath(args.vekc)
    include = os.path.join(ROOT, "runtime", "include")

    print(f"translator: {vekc}; syntax check: {args.cc} -fsyntax-only")
    print(f"{'lines':>8} {'units':>6} {'vekc s':>8} {'lines/s':>9} {'peak KiB':>9} {'C lines':>8} {'check s':>8} "
          f"{'ratio':>6}")
    rows = []
    with tempfile.TemporaryDirectory(prefix="vekt-bench-") as work:
        for lines in [args.lines // 8, args.lines // 4, args.lines // 2, args.lines, args.lines * 2]:
            text = gen_source.source(lines)
            real_lines = text.count("\n")
            with open(os.path.join(work, "bench.vp"), "w") as f:
                f.write(text)
            seconds, peak = best_of(args.repeat, [vekc, "-vp", "-nocpp", "bench.vp"], work, "vekc")
            with open(os.path.join(work, "bench.c")) as f:
                c_lines = f.read().count("\n")
            check, _ = best_of(args.repeat, [args.cc, "-fsyntax-only", *CC_FLAGS, "-I", include, "bench.c"], work,
                               "the syntax check")
            rows.append((real_lines, seconds, peak, check))
            print(f"{real_lines:>8} {count_units(text):>6} {seconds:>8.3f} {real_lines / seconds:>9.0f} {peak:>9} "
                  f"{c_lines:>8} {check:>8.3f} {seconds / check:>6.3f}")

    print()
    lines, seconds, _, check = rows[3]
    ratio = seconds / check
    print(f"{lines} lines: translation / syntax check = {ratio:.3f} "
          f"(goal at most 0.100: {'met' if ratio <= 0.1 else 'missed'})")
    first, last = rows[0][2], rows[-1][2]
    print(f"peak memory: {first} -> {last} KiB (x{last / first:.2f}) for x{rows[-1][0] / rows[0][0]:.0f} the lines")


if __name__ == "__main__":
    main()
