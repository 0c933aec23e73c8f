#pragma once
// Root of the image objects (points, curves, point lists) that the photos and
// the tools hold: a kind code fixed at construction and the object that owns it.

#include <cstdint>
#include <ostream>

class v2DRect;

class v2DObject {
 public:
  // Kind codes of the image objects.
  static constexpr int32_t kPoint = 0;
  static constexpr int32_t kSegment = 1;
  static constexpr int32_t kEllipse = 3;
  static constexpr int32_t kPointList = 4;
  static constexpr int32_t kFreeFormCurve = 5;
  static constexpr int32_t kFreeFormSegment = 6;

  virtual ~v2DObject() = default;

  // Writes the object's export text; this default says that the kind has none.
  virtual void Export(std::ostream& out) const;
  virtual v2DRect Bounds() const = 0;
  virtual void SetOwner(void* owner) { owner_ = owner; }

  int32_t Kind() const { return kind_; }
  void* Owner() const { return owner_; }

 protected:
  explicit v2DObject(int32_t kind) : kind_(kind) {}
  v2DObject(const v2DObject&) = default;
  // Assignment keeps the kind and the owner of the target.
  v2DObject& operator=(const v2DObject&) { return *this; }

 private:
  int32_t kind_;
  void* owner_ = nullptr;
};
