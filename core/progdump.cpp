// The program array in a readable form.
#include "core/progdump.h"

#include "core/instructions.h"
#include "core/sym.h"

namespace {

// An instruction and the kinds of its operand words, one letter each:
// s a symbol, n a number, a an address.
struct InstInfo {
  Inst inst;
  const char *name;
  const char *operands;
};

const InstInfo inst_table[] = {
#define INST(routine, operands) {routine, #routine, operands},
#include "core/instructions.def"
#undef INST
};

const InstInfo *inst_info(Inst inst) {
  for (const InstInfo &info : inst_table)
    if (info.inst == inst) return &info;
  return nullptr;
}

std::string operand_text(char kind, const ProgWord &word, const ProgWord *from) {
  if (word.num == 0) return "0";
  switch (kind) {
    case 's': return word.sym->c_text;
    case 'a': return "@" + std::to_string(word.addr - from);
    default: return std::to_string(word.num);
  }
}

}  // namespace

std::string prog_dump(const ProgWord *from, const ProgWord *to) {
  std::string text;
  const ProgWord *w = from;
  while (w < to) {
    if (!text.empty()) text += ' ';
    if (word_is_end(w)) {
      text += '0';
      ++w;
      continue;
    }
    const InstInfo *info = inst_info(w->inst);
    ++w;
    if (!info) {
      text += '?';
      continue;
    }
    text += info->name;
    for (const char *kind = info->operands; *kind && w < to; ++kind, ++w) text += ' ' + operand_text(*kind, *w, from);
  }
  return text;
}
