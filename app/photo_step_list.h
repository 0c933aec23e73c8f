#pragma once
// The photos that Next Image and Prior Image step the photo views to, sent
// with hint 907: at most 15, in order; a sixteenth is ignored.

#include <array>
#include <cstdint>

class vPhoto;

class vPhotoStepList {
 public:
  static constexpr int kCapacity = 15;

  void Clear() { count_ = 0; }
  void Add(vPhoto* photo) {
    if (count_ < kCapacity) photos_[count_++] = photo;
  }
  bool Contains(const vPhoto* photo) const {
    for (int i = 0; i < count_; ++i) {
      if (photos_[i] == photo) return true;
    }
    return false;
  }
  int Count() const { return count_; }
  vPhoto* At(int index) const { return photos_.at(index); }

 private:
  int16_t count_ = 0;
  std::array<vPhoto*, kCapacity> photos_{};
};
