#pragma once
// The makers of the tagged project-file records whose classes live in the
// layer above the model: curve objects (39, 41, 43), line constraints (50 to
// 54) and coplanar constraints (55). That layer registers a maker per code at
// start-up, so that the project body reads those records without the model
// linking their classes. A maker returns an empty entity of its kind, already
// in its project list, ready to read its record.

#include <cstdint>

class vConstraint;
class vCurveObject;
class vPlaneObject;

using vCurveObjectMaker = vCurveObject* (*)();
using vConstraintMaker = vConstraint* (*)();
using vPlaneObjectMaker = vPlaneObject* (*)();

// A null maker withdraws the code.
void RegisterCurveObjectMaker(int16_t code, vCurveObjectMaker maker);
void RegisterConstraintMaker(int16_t code, vConstraintMaker maker);
void RegisterPlaneObjectMaker(int16_t code, vPlaneObjectMaker maker);

// The maker of the code, or null when no class of that family has it.
vCurveObjectMaker FindCurveObjectMaker(int16_t code);
vConstraintMaker FindConstraintMaker(int16_t code);
vPlaneObjectMaker FindPlaneObjectMaker(int16_t code);
