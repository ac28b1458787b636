// The filler of templates.
#include "base/template.h"

#include <cstring>

#include "base/text.h"

size_t filled_length(const Template &templ, const std::string_view *texts, size_t n) {
  size_t length = templ.fixed;
  for (size_t i = 0; i < n && i < templ.texts; ++i) length += texts[i].size();
  return length;
}

char *write_filled(char *out, const Template &templ, const std::string_view *texts, size_t n) {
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

void append_filled(std::string &out, const Template &templ, const std::string_view *texts, size_t n) {
  size_t at = out.size();
  out.resize(at + filled_length(templ, texts, n));
  write_filled(out.data() + at, templ, texts, n);
}

std::string_view filled(const Template &templ, std::initializer_list<std::string_view> texts) {
  static std::string text;  // kept, so that its room serves every call
  text.clear();
  append_filled(text, templ, texts.begin(), texts.size());
  return text;
}
