#pragma once
// The camera viewpoints of the Inventor and VRML files, one line each: where
// a solved photo's camera stood and how it was turned, so that a viewer can
// show the model as the photo saw it.

#include <ostream>

class vViewpointExport;
class vVrml2Stream;

// "PerspectiveCamera { position X Y Z  orientation AX AY AZ A heightAngle H }":
// Inventor and VRML 1.0 alike.
void WriteViewpointVrml1(std::ostream& out, const vViewpointExport& viewpoint);
// "Viewpoint { position X Y Z  orientation AX AY AZ A fieldOfView F
// description "name" }". The angle of view is left out when the photo
// gives none.
void WriteViewpointVrml2(vVrml2Stream& out, const vViewpointExport& viewpoint);
