#pragma once
// The Object page of a point without its window: the project's objects,
// grids and calibration grid with the point's memberships, and the point's
// coordinates in the one chosen: object-local coordinates for a plain
// object, the lattice point for a grid. Choosing another object first
// writes back what was changed for the previous one; a coordinate record
// or lattice point is made only when something is entered for it.

#include <array>
#include <string>
#include <vector>

class vObject;
class vPoint;

class vPointObjectSettings {
 public:
  struct vEntry {
    std::string name;
    vObject* object = nullptr;
    bool member = false;
  };

  explicit vPointObjectSettings(vPoint* point) : point_(point) {}

  // Every object, grid and calibration grid, sorted by name.
  std::vector<vEntry> Entries() const;
  // The object of the point's first coordinate record, or null.
  vObject* FirstObject() const;

  // Writes back the previous choice, then reads the point's values in the
  // chosen object (null: none).
  void Select(vObject* object);
  vObject* Selected() const { return selected_; }
  // 8 a plain object, 9 a grid, 10 the calibration grid; 0 none.
  int SelectedKind() const;
  // Writes back what was changed for the chosen object. False when the
  // entered coordinates were refused (their message is shown).
  bool Commit();

  // Plain objects: the entered and calculated coordinates as text.
  std::array<std::string, 3> measured;
  std::array<std::string, 3> calculated;
  // Grids: the chosen lattice point, -1 for none.
  int column = -1;
  int row = -1;

 private:
  void Read();
  bool CommitCoordinates();
  void CommitLatticePoint();

  vPoint* point_;
  vObject* selected_ = nullptr;
  std::array<std::string, 3> measuredAsRead_;
  int columnAsRead_ = -1;
  int rowAsRead_ = -1;
};
