#include "support/mutator.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

bool is_word_char(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// A rough tokenization, enough to mutate by tokens: names and numbers,
// string literals, runs of white space, and single other characters.
std::vector<std::string> tokens_of(const std::string &text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i + 1;
    char c = text[i];
    if (isspace(static_cast<unsigned char>(c))) {
      while (j < text.size() && isspace(static_cast<unsigned char>(text[j]))) ++j;
    } else if (is_word_char(c)) {
      while (j < text.size() && is_word_char(text[j])) ++j;
    } else if (c == '"') {
      while (j < text.size() && text[j] != '"' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, text.size());
    }
    tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  return tokens;
}

// The positions of the tokens that are not white space.
std::vector<size_t> solid(const std::vector<std::string> &tokens) {
  std::vector<size_t> at;
  for (size_t i = 0; i < tokens.size(); ++i)
    if (!isspace(static_cast<unsigned char>(tokens[i][0]))) at.push_back(i);
  return at;
}

std::string joined(const std::vector<std::string> &tokens) {
  std::string text;
  for (const std::string &t : tokens) text += t;
  return text;
}

}  // namespace

void drop_token(std::string &text, Rng &rng) {
  std::vector<std::string> tokens = tokens_of(text);
  std::vector<size_t> at = solid(tokens);
  if (at.empty()) return;
  tokens.erase(tokens.begin() + static_cast<ptrdiff_t>(at[rng.below(at.size())]));
  text = joined(tokens);
}

void double_token(std::string &text, Rng &rng) {
  std::vector<std::string> tokens = tokens_of(text);
  std::vector<size_t> at = solid(tokens);
  if (at.empty()) return;
  size_t i = at[rng.below(at.size())];
  tokens.insert(tokens.begin() + static_cast<ptrdiff_t>(i), tokens[i]);
  text = joined(tokens);
}

// Swaps a token with one of the few that follow it, which keeps most of the
// statement's shape.
void swap_tokens(std::string &text, Rng &rng) {
  std::vector<std::string> tokens = tokens_of(text);
  std::vector<size_t> at = solid(tokens);
  if (at.size() < 2) return;
  size_t k = rng.below(at.size() - 1);
  size_t m = std::min(at.size() - 1, k + 1 + rng.below(4));
  std::swap(tokens[at[k]], tokens[at[m]]);
  text = joined(tokens);
}

void flip_byte(std::string &text, Rng &rng) {
  if (text.empty()) return;
  text[rng.below(text.size())] ^= static_cast<char>(1u << rng.below(8));
}

// Cuts a line at some column: mostly the rest of the line goes, sometimes
// the rest of the source.
void cut_line(std::string &text, Rng &rng) {
  if (text.empty()) return;
  size_t at = rng.below(text.size());
  size_t end = text.find('\n', at);
  if (end == std::string::npos || rng.below(4) == 0) end = text.size();
  text.erase(at, end - at);
}

void mutate(std::string &text, Rng &rng, std::string &what) {
  for (size_t n = 1 + rng.below(3); n > 0; --n) {
    const MutationRow &m = mutations[rng.below(std::size(mutations))];
    m.apply(text, rng);
    what += std::string(" ") + m.name + ";";
  }
}
