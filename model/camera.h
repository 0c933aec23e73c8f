#pragma once
// A record of the camera library: a camera body with its film or sensor
// size. The library list belongs to the application and outlives projects.

#include <string>

#include "model/model_entity.h"
#include "platform/linked_list.h"

class vCamera : public vModelEntity {
 public:
  vCamera() = default;
  vCamera(const vCamera&) = delete;
  vCamera& operator=(const vCamera&) = delete;
  ~vCamera() override = default;

  void ShowProperties() override {}
  void Select(int32_t selector) override { (void)selector; }

  std::string name;
  // The long side of the frame is the width, in millimetres.
  double filmWidth = 36.0;
  double filmHeight = 24.0;
};

extern vLinkedList<vCamera> g_cameras;
