// The services of builtins/family.h.
#include "builtins/family.h"

#include <cstdio>

#include "core/machine.h"
#include "core/output.h"
#include "core/state.h"
#include "core/sym.h"

void write_lines(std::string_view text) {
  while (!text.empty()) {
    // A line that begins with a tab continues an argument (a matrix
    // literal's rows carry their own indentation): it is no statement.
    size_t end = 0;
    do {
      end = text.find('\n', end);
      end = end == std::string_view::npos ? text.size() : end + 1;
    } while (end < text.size() && text[end] == '\t');
    emit_indent(gen.indent_level);
    out_write(text.data(), end);
    text.remove_prefix(end);
  }
}

bool is_procedure(const Sym *s) { return sym_is_function(s) && s->cls == SymClass::VoidFunc; }
