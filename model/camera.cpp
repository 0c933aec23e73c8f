#include "model/camera.h"

vLinkedList<vCamera> g_cameras;
