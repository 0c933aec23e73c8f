#pragma once
// A renderer that records what the 3D shapes, scene nodes, materials and
// views ask of it, for the tests of what draws the 3D preview.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "geometry/render_sink.h"

namespace tsy::testing {

class RecordingRenderer : public vRenderSink {
 public:
  struct Drawn {
    vFloat3 a, b, c;
    vColor colour;
    int32_t material = -1;  // the slot selected when it was drawn
    uint32_t texture = 0;   // the texture bound when it was drawn
  };

  explicit RecordingRenderer(int32_t slotCount = kDefaultMaterialSlots) : slots_(slotCount) {}

  void Line(const vFloat3& from, const vFloat3& to, const vColor&) override {
    lines.emplace_back(from, to);
  }
  void Triangle(const vFloat3& a, const vFloat3& b, const vFloat3& c,
                const vColor& colour) override {
    triangles.push_back({a, b, c, colour, selected, bound});
  }
  int32_t MaterialSlots() const override { return slots_; }
  void SetMaterialProperty(int32_t slot, vMaterialProperty property,
                           std::span<const float> values) override {
    properties[{slot, property}] = std::vector<float>(values.begin(), values.end());
  }
  void SelectMaterial(int32_t slot) override { selected = slot; }
  uint32_t TextureFromFile(const std::string& path) override {
    loaded.push_back(path);
    return nextTexture++;
  }
  void BindTexture(uint32_t handle) override { bound = handle; }
  void FreeTexture(uint32_t handle) override { freed.push_back(handle); }

  std::vector<std::pair<vFloat3, vFloat3>> lines;
  std::vector<Drawn> triangles;
  std::map<std::pair<int32_t, vMaterialProperty>, std::vector<float>> properties;
  std::vector<std::string> loaded;
  std::vector<uint32_t> freed;
  int32_t selected = -1;
  uint32_t bound = 0;
  uint32_t nextTexture = 1;

 private:
  int32_t slots_;
};

}  // namespace tsy::testing
