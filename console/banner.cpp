// The banner row.
#include "console/banner.h"

#include "console/console.h"

namespace {

// 78 characters; "%-79s" adds the 79th, a space, to the bar.
const char banner_text[] =
    " Vornale v1.01 - (c) The Vornale developers 12-Dec-2026 - www.vornale.example ";

constexpr int bright_white = 0x0F;

}  // namespace

void show_banner(int banner_attr, int normal_fg, int normal_bg) {
  set_text_attr(banner_attr | bright_white);
  console_printf("%-79s", banner_text);
  set_text_attr(normal_fg | normal_bg);
  console_printf("\n\n");
}

void print_plain_banner(FILE* stream) {
  fprintf(stream, "%-79s\n\n", banner_text);
}
