#include <malloc.h>

#include "widgets/widgets_crm.hpp"

int main() {
  // Large transient blocks (the snapshot's bytes, the parser's buffers, an answer's text) are
  // mapped apart and returned when freed: without a fixed threshold glibc raises it after the
  // first large free, and a long session's heap keeps every request's high-water mark.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  crm::WidgetsCRM::main();
  return 0;
}
