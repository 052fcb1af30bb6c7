// The heap hint where the platform's heap takes no advice: the heap stays as it is.
#include "run/heap_hint.h"

long long heap_hint_threshold = 16 << 20;

void prepare_heap_for(FILE*) {}
