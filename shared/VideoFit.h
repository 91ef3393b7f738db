#pragma once

#include <QRect>

namespace VideoFit {

// Where a VW × VH picture goes in a PW × PH area: the whole area when the sizes match, else
// the largest rectangle of the picture's shape, centred (halves to the even pixel). With no
// picture size known it fills the area.
QRect correctAspect(double PW, double PH, int VW, int VH);

} // namespace VideoFit
