#include "model/lens.h"

vLinkedList<vLens> g_lenses;
