#pragma once
// The group of a point's coordinates that the point pages share: X, Y and Z
// each with an edit for the measured (entered) value and a sunken label for
// the calculated one, under the same control ids on every page.

#include <QString>
#include <array>
#include <string>

class QGroupBox;
class QWidget;
class vDataExchange;

inline constexpr int kIdMeasuredCoordinate[3] = {1022, 1024, 1026};
inline constexpr int kIdCalculatedCoordinate[3] = {1211, 1213, 1212};

QGroupBox* MakeCoordinateGroup(const QString& title, QWidget* parent);
// Exchanges the measured texts both ways; the calculated ones are only shown.
void ExchangeCoordinates(vDataExchange& dx, std::array<std::string, 3>& measured,
                         std::array<std::string, 3>& calculated);
