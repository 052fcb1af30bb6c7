// The banner row.
#include "console/banner.h"

#include "console/colours.h"
#include "console/console.h"

namespace {

// 78 characters with a version of four; "%-79s" adds the 79th, a space, to the bar.
const char kBannerText[] =
    " Vornale v" VORNALE_VERSION " - (c) The Vornale developers 12-Dec-2026 - www.vornale.example ";

}  // namespace

void show_banner(int banner_attr, int normal_fg, int normal_bg) {
  set_text_attr(banner_attr | colour::kBrightWhite);
  console_printf("%-79s", kBannerText);
  set_text_attr(normal_fg | normal_bg);
  console_printf("\n\n");
}

void print_plain_banner(FILE* stream) {
  // Formatted aside: fprintf on an unbuffered stream (standard error) would take 32 KiB
  // of stack.
  char line[96];
  snprintf(line, sizeof line, "%-79s\n\n", kBannerText);
  fputs(line, stream);
}
