// The heap hint where the platform's heap takes no advice: the heap stays as it is.
#include "run/heap_hint.h"

void prepare_heap_for(FILE*) {}
