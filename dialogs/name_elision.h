#pragma once
// How a box too narrow for a record's name shows it: its beginning and its
// end around an ellipsis, the cut placed so that the part telling it from
// the other names of its list stays in view.

#include <QString>
#include <QStringList>
#include <functional>

// The width a text takes when drawn, in whatever unit the room is given.
using vTextWidth = std::function<int(const QString&)>;

// The text to show for `name`, one of `names`, in `room`. The name whole
// when it fits. Else the cut in the middle when no other name could be
// shown the same way; else a cut moved towards one end so that it keeps
// the word where the names differ (or, lacking room for that, the first
// character that differs); else, when even that does not fit, the plain
// cut in the middle.
QString ElidedName(const QString& name, const QStringList& names, int room, const vTextWidth& width);
