// The filler of templates.
#include "expressions/template.h"

#include <cstring>

namespace {

// Copies the text to out.  Most texts are a few characters, most of them
// under 4: one of 2 to 16 is copied as two pieces of 2, 4 or 8 bytes that
// may overlap, which costs less than a byte loop or a call of memcpy.
inline char *put_text(char *out, std::string_view text) {
  const char *from = text.data();
  size_t n = text.size();
  if (n < 4) {
    if (n >= 2) {
      memcpy(out, from, 2);
      memcpy(out + n - 2, from + n - 2, 2);
    } else if (n == 1) {
      *out = *from;
    }
  } else if (n <= 16) {
    if (n >= 8) {
      memcpy(out, from, 8);
      memcpy(out + n - 8, from + n - 8, 8);
    } else {
      memcpy(out, from, 4);
      memcpy(out + n - 4, from + n - 4, 4);
    }
  } else {
    memcpy(out, from, n);
  }
  return out + n;
}

}  // namespace

size_t filled_length(const Template &templ, const std::string_view *texts, size_t n) {
  size_t length = templ.length - 2u * templ.holes;
  for (size_t i = 0; i < n && i < templ.holes; ++i) length += texts[i].size();
  return length;
}

char *write_filled(char *out, const Template &templ, const std::string_view *texts, size_t n) {
  size_t from = 0;
  for (size_t i = 0; i < templ.holes; ++i) {
    out = put_text(out, {templ.text + from, templ.at[i] - from});
    if (i < n) out = put_text(out, texts[i]);
    from = templ.at[i] + 2u;
  }
  return put_text(out, {templ.text + from, templ.length - from});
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
