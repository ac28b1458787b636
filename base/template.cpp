// The filler of templates.
#include "base/template.h"

#include <cstring>

#include "base/text.h"

size_t filled_length(const Template &templ, const std::string_view *texts, size_t n) {
  size_t length = templ.fixed;
  size_t m = n < templ.texts ? n : templ.texts;
  for (size_t i = 0; i < m; ++i) length += texts[i].size();
  return length;
}

namespace {

// write_filled for a template with a %%: each hole is a text or a %.
char *write_filled_percents(char *out, const Template &templ, const std::string_view *texts, size_t n) {
  size_t from = 0;
  size_t k = 0;  // the next text
  for (size_t i = 0; i < templ.holes; ++i) {
    out = copy_text(out, {templ.text + from, templ.at[i] - from});
    if (templ.percents >> i & 1u) *out++ = '%';
    else if (k < n) out = copy_text(out, texts[k++]);
    from = templ.at[i] + 2u;
  }
  return copy_text(out, {templ.text + from, templ.length - from});
}

}  // namespace

char *write_filled(char *out, const Template &templ, const std::string_view *texts, size_t n) {
  if (templ.percents) return write_filled_percents(out, templ, texts, n);
  // Every hole takes a text: the first m have one, the rest are left out.
  size_t m = n < templ.holes ? n : templ.holes;
  size_t from = 0;
  size_t i = 0;
  for (; i < m; ++i) {
    out = copy_text(out, {templ.text + from, templ.at[i] - from});
    out = copy_text(out, texts[i]);
    from = templ.at[i] + 2u;
  }
  for (; i < templ.holes; ++i) {
    out = copy_text(out, {templ.text + from, templ.at[i] - from});
    from = templ.at[i] + 2u;
  }
  return copy_text(out, {templ.text + from, templ.length - from});
}

void append_filled(std::string &out, const Template &templ, const std::string_view *texts, size_t n) {
  size_t at = out.size();
  out.resize(at + filled_length(templ, texts, n));
  write_filled(out.data() + at, templ, texts, n);
}

void fill_letters(std::string &out, const Template &templ, const char *args, const Letters &letters) {
  std::string_view texts[MAX_HOLES];
  size_t n = 0;
  for (; n < templ.texts && args[n]; ++n) texts[n] = letters.get(args[n]);
  append_filled(out, templ, texts, n);
}

std::string_view filled(const Template &templ, std::initializer_list<std::string_view> texts) {
  static std::string text;  // kept, so that its room serves every call
  text.clear();
  append_filled(text, templ, texts.begin(), texts.size());
  return text;
}
