// The filler of templates.
#include "base/template.h"

#include <cstring>

#include "base/text.h"

namespace {

// The filler of both kinds of arguments: the first n placeholders take
// the texts text_of(0) to text_of(n - 1), and the rest nothing.

template <class TextOf>
size_t length_with(const Template &templ, size_t n, TextOf text_of) {
  size_t length = templ.fixed;
  size_t m = n < templ.texts ? n : templ.texts;
  for (size_t i = 0; i < m; ++i) length += text_of(i).size();
  return length;
}

// For a template with a %%: each hole is a text or a %.
template <class TextOf>
char *write_with_percents(char *out, const Template &templ, size_t n, TextOf text_of) {
  size_t from = 0;
  size_t k = 0;  // the next text
  for (size_t i = 0; i < templ.holes; ++i) {
    out = copy_text(out, {templ.text + from, templ.at[i] - from});
    if (templ.percents >> i & 1u) *out++ = '%';
    else if (k < n) out = copy_text(out, text_of(k++));
    from = templ.at[i] + 2u;
  }
  return copy_text(out, {templ.text + from, templ.length - from});
}

template <class TextOf>
char *write_with(char *out, const Template &templ, size_t n, TextOf text_of) {
  if (templ.percents) return write_with_percents(out, templ, n, text_of);
  // Every hole takes a text: the first m have one, the rest are left out.
  size_t m = n < templ.holes ? n : templ.holes;
  size_t from = 0;
  size_t i = 0;
  for (; i < m; ++i) {
    out = copy_text(out, {templ.text + from, templ.at[i] - from});
    out = copy_text(out, text_of(i));
    from = templ.at[i] + 2u;
  }
  for (; i < templ.holes; ++i) {
    out = copy_text(out, {templ.text + from, templ.at[i] - from});
    from = templ.at[i] + 2u;
  }
  return copy_text(out, {templ.text + from, templ.length - from});
}

// The letters of args that name a placeholder's text.
size_t letters_named(const Template &templ, const char *args) {
  size_t n = 0;
  while (n < templ.texts && args[n]) ++n;
  return n;
}

}  // namespace

size_t filled_length(const Template &templ, const std::string_view *texts, size_t n) {
  return length_with(templ, n, [texts](size_t i) { return texts[i]; });
}

char *write_filled(char *out, const Template &templ, const std::string_view *texts, size_t n) {
  return write_with(out, templ, n, [texts](size_t i) { return texts[i]; });
}

void append_filled(std::string &out, const Template &templ, const std::string_view *texts, size_t n) {
  size_t at = out.size();
  out.resize(at + filled_length(templ, texts, n));
  write_filled(out.data() + at, templ, texts, n);
}

size_t letters_length(const Template &templ, const char *args, const Letters &letters) {
  return length_with(templ, letters_named(templ, args), [&](size_t i) { return letters.get(args[i]); });
}

char *write_letters(char *out, const Template &templ, const char *args, const Letters &letters) {
  return write_with(out, templ, letters_named(templ, args), [&](size_t i) { return letters.get(args[i]); });
}

void fill_letters(std::string &out, const Template &templ, const char *args, const Letters &letters) {
  size_t n = letters_named(templ, args);
  auto text_of = [&](size_t i) { return letters.get(args[i]); };
  size_t at = out.size();
  out.resize(at + length_with(templ, n, text_of));
  write_with(out.data() + at, templ, n, text_of);
}

std::string_view filled(const Template &templ, std::initializer_list<std::string_view> texts) {
  static std::string text;  // kept, so that its room serves every call
  text.clear();
  append_filled(text, templ, texts.begin(), texts.size());
  return text;
}
