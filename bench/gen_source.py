#!/usr/bin/env python3
"""Writes a large .vp source for the translator's benchmark.

    gen_source.py [--terms N] LINES [OUT]

The source is a run of units: global declarations, function prototypes,
functions and procedures whose bodies mix declarations, control flow,
assignments, operators, literals and calls of the functions written before
them, and a main() at the end.  Each function body is made of statement
groups from GROUPS, chosen by rotation, so consecutive functions differ.
Add a group to GROUPS when the language gains a construct worth measuring.
With --terms N every statement of a function body is one assignment of N
terms instead, about TERMS_A_FUNCTION terms a function, and LINES counts
terms rather than lines: the source holds at least that many, for
measuring how the cost grows with the length of an expression.
The output depends only on the arguments.
"""
import argparse
import sys

# Locals every function declares; the groups below use them freely.
LOCALS = [
    "  Integer i, k, m;",
    "  Real y, z;",
    "  Matrix B, C;",
    "  Array X;",
    "  String s;",
    "  Polynomial p;",
    "  Complex c;",
]

# Every local is set before the groups run, so any order of groups is valid.
INITS = [
    "  k = n;",
    "  m = 0;",
    "  y = x;",
    "  z = 0.0;",
    "  B = A;",
    "  C = A;",
    "  X = [1:2];",
    "  s = \"\";",
    "  p = $;",
    "  c = (0, 1);",
]


def g_scalars(i, v):
    return [
        f"  k = n + {v % 97};",
        "  m = k * 2 - n / 3;",
        f"  y = x * {v % 13 + 1}.5 + k;",
        "  z = (y - x) / (y + 1.0);",
    ]


def g_objects(i, v):
    return [
        "  B = A + A;",
        f"  C = [1, {v % 7}, 3];",
        "  B = B * 2 + C' * C;",
        "  X = [1:k];",
        "  p = $ * $ + 1;",
        f"  c = ({v % 5}, 2.0);",
        f"  s = \"unit {v}\";",
    ]


def g_for(i, v):
    return [
        "  for (i = 0; i < n; i++) {",
        "    k = k + i * 3;",
        "    y = y - x / 4.0;",
        f"    if (k > {100 + v % 50}) {{",
        "      break;",
        "    } else if (k == 50) {",
        "      continue;",
        "    } else {",
        "      B = B * 2 + C' * C;",
        "    }",
        "  }",
    ]


def g_while_switch(i, v):
    return [
        "  while (k > 0) {",
        "    k--;",
        "    switch (k) {",
        "      case 1:",
        "        y = y + 1;",
        "        break;",
        f"      case -{v % 9 + 2}:",
        "        y = -y;",
        "        break;",
        "      default:",
        "        z = y;",
        "    }",
        "  }",
    ]


def g_do(i, v):
    return [
        "  do {",
        "    k++;",
        "    y = y * 0.5;",
        f"  }} while (k < {v % 20 + 5} && y > 0.1);",
    ]


def g_calls(i, v):
    lines = ["  B = ext_mat(B, k);"]
    if i > 1:
        lines += [
            f"  y = y + f{i - 1}(k, z, B);",
            f"  q{i - 1}(B, k);",
        ]
    return lines


def g_index(i, v):
    return [
        "  y = B(1, 2) + C(k) + X(m + 1);",
        f"  B(2, {v % 3 + 1}) = y * 2.0;",
        "  C(1:2, :) = B(2:1, :);",
        "  X(k:) = X(1:k);",
        f"  B = C(:, {v % 3 + 1}) + C(1:k, 1:2:n);",
        "  s(1) = s(2:);",
    ]


def g_builtins(i, v):
    return [
        f"  y = sin(y) + sqrt(z * z + {v % 7}.0) + abs(k - m);",
        "  z = max(y, z) + pow(y, 2) + rem(k, 3) + atan2(y, z);",
        "  X = sin(X) + pow(X, 2) + rem(X, 2);",
        "  y = sum(X) + norm(B) + max(X) + det(B' * B);",
        "  C = inv(B' * B + I(Cols(B))) + Z(Cols(B), Cols(B));",
        "  c = c + exp(c) + sqrt(-1);",
    ]


def g_io(i, v):
    return ["  print y, k, s;"]


GROUPS = [g_scalars, g_objects, g_for, g_while_switch, g_do, g_calls, g_index, g_builtins, g_io]


# Operands and operators of the long statements of --terms: Real scalars
# and matrices, so that both kinds of C text grow with the expression.
TERM_STATEMENTS = [
    ("y", ["x", "y", "2.5", "k", "z"], [" + ", " - ", " * ", " + "]),
    ("B", ["A", "B", "C", "B", "A"], [" + ", " - ", " + ", " * "]),
]
TERMS_A_FUNCTION = 4096


def long_statement(target, operands, operators, terms, v):
    """One assignment of `terms` terms, a few terms a line."""
    parts = [operands[v % len(operands)]]
    for t in range(1, terms):
        parts.append(operators[(v + t) % len(operators)] + operands[(v + t) % len(operands)])
    lines, line = [], f"  {target} = "
    for t, part in enumerate(parts):
        line += part
        if t % 16 == 15 and t + 1 < len(parts):
            lines.append(line)
            line = "     "
    lines.append(line + ";")
    return lines


def term_count(terms):
    """The number of terms a function of --terms holds."""
    return max(2, TERMS_A_FUNCTION // terms) * terms


def function(i, terms=0):
    """Func Real f<i>(n, x, A) and the procedure q<i>(A, n) it is paired with."""
    body = []
    if terms:
        for j in range(max(2, TERMS_A_FUNCTION // terms)):
            target, operands, operators = TERM_STATEMENTS[j % len(TERM_STATEMENTS)]
            body += long_statement(target, operands, operators, terms, i + j)
    else:
        for j in range(len(GROUPS) + 2):
            body += GROUPS[(i + j) % len(GROUPS)](i, i + j)
    out = [f"Func Real f{i}(n, x, A)", "  Integer n;", "  Real x;", "  Matrix A;", "{"]
    out += LOCALS + INITS + body
    out += [f"  if (y > {i % 11}) {{", "    return y;", "  }", "  return z;", "}", ""]
    out += [f"Func void q{i}(A, n)", "  Matrix A;", "  Integer n;", "{", "  Integer j;",
            "  Matrix D;", "  D = A;", "  for (j = 0; j < n; j++) {", "    D = D + A;", "  }",
            "  return;", "}", ""]
    return out


def header():
    return ["// Generated for the translator's benchmark.", "Matrix ext_mat();", ""]


def globals_unit(i):
    return [f"Integer g{i};", f"Matrix gm{i}, gt{i};", ""]


def main_unit(last):
    out = ["Func void main()", "{", "  Integer n;", "  Real r;", "  Matrix M;", "  n = 3;",
           "  M = [[1 2][3 4]];", f"  r = f{last}(n, 1.5, M);", "  print r;", "}"]
    return out


def source(lines, terms=0):
    """A source of at least `lines` lines, or with terms, of at least that many terms."""
    out = header()
    i = 0
    while i == 0 or (i * term_count(terms) < lines if terms else len(out) < lines):
        i += 1
        if i % 10 == 0:
            out += globals_unit(i)
        out += function(i, terms)
    out += main_unit(i)
    return "\n".join(out) + "\n"


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--terms", type=int, default=0)
    ap.add_argument("lines", type=int)
    ap.add_argument("out", nargs="?")
    args = ap.parse_args(argv[1:])
    text = source(args.lines, args.terms)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
