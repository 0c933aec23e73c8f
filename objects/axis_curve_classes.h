#pragma once
// Installs what the model needs of the axis curves: the makers of their
// project-file records (curves of type 39, photo curves of tag 40).

// Registers the record makers of axis curves (39) and their photo curves (40).
void RegisterAxisCurveClasses();
