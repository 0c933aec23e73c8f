#pragma once
// A grid object: a lattice of points on a plane, kept in the object list and
// in the grid list.

#include "model/object.h"

class vGrid : public vObject {
 public:
  static constexpr int32_t kCode = 9;

  // Joins the object list (as an object) and the grid list.
  explicit vGrid(const std::string& name = std::string());
  ~vGrid() override;

  bool IsGrid() const override { return true; }
};
