#pragma once
// Installs what the model needs of the free-form curves: the makers of their
// project-file records (curve 43, trace 44).

// Registers the record makers of free-form curves and their traces.
void RegisterFreeFormCurveClasses();
