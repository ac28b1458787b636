#!/usr/bin/env python3
"""Measures the translator on large generated sources.

    translate_bench.py [--vekc PATH] [--cc CC] [--tcc TCC] [--lines N] [--repeat R]
                       [--preprocessed L,L,...]

For each source size (N/4, N/2, N, 2N and 4N lines, from gen_source.py)
it runs `vekc -vp -nocpp` in a scratch directory and prints the lines
translated a second and the translator's peak resident memory, and beside
them the time that `CC -fsyntax-only` takes on the C file it wrote (with
the runtime headers) and, where tcc is installed, the time tcc takes to
compile that C file, each with the ratio of the translation to it.  A row
of growth follows: the microseconds a term of sources whose statements
are assignments of 2, 32 and 512 terms.  Then the preprocessed route:
for each size of --preprocessed (default 300000, 1000000 and 3000000
lines) the time of `vekc -vp` through the tool chain's preprocessor
beside that of `vekc -vp -nocpp` and of the host preprocessor alone on
the source (`CC -E -traditional-cpp`, as the stand-ins run it), with the
microseconds a line and their growth from the least size to the largest.
Last, the single pass's record of the symbols it leaves: the peak memory
on a source of 10N global variables in one watched pass (-nocpp) beside
one pass over the standard input, which keeps no record.

Goals, at N lines and more: translating takes at most a tenth of the
syntax check and translates at least 1,000,000 lines a second; a term of a
512-term statement costs at most 1.5 times one of a 2-term statement;
through the preprocessor a source costs at most the -nocpp translation
and twice the host preprocessor's time, and a quarter of that, and a
line at the largest size at most 1.3 times one at the least; the record
of the symbols costs no more than the symbols, so that the watched
pass's peak is at most twice the unwatched pass's.

Every time is the best of R rounds (default 5); the commands of a size run
in turn within a round, so that a drift of the machine's speed touches
them alike.  The peak memory is the translator's own, read by
/usr/bin/time (a small parent, so none of this script's pages count).
The translator defaults to $VEKC, else build/vekc under the source tree.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # leave no cache in the source tree
import gen_source  # noqa: E402

# The definitions of the translator's compile line; the syntax check adds
# the flags with which the stand-in cl compiles generated C (c_flags).
DEFINES = ["-DMSVC=12", "-D_CRT_SECURE_NO_DEPRECATE=1"]
TIME = "/usr/bin/time"
GROWTH_TERMS = [2, 32, 512]


def c_flags(cc):
    """The flags with which cl compiles generated C on a host compiler like cc: VEKT_C_FLAGS of
    toolchain/c_flags.h, their only source, and VEKT_CLANG_C_FLAGS when cc is clang."""
    with open(os.path.join(ROOT, "toolchain", "c_flags.h")) as f:
        flags = dict(re.findall(r'^#define (VEKT_\w*C_FLAGS) "([^"]*)"$', f.read(), re.M))
    version = subprocess.run([cc, "--version"], stdin=subprocess.DEVNULL, capture_output=True, text=True).stdout
    clang = "clang" in version.split("\n")[0]
    return flags["VEKT_C_FLAGS"].split() + (flags["VEKT_CLANG_C_FLAGS"].split() if clang else [])


def run(argv, cwd, what):
    """Runs argv in cwd and returns its wall seconds; a failure ends the benchmark."""
    start = time.perf_counter()
    proc = subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if proc.returncode != 0:
        sys.stderr.write(f"{what} failed with status {proc.returncode}:\n"
                         f"{proc.stderr.decode(errors='replace')[:2000]}\n")
        sys.exit(1)
    return seconds


def peak_kib(argv, cwd, stdin_path=None):
    """The peak resident memory of argv itself, in KiB (None without /usr/bin/time)."""
    if not os.access(TIME, os.X_OK):
        return None
    with tempfile.NamedTemporaryFile("r", prefix="vekt-peak-") as out, \
            open(stdin_path or os.devnull, "rb") as stdin:
        subprocess.run([TIME, "-f", "%M", "-o", out.name, *argv], cwd=cwd, stdin=stdin,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return int(out.read().split()[-1])


def best_rounds(repeat, commands, cwd):
    """The best time of each (argv, what) over repeat rounds that run them in turn."""
    best = [float("inf")] * len(commands)
    for _ in range(repeat):
        for i, (argv, what) in enumerate(commands):
            best[i] = min(best[i], run(argv, cwd, what))
    return best


def count_units(text):
    # Every unit ends with a line that is "}" or a top-level declaration.
    return sum(1 for line in text.splitlines() if line == "}" or (line.endswith(";") and not line.startswith(" ")))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--vekc", default=os.environ.get("VEKC", os.path.join(ROOT, "build", "vekc")))
    ap.add_argument("--cc", default=os.environ.get("CC", "cc"))
    ap.add_argument("--tcc", default=shutil.which("tcc"))
    ap.add_argument("--lines", type=int, default=100000)
    ap.add_argument("--repeat", type=int, default=5)
    ap.add_argument("--preprocessed", default="300000,1000000,3000000",
                    help="the sizes in lines of the preprocessed route's sources, comma-separated")
    args = ap.parse_args()
    preprocessed_sizes = [int(n) for n in args.preprocessed.split(",") if n]
    if not os.access(args.vekc, os.X_OK):
        sys.exit(f"no translator at {args.vekc} (give --vekc or set VEKC)")
    vekc = os.path.abspath(args.vekc)
    include = os.path.join(ROOT, "runtime", "include")
    translate = [vekc, "-vp", "-nocpp", "bench.vp"]
    check_flags = c_flags(args.cc) + DEFINES

    with tempfile.TemporaryDirectory(prefix="vekt-bench-") as work:
        # tcc removes its output file before it writes it: never /dev/null.
        tcc_out = os.path.join(work, "bench-tcc.o")
        print(f"translator: {vekc}; "
              f"syntax check: {args.cc} -fsyntax-only; tcc: {args.tcc or 'not installed'}")
        print(f"{'lines':>8} {'units':>6} {'vekc s':>8} {'lines/s':>9} {'peak KiB':>9} {'C lines':>8} "
              f"{'check s':>8} {'/check':>7} {'tcc s':>7} {'/tcc':>6}")
        rows = []
        for lines in [args.lines // 4, args.lines // 2, args.lines, args.lines * 2, args.lines * 4]:
            text = gen_source.source(lines)
            real_lines = text.count("\n")
            with open(os.path.join(work, "bench.vp"), "w") as f:
                f.write(text)
            run(translate, work, "vekc")
            with open(os.path.join(work, "bench.c")) as f:
                c_lines = f.read().count("\n")
            commands = [(translate, "vekc"),
                        ([args.cc, "-fsyntax-only", *check_flags, "-I", include, "bench.c"], "the syntax check")]
            if args.tcc:
                commands.append(([args.tcc, "-c", *DEFINES, "-I", include, "bench.c", "-o", tcc_out], "tcc"))
            times = best_rounds(args.repeat, commands, work)
            seconds, check = times[0], times[1]
            peak = peak_kib(translate, work)
            tcc = f"{times[2]:>7.3f} {seconds / times[2]:>6.3f}" if args.tcc else f"{'-':>7} {'-':>6}"
            rows.append((real_lines, seconds, check))
            print(f"{real_lines:>8} {count_units(text):>6} {seconds:>8.3f} {real_lines / seconds:>9.0f} "
                  f"{peak if peak is not None else '-':>9} {c_lines:>8} {check:>8.3f} {seconds / check:>7.3f} {tcc}")

        growth = []
        for terms in GROWTH_TERMS:
            text = gen_source.source(200000, terms)
            with open(os.path.join(work, "bench.vp"), "w") as f:
                f.write(text)
            functions = sum(1 for line in text.splitlines() if line.startswith("Func Real f"))
            seconds = best_rounds(args.repeat, [(translate, "vekc")], work)[0]
            growth.append(seconds * 1e6 / (functions * gen_source.term_count(terms)))
        print("growth: " + ", ".join(f"{terms} terms {us:.3f} us a term" for terms, us in zip(GROWTH_TERMS, growth)))

        # The preprocessed route; the largest sources are big, so each size
        # is written, measured and removed in turn.
        preprocessed = []
        if preprocessed_sizes:
            print(f"{'lines':>8} {'MB':>6} {'-vp s':>8} {'-nocpp s':>9} {'host s':>7} {'bound s':>8} "
                  f"{'/bound':>7} {'us/line':>8}")
        host = [args.cc, "-E", "-traditional-cpp", "-undef", "-nostdinc", "-x", "c", "-C", "bench.vp",
                "-o", "bench-host.i"]
        for lines in preprocessed_sizes:
            text = gen_source.source(lines)
            real_lines = text.count("\n")
            with open(os.path.join(work, "bench.vp"), "w") as f:
                f.write(text)
            del text
            commands = [([vekc, "-vp", "bench.vp"], "vekc -vp"), (translate, "vekc -vp -nocpp"),
                        (host, "the host preprocessor")]
            vp, nocpp, host_s = best_rounds(args.repeat, commands, work)
            bound = 1.25 * (nocpp + 2 * host_s)
            size = os.path.getsize(os.path.join(work, "bench.vp")) / 1e6
            preprocessed.append((real_lines, vp, bound))
            print(f"{real_lines:>8} {size:>6.1f} {vp:>8.3f} {nocpp:>9.3f} {host_s:>7.3f} {bound:>8.3f} "
                  f"{vp / bound:>7.3f} {vp * 1e6 / real_lines:>8.3f}")
            for name in ["bench.vp", "bench.c", "bench-host.i"]:
                if os.path.exists(os.path.join(work, name)):
                    os.remove(os.path.join(work, name))
        if len(preprocessed) > 1:
            first, last = preprocessed[0], preprocessed[-1]
            print(f"growth: a line of the preprocessed route costs x{(last[1] / last[0]) / (first[1] / first[0]):.2f} "
                  f"at {last[0]} lines what it costs at {first[0]}")

        globals_count = args.lines * 10
        with open(os.path.join(work, "bench.vp"), "w") as f:
            f.write("".join(f"Real g{k};\n" for k in range(globals_count)))
        one_pass = peak_kib(translate, work)
        unwatched = peak_kib([vekc, "-vp", "-"], work, os.path.join(work, "bench.vp"))
        if one_pass is not None:
            print(f"record: {globals_count} globals, peak {one_pass} KiB in a watched pass, "
                  f"{unwatched} KiB in an unwatched one")

    print()
    for lines, seconds, check in rows:
        if lines < args.lines:
            continue
        ratio, speed = seconds / check, lines / seconds
        print(f"{lines} lines: translation / syntax check = {ratio:.3f} (goal at most 0.100: "
              f"{'met' if ratio <= 0.1 else 'missed'}); {speed:.0f} lines a second (goal at least 1000000: "
              f"{'met' if speed >= 1e6 else 'missed'})")
    spread = growth[-1] / growth[0]
    print(f"a term at {GROWTH_TERMS[-1]} terms costs x{spread:.2f} one at {GROWTH_TERMS[0]} (goal at most 1.5: "
          f"{'met' if spread <= 1.5 else 'missed'})")
    for lines, vp, bound in preprocessed:
        print(f"{lines} lines through the preprocessor: x{vp / bound:.3f} the bound of 1.25 (-nocpp + 2 host) "
              f"(goal at most 1: {'met' if vp <= bound else 'missed'})")
    if len(preprocessed) > 1:
        first, last = preprocessed[0], preprocessed[-1]
        line_growth = (last[1] / last[0]) / (first[1] / first[0])
        print(f"a line through the preprocessor costs x{line_growth:.2f} at {last[0]} lines what it costs at "
              f"{first[0]} (goal at most 1.3: {'met' if line_growth <= 1.3 else 'missed'})")
    if one_pass is not None:
        record = one_pass / unwatched
        print(f"the watched pass's peak is x{record:.2f} the unwatched pass's (goal at most 2: "
              f"{'met' if record <= 2 else 'missed'})")


if __name__ == "__main__":
    main()
