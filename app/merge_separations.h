#pragma once
// How the merge tool tells its candidates apart by the separation it found
// between each point and the first picked one: the photo view zooms to them
// and draws them larger the nearer they are.

// Points already marked in the first point's photo carry -1.
inline constexpr double kSharedPhotoSeparation = -0.5;
// Below this a point is a candidate at all...
inline constexpr double kCandidateSeparation = 0.1;
// ...and below this a near one.
inline constexpr double kNearSeparation = 0.05;
