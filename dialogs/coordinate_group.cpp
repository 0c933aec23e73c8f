#include "dialogs/coordinate_group.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/control_id.h"
#include "dialogs/data_exchange.h"

namespace {

// A calculated coordinate as the pages write it: six decimals, here with a
// sign and five whole digits (eights, the widest digit in most fonts).
constexpr char kWidestCoordinate[] = "-88888.888888";

// The calculated box takes such a coordinate whole in its own font.
int CalculatedBoxWidth(const QLabel& box) {
  const QFontMetrics metrics = box.fontMetrics();
  const QMargins margins = box.contentsMargins();
  return metrics.horizontalAdvance(QString::fromLatin1(kWidestCoordinate)) + margins.left() + margins.right() +
         2 * (box.frameWidth() + box.margin()) + metrics.averageCharWidth();
}

}  // namespace

QGroupBox* MakeCoordinateGroup(const QString& title, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QObject::tr("Measured"), group), 0, 1);
  grid->addWidget(new QLabel(QObject::tr("Calculated"), group), 0, 2);
  const char* axes[3] = {"X", "Y", "Z"};
  for (int axis = 0; axis < 3; ++axis) {
    grid->addWidget(new QLabel(QString::fromUtf8(axes[axis]), group), axis + 1, 0);
    grid->addWidget(WithId(new QLineEdit(group), kIdMeasuredCoordinate[axis]), axis + 1, 1);
    auto* calculated = WithId(new QLabel(group), kIdCalculatedCoordinate[axis]);
    calculated->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    calculated->setMinimumWidth(CalculatedBoxWidth(*calculated));
    grid->addWidget(calculated, axis + 1, 2);
  }
  return group;
}

void ExchangeCoordinates(vDataExchange& dx, std::array<std::string, 3>& measured,
                         std::array<std::string, 3>& calculated) {
  for (int axis = 0; axis < 3; ++axis) {
    dx.Text(kIdMeasuredCoordinate[axis], measured[axis]);
    if (!dx.IsSaving()) dx.Text(kIdCalculatedCoordinate[axis], calculated[axis]);
  }
}
