#pragma once
// The record that face frames and object frames share: a version word, the
// rotation, the position key and the flag.

#include <cstdint>

class vArchive;
class vQuatRotation;

// Loading normalises the rotation (through its own record).
void SerializeKeyedFrame(vArchive& ar, vQuatRotation& rotation, int32_t& key, int16_t& flag);
