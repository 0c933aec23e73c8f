#pragma once
// Installs every record kind of this layer at once: axis curves, circles,
// free-form curves with their traces, the line constraints and coplanar
// constraints. The program, and every reader of whole project files, starts
// with this so that no record of a project is unknown to it.

// Registers the makers of curve records 39, 41 and 43 with trace tags 40, 42
// and 44, of constraint records 50 to 54 and coplanar record 55, and installs
// the circles' adjustment and the constraints' fact writer.
void RegisterObjectRecordClasses();
