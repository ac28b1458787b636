// Templates of C and display texts: a text with placeholders %s and %d,
// split at them once, when its table is made, and the one filler that
// writes a template with the texts that fill its placeholders.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// A template with its placeholders %s and %d, and its %% (one %), found
// once, so that filling it neither scans nor measures it; any other %
// stands for itself.
constexpr int MAX_HOLES = 16;
struct Template {
  const char *text = nullptr;
  unsigned char length = 0;          // of text
  unsigned char holes = 0;           // the placeholders and the %%
  unsigned char texts = 0;           // the placeholders, which take a text each
  unsigned short percents = 0;       // bit i: hole i is a %%
  unsigned char fixed = 0;           // the length filled, less the texts'
  unsigned char at[MAX_HOLES] = {};  // where each hole begins
  constexpr Template() = default;
  constexpr Template(const char *t) : text(t) {
    if (!t) return;
    for (size_t i = 0; t[i]; ++i) {
      if (i == 255) throw "a template is longer than 255 characters";
      length = static_cast<unsigned char>(i + 1);
      if (t[i] != '%' || (t[i + 1] != 's' && t[i + 1] != 'd' && t[i + 1] != '%')) continue;
      if (holes == MAX_HOLES) throw "a template has more placeholders than MAX_HOLES";
      if (t[i + 1] == '%') percents = static_cast<unsigned short>(percents | 1u << holes);
      else ++texts;
      at[holes++] = static_cast<unsigned char>(i++);
      length = static_cast<unsigned char>(i + 1);
    }
    fixed = static_cast<unsigned char>(length - 2 * texts - (holes - texts));
  }
  constexpr explicit operator bool() const { return text != nullptr; }
};

// The length of the template with each placeholder filled by the next of
// the n texts (a placeholder past them by nothing).
size_t filled_length(const Template &templ, const std::string_view *texts, size_t n);
// Writes the template filled so at out, which has room for it; the end of
// what it wrote.
char *write_filled(char *out, const Template &templ, const std::string_view *texts, size_t n);
// Appends the template to out with each placeholder filled by the next of
// the n texts (a placeholder past them by nothing).
void append_filled(std::string &out, const Template &templ, const std::string_view *texts, size_t n);

// ---- the letters of a template's arguments ----
// A table row names what fills its template's placeholders by a string of
// letters, one a placeholder, in order; each engine says what its letters
// stand for (an operand's C or display text, a class code, a subscript's
// text) by setting them in a Letters before it fills the template.  The
// texts live elsewhere (a symbol's texts, the engine's scratch); a
// template names a few letters, found by a slot for each letter.
struct Letters {
  static constexpr int MAX = 16;
  unsigned char slot[128] = {};  // by letter: 1 + its text's index; 0 for a letter not set
  int count = 0;
  // The texts by slot.  text[0] is the empty text of a letter not set;
  // the others are written as their letters are set, and only those are
  // read, so they are not cleared first (a Letters is made for each
  // template filled).
  struct Text {
    const char *data;
    size_t size;
  };
  Text text[MAX + 1];
  Letters() { text[0] = {nullptr, 0}; }
  // Sets the letter's text; its slot (0 when all MAX are taken).
  unsigned char set(char l, std::string_view t) {
    unsigned char &k = slot[l & 127];
    if (!k) {
      if (count == MAX) return 0;
      k = static_cast<unsigned char>(++count);
    }
    text[k] = {t.data(), t.size()};
    return k;
  }
  // The letter's text; nothing for a letter not set.
  std::string_view get(char l) const {
    const Text &t = text[slot[l & 127]];
    return {t.data, t.size};
  }
};

// The length of the template with each placeholder filled by the text
// that the next letter of args names (nothing for a letter not set; a
// placeholder past the letters by nothing).
size_t letters_length(const Template &templ, const char *args, const Letters &letters);
// Writes the template filled so at out, which has room for it; the end of
// what it wrote.
char *write_letters(char *out, const Template &templ, const char *args, const Letters &letters);
// Appends the template filled so to out.
void fill_letters(std::string &out, const Template &templ, const char *args, const Letters &letters);

// The template filled with the texts in order, in a scratch text that the
// next call reuses: for a text that is stored at once, and never itself
// one of the texts.  Each placeholder takes a text (a template of strfmt
// with %s only serves as it is).
std::string_view filled(const Template &templ, std::initializer_list<std::string_view> texts);
