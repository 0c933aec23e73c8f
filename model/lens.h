#pragma once
// A record of the lens library: a lens on a named camera, with its focal
// length and radial distortion. The library list belongs to the application
// and outlives projects.

#include <string>

#include "model/model_entity.h"
#include "platform/linked_list.h"

class vLens : public vModelEntity {
 public:
  vLens() = default;
  vLens(const vLens&) = delete;
  vLens& operator=(const vLens&) = delete;
  ~vLens() override = default;

  void ShowProperties() override {}
  void Select(int32_t selector) override { (void)selector; }

  std::string name = "35mm film camera";
  std::string cameraName = "35mm film camera";
  double filmWidth = 36.0;
  double filmHeight = 24.0;
  double focalLength = 50.0;
  // Radial distortion: k1 per millimetre, k2 per cubic millimetre.
  double k1 = 0.0;
  double k2 = 0.0;
  double k3 = 0.0;
};

extern vLinkedList<vLens> g_lenses;
