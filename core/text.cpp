// The code generators' text buffers.
#include "core/text.h"

#include "core/diag.h"

size_t text_buf_size = TEXT_BUF_DEFAULT;
std::string expr_buf, disp_buf, list_buf, aux_list_buf, static_init_text, global_init_text, global_setup_text, msg_buf;

// A request of at least TEXT_BUF_MIN_REQUEST bytes sizes the buffers;
// anything smaller gives the default.
void text_buffers_alloc(int requested) {
  text_buf_size = requested >= TEXT_BUF_MIN_REQUEST ? static_cast<size_t>(requested) : TEXT_BUF_DEFAULT;
  for (std::string *buf :
       {&expr_buf, &disp_buf, &list_buf, &aux_list_buf, &static_init_text, &global_init_text, &global_setup_text})
    buf->clear();
  msg_buf.clear();
}

namespace {

// A buffer of N bytes holds N - 1 characters and the terminator.
void check_fits(const std::string &buf, size_t length) {
  if (&buf == &msg_buf) {
    if (length >= MSG_BUF_SIZE) compile_error("Message is too long", nullptr);
  } else {
    text_check_length(length);
  }
}

}  // namespace

void text_check(const std::string &buf) { check_fits(buf, buf.size()); }

void text_check_length(size_t n) {
  if (n >= text_buf_size) compile_error("Expression is too long.  Use -Nc option.", nullptr);
}

void text_set(std::string &buf, std::string_view text) {
  check_fits(buf, text.size());
  buf.assign(text);
}

void text_append(std::string &buf, std::string_view text) {
  check_fits(buf, buf.size() + text.size());
  buf += text;
}
