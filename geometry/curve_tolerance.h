#pragma once
// The two tolerances with which image curves are tessellated into vertex
// chains: [0] the largest distance of a dropped point from its chord (picture
// fractions), [1] the largest sine of the bend at a dropped point. The project
// scales them with its tessellation level; the defaults are the finest level.

inline constexpr double kDefaultCurveDistanceTolerance = 0.005;
inline constexpr double kDefaultCurveSineTolerance = 0.05;

extern double g_curveTolerance[2];
