// The call frame of the templates.
#include "core/template_call.h"

void TemplateCall::spill(const Operand &op) {
  if (ops == own) spilled.assign(own, own + size);
  spilled.push_back(op);
  ops = spilled.data();
}

bool TemplateCall::bind() {
  if (bound) return false;
  bound = true;
  size_t last = size;
  for (size_t k = 0; k < size; ++k)
    if (needs_binding(ops[k].sym, ops[k].uses)) last = k;
  if (last == size) return false;
  for (size_t k = 0; k <= last; ++k) {
    Operand &op = ops[k];
    if (!text_runs_code(op.sym)) continue;
    std::string_view text = sym_c_view(op.sym);
    if (op.uses == 0) {
      // Run for its effects alone; the cast keeps C from warning of a
      // value computed and not used.
      terms.append("(void)(").append(text).append("), ");
      continue;
    }
    std::string name = assign_tmp_next(op.sym->cls);
    op.name_at = static_cast<unsigned>(terms.size());
    op.name_length = static_cast<unsigned>(name.size());
    terms.append(name).append(" = ").append(text).append(", ");
  }
  // The texts are all read before a symbol takes its temporary's name.
  if (in_place)
    for (size_t k = 0; k <= last; ++k)
      if (ops[k].name_length) SymSetCText(ops[k].sym, std::string(text(static_cast<int>(k))).c_str());
  return true;
}

void enclose_in_binding(std::string &text, size_t from, std::string_view binding) {
  if (binding.empty()) return;
  size_t end = text.size();
  if (end - from >= 2 && text[end - 1] == '\n' && text[end - 2] == ';') end -= 2;
  else if (end - from >= 1 && text[end - 1] == ';') end -= 1;
  text.insert(end, 1, ')');
  text.insert(from, 1, '(').insert(from + 1, binding);
}

void fill_template_call(std::string &out, TemplateCall &call, const Template &templ, const char *args) {
  fill_template_call(out, call, [&](std::string &text) {
    for (size_t n = 0; n < templ.texts && args[n]; ++n) {
      int k = call.operand_of(args[n]);
      if (k >= 0) call.letters.set(args[n], call.text(k));
    }
    fill_letters(text, templ, args, call.letters);
  });
}

std::string binding_statement(TemplateCall &call) {
  if (!call.bind()) return {};
  std::string terms(call.binding());
  // The last term's ", " becomes the statement's end.
  terms.replace(terms.size() - 2, 2, ";\n");
  return terms;
}

std::string_view fill_operands(const Template &templ, const char *args, std::initializer_list<Sym *> operands,
                               std::initializer_list<std::pair<char, std::string_view>> texts) {
  static std::string text;  // kept, so that its room serves every call
  text.clear();
  // The shortcut of the frame, for a row of a few placeholders and
  // operands: the texts of the letters in order, and how often the
  // template names each operand; with no operand to bind, a frame would
  // write the fill alone.
  constexpr size_t most = 8;
  const size_t count = operands.size();
  Sym *const *operand = operands.begin();
  if (count <= most && templ.texts <= most) {
    std::string_view in_order[most];
    int uses[most] = {};
    size_t n = 0;
    for (; n < templ.texts && args[n]; ++n) {
      size_t k = static_cast<size_t>(args[n] - 'a');
      if (k < count && operand[k]) {
        ++uses[k];
        in_order[n] = sym_c_view(operand[k]);
      } else {
        for (const auto &[letter, given] : texts)
          if (letter == args[n]) in_order[n] = given;
      }
    }
    bool binds = false;
    for (size_t k = 0; k < count && !binds; ++k) binds = needs_binding(operand[k], uses[k]);
    if (!binds) {
      append_filled(text, templ, in_order, n);
      return text;
    }
  }
  TemplateCall call;
  char l = 'a';
  for (Sym *s : operands) call.add(s, l++);
  for (const auto &[letter, given] : texts) call.letters.set(letter, given);
  call.name_letters(templ, args);
  fill_template_call(text, call, templ, args);
  return text;
}
