#pragma once
// The module-wide state that the wizards' shared pages and the lens wizard's
// click handler read: which target is being located and which lens the
// added photos get.

#include <cstdint>

class vLens;

// The number of the target being located (1 to 4, 5 for an arm point); the
// locate page sets it.
extern int32_t g_refPointIndex;
// The lens the add-images page gives to the photos it adds.
extern vLens* g_wizardLens;
