/*
 * Runs both directions in one function, chosen by the archive; the two branches must keep one
 * field order, or whatever follows in the archive is misread.
 */
#include "model/keyed_frame.h"

#include "geometry/quaternion.h"
#include "platform/archive.h"

namespace {

constexpr uint16_t kFrameVersion = 0;

}  // namespace

void SerializeKeyedFrame(vArchive& ar, vQuatRotation& rotation, int32_t& key, int16_t& flag) {
  if (ar.IsStoring()) {
    ar.WriteU16(kFrameVersion);
    rotation.vQuatRotation::Serialize(ar);
    ar.WriteI32(key);
    ar.WriteI16(flag);
    return;
  }
  ar.ReadU16();  // the version says nothing yet
  rotation.vQuatRotation::Serialize(ar);
  key = ar.ReadI32();
  flag = ar.ReadI16();
}
