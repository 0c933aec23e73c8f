#pragma once
// The common base of the model entities that a property dialog can open and a
// click can select: lines, faces, project images, objects, point positions,
// library records and constraints.

#include <cstdint>

class vModelEntity {
 public:
  // Tells the installed deletion sinks (model_hooks.h) that it goes.
  virtual ~vModelEntity();

  // Opens the entity's property dialog through the installed dialog host;
  // nothing happens while no user interface is installed.
  virtual void ShowProperties() = 0;
  // Selects the entity and repaints it; the selector chooses which image
  // positions of marks are repainted (1 measured, any other value computed).
  virtual void Select(int32_t selector) = 0;

 protected:
  vModelEntity() = default;
  vModelEntity(const vModelEntity&) = default;
  vModelEntity& operator=(const vModelEntity&) = default;
};
